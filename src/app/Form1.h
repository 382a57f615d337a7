#pragma once

#include "app/ClosingQuestions.h"
#include "history/DateRangePanel.h"
#include "history/Report.h"
#include "log/EntryFrame.h"
#include "platform/Twips.h"
#include "shared/MainState.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QTimer;

namespace horodial {

class AssociationFrame;
class BlockingFrame;
class ConnectionStripFrame;
class DateRangeFrame;
class Form3;
class MainWindowMonitor;
class HistoryFrame;
class NotificationRules;
class PlanLinesFrame;
class TariffBarFrame;
class TipsFrame;
class TrayIntegration;
struct Services;
struct StoreError;

// The main window: the menus, the one-second timer, the state its panels share
// and the routing between them. Each panel is its own class (the plan lines, the
// history, the date-range and tips panels, the tray integration); the window
// owns them, hands them the shared state and the services, and passes on what
// one asks of another. Its load step is the program's start-up. What it wants of
// the program (the plan window, the end) it asks through signals.
class Form1 : public QMainWindow {
    Q_OBJECT

  public:
    // How the load step runs: at a fresh start the window ends hidden in the
    // tray; back from the plan window it is shown.
    enum class Start { Fresh, BackFromPlans };

    Form1(Services& services, const QString& apppath, QWidget* parent = nullptr);
    ~Form1() override;

    // The load step: runs at a fresh start and at every reload after the plan window.
    void load(Start start = Start::Fresh);

    // Rebuilds the history list, the totals, the plan bars and the hidden minutes list.
    void chartar();
    void defidate();
    void TailleEcran(int taille);

    // Menu entries, as a click runs them.
    void nvfai_Click();     // "F.A.I. (Forfait)"
    void saisie_Click();    // "Saisie Connexion"
    void lancoto_Click();   // "Lancement Auto"
    void exporter_Click();  // "Exporter…"
    void qui_Click();       // "Quitter"
    void grandi_Click();    // "Normale"
    void ptit_Click();      // "Plus petite"
    void affiinv_Click();   // "Affichage inversé"
    void barhor_Click();    // "Barre horaire"
    void imprim_Click();    // "Imprimer"
    void conec_Click();     // "A propos de Horodial"
    void notif_Click();     // "Notifications"
    void mnurestor_Click(); // tray menu "Restaurer"
    void mnured_Click();    // tray menu "Réduire"
    void mnuquit_Click();   // tray menu "Quitter Horodial"

    // The associations: the panel's fill, the clean-up, the check of the running
    // connection, the menu "Associer" and the blocking menu item.
    void loadasso();
    void defassoc();
    void verifassoc();
    void assoc_Click();
    void blocdemande_Click();

    // The monitor's tick: run by Timer1 once a second while the window is loaded,
    // and once directly at the end of the load step.
    void tick();

    // Closes the window to make room for the plan window: no question is asked.
    bool closeForPlanWindow();
    // A finished connection waited to be recorded when the plan window opened:
    // the entry panel holds its duration again.
    void resumeAwaitedConnection();
    // The desktop session is ending: the closing confirmation is not asked.
    void sessionEnding() { m_sessionEnding = true; }

    // The shared state and the panels.
    MainState& state() { return m_state; }
    HistoryFrame& history() const { return *m_history; }
    PlanLinesFrame& planLines() const { return *m_planLines; }
    // The date panel "Choix Date", made the first time it is needed: it stays
    // hidden until the range filter is chosen.
    DateRangeFrame& dateRange();
    // The tariff bar "Barre horaire", made the first time it is opened or asked
    // for: until then it is hidden, and hiding or closing it does what it would do
    // to a hidden bar.
    TariffBarFrame& tariffBar();
    bool tariffBarShown() const;
    void hideTariffBar();
    void closeTariffBar();
    // The entry panel, made the first time it is wanted: until then what the
    // load step and the history builds would tell it is kept for it.
    EntryFrame& entry();
    bool entryShown() const;
    AssociationFrame& associations() const { return *Frame11; }
    // The blocking panel, made the first time it is wanted.
    BlockingFrame& blocking();
    NotificationRules& notifications() const { return *m_notifications; }
    // The desktop's notification service was found after the last history build:
    // today's shares are notified as that build would have.
    void notificationServiceFound() { notifyDayShares(); }
    // Hidden in the notification area or minimised: the user does not see it.
    bool hiddenFromUser() const;

    int resol() const { return m_resol; }
    Qt::WindowStates etatfen() const { return m_etatfen; }
    int chartarRuns() const { return m_chartarRuns; }
    // Today's day, month and four-digit year as the load step keeps them.
    QStringList todayLabels() const { return {m_label67, m_label6, m_label8}; }

  signals:
    // The plan window is wanted; fromStartup: no plan exists yet.
    void planWindowRequested(bool fromStartup);
    // The program is to end (the tray icon is already removed).
    void quitRequested();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    friend class MainWindowMonitor; // the monitor's side of the window

    void buildPanels();
    void buildMenus();
    void connectPanels();
    // Every step of the load runs under one rule: a box with the error number, then
    // the next step. The file and the reason follow the number.
    void loadFailure(const StoreError& e);
    bool loadPlans();
    void applyTodayLabels();
    void applyLayout(int layout);
    // Places the date panel for the last layout placed.
    void placeDateRange();
    void placeTariffBar();
    // A panel made after the others takes the place it would have had among
    // them: under the first of the panels made after it on screen, and before
    // their controls for the tab key.
    void placeBefore(QWidget* panel);
    void placeEntry();
    void setEntryToday(const QDate& day);
    // The history builds and the tariff bar close the entry panel.
    void closeEntry();
    void showInState(Qt::WindowStates state);
    void showFromTray();
    void bringToFront();
    void showRangePanel(int dateMode);
    // Each tick of the tariff bar: the entry panel cannot stay open beside it,
    // and the history filters are shown.
    void tariffBarTicked();
    void setDateFilter(int index);
    // What the entry panel asks of the window.
    void entryOpened();
    void entryClosed();
    void awaitedConnectionSettled();
    // After a change of the log: the history of every plan this month, then the
    // user's filters (and date range) set back, and the changed line selected again.
    void rebuildKeepingView(EntryFrame::LogChange change);
    bool connectionUp();
    // The active connection's name for the tray tip.
    QString activeConnectionName();
    // A notification for each plan whose day's share is used, with the running
    // connection counted.
    void notifyDayShares();
    // Removes the tray icon and asks the program to end.
    void endProgram();

    Services& m_services;
    const QString m_apppath;
    Twips m_twips;
    MainState m_state;
    ClosingQuestions m_closing;

    // Menus.
    QMenu* m_fichier = nullptr;
    QMenu* m_options = nullptr;
    QAction* nvfai = nullptr;
    QAction* saisie = nullptr;
    QAction* assoc = nullptr;       // "Associer"
    QAction* blocdemande = nullptr; // "Bloquer la demande" / "Débloquer la demande"
    QAction* lancoto = nullptr;
    QAction* exporter = nullptr;
    QAction* qui = nullptr;
    QMenu* tailcran = nullptr;
    QAction* m_tailcranAction = nullptr;
    QAction* rgt = nullptr;
    QAction* grandi = nullptr;
    QAction* ptit = nullptr;
    QAction* affiinv = nullptr;
    QAction* barhor = nullptr;
    QAction* imprim = nullptr;
    QAction* conec = nullptr;
    QAction* notif = nullptr; // "Notifications", checked while they are on

    // Panels.
    PlanLinesFrame* m_planLines = nullptr;
    HistoryFrame* m_history = nullptr;
    DateRangeFrame* Frame3 = nullptr;
    // The current year when the window was made, which the date panel's year
    // lists start from; the range as the panel starts it, for the builds made
    // before the panel exists; the last layout placed (0 before the first),
    // which the panel gets when it is made.
    int m_rangeYear;
    DateRangePanel m_rangeAtStart;
    int m_layoutPlaced = 0;
    EntryFrame* Frame7 = nullptr;
    std::optional<PlanFiles::Snapshot> m_entryPlans; // for the entry panel once made
    QDate m_entryDay;
    bool m_entryClosed = false;
    AssociationFrame* Frame11 = nullptr;
    BlockingFrame* Frame10 = nullptr;
    TipsFrame* Frame5 = nullptr;
    TariffBarFrame* Frame8 = nullptr;
    TrayIntegration* m_tray = nullptr;
    QPointer<Form3> m_form3; // "Lancement Automatique", while it is open

    // Last-connection strip.
    ConnectionStripFrame* Frame6 = nullptr;
    MainWindowMonitor* m_monitor = nullptr;
    std::unique_ptr<NotificationRules> m_notifications;

    QLineEdit* Text7 = nullptr; // focus holder outside the visible area
    QTimer* Timer1 = nullptr;   // the one-second tick

    // Hidden state.
    QStringList m_list1;                   // minutes left per bar, "minutes#name"
    QString m_label32;                     // today's date text at the last defidate
    QDate m_dayShown;                      // the day of that text
    QString m_label67, m_label6, m_label8; // today's day, month, year
    ReportRequest m_shown;                 // the filters of the history shown
    int m_resol = 1024;
    Qt::WindowStates m_etatfen = Qt::WindowMaximized;
    int m_faidef = 0;
    int m_nbfai = 0;
    int m_chartarRuns = 0;
    bool m_versfai = false; // closing to make room for the plan window
    bool m_sessionEnding = false;
};

} // namespace horodial
