#pragma once

#include "history/ScreenLayout.h"
#include "log/EntryPanel.h"
#include "log/EntryRules.h"
#include "store/PlanFiles.h"
#include "store/VolumeFile.h"

#include <QFrame>

#include <array>
#include <optional>

class QKeyEvent;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace horodial {

class Clock;
class Dialogs;
class Twips;
struct MainState;
struct StoreError;

// The entry panel: the date, duration, plan and tariff class of a connection,
// recorded with "Enregistrer", or a record of the log loaded for change or
// deletion. The rules live in EntryRules and EntryPanel; this frame holds the
// controls, writes the log and tells the main window what to show through signals.
class EntryFrame : public QFrame {
    Q_OBJECT

  public:
    // What a successful write changed in the log.
    enum class LogChange { Recorded, Saved, Deleted };
    Q_ENUM(LogChange)

    EntryFrame(Dialogs& dialogs, Clock& clock, MainState& state, const Twips& twips,
               QString dataFolder, QWidget* parent = nullptr);

    // The live plans of the plan files, in plan-number order, and the default plan.
    void setPlans(const PlanFiles::Snapshot& plans);
    // Today's date in the date fields and its day name.
    void setToday(const QDate& today);
    // The duration fields (hours, minutes, seconds), as the monitor fills them.
    void setDuration(const QString& h, const QString& m, const QString& s);
    // Shows the panel in front of the other frames.
    void showInFront();
    // Hides the panel; a record loaded for change is dropped.
    void closePanel();
    // A change in progress is given up without a question: no record loaded for
    // change any more, "Enreg. Modif." hidden (so "Fermer" does not ask about it).
    void dropModification();

    // What the monitor asks of the panel.
    // The recovery question answered Yes: the duration of the connection cut
    // off (an empty seconds text leaves the field as it is), its day (an
    // invalid date leaves the date fields), its plan chosen, the panel in front
    // without "Enreg. Modif.".
    void fillFromRecovery(const QString& hours, const QString& minutes, const QString& seconds,
                          const QDate& day, int plan);
    // A finished connection awaits recording: its duration in the fields and the
    // panel in front; with onlyPlan the plan list's first line is chosen.
    void fillForAwaitedConnection(const std::array<QString, 3>& duration, bool onlyPlan);
    // The bytes the connection awaiting recording carried (none when they were
    // not counted): kept with it when "Enregistrer" records it, and only then.
    void awaitVolume(const std::optional<TrafficVolume>& volume) { m_awaitedVolume = volume; }
    // The monitor takes the panel over at a connection's end: a change in
    // progress is given up, "Fermer" runs with its own questions about a
    // connection still waiting, "Enregistrer" is shown and "Supprimer" hidden.
    void leaveForMonitor();
    // "Enregistrer" shown.
    void showRecordButton();
    // The connection's plan becomes the chosen plan (Label2) and every line of
    // the list that carries it is selected in turn.
    void choosePlan(int plan);
    // Places the panel and its buttons for a layout.
    void applyLayout(const CommonPlacement& common, const LayoutPlacement& layout);

    // "Saisie Connexion": a new connection of today, or the question when no plan exists.
    void manualEntry();
    // The mouse released over history line `lineIndex` (-1 for none): its record
    // is loaded unless the line is a separator or "Pas de connexion".
    void historyLineReleased(int lineIndex, const QString& lineText, int itemData);
    // Loads record `slot`, shown at `lineIndex` in the history list, for change.
    void loadRecord(int slot, int lineIndex);

    // Selects plan-list line `index` and runs the plan choice.
    void selectPlanAt(int index);
    // Selects the line of plan number `plan` when there is one and runs the plan choice.
    void selectPlanByData(int plan);

    // Handlers, as a click or a key runs them.
    void Combo5_Click();
    void Option1_Click(int index);
    void Check2_Click(bool checked);
    void Check3_Click(bool checked);
    void Check4_Click(bool checked);
    void Command11_Click(); // "A"
    bool Command1_Click();  // "Enregistrer": true when the connection was recorded
    void Command2_Click();  // "Enreg. Modif."
    void Command14_Click(); // "Supprimer"
    void Command10_Click(); // "Fermer"
    void durationKeyUp(int index);
    void dateKeyUp(int index, bool backspaceKey);

    // State that the main window and the monitor read and set.
    int label2() const { return m_panel.label2(); } // chosen plan number
    void setLabel2(int plan);
    int label3() const { return m_panel.label3(); }                  // chosen tariff class
    std::optional<int> label38() const { return m_panel.label38(); } // plan's default class
    int label33() const { return m_label33; } // history line of the loaded record
    int label76() const { return m_label76; } // 1-based line of the default plan, 0 = none
    int label77() const { return m_label77; } // number of listed plans
    int loadedSlot() const { return m_slot; }
    const EntryPanel& panel() const { return m_panel; }
    EntryTexts texts() const;

  signals:
    // The panel opened for a new connection or a loaded record: the history's
    // filters, their headings, the tips and the tariff bar give way to it.
    void opened();
    // The panel closed: the filters and their headings come back, the history
    // list and the last-connection strip come to the front, the tips go.
    void closed();
    // The log changed: the history is rebuilt and the user's view of it kept.
    void logChanged(horodial::EntryFrame::LogChange change);
    // The finished connection the monitor waited for was recorded (or given up).
    void awaitedConnectionSettled(bool recorded);
    // An automatic recording succeeded: the notice's two lines.
    void connectionRecorded(const QString& duration, const QString& plan);
    // "Saisie Connexion" without any plan, answered Yes.
    void planWindowRequested();
    // The association check is due (after a saved change, after a failed recording).
    void verifassocRequested();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Controls; each has its name as its objectName.
    QGroupBox* Frame1 = nullptr;
    std::array<QLineEdit*, 3> Text2{}; // day, month, year
    QLabel* Label61 = nullptr;         // day name
    QGroupBox* Frame2 = nullptr;
    std::array<QLineEdit*, 3> Text1{}; // hours, minutes, seconds
    QPushButton* Command11 = nullptr;
    QComboBox* Combo5 = nullptr;
    QLabel* Label30 = nullptr;
    QGroupBox* Optiont = nullptr;
    std::array<QRadioButton*, EntryPanel::kOptions> Option1{};
    QCheckBox* Check2 = nullptr;
    QCheckBox* Check3 = nullptr;
    QCheckBox* Check4 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command14 = nullptr;
    QPushButton* Command10 = nullptr;

    void buildControls();
    void sync();
    void warn(const EntryMessage& message);
    void refuse(const EntryRefusal& refusal);
    void reportStoreError(const StoreError& error);
    QLineEdit* fieldOf(EntryField field) const;
    void setDurationTexts(const std::array<QString, 3>& texts);
    void setDateTexts(const std::array<QString, 3>& texts);
    // The run-time failure rule of the recording.
    void recordingFailed(const StoreError& error);
    // The panel ends its use after a successful write.
    void finishWrite(LogChange change);
    RecordChoice choice() const;

    Dialogs& m_dialogs;
    Clock& m_clock;
    MainState& m_state;
    const Twips& m_twips;
    QString m_folder;
    EntryPanel m_panel;
    int m_slot = 0;                               // record loaded for change
    std::optional<TrafficVolume> m_awaitedVolume; // of the connection awaiting recording
    int m_label33 = 0;                            // its line in the history list
    // The field a key was pressed in, and its text before that key.
    QObject* m_keyField = nullptr;
    QString m_textAtKeyPress;
    int m_label76 = 0;
    int m_label77 = 0;
};

} // namespace horodial
