#include "app/Form1.h"

#include "app/MainLayout.h"
#include "app/MainMenus.h"
#include "app/TrayIntegration.h"
#include "assoc/AssociationFrame.h"
#include "assoc/BlockingFrame.h"
#include "assoc/FollowedFrame.h"
#include "desktop/Form3.h"
#include "desktop/Form5.h"
#include "desktop/NotificationRules.h"
#include "history/ChartWindow.h"
#include "history/DateRangeFrame.h"
#include "history/ExportFlow.h"
#include "history/HistoryController.h"
#include "history/HistoryFrame.h"
#include "history/PlanLinesFrame.h"
#include "history/ScreenSizeMenu.h"
#include "history/TipsFrame.h"
#include "log/EntryFrame.h"
#include "log/ShownHistoryPrint.h"
#include "log/TariffBarFrame.h"
#include "monitor/ConnectionStripFrame.h"
#include "monitor/MainWindowMonitor.h"
#include "monitor/NoticeFrame.h"
#include "plans/PlanRules.h"
#include "platform/BusyPointer.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/DialupService.h"
#include "platform/ScreenInfo.h"
#include "platform/Services.h"
#include "platform/WindowFront.h"
#include "shared/FailureText.h"
#include "shared/Product.h"
#include "store/PlanFiles.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QResizeEvent>
#include <QSessionManager>
#include <QStandardPaths>
#include <QTimer>

namespace horodial {

Form1::Form1(Services& services, TrayIntegration& tray, const QString& apppath, QWidget* parent)
    : QMainWindow(parent), m_services(services), m_tray(tray), m_apppath(apppath),
      m_twips(services.screen), m_closing(services.dialogs, services.dialup, m_state),
      m_notifications(std::make_unique<NotificationRules>(services.notifier, services.clock,
                                                          services.configFolder)) {
    setObjectName(QStringLiteral("Form1"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(product::idleCaption());
    m_menus = std::make_unique<MainMenus>(*menuBar(), *this, services.dialogs, m_apppath,
                                          m_notifications->enabled());
    buildPanels();
    connectPanels();
    connect(qApp, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager&) { sessionEnding(); });
}

Form1::~Form1() = default;

// ---- Building ----

// The panels are made in screen order from the bottom: each lies over the ones
// made before it, and the tab key meets their controls in the same order.
void Form1::buildPanels() {
    auto* canvas = new QWidget(this);
    canvas->setObjectName(QStringLiteral("canvas"));
    setCentralWidget(canvas);
    Services& s = m_services;

    m_planLines = new PlanLinesFrame(m_twips, canvas);
    m_history = new HistoryFrame(m_state, m_twips, canvas);

    Frame3 = new DateRangeFrame(s.dialogs, s.clock.today().year(), canvas);
    Frame3->setVisible(false);
    m_twips.place(Frame3, 8000, 0, 6100, 2875);

    Frame5 = new TipsFrame(canvas);
    Frame5->setVisible(false);
    m_twips.place(Frame5, 420, 4410, 10500, 3000);

    Frame8 = new TariffBarFrame(s.clock, m_state, s.screen, canvas);
    m_twips.setLeft(Frame8, 360);
    m_twips.setTop(Frame8, 0);

    Frame7 = new EntryFrame(s.dialogs, s.clock, m_state, m_twips, m_apppath, canvas);
    Frame7->setVisible(false);

    Frame11 = new AssociationFrame(s.dialogs, s.dialup, m_state, m_apppath, canvas);
    m_twips.place(Frame11, 400, 20, 10500, 5200);

    Frame10 = new BlockingFrame(s.dialogs, m_apppath, canvas);
    m_twips.place(Frame10, 400, 20, 7000, 3600);

    // The last-connection strip, the notice and the tick.
    m_monitor = new MainWindowMonitor(
        *this, {*m_planLines, *m_history, *Frame7, *Frame11, *Frame5, *Frame8}, s, m_apppath,
        canvas);
    m_twips.place(&m_monitor->strip(), 400, 20, 7000, 330);

    // "Connexions suivies…", over the strip: its size fits the smallest layout.
    m_followed = new FollowedFrame(s.dialogs, s.dialup, s.configFolder, canvas);
    m_twips.place(m_followed, 400, 20, 8900, 6000);
    m_followed->applyStoredChoice();

    Text7 = new QLineEdit(canvas);
    Text7->setObjectName(QStringLiteral("Text7"));
    Text7->setGeometry(-100, -100, 10, 10);

    m_historyView = new HistoryController(s.dialogs, s.clock, m_state, m_apppath, *m_history,
                                          *m_planLines, *Frame3, this);

    m_layout = std::make_unique<MainLayout>(*this, m_twips, m_menus->screenSize(),
                                            MainLayout::Panels{*m_planLines, *m_history, *m_monitor,
                                                               *Frame7, *Frame8, *Frame3, *Frame11,
                                                               *Frame10, *Frame5});

    // The monitor's tick runs here once a second; the load step starts it.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
}

// What one panel asks of the window or of another panel.
void Form1::connectPanels() {
    connect(&m_menus->screenSize(), &ScreenSizeMenu::sizeChosen, this, &Form1::sizeChosen);
    connect(&m_menus->assoc(), &QAction::triggered, Frame11, &AssociationFrame::assoc_Click);
    connect(&m_menus->suivies(), &QAction::triggered, m_followed, &FollowedFrame::open);
    connect(m_followed, &FollowedFrame::menusEnabledRequested, this, &Form1::setMenusEnabled);
    connect(&m_menus->affiinv(), &QAction::triggered, m_historyView,
            &HistoryController::toggleOrder);
    connect(m_historyView, &HistoryController::orderShown, &m_menus->affiinv(),
            &QAction::setChecked);
    connect(m_historyView, &HistoryController::entryCloseRequested, Frame7,
            &EntryFrame::closePanel);
    connect(m_historyView, &HistoryController::pacingShown, this, &Form1::notifyDayShares);

    connect(m_history, &HistoryFrame::tariffBarHideRequested, Frame8, &TariffBarFrame::hideBar);
    connect(m_history, &HistoryFrame::tariffBarCloseRequested, this, &Form1::closeTariffBar);
    connect(m_history, &HistoryFrame::lineReleased, Frame7, &EntryFrame::historyLineReleased);
    connect(Frame8, &TariffBarFrame::ticked, this, &Form1::tariffBarTicked);
    connect(Frame8, &TariffBarFrame::closed, this, [this] { m_history->setFiltersVisible(true); });

    connect(Frame7, &EntryFrame::connectionRecorded, m_monitor,
            &MainWindowMonitor::connectionRecorded);
    connect(Frame7, &EntryFrame::opened, this, &Form1::entryOpened);
    connect(Frame7, &EntryFrame::closed, this, &Form1::entryClosed);
    connect(Frame7, &EntryFrame::logChanged, this, [this](EntryFrame::LogChange change) {
        m_historyView->rebuildKeepingView(change != EntryFrame::LogChange::Recorded,
                                          Frame7->label33());
    });
    connect(Frame7, &EntryFrame::awaitedConnectionSettled, this, &Form1::awaitedConnectionSettled);
    connect(Frame7, &EntryFrame::planWindowRequested, this, &Form1::nvfai_Click);
    connect(Frame7, &EntryFrame::verifassocRequested, Frame11, &AssociationFrame::verifassoc);

    m_tray.follow(*this);
    connect(&m_tray, &TrayIntegration::showRequested, this, &Form1::showFromTray);
    connect(&m_tray, &TrayIntegration::frontRequested, this, &Form1::bringToFront);
    connect(&m_tray, &TrayIntegration::restoreRequested, this, &Form1::mnurestor_Click);
    connect(&m_tray, &TrayIntegration::reduceRequested, this, &Form1::mnured_Click);
    connect(&m_tray, &TrayIntegration::quitRequested, this, &Form1::mnuquit_Click);
    // The tick is posted, not run inside the timer's own event: a timer does not
    // fire again while its handler waits in a box, but a posted tick runs in the
    // event loop of any box that is open, so the monitor never stops.
    // A tick still posted when the timer stops (the plan window opening) is dropped.
    connect(Timer1, &QTimer::timeout, this, [this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (Timer1->isActive()) {
                    tick();
                }
            },
            Qt::QueuedConnection);
    });
    connect(m_monitor, &MainWindowMonitor::associationCheckDue, Frame11,
            &AssociationFrame::verifassoc);

    connect(Frame11, &AssociationFrame::showWindowRequested, this,
            [this] { showInState(m_etatfen); });
    connect(Frame11, &AssociationFrame::bringForwardRequested, this, [this] {
        showInState(Qt::WindowMaximized);
        bringToFront();
    });
    connect(Frame11, &AssociationFrame::placeAtTopRequested, this, [this] {
        // At the strip's top and over it: the strip would hide the panel's first line.
        Frame11->move(Frame11->x(), m_monitor->strip().y());
        Frame11->raise();
    });
    connect(Frame11, &AssociationFrame::menusEnabledRequested, this, &Form1::setMenusEnabled);
    connect(Frame11, &AssociationFrame::blockingMenuChanged, this,
            [this](const QString& caption, bool visible) {
                m_menus->setBlockingEntry(caption, visible);
            });
    // A new connection name changes the tray tip.
    connect(Frame11, &AssociationFrame::connectionNameChanged, this, [this](const QString& name) {
        m_tray.setTip(QStringLiteral("Horodial avec : ") + name.trimmed() + QLatin1Char(' '));
    });
}

void Form1::setMenusEnabled(bool enabled) {
    m_menus->setMenusEnabled(enabled);
}

void Form1::loadFailure(const StoreError& e) {
    // The number first, then which file and why.
    m_services.dialogs.inform(errorNumberColonText(e.code, e.text));
}

// ---- Load step ----

void Form1::load(Start start) {
    // The second copy and the data folder are settled by the application before
    // the window loads; the tray icon comes first.
    m_tray.install();

    m_menus->screenSize().setScreenClass(screenClass(m_services.screen.heightTwips()));
    m_historyView->setResol(resol());
    TailleEcran(resol());
    m_planLines->showLongDate(m_services.clock.today());

    const PlanStart files = preparePlanFiles(m_apppath);
    for (const StoreError& e : files.errors) {
        loadFailure(e);
    }
    if (files.firstRun) {
        // No plan yet: the plan window takes over; the tray icon stays.
        m_versfai = true;
        emit planWindowRequested(true);
        return;
    }

    // The plans: listed in the history's filter and the entry panel, and on the plan lines.
    // A plan count that could not be read has been told above, and the plans with it.
    if (const auto plans = files.countRead ? m_historyView->loadPlans() : std::nullopt) {
        Frame7->setPlans(*plans);
        if (!m_planLines->activePlans().lines.empty()) {
            defidate();
        }
    }

    const bool trayArea = m_tray.available();
    bool recovery = false;
    {
        // Dates and lists.
        BusyPointer busy;
        setToday();
        Frame7->setToday(m_services.clock.today());
        m_history->selectCurrentPeriodAllPlans();

        QCoreApplication::processEvents();
        if (start == Start::Fresh && trayArea) {
            // Into the notification area. The window is hidden, not minimised: a
            // window never shown that is given the minimised state is mapped
            // iconic by the window manager when it is first shown.
            m_tray.hideToTray(*this);
        }

        // The last connection, and whether one was cut off or never recorded.
        recovery = m_monitor->showLastConnection(start == Start::Fresh);
        chartar();
    }

    // From here on the monitor ticks each second, also while the questions
    // below wait for the user: the last connection has been read, so a
    // connection seen now is timed from its start and cannot hide the one to recover.
    Timer1->start();
    // Without any association the user is asked once whether to make them now.
    const AssociationFrame::StartAnswer asked = Frame11->askAtStart();

    if (start == Start::BackFromPlans || !trayArea) {
        // Without a notification area the window is the only way in: keep it
        // shown. At a fresh start, an area that comes soon after may take it.
        showInState(m_etatfen);
        if (start == Start::Fresh && !trayArea) {
            m_tray.shownForWantOfArea(*this);
        }
    } else {
        hide();
    }
    m_planLines->clearResetDayBackgrounds();

    if (Frame11->finishStart(asked)) {
        showInState(m_etatfen);
        bringToFront();
        QCoreApplication::processEvents();
    }

    // A connection cut off after a minute debit: the recovery question.
    if (recovery) {
        m_monitor->askRecovery();
    }
    // The tray tip names the active connection.
    m_tray.setTip(QStringLiteral("Horodial : ") + Frame11->activeConnectionName().trimmed());
    // The first tick at once; the timer goes on each second while the window is loaded.
    tick();
}

void Form1::setToday() {
    m_historyView->setToday(m_services.clock.today());
}

QStringList Form1::todayLabels() const {
    return m_historyView->todayLabels();
}

void Form1::tick() {
    m_monitor->monitorTick().tick();
}

void Form1::defidate() {
    const QDate today = m_services.clock.today();
    const bool dayTurned = m_dayShown.isValid() && m_dayShown != today;
    m_planLines->defidate(today, resol());
    m_dayShown = today;
    if (dayTurned) {
        // A new day may begin a plan's new period: the history of the current
        // period, the time left and the minutes the live debit counts from
        // are those of today.
        setToday();
        chartar();
    }
}

// ---- History ----

void Form1::chartar() {
    m_historyView->chartar();
}

int Form1::chartarRuns() const {
    return m_historyView->chartarRuns();
}

std::optional<int> Form1::minutesLeft(int L) const {
    return m_historyView->minutesLeft(L);
}

void Form1::notifyDayShares() {
    m_notifications->dayShares(m_planLines->pacing(), m_planLines->pacingDay());
}

// ---- Panels ----

void Form1::barhor_Click() {
    Frame8->open();
}

// "Graphique": the usage chart in a window of its own, read from the data files.
void Form1::graphique_Click() {
    ChartWindow::open(m_chart, m_services.clock, m_apppath, this);
}

void Form1::closeTariffBar() {
    // What the bar's "Fermer" does.
    Frame8->hideBar();
    m_history->setFiltersVisible(true);
    QCoreApplication::processEvents();
}

void Form1::tariffBarTicked() {
    Frame7->closePanel();
    m_history->setFiltersVisible(true);
}

void Form1::blocdemande_Click() {
    Frame10->prepare();
    Frame11->defassoc();
    Frame10->show();
    Frame10->raise();
    m_monitor->strip().raise();
    QCoreApplication::processEvents();
}

void Form1::entryOpened() {
    Frame8->hideBar();
    m_history->showFilters(false);
    Frame5->setVisible(false);
    m_monitor->strip().raise();
}

void Form1::entryClosed() {
    m_history->showFilters(true);
    Frame5->setVisible(false);
    m_history->historyList()->raise();
    m_monitor->strip().raise();
}

void Form1::awaitedConnectionSettled(bool recorded) {
    m_monitor->monitorTick().connectionSettled(recorded);
    m_menus->setPlanEntryEnabled(true);
    m_history->showList(true);
    Frame5->setVisible(false);
}

void Form1::resumeAwaitedConnection() {
    m_monitor->resumeAwaitedConnection();
}

void Form1::setPlanMenuEnabled(bool enabled) {
    m_menus->setPlanEntryEnabled(enabled);
}

void Form1::imprim_Click() {
    printShownHistory(m_services.dialogs, m_services.clock, m_services.makePrinter, *m_history);
}

// Writes the history as the last rebuild showed it, filters included.
void Form1::exporter_Click() {
    exportShownHistory(m_services.dialogs, m_historyView->shown(),
                       QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

void Form1::nvfai_Click() {
    emit planWindowRequested(false);
}

void Form1::saisie_Click() {
    closeTariffBar();
    setToday();
    m_history->clearPlanFilterValue();
    Frame7->manualEntry();
}

void Form1::lancoto_Click() {
    Form3::open(m_form3, m_services.autostart, m_services.dialogs, m_apppath, m_services.screen);
}

// "A propos de Horodial": the main window stays disabled until the About window closes.
void Form1::conec_Click() {
    Form5::open(*this, m_services.urlOpener, AboutAnimation::programState(), resol(),
                m_services.screen);
}

// "Notifications": desktop notifications on or off, remembered for the next start.
void Form1::notif_Click() {
    m_notifications->setEnabled(m_menus->notificationsChecked());
}

// ---- Layouts ----

int Form1::resol() const {
    return m_menus->screenSize().resol();
}

void Form1::TailleEcran(int taille) {
    m_etatfen = m_layout->TailleEcran(taille);
}

void Form1::sizeChosen(int taille, bool normal) {
    TailleEcran(taille);
    defidate();
    if (normal) {
        setWindowState(m_etatfen);
    }
    if (m_services.dialup.isConnected()) {
        m_state.redebit = 1;
    }
    chartar();
}

// ---- Tray and window state ----

void Form1::showInState(Qt::WindowStates state) {
    horodial::showInState(*this, state);
}

void Form1::showWindow(bool inFront) {
    showInState(m_etatfen);
    if (inFront) {
        bringToFront();
    }
}

void Form1::showFromTray() {
    showInState(m_etatfen);
    bringToFront();
    Text7->setFocus();
    QCoreApplication::processEvents();
}

void Form1::bringToFront() {
    premplan(*this);
    normplan(*this);
    activateWindow();
}

void Form1::mnurestor_Click() {
    showInState(Qt::WindowMaximized);
}

void Form1::mnured_Click() {
    m_tray.reduce(*this);
}

void Form1::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // On Wayland the first size the compositor gives may call for the smaller
    // screen class: the window takes its layout.
    if (m_layout->classNarrowedByCompositor(m_etatfen)) {
        m_historyView->setResol(resol());
        sizeChosen(resol(), true);
    }
}

void Form1::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) {
        return;
    }
    if (isMinimized()) {
        m_tray.windowMinimised(*this);
    }
    QCoreApplication::processEvents();
}

bool Form1::hiddenFromUser() const {
    return !isVisible() || isMinimized();
}

// ---- Closing paths ----

void Form1::endProgram() {
    m_tray.remove();
    QCoreApplication::processEvents();
    emit quitRequested();
}

bool Form1::closeForPlanWindow() {
    m_versfai = true;
    // The monitor does not run while the plans are edited, and the tray's
    // clicks wait for the next main window.
    Timer1->stop();
    m_tray.disconnect(this);
    return close();
}

void Form1::closeEvent(QCloseEvent* event) {
    if (m_versfai) {
        event->accept();
        return;
    }
    // When the desktop session ends, the program closes without the confirmation.
    using Close = ClosingQuestions::CloseBox;
    const Close choice = m_closing.closeBox(m_sessionEnding || qApp->isSavingSession());
    if (choice == Close::End) {
        event->accept();
        endProgram();
        return;
    }
    event->ignore();
    // Back to the tray; the window is hidden here since a state change seen while
    // closing may not hide it. Without a notification area the window stays as it
    // is: minimised, it could be lost on a desktop without a task bar.
    if (choice == Close::BackToTray && m_tray.available()) {
        setWindowState(windowState() | Qt::WindowMinimized);
        m_tray.hideToTray(*this);
    }
}

void Form1::qui_Click() {
    using Quit = ClosingQuestions::QuitMenu;
    const Quit choice = m_closing.quitMenu();
    if (choice == Quit::ShowWindow) {
        setVisible(true);
    } else if (choice == Quit::End) {
        endProgram();
    }
}

void Form1::mnuquit_Click() {
    using Quit = ClosingQuestions::TrayQuit;
    const Quit choice = m_closing.trayQuit();
    if (choice == Quit::Maximise) {
        setWindowState(Qt::WindowMaximized);
    } else if (choice == Quit::Minimise) {
        setWindowState(windowState() | Qt::WindowMinimized);
    } else if (choice == Quit::End) {
        endProgram();
    }
}

} // namespace horodial
