// The start of the program: data folder, single copy, first window and the
// switching between the main window and the plan window.
#include "FailingDevice.h"
#include "FakeServices.h"
#include "GoldenTexts.h"
#include "ProgramProcess.h"
#include "QtTestMain.h"
#include "TestEnvironment.h"
#include "TestRecords.h"
#include "app/App.h"
#include "app/DataFolder.h"
#include "app/Form1.h"
#include "app/TrayIntegration.h"
#include "plans/Form2.h"
#include "platform/DataFolderPath.h"
#include "store/PlanFiles.h"
#include "store/PlanJournal.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace horodial;
using namespace horodial::test;

namespace {

void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// What the program writes on its error output for a message box: the same
// text on one line.
QString saidOnOneLine(QString text) {
    return text.replace(QLatin1Char('\n'), QLatin1Char(' '));
}

} // namespace

class TestApp : public QObject {
    Q_OBJECT

  private slots:
    void dataFolderPathEndsWithOneSlash_data();
    void dataFolderPathEndsWithOneSlash();
    void unusableDataFolderIsNamedAndNothingWritten_data();
    void unusableDataFolderIsNamedAndNothingWritten();
    void firstRunOpensThePlanWindowThenTheMainWindow();
    void dataFolderReplacedWhileRunningGetsNothingWritten();
    void secondCopyIsRefused();
    void secondProgramRefusedUntilTheFirstIsKilled();
    void lockThatCannotBeTakenIsNamed();
    void unreadablePlansAreNamedAndNoFirstRunWindowOpens();
    void planChangeCutShortIsPutBackAtStart();
    void programNamesWhatKeepsItFromStarting_data();
    void programNamesWhatKeepsItFromStarting();
};

void TestApp::dataFolderPathEndsWithOneSlash_data() {
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("path");
    QTest::newRow("no slash") << QStringLiteral("/tmp/h") << QStringLiteral("/tmp/h/");
    QTest::newRow("slash") << QStringLiteral("/tmp/h/") << QStringLiteral("/tmp/h/");
    QTest::newRow("slashes") << QStringLiteral("/tmp//h//") << QStringLiteral("/tmp/h/");
    QTest::newRow("root") << QStringLiteral("/") << QStringLiteral("/");
    QTest::newRow("relative") << QStringLiteral("h") << QDir::currentPath() + QStringLiteral("/h/");
}

void TestApp::dataFolderPathEndsWithOneSlash() {
    QFETCH(QString, given);
    QFETCH(QString, path);
    QCOMPARE(dataFolderPath(given), path);
    QVERIFY(defaultDataFolder().endsWith(QLatin1String("/horodial/")));
}

void TestApp::unusableDataFolderIsNamedAndNothingWritten_data() {
    QTest::addColumn<QString>("sub");
    QTest::addColumn<QString>("limit"); // "read-only" folder, or files that cannot "grow"
    // Why, as the box says it; "{dir}" stands for the test's folder.
    QTest::addColumn<QString>("reason");
    // Root may write anywhere: a regular file in the way stops even root.
    QTest::newRow("parent is a file") << QStringLiteral("file/data/") << QString()
                                      << QStringLiteral("{dir}file n'est pas un dossier.");
    QTest::newRow("folder is a file")
        << QStringLiteral("file/") << QString() << QStringLiteral("ce n'est pas un dossier.");
    // The system's reasons, in French.
    QTest::newRow("read-only folder")
        << QString() << QStringLiteral("read-only")
        << QStringLiteral("impossible d'y créer un fichier (permission refusée).");
    QTest::newRow("folder in a read-only folder")
        << QStringLiteral("data/") << QStringLiteral("read-only")
        << QStringLiteral("le dossier ne peut pas être créé (permission refusée).");
    QTest::newRow("files cannot grow")
        << QString() << QStringLiteral("grow")
        << QStringLiteral("impossible d'y écrire (fichier trop gros).");
}

void TestApp::unusableDataFolderIsNamedAndNothingWritten() {
    QFETCH(QString, sub);
    QFETCH(QString, limit);
    QFETCH(QString, reason);
    TempDataDir dir;
    dir.write(QStringLiteral("file"), "x");
    FakeServices s;
    App app(s.services, dir.path() + sub);
    int status = 0;
    if (limit == QLatin1String("grow")) {
        FileSizeLimit none(0);
        status = app.start();
    } else if (limit == QLatin1String("read-only")) {
        QVERIFY(::chmod(qPrintable(dir.path()), 0555) == 0);
        // Root writes anywhere: the program then runs as another user.
        const bool asRoot = ::geteuid() == 0;
        if (asRoot) {
            QVERIFY(::seteuid(65534) == 0);
        }
        status = app.start();
        if (asRoot) {
            QVERIFY(::seteuid(0) == 0);
        }
        QVERIFY(::chmod(qPrintable(dir.path()), 0700) == 0);
    } else {
        status = app.start();
    }
    QCOMPARE(status, 1);
    QCOMPARE(s.dialogs.asked.size(), 1);
    QCOMPARE(s.dialogs.asked[0].text,
             golden::dataFolderUnusable(
                 dir.path() + sub, QString(reason).replace(QStringLiteral("{dir}"), dir.path())));
    QCOMPARE(s.dialogs.asked[0].icon, Dialogs::Icon::Critical);
    QVERIFY(app.mainWindow() == nullptr && app.planWindow() == nullptr);
    QCOMPARE(s.tray.adds, 0);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("file")});
    QCOMPARE(dir.read(QStringLiteral("file")), QByteArray("x"));
}

// The data folder moved away and an empty one put in its place while the
// program runs: saving a plan says so and writes nothing into the new folder.
void TestApp::dataFolderReplacedWhileRunningGetsNothingWritten() {
    TempDataDir dir;
    const QString folder = dir.path() + QStringLiteral("data/");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(PlanFiles(folder).create(planInput(QStringLiteral("Alpha"))).ok());
    FakeServices s;
    App app(s.services, folder);
    s.dialogs.queue(Dialogs::Answer::No); // associations: not now
    QCOMPARE(app.start(), -1);
    s.dialogs.clear();

    QVERIFY(QDir().rename(folder, dir.path() + QStringLiteral("moved")));
    QVERIFY(QDir().mkpath(folder));
    app.mainWindow()->nvfai_Click();
    Form2* plan = app.planWindow();
    QVERIFY(plan != nullptr);
    QTest::keyClicks(plan->Text1, QStringLiteral("Beta"));
    QTest::keyClicks(plan->Text2, QStringLiteral("20"));
    QTest::mouseClick(plan->Command1, Qt::LeftButton);
    const QStringList texts = s.dialogs.texts();
    QVERIFY2(!texts
                  .filter(QStringLiteral("a été déplacé ou remplacé pendant que Horodial "
                                         "fonctionne"))
                  .isEmpty(),
             qPrintable(texts.join(QLatin1Char('|'))));
    QVERIFY2(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty(),
             qPrintable(QDir(folder).entryList(QDir::Files | QDir::Hidden).join(QLatin1Char(' '))));
}

void TestApp::firstRunOpensThePlanWindowThenTheMainWindow() {
    TempDataDir dir;
    const QString folder = dir.path() + QStringLiteral("new/");
    FakeServices s;
    App app(s.services, folder);
    QCOMPARE(app.start(), -1);

    // The folder and the four data files, created empty; the tray icon in place.
    for (const char* name : {"fai.don", "fai2.don", "fai3.don", "assoc.don"}) {
        QVERIFY2(QFileInfo(folder + QLatin1String(name)).size() == 0, name);
    }
    QVERIFY(s.tray.shown);
    QCOMPARE(s.tray.tips.first(), QStringLiteral("Horodial"));
    Form2* plan = app.planWindow();
    QVERIFY(plan != nullptr);
    QVERIFY(plan->isVisible());
    QVERIFY(!plan->Command4->isEnabled());
    QPointer<Form1> firstMain = app.mainWindow();
    QVERIFY(firstMain.isNull() || !firstMain->isVisible());
    flushDeletes();
    QVERIFY(firstMain.isNull());

    // The first plan saved, "Fermer" loads the main window again, shown.
    QTest::keyClicks(plan->Text1, QStringLiteral("Orange"));
    QTest::keyClicks(plan->Text2, QStringLiteral("20"));
    QTest::mouseClick(plan->Command1, Qt::LeftButton);
    QVERIFY(plan->Command4->isEnabled());
    QPointer<Form2> oldPlan = plan;
    s.dialogs.queue(Dialogs::Answer::No); // associations: not now
    QTest::mouseClick(plan->Command4, Qt::LeftButton);
    QCOMPARE(s.dialogs.asked.size(), 1);
    QCOMPARE(s.dialogs.asked[0].title, golden::associationQuestionTitle);
    Form1* main = app.mainWindow();
    QVERIFY(main != nullptr);
    QVERIFY(main->isVisible());
    QVERIFY(app.planWindow() == nullptr);
    flushDeletes();
    QVERIFY(oldPlan.isNull());
    QVERIFY(s.tray.shown);
    // The end of the load step gives the icon the tip that names the active
    // connection (none here); the icon itself stays.
    QCOMPARE(s.tray.removes, 0);
    QCOMPARE(s.tray.tip(), QStringLiteral("Horodial : "));

    // From the menu: "Fermer" enabled at once, the main window closed without questions.
    s.dialogs.clear();
    QPointer<Form1> menuMain = main;
    main->nvfai_Click();
    QVERIFY(s.dialogs.asked.isEmpty());
    QVERIFY(app.planWindow() != nullptr);
    QVERIFY(app.planWindow()->Command4->isEnabled());
    QCOMPARE(app.planWindow()->List1->count(), 1);
    QVERIFY(app.mainWindow() == nullptr);
    flushDeletes();
    QVERIFY(menuMain.isNull());
    QVERIFY(s.tray.shown);
}

void TestApp::secondCopyIsRefused() {
    TempDataDir dir;
    FakeServices first;
    App running(first.services, dir.path());
    QCOMPARE(running.start(), -1);

    FakeServices second;
    App refused(second.services, dir.path());
    QCOMPARE(refused.start(), 0);
    QCOMPARE(second.dialogs.texts(), QStringList{golden::secondCopy});
    QCOMPARE(second.dialogs.asked[0].icon, Dialogs::Icon::Information);
    QCOMPARE(second.dialogs.asked[0].buttons, Dialogs::Buttons::Ok);
    QVERIFY(refused.mainWindow() == nullptr && refused.planWindow() == nullptr);
    QCOMPARE(second.tray.adds, 0);
}

void TestApp::secondProgramRefusedUntilTheFirstIsKilled() {
    TempDataDir dir;
    dir.write(QStringLiteral("modem.txt"), "entry Club\n");
    const QString folder = dir.path() + QStringLiteral("data/");
    const QString sim = dir.file(QStringLiteral("modem.txt"));

    const QString program = QStringLiteral(HORODIAL_BINARY);
    RunningProgram first(program, windowArguments(folder, sim));
    QVERIFY2(first.said(QStringLiteral("première fenêtre affichée : Form2")),
             qPrintable(first.err()));

    {
        RunningProgram second(program, windowArguments(folder, sim));
        QVERIFY2(second.said(golden::secondCopy), qPrintable(second.err()));
        QVERIFY(!second.err().contains(QStringLiteral("première fenêtre")));
    }

    // A copy killed outright leaves its lock behind; the next start goes ahead.
    QVERIFY(QFile::exists(folder + QStringLiteral("horodial.lock")));
    first.kill();
    QVERIFY(!first.running());
    RunningProgram third(program, windowArguments(folder, sim));
    QVERIFY2(third.said(QStringLiteral("première fenêtre affichée : Form2")),
             qPrintable(third.err()));
    QVERIFY(!third.err().contains(QStringLiteral("déjà en cours")));
}

void TestApp::lockThatCannotBeTakenIsNamed() {
    TempDataDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("horodial.lock")));
    FakeServices s;
    App app(s.services, dir.path());
    QCOMPARE(app.start(), 1);
    QCOMPARE(s.dialogs.texts(), QStringList{golden::lockNotTaken(
                                    dir.file(QStringLiteral("horodial.lock")),
                                    QStringLiteral("c'est un dossier, pas un fichier."))});
    QCOMPARE(s.dialogs.asked[0].icon, Dialogs::Icon::Critical);
    QVERIFY(app.mainWindow() == nullptr && app.planWindow() == nullptr);
    QCOMPARE(s.tray.adds, 0);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("horodial.lock")});
}

void TestApp::unreadablePlansAreNamedAndNoFirstRunWindowOpens() {
    TempDataDir dir;
    QVERIFY(PlanFiles(dir.path()).create(planInput(QStringLiteral("Orange"))).ok());
    const QByteArray fai = dir.read(PlanFiles::faiName());
    const QString faiPath = dir.file(PlanFiles::faiName());
    // The plans belong to someone else and only they may read them: root reads
    // any file, so the program then runs as another user.
    QVERIFY(::chmod(qPrintable(faiPath), 0600) == 0);
    QVERIFY(::chmod(qPrintable(dir.path()), 0777) == 0);
    const bool asRoot = ::geteuid() == 0;
    if (!asRoot) {
        QVERIFY(::chmod(qPrintable(faiPath), 0) == 0);
    }
    FakeServices s;
    int status = 0;
    {
        App app(s.services, dir.path());
        if (asRoot) {
            QVERIFY(::seteuid(65534) == 0);
        }
        status = app.start();
        if (asRoot) {
            QVERIFY(::seteuid(0) == 0);
        }
        QVERIFY(app.mainWindow() == nullptr && app.planWindow() == nullptr);
    }
    QCOMPARE(status, 1);
    QCOMPARE(s.dialogs.asked.size(), 1);
    const QString text = s.dialogs.asked[0].text;
    QCOMPARE(text, golden::dataUnreadable(faiPath, QStringLiteral("permission refusée.")));
    QCOMPARE(s.dialogs.asked[0].icon, Dialogs::Icon::Critical);
    QCOMPARE(s.tray.adds, 0);

    // The main window's load step alone does not take plans it cannot read for
    // no plans either.
    s.dialogs.clear();
    {
        TrayIntegration trayIntegration(s.tray);
        Form1 main(s.services, trayIntegration, dir.path());
        bool planWindow = false;
        connect(&main, &Form1::planWindowRequested, [&planWindow] { planWindow = true; });
        if (asRoot) {
            QVERIFY(::seteuid(65534) == 0);
        }
        s.dialogs.queue(Dialogs::Answer::No); // no association either: not now
        main.load(Form1::Start::Fresh);
        if (asRoot) {
            QVERIFY(::seteuid(0) == 0);
        }
        QVERIFY(!planWindow);
        // The load step's rule: the number first, then the file and why.
        const QString loadRule =
            QStringLiteral("70 : ") + faiPath + QStringLiteral(" : permission refusée");
        // The plans, then the association question: it comes once the last
        // connection has been read and the monitor ticks.
        QCOMPARE(s.dialogs.texts().mid(0, 2), (QStringList{loadRule, loadRule}));
        // (the history's rebuild tells its failure in two boxes between them)
        QVERIFY(s.dialogs.asked.size() >= 5);
        QCOMPARE(s.dialogs.asked[4].title, golden::associationQuestionTitle);
    }
    QVERIFY(::chmod(qPrintable(faiPath), 0644) == 0);
    QCOMPARE(dir.read(PlanFiles::faiName()), fai);
}

// A plan update cut short after its last file write, its journal left: the
// report, which only reads, shows the plans as they were and changes nothing;
// the next start puts them back as they were.
void TestApp::planChangeCutShortIsPutBackAtStart() {
    TempDataDir dir;
    PlanFiles plans(dir.path());
    QVERIFY(plans.create(planInput(QStringLiteral("Alpha"))).ok());
    QVERIFY(plans.create(planInput(QStringLiteral("Beta"))).ok());
    const QStringList names{PlanFiles::faiName(), PlanFiles::fai2Name(), PlanFiles::fai3Name()};
    const auto files = [&] {
        QByteArrayList bytes;
        for (const QString& name : names) {
            bytes << dir.read(name);
        }
        return bytes;
    };
    const QByteArrayList before = files();
    const PlanFiles::PlanInput changed = planInput(QStringLiteral("Gamma"), 1, 40, true, 12);
    int calls = 0;
    {
        FailingDevice counter;
        QVERIFY(!plans.update(2, changed));
        calls = counter.calls();
    }
    for (int i = 0; i < names.size(); ++i) {
        dir.write(names[i], before[i]);
    }
    {
        FailingDevice deadAtTheEnd(FailingDevice::Mode::FailFrom, calls);
        QVERIFY(plans.update(2, changed).failed());
    }
    const QByteArrayList cut = files();
    QVERIFY(cut != before);
    QVERIFY(dir.exists(PlanJournal::fileName()));
    const QByteArray journal = dir.read(PlanJournal::fileName());

    const ProgramRun report =
        runProgram(QStringLiteral(HORODIAL_BINARY),
                   {QStringLiteral("--report"), QStringLiteral("--data-dir"), dir.path(),
                    QStringLiteral("--date"), QStringLiteral("2002-03-05")});
    QCOMPARE(report.status, 0);
    QVERIFY2(report.out.contains(QStringLiteral("Beta reste")), qPrintable(report.out));
    QVERIFY2(!report.out.contains(QStringLiteral("Gamma")), qPrintable(report.out));
    QCOMPARE(files(), cut);
    QCOMPARE(dir.read(PlanJournal::fileName()), journal);

    FakeServices s;
    {
        App app(s.services, dir.path());
        s.dialogs.queue(Dialogs::Answer::No); // associations: not now
        QCOMPARE(app.start(), -1);
    }
    QCOMPARE(s.dialogs.texts().size(), 1); // the association question alone
    QCOMPARE(files(), before);
    QVERIFY(!dir.exists(PlanJournal::fileName()));
}

void TestApp::programNamesWhatKeepsItFromStarting_data() {
    QTest::addColumn<QString>("make");
    QTest::addColumn<QString>("dataDir");
    QTest::addColumn<bool>("lockRefused"); // else the data folder is refused
    // Why, as the box says it; the lock that cannot be read names the system's
    // reason after this.
    QTest::addColumn<QString>("reason");
    QTest::newRow("data folder is a file") << QStringLiteral("file") << QStringLiteral("file")
                                           << false << QStringLiteral("ce n'est pas un dossier.");
    QTest::newRow("lock is a folder")
        << QStringLiteral("lock folder") << QStringLiteral("data") << true
        << QStringLiteral("c'est un dossier, pas un fichier.");
    QTest::newRow("lock cannot be read") << QStringLiteral("lock loop") << QStringLiteral("data")
                                         << true << QStringLiteral("il ne peut pas être lu (");
}

void TestApp::programNamesWhatKeepsItFromStarting() {
    QFETCH(QString, make);
    QFETCH(QString, dataDir);
    QFETCH(bool, lockRefused);
    QFETCH(QString, reason);
    TempDataDir dir;
    dir.write(QStringLiteral("modem.txt"), "entry Club\n");
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("data")));
    const QString lock = dir.file(QStringLiteral("data/horodial.lock"));
    if (make == QLatin1String("file")) {
        dir.write(QStringLiteral("file"), "x");
    } else if (make == QLatin1String("lock folder")) {
        QVERIFY(QDir().mkdir(lock));
    } else {
        QVERIFY(::symlink("horodial.lock", qPrintable(lock)) == 0);
    }

    RunningProgram program(
        QStringLiteral(HORODIAL_BINARY),
        windowArguments(dir.file(dataDir), dir.file(QStringLiteral("modem.txt"))));
    const QString message =
        lockRefused ? golden::lockNotTaken(lock, reason)
                    : golden::dataFolderUnusable(dir.file(dataDir) + QLatin1Char('/'), reason);
    QVERIFY2(program.said(saidOnOneLine(message)), qPrintable(program.err()));
    QVERIFY(!program.err().contains(QStringLiteral("déjà en cours")));
    QVERIFY(!program.err().contains(QStringLiteral("première fenêtre")));
    // Nothing written: the message box is what the program shows.
    QCOMPARE(QDir(dir.file(QStringLiteral("data")))
                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
             make == QLatin1String("file") ? QStringList()
                                           : QStringList{QStringLiteral("horodial.lock")});
}

HORODIAL_QTEST_MAIN(TestApp)

#include "test_app.moc"
