// Desktop notifications from the real main window: the live debit's warnings
// and the automatic recording's notice go out while the window is hidden, and
// the message boxes stay as they are; the menu "Options" > "Notifications".
// Fake services over a temporary data folder; the test runs the ticks.
#include "FakeServices.h"
#include "GoldenTexts.h"
#include "QtTestMain.h"
#include "TestEnvironment.h"
#include "TestRecords.h"
#include "app/Form1.h"
#include "app/TrayIntegration.h"
#include "assoc/AssocRules.h"
#include "desktop/NotificationRules.h"
#include "log/EntryFrame.h"
#include "store/AssocFile.h"
#include "store/LogFile.h"
#include "store/PlanFiles.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace horodial;
using namespace horodial::test;

namespace {

const QDate kToday(2002, 3, 10);
const QTime kStart(10, 0, 0);

struct Harness : FakeServices {
    TempDataDir dir;
    TrayIntegration trayIntegration{tray};
    std::unique_ptr<Form1> form;
    int plan = 0;

    // Wanadoo, 20 h, with `used` minutes used this month, associated (or not)
    // with the phonebook entry the user dials.
    explicit Harness(int used = 0, bool associated = true) {
        clock.set(kToday, kStart);
        dialup.entriesResult.names = {QStringLiteral("Orange")};
        dialup.activeResult = {0, true, QStringLiteral("Orange")};
        plan = PlanFiles(dir.path()).create(planInput(QStringLiteral("Wanadoo"))).value();
        if (used > 0) {
            QVERIFY(LogFile(dir.path())
                        .append(connection(used / 60, used % 60, 0, kToday.day(), kToday.month(),
                                           kToday.year(), plan, 1))
                        .ok());
        }
        if (associated) {
            QVERIFY(!AssocFile(dir.path()).append(QStringLiteral("Orange"), plan));
        } else {
            // The user declined the associations: no question at start-up.
            QVERIFY(!AssocFile(dir.path()).writeBlocked(true));
        }
    }
    void load() {
        form = std::make_unique<Form1>(services, trayIntegration, dir.path());
        // Without any association the start-up asks whether to make them: No.
        const bool asks = AssocFile(dir.path()).readCount().valueOr(0) < 1;
        if (asks) {
            dialogs.answers.push_front(Dialogs::Answer::No);
        }
        form->load();
        if (asks) {
            QCOMPARE(dialogs.asked.size(), 1);
            QCOMPARE(dialogs.asked[0].title, golden::associationQuestionTitle);
            dialogs.clear();
        }
        form->findChild<QTimer*>(QStringLiteral("Timer1"))->stop();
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
    QAction* menuItem() { return form->findChild<QAction*>(QStringLiteral("notif")); }
    QStringList summaries() const {
        QStringList out;
        for (const auto& s : notifier.sent) {
            out << s.summary;
        }
        return out;
    }
};

const QString kLastMinute = QStringLiteral("Attention : Wanadoo dernière minute du forfait.");
const QString kUsedUp = QStringLiteral("Attention Forfait Wanadoo épuisé.");

} // namespace

class TestNotificationsWindow : public QObject {
    Q_OBJECT

  private slots:
    void debitWarnings_data();
    void debitWarnings();
    void recordingNotice_data();
    void recordingNotice();
    void recordingFinishedByHandIsNoNotice();
    void menuTurnsThemOffAndIsRemembered();
    void dayShareUsedAtStartGoesOutOnce();
    void dayShareWaitsForTheServiceFoundAfterTheLoad();
    void dayShareUsedDuringAConnection();
};

void TestNotificationsWindow::debitWarnings_data() {
    QTest::addColumn<int>("used");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("message");
    // 1200 minutes: one minute into the connection, 1 and then 0 minutes are left.
    QTest::newRow("last minute, hidden") << 1198 << false << kLastMinute;
    QTest::newRow("used up, hidden") << 1199 << false << kUsedUp;
    QTest::newRow("last minute, shown") << 1198 << true << kLastMinute;
    QTest::newRow("used up, shown") << 1199 << true << kUsedUp;
}

void TestNotificationsWindow::debitWarnings() {
    QFETCH(int, used);
    QFETCH(bool, shown);
    QFETCH(QString, message);
    Harness h(used);
    h.load();
    QVERIFY(h.form->isHidden()); // a fresh start ends in the notification area
    if (shown) {
        h.form->show();
    }
    h.tickAt(kStart, true);
    h.dialogs.clear();
    // With 1 minute left before the connection, the rising edge's debit warned
    // of the last minute already.
    const QList<FakeNotifier::Sent> before = h.notifier.sent;
    h.tickAt(kStart.addSecs(60), true);
    // The message box is shown either way.
    QCOMPARE(h.dialogs.texts(), QStringList{message});
    QCOMPARE(h.summaries().mid(before.size()), shown ? QStringList() : QStringList{message});
    if (!shown) {
        QCOMPARE(h.notifier.sent.last().urgency, Notifier::Urgency::Critical);
    }
    // The same minute debited again (a layout change asks for it) warns again in
    // a box, but the notification went out already.
    const qsizetype count = h.notifier.sent.size();
    h.form->state().redebit = 1;
    h.dialogs.clear();
    h.tickAt(kStart.addSecs(61), true);
    QCOMPARE(h.dialogs.texts(), QStringList{message});
    QCOMPARE(h.notifier.sent.size(), count);
}

void TestNotificationsWindow::recordingNotice_data() {
    QTest::addColumn<bool>("shown");
    QTest::newRow("hidden") << false;
    QTest::newRow("shown") << true;
}

void TestNotificationsWindow::recordingNotice() {
    QFETCH(bool, shown);
    Harness h;
    h.load();
    if (shown) {
        h.form->show();
    }
    h.tickAt(kStart, true);
    h.endAt(QTime(10, 5, 30));
    QVERIFY(h.dialogs.asked.isEmpty());
    QCOMPARE(LogFile(h.dir.path()).readCount().value(), 1);
    if (shown) {
        QVERIFY(h.notifier.sent.isEmpty());
        return;
    }
    // The notice shows the duration as recorded, rounded up to the minute.
    QCOMPARE(h.notifier.sent.size(), 1);
    QCOMPARE(h.notifier.sent[0].summary,
             QStringLiteral("Horodial vient d'enregistrer une connexion de : 0h  6' 0''"));
    QCOMPARE(h.notifier.sent[0].body, QStringLiteral("Avec : Wanadoo"));
}

void TestNotificationsWindow::recordingFinishedByHandIsNoNotice() {
    Harness h(0, false);
    h.load();
    h.tickAt(kStart, true);
    h.endAt(QTime(10, 5, 30));
    // Without an association the recording asks for the plan; the user picks it
    // in the window, which is in front of them.
    QCOMPARE(h.dialogs.texts(), QStringList{QStringLiteral("Selectionner un F.A.I.")});
    h.form->entry().selectPlanByData(h.plan);
    QVERIFY(h.form->entry().Command1_Click());
    QCOMPARE(LogFile(h.dir.path()).readCount().value(), 1);
    QVERIFY(h.notifier.sent.isEmpty());
}

void TestNotificationsWindow::menuTurnsThemOffAndIsRemembered() {
    Harness h(1198);
    h.load();
    // The day's share, long used, went out at the start.
    QCOMPARE(h.notifier.sent.size(), 1);
    h.notifier.sent.clear();
    QAction* item = h.menuItem();
    QVERIFY(item);
    QCOMPARE(item->text(), QStringLiteral("&Notifications"));
    QVERIFY(item->isCheckable());
    QVERIFY(item->isChecked());
    auto* options = h.form->menuBar()->findChild<QMenu*>(QStringLiteral("options"));
    QVERIFY(options && options->actions().contains(item));

    item->trigger();
    QVERIFY(!item->isChecked());
    const QSettings settings(NotificationRules::settingsFile(h.configFolder.path()),
                             QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("enabled")).toBool(), false);

    // The next start keeps them off: the warning is only a message box.
    h.load();
    QVERIFY(!h.menuItem()->isChecked());
    h.tickAt(kStart, true);
    h.dialogs.clear();
    h.tickAt(kStart.addSecs(60), true);
    QCOMPARE(h.dialogs.texts(), QStringList{kLastMinute});
    QVERIFY(h.notifier.sent.isEmpty());

    h.menuItem()->trigger();
    QVERIFY(h.menuItem()->isChecked());
    QVERIFY(NotificationRules(h.notifier, h.clock, h.configFolder.path()).enabled());
}

// 20 h from the 1st with nothing used before today: on 10 March, 22 days are
// left and the day's share is 1200 ÷ 22 = 54 minutes.
void TestNotificationsWindow::dayShareUsedAtStartGoesOutOnce() {
    Harness h(60);
    h.load();
    QCOMPARE(h.summaries(), QStringList{QStringLiteral("Wanadoo : la part du jour est utilisée.")});
    QCOMPARE(h.notifier.sent[0].body,
             QStringLiteral("Aujourd'hui 1h00' sur 0h54' par jour jusqu'au 31/03."));
    // Shown or not, started again or not: once a day.
    h.form->show();
    h.form->chartar();
    h.load();
    QCOMPARE(h.notifier.sent.size(), 1);
    // After midnight, a connection debited before any new history build: the
    // pacing still counts the 10th, which says nothing of the 11th.
    h.clock.set(kToday.addDays(1), QTime(0, 0, 30));
    h.dialup.connected = true;
    h.form->tick();
    QCOMPARE(h.form->state().enconex, 1);
    QCOMPARE(h.notifier.sent.size(), 1);
    h.form->chartar();
    QCOMPARE(h.notifier.sent.size(), 1); // nothing used on the 11th yet
}

// The program opens the session bus once its window is up, after the load's
// history build: the share used at start goes out when the service is found.
void TestNotificationsWindow::dayShareWaitsForTheServiceFoundAfterTheLoad() {
    Harness h(60);
    h.notifier.serviceThere = false;
    h.load();
    QVERIFY(h.notifier.sent.isEmpty());
    h.notifier.serviceThere = true;
    h.form->notificationServiceFound();
    QCOMPARE(h.summaries(), QStringList{QStringLiteral("Wanadoo : la part du jour est utilisée.")});
    // The service tells of itself more than once: still once a day.
    h.form->notificationServiceFound();
    QCOMPARE(h.notifier.sent.size(), 1);
}

void TestNotificationsWindow::dayShareUsedDuringAConnection() {
    Harness h(30);
    h.load();
    QVERIFY(h.notifier.sent.isEmpty());
    h.tickAt(kStart, true);
    h.tickAt(kStart.addSecs(23 * 60), true);
    QVERIFY(h.notifier.sent.isEmpty());
    // 30 recorded and 24 running: the 54 minutes of the day are used.
    h.tickAt(kStart.addSecs(24 * 60), true);
    QCOMPARE(h.summaries(), QStringList{QStringLiteral("Wanadoo : la part du jour est utilisée.")});
    QCOMPARE(h.notifier.sent[0].body,
             QStringLiteral("Aujourd'hui 0h54' sur 0h54' par jour jusqu'au 31/03."));
    h.tickAt(kStart.addSecs(25 * 60), true);
    QCOMPARE(h.notifier.sent.size(), 1);
    QVERIFY(h.dialogs.asked.isEmpty());
}

HORODIAL_QTEST_MAIN(TestNotificationsWindow)
#include "test_notifications_window.moc"
