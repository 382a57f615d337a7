/*
 * The panel where a connection's duration, date, plan and tariff class are typed, or a logged
 * record is edited, before being written to the log. The widgets are built once, and m_panel (an
 * EntryPanel) holds the state of the tariff options and buttons: each handler changes m_panel and
 * then calls sync(), which copies that state back onto the widgets. Command1 appends a new record,
 * Command2 rewrites the loaded slot m_slot, and Command14 marks that slot deleted; each success
 * ends in finishWrite. MainState's enmodif is 1 only after loadRecord. Its nonenreg flags a
 * connection awaiting recording, cleared once that connection is recorded or the panel is closed.
 */
#include "log/EntryFrame.h"

#include "history/Placing.h"

#include "platform/BusyPointer.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"
#include "platform/WidgetColours.h"
#include "shared/Calendar.h"
#include "shared/Colours.h"
#include "shared/FailureText.h"
#include "shared/MainState.h"
#include "store/LogFile.h"
#include "store/StateFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace horodial {

namespace {

// The caption's colour while the control is enabled; a disabled one keeps the
// style's disabled look.
void setTextColour(QWidget* w, quint32 bgr) {
    QPalette p = w->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::WindowText, fromBgr(bgr));
        p.setColor(group, QPalette::ButtonText, fromBgr(bgr));
    }
    w->setPalette(p);
}

// Index i names both Option1[i] and the option number passed to m_panel.chooseOption, so this
// order must agree with EntryPanel's numbering, including kDemiTarif and kRaz.
const char* const kOptionCaptions[EntryPanel::kOptions] = {
    "Malicio Nuit", "Forfait", "Tarif normal", "Demi Tarif", "Gratuit", "RAZ"};

} // namespace

// m_panel is built from the shared state before the widgets; buildControls must run before sync,
// since sync touches every control it creates.
EntryFrame::EntryFrame(Dialogs& dialogs, Clock& clock, MainState& state, const Twips& twips,
                       QString dataFolder, QWidget* parent)
    : QFrame(parent), m_dialogs(dialogs), m_clock(clock), m_state(state), m_twips(twips),
      m_folder(std::move(dataFolder)), m_panel(state) {
    setObjectName(QStringLiteral("Frame7"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    buildControls();
    sync();
}

// Coordinates and sizes are in twips and go through m_twips.place; a child's position is relative
// to its parent, so the fields inside a group box count from that box's corner.
void EntryFrame::buildControls() {
    auto lineEdit = [](QWidget* parent, const QString& name) {
        auto* e = new QLineEdit(parent);
        e->setObjectName(name);
        e->setAlignment(Qt::AlignCenter);
        return e;
    };
    auto place = [this](QWidget* w, int left, int top, int width, int height) {
        m_twips.place(w, left, top, width, height);
    };
    auto label = [](QWidget* parent, const QString& text, const char* name) {
        auto* l = new QLabel(text, parent);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };

    Frame1 = new QGroupBox(QStringLiteral("Date"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    place(Frame1, 120, 60, 2700, 780);
    const int dateLeft[3] = {120, 540, 960};
    const int dateWidth[3] = {360, 360, 600};
    // Text2 holds the date fields; index 0 is the day, which dateKeyUp rewrites and maps to
    // EntryField::Day.
    for (std::size_t i = 0; i < 3; ++i) {
        Text2[i] = lineEdit(Frame1, QStringLiteral("Text2_%1").arg(i));
        place(Text2[i], dateLeft[i], 300, dateWidth[i], 330);
        // Key events of each date field go through eventFilter, which runs the typing checks.
        Text2[i]->installEventFilter(this);
    }
    Label61 = label(Frame1, QString(), "Label61");
    place(Label61, 1620, 330, 1020, 285);

    Frame2 = new QGroupBox(QStringLiteral("Temps Connexion"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    place(Frame2, 120, 900, 2700, 780);
    const int fieldLeft[3] = {120, 780, 1500};
    const char* units[3] = {"h", "mn", "sec"};
    const char* unitNames[3] = {"LabelH", "LabelMn", "LabelSec"};
    // Text1 holds hours, minutes and seconds; each unit label starts 420 twips right of its field,
    // which is the field's 390 plus a 30 gap.
    for (std::size_t i = 0; i < 3; ++i) {
        Text1[i] = lineEdit(Frame2, QStringLiteral("Text1_%1").arg(i));
        place(Text1[i], fieldLeft[i], 300, 390, 330);
        Text1[i]->installEventFilter(this);
        auto* unit = label(Frame2, QString::fromLatin1(units[i]), unitNames[i]);
        place(unit, fieldLeft[i] + 420, 330, 300, 285);
    }
    Command11 = new QPushButton(QStringLiteral("A"), Frame2);
    Command11->setObjectName(QStringLiteral("Command11"));
    place(Command11, 2220, 285, 390, 360);

    Combo5 = new QComboBox(this);
    Combo5->setObjectName(QStringLiteral("Combo5"));
    place(Combo5, 2940, 150, 2000, 345);
    Label30 = label(this, QString(), "Label30");
    QFont bold = Label30->font();
    bold.setBold(true);
    Label30->setFont(bold);
    place(Label30, 2940, 570, 2000, 285);

    Check3 = new QCheckBox(QStringLiteral("Arrondi"), this);
    Check3->setObjectName(QStringLiteral("Check3"));
    place(Check3, 2940, 1020, 2000, 285);
    Check4 = new QCheckBox(QStringLiteral("Ajout 35s"), this);
    Check4->setObjectName(QStringLiteral("Check4"));
    place(Check4, 2940, 1380, 2000, 285);

    Optiont = new QGroupBox(QStringLiteral("Tarification"), this);
    Optiont->setObjectName(QStringLiteral("Optiont"));
    place(Optiont, 5100, 60, 1880, 2280);
    // Shown options from the top, "Primaliste" under "Tarif normal"; the hidden
    // options "Demi Tarif" and "RAZ" keep places of their own.
    const int optionTop[EntryPanel::kOptions] = {270, 600, 930, 1920, 1590, 1920};
    for (int i = 0; i < EntryPanel::kOptions; ++i) {
        auto* b = new QRadioButton(QString::fromLatin1(kOptionCaptions[i]), Optiont);
        b->setObjectName(QStringLiteral("Option1_%1").arg(i));
        place(b, 120, optionTop[i], 1700, 285);
        Option1[static_cast<std::size_t>(i)] = b;
        // i is captured by value, so each button reports its own option number.
        connect(b, &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
    }
    Option1[EntryPanel::kDemiTarif]->setVisible(false);
    Option1[EntryPanel::kRaz]->setVisible(false);
    Check2 = new QCheckBox(QStringLiteral("Primaliste"), Optiont);
    Check2->setObjectName(QStringLiteral("Check2"));
    place(Check2, 360, 1260, 1460, 285);

    // Command1 and Command14 take the same place; which one shows is left to m_panel's visibility
    // flags in sync, or to leaveForMonitor.
    Command1 = new QPushButton(QStringLiteral("Enregistrer"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    place(Command1, 2940, 1995, 1500, 420);
    Command14 = new QPushButton(QStringLiteral("Supprimer"), this);
    Command14->setObjectName(QStringLiteral("Command14"));
    place(Command14, 2940, 1995, 1500, 420);
    Command2 = new QPushButton(QStringLiteral("Enreg. Modif."), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    place(Command2, 1320, 1995, 1500, 420);
    Command10 = new QPushButton(QStringLiteral("Fermer"), this);
    Command10->setObjectName(QStringLiteral("Command10"));
    place(Command10, 5100, 2430, 1880, 420);

    // activated fires only on a user's choice, not on setCurrentIndex, which is why selectPlanAt
    // and loadRecord call Combo5_Click themselves.
    connect(Combo5, &QComboBox::activated, this, [this](int) { Combo5_Click(); });
    connect(Check2, &QCheckBox::clicked, this, &EntryFrame::Check2_Click);
    connect(Check3, &QCheckBox::clicked, this, &EntryFrame::Check3_Click);
    connect(Check4, &QCheckBox::clicked, this, &EntryFrame::Check4_Click);
    connect(Command11, &QPushButton::clicked, this, &EntryFrame::Command11_Click);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, &EntryFrame::Command2_Click);
    connect(Command14, &QPushButton::clicked, this, &EntryFrame::Command14_Click);
    connect(Command10, &QPushButton::clicked, this, &EntryFrame::Command10_Click);

    // The frame itself is sized last, at 7100 by 2900 twips.
    place(this, 0, 0, 7100, 2900);
}

// A one-way copy from m_panel to the widgets. setChecked emits toggled but not clicked, so syncing
// never calls the click handlers back.
void EntryFrame::sync() {
    for (int i = 0; i < EntryPanel::kOptions; ++i) {
        QRadioButton* b = Option1[static_cast<std::size_t>(i)];
        b->setEnabled(m_panel.optionEnabled(i));
        setTextColour(b, m_panel.optionYellow(i) ? colour::kChosenTariff : 0);
    }
    if (m_panel.option() >= 0) {
        Option1[static_cast<std::size_t>(m_panel.option())]->setChecked(true);
    } else {
        // No option shows the class: every one unchecked.
        for (QRadioButton* b : Option1) {
            // An auto-exclusive radio button refuses to be unchecked while it is the checked one,
            // so exclusivity is dropped around setChecked(false).
            b->setAutoExclusive(false);
            b->setChecked(false);
            b->setAutoExclusive(true);
        }
    }
    Check2->setChecked(m_panel.primalisteChecked());
    Check2->setEnabled(m_panel.primalisteEnabled());
    Check3->setChecked(m_panel.arrondi());
    Check4->setChecked(m_panel.ajout35());
    Label30->setText(m_panel.label30());
    Label30->setVisible(m_panel.label30Visible());
    Command1->setVisible(m_panel.command1Visible());
    Command2->setVisible(m_panel.command2Visible());
    Command14->setVisible(m_panel.command14Visible());
}

// ---- State ----

EntryTexts EntryFrame::texts() const {
    // The duration and date texts are gathered index for index, in the order the typing checks and
    // record builders expect.
    EntryTexts t;
    for (std::size_t i = 0; i < 3; ++i) {
        t.duration[i] = Text1[i]->text();
        t.date[i] = Text2[i]->text();
    }
    return t;
}

void EntryFrame::setDurationTexts(const std::array<QString, 3>& texts) {
    for (std::size_t i = 0; i < 3; ++i) {
        Text1[i]->setText(texts[i]);
    }
}

void EntryFrame::setDateTexts(const std::array<QString, 3>& texts) {
    for (std::size_t i = 0; i < 3; ++i) {
        Text2[i]->setText(texts[i]);
    }
}

// Field numbers 0 to 2 pick a duration field; from 3 on they pick a date field at i − 3, so 4
// gives Text2[1].
QLineEdit* EntryFrame::fieldOf(EntryField field) const {
    const int i = static_cast<int>(field);
    return i < 3 ? Text1[static_cast<std::size_t>(i)] : Text2[static_cast<std::size_t>(i - 3)];
}

RecordChoice EntryFrame::choice() const {
    return {m_panel.label2(), m_panel.label3(), m_panel.arrondi(), m_panel.ajout35()};
}

void EntryFrame::setLabel2(int plan) {
    m_panel.setLabel2(plan);
}

void EntryFrame::setPlans(const PlanFiles::Snapshot& plans) {
    Combo5->clear();
    m_label76 = 0;
    int listed = 0;
    for (const PlanFiles::Plan& p : plans.plans) {
        if (!p.live()) {
            continue;
        }
        Combo5->addItem(p.rec.nom, int(p.rec.num));
        ++listed;
        if (p.n == plans.faidef) {
            m_label76 = listed;
        }
    }
    m_label77 = listed;
    // No line is chosen until a plan choice selects one.
    Combo5->setCurrentIndex(-1);
}

void EntryFrame::setToday(const QDate& today) {
    setDateTexts(dateTexts(today));
    Label61->setText(jourda(weekdayNumber(today)));
}

void EntryFrame::setDuration(const QString& h, const QString& m, const QString& s) {
    setDurationTexts({h, m, s});
}

void EntryFrame::showInFront() {
    show();
    raise();
}

// Empty seconds keep the seconds already typed, an invalid day leaves the date fields alone, and
// an unlisted plan leaves the choice as it was.
void EntryFrame::fillFromRecovery(const QString& hours, const QString& minutes,
                                  const QString& seconds, const QDate& day, int plan) {
    setDuration(hours, minutes, seconds.isEmpty() ? Text1[2]->text() : seconds);
    if (day.isValid()) {
        setToday(day);
    }
    selectPlanByData(plan);
    showInFront();
    // Hidden after selectPlanAt, whose sync may have shown it; the next sync sets it again from
    // m_panel.
    Command2->hide();
}

void EntryFrame::fillForAwaitedConnection(const std::array<QString, 3>& duration, bool onlyPlan) {
    setDurationTexts(duration);
    showInFront();
    if (onlyPlan) {
        // selectPlanAt ignores this when the list is empty.
        selectPlanAt(0);
    }
}

// When the user refuses Command10_Click's question about an awaited connection, the panel stays
// open, still with Command1 shown.
void EntryFrame::leaveForMonitor() {
    // The change in progress is given up first: "Fermer" then asks nothing about it.
    dropModification();
    Command10_Click();
    // These buttons are set directly, not through m_panel, so the next sync can change them again.
    Command1->show();
    Command14->hide();
}

void EntryFrame::showRecordButton() {
    Command1->show();
}

void EntryFrame::choosePlan(int plan) {
    // The panel takes the plan number even when no line carries it.
    setLabel2(plan);
    const int index = Combo5->findData(plan);
    if (index >= 0) {
        selectPlanAt(index);
    } else {
        // No plan (a connection without an association): none is shown chosen,
        // as none is recorded until the user picks one.
        Combo5->setCurrentIndex(-1);
    }
}

void EntryFrame::applyLayout(const CommonPlacement& common, const LayoutPlacement& layout) {
    applyPlacement(m_twips, this, common.frame7);
    // The layout's own placement of the frame is applied after the common one.
    applyPlacement(m_twips, this, layout.frame7);
    applyPlacement(m_twips, Command1, common.command1);
    applyPlacement(m_twips, Command14, common.command14);
}

// Resetting to the new-entry buttons makes the next opening start in recording mode rather than
// modification.
void EntryFrame::closePanel() {
    hide();
    m_state.enmodif = 0;
    m_panel.showNewEntryButtons();
    sync();
}

void EntryFrame::dropModification() {
    m_state.enmodif = 0;
    m_panel.setCommand2Visible(false);
    sync();
}

// ---- Messages ----

void EntryFrame::warn(const EntryMessage& message) {
    m_dialogs.inform(message.text, message.title, Dialogs::Icon::Warning);
}

void EntryFrame::refuse(const EntryRefusal& refusal) {
    warn(refusal.message);
    if (refusal.focus) {
        fieldOf(*refusal.focus)->setFocus();
    }
}

void EntryFrame::reportStoreError(const StoreError& error) {
    m_dialogs.inform(errorNumberColonText(error.code, error.text), QString(),
                     Dialogs::Icon::Critical);
}

// ---- Plan and tariff ----

void EntryFrame::selectPlanAt(int index) {
    // An index out of range, including −1, changes nothing; otherwise Combo5_Click runs, because
    // setCurrentIndex does not emit activated.
    if (index < 0 || index >= Combo5->count()) {
        return;
    }
    Combo5->setCurrentIndex(index);
    Combo5_Click();
}

void EntryFrame::selectPlanByData(int plan) {
    const int index = Combo5->findData(plan);
    if (index >= 0) {
        selectPlanAt(index);
    }
}

// An empty list does nothing, and no current line falls back to the first. Plan and settings are
// read from the data folder on each choice. On a read failure, the first error is reported and
// m_panel has already taken the new number, but not the plan.
void EntryFrame::Combo5_Click() {
    if (Combo5->count() == 0) {
        return;
    }
    if (Combo5->currentIndex() < 0) {
        Combo5->setCurrentIndex(0);
    }
    const int n = Combo5->currentData().toInt();
    m_panel.setLabel2(n);
    const PlanFiles files(m_folder);
    auto plan = files.readPlan(n);
    auto settings = files.readSettings(n);
    if (!plan.ok() || !settings.ok()) {
        reportStoreError(!plan.ok() ? plan.error() : settings.error());
        return;
    }
    m_panel.choosePlan(n, plan.value(), settings.value());
    sync();
}

void EntryFrame::Option1_Click(int index) {
    m_panel.chooseOption(index);
    sync();
}

void EntryFrame::Check2_Click(bool checked) {
    m_panel.setPrimaliste(checked);
    sync();
}

void EntryFrame::Check3_Click(bool checked) {
    m_panel.setArrondi(checked);
    sync();
}

void EntryFrame::Check4_Click(bool checked) {
    m_panel.setAjout35(checked);
    sync();
}

void EntryFrame::Command11_Click() {
    // When nextMinute gives no result the texts stay, yet the entry still counts as changed.
    if (auto rounded = nextMinute(texts().duration)) {
        setDurationTexts(*rounded);
    }
    m_panel.changed();
    sync();
}

// ---- Opening ----

void EntryFrame::manualEntry() {
    // The date fields are filled even when no plan is listed and the panel is not shown.
    const QDate today = m_clock.today();
    setToday(today);
    if (Combo5->count() > 0) {
        emit opened();
        {
            // The busy pointer covers only the setup; the plan choice below reads files outside
            // it.
            BusyPointer busy;
            setDurationTexts({});
            setToday(today);
            showInFront();
            Text1[0]->setFocus();
            m_panel.showNewEntryButtons();
            m_state.enmodif = 0;
            sync();
        }
        // m_label76 is 1-based, with 0 for no default plan; the example in setPlans gives index 1,
        // plan C.
        selectPlanAt(m_label76 > 0 ? m_label76 - 1 : 0);
    } else if (m_dialogs.ask(QString::fromUtf8("Vous n'avez aucun FAI d'enregistré. En saisir un?"),
                             QStringLiteral("Pas de FAI, pas de saisie"), Dialogs::Icon::Warning,
                             Dialogs::Buttons::YesNoCancel) == Dialogs::Answer::Yes) {
        // A Yes leaves the panel closed; No or Cancel fall through with the new-entry buttons set
        // but the panel not shown.
        emit planWindowRequested();
        return;
    }
    m_panel.showNewEntryButtons();
    sync();
}

void EntryFrame::historyLineReleased(int lineIndex, const QString& lineText, int itemData) {
    // A negative line index means no line; loadsRecord decides whether the line stands for a
    // record.
    if (lineIndex >= 0 && loadsRecord(lineText, itemData)) {
        loadRecord(itemData, lineIndex);
    }
}

void EntryFrame::loadRecord(int slot, int lineIndex) {
    // When the read fails nothing changes: no slot, no mode, no signal.
    auto read = LogFile(m_folder).readRecord(slot);
    if (!read.ok()) {
        reportStoreError(read.error());
        return;
    }
    const TarcomRec& rec = read.value();
    BusyPointer busy;
    // m_slot is the slot that Command2 rewrites and Command14 deletes; enmodif 1 marks the
    // modification mode.
    m_label33 = lineIndex;
    m_slot = slot;
    m_state.enmodif = 1;
    emit opened();
    m_panel.showLoadedRecordButtons();

    const EntryTexts t = recordTexts(rec);
    setDurationTexts(t.duration);
    setDateTexts(t.date);
    Label61->setText(dayNameOf(rec.jour, rec.mois, rec.annee));
    m_panel.setLabel2(rec.fai);
    showInFront();

    // The record's own plan; a line of the same name when its number is not listed.
    int index = Combo5->findData(int(rec.fai));
    if (index < 0) {
        auto plan = PlanFiles(m_folder).readPlan(rec.fai);
        if (!plan.ok()) {
            reportStoreError(plan.error());
        } else {
            for (int i = 0; i < Combo5->count(); ++i) {
                if (Combo5->itemText(i).trimmed() == plan.value().name()) {
                    index = i;
                    break;
                }
            }
        }
    }
    // Combo5_Click runs only when the line changes, since it rereads the plan files. The record's
    // class is selected afterwards, so the class from rec.tarif is the one sync shows.
    if (index >= 0 && index != Combo5->currentIndex()) {
        Combo5->setCurrentIndex(index);
        Combo5_Click();
    }
    m_panel.selectRecordClass(rec.tarif);
    m_panel.applyDefaultClassLimits();
    // A freshly loaded record starts unmodified, with "Enreg. Modif." hidden.
    m_panel.setCommand2Visible(false);
    sync();
}

// ---- Writing ----

void EntryFrame::recordingFailed(const StoreError& error) {
    reportStoreError(error);
    emit verifassocRequested();
    // Writing 0 to the Mark entry can fail on its own; that failure is reported as well.
    if (auto e = StateFile(m_folder).writeInteger(StateFile::Mark, 0)) {
        reportStoreError(e);
    }
}

void EntryFrame::finishWrite(LogChange change) {
    // The log is told of the change before the panel closes and closed is emitted.
    emit logChanged(change);
    closePanel();
    emit closed();
}

// Returns whether a record was appended; every refusal or failure leaves the panel open with its
// texts.
bool EntryFrame::Command1_Click() {
    const EntryTexts t = texts();
    if (auto refusal = recordingRefusal(t, m_panel.label2())) {
        refuse(*refusal);
        return false;
    }
    const TarcomRec rec = newRecord(t, choice());
    // A record typed by hand has no volume: only the connection awaiting
    // recording brings one.
    const std::optional<TrafficVolume> volume =
        m_state.nonenreg != 0 ? m_awaitedVolume : std::nullopt;
    StoreResult<int> appended = 0;
    LogFile log(m_folder);
    {
        BusyPointer busy;
        // append gives a StoreResult<int>; only its success is used here.
        appended = log.append(rec, volume);
    }
    if (!appended.ok()) {
        recordingFailed(appended.error());
        return false;
    }
    // A volume that failed to be written does not undo the record; the connection still counts as
    // recorded below.
    if (volume && log.volumeError()) {
        // Recorded, without its volume.
        reportStoreError(log.volumeError());
    }
    if (m_state.autoenreg != 0) {
        emit connectionRecorded(noticeDuration(rec), noticePlan(Combo5->currentText()));
    }
    setDurationTexts({});
    finishWrite(LogChange::Recorded);
    // The awaited connection is settled only after the panel has closed, with true for recorded.
    if (m_state.nonenreg != 0) {
        m_state.nonenreg = 0;
        m_awaitedVolume.reset();
        emit awaitedConnectionSettled(true);
    }
    return true;
}

void EntryFrame::Command2_Click() {
    const EntryTexts t = texts();
    // A modification is checked by verifsaisit, without the plan number that recordingRefusal
    // takes for a new record.
    if (auto refusal = verifsaisit(t)) {
        refuse(*refusal);
        return;
    }
    StoreError error;
    {
        BusyPointer busy;
        error = LogFile(m_folder).rewrite(m_slot, modifiedRecord(t, choice()));
    }
    if (error) {
        reportStoreError(error);
        return;
    }
    setDurationTexts({});
    Text1[0]->setFocus();
    finishWrite(LogChange::Saved);
    // The association check is requested only after the panel has closed.
    emit verifassocRequested();
}

void EntryFrame::Command14_Click() {
    if (!m_dialogs.askYesNo(QStringLiteral("Confirmer la suppression de cette saisie ?"),
                            QStringLiteral("Attention"))) {
        return;
    }
    StoreError error;
    {
        BusyPointer busy;
        // Only the loaded slot m_slot is touched; after a refusal of the question or an error the
        // panel stays open.
        error = LogFile(m_folder).markDeleted(m_slot);
    }
    if (error) {
        reportStoreError(error);
        return;
    }
    finishWrite(LogChange::Deleted);
}

void EntryFrame::Command10_Click() {
    // isHidden reads the button's own hidden flag, so the question depends on whether a
    // modification is pending, not on whether the frame is on screen. Refusing either question
    // keeps the panel open.
    if (!Command2->isHidden() &&
        !m_dialogs.askYesNo(QString::fromUtf8("Modifications non sauvegardées. Fermer quand même?"),
                            QString::fromUtf8("Modifications non sauvegardées"))) {
        return;
    }
    if (m_state.nonenreg != 0 &&
        !m_dialogs.askYesNo(QString::fromUtf8("Vous n'avez pas enregistré votre dernière "
                                              "connexion. Quitter quand même?"),
                            QString::fromUtf8("Connexion non enregistrée"))) {
        return;
    }
    closePanel();
    emit closed();
    // Closing without recording settles the awaited connection with false, and its volume is
    // dropped.
    if (m_state.nonenreg != 0) {
        m_state.nonenreg = 0;
        m_awaitedVolume.reset();
        emit awaitedConnectionSettled(false);
    }
}

// ---- Typing checks ----

bool EntryFrame::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) {
        return QFrame::eventFilter(watched, event);
    }
    auto* key = static_cast<QKeyEvent*>(event);
    // A key that changed nothing in its field (Tab arriving from the previous
    // field, an arrow, Shift) is no change: only a release after a press in the
    // same field that changed its text is checked.
    auto* field = qobject_cast<QLineEdit*>(watched);
    // Auto-repeated presses do not reset the saved text, so a held key's release compares with the
    // text before its first press. Tab from Text1[0] presses in that field but releases in
    // Text1[1]; m_keyField then differs and the release is passed on.
    if (type == QEvent::KeyPress && !key->isAutoRepeat()) {
        m_keyField = field;
        m_textAtKeyPress = field != nullptr ? field->text() : QString();
    } else if (type == QEvent::KeyRelease &&
               (field == nullptr || field != m_keyField || field->text() == m_textAtKeyPress)) {
        return QFrame::eventFilter(watched, event);
    }
    for (int i = 0; i < 3; ++i) {
        if (watched == Text1[static_cast<std::size_t>(i)]) {
            // A comma never reaches a duration field.
            if (type == QEvent::KeyPress &&
                (key->key() == Qt::Key_Comma || key->text() == QLatin1String(","))) {
                // Returning true consumes the press, so the comma is never inserted.
                return true;
            }
            if (type == QEvent::KeyRelease && !key->isAutoRepeat()) {
                durationKeyUp(i);
            }
        } else if (watched == Text2[static_cast<std::size_t>(i)]) {
            if (type == QEvent::KeyRelease && !key->isAutoRepeat()) {
                dateKeyUp(i, key->key() == Qt::Key_Backspace);
            }
        }
    }
    return QFrame::eventFilter(watched, event);
}

// Empty and NotNumber return before m_panel.changed, so they do not count as a change. backspace
// drops the character left of the cursor, which is the one just typed, and home(false) moves the
// cursor to the start. OutOfRange warns and removes it, yet still counts as a change.
void EntryFrame::durationKeyUp(int index) {
    QLineEdit* field = Text1[static_cast<std::size_t>(index)];
    const DurationKeyCheck c = checkDurationKey(static_cast<EntryField>(index), field->text());
    switch (c.kind) {
    case DurationKeyCheck::Kind::Empty:
        return;
    case DurationKeyCheck::Kind::NotNumber:
        field->setFocus();
        field->backspace();
        field->home(false);
        return;
    case DurationKeyCheck::Kind::OutOfRange:
        warn(*c.message);
        field->setFocus();
        field->backspace();
        field->home(false);
        break;
    case DurationKeyCheck::Kind::Accepted:
        break;
    }
    m_panel.changed();
    sync();
}

// The field number is offset from EntryField::Day, so index 0 is the day.
void EntryFrame::dateKeyUp(int index, bool backspaceKey) {
    QLineEdit* field = Text2[static_cast<std::size_t>(index)];
    const DateKeyCheck c = checkDateKey(static_cast<EntryField>(int(EntryField::Day) + index),
                                        backspaceKey, texts().date);
    switch (c.kind) {
    case DateKeyCheck::Kind::Ignored:
    case DateKeyCheck::Kind::Incomplete:
        return;
    case DateKeyCheck::Kind::NotNumber:
        field->setFocus();
        field->backspace();
        return;
    case DateKeyCheck::Kind::OutOfRange:
        warn(*c.message);
        field->setFocus();
        field->backspace();
        return;
    case DateKeyCheck::Kind::Complete:
        // The check may give a different day text, which then replaces the typed one; only a
        // Complete date counts as a change.
        if (Text2[0]->text() != c.day) {
            Text2[0]->setText(c.day);
        }
        Label61->setText(c.dayName);
        m_panel.changed();
        sync();
        return;
    }
}

void EntryFrame::keyPressEvent(QKeyEvent* event) {
    // Escape, which no control of the panel takes, closes it as its "Fermer" does.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (Command10->isVisible() && Command10->isEnabled()) {
            // click() goes through Command10_Click, so its questions still apply; Escape is
            // consumed even when the button cannot be clicked.
            Command10->click();
        }
        return;
    }
    QFrame::keyPressEvent(event);
}

} // namespace horodial
