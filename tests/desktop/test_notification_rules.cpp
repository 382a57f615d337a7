// Which notifications go out and which are remembered: the live debit's
// warnings, the notice of an automatic recording, the day's share of a plan, the
// switch, and the settings file that keeps them across a restart.
#include "FakeClock.h"
#include "FakeNotifier.h"
#include "desktop/NotificationRules.h"
#include "history/Pacing.h"
#include "shared/VolumeText.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace horodial;
using namespace horodial::test;

namespace {

// The day the clock starts on; all the once-a-day and once-a-period memory below is reckoned from
// it.
const QDate kToday(2002, 3, 10);

// One message with usedUp left false; quiet() has no message at all, and that is what makes it
// send nothing.
PlanWarnings lastMinute(const QString& name) {
    PlanWarnings d;
    d.messages = {QStringLiteral("Attention : ") + name +
                  QStringLiteral(" dernière minute du forfait.")};
    return d;
}

// Like lastMinute but flagged as used up, so it is remembered under a kind of its own.
PlanWarnings usedUp(const QString& name) {
    PlanWarnings d;
    d.usedUp = true;
    d.messages = {QStringLiteral("Attention Forfait ") + name + QStringLiteral(" épuisé.")};
    return d;
}

PlanWarnings quiet() {
    return PlanWarnings();
}

// Plan 2 with a fixed period, where only the seconds vary; the period end is the date that the day
// share's body shows.
PlanPacing share(qint64 usedToday, qint64 allowance, qint64 left) {
    PlanPacing s;
    s.plan = 2;
    s.name = QStringLiteral("Forfait20");
    s.periodStart = QDate(2002, 2, 15);
    s.periodEnd = QDate(2002, 3, 14);
    s.usedTodaySeconds = usedToday;
    s.dayAllowanceSeconds = allowance;
    s.leftSeconds = left;
    return s;
}

struct Rig {
    QTemporaryDir config;
    // Declared after the folder, the clock and the notifier, so rules is built over them in that
    // order.
    FakeClock clock{QDateTime(kToday, QTime(10, 0))};
    FakeNotifier notifier;
    NotificationRules rules{notifier, clock, config.path()};

    // The program started again over the same settings file.
    NotificationRules restarted() { return NotificationRules(notifier, clock, config.path()); }
    // Only the summaries, in the order they were sent.
    QStringList summaries() const {
        QStringList out;
        for (const auto& s : notifier.sent) {
            out << s.summary;
        }
        return out;
    }
};

} // namespace

// liveDebit returns how many notifications went out; a warning goes out only while the window is
// hidden, as a critical one whose summary is the first message and whose body is empty.
TEST(NotificationRules, LiveDebitWarningsGoOutOnlyWhileTheWindowIsHidden) {
    struct Case {
        const char* what;
        PlanWarnings display;
        bool hidden;
        int sent;
        Notifier::Urgency urgency;
    };
    const QString name = QStringLiteral("Wanadoo");
    const Case cases[] = {
        {"last minute, hidden", lastMinute(name), true, 1, Notifier::Urgency::Critical},
        {"used up, hidden", usedUp(name), true, 1, Notifier::Urgency::Critical},
        {"last minute, shown", lastMinute(name), false, 0, {}},
        {"used up, shown", usedUp(name), false, 0, {}},
        {"a minute without warning", quiet(), true, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        EXPECT_EQ(rig.rules.liveDebit(3, 1, c.display, c.hidden), c.sent);
        // The ASSERT stops the case before sent[0] is read when nothing was expected.
        ASSERT_EQ(rig.notifier.sent.size(), c.sent);
        if (c.sent) {
            EXPECT_EQ(rig.notifier.sent[0].summary, c.display.messages[0]);
            EXPECT_EQ(rig.notifier.sent[0].body, QString());
            EXPECT_EQ(rig.notifier.sent[0].urgency, c.urgency);
        }
    }
}

// The memory is kept per plan, per kind and per day in the settings file, so a new instance over
// the same folder still knows what went out; four sends in all: last minute for plan 3, used up
// for plan 3, last minute for plan 4, and the next day's.
TEST(NotificationRules, EachWarningGoesOutOnceADayForAPlanAcrossARestart) {
    Rig rig;
    const QString name = QStringLiteral("Wanadoo");
    EXPECT_EQ(rig.rules.liveDebit(3, 1, lastMinute(name), true), 1);
    // The same minute debited again (a layout change), and after a restart.
    EXPECT_EQ(rig.rules.liveDebit(3, 1, lastMinute(name), true), 0);
    EXPECT_EQ(rig.restarted().liveDebit(3, 1, lastMinute(name), true), 0);
    // Another kind, another plan: each its own.
    EXPECT_EQ(rig.restarted().liveDebit(3, 1, usedUp(name), true), 1);
    EXPECT_EQ(rig.restarted().liveDebit(4, 1, lastMinute(name), true), 1);
    EXPECT_EQ(rig.restarted().liveDebit(3, 1, usedUp(name), true), 0);
    // The next day the same warnings go out again.
    rig.clock.advanceDays(1);
    EXPECT_EQ(rig.restarted().liveDebit(3, 1, lastMinute(name), true), 1);
    EXPECT_EQ(rig.notifier.sent.size(), 4);
}

// Writing one entry on a new day drops every earlier day's entries, so after 40 days only the new
// key for plan 1 is left; its value ends with that new day.
TEST(NotificationRules, TheFileKeepsOnlyTodaysEntries) {
    Rig rig;
    for (int plan = 1; plan <= 3; ++plan) {
        rig.rules.liveDebit(plan, 1, lastMinute(QStringLiteral("P")), true);
    }
    rig.clock.advanceDays(40); // another period
    rig.rules.liveDebit(1, 1, usedUp(QStringLiteral("P")), true);
    QSettings settings(rig.rules.settingsFile(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("sent"));
    EXPECT_EQ(settings.childKeys(), QStringList{QStringLiteral("1-usedUp")});
    EXPECT_EQ(settings.value(QStringLiteral("1-usedUp")).toString(),
              QStringLiteral("2002-04-01 2002-04-19"));
    // The file lies in a horodial folder under the configuration path given to the rules.
    EXPECT_EQ(rig.rules.settingsFile(),
              QDir(rig.config.path()).filePath(QStringLiteral("horodial/notifications.ini")));
}

// With no notification service every call reports nothing sent, and no settings file is written.
TEST(NotificationRules, NothingIsSentOrRememberedWithoutAService) {
    Rig rig;
    rig.notifier.serviceThere = false;
    EXPECT_EQ(rig.rules.liveDebit(3, 1, lastMinute(QStringLiteral("W")), true), 0);
    EXPECT_FALSE(rig.rules.recorded(QStringLiteral("0h 5'30''"), QStringLiteral("Avec : W"), true));
    EXPECT_FALSE(rig.rules.dayShare(share(3600, 3000, 50000)));
    EXPECT_TRUE(rig.notifier.sent.isEmpty());
    EXPECT_FALSE(QFile::exists(rig.rules.settingsFile()));
    // The service comes: what was not sent was not taken for sent.
    rig.notifier.serviceThere = true;
    EXPECT_TRUE(rig.rules.dayShare(share(3600, 3000, 50000)));
}

// setEnabled returns whether the switch was saved; a restarted instance reads it back from the
// file.
TEST(NotificationRules, TheSwitchStopsEverythingAndIsRemembered) {
    Rig rig;
    EXPECT_TRUE(rig.rules.enabled());
    EXPECT_TRUE(rig.rules.setEnabled(false));
    EXPECT_FALSE(rig.restarted().enabled());
    // While the switch is off, none of the three kinds of notification goes out.
    EXPECT_EQ(rig.rules.liveDebit(3, 1, lastMinute(QStringLiteral("W")), true), 0);
    EXPECT_FALSE(rig.rules.recorded(QStringLiteral("0h 5'30''"), QStringLiteral("Avec : W"), true));
    EXPECT_FALSE(rig.rules.dayShare(share(3600, 3000, 50000)));
    EXPECT_TRUE(rig.notifier.sent.isEmpty());
    EXPECT_TRUE(rig.rules.setEnabled(true));
    EXPECT_TRUE(rig.restarted().enabled());
    EXPECT_EQ(rig.rules.liveDebit(3, 1, lastMinute(QStringLiteral("W")), true), 1);
}

TEST(NotificationRules, ASettingsFileThatCannotBeWrittenChangesNothingElse) {
    Rig rig;
    const QString folder = QDir(rig.config.path()).filePath(QStringLiteral("horodial"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // A read-only folder, even for root: a file stands where the folder should be.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Saving fails, yet the switch still changes in memory for this run; turning it back on fails
    // to save too but still takes effect.
    EXPECT_FALSE(rig.rules.setEnabled(false));
    EXPECT_FALSE(rig.rules.enabled()); // for this run
    EXPECT_FALSE(rig.rules.setEnabled(true));
    // Sent, but not remembered: the program goes on.
    EXPECT_EQ(rig.rules.liveDebit(3, 1, lastMinute(QStringLiteral("W")), true), 1);
    EXPECT_EQ(rig.notifier.sent.size(), 1);
}

// recorded() sends only when the window was hidden, with normal urgency, the duration in the
// summary and the given text as the body; recordings are never deduplicated.
TEST(NotificationRules, TheRecordingNoticeGoesOutWhenTheWindowWasHidden) {
    Rig rig;
    EXPECT_FALSE(
        rig.rules.recorded(QStringLiteral("0h 5'30''"), QStringLiteral("Avec : W"), false));
    EXPECT_TRUE(rig.rules.recorded(QStringLiteral("0h 5'30''"), QStringLiteral("Avec : W"), true));
    // Each recording is its own: a second one goes out as well.
    EXPECT_TRUE(rig.rules.recorded(QStringLiteral("1h12' 0''"), QStringLiteral("Avec : W"), true));
    ASSERT_EQ(rig.notifier.sent.size(), 2);
    EXPECT_EQ(rig.notifier.sent[0].summary,
              QStringLiteral("Horodial vient d'enregistrer une connexion de : 0h 5'30''"));
    EXPECT_EQ(rig.notifier.sent[0].body, QStringLiteral("Avec : W"));
    EXPECT_EQ(rig.notifier.sent[0].urgency, Notifier::Urgency::Normal);
}

// A share goes out once today's use reaches the day's allowance and the plan still has time left:
// 4320 of 4320 goes out, 4260 does not, and a left of 0 or below sends nothing.
TEST(NotificationRules, TheDaysShareOnceADayForAPlanWithTimeLeft) {
    struct Case {
        const char* what;
        qint64 usedToday, allowance, left;
        bool sent;
    };
    const Case cases[] = {
        {"a minute short of the share", 4260, 4320, 40000, false},
        {"exactly the share", 4320, 4320, 40000, true},
        {"past the share", 5000, 4320, 1000, true},
        {"nothing used today", 0, 4320, 40000, false},
        {"the plan used up", 5000, 4320, 0, false},
        {"the plan exceeded", 5000, 4320, -600, false},
        {"no share at all", 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new rig for each case, so one case's memory cannot hide another case's send.
        Rig rig;
        EXPECT_EQ(rig.rules.dayShare(share(c.usedToday, c.allowance, c.left)), c.sent);
        EXPECT_EQ(rig.notifier.sent.size(), c.sent ? 1 : 0);
    }
    Rig rig;
    ASSERT_TRUE(rig.rules.dayShare(share(4500, 4320, 40000)));
    EXPECT_EQ(rig.notifier.sent[0].summary,
              QStringLiteral("Forfait20 : la part du jour est utilisée."));
    // 4500 s is 75 minutes, shown as 1h15', and 4320 s is 72 minutes, shown as 1h12'; the end date
    // is the period end as day/month.
    EXPECT_EQ(rig.notifier.sent[0].body,
              QStringLiteral("Aujourd'hui 1h15' sur 1h12' par jour jusqu'au 14/03."));
    // Once sent, the share is not sent again that day whatever the use, not even after a restart;
    // the next day it goes out again.
    EXPECT_FALSE(rig.rules.dayShare(share(5000, 4320, 40000)));
    EXPECT_FALSE(rig.restarted().dayShare(share(6000, 4320, 40000)));
    rig.clock.advanceDays(1);
    EXPECT_TRUE(rig.restarted().dayShare(share(4400, 4320, 36000)));
}

// The last tenth of a plan's volume and its volume used up: each once a period,
// across a restart, and again in the next period; nothing for a plan without
// an allowance or with notifications turned off.
TEST(NotificationRules, VolumeWarningsOnceEachPerPeriod) {
    constexpr qint64 Go = kBytesPerGo;
    // A plan with 10 Go of volume and no time share, whose period runs from start to the day
    // before the same day of the next month.
    auto volume = [](qint64 used, const QDate& start = QDate(2002, 2, 15)) {
        PlanPacing s = share(0, 0, 40000);
        s.periodStart = start;
        s.periodEnd = start.addMonths(1).addDays(-1);
        s.allowanceBytes = 10 * Go;
        s.usedBytes = used;
        s.leftBytes = 10 * Go - used;
        return s;
    };
    using Kind = NotificationRules::Kind;
    Rig rig;
    // 8.999 Go is just under nine tenths of 10 Go; exactly 9 Go crosses into the last tenth.
    EXPECT_EQ(rig.rules.volume(volume(8999 * Go / 1000)), std::nullopt);
    EXPECT_EQ(rig.rules.volume(volume(9 * Go)), Kind::VolumeLastTenth);
    EXPECT_EQ(rig.rules.volume(volume(9500 * Go / 1000)), std::nullopt);
    EXPECT_EQ(rig.restarted().volume(volume(9600 * Go / 1000)), std::nullopt);
    rig.clock.advanceDays(1); // once a period, not once a day
    EXPECT_EQ(rig.restarted().volume(volume(9700 * Go / 1000)), std::nullopt);
    // Used up at 10 Go is a separate kind, so it is sent even though the last tenth went out
    // earlier; more use after that sends nothing.
    EXPECT_EQ(rig.rules.volume(volume(10 * Go)), Kind::VolumeUsedUp);
    EXPECT_EQ(rig.rules.volume(volume(12 * Go)), std::nullopt);
    ASSERT_EQ(rig.notifier.sent.size(), 2u);
    EXPECT_EQ(rig.notifier.sent[0].summary,
              QString::fromUtf8("Attention : Forfait20, dernier dixième du volume du forfait."));
    // The reset day shown is the day after periodEnd, which is the period's start one month on.
    EXPECT_EQ(rig.notifier.sent[0].body,
              QString::fromUtf8("9,0 Go utilisés sur 10,0 Go ; remise à zéro le 15/03."));
    EXPECT_EQ(rig.notifier.sent[1].summary,
              QString::fromUtf8("Attention Forfait Forfait20 : volume épuisé."));
    EXPECT_EQ(rig.notifier.sent[1].urgency, Notifier::Urgency::Critical);
    // The next period warns again; the time warnings' memory of the day is untouched.
    EXPECT_EQ(rig.rules.volume(volume(9500 * Go / 1000, QDate(2002, 3, 15))),
              Kind::VolumeLastTenth);

    PlanPacing noAllowance = volume(10 * Go);
    // With no volume allowance, no volume warning can go out.
    noAllowance.allowanceBytes.reset();
    Rig other;
    EXPECT_EQ(other.rules.volume(noAllowance), std::nullopt);
    // While switched off, dayShares neither sends nor records, so once it is on again the same
    // call sends the used-up notice, and only that one, not the last tenth as well.
    other.rules.setEnabled(false);
    other.rules.dayShares({volume(10 * Go)}, kToday);
    EXPECT_TRUE(other.notifier.sent.empty());
    other.rules.setEnabled(true);
    other.rules.dayShares({volume(10 * Go)}, kToday);
    EXPECT_EQ(other.summaries(),
              QStringList{QString::fromUtf8("Attention Forfait Forfait20 : volume épuisé.")});
}
