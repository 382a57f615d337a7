// The program and its modules: the commands without windows start with Qt Core
// alone, the dial-up status loads the system bus but no widgets, the window
// starts without the print support and the image plugins, and a program that
// cannot find a module says so and ends, while its other commands still work.
#include "TestEnvironment.h"
#include "store/AssocFile.h"
#include "store/LogFile.h"
#include "store/PlanFiles.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace horodial;
using horodial::test::TempDataDir;

namespace {

using Outcome = horodial::test::ProcessOutcome;

// Runs the program and waits for its outcome. By default the child gets the whole environment of
// the test, so only the cases that change a variable need to pass one.
Outcome run(const QString& program, const QStringList& arguments,
            const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    return horodial::test::runProcess(program, arguments, env);
}

// The shared libraries the system loaded for one run (the dynamic loader's own
// trace on the error output), by file name.
QStringList loadedLibraries(const QString& errorOutput) {
    QStringList names;
    // Each line of the loader trace that this pattern matches names one library mapped into
    // namespace [0]. Only the part after the last slash is kept, so the checks below compare file
    // names and do not depend on the folder the library came from. The expression is static, so it
    // is compiled once for every call.
    static const QRegularExpression opened(
        QStringLiteral("file=(\\S+) \\[0\\];  generating link map"));
    // globalMatch walks every match in the whole error output, so a library mapped at any point of
    // the run is counted.
    auto it = opened.globalMatch(errorOutput);
    while (it.hasNext()) {
        names << it.next().captured(1).section(QLatin1Char('/'), -1);
    }
    return names;
}

// A data folder with one plan and one connection.
void writeSmallFolder(const TempDataDir& dir) {
    PlanFiles::PlanInput plan;
    plan.name = QStringLiteral("Club");
    plan.heures = 20;
    plan.active = true;
    // ASSERT_TRUE inside a void helper returns only from the helper. A caller that must stop on
    // failure has to check for that itself.
    ASSERT_TRUE(PlanFiles(dir.path()).create(plan).ok());
    TarcomRec r;
    r.minute = 12;
    r.jour = 5;
    r.mois = 3;
    r.annee = 2026;
    r.fai = 1;
    r.tarif = 1;
    // The folder now holds one active 20-hour plan and one logged connection. That gives --report
    // something to print.
    ASSERT_TRUE(LogFile(dir.path()).append(r).ok());
}

// Writes the one-line file that the cases pass after "sim:" in --dialup. EXPECT_TRUE is used
// rather than ASSERT_TRUE because ASSERT_* can only be used in functions that return void.
QString modemFile(const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("modem.txt"));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("entry Club\n");
    return path;
}

} // namespace

TEST(ProgramModules, CommandsWithoutWindowsLoadNoWidgetsAndOnlyTheDialupStatusTheBus) {
    TempDataDir data;
    writeSmallFolder(data);
    QTemporaryDir work;
    const QString modem = modemFile(work);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LD_DEBUG=files makes the dynamic loader print a "generating link map" line on the error
    // output for each library it maps. loadedLibraries reads those lines.
    env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    const QString program = QStringLiteral(HORODIAL_BINARY);
    struct Case {
        QStringList arguments;
        int status;
        bool bus;
    };
    // Each case gives the arguments, the exit status expected, and whether the system bus library
    // must be loaded. A --report on a missing folder must end with status 2 and still load no
    // widgets. Only --dialup-status needs the bus.
    const std::vector<Case> cases = {
        {{QStringLiteral("--version")}, 0, false},
        {{QStringLiteral("--report"), QStringLiteral("--data-dir"), data.path(),
          QStringLiteral("--date"), QStringLiteral("2026-03-10")},
         0,
         false},
        {{QStringLiteral("--report"), QStringLiteral("--data-dir"),
          work.filePath(QStringLiteral("absent"))},
         2,
         false},
        {{QStringLiteral("--dialup-status"), QStringLiteral("--dialup"),
          QStringLiteral("sim:") + modem},
         0,
         true},
    };
    for (const Case& c : cases) {
        const QString what = c.arguments.join(QLatin1Char(' '));
        const Outcome o = run(program, c.arguments, env);
        // The loader trace makes the error output long, so only its last 2000 characters are shown
        // when the status is wrong.
        ASSERT_EQ(o.status, c.status) << qPrintable(what) << qPrintable(o.err.right(2000));
        const QStringList loaded = loadedLibraries(o.err);
        // Qt Core is checked first, so that an empty trace cannot make the checks for absent
        // libraries pass.
        ASSERT_TRUE(loaded.contains(QStringLiteral("libQt6Core.so.6"))) << qPrintable(what);
        // The check covers Qt's GUI, widget and print libraries and also the program's own window
        // module. A command without a window must load none of them.
        for (const char* widgets : {"libQt6Gui.so.6", "libQt6Widgets.so.6",
                                    "libQt6PrintSupport.so.6", "libhorodial-window.so"}) {
            EXPECT_FALSE(loaded.contains(QLatin1String(widgets)))
                << qPrintable(what) << " " << widgets;
        }
        // The comparison works both ways. The bus library must be present for --dialup-status and
        // absent for every other command.
        EXPECT_EQ(loaded.contains(QStringLiteral("libQt6DBus.so.6")), c.bus) << qPrintable(what);
    }
}

TEST(ProgramModules, TheWindowPaintsWithoutPrintSupportOrImagePlugins) {
    TempDataDir data;
    writeSmallFolder(data);
    // An association, so that no question stands before the main window.
    ASSERT_FALSE(AssocFile(data.path()).append(QStringLiteral("Club"), 1));
    QTemporaryDir work;
    const QString modem = modemFile(work);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    // The offscreen platform lets the window paint with no display. detect_leaks=0 turns off the
    // leak report of a build made with AddressSanitizer.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    QProcess window;
    window.setProcessEnvironment(env);
    window.start(QStringLiteral(HORODIAL_BINARY),
                 {QStringLiteral("--data-dir"), data.path(), QStringLiteral("--dialup"),
                  QStringLiteral("sim:") + modem, QStringLiteral("--verbose")});
    // Everything loaded up to the line that says the first window was painted.
    const QByteArray painted = "première fenêtre affichée : Form1";
    QByteArray err;
    QElapsedTimer timer;
    timer.start();
    // The loop stops at the first of three events: the marker is seen, the process ends, or 60
    // seconds have passed. Each wait lasts at most 200 ms, so the timer is checked often.
    while (!err.contains(painted) && window.state() != QProcess::NotRunning &&
           timer.elapsed() < 60000) {
        window.waitForReadyRead(200);
        err += window.readAllStandardError();
    }
    // The window does not end by itself, so it is killed. waitForFinished then reaps the process
    // before the QProcess is destroyed.
    window.kill();
    window.waitForFinished();
    const qsizetype end = err.indexOf(painted);
    // If the marker never came (a crash, an early exit or the timeout), the assertion prints the
    // tail of the error output.
    ASSERT_GE(end, 0) << err.right(3000).constData();
    const QString before = QString::fromLocal8Bit(err.left(end));

    const QStringList loaded = loadedLibraries(before);
    EXPECT_TRUE(loaded.contains(QStringLiteral("libQt6Widgets.so.6")));
    // The print support library and the program's print module may load only after the first
    // paint, for example when printing is asked for.
    for (const char* later : {"libQt6PrintSupport.so.6", "libhorodial-print.so"}) {
        EXPECT_FALSE(loaded.contains(QLatin1String(later))) << later;
    }
    // Image format plugins live in an "imageformats" folder, so any path in the trace that
    // contains it shows a plugin was opened before the first paint.
    EXPECT_FALSE(before.contains(QStringLiteral("/imageformats/")))
        << "an image plugin was loaded to read a picture";
}

TEST(ProgramModules, WithoutItsModulesTheProgramSaysSoAndItsReportStillWorks) {
    TempDataDir data;
    writeSmallFolder(data);
    QTemporaryDir work;
    const QString modem = modemFile(work);
    // The program alone, in a folder without its modules.
    const QString alone = work.filePath(QStringLiteral("horodial"));
    // The copy lies in the temporary folder with nothing beside it.
    ASSERT_TRUE(QFile::copy(QStringLiteral(HORODIAL_BINARY), alone));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    struct Case {
        QStringList arguments;
        const char* module;
    };
    const std::vector<Case> cases = {
        {{QStringLiteral("--data-dir"), data.path(), QStringLiteral("--dialup"),
          QStringLiteral("sim:") + modem},
         "libhorodial-window.so"},
        {{QStringLiteral("--dialup-status"), QStringLiteral("--dialup"),
          QStringLiteral("sim:") + modem},
         "libhorodial-dialup.so"},
    };
    // For each command that needs a missing module, the program must end with status 1, print
    // nothing on standard output, and begin its error output with a French message that names that
    // module.
    for (const Case& c : cases) {
        const Outcome o = run(alone, c.arguments, env);
        EXPECT_EQ(o.status, 1) << c.module;
        EXPECT_TRUE(o.out.isEmpty()) << c.module;
        EXPECT_TRUE(o.err.startsWith(QStringLiteral("horodial : le module ") +
                                     QLatin1String(c.module) +
                                     QStringLiteral(" du programme ne peut pas être chargé :")))
            << qPrintable(o.err);
    }
    // Nothing was written by the window that could not open.
    EXPECT_FALSE(QFile::exists(data.file(QStringLiteral("horodial.lock"))));

    // The same --report is run from the installed binary and from the lone copy. Identical output
    // shows the report needs neither the window module nor the dial-up module.
    const QStringList report{QStringLiteral("--report"), QStringLiteral("--data-dir"), data.path(),
                             QStringLiteral("--date"), QStringLiteral("2026-03-10")};
    const Outcome own = run(QStringLiteral(HORODIAL_BINARY), report, env);
    const Outcome moved = run(alone, report, env);
    ASSERT_EQ(own.status, 0) << qPrintable(own.err);
    EXPECT_EQ(moved.status, 0) << qPrintable(moved.err);
    // An empty report would make the equality below pass trivially, so the report of the installed
    // binary must not be empty.
    EXPECT_FALSE(own.out.isEmpty());
    EXPECT_EQ(moved.out, own.out);
}
