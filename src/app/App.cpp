#include "app/App.h"

#include "app/DataFolder.h"
#include "app/Form1.h"
#include "app/SingleInstance.h"
#include "app/TrayIntegration.h"
#include "cli/CommandLine.h"
#include "plans/Form2.h"
#include "platform/Clock.h"
#include "platform/DesktopUrlOpener.h"
#include "platform/Dialogs.h"
#include "platform/FreedesktopNotifier.h"
#include "platform/MessageBoxDialogs.h"
#include "platform/ProgramIcon.h"
#include "platform/ProgramStyle.h"
#include "platform/QtLinePrinter.h"
#include "platform/QtScreenInfo.h"
#include "platform/QtTray.h"
#include "platform/Services.h"
#include "platform/ToolkitLanguage.h"
#include "platform/XdgAutostart.h"
#include "platform/dialup/DialupFactory.h"
#include "store/RecordFile.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTextStream>
#include <QTimer>

#include <cstdio>

namespace horodial {

namespace {

void logLine(bool verbose, const QString& text) {
    if (verbose) {
        std::fprintf(stderr, "horodial: %s\n", text.toLocal8Bit().constData());
        std::fflush(stderr);
    }
}

} // namespace

App::App(Services& services, const QString& apppath, QObject* parent)
    : QObject(parent), m_services(services), m_apppath(apppath),
      m_tray(new TrayIntegration(services.tray, this)) {}

App::~App() {
    delete m_plan.data();
    delete m_main.data();
    forgetLockedDataFolder();
}

Form1* App::mainWindow() const {
    return m_main.data();
}

Form2* App::planWindow() const {
    return m_plan.data();
}

QString App::secondCopyMessage() {
    return QStringLiteral("Horodial est déjà en cours d'utilisation.");
}

QString App::dataFolderMessage(const QString& folder, const QString& reason) {
    return QStringLiteral("Le dossier des données de Horodial n'est pas utilisable :\n%1\n%2")
        .arg(folder, reason);
}

QString App::lockMessage(const QString& lockFile, const QString& reason) {
    return QStringLiteral("Le verrou de Horodial ne peut pas être posé :\n%1\n%2")
        .arg(lockFile, reason);
}

QString App::unreadableDataMessage(const QString& file, const QString& reason) {
    return QStringLiteral("Les données de Horodial ne peuvent pas être lues :\n%1\n%2")
        .arg(file, reason);
}

int App::refuse(const QString& message) {
    logLine(true, QString(message).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    m_services.dialogs.ask(message, QString(), Dialogs::Icon::Critical, Dialogs::Buttons::Ok);
    return 1;
}

int App::start() {
    logLine(m_verbose, QStringLiteral("dossier des données %1").arg(m_apppath));
    if (const QString reason = prepareDataFolder(m_apppath); !reason.isEmpty()) {
        return refuse(dataFolderMessage(m_apppath, reason));
    }
    m_instance = std::make_unique<SingleInstance>(m_apppath);
    switch (m_instance->acquire()) {
    case SingleInstance::Result::Acquired:
        break;
    case SingleInstance::Result::AlreadyRunning:
        logLine(true, secondCopyMessage());
        m_services.dialogs.ask(secondCopyMessage(), QString(), Dialogs::Icon::Information,
                               Dialogs::Buttons::Ok);
        return 0;
    case SingleInstance::Result::Failed:
        return refuse(lockMessage(m_instance->lockPath(), m_instance->failure()));
    }
    // From here on the store writes only into this very folder: renamed or
    // replaced while the program runs, it is told and left alone.
    if (const StoreError e = keepLockedDataFolder(m_apppath)) {
        return refuse(dataFolderMessage(m_apppath, e.text));
    }
    // Data that is there but cannot be read is not taken for a first run.
    if (const UnreadableFile bad = unreadableDataFile(m_apppath); !bad.path.isEmpty()) {
        return refuse(unreadableDataMessage(bad.path, bad.reason));
    }

    newMainWindow()->load(Form1::Start::Fresh);
    if (m_quitting) {
        return 0;
    }
    // Into the notification area: no first paint to wait for.
    if (m_main && !m_main->isVisible() && !m_plan) {
        QTimer::singleShot(0, this, &App::up);
    }
    return -1;
}

void App::up() {
    if (m_onceUp) {
        const std::function<void()> run = std::move(m_onceUp);
        m_onceUp = nullptr;
        run();
    }
}

void App::notificationServiceFound() {
    if (m_main) {
        m_main->notificationServiceFound();
    }
}

void App::watch(QWidget* window) {
    // A window whose children cover it all gets no paint of its own: its first
    // painted part counts, whichever it is.
    window->installEventFilter(this);
    for (QWidget* part : window->findChildren<QWidget*>()) {
        part->installEventFilter(this);
    }
}

bool App::eventFilter(QObject* watched, QEvent* event) {
    if (!m_firstShown && event->type() == QEvent::Paint && watched->isWidgetType()) {
        const QWidget* window = static_cast<QWidget*>(watched)->window();
        if (window == m_main || window == m_plan) {
            m_firstShown = true;
            logLine(m_verbose,
                    QStringLiteral("première fenêtre affichée : %1").arg(window->objectName()));
            QTimer::singleShot(0, this, &App::up);
        }
    }
    return QObject::eventFilter(watched, event);
}

Form1* App::newMainWindow() {
    auto* main = new Form1(m_services, *m_tray, m_apppath);
    m_main = main;
    watch(main);
    connect(main, &Form1::planWindowRequested, this, &App::openPlanWindow);
    connect(main, &Form1::quitRequested, this, &App::quit);
    return main;
}

void App::closeMainWindow() {
    if (m_main.isNull()) {
        return;
    }
    Form1* main = m_main;
    m_main = nullptr;
    m_resol = main->resol();
    // The tray icon stays; the closing window stops listening to it.
    main->closeForPlanWindow();
    main->deleteLater();
}

void App::setVerbose(bool verbose) {
    m_verbose = verbose;
    if (verbose) {
        QLoggingCategory::setFilterRules(QStringLiteral("horodial.*.info=true"));
    }
}

void App::openPlanWindow(bool fromStartup) {
    if (m_main) {
        m_resol = m_main->resol();
        m_awaitedConnection = m_awaitedConnection || m_main->state().nonenreg == 1;
    }
    auto* plan = new Form2(m_services, m_apppath, m_resol, fromStartup);
    m_plan = plan;
    watch(plan);
    connect(plan, &Form2::closeRequested, this, &App::openMainWindow);
    // The plan window's load step, then the main window closes without questions.
    plan->load();
    closeMainWindow();
    plan->show();
    plan->raise();
    plan->activateWindow();
    plan->Form_Activate();
}

void App::openMainWindow() {
    QPointer<Form2> old = m_plan;
    m_plan = nullptr;
    Form1* main = newMainWindow();
    main->load(Form1::Start::BackFromPlans);
    if (m_awaitedConnection && m_main == main) {
        m_awaitedConnection = false;
        main->resumeAwaitedConnection();
    }
    if (old) {
        old->unload();
        old->deleteLater();
    }
}

void App::quit() {
    if (m_quitting) {
        return;
    }
    m_quitting = true;
    // Clicks on the icon go nowhere once the program ends.
    m_tray->disconnect();
    m_tray->remove();
    if (m_plan) {
        m_plan->unload();
    }
    if (m_main) {
        m_main->hide();
    }
    // Queued, so that a quit asked before the event loop runs still ends it.
    QMetaObject::invokeMethod(
        qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

int runApplication(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setStyle(new ProgramStyle);
    installToolkitFrench();
    QApplication::setApplicationName(QStringLiteral("horodial"));
    // No display name: the toolkit would append it to every window and box title,
    // and each title is the window's own.
    QApplication::setDesktopFileName(QStringLiteral("horodial"));
    const QIcon icon = programIcon();
    QApplication::setWindowIcon(icon);
    // The main window spends most of its life hidden in the tray: closing a message
    // box or the plan window must not end the program.
    QApplication::setQuitOnLastWindowClosed(false);

    // The toolkit took its own options out of the arguments; the rest says what to do.
    const CommandLine line = parseCommandLine(commandArguments(argc, argv));
    if (line.command != CommandLine::Command::Window) {
        QTextStream out(stdout);
        QTextStream err(stderr);
        return runCommand(line, out, err);
    }
    QString error;
    std::unique_ptr<DialupService> dialupService = createDialupService(line.dialup, &error);
    if (!dialupService) {
        std::fprintf(stderr, "horodial: %s\n", error.toLocal8Bit().constData());
        return 2;
    }

    SystemClock clock;
    MessageBoxDialogs dialogs;
    QtScreenInfo screen;
    DesktopUrlOpener urlOpener;
    QtTray tray(icon);

    const QString configFolder = XdgAutostart::userConfigFolder();
    XdgAutostart autostart(configFolder);
    // The session bus is opened once the first window is up.
    FreedesktopNotifier notifier;
    Services services(clock, dialogs, *dialupService, tray, screen, urlOpener, autostart, notifier,
                      configFolder);
    // The default printer; without one, a PDF in the documents folder.
    services.makePrinter = [&clock]() -> std::unique_ptr<LinePrinter> {
        return QtLinePrinter::forDefaultPrinter(
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), clock.now());
    };

    App program(services, line.dataFolder);
    program.setVerbose(line.verbose);
    program.setOnceUp([&notifier] { notifier.start(QDBusConnection::sessionBus()); });
    QObject::connect(&notifier, &FreedesktopNotifier::availabilityChanged, &program,
                     [&program](bool available) {
                         if (available) {
                             program.notificationServiceFound();
                         }
                     });
    logLine(line.verbose,
            QStringLiteral("accès à distance : %1").arg(dialupService->backendName()));
    const int status = program.start();
    if (status >= 0) {
        return status;
    }
    return QApplication::exec();
}

} // namespace horodial
