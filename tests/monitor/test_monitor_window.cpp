// The monitor on the real main window: the strip, the caption, the live debit of
// the plan lines, the end of a connection with the entry panel, the notice, and
// the start-up's last connection with its recovery question. Fake services over
// a temporary data folder; the ticks are run by the test with the clock set.
#include "EntryControls.h"
#include "FakeServices.h"
#include "GoldenTexts.h"
#include "QtTestMain.h"
#include "TestEnvironment.h"
#include "TestRecords.h"
#include "app/App.h"
#include "app/Form1.h"
#include "app/TrayIntegration.h"
#include "assoc/AssocRules.h"
#include "assoc/AssociationFrame.h"
#include "history/HistoryFrame.h"
#include "history/PlanLinesFrame.h"
#include "log/EntryFrame.h"
#include "log/TariffBarFrame.h"
#include "monitor/ConnectionStripFrame.h"
#include "monitor/MainWindowMonitor.h"
#include "monitor/NoticeFrame.h"
#include "plans/Form2.h"
#include "platform/Twips.h"
#include "store/AssocFile.h"
#include "store/ConnectionStateFile.h"
#include "store/LogFile.h"
#include "store/PlanFiles.h"
#include "store/StateFile.h"
#include "store/VolumeFile.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace horodial;
using namespace horodial::test;

namespace {

const QDate kToday(2002, 3, 10);

QTime at(const char* text) {
    return QTime::fromString(QString::fromLatin1(text), QStringLiteral("HH:mm:ss"));
}

struct DataFolder {
    TempDataDir dir;
};

struct Harness : DataFolder, FakeServices {
    TrayIntegration trayIntegration{tray};
    std::unique_ptr<Form1> form;
    int planWindowOpened = 0;

    // The user dials from the phonebook entry Orange. Until a test associates it
    // with a plan, the user has declined the associations: the start-up question
    // is answered No and the association questions are blocked.
    Harness() {
        clock.set(kToday, QTime(10, 0, 0));
        dialup.entriesResult.names = {QStringLiteral("Orange")};
        dialup.activeResult = {0, true, QStringLiteral("Orange")};
        QVERIFY(!AssocFile(dir.path()).writeBlocked(true));
    }

    int addPlan(const QString& name, int tarif = 1, int heures = 20) {
        return PlanFiles(dir.path()).create(planInput(name, tarif, heures)).value();
    }
    void addConnection(int h, int m, int s, int plan) {
        QVERIFY(
            LogFile(dir.path())
                .append(connection(h, m, s, kToday.day(), kToday.month(), kToday.year(), plan, 1))
                .ok());
    }
    Form1& load() {
        form = std::make_unique<Form1>(services, trayIntegration, dir.path());
        QObject::connect(form.get(), &Form1::planWindowRequested,
                         [this](bool) { ++planWindowOpened; });
        const bool asks = AssocFile(dir.path()).readCount().valueOr(0) < 1;
        const qsizetype before = dialogs.asked.size();
        if (asks) {
            dialogs.answers.push_front(Dialogs::Answer::No);
        }
        form->load();
        if (asks) {
            const bool asked = dialogs.asked.size() > before &&
                               dialogs.asked[before].title == golden::associationQuestionTitle;
            [asked] { QVERIFY2(asked, "the start-up did not ask to associate"); }();
            if (asked) {
                dialogs.asked.removeAt(before);
            }
        }
        // The test runs the ticks itself.
        form->findChild<QTimer*>(QStringLiteral("Timer1"))->stop();
        return *form;
    }
    // The entry Orange is associated with `plan`: the association check of every
    // connection finds it.
    void associate(int plan) {
        QVERIFY(!AssocFile(dir.path()).append(QStringLiteral("Orange"), plan));
    }
    void tickAt(const QTime& t, bool connected) {
        clock.set(kToday, t);
        dialup.connected = connected;
        form->tick();
    }
    // The probe answers "not connected" at t and at the next second: the
    // connection ended at t.
    void endAt(const QTime& t) {
        tickAt(t, false);
        tickAt(t.addSecs(1), false);
    }
    // A program that times a connection from 09:00:00, ticking every `step`
    // seconds for `seconds`, then is killed: nothing more is written.
    void killedDuringAConnection(int seconds, int step) {
        Form1 first(services, trayIntegration, dir.path());
        first.load();
        first.findChild<QTimer*>(QStringLiteral("Timer1"))->stop();
        dialup.connected = true;
        for (int s = 0; s <= seconds; s += step) {
            clock.set(kToday, at("09:00:00").addSecs(s));
            first.tick();
        }
        dialogs.clear();
    }
    MainWindowMonitor* monitor() {
        return form->findChild<MainWindowMonitor*>(QStringLiteral("monitor"));
    }
    ConnectionStripFrame& strip() { return monitor()->strip(); }
    EntryFrame& entry() { return form->entry(); }
    QStringList durationFields() {
        return {ui(entry()).Text1[0]->text(), ui(entry()).Text1[1]->text(),
                ui(entry()).Text1[2]->text()};
    }
    QAction* planMenu() { return form->findChild<QAction*>(QStringLiteral("nvfai")); }
    const PlanLinesFrame::PlanLine& line(int k) { return form->planLines().line(k); }
    int twips(const QWidget* w) { return w->width() * 15; }
};

QStringList strings(std::initializer_list<const char*> items) {
    QStringList out;
    for (const char* item : items) {
        out << QString::fromUtf8(item);
    }
    return out;
}

} // namespace

class TestMonitorWindow : public QObject {
    Q_OBJECT

  private slots:
    void connectionShownOnTheStripAndCaption();
    void connectionUpAtStartIsARisingEdge();
    void liveDebit_data();
    void liveDebit();
    void debitWithoutMinutesLeftLeavesTheLine();
    void endRecordedAutomaticallyThenNoticeForFiveTicks();
    void noticeHidesWhatLiesUnderIt();
    void endWithoutAssociationWaitsInThePanel();
    void endHidesTheTariffBar();
    void endRecordedOnTheDayItStarted();
    void endWhileEditingDropsTheEdit();
    void endWhileAnEarlierConnectionWaits();
    void startupAfterACrashAsksToRecover_data();
    void startupAfterACrashAsksToRecover();
    void startupAfterMidnight();
    void recoveryOfferedOnceAcrossRestarts_data();
    void recoveryOfferedOnceAcrossRestarts();
    void endedUnrecordedOfferedOnceAtTheNextStart();
    void ticksRunWhileTheRecoveryQuestionWaits();
    void ticksRunWhileTheLastMinuteWarningWaits();
    void trayTipNamesTheActiveConnection();
    void midnightTurnsThePeriodOver();
    void endWithoutAnyPlanOpensThePlanWindowAndComesBack();
    void closingTheAssociationPanelDebitsAtTheNextTick();
};

void TestMonitorWindow::connectionShownOnTheStripAndCaption() {
    Harness h;
    h.addPlan(QStringLiteral("Wanadoo"));
    h.load();
    QCOMPARE(h.strip().heading(), QStringLiteral("Dernière : "));
    QCOMPARE(h.strip().end(), QStringLiteral("Problème")); // no temp.don yet
    QVERIFY(h.planMenu()->isEnabled());

    h.tickAt(at("10:00:00"), true);
    h.tickAt(at("10:01:05"), true);
    QCOMPARE(h.strip().start(), QStringLiteral("10:00:00"));
    QCOMPARE(h.strip().end(), QStringLiteral(" En cours"));
    QCOMPARE(h.strip().duration(), QStringLiteral("00:01:05"));
    QCOMPARE(h.form->windowTitle(), QStringLiteral("00:01:05 - Horodial -"));
    QVERIFY(h.monitor()->connectedMarker());
    QVERIFY(!h.planMenu()->isEnabled());

    h.endAt(at("10:01:06"));
    QCOMPARE(h.form->windowTitle(), QStringLiteral("Horodial - www.horodial.example -"));
    QCOMPARE(h.strip().end(), QStringLiteral("10:01:06"));
    QVERIFY(!h.monitor()->connectedMarker());
    QCOMPARE(h.strip().seenPicture()->objectName(), QStringLiteral("Image2"));
    // No plan matched: the recording asks for one and the connection waits.
    QCOMPARE(h.dialogs.texts(), QStringList{QStringLiteral("Selectionner un F.A.I.")});
    QCOMPARE(h.durationFields(), strings({"00", "01", "06"}));
    QVERIFY(!h.planMenu()->isEnabled());
}

void TestMonitorWindow::connectionUpAtStartIsARisingEdge() {
    Harness h;
    h.addPlan(QStringLiteral("Wanadoo"));
    h.dialup.connected = true;
    h.clock.set(kToday, at("08:59:10"));
    h.load();
    QCOMPARE(h.strip().start(), QStringLiteral("08:59:10"));
    QCOMPARE(h.strip().end(), QStringLiteral(" En cours"));
    const QByteArray bytes = h.dir.read(StateFile::fileName());
    QCOMPARE(bytes.mid(4, 10), hex("0700 682FA1BD84F6D73F"));
    QCOMPARE(bytes.mid(24, 4), hex("0200 0000"));
    QCOMPARE(bytes.mid(44, 4), hex("0200 0000"));
}

void TestMonitorWindow::liveDebit_data() {
    QTest::addColumn<int>("usedBefore"); // minutes of the plan's 20 h used in the log
    QTest::addColumn<int>("elapsed");    // minutes of the running connection
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("segment");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("1000 left, 25 used")
        << 200 << 25 << QStringLiteral("Wanadoo reste 16h15'") << true << QStringList();
    QTest::newRow("61 left, 1 used")
        << 1139 << 1 << QStringLiteral("Wanadoo reste 1h00'") << true << QStringList();
    QTest::newRow("1 left") << 1198 << 1 << QStringLiteral("Wanadoo reste 0h01'") << true
                            << QStringList{QStringLiteral(
                                   "Attention : Wanadoo dernière minute du forfait.")};
    QTest::newRow("0 left") << 1199 << 1 << QStringLiteral("Wanadoo Epuisé.") << true
                            << QStringList{QStringLiteral("Attention Forfait Wanadoo épuisé.")};
    QTest::newRow("75 over") << 1200 << 75 << QStringLiteral("Wanadoo Hors Forfait : 1h15'")
                             << false << QStringList();
}

void TestMonitorWindow::liveDebit() {
    QFETCH(int, usedBefore);
    QFETCH(int, elapsed);
    QFETCH(QString, caption);
    QFETCH(bool, segment);
    QFETCH(QStringList, messages);
    Harness h;
    const int plan = h.addPlan(QStringLiteral("Wanadoo"));
    h.addConnection(usedBefore / 60, usedBefore % 60, 0, plan);
    h.load();
    h.associate(plan);
    h.tickAt(at("10:00:00"), true);
    h.dialogs.clear();
    h.tickAt(at("10:00:00").addSecs(60 * elapsed), true);
    const auto& line = h.line(0);
    QCOMPARE(line.Label9->text(), caption);
    QCOMPARE(h.dialogs.texts(), messages);
    QCOMPARE(!line.Label17->isHidden(), segment);
    const int full = h.twips(line.Label9);
    if (caption.contains(QLatin1String(" reste "))) {
        // The bar is the share left of the width less 45 twips, the segment the
        // running connection's share of the width plus 15 twips.
        const double left = (1200.0 - usedBefore - elapsed) / 1200.0;
        QVERIFY(qAbs(h.twips(line.Label16) - left * (full - 45)) <= 15);
        QVERIFY(qAbs(h.twips(line.Label17) - (elapsed / 1200.0 * full + 15)) <= 15);
        QCOMPARE(line.Label17->x(), line.Label16->x() + line.Label16->width());
    } else {
        QCOMPARE(line.Label16->width(), line.Label9->width());
        QCOMPARE(line.Label16->palette().color(QPalette::Window), QColor(192, 0, 0));
        QCOMPARE(line.Label9->palette().color(QPalette::WindowText), QColor(Qt::white));
    }
    if (usedBefore == 200) {
        QCOMPARE(line.Label16->palette().color(QPalette::Window), QColor(0, 192, 0));
    }
}

void TestMonitorWindow::debitWithoutMinutesLeftLeavesTheLine() {
    Harness h;
    const int plan = h.addPlan(QStringLiteral("Wanadoo"));
    h.load();
    h.associate(plan);
    // A history of every period leaves no minutes for the live debit.
    h.form->history().selectDateFilter(2);
    const QString before = h.line(0).Label9->text();
    h.tickAt(at("10:00:00"), true);
    h.tickAt(at("10:05:00"), true);
    QCOMPARE(h.line(0).Label9->text(), before);
    QVERIFY(h.dialogs.asked.isEmpty());
    QCOMPARE(h.form->state().forcours, 1);
}

void TestMonitorWindow::endRecordedAutomaticallyThenNoticeForFiveTicks() {
    Harness h;
    const int plan = h.addPlan(QStringLiteral("Wanadoo"));
    h.load();
    h.associate(plan);
    h.tickAt(at("10:00:00"), true);
    h.tickAt(at("10:05:29"), true);
    h.endAt(at("10:05:30"));
    QVERIFY(h.dialogs.asked.isEmpty());
    const auto log = LogFile(h.dir.path()).readAll().value();
    QCOMPARE(log.count, 1);
    QCOMPARE(int(log.records[0].fai), plan);
    QCOMPARE(int(log.records[0].jour), 10);
    QCOMPARE(h.form->state().nonenreg, 0);
    QVERIFY(h.planMenu()->isEnabled());
    QVERIFY(h.entry().isHidden());
    NoticeFrame& notice = h.monitor()->notice();
    QVERIFY(!notice.isHidden());
    QCOMPARE(notice.plan(), QStringLiteral("Avec : Wanadoo"));
    for (int i = 1; i <= 4; ++i) {
        h.tickAt(at("10:05:31").addSecs(i), false);
        QVERIFY2(!notice.isHidden(), qPrintable(QString::number(i)));
    }
    h.tickAt(at("10:05:36"), false);
    QVERIFY(notice.isHidden());
    QCOMPARE(h.form->state().autoenreg, 0);
}

void TestMonitorWindow::noticeHidesWhatLiesUnderIt() {
    Harness h;
    const int plan = h.addPlan(QStringLiteral("Wanadoo"));
    for (int i = 0; i < 40; ++i) {
        h.addConnection(1, i, 0, plan);
    }
    Form1& f = h.load();
    f.show();
    f.setWindowState(Qt::WindowNoState);
    f.resize(1100, 800);
    h.associate(plan);
    h.tickAt(at("10:00:00"), true);
    h.endAt(at("10:05:30"));
    NoticeFrame& notice = h.monitor()->notice();
    QVERIFY(notice.isVisible());
    // The notice covers lines of text: without them under it the test shows nothing.
    QWidget* canvas = notice.parentWidget();
    QImage under;
    {
        notice.hide();
        under = canvas->grab(notice.geometry()).toImage();
        notice.show();
    }
    const QImage shown = canvas->grab(notice.geometry()).toImage();
    const QImage alone = notice.grab().toImage().convertToFormat(shown.format());
    QVERIFY(under != alone);
    // Drawn in the window, the notice looks exactly as it does on its own.
    QCOMPARE(shown.size(), alone.size());
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            differing += shown.pixel(x, y) != alone.pixel(x, y) ? 1 : 0;
        }
    }
    QCOMPARE(differing, 0);
}

void TestMonitorWindow::endWithoutAssociationWaitsInThePanel() {
    Harness h;
    h.addPlan(QStringLiteral("Wanadoo"));
    h.load();
    h.tickAt(at("10:00:00"), true);
    h.endAt(at("10:45:30"));
    QCOMPARE(h.dialogs.texts(), QStringList{QStringLiteral("Selectionner un F.A.I.")});
    QVERIFY(!h.entry().isHidden());
    QCOMPARE(h.durationFields(), strings({"00", "45", "30"}));
    QCOMPARE(h.form->state().nonenreg, 1);
    QVERIFY(!h.planMenu()->isEnabled());
    QCOMPARE(LogFile(h.dir.path()).readCount().value(), 0);
}

void TestMonitorWindow::endHidesTheTariffBar() {
    Harness h;
    h.addPlan(QStringLiteral("Wanadoo"));
    h.load();
    h.form->barhor_Click();
    QVERIFY(!h.form->tariffBar().isHidden());
    h.tickAt(at("10:00:00"), true);
    h.endAt(at("10:00:30"));
    QVERIFY(h.form->tariffBar().isHidden());
    QVERIFY(!h.entry().isHidden());
}

void TestMonitorWindow::endRecordedOnTheDayItStarted() {
    Harness h;
    const int plan = h.addPlan(QStringLiteral("Wanadoo"));
    h.addConnection(0, 10, 0, plan);
    h.load();
    // A record of the 10th opened, then given up: the panel held its date.
    h.entry().loadRecord(1, 0);
    h.entry().Command10_Click();
    h.associate(plan);
    h.clock.set(QDate(2002, 3, 12), at("23:59:50"));
    h.dialup.connected = true;
    h.form->tick();
    h.clock.set(QDate(2002, 3, 13), at("00:00:10"));
    h.dialup.connected = false;
    h.form->tick();
    h.clock.set(QDate(2002, 3, 13), at("00:00:11"));
    h.form->tick();
    const auto log = LogFile(h.dir.path()).readAll().value();
    QCOMPARE(log.count, 2);
    QCOMPARE(int(log.records[1].jour), 12);
    QCOMPARE(int(log.records[1].mois), 3);
    QCOMPARE(int(log.records[1].annee), 2002);
}

void TestMonitorWindow::endWhileEditingDropsTheEdit() {
    Harness h;
    const int plan = h.addPlan(QStringLiteral("Wanadoo"));
    h.addConnection(1, 2, 3, plan);
    h.load();
    h.entry().loadRecord(1, 0);
    QTest::keyClicks(ui(h.entry()).Text1[0], QStringLiteral("2"));
    QVERIFY(!ui(h.entry()).Command2->isHidden()); // "Enreg. Modif." shows the change
    h.associate(plan);
    h.tickAt(at("10:00:00"), true);
    h.endAt(at("10:00:40"));
    // No "Modifications non sauvegardées": the new connection is recorded.
    QVERIFY(h.dialogs.asked.isEmpty());
    const auto log = LogFile(h.dir.path()).readAll().value();
    QCOMPARE(log.count, 2);
    QCOMPARE(int(log.records[0].heure), 1); // the record being edited is unchanged
    QCOMPARE(h.form->state().enmodif, 0);
}

void TestMonitorWindow::endWhileAnEarlierConnectionWaits() {
    Harness h;
    h.addPlan(QStringLiteral("Wanadoo"));
    h.load();
    h.tickAt(at("10:00:00"), true);
    h.endAt(at("10:00:10")); // waits: no plan matched
    h.dialogs.clear();
    h.tickAt(at("10:20:00"), true);
    h.dialogs.queue(Dialogs::Answer::Yes);
    h.endAt(at("10:21:00"));
    QCOMPARE(h.dialogs.texts(),
             (QStringList{QStringLiteral("Vous n'avez pas enregistré votre dernière connexion. "
                                         "Quitter quand même?"),
                          QStringLiteral("Selectionner un F.A.I.")}));
    QCOMPARE(h.durationFields(), strings({"00", "01", "00"}));
    QCOMPARE(h.form->state().nonenreg, 1);
}

void TestMonitorWindow::startupAfterACrashAsksToRecover_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

void TestMonitorWindow::startupAfterACrashAsksToRecover() {
    QFETCH(bool, yes);
    Harness h;
    h.addPlan(QStringLiteral("Wanadoo"));
    const int plan = h.addPlan(QStringLiteral("Free"));
    {
        // The program was killed 1 h 07 min into a connection of plan 2, the
        // second active plan.
        h.associate(plan);
        h.killedDuringAConnection(67 * 60, 60);
    }
    h.dialup.connected = false;
    h.clock.set(kToday, at("12:00:00"));
    h.dialogs.queue(yes ? Dialogs::Answer::Yes : Dialogs::Answer::No);
    h.load();
    QCOMPARE(h.strip().end(), QStringLiteral("Problème"));
    QCOMPARE(h.strip().start(), QStringLiteral("09:00:00"));
    QCOMPARE(h.dialogs.texts(),
             QStringList{QStringLiteral("Horodial a détecté une connexion de 01h 07' non "
                                        "enregistrée.\rSouhaitez vous la saisir maintenant ?")});
    QCOMPARE(h.dialogs.asked[0].icon, Dialogs::Icon::Question);
    QVERIFY(h.form->isVisible());
    QCOMPARE(!h.entry().isHidden(), yes);
    if (yes) {
        QCOMPARE(ui(h.entry()).Text1[0]->text(), QStringLiteral("01"));
        QCOMPARE(ui(h.entry()).Text1[1]->text(), QStringLiteral("07"));
        QCOMPARE(ui(h.entry()).Combo5->currentData().toInt(), plan);
        QVERIFY(ui(h.entry()).Command2->isHidden());
    }
}

void TestMonitorWindow::startupAfterMidnight() {
    Harness h;
    h.addPlan(QStringLiteral("Wanadoo"));
    QVERIFY(!StateFile(h.dir.path())
                 .write({{StateFile::Start, StoredValue::timeOfDay(at("23:00:00"))},
                         {StateFile::End, StoredValue::timeOfDay(at("01:10:00"))},
                         {StateFile::Duration, StoredValue::text(QStringLiteral("02:10:00"))}}));
    h.load();
    QCOMPARE(h.strip().start(), QStringLiteral("23:00:00"));
    QCOMPARE(h.strip().end(), QStringLiteral("25:10:00"));
    QCOMPARE(h.strip().duration(), QStringLiteral(" 2h10' 0''"));
    QCOMPARE(h.durationFields(), strings({"02", "10", "00"}));
    QVERIFY(h.dialogs.asked.isEmpty());
}

// A connection cut off is offered at the next start, once: "Oui" and the
// recording, or "Non", settle it for good; three starts, one question, at most
// one record.
void TestMonitorWindow::recoveryOfferedOnceAcrossRestarts_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

void TestMonitorWindow::recoveryOfferedOnceAcrossRestarts() {
    QFETCH(bool, yes);
    Harness h;
    const int plan = h.addPlan(QStringLiteral("Wanadoo"));
    h.associate(plan);
    h.killedDuringAConnection(67 * 60 + 20, 10);
    h.dialup.connected = false;
    // What the killed program had counted of the connection's bytes.
    {
        ConnectionStateFile file(h.dir.path());
        ConnectionStateFile::Record r = *file.read().value();
        r.bytesReceived = 7'000'000;
        r.bytesSent = 420'000;
        QVERIFY(!file.write(r));
    }
    for (int start = 1; start <= 3; ++start) {
        h.clock.set(kToday, at("12:00:00").addSecs(start * 60));
        if (start == 1) {
            h.dialogs.queue(yes ? Dialogs::Answer::Yes : Dialogs::Answer::No);
        }
        h.load();
        if (start == 1) {
            QCOMPARE(h.dialogs.texts(), QStringList{golden::unrecordedConnection(
                                            QStringLiteral("01"), QStringLiteral("07"))});
            if (yes) {
                // The duration measured until the last minute kept.
                QCOMPARE(h.durationFields(), strings({"01", "07", "00"}));
                QCOMPARE(ui(h.entry()).Combo5->currentData().toInt(), plan);
                QCOMPARE(h.form->state().nonenreg, 1);
                QVERIFY(h.entry().Command1_Click());
                QCOMPARE(h.form->state().nonenreg, 0);
            }
        } else {
            QVERIFY2(h.dialogs.asked.isEmpty(),
                     qPrintable(h.dialogs.texts().join(QLatin1Char('|'))));
        }
        h.dialogs.clear();
        QCOMPARE(LogFile(h.dir.path()).readCount().value(), yes ? 1 : 0);
        h.form.reset();
    }
    const auto ours = ConnectionStateFile(h.dir.path()).read();
    QVERIFY(ours.ok() && ours.value());
    QCOMPARE(ours.value()->status,
             yes ? ConnectionStateFile::Status::Recorded : ConnectionStateFile::Status::Dismissed);
    // The recovered connection was recorded with its volume.
    const auto volumes = VolumeFile(h.dir.path()).readAll();
    QVERIFY(volumes.ok());
    if (yes) {
        const auto log = LogFile(h.dir.path()).readAll();
        QCOMPARE(volumes.value().volumeOf(1, log.value().records.at(0)),
                 std::optional<TrafficVolume>(TrafficVolume{7'000'000, 420'000}));
    } else {
        QVERIFY(!h.dir.exists(VolumeFile::fileName()));
    }
}

// A connection that ended but waited for its plan when the program was killed
// is offered at the next start with its duration, once.
void TestMonitorWindow::endedUnrecordedOfferedOnceAtTheNextStart() {
    Harness h;
    const int plan = h.addPlan(QStringLiteral("Wanadoo"));
    h.addPlan(QStringLiteral("Free"));
    h.load();
    h.tickAt(at("10:00:00"), true);
    h.tickAt(at("10:03:00"), true);
    h.endAt(at("10:03:25"));
    QCOMPARE(h.dialogs.texts(), QStringList{QStringLiteral("Selectionner un F.A.I.")});
    h.dialogs.clear();
    h.form.reset(); // killed while the panel waits

    h.clock.set(kToday, at("11:00:00"));
    h.dialogs.queue(Dialogs::Answer::Yes);
    h.load();
    QCOMPARE(h.dialogs.texts(),
             QStringList{golden::unrecordedConnection(QStringLiteral("00"), QStringLiteral("03"))});
    QCOMPARE(h.strip().end(), QStringLiteral("10:03:25"));
    QCOMPARE(h.durationFields(), strings({"00", "03", "25"}));
    h.dialogs.clear();
    h.entry().selectPlanByData(plan);
    QVERIFY(h.entry().Command1_Click());
    QCOMPARE(LogFile(h.dir.path()).readCount().value(), 1);
    h.form.reset();

    h.load();
    QVERIFY(h.dialogs.asked.isEmpty());
    QCOMPARE(LogFile(h.dir.path()).readCount().value(), 1);
}

// The one-second timer keeps ticking while a start-up question waits: a
// connection that comes up meanwhile is timed from then, not from the answer.
void TestMonitorWindow::ticksRunWhileTheRecoveryQuestionWaits() {
    Harness h;
    const int plan = h.addPlan(QStringLiteral("Wanadoo"));
    h.associate(plan);
    // An earlier connection, cut off after two minutes.
    h.killedDuringAConnection(120, 120);
    h.clock.set(kToday, at("12:00:00"));
    h.dialup.connected = true;
    h.dialogs.queue(Dialogs::Answer::No);
    int ticksInTheBox = 0;
    h.dialogs.onAsk = [&] {
        // The box stays open 30 s: three ticks of the real timer, 10 s apart.
        for (int i = 0; i < 3; ++i) {
            h.clock.advanceSeconds(10);
            const int probes = h.dialup.probes;
            QTRY_VERIFY_WITH_TIMEOUT(h.dialup.probes > probes, 5000);
            ++ticksInTheBox;
        }
    };
    h.load();
    h.dialogs.onAsk = nullptr;
    QCOMPARE(ticksInTheBox, 3);
    QCOMPARE(h.form->state().enconex, 1);
    QCOMPARE(h.strip().start(), QStringLiteral("12:00:10"));
    QCOMPARE(h.strip().duration(), QStringLiteral("00:00:20"));
}

// The tick's own box (the last-minute warning) does not stop the monitor: the
// connection that ends while it waits is ended and recorded then.
void TestMonitorWindow::ticksRunWhileTheLastMinuteWarningWaits() {
    Harness h;
    const int plan = h.addPlan(QStringLiteral("Court"), 1, 1);
    h.addConnection(0, 59, 0, plan);
    h.load();
    h.associate(plan);
    h.clock.set(kToday, at("10:00:00"));
    h.dialup.connected = true;
    bool warned = false;
    h.dialogs.onAsk = [&] {
        if (warned) {
            return;
        }
        warned = true;
        // The link drops 5 s after the warning; the box stays open 31 s.
        h.clock.advanceSeconds(5);
        h.dialup.connected = false;
        for (int i = 0; i < 3; ++i) {
            h.clock.advanceSeconds(i == 2 ? 6 : 10);
            const int probes = h.dialup.probes;
            QTRY_VERIFY_WITH_TIMEOUT(h.dialup.probes > probes, 5000);
        }
    };
    QTimer* timer = h.form->findChild<QTimer*>(QStringLiteral("Timer1"));
    timer->start();
    QTRY_VERIFY_WITH_TIMEOUT(warned, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(h.form->state().enconex == 0, 5000);
    timer->stop();
    h.dialogs.onAsk = nullptr;
    QCOMPARE(h.dialogs.texts().first(),
             QStringLiteral("Attention : Court dernière minute du forfait."));
    // Ended at the first tick that saw it down, 15 s after the warning.
    QCOMPARE(h.strip().duration(), QStringLiteral("00:00:15"));
    QCOMPARE(LogFile(h.dir.path()).readCount().value(), 2);
}

// The day after, a plan whose period starts that day shows the new period's
// time left at the first tick past midnight, and the live debit counts from it.
void TestMonitorWindow::midnightTurnsThePeriodOver() {
    Harness h;
    const int plan = PlanFiles(h.dir.path())
                         .create(planInput(QStringLiteral("Wanadoo"), 1, 20, true, 11))
                         .value();
    h.addConnection(1, 0, 0, plan);
    h.clock.set(kToday, at("23:58:00"));
    h.load();
    QCOMPARE(h.line(0).Label9->text(), QStringLiteral("Wanadoo reste : 19h"));
    h.associate(plan);
    h.tickAt(at("23:59:30"), true);
    h.clock.set(kToday.addDays(1), at("00:00:30"));
    h.form->tick();
    QCOMPARE(h.line(0).Label9->text(), QStringLiteral("Wanadoo reste 19h59'"));
    QCOMPARE(h.form->todayLabels(),
             (QStringList{QStringLiteral("11"), QStringLiteral("03"), QStringLiteral("2002")}));
}

void TestMonitorWindow::trayTipNamesTheActiveConnection() {
    Harness h;
    h.addPlan(QStringLiteral("Wanadoo"));
    h.dialup.activeResult = {0, true, QStringLiteral(" Orange ")};
    h.load();
    QCOMPARE(h.tray.tips,
             (QStringList{QStringLiteral("Horodial"), QStringLiteral("Horodial : Orange")}));
    QCOMPARE(h.tray.removes, 0); // the tip changes; the icon stays
}

void TestMonitorWindow::endWithoutAnyPlanOpensThePlanWindowAndComesBack() {
    TempDataDir dir;
    FakeServices s;
    s.clock.set(kToday, at("10:00:00"));
    // One plan, deleted: the plan files exist but no plan is listed.
    PlanFiles plans(dir.path());
    const int deleted = plans.create(planInput(QStringLiteral("Ancien"))).value();
    QVERIFY(!plans.remove(deleted, true, {deleted}));
    // The user declined the associations and blocked the questions about them.
    s.dialup.entriesResult.names = {QStringLiteral("Orange")};
    QVERIFY(!AssocFile(dir.path()).writeBlocked(true));
    s.dialogs.queue(Dialogs::Answer::No);
    App app(s.services, dir.path());
    QCOMPARE(app.start(), -1);
    QCOMPARE(s.dialogs.asked.size(), 1);
    QCOMPARE(s.dialogs.asked[0].title, golden::associationQuestionTitle);
    s.dialogs.clear();
    Form1* main = app.mainWindow();
    QVERIFY(main != nullptr);
    main->findChild<QTimer*>(QStringLiteral("Timer1"))->stop();
    s.dialup.connected = true;
    main->tick();
    s.clock.set(kToday, at("10:03:20"));
    s.dialup.connected = false;
    main->tick();
    s.clock.set(kToday, at("10:03:21"));
    main->tick();
    // The end and the duration are kept, then the plan window opens.
    const StateFile::State state = StateFile(dir.path()).read().value();
    QCOMPARE(state.end.toTimeText(), QStringLiteral("10:03:20"));
    QCOMPARE(state.duration.toText(), QStringLiteral("00:03:20"));
    QVERIFY(s.dialogs.asked.isEmpty());
    Form2* plan = app.planWindow();
    QVERIFY(plan != nullptr);
    QVERIFY(app.mainWindow() == nullptr);

    // A plan is created and the plan window closed: the panel holds the duration.
    QTest::keyClicks(plan->Text1, QStringLiteral("Orange"));
    QTest::keyClicks(plan->Text2, QStringLiteral("20"));
    QTest::mouseClick(plan->Command1, Qt::LeftButton);
    s.dialogs.queue(Dialogs::Answer::No); // still no association when the window comes back
    QTest::mouseClick(plan->Command4, Qt::LeftButton);
    main = app.mainWindow();
    QVERIFY(main != nullptr);
    main->findChild<QTimer*>(QStringLiteral("Timer1"))->stop();
    QVERIFY(!main->entry().isHidden());
    QCOMPARE(ui(main->entry()).Text1[1]->text(), QStringLiteral("03"));
    QCOMPARE(ui(main->entry()).Text1[2]->text(), QStringLiteral("20"));
    QCOMPARE(main->state().nonenreg, 1);
    QVERIFY(!main->findChild<QAction*>(QStringLiteral("nvfai"))->isEnabled());
}

void TestMonitorWindow::closingTheAssociationPanelDebitsAtTheNextTick() {
    Harness h;
    h.addPlan(QStringLiteral("Wanadoo"));
    const int plan = h.addPlan(QStringLiteral("Free"));
    h.associate(plan);
    h.load();
    h.tickAt(at("10:00:05"), true); // rising edge: plan 2 on the second line, debited
    QCOMPARE(h.form->state().forcours, 2);
    QCOMPARE(StateFile(h.dir.path()).read().value().mark, 1);
    QVERIFY(!StateFile(h.dir.path()).writeInteger(StateFile::Mark, 0));
    h.tickAt(at("10:00:15"), true);
    QCOMPARE(StateFile(h.dir.path()).read().value().mark, 0); // mid-minute: no debit

    // The panel opened and closed mid-minute: the next tick debits whatever the
    // seconds, once.
    h.form->associations().assoc_Click();
    QVERIFY(h.form->associations().panelShown());
    QTest::mouseClick(h.form->associations().Command15, Qt::LeftButton);
    QVERIFY(!h.form->associations().panelShown());
    QCOMPARE(h.form->state().redebit, 1);
    h.tickAt(at("10:02:17"), true);
    StateFile::State state = StateFile(h.dir.path()).read().value();
    QCOMPARE(state.mark, 1);
    QCOMPARE(state.plan, plan);
    QCOMPARE(state.minutes.toText(), QStringLiteral("02")); // 2 min 12 s in
    QCOMPARE(state.hours.toText(), QStringLiteral("00"));
    QCOMPARE(h.form->state().redebit, 0);

    // The following tick, in the same minute, writes nothing.
    QVERIFY(!StateFile(h.dir.path()).writeInteger(StateFile::Mark, 0));
    h.tickAt(at("10:03:04"), true);
    QCOMPARE(StateFile(h.dir.path()).read().value().mark, 0);
    QVERIFY(h.dialogs.asked.isEmpty());
}

HORODIAL_QTEST_MAIN(TestMonitorWindow)
#include "test_monitor_window.moc"
