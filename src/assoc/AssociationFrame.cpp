/*
 * Builds and runs the association panel, where an entry listed by the dial-up service is paired
 * with a plan from the plan files and stored through AssocFile. loadasso refills both lists: it
 * calls enumconex for the phonebook and defassoc for the clean-up, then Command18_Click and
 * affiasso_Click refresh the connection name and the association list. verifassoc reruns that fill
 * and applies checkConnection to MainState's current plan and bar; askAtStart followed by
 * finishStart handle the start. The handlers reread the files on each call, and only the phonebook
 * listing from the last fill is kept between calls. Signals ask the main window to show or raise
 * itself, or to disable or re-enable its menus.
 */
#include "assoc/AssociationFrame.h"

#include "assoc/AssocRules.h"
#include "assoc/PanelParts.h"
#include "assoc/SortedEntryNames.h"
#include "plans/ActivePlans.h"
#include "platform/Dialogs.h"
#include "platform/DialupService.h"
#include "platform/Fonts.h"
#include "shared/FailureText.h"
#include "shared/MainState.h"
#include "store/AssocFile.h"
#include "store/PlanFiles.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace horodial {

namespace {

// Item data role that holds the plan number, both in mesconex items and in List6 lines.
constexpr int kPlanRole = Qt::UserRole;

// The plan record of plan number n in a snapshot of the plan files; a number
// outside the plans reads as an empty record, as a read past the end does.
FaiRec planRecord(const PlanFiles::Snapshot& plans, int n) {
    if (n < 1 || n > static_cast<int>(plans.plans.size())) {
        return FaiRec{};
    }
    // Indexes by position n - 1, so plan n must be the nth entry of the snapshot.
    return plans.plans[static_cast<std::size_t>(n - 1)].rec;
}

Fai3Rec planSettings(const PlanFiles::Snapshot& plans, int n) {
    if (n < 1 || n > static_cast<int>(plans.plans.size())) {
        return Fai3Rec{};
    }
    return plans.plans[static_cast<std::size_t>(n - 1)].settings;
}

// The caption names the action the menu entry would take, so a blocked question offers
// "Débloquer".
QString blockingCaption(bool blocked) {
    return blocked ? QStringLiteral("Débloquer la demande") : QStringLiteral("Bloquer la demande");
}

} // namespace

AssociationFrame::AssociationFrame(Dialogs& dialogs, DialupService& dialup, MainState& state,
                                   QString apppath, QWidget* parent)
    : QFrame(parent), m_dialogs(dialogs), m_dialup(dialup), m_state(state),
      m_apppath(std::move(apppath)) {
    setUpPanel(this, "Frame11");

    auto label = [this](const char* name, const char* text) {
        return panelLabel(this, name, text);
    };
    Label28 = label("Label28", "Il faut associer les connexions enregistrées dans le système avec "
                               "les FAI ou forfaits de Horodial. ");
    Label41 = label("Label41", "Sélectionnez les dans les listes ci dessous. Puis validez avec "
                               "\"Associer\".");
    Label42 = label("Label42", "Pour supprimer une association, cliquez sur cette dernière puis "
                               "sur \"Supprimer\".");
    Label26 = label("Label26", "Attention seuls les forfaits actifs sont affichés.");
    Label27 = label("Label27", "Touche F2 : Pour rendre un forfait actif (hors connexion)");

    lstEntries = named(new QComboBox(this), "lstEntries");
    lstEntries->setFont(fixedPitchFont(8.25));
    lstEntries->setPlaceholderText(QStringLiteral("Connexions réseau"));
    lstEntries->setMinimumWidth(220);
    mesconex = named(new QComboBox(this), "mesconex");
    mesconex->setFont(fixedPitchFont(8.25));
    mesconex->setPlaceholderText(QStringLiteral("Horodial"));
    mesconex->setMinimumWidth(220);

    associ = named(new QPushButton(QStringLiteral("Associer"), this), "associ");
    // Both action buttons start disabled; the click handlers enable them once the choices allow
    // it.
    associ->setEnabled(false);
    Command17 = named(new QPushButton(QStringLiteral("Supprimer"), this), "Command17");
    Command17->setEnabled(false);
    Command15 = named(new QPushButton(QStringLiteral("Fermer"), this), "Command15");

    List6 = named(new QListWidget(this), "List6");
    // Fixed pitch keeps the 25-character entry column that associationLine pads into aligned.
    List6->setFont(fixedPitchFont(8.25));

    auto* grid = new QGridLayout(this);
    grid->addWidget(Label28, 0, 0, 1, 3);
    grid->addWidget(Label41, 1, 0, 1, 3);
    grid->addWidget(Label42, 2, 0, 1, 3);
    grid->addWidget(Label26, 3, 1, 1, 2);
    grid->addWidget(Label27, 4, 1, 1, 2);
    grid->addWidget(lstEntries, 5, 0);
    grid->addWidget(mesconex, 5, 1);
    grid->addWidget(associ, 5, 2);
    grid->addWidget(List6, 6, 0, 3, 2);
    grid->addWidget(Command17, 6, 2);
    grid->addWidget(Command15, 8, 2);
    // Row 7 is an empty stretch row, so "Fermer" sits at the foot of the list's three rows while
    // "Supprimer" stays at the top.
    grid->setRowStretch(7, 1);

    // activated fires only on a user choice, not on setCurrentIndex. The resets in
    // showPlaceholders therefore run no handler, and verifassoc calls lstEntries_Click itself.
    connect(lstEntries, &QComboBox::activated, this, [this] { lstEntries_Click(); });
    connect(mesconex, &QComboBox::activated, this, [this] { mesconex_Click(); });
    connect(associ, &QPushButton::clicked, this, &AssociationFrame::associ_Click);
    connect(Command17, &QPushButton::clicked, this, &AssociationFrame::Command17_Click);
    connect(Command15, &QPushButton::clicked, this, &AssociationFrame::Command15_Click);
    connect(List6, &QListWidget::itemClicked, this, [this] { List6_Click(); });
    // The panel starts hidden; assoc_Click, finishStart or a clean-up notice shows it.
    hide();
}

QString AssociationFrame::Label330() const {
    // Reads the shared state, so the result is the last name set, not a fresh query.
    return m_state.activeConnectionName;
}

void AssociationFrame::fail(const StoreError& error) {
    m_dialogs.inform(errorNumberSlashText(error.code, error.text));
}

void AssociationFrame::enumconex() {
    const DialupService::Entries entries = m_dialup.entries();
    // The error is reported first; whether a listing came back anyway is decided separately by
    // listed().
    if (entries.error != 0) {
        m_dialogs.inform(assoc_text::entriesFailed(entries.error));
    }
    // With no listing, both optionals are cleared. Validity then falls back to the plan rule, and
    // defassoc asks no question.
    if (!entries.listed()) {
        m_phonebook.reset();
        m_existing.reset();
        return;
    }
    // The raw names serve the "anything associated" question, existing() serves validity, and the
    // combo shows the names sorted.
    m_phonebook = entries.names;
    m_existing = entries.existing();
    lstEntries->addItems(sortedEntryNames(entries.names));
}

void AssociationFrame::loadasso() {
    // Reset on every fill, so assoc_Click can tell whether this fill already gave the no-entry
    // message.
    m_noEntryShown = false;
    lstEntries->clear();
    mesconex->clear();
    // A fill shows no choice yet: nothing can be associated or removed.
    associ->setEnabled(false);
    // Order matters: enumconex must set the listing before defassoc validates against it, and the
    // emptiness check below depends on enumconex having filled lstEntries.
    Command17->setEnabled(false);
    enumconex();
    defassoc();
    if (lstEntries->count() == 0) {
        // sansentree marks the no-entry message as already given, so later fills stay silent until
        // verifassoc clears it.
        if (m_state.sansentree != 0) {
            return;
        }
        m_dialogs.inform(assoc_text::noEntry(), QString(), Dialogs::Icon::Information);
        m_noEntryShown = true;
        m_state.sansentree = 1;
        m_state.forcours = -1;
        return;
    }
    lstEntries->setCurrentIndex(-1);
    List6->clear();

    // A failed plan read leaves mesconex empty, but the fill goes on.
    auto plans = PlanFiles(m_apppath).readAll();
    if (!plans.ok()) {
        fail(plans.error());
    } else {
        QStringList lines;
        QList<int> numbers;
        for (const PlanFiles::Plan& p : plans.value().plans) {
            if (planOffered(p.rec, planSettings(plans.value(), p.rec.num))) {
                lines << planChoiceLine(p.rec);
                numbers << p.n;
            }
        }
        // sortedPositions orders the lines while keeping each line paired with its plan number
        // from the parallel list.
        for (const qsizetype i : sortedPositions(lines)) {
            mesconex->addItem(lines.at(i), numbers.at(i));
        }
    }
    // Restores the placeholder that showPlaceholders replaces after an association or a removal.
    mesconex->setPlaceholderText(QStringLiteral("Horodial"));
    mesconex->setCurrentIndex(-1);
    // The connection name is refreshed first, then List6 is rebuilt from the file as defassoc left
    // it.
    Command18_Click();
    affiasso_Click();
}

void AssociationFrame::defassoc() {
    AssocFile file(m_apppath);
    auto before = file.readAll();
    // Nothing is removed when the association file cannot be read.
    if (!before.ok()) {
        fail(before.error());
        return;
    }
    const bool blocked = before.value().blocked;

    auto plans = PlanFiles(m_apppath).readAll();
    if (!plans.ok()) {
        fail(plans.error());
    }
    // Plans that cannot be read remove nothing either.
    auto valid = [&](const AssocRec& rec) {
        // planRecord also gives a default record for a plan number outside the files; the default
        // record's flags then judge that association.
        const FaiRec plan = plans.ok() ? planRecord(plans.value(), rec.fai) : FaiRec{};
        return associationValid(rec, m_existing, plan);
    };
    // The invalid records go in one rewrite of the file, however many there are.
    const std::vector<int> removals = cleanupRemovals(before.value().records, valid);
    // removed stays 0 when the rewrite fails, so the count and the message describe the file as it
    // was read.
    int removed = 0;
    if (auto e = file.removeEach(removals)) {
        fail(e);
    } else {
        removed = static_cast<int>(removals.size());
    }
    // count == 0 tells the main window that no association is left; for example, 3 records read
    // and 3 removed give 0.
    const int count = before.value().count - removed;
    emit blockingMenuChanged(blockingCaption(blocked), count == 0);

    if (removed > 0) {
        m_dialogs.inform(removalMessage(removed), QString(), Dialogs::Icon::Question);
        // Shows the panel so the user sees the cleaned list.
        showPanelInFront();
    }

    // No question while assoc_Click's own fill is running (m_enassoc), or when no connection is
    // up.
    if (m_enassoc || !m_dialup.isConnected()) {
        return;
    }
    // Without a phonebook listing nothing tells whether the connection's entry
    // is associated: no question then.
    if (!m_phonebook) {
        return;
    }
    // Read again after the removals, so only the surviving records count.
    auto after = file.readAll();
    if (!after.ok()) {
        fail(after.error());
        return;
    }
    // A blocked question stays silent even when nothing is associated.
    if (anyEntryAssociated(after.value().records, *m_phonebook) || after.value().blocked) {
        return;
    }
    if (m_dialogs.askYesNo(assoc_text::nothingAssociated(), QString())) {
        // A yes only brings the panel forward; the user then picks the pair there.
        showPanelInFront();
    }
}

void AssociationFrame::showPanelInFront() {
    show();
    raise();
    emit bringForwardRequested();
    // Processes pending events so the show and raise take effect before the caller continues.
    QCoreApplication::processEvents();
}

void AssociationFrame::verifassoc() {
    // Cleared first, so the fill below may give the no-entry message again and its flag then tells
    // this call whether any entry exists.
    m_state.sansentree = 0;
    loadasso();
    if (m_state.sansentree != 0) {
        return;
    }
    // The name was just refreshed by Command18_Click inside loadasso.
    const QString name = m_state.activeConnectionName.trimmed();
    auto assoc = AssocFile(m_apppath).readAll();
    if (!assoc.ok()) {
        fail(assoc.error());
        return;
    }
    // The plan number on each bar, as the plan lines show them.
    std::vector<int> bars;
    auto plans = PlanFiles(m_apppath).readAll();
    if (!plans.ok()) {
        fail(plans.error());
    } else {
        // Bars follow the order of activePlansFrom's lines, so bar k is line k - 1.
        for (const ActivePlans::Line& line : activePlansFrom(plans.value()).lines) {
            bars.push_back(line.numfor);
        }
    }
    const ConnectionCheck check =
        checkConnection(name, assoc.value().records, assoc.value().blocked, m_dialup.isConnected(),
                        bars, m_state.currentPlan, m_state.forcours);
    // The bar is always taken from the check; only a change of plan is signalled.
    m_state.forcours = check.forcours;
    if (check.plan != m_state.currentPlan) {
        m_state.currentPlan = check.plan;
        emit currentPlanChanged(check.plan);
    }
    if (!check.ask || !m_dialogs.askYesNo(assoc_text::unassociatedNow(), QString())) {
        return;
    }
    // On yes the panel opens with the connection's entry preselected, so only the plan remains to
    // be chosen.
    emit showWindowRequested();
    assoc_Click();
    for (int i = 0; i < lstEntries->count(); ++i) {
        if (lstEntries->itemText(i).trimmed() == name) {
            lstEntries->setCurrentIndex(i);
            lstEntries_Click();
            break;
        }
    }
}

void AssociationFrame::assoc_Click() {
    // Keeps defassoc from asking its question during this fill, since the panel is about to open
    // anyway.
    m_enassoc = true;
    loadasso();
    m_enassoc = false;
    if (m_state.sansentree != 0) {
        // Gives the message here when the fill stayed silent because sansentree was already set.
        if (!m_noEntryShown) {
            m_dialogs.inform(assoc_text::noEntry(), QString(), Dialogs::Icon::Information);
        }
        hide();
        return;
    }
    show();
    raise();
    emit placeAtTopRequested();
    // Menus stay disabled while the panel is open; Command15_Click re-enables them.
    emit menusEnabledRequested(false);
}

void AssociationFrame::affiasso_Click() {
    List6->clear();
    auto assoc = AssocFile(m_apppath).readAll();
    if (!assoc.ok()) {
        fail(assoc.error());
    } else {
        auto plans = PlanFiles(m_apppath).readAll();
        if (!plans.ok()) {
            fail(plans.error());
        }
        const PlanFiles::Snapshot none;
        for (const AssocRec& rec : assoc.value().records) {
            // When the plans cannot be read, each record is still listed, with a default plan
            // record for its label.
            const FaiRec plan = planRecord(plans.ok() ? plans.value() : none, rec.fai);
            auto* item = new QListWidgetItem(associationLine(rec, plan));
            // The plan number travels with the line, so that List6_Click can find the record to
            // remove.
            item->setData(kPlanRole, int(rec.fai));
            List6->addItem(item);
        }
        List6->setVisible(assoc.value().count > 0);
    }
    // The heading and the blank line go in after the records, so rows 0 and 1 are never
    // associations. List6_Click and Command17_Click rely on this.
    List6->insertItem(0, associationHeading());
    List6->insertItem(1, QString());
}

void AssociationFrame::setConnectionName(const QString& name) {
    // Signals only when the name actually changes.
    if (name == m_state.activeConnectionName) {
        return;
    }
    m_state.activeConnectionName = name;
    emit connectionNameChanged(name);
}

void AssociationFrame::Command18_Click() {
    const DialupService::Active active = m_dialup.activeConnection();
    // On an error the previous name stays.
    if (active.error != 0) {
        m_dialogs.inform(assoc_text::connectionsFailed(active.error));
        return;
    }
    setConnectionName(active.any ? active.name : assoc_text::noActiveConnection());
}

void AssociationFrame::lstEntries_Click() {
    if (lstEntries->currentIndex() < 0) {
        return;
    }
    // The flags hold 0 for free and -1 for already associated. Associer is enabled only if the
    // chosen plan was free, then disabled again if this entry is taken or no plan is chosen.
    if (m_planAssociated == 0) {
        associ->setEnabled(true);
    }
    m_entryAssociated = 0;
    auto assoc = AssocFile(m_apppath).readAll();
    if (!assoc.ok()) {
        fail(assoc.error());
    } else {
        const QString entry = lstEntries->currentText();
        for (const AssocRec& rec : assoc.value().records) {
            if (namesEntry(rec, entry)) {
                associ->setEnabled(false);
                m_entryAssociated = -1;
                break;
            }
        }
    }
    if (mesconex->currentIndex() < 0) {
        associ->setEnabled(false);
    }
}

void AssociationFrame::mesconex_Click() {
    if (mesconex->currentIndex() < 0) {
        return;
    }
    // Mirror of lstEntries_Click for the plan side; a positive findByPlan result is the number of
    // the record holding the plan.
    if (m_entryAssociated == 0) {
        associ->setEnabled(true);
    }
    m_planAssociated = 0;
    // A failed lookup is reported, and the plan counts as free.
    auto found = AssocFile(m_apppath).findByPlan(mesconex->currentData(kPlanRole).toInt());
    if (!found.ok()) {
        fail(found.error());
    } else if (found.value() > 0) {
        associ->setEnabled(false);
        m_planAssociated = -1;
    }
    if (lstEntries->currentIndex() < 0) {
        associ->setEnabled(false);
    }
}

void AssociationFrame::showPlaceholders() {
    // Clears both choices without firing activated, which is why associ_Click checks the indexes
    // itself.
    lstEntries->setCurrentIndex(-1);
    mesconex->setPlaceholderText(QStringLiteral("Mes FAI / Forfaits"));
    mesconex->setCurrentIndex(-1);
}

void AssociationFrame::associ_Click() {
    // Only an entry and a plan both chosen, neither associated yet, make a pair.
    if (lstEntries->currentIndex() < 0 || mesconex->currentIndex() < 0 || m_entryAssociated != 0 ||
        m_planAssociated != 0) {
        associ->setEnabled(false);
        return;
    }
    // The entry's displayed text is stored. A failed append is reported, and the list is rebuilt
    // anyway.
    if (auto e = AssocFile(m_apppath).append(lstEntries->currentText(),
                                             mesconex->currentData(kPlanRole).toInt())) {
        fail(e);
    }
    associ->setEnabled(false);
    affiasso_Click();
    showPlaceholders();
    Command17->setEnabled(false);
}

void AssociationFrame::List6_Click() {
    const int row = List6->currentRow();
    if (row < 0) {
        return;
    }
    // The heading and blank rows carry no data, so they give 0.
    m_selectedPlan = List6->item(row)->data(kPlanRole).toInt();
    Command17->setEnabled(row >= 2);
}

void AssociationFrame::Command17_Click() {
    const int row = List6->currentRow();
    // Rows 0 and 1 are the heading and the blank line.
    if (row < 2) {
        return;
    }
    AssocFile file(m_apppath);
    // The record is found by plan number, not by row: the first record holding that plan is
    // removed.
    auto found = file.findByPlan(m_selectedPlan);
    if (!found.ok()) {
        fail(found.error());
    } else if (found.value() > 0) {
        if (auto e = file.remove(found.value())) {
            fail(e);
        }
    }
    affiasso_Click();
    showPlaceholders();
    Command17->setEnabled(false);
}

void AssociationFrame::Command15_Click() {
    hide();
    // redebit is set only while a connection is up. verifassoc then rechecks the connection, and
    // defassoc runs once more after the run inside verifassoc's own fill.
    if (m_dialup.isConnected()) {
        m_state.redebit = 1;
    }
    verifassoc();
    defassoc();
    emit menusEnabledRequested(true);
}

AssociationFrame::StartAnswer AssociationFrame::askAtStart() {
    hide();
    StartAnswer answer = StartAnswer::NotAsked;
    const auto count = AssocFile(m_apppath).readCount();
    if (!count.ok()) {
        m_dialogs.inform(errorNumberColonText(count.error().code, count.error().text));
    }
    // A failed count read counts as 0, so the question is asked.
    if (count.valueOr(0) < 1) {
        answer = m_dialogs.askYesNo(assoc_text::startupQuestion(), assoc_text::startupTitle())
                     ? StartAnswer::Yes
                     : StartAnswer::No;
    }
    if (answer != StartAnswer::No) {
        // Only an explicit no skips the fill; NotAsked, meaning associations already exist, still
        // fills.
        loadasso();
    }
    return answer;
}

bool AssociationFrame::finishStart(StartAnswer answer) {
    defassoc();
    // The clean-up always runs. The connection check runs only when entries exist and the user did
    // not refuse; the panel is shown only on yes.
    if (m_state.sansentree == 0 && answer != StartAnswer::No) {
        verifassoc();
    }
    if (answer != StartAnswer::Yes) {
        return false;
    }
    show();
    raise();
    return true;
}

QString AssociationFrame::activeConnectionName() const {
    // Uses the stored name first. An empty one falls back to a direct query, whose errors give an
    // empty name rather than a message.
    if (!m_state.activeConnectionName.isEmpty()) {
        return m_state.activeConnectionName;
    }
    // Before any listing of the active connections: the one the dial-up service
    // reports, or nothing.
    const DialupService::Active active = m_dialup.activeConnection();
    return active.error == 0 && active.any ? active.name : QString();
}

void AssociationFrame::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    // Raising on every show keeps the panel above its parent's other children.
    raise();
}

} // namespace horodial
