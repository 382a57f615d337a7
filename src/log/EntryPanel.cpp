/*
 * Keeps the entry panel's tariff state without widgets. Choosing a plan sets its default class
 * (m_label38) and the two boxes; option clicks and the Primaliste box then move the chosen class
 * (m_label3). Each change ends in showModified, which shows "Enreg. Modif." whenever MainState's
 * enmodif is non-zero. A loaded record goes through selectRecordClass, then
 * applyDefaultClassLimits.
 */
#include "log/EntryPanel.h"

#include "shared/MainState.h"

namespace horodial {

namespace {
constexpr int kMalicio = 0;
constexpr int kForfait = 1;

// Only classes 2 and 3 accept the Primaliste box; 7 and 8 are those two classes with the box
// checked (the base class plus 5).
bool primalisteBase(int tarif) {
    return tarif == 2 || tarif == 3;
}
bool primalisteClass(int tarif) {
    return tarif == 7 || tarif == 8;
}
} // namespace

EntryPanel::EntryPanel(MainState& state) : m_state(state) {}

void EntryPanel::showModified() {
    if (m_state.enmodif != 0) {
        m_command2Visible = true;
    }
}

void EntryPanel::choosePlan(int planNumber, const FaiRec& plan, const Fai3Rec& settings) {
    m_label2 = planNumber;
    m_label3 = plan.tarif;
    m_label38 = plan.tarif;
    // The two boxes exclude each other: "Ajout 35s" wins when the plan asks for both.
    m_arrondi = settings.roundsUp();
    if (m_arrondi) {
        m_ajout35 = false;
    }
    m_ajout35 = settings.adds35();
    if (m_ajout35) {
        m_arrondi = false;
    }
    // A default class of 6 or more selects no option, and the chosen class stays the plan's own.
    if (plan.tarif < kOptions) {
        chooseOption(plan.tarif);
    }
    if (plan.tarif == kForfait) {
        m_optionEnabled[kForfait] = true;
        m_label30 = QString::number(plan.heures) + QStringLiteral("heures");
    } else {
        m_optionEnabled[kForfait] = false;
    }
    showModified();
}

void EntryPanel::chooseOption(int i) {
    if (i < 0 || i >= kOptions) {
        return;
    }
    for (std::size_t k = 0; k <= 4; ++k) {
        m_optionEnabled[k] = true;
        m_optionYellow[k] = false;
    }
    m_optionYellow[static_cast<std::size_t>(i)] = true;
    m_option = i;
    m_label3 = i;
    if (primalisteBase(i)) {
        m_primalisteEnabled = true;
        if (m_primalisteChecked) {
            // A Primaliste box left checked moves base class 2 or 3 to 7 or 8 as soon as the
            // option is clicked.
            m_label3 = i + 5;
        }
    } else {
        m_primalisteChecked = false;
        m_primalisteEnabled = false;
    }
    // Example: with a plan whose default class is 1, clicking option 2 keeps option 1 enabled,
    // disables options 0 and 3 and shows the hours label. With default class 4, option 1 is
    // disabled instead.
    if (m_label38) {
        const bool fixedHours = *m_label38 == kForfait;
        m_label30Visible = fixedHours;
        m_optionEnabled[kDemiTarif] = !fixedHours;
        m_optionEnabled[kMalicio] = !fixedHours;
        if (!fixedHours) {
            m_optionEnabled[kForfait] = false;
        }
    }
    showModified();
}

void EntryPanel::setPrimaliste(bool checked) {
    m_primalisteChecked = checked;
    // Example: class 3 becomes 8 when checked, and unchecking gives 3 back. Any other class is
    // left unchanged.
    if (checked && primalisteBase(m_label3)) {
        m_label3 += 5;
    } else if (!checked && primalisteClass(m_label3)) {
        m_label3 -= 5;
    }
    showModified();
}

void EntryPanel::setArrondi(bool checked) {
    m_arrondi = checked;
    if (checked) {
        m_ajout35 = false;
    }
    showModified();
}

void EntryPanel::setAjout35(bool checked) {
    m_ajout35 = checked;
    if (checked) {
        m_arrondi = false;
    }
    showModified();
}

void EntryPanel::changed() {
    showModified();
}

void EntryPanel::selectRecordClass(int tarif) {
    if (primalisteClass(tarif)) {
        m_primalisteEnabled = true;
        m_primalisteChecked = true;
        // Primaliste is checked first, so class 7 runs chooseOption(2) and ends as class 7 rather
        // than 2.
        chooseOption(tarif - 5);
        return;
    }
    m_primalisteChecked = false;
    if (tarif >= 0 && tarif < kOptions) {
        chooseOption(tarif);
        return;
    }
    // A class that no option shows (6, or above 8): kept as it is, no option selected.
    m_option = -1;
    m_label3 = tarif;
}

void EntryPanel::applyDefaultClassLimits() {
    // An unset default class counts as not fixed hours, which leaves options 0 and 3 enabled.
    const bool fixedHours = m_label38 == kForfait;
    m_label30Visible = fixedHours;
    m_optionEnabled[kDemiTarif] = !fixedHours;
    m_optionEnabled[kMalicio] = !fixedHours;
}

void EntryPanel::showNewEntryButtons() {
    m_command1Visible = true;
    m_command2Visible = false;
    m_command14Visible = false;
}

void EntryPanel::showLoadedRecordButtons() {
    m_command1Visible = false;
    m_command2Visible = false;
    m_command14Visible = true;
}

} // namespace horodial
