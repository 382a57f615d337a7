#pragma once

#include "app/ClosingQuestions.h"
#include "monitor/MonitorHost.h"
#include "platform/Twips.h"
#include "shared/MainState.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <memory>

class QLineEdit;
class QTimer;

namespace horodial {

class AssociationFrame;
class FollowedFrame;
class MainLayout;
class MainMenus;
class BlockingFrame;
class ChartWindow;
class DateRangeFrame;
class EntryFrame;
class Form3;
class HistoryController;
class HistoryFrame;
class MainWindowMonitor;
class NotificationRules;
class PlanLinesFrame;
class TariffBarFrame;
class TipsFrame;
class TrayIntegration;
struct Services;
struct StoreError;

// The main window: the menus, the one-second timer, the state its panels share
// and the routes between them. Each panel is its own class and offers what it
// does as intent methods; the window makes them in screen order, hands them the
// shared state and the services, and passes on what one asks of another. Its
// load step is the program's start-up. What it wants of the program (the plan
// window, the end) it asks through signals.
class Form1 : public QMainWindow, private MonitorHost {
    Q_OBJECT

  public:
    // How the load step runs: at a fresh start the window ends hidden in the
    // tray; back from the plan window it is shown.
    enum class Start { Fresh, BackFromPlans };

    // The tray belongs to the program and outlives the window.
    Form1(Services& services, TrayIntegration& tray, const QString& apppath,
          QWidget* parent = nullptr);
    ~Form1() override;

    // The load step: runs at a fresh start and at every reload after the plan window.
    void load(Start start = Start::Fresh);

    // Rebuilds the history list, the totals, the plan bars and the minutes left.
    void chartar();
    // The days-left line for today.
    void defidate() override;

    // Menu entries, as a click runs them.
    void nvfai_Click();     // "F.A.I. (Forfait)"
    void saisie_Click();    // "Saisie Connexion"
    void lancoto_Click();   // "Lancement Auto"
    void exporter_Click();  // "Exporter…"
    void qui_Click();       // "Quitter"
    void barhor_Click();    // "Barre horaire"
    void graphique_Click(); // "Graphique"
    void imprim_Click();    // "Imprimer"
    void conec_Click();     // "A propos de Horodial"
    void notif_Click();     // "Notifications"
    void mnurestor_Click(); // tray menu "Restaurer"
    void mnured_Click();    // tray menu "Réduire"
    void mnuquit_Click();   // tray menu "Quitter Horodial"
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
    // The desktop's notification service was found after the last history build:
    // today's shares are notified as that build would have.
    void notificationServiceFound() { notifyDayShares(); }

    // The shared state and the panels, for the program and the tests.
    MainState& state() override { return m_state; }
    HistoryFrame& history() const { return *m_history; }
    PlanLinesFrame& planLines() const { return *m_planLines; }
    DateRangeFrame& dateRange() const { return *Frame3; }
    TariffBarFrame& tariffBar() const { return *Frame8; }
    EntryFrame& entry() const { return *Frame7; }
    AssociationFrame& associations() const { return *Frame11; }
    BlockingFrame& blocking() const { return *Frame10; }
    FollowedFrame& followed() const { return *m_followed; }
    NotificationRules& notifications() override { return *m_notifications; }

    int resol() const;
    Qt::WindowStates etatfen() const { return m_etatfen; }
    int chartarRuns() const;
    // Today's day, month and four-digit year as the load step keeps them.
    QStringList todayLabels() const;

  signals:
    // The plan window is wanted; fromStartup: no plan exists yet.
    void planWindowRequested(bool fromStartup);
    // The program is to end (the tray icon is already removed).
    void quitRequested();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void buildPanels();
    void connectPanels();
    // Every step of the load runs under one rule: a box with the error number, then
    // the next step. The file and the reason follow the number.
    void loadFailure(const StoreError& e);
    // The menus "Fichier" and "Options", disabled while a panel that asks it is open.
    void setMenusEnabled(bool enabled);
    void setToday();
    void TailleEcran(int taille);
    void sizeChosen(int taille, bool normal);
    void showInState(Qt::WindowStates state);
    void showFromTray();
    void bringToFront();
    void closeTariffBar();
    // Each tick of the tariff bar: the entry panel cannot stay open beside it,
    // and the history filters are shown.
    void tariffBarTicked();
    // What the entry panel asks of the window.
    void entryOpened();
    void entryClosed();
    void awaitedConnectionSettled(bool recorded);
    // Removes the tray icon and asks the program to end.
    void endProgram();

    // MonitorHost: what the monitor asks of the window.
    QDate dayShown() const override { return m_dayShown; }
    bool hiddenFromUser() const override;
    void showWindow(bool inFront) override;
    std::optional<int> minutesLeft(int L) const override;
    void notifyDayShares() override;
    void setPlanMenuEnabled(bool enabled) override;
    void openPlanWindow() override { nvfai_Click(); }

    Services& m_services;
    TrayIntegration& m_tray;
    const QString m_apppath;
    Twips m_twips;
    MainState m_state;
    ClosingQuestions m_closing;
    std::unique_ptr<NotificationRules> m_notifications;

    std::unique_ptr<MainMenus> m_menus;
    std::unique_ptr<MainLayout> m_layout;

    // Panels, in screen order from the bottom.
    PlanLinesFrame* m_planLines = nullptr;
    HistoryFrame* m_history = nullptr;
    DateRangeFrame* Frame3 = nullptr;
    TipsFrame* Frame5 = nullptr;
    TariffBarFrame* Frame8 = nullptr;
    EntryFrame* Frame7 = nullptr;
    AssociationFrame* Frame11 = nullptr;
    BlockingFrame* Frame10 = nullptr;
    FollowedFrame* m_followed = nullptr;    // "Connexions suivies…"
    MainWindowMonitor* m_monitor = nullptr; // the last-connection strip and the notice
    QLineEdit* Text7 = nullptr;             // focus holder outside the visible area
    HistoryController* m_historyView = nullptr;
    QPointer<Form3> m_form3;       // "Lancement Automatique", while it is open
    QPointer<ChartWindow> m_chart; // "Graphique", while it is open

    QTimer* Timer1 = nullptr; // the one-second tick

    QDate m_dayShown; // the day of the last defidate
    Qt::WindowStates m_etatfen = Qt::WindowMaximized;
    bool m_versfai = false; // closing to make room for the plan window
    bool m_sessionEnding = false;
};

} // namespace horodial
