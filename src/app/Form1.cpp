#include "app/Form1.h"

#include "assoc/AssocRules.h"
#include "assoc/AssociationFrame.h"
#include "assoc/BlockingFrame.h"

#include "monitor/ConnectionStripFrame.h"
#include "app/DataFolder.h"
#include "monitor/MainWindowMonitor.h"
#include "monitor/NoticeFrame.h"
#include "desktop/NotificationRules.h"
#include "app/TrayIntegration.h"
#include "desktop/AutoLaunch.h"
#include "desktop/Form3.h"
#include "desktop/Form5.h"
#include "history/DateRangeFrame.h"
#include "history/ExportFlow.h"
#include "history/HistoryBuilder.h"
#include "history/HistoryFrame.h"
#include "history/Pacing.h"
#include "history/Placing.h"
#include "history/PlanLines.h"
#include "history/PlanLinesFrame.h"
#include "history/ScreenLayout.h"
#include "history/TipsFrame.h"
#include "log/PrintFlow.h"
#include "log/TariffBarFrame.h"
#include "platform/BusyPointer.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/DialupService.h"
#include "platform/FontConfigWarmUp.h"
#include "platform/ScreenInfo.h"
#include "platform/Services.h"
#include "platform/WindowFront.h"
#include "shared/FailureText.h"
#include "shared/Locale.h"
#include "shared/Product.h"
#include "store/AssocFile.h"
#include "store/LogFile.h"
#include "store/PlanFiles.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSessionManager>
#include <QStandardPaths>
#include <QTimer>

namespace horodial {

Form1::Form1(Services& services, const QString& apppath, QWidget* parent)
    : QMainWindow(parent), m_services(services), m_apppath(apppath), m_twips(services.screen),
      m_closing(services.dialogs, services.dialup, m_state),
      m_rangeYear(services.clock.today().year()), m_rangeAtStart(m_rangeYear),
      m_notifications(std::make_unique<NotificationRules>(services.notifier, services.clock,
                                                          services.configFolder)) {
    setObjectName(QStringLiteral("Form1"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(product::idleCaption());
    // The menus measure no text: made first, they are made while the font
    // configuration is still being read (see buildPanels).
    buildMenus();
    buildPanels();
    connectPanels();
    connect(qApp, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager&) { sessionEnding(); });
}

Form1::~Form1() = default;

// ---- Building ----

void Form1::buildPanels() {
    auto* canvas = new QWidget(this);
    canvas->setObjectName(QStringLiteral("canvas"));
    setCentralWidget(canvas);

    m_planLines = new PlanLinesFrame(m_twips, canvas);

    m_history = new HistoryFrame(m_state, m_twips, canvas);

    // The association panel, shown in place over the others, measures no text
    // when made, like the panels above: it is made before the wait for the fonts
    // and put in its place among the panels once they are all made.
    Frame11 =
        new AssociationFrame(m_services.dialogs, m_services.dialup, m_state, m_apppath, canvas);
    m_twips.place(Frame11, 400, 20, 10500, 5200);

    // The tips panel is the first to measure a text: the font configuration read
    // ahead at start must be there by now.
    awaitFontConfiguration();
    Frame5 = new TipsFrame(canvas);
    Frame5->setVisible(false);
    m_twips.place(Frame5, 420, 4410, 10500, 3000);

    // The tariff bar "Barre horaire" and the entry panel come here, then the
    // association panel, then the blocking panel; the tariff bar, the entry panel
    // and the blocking panel are made the first time they are wanted.

    // The last-connection strip, the notice and the one-second tick.
    m_monitor = new MainWindowMonitor(*this, m_services, m_apppath, canvas);
    Frame6 = &m_monitor->strip();
    m_twips.place(Frame6, 400, 20, 7000, 330);

    Text7 = new QLineEdit(canvas);
    Text7->setObjectName(QStringLiteral("Text7"));
    Text7->setGeometry(-100, -100, 10, 10);
    // Under the strip on screen, and before it in the tab order.
    placeBefore(Frame11);

    m_tray = new TrayIntegration(m_services.tray, *this);

    // The monitor's tick runs here once a second; the load step starts it.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
}

// Every menu of the window is built here, in the order the menu bar shows it.
void Form1::buildMenus() {
    m_fichier = menuBar()->addMenu(QStringLiteral("Fichier"));
    m_fichier->setObjectName(QStringLiteral("fichier"));
    nvfai = m_fichier->addAction(QStringLiteral("F.A.I. (Forfait)"));
    nvfai->setObjectName(QStringLiteral("nvfai"));
    nvfai->setShortcut(Qt::Key_F2);
    connect(nvfai, &QAction::triggered, this, &Form1::nvfai_Click);
    saisie = m_fichier->addAction(QStringLiteral("Saisie Connexion"));
    saisie->setObjectName(QStringLiteral("saisie"));
    saisie->setShortcut(Qt::Key_F3);
    connect(saisie, &QAction::triggered, this, &Form1::saisie_Click);
    exporter = m_fichier->addAction(QStringLiteral("Exporter…"));
    exporter->setObjectName(QStringLiteral("exporter"));
    connect(exporter, &QAction::triggered, this, &Form1::exporter_Click);
    lancoto = m_fichier->addAction(QStringLiteral("Lancement Auto"));
    lancoto->setObjectName(QStringLiteral("lancoto"));
    connect(lancoto, &QAction::triggered, this, &Form1::lancoto_Click);
    qui = m_fichier->addAction(QStringLiteral("Quitter"));
    qui->setObjectName(QStringLiteral("qui"));
    qui->setShortcut(Qt::Key_F4);
    connect(qui, &QAction::triggered, this, &Form1::qui_Click);

    m_options = menuBar()->addMenu(QStringLiteral("Options"));
    m_options->setObjectName(QStringLiteral("options"));
    tailcran = m_options->addMenu(QStringLiteral("Taille écran"));
    tailcran->setObjectName(QStringLiteral("tailcran"));
    m_tailcranAction = tailcran->menuAction();
    grandi = tailcran->addAction(QStringLiteral("Normale"));
    grandi->setObjectName(QStringLiteral("grandi"));
    grandi->setCheckable(true);
    grandi->setChecked(true);
    connect(grandi, &QAction::triggered, this, &Form1::grandi_Click);
    ptit = tailcran->addAction(QStringLiteral("Plus petite"));
    ptit->setObjectName(QStringLiteral("ptit"));
    ptit->setCheckable(true);
    connect(ptit, &QAction::triggered, this, &Form1::ptit_Click);
    rgt = m_options->addSeparator();
    rgt->setObjectName(QStringLiteral("rgt"));
    barhor = m_options->addAction(QStringLiteral("Barre horaire"));
    barhor->setObjectName(QStringLiteral("barhor"));
    connect(barhor, &QAction::triggered, this, &Form1::barhor_Click);
    assoc = m_options->addAction(QStringLiteral("Associer"));
    assoc->setObjectName(QStringLiteral("assoc"));
    connect(assoc, &QAction::triggered, this, &Form1::assoc_Click);
    blocdemande = m_options->addAction(QStringLiteral("Bloquer la demande"));
    blocdemande->setObjectName(QStringLiteral("blocdemande"));
    connect(blocdemande, &QAction::triggered, this, &Form1::blocdemande_Click);
    imprim = m_options->addAction(QStringLiteral("Imprimer"));
    imprim->setObjectName(QStringLiteral("imprim"));
    imprim->setShortcut(Qt::Key_F8);
    connect(imprim, &QAction::triggered, this, &Form1::imprim_Click);
    affiinv = m_options->addAction(QStringLiteral("Affichage inversé"));
    affiinv->setObjectName(QStringLiteral("affiinv"));
    affiinv->setCheckable(true);
    connect(affiinv, &QAction::triggered, this, &Form1::affiinv_Click);
    notif = m_options->addAction(QStringLiteral("Notifications"));
    notif->setObjectName(QStringLiteral("notif"));
    notif->setCheckable(true);
    notif->setChecked(m_notifications->enabled());
    connect(notif, &QAction::triggered, this, &Form1::notif_Click);
    conec = m_options->addAction(QStringLiteral("A propos de Horodial"));
    conec->setObjectName(QStringLiteral("conec"));
    connect(conec, &QAction::triggered, this, &Form1::conec_Click);
}

// What one panel asks of the window or of another panel.
void Form1::connectPanels() {
    connect(m_history, &HistoryFrame::rebuildRequested, this, &Form1::chartar);
    connect(m_history, &HistoryFrame::dateModeChanged, this, &Form1::showRangePanel);
    connect(m_history, &HistoryFrame::tariffBarHideRequested, this, &Form1::hideTariffBar);
    connect(m_history, &HistoryFrame::tariffBarCloseRequested, this, &Form1::closeTariffBar);
    connect(m_tray, &TrayIntegration::showRequested, this, &Form1::showFromTray);
    connect(m_tray, &TrayIntegration::frontRequested, this, &Form1::bringToFront);
    connect(m_tray, &TrayIntegration::restoreRequested, this, &Form1::mnurestor_Click);
    connect(m_tray, &TrayIntegration::reduceRequested, this, &Form1::mnured_Click);
    connect(m_tray, &TrayIntegration::quitRequested, this, &Form1::mnuquit_Click);
    connect(Timer1, &QTimer::timeout, this, &Form1::tick);
    connect(m_history, &HistoryFrame::lineReleased, this,
            [this](int index, const QString& text, int lineData) {
                entry().historyLineReleased(index, text, lineData);
            });
    connect(m_monitor, &MainWindowMonitor::associationCheckDue, this, &Form1::verifassoc);
    connect(Frame11, &AssociationFrame::showWindowRequested, this,
            [this] { showInState(m_etatfen); });
    connect(Frame11, &AssociationFrame::bringForwardRequested, this, [this] {
        showInState(Qt::WindowMaximized);
        bringToFront();
        activateWindow();
    });
    connect(Frame11, &AssociationFrame::placeAtTopRequested, this, [this] {
        Frame11->move(Frame11->x(), Frame6->y());
        Frame6->raise();
    });
    connect(Frame11, &AssociationFrame::menusEnabledRequested, this, [this](bool enabled) {
        m_fichier->menuAction()->setEnabled(enabled);
        m_options->menuAction()->setEnabled(enabled);
    });
    connect(Frame11, &AssociationFrame::blockingMenuChanged, this,
            [this](const QString& caption, bool visible) {
                blocdemande->setText(caption);
                blocdemande->setVisible(visible);
            });
    // A new connection name changes the tray tip.
    connect(Frame11, &AssociationFrame::connectionNameChanged, this, [this](const QString& name) {
        m_tray->setTip(QStringLiteral("Horodial avec : ") + name.trimmed() + QLatin1Char(' '));
    });
}

void Form1::loadFailure(const StoreError& e) {
    // The number first, then which file and why.
    m_services.dialogs.inform(errorNumberColonText(e.code, e.text));
}

// ---- Load step ----

void Form1::load(Start start) {
    // The second copy and the data folder are settled by the application before
    // the window loads; the tray icon comes first.
    m_tray->install();

    m_tailcranAction->setVisible(true);
    rgt->setVisible(true);

    const ScreenClass screenKind = screenClass(m_services.screen.heightTwips());
    m_resol = screenKind.resol;
    if (!screenKind.showSizeMenu) {
        m_tailcranAction->setVisible(false);
        rgt->setVisible(false);
    }
    TailleEcran(m_resol);

    m_planLines->showLongDate(m_services.clock.today());
    m_faidef = 0;

    PlanFiles plans(m_apppath);
    if (auto e = plans.ensureExist()) {
        loadFailure(e);
    }
    if (auto e = AssocFile(m_apppath).ensureExists()) {
        loadFailure(e);
    }
    auto count = plans.readCount();
    if (!count.ok()) {
        loadFailure(count.error());
    }
    m_nbfai = count.valueOr(0);
    // A count that could not be read is no first run: the plan window would be
    // opened over plans that exist.
    if (count.ok() && m_nbfai <= 0) {
        // No plan yet: the plan window takes over; the tray icon stays.
        m_versfai = true;
        emit planWindowRequested(true);
        return;
    }

    // Without any association the user is asked once whether to make them now.
    Frame11->hide();
    enum class Asked { Not, Yes, No } asked = Asked::Not;
    auto nbasso = AssocFile(m_apppath).readCount();
    if (!nbasso.ok()) {
        loadFailure(nbasso.error());
    }
    if (nbasso.valueOr(0) < 1) {
        asked =
            m_services.dialogs.askYesNo(assoc_text::startupQuestion(), assoc_text::startupTitle())
                ? Asked::Yes
                : Asked::No;
    }
    if (asked != Asked::No) {
        loadasso();
    }

    loadPlans();

    const bool trayArea = m_tray->available();
    bool recovery = false;
    {
        // Dates and lists.
        BusyPointer busy;
        Frame6->setStart(QString());
        Frame6->setEnd(QString());
        applyTodayLabels();
        setEntryToday(m_services.clock.today());
        m_history->selectCurrentPeriodAllPlans();

        QCoreApplication::processEvents();
        if (start == Start::Fresh && trayArea) {
            // Into the notification area. The window is hidden, not minimised: a
            // window never shown that is given the minimised state is mapped
            // iconic by the window manager when it is first shown.
            m_tray->hideToTray();
        }

        // The last connection, and whether one was cut off after a minute debit.
        recovery = m_monitor->showLastConnection();
        Frame6->setHeading(QStringLiteral("Dernière : "));
        chartar();
    }

    if (start == Start::BackFromPlans || !trayArea) {
        // Without a notification area the window is the only way in: keep it shown.
        showInState(m_etatfen);
    } else {
        hide();
    }
    m_planLines->clearResetDayBackgrounds();

    defassoc();
    if (m_state.sansentree == 0 && asked != Asked::No) {
        verifassoc();
    }
    if (asked == Asked::Yes) {
        Frame11->show();
        Frame11->raise();
        showInState(m_etatfen);
        bringToFront();
        activateWindow();
        QCoreApplication::processEvents();
    }

    // A connection cut off after a minute debit: the recovery question.
    if (recovery) {
        m_monitor->askRecovery();
    }
    // The tray tip names the active connection.
    m_tray->setTip(QStringLiteral("Horodial : ") + activeConnectionName().trimmed());
    // The first tick at once, then one each second while the window is loaded.
    tick();
    Timer1->start();
}

QString Form1::activeConnectionName() {
    if (!m_state.activeConnectionName.isEmpty()) {
        return m_state.activeConnectionName;
    }
    // Before any listing of the active connections: the one the dial-up service
    // reports, or nothing.
    const DialupService::Active active = m_services.dialup.activeConnection();
    return active.error == 0 && active.any ? active.name : QString();
}

void Form1::loadasso() {
    Frame11->loadasso();
}

void Form1::defassoc() {
    Frame11->defassoc();
}

void Form1::verifassoc() {
    Frame11->verifassoc();
}

void Form1::assoc_Click() {
    Frame11->assoc_Click();
}

void Form1::blocdemande_Click() {
    BlockingFrame& panel = blocking();
    panel.prepare();
    defassoc();
    panel.show();
    panel.raise();
    Frame6->raise();
    QCoreApplication::processEvents();
}

void Form1::resumeAwaitedConnection() {
    m_monitor->resumeAwaitedConnection();
}

bool Form1::loadPlans() {
    PlanFiles plans(m_apppath);
    auto snapshot = plans.readAll();
    if (!snapshot.ok()) {
        loadFailure(snapshot.error());
        return false;
    }
    const PlanFiles::Snapshot& s = snapshot.value();
    m_faidef = s.faidef;

    // A live plan without a reset day gets the 1st of the month, written back at once.
    bool repair = false;
    for (const auto& p : s.plans) {
        repair = repair || (p.live() && p.resetDay.isEmpty());
    }
    if (repair) {
        if (auto e = plans.repairResetDays()) {
            loadFailure(e);
        }
    }

    const ActivePlans active = activePlansFrom(s);
    m_history->listPlans(s);
    if (Frame7) {
        Frame7->setPlans(s);
    } else {
        m_entryPlans = s;
    }
    m_planLines->showPlans(active);
    if (!active.lines.empty()) {
        defidate();
    }
    return true;
}

void Form1::applyTodayLabels() {
    const QDate today = m_services.clock.today();
    m_label67 = QStringLiteral("%1").arg(today.day(), 2, 10, QLatin1Char('0'));
    m_label6 = QStringLiteral("%1").arg(today.month(), 2, 10, QLatin1Char('0'));
    m_label8 = QString::number(today.year());
}

void Form1::tick() {
    m_monitor->monitorTick().tick();
}

// ---- History ----

void Form1::chartar() {
    ++m_chartarRuns;
    BusyPointer busy;
    m_history->clearHistory();
    m_list1.clear();

    auto log = LogFile(m_apppath).readAll();
    auto plans = PlanFiles(m_apppath).readAll();
    if (!log.ok() || !plans.ok()) {
        // The number, then the text, each in its own box.
        const StoreError& e = !log.ok() ? log.error() : plans.error();
        m_services.dialogs.inform(errorNumber(e.code));
        m_services.dialogs.inform(e.text);
        return;
    }

    HistoryInput in;
    in.log = &log.value();
    in.plans = &plans.value();
    in.planFilter = m_history->planFilter();
    in.mode = static_cast<DateMode>(m_history->dateMode());
    const DateRangePanel& range = Frame3 ? Frame3->state() : m_rangeAtStart;
    in.rangeStart = range.rangeStart();
    in.rangeEnd = range.rangeEnd();
    in.todayDay = m_label67.toInt();
    in.todayMonth = m_label6.toInt();
    in.todayYear = m_label8.toInt();
    in.active = &m_planLines->activePlans();
    in.resol = m_resol;
    in.barFullWidth = m_planLines->barFullWidth();
    m_shown.folder = m_apppath;
    m_shown.today = QDate(in.todayYear, in.todayMonth, in.todayDay);
    m_shown.planFilter = in.planFilter;
    m_shown.mode = in.mode;
    m_shown.start = in.rangeStart;
    m_shown.end = in.rangeEnd;

    QCoreApplication::processEvents();
    HistoryResult r = buildHistory(in, &m_history->nextHistoryLines());

    affiinv->setChecked(r.invertedChecked);
    closeEntry();
    m_planLines->showBars(r.bars);
    if (in.mode == DateMode::CurrentPeriod && in.planFilter == -1) {
        const QDate day(in.todayYear, in.todayMonth, in.todayDay);
        m_planLines->showPacing(
            planUses(r, log.value(), plans.value(), m_planLines->activePlans(), day), day);
        notifyDayShares();
    }
    m_list1 = r.list1;
    // The lines went straight into the list's store: a full log's lines are
    // neither copied nor made one text each.
    m_history->showHistory(std::move(r));
}

void Form1::affiinv_Click() {
    LogFile log(m_apppath);
    auto ordre = log.readOrdre();
    if (!ordre.ok()) {
        m_services.dialogs.inform(errorNumber(ordre.error().code));
        return;
    }
    const qint16 next = ordre.value() == 0 ? 1 : 0;
    if (auto e = log.writeOrdre(next)) {
        m_services.dialogs.inform(errorNumberColonText(e.code, e.text));
        affiinv->setChecked(ordre.value() == 1);
        return;
    }
    affiinv->setChecked(next == 1);
    m_history->reorder(next);
}

void Form1::barhor_Click() {
    tariffBar().open();
}

TariffBarFrame& Form1::tariffBar() {
    if (Frame8) {
        return *Frame8;
    }
    // Hidden until opened; the layouts give its width.
    Frame8 = new TariffBarFrame(m_services.clock, m_state, m_services.screen, centralWidget());
    placeTariffBar();
    placeBefore(Frame8);
    connect(Frame8, &TariffBarFrame::ticked, this, &Form1::tariffBarTicked);
    connect(Frame8, &TariffBarFrame::closed, this, [this] { m_history->setFiltersVisible(true); });
    return *Frame8;
}

EntryFrame& Form1::entry() {
    if (Frame7) {
        return *Frame7;
    }
    Frame7 = new EntryFrame(m_services.dialogs, m_services.clock, m_state, m_twips, m_apppath,
                            centralWidget());
    Frame7->setVisible(false);
    placeEntry();
    placeBefore(Frame7);
    connect(Frame7, &EntryFrame::connectionRecorded, this,
            [this](const QString& duration, const QString& plan) {
                m_monitor->notice().setDuration(duration);
                m_monitor->notice().setPlan(plan);
                m_monitor->connectionRecorded(duration, plan);
            });
    connect(Frame7, &EntryFrame::opened, this, &Form1::entryOpened);
    connect(Frame7, &EntryFrame::closed, this, &Form1::entryClosed);
    connect(Frame7, &EntryFrame::logChanged, this, &Form1::rebuildKeepingView);
    connect(Frame7, &EntryFrame::awaitedConnectionSettled, this, &Form1::awaitedConnectionSettled);
    connect(Frame7, &EntryFrame::planWindowRequested, this, &Form1::nvfai_Click);
    connect(Frame7, &EntryFrame::verifassocRequested, this, &Form1::verifassoc);
    // What the load step and the history builds told the panel before it was made.
    if (m_entryPlans) {
        Frame7->setPlans(*m_entryPlans);
        m_entryPlans.reset();
    }
    if (m_entryDay.isValid()) {
        Frame7->setToday(m_entryDay);
    }
    if (m_entryClosed) {
        Frame7->closePanel();
    }
    return *Frame7;
}

BlockingFrame& Form1::blocking() {
    if (Frame10 == nullptr) {
        Frame10 = new BlockingFrame(m_services.dialogs, m_apppath, centralWidget());
        m_twips.place(Frame10, 400, 20, 7000, 3600);
        placeBefore(Frame10);
    }
    return *Frame10;
}

bool Form1::entryShown() const {
    return Frame7 && !Frame7->isHidden();
}

void Form1::setEntryToday(const QDate& day) {
    if (Frame7) {
        Frame7->setToday(day);
    } else {
        m_entryDay = day;
    }
}

void Form1::closeEntry() {
    if (Frame7) {
        Frame7->closePanel();
        return;
    }
    // Closing a panel never made leaves nothing being changed.
    m_state.enmodif = 0;
    m_entryClosed = true;
}

void Form1::placeEntry() {
    if (m_layoutPlaced == 0) {
        return;
    }
    const CommonPlacement common = commonPlacement();
    const LayoutPlacement l = layoutPlacement(m_layoutPlaced);
    applyPlacement(m_twips, Frame7, common.frame7);
    applyPlacement(m_twips, Frame7, l.frame7);
    applyPlacement(m_twips, Frame7->Command1, common.command1);
    applyPlacement(m_twips, Frame7->Command14, common.command14);
}

bool Form1::tariffBarShown() const {
    return Frame8 && !Frame8->isHidden();
}

void Form1::hideTariffBar() {
    // A bar never made is hidden already.
    if (Frame8) {
        Frame8->hideBar();
    }
}

void Form1::closeTariffBar() {
    // What the bar's "Fermer" does, whether or not the bar was ever made.
    hideTariffBar();
    m_history->setFiltersVisible(true);
    QCoreApplication::processEvents();
}

void Form1::tariffBarTicked() {
    closeEntry();
    m_history->setFiltersVisible(true);
}

void Form1::imprim_Click() {
    PrintRequest r;
    r.history = m_history->historyLines();
    r.totals = m_history->totalsLines();
    r.planFilterText = m_history->planFilterText();
    r.dateFilterText = m_history->dateFilterText();
    // The TOTAL lines name the period the totals cover.
    r.totalNote = r.dateFilterText.trimmed();
    std::optional<BusyPointer> busy;
    printLog(m_services.dialogs, m_services.clock, m_services.makePrinter, r, [&busy](bool on) {
        if (on) {
            busy.emplace();
        } else {
            busy.reset();
        }
    });
}

// Writes the history as the last rebuild showed it, filters included.
void Form1::exporter_Click() {
    exportShownHistory(m_services.dialogs, m_shown,
                       QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

void Form1::setDateFilter(int index) {
    m_history->selectDateFilter(index);
}

void Form1::rebuildKeepingView(EntryFrame::LogChange change) {
    const bool edit = change != EntryFrame::LogChange::Recorded;
    const HistoryFrame::View view = m_history->view();
    const int startMonth = (Frame3 ? Frame3->state() : m_rangeAtStart).startMonth();
    m_state.nomaj = true;
    m_history->selectView(m_history->everyPlanThisMonth());
    m_state.nomaj = false;
    if (edit) {
        QCoreApplication::processEvents();
    }
    chartar();
    m_state.nomaj = true;
    bool again = m_history->selectView(view);
    if (edit && Frame3 && Frame3->state().startMonth() != startMonth) {
        Frame3->Combo1_Click(startMonth - 1);
        again = true;
    }
    if (again) {
        chartar();
    }
    m_state.nomaj = false;
    if (edit) {
        m_history->selectLine(entry().label33());
    } else {
        m_planLines->hideConnectionSegments();
    }
}

void Form1::entryOpened() {
    hideTariffBar();
    m_history->showFilters(false);
    Frame5->setVisible(false);
    Frame6->raise();
}

void Form1::entryClosed() {
    m_history->showFilters(true);
    Frame5->setVisible(false);
    m_history->historyList()->raise();
    Frame6->raise();
}

void Form1::awaitedConnectionSettled() {
    nvfai->setEnabled(true);
    m_history->showList(true);
    Frame5->setVisible(false);
}

void Form1::showRangePanel(int dateMode) {
    BusyPointer busy;
    if (dateMode == 1) {
        const QDate today = m_services.clock.today();
        DateRangeFrame& panel = dateRange();
        panel.open(today.month(), today.year());
        panel.setVisible(true);
        panel.raise();
    } else if (Frame3) {
        Frame3->setVisible(false);
    }
}

DateRangeFrame& Form1::dateRange() {
    if (Frame3) {
        return *Frame3;
    }
    auto* canvas = centralWidget();
    Frame3 = new DateRangeFrame(m_services.dialogs, m_rangeYear, canvas);
    Frame3->setVisible(false);
    m_twips.place(Frame3, 8000, 0, 6100, 2875);
    if (m_layoutPlaced != 0) {
        placeDateRange();
    }
    // Above the history, under the panels made after it, and next after the
    // history when the focus moves with the tab key.
    placeBefore(Frame3);
    connect(Frame3, &DateRangeFrame::launchRequested, this, &Form1::chartar);
    connect(Frame3, &DateRangeFrame::closeRequested, this, [this] { setDateFilter(0); });
    return *Frame3;
}

void Form1::placeBefore(QWidget* panel) {
    // The canvas's panels in the order they would have been made together; those
    // made on first use are null until then.
    QWidget* const order[] = {
        Frame3, Frame5, Frame8, Frame7, Frame11, Frame10, Frame6, &m_monitor->notice(), Text7};
    const auto at = std::find(std::begin(order), std::end(order), panel);
    // The controls of the window in the tab order, the panel's own apart.
    QList<QWidget*> chain;
    QList<QWidget*> own;
    for (QWidget* w = nextInFocusChain(); w != this; w = w->nextInFocusChain()) {
        if (w->focusPolicy() != Qt::NoFocus) {
            (panel->isAncestorOf(w) ? own : chain) << w;
        }
    }
    bool stacked = false;
    for (auto next = at + 1; next < std::end(order); ++next) {
        if (*next == nullptr) {
            continue;
        }
        if (!stacked) {
            panel->stackUnder(*next);
            stacked = true;
        }
        // Before the first control of the panels that follow.
        for (qsizetype i = 0; i < chain.size(); ++i) {
            if ((*next)->isAncestorOf(chain.at(i)) || *next == chain.at(i)) {
                if (i == 0) {
                    return;
                }
                QWidget* before = chain.at(i - 1);
                for (QWidget* w : own) {
                    QWidget::setTabOrder(before, w);
                    before = w;
                }
                return;
            }
        }
    }
}

void Form1::placeTariffBar() {
    m_twips.setLeft(Frame8, 360);
    m_twips.setTop(Frame8, 0);
    if (m_layoutPlaced != 0) {
        applyPlacement(m_twips, Frame8, commonPlacement().frame8);
        applyPlacement(m_twips, Frame8, layoutPlacement(m_layoutPlaced).frame8);
    }
}

void Form1::placeDateRange() {
    const LayoutPlacement l = layoutPlacement(m_layoutPlaced);
    applyPlacement(m_twips, Frame3, l.frame3);
    Frame3->applyLayout(l, m_twips);
}

void Form1::defidate() {
    const QDate today = m_services.clock.today();
    m_planLines->defidate(today, m_resol);
    m_label32 = shortDateText(today);
    m_dayShown = today;
}

// ---- Layouts ----

void Form1::TailleEcran(int taille) {
    LogFile log(m_apppath);
    const qint16 stored = log.readTailecr().valueOr(0);
    const LayoutDecision d = decideLayout(taille, stored, m_resol);
    m_etatfen = d.etatfen == WindowState::Maximised ? Qt::WindowMaximized : Qt::WindowNoState;
    if (d.normalWidth && d.normalHeight) {
        setWindowState(Qt::WindowNoState);
        resize(m_twips.px(*d.normalWidth), m_twips.px(*d.normalHeight));
    }
    grandi->setChecked(d.normaleChecked);
    ptit->setChecked(d.plusPetiteChecked);
    if (d.writeTailecr) {
        if (auto e = log.writeTailecr(*d.writeTailecr)) {
            m_services.dialogs.inform(errorNumber(e.code));
        }
    }
    applyLayout(d.layout);
}

void Form1::applyLayout(int layout) {
    const CommonPlacement common = commonPlacement();
    const LayoutPlacement l = layoutPlacement(layout);
    m_planLines->applyLayout(common, l);
    m_history->applyLayout(common, l);
    applyPlacement(m_twips, Frame6, common.frame6);
    Text7->setAutoFillBackground(false);
    applyPlacement(m_twips, Frame6, l.frame6);
    Frame6->move(Frame6->x(), m_twips.px(20));
    m_layoutPlaced = layout;
    if (Frame7) {
        placeEntry();
    }
    if (Frame8) {
        placeTariffBar();
    }
    if (Frame3) {
        placeDateRange();
    }
    // The tips are shown in place of the history list.
    Frame5->setGeometry(m_history->historyList()->geometry());
}

void Form1::grandi_Click() {
    if (!ptit->isChecked()) {
        grandi->setChecked(true); // already in force: nothing changes
        return;
    }
    if (auto e = LogFile(m_apppath).writeTailecr(static_cast<qint16>(m_resol))) {
        m_services.dialogs.inform(errorNumberColonText(e.code, e.text));
        grandi->setChecked(false);
        return;
    }
    TailleEcran(m_resol);
    defidate();
    setWindowState(m_etatfen);
    if (connectionUp()) {
        m_state.redebit = 1;
    }
    ptit->setEnabled(true);
    grandi->setChecked(true);
    ptit->setChecked(false);
    chartar();
}

void Form1::ptit_Click() {
    if (!grandi->isChecked()) {
        ptit->setChecked(true);
        return;
    }
    const std::optional<int> smallerSize = smallerLayout(m_resol);
    if (!smallerSize) {
        ptit->setChecked(false);
        return;
    }
    const int smaller = *smallerSize;
    if (auto e = LogFile(m_apppath).writeTailecr(static_cast<qint16>(smaller))) {
        m_services.dialogs.inform(errorNumberColonText(e.code, e.text));
        ptit->setChecked(false);
        return;
    }
    TailleEcran(smaller);
    defidate();
    chartar();
    if (connectionUp()) {
        m_state.redebit = 1;
    }
}

// ---- Tray and window state ----

void Form1::showInState(Qt::WindowStates state) {
    setWindowState(state);
    show();
    if (state & Qt::WindowMaximized) {
        // Without a window manager the maximised state alone leaves the size as it was.
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            if (frameGeometry().width() < area.width() / 2) {
                setGeometry(area);
                setWindowState(state);
            }
        }
    }
}

void Form1::showFromTray() {
    showInState(m_etatfen);
    premplan(*this);
    normplan(*this);
    activateWindow();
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
    setWindowState(windowState() | Qt::WindowMinimized);
}

void Form1::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) {
        return;
    }
    m_tray->windowStateChanged(isMinimized());
    QCoreApplication::processEvents();
}

bool Form1::connectionUp() {
    return m_services.dialup.isConnected();
}

// ---- Closing paths ----

void Form1::endProgram() {
    m_tray->remove();
    QCoreApplication::processEvents();
    emit quitRequested();
}

bool Form1::closeForPlanWindow() {
    m_versfai = true;
    // The monitor does not run while the plans are edited.
    Timer1->stop();
    return close();
}

void Form1::closeEvent(QCloseEvent* event) {
    if (m_versfai) {
        event->accept();
        return;
    }
    if (!m_closing.confirmUnrecorded() ||
        !m_closing.confirmRunning(ClosingQuestions::Running::Automatic)) {
        event->ignore();
        return;
    }
    // When the desktop session ends, the program closes without the confirmation.
    if (!m_sessionEnding && !qApp->isSavingSession() && !m_closing.confirmClosing()) {
        event->ignore();
        // Back to the tray; the window is hidden here since a state change seen
        // while closing may not hide it. Without a notification area the window
        // stays as it is: minimised, it could be lost on a desktop without a task bar.
        if (m_tray->available()) {
            setWindowState(windowState() | Qt::WindowMinimized);
            m_tray->hideToTray();
        }
        return;
    }
    event->accept();
    endProgram();
}

void Form1::qui_Click() {
    if (!m_closing.confirmUnrecorded()) {
        setVisible(true);
        return;
    }
    if (!m_closing.confirmRunning(ClosingQuestions::Running::Automatic)) {
        return;
    }
    endProgram();
}

void Form1::mnuquit_Click() {
    if (!m_closing.confirmUnrecorded()) {
        setWindowState(Qt::WindowMaximized);
        return;
    }
    if (!m_closing.confirmRunning(ClosingQuestions::Running::Plain)) {
        return;
    }
    if (!m_closing.confirmClosing()) {
        setWindowState(windowState() | Qt::WindowMinimized);
        return;
    }
    endProgram();
}

void Form1::nvfai_Click() {
    emit planWindowRequested(false);
}

void Form1::saisie_Click() {
    closeTariffBar();
    applyTodayLabels();
    m_history->clearPlanFilterValue();
    entry().manualEntry();
}

// "Lancement Auto": the window asks whether to start at log-on. It is not modal;
// while it is open the menu brings it to the front.
void Form1::lancoto_Click() {
    if (m_form3) {
        m_form3->raise();
        m_form3->activateWindow();
        return;
    }
    m_form3 = new Form3(
        m_services.autostart, m_services.dialogs,
        autostartCommand(QCoreApplication::applicationFilePath(), m_apppath, defaultDataFolder()),
        m_services.screen);
    m_form3->load();
}

// "A propos de Horodial": the main window stays disabled until the About window closes.
void Form1::conec_Click() {
    Form5::open(*this, m_services.urlOpener, AboutAnimation::programState(), m_resol,
                m_services.screen);
}

// "Notifications": desktop notifications on or off, remembered for the next start.
void Form1::notif_Click() {
    m_notifications->setEnabled(notif->isChecked());
}

void Form1::notifyDayShares() {
    // Pacing of an earlier day (a connection running past midnight before the
    // next history build) says nothing of today's share.
    if (m_planLines->pacingDay() != m_services.clock.today()) {
        return;
    }
    for (const PlanPacing& p : m_planLines->pacing()) {
        m_notifications->dayShare(p);
    }
}

bool Form1::hiddenFromUser() const {
    return !isVisible() || isMinimized();
}

} // namespace horodial
