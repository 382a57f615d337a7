// Desktop notifications of the real program, read back from a real notification
// daemon (dunst on a private bus, drawing on a virtual X display with a window
// manager and a notification area): the warnings and the recording notice go
// out while the window is hidden in the notification area, each warning once
// across a restart, and none once notifications are turned off.
#include "GoldenTexts.h"
#include "NotificationDaemon.h"
#include "PrivateBus.h"
#include "ProgramProcess.h"
#include "TestEnvironment.h"
#include "TestRecords.h"
#include "XSession.h"
#include "store/AssocFile.h"
#include "store/LogFile.h"
#include "store/PlanFiles.h"

#include <QDate>
#include <QDir>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>

using namespace horodial;
using namespace horodial::test;
using Shown = NotificationDaemon::Shown;

namespace horodial::test {
// A notification in a test's failure message.
std::ostream& operator<<(std::ostream& os, const Shown& s) {
    return os << "{" << s.app.toStdString() << " | " << s.summary.toStdString() << " | "
              << s.body.toStdString() << " | " << s.urgency.toStdString() << "}";
}
} // namespace horodial::test

namespace {

const QString kApp = QStringLiteral("Horodial");
// Club, a one-hour plan with 59 minutes used today: its day's share is used,
// and a connection starts in its last minute. Free, a one-hour plan used up
// today: a connection starts with it used up.
const Shown kClubDayShare{
    kApp, QStringLiteral("Club : la part du jour est utilisée."), {}, QStringLiteral("NORMAL")};
const Shown kClubLastMinute{kApp, QStringLiteral("Attention : Club dernière minute du forfait."),
                            QString(), QStringLiteral("CRITICAL")};
const Shown kFreeUsedUp{kApp, QStringLiteral("Attention Forfait Free épuisé."), QString(),
                        QStringLiteral("CRITICAL")};

// What a test compares of a notification: the day share's body depends on
// the date.
Shown compared(Shown s) {
    if (s.summary == kClubDayShare.summary) {
        s.body.clear();
    }
    return s;
}
QList<Shown> compared(const QList<Shown>& all) {
    QList<Shown> out;
    for (const Shown& s : all) {
        out << compared(s);
    }
    return out;
}

// A desktop of the test's own: X display, notification area, session bus and
// notification daemon; a configuration folder (what went out is remembered
// there) and the program, started over a data folder of its own each time.
struct Desktop {
    XSession x;
    PrivateBus bus;
    std::unique_ptr<NotificationDaemon> daemon;
    TempDataDir dir;
    QString config = dir.path() + QStringLiteral("config");
    QString modem = dir.path() + QStringLiteral("modem.txt");
    int runs = 0;
    // Last, so that it ends first, before the daemon and the X server.
    std::unique_ptr<RunningProgram> program;

    QString startError() {
        if (!x.startError().isEmpty()) {
            return QStringLiteral("X session: ") + x.startError();
        }
        daemon = std::make_unique<NotificationDaemon>(bus, x.environment());
        return daemon->startError();
    }

    // Club (1 h, 59 min used today, entry Club), Free (1 h, 60 min used today,
    // entry Free) and Wanadoo (20 h, entry Orange).
    QString makeData() {
        const QString folder = dir.path() + QStringLiteral("data%1/").arg(++runs);
        QDir().mkpath(folder);
        const int club = PlanFiles(folder).create(planInput(QStringLiteral("Club"), 1, 1)).value();
        const int free = PlanFiles(folder).create(planInput(QStringLiteral("Free"), 1, 1)).value();
        const int wanadoo = PlanFiles(folder).create(planInput(QStringLiteral("Wanadoo"))).value();
        EXPECT_FALSE(AssocFile(folder).append(QStringLiteral("Club"), club));
        EXPECT_FALSE(AssocFile(folder).append(QStringLiteral("Free"), free));
        EXPECT_FALSE(AssocFile(folder).append(QStringLiteral("Orange"), wanadoo));
        const QDate today = QDate::currentDate();
        for (const auto& [plan, minutes] : {std::pair{club, 59}, std::pair{free, 60}}) {
            EXPECT_TRUE(LogFile(folder)
                            .append(connection(minutes / 60, minutes % 60, 0, today.day(),
                                               today.month(), today.year(), plan, 1))
                            .ok());
        }
        return folder;
    }
    void modemSays(const QByteArray& active) {
        dir.write(QStringLiteral("modem.txt"), "entry Club\nentry Free\nentry Orange\n" + active);
    }

    // The program, over fresh data, hidden in the notification area.
    void start() {
        program.reset();
        modemSays({});
        QProcessEnvironment env = x.environment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        program = std::make_unique<RunningProgram>(QStringLiteral(HORODIAL_BINARY),
                                                   windowArguments(makeData(), modem), env);
        ASSERT_FALSE(program->waitFor(QStringLiteral("dernière connexion")).isNull())
            << program->err().toStdString();
        const QString pid = QString::number(program->pid());
        const bool inTray = XSession::waitUntil(
            [&] {
                for (const QString& w : x.windowsMatching({QStringLiteral("--pid"), pid,
                                                           QStringLiteral("--onlyvisible"),
                                                           QStringLiteral("--name"), kApp})) {
                    const QRect g = x.geometry(w);
                    if (g.width() <= 48 && g.height() <= 48 && x.notificationArea().contains(g)) {
                        return true;
                    }
                }
                return false;
            },
            30000);
        ASSERT_TRUE(inTray) << "no icon in the notification area";
    }

    // Connects through an entry whose plan's debit warns at once; back once the
    // warning's message box is on the screen.
    void connectUntilTheWarning(const QByteArray& entry = "Club") {
        modemSays("active " + entry + " connected\n");
        const QString pid = QString::number(program->pid());
        const bool box = XSession::waitUntil(
            [&] {
                for (const QString& w : x.windowsMatching(
                         {QStringLiteral("--pid"), pid, QStringLiteral("--onlyvisible"),
                          QStringLiteral("--name"), QStringLiteral("^Horodial$")})) {
                    if (x.geometry(w).width() > 100) {
                        return true;
                    }
                }
                return false;
            },
            30000);
        ASSERT_TRUE(box) << "no warning box: " << program->err().toStdString();
    }

    // Waits until the daemon has shown `count` notifications, or a while when
    // none more is awaited, so that a late one would be seen.
    QList<Shown> shownOnce(int count) {
        QList<Shown> all;
        XSession::waitUntil(
            [&] {
                all = daemon->shown();
                return all.size() >= count && count > 0;
            },
            count > 0 ? 30000 : 1500);
        return compared(all);
    }
};

#define START_DESKTOP(d)                                                                           \
    Desktop d;                                                                                     \
    if (const QString why = d.startError(); !why.isEmpty()) {                                      \
        GTEST_SKIP() << "no desktop with a notification daemon: " << why.toStdString();            \
    }

} // namespace

TEST(NotificationsE2e, WarningsGoOutWhileHiddenOnceAcrossARestart) {
    const std::pair<QByteArray, Shown> cases[] = {{"Club", kClubLastMinute}, {"Free", kFreeUsedUp}};
    for (const auto& [entry, warning] : cases) {
        SCOPED_TRACE(entry.toStdString());
        START_DESKTOP(d);
        d.start();
        EXPECT_EQ(d.shownOnce(1), QList<Shown>{kClubDayShare});
        d.connectUntilTheWarning(entry);
        EXPECT_EQ(d.shownOnce(2), (QList<Shown>{kClubDayShare, warning}));

        // Started again the same day, over the same data: nothing already told
        // is told again.
        d.start();
        d.connectUntilTheWarning(entry);
        EXPECT_EQ(d.shownOnce(0), (QList<Shown>{kClubDayShare, warning}));
    }
}

TEST(NotificationsE2e, RecordingNoticeGoesOutWhileHidden) {
    START_DESKTOP(d);
    d.start();
    EXPECT_EQ(d.shownOnce(1), QList<Shown>{kClubDayShare});
    d.modemSays("active Orange connected\n");
    ASSERT_FALSE(d.program->waitFor(QStringLiteral("connexion établie")).isNull());
    QThread::msleep(1500);
    d.modemSays({});
    ASSERT_FALSE(d.program->waitFor(QStringLiteral("avis : ")).isNull());
    const QList<Shown> shown = d.shownOnce(2);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[1].summary.startsWith(
        QStringLiteral("Horodial vient d'enregistrer une connexion de : ")))
        << shown[1];
    EXPECT_EQ(shown[1].body, golden::recordedWith(QStringLiteral("Wanadoo")));
    EXPECT_EQ(shown[1].urgency, QStringLiteral("NORMAL"));
}

TEST(NotificationsE2e, NoneOnceTurnedOff) {
    START_DESKTOP(d);
    // The choice "Options" > "Notifications" keeps.
    QDir().mkpath(d.config + QStringLiteral("/horodial"));
    d.dir.write(QStringLiteral("config/horodial/notifications.ini"), "[General]\nenabled=false\n");
    d.start();
    d.connectUntilTheWarning();
    EXPECT_EQ(d.shownOnce(0), QList<Shown>{});
}
