#pragma once

#include "store/Records.h"

#include <QString>

#include <array>
#include <optional>

namespace horodial {

struct MainState;

// The entry panel without its widgets: the chosen plan and tariff class, the
// tariff options and boxes, the plan's hours and which buttons are shown. The
// frame mirrors this state into its controls after each call.
class EntryPanel {
  public:
    static constexpr int kOptions = 6; // "Malicio Nuit" .. "RAZ", classes 0 to 5
    static constexpr int kDemiTarif = 3;
    static constexpr int kRaz = 5;

    explicit EntryPanel(MainState& state);

    // A plan chosen in the plan list, with its records in the plan files.
    void choosePlan(int planNumber, const FaiRec& plan, const Fai3Rec& settings);
    // A click on tariff option i (0..5).
    void chooseOption(int i);
    // "Primaliste", "Arrondi" and "Ajout 35s" checked or unchecked.
    void setPrimaliste(bool checked);
    void setArrondi(bool checked);
    void setAjout35(bool checked);
    // Any other change in the panel (a field typed, the "A" button).
    void changed();

    // A record loaded for change: its class selected as the options show it, then
    // the limits of the plan's default class.
    void selectRecordClass(int tarif);
    void applyDefaultClassLimits();

    // Buttons: a new connection ("Enregistrer"), a loaded record ("Supprimer",
    // "Enreg. Modif." once changed).
    void showNewEntryButtons();
    void showLoadedRecordButtons();
    void setCommand2Visible(bool visible) { m_command2Visible = visible; }

    void setLabel2(int plan) { m_label2 = plan; }
    int label2() const { return m_label2; }                  // chosen plan number, 0 = none
    int label3() const { return m_label3; }                  // chosen tariff class
    std::optional<int> label38() const { return m_label38; } // plan's default class

    int option() const { return m_option; } // selected option, -1 when none
    bool optionEnabled(int i) const { return m_optionEnabled.at(static_cast<std::size_t>(i)); }
    bool optionYellow(int i) const { return m_optionYellow.at(static_cast<std::size_t>(i)); }
    bool primalisteChecked() const { return m_primalisteChecked; }
    bool primalisteEnabled() const { return m_primalisteEnabled; }
    bool arrondi() const { return m_arrondi; }
    bool ajout35() const { return m_ajout35; }
    bool label30Visible() const { return m_label30Visible; }
    const QString& label30() const { return m_label30; }
    bool command1Visible() const { return m_command1Visible; }
    bool command2Visible() const { return m_command2Visible; }
    bool command14Visible() const { return m_command14Visible; }

  private:
    void showModified();

    MainState& m_state;
    int m_label2 = 0;
    int m_label3 = 2;
    std::optional<int> m_label38;
    int m_option = 2;
    std::array<bool, kOptions> m_optionEnabled{true, true, true, true, true, true};
    std::array<bool, kOptions> m_optionYellow{false, false, true, false, false, false};
    bool m_primalisteChecked = false;
    bool m_primalisteEnabled = true;
    bool m_arrondi = false;
    bool m_ajout35 = false;
    bool m_label30Visible = false;
    QString m_label30;
    bool m_command1Visible = true;
    bool m_command2Visible = false;
    bool m_command14Visible = false;
};

} // namespace horodial
