#include "HistoryFixture.h"
#include "history/Pacing.h"
#include "shared/VolumeText.h"

#include <gtest/gtest.h>

using namespace horodial;

namespace {

QDate day(const char* iso) {
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

} // namespace

TEST(CurrentPeriod, ResetDaysAndShortMonths) {
    struct Case {
        const char* today;
        int reset;
        const char* start;
        const char* end;
    };
    const Case cases[] = {
        {"2002-01-10", 1, "2002-01-01", "2002-01-31"},
        {"2002-01-31", 1, "2002-01-01", "2002-01-31"},
        {"2003-02-01", 1, "2003-02-01", "2003-02-28"},
        {"2004-02-29", 1, "2004-02-01", "2004-02-29"},
        {"2002-01-10", 15, "2001-12-15", "2002-01-14"},
        {"2002-01-15", 15, "2002-01-15", "2002-02-14"},
        {"2004-02-15", 15, "2004-02-15", "2004-03-14"},
        {"2003-03-14", 15, "2003-02-15", "2003-03-14"},
        // A reset day the month lacks: the period starts again on the 1st after it.
        {"2002-04-30", 31, "2002-03-31", "2002-04-30"},
        {"2002-05-01", 31, "2002-05-01", "2002-05-30"},
        {"2002-05-31", 31, "2002-05-31", "2002-06-30"},
        {"2003-02-10", 30, "2003-01-30", "2003-02-28"},
        {"2003-03-01", 30, "2003-03-01", "2003-03-29"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.today) + " reset " + std::to_string(c.reset));
        EXPECT_EQ(currentPeriod(day(c.today), c.reset), (PlanPeriod{day(c.start), day(c.end)}));
    }
}

// Over two years, for every reset day that matters: the periods follow one
// another without gap or overlap, and a connection of a day up to today counts
// in the history exactly when it lies in today's period.
TEST(CurrentPeriod, TilesTheCalendarAndAgreesWithTheHistory) {
    for (const int reset : {1, 2, 15, 28, 29, 30, 31}) {
        for (QDate t(2003, 1, 1); t <= QDate(2004, 12, 31); t = t.addDays(1)) {
            SCOPED_TRACE(t.toString(Qt::ISODate).toStdString() + " reset " + std::to_string(reset));
            const PlanPeriod p = currentPeriod(t, reset);
            ASSERT_TRUE(p.start <= t && t <= p.end);
            const PlanPeriod next = currentPeriod(t.addDays(1), reset);
            if (t < p.end) {
                ASSERT_EQ(next, p);
            } else {
                ASSERT_EQ(next.start, t.addDays(1));
            }
            for (QDate d = t.addDays(-70); d <= t; d = d.addDays(1)) {
                ASSERT_EQ(inCurrentPeriod(d.day(), d.month(), d.year(), t.day(), t.month(),
                                          t.year(), reset),
                          d >= p.start)
                    << d.toString(Qt::ISODate).toStdString();
            }
        }
    }
}

TEST(Pace, AllowanceAndRunOutOverPeriods) {
    struct Case {
        const char* name;
        const char* today;
        int reset;
        qint64 periodSeconds;
        qint64 todaySeconds;
        int daysLeft;
        qint64 allowanceMinutes;
        qint64 dayAllowanceMinutes;
        const char* runOut; // empty: none
        bool lasts;
        const char* line;
    };
    const Case cases[] = {
        {"reset 1, 31-day month, half used", "2002-01-10", 1, 10 * 3600, 3600, 22, 27, 30,
         "2002-01-20", false,
         "Forfait20 : 0h27' par jour jusqu'au 31/01, épuisé le 20/01 à ce rythme"},
        {"reset 1, first day of a 28-day February", "2002-02-01", 1, 1800, 1800, 28, 41, 42,
         "2002-03-12", true,
         "Forfait20 : 0h41' par jour jusqu'au 28/02, tient jusqu'à la remise à zéro du 01/03 à ce "
         "rythme"},
        {"reset 1, last day of a leap February", "2004-02-29", 1, 19 * 3600, 0, 1, 60, 60,
         "2004-03-02", true,
         "Forfait20 : 1h00' par jour jusqu'au 29/02, tient jusqu'à la remise à zéro du 01/03 à ce "
         "rythme"},
        // 18 h over the first 27 days: the 20 h are reached on day 30 exactly.
        {"reset 15 across the new year", "2002-01-10", 15, 18 * 3600, 1800, 5, 24, 30, "2002-01-13",
         false, "Forfait20 : 0h24' par jour jusqu'au 14/01, épuisé le 13/01 à ce rythme"},
        {"reset 15, first day, nothing used yet", "2004-02-15", 15, 0, 0, 29, 41, 41, "", false,
         "Forfait20 : 0h41' par jour jusqu'au 14/03, pas encore entamé"},
        {"seconds below a minute count as nothing", "2002-01-10", 1, 59, 59, 22, 54, 54, "", false,
         "Forfait20 : 0h54' par jour jusqu'au 31/01, pas encore entamé"},
        {"reset 15, last day, used up today", "2003-02-14", 15, 20 * 3600, 3600, 1, 0, 60, "",
         false, "Forfait20 : épuisé jusqu'à la remise à zéro du 15/02"},
        {"exceeded in a 28-day period", "2003-03-10", 15, 21 * 3600 + 15 * 60, 0, 5, 0, 0, "",
         false, "Forfait20 : épuisé et dépassé de 1h15' jusqu'à la remise à zéro du 15/03"},
        {"less than a minute a day left", "2002-01-10", 1, 1190 * 60, 0, 22, 0, 0, "2002-01-11",
         false, "Forfait20 : 0h00' par jour jusqu'au 31/01, épuisé le 11/01 à ce rythme"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PlanUse use{
            3, 1, QStringLiteral("Forfait20"), 20, c.reset, c.periodSeconds, c.todaySeconds, {}, 0};
        const PlanPacing p = pace(use, day(c.today));
        EXPECT_EQ(p.daysLeft, c.daysLeft);
        EXPECT_EQ(p.allowanceSeconds, c.allowanceMinutes * 60);
        EXPECT_EQ(p.dayAllowanceSeconds, c.dayAllowanceMinutes * 60);
        EXPECT_EQ(p.runOut, *c.runOut ? std::optional<QDate>(day(c.runOut)) : std::nullopt);
        EXPECT_EQ(p.lastsToReset, c.lasts);
        EXPECT_EQ(p.usedSeconds + p.leftSeconds, 20 * 3600);
        EXPECT_EQ(p.usedTodaySeconds, c.todaySeconds);
        EXPECT_EQ(p.periodStart.daysTo(day(c.today)) + 1, p.daysElapsed);
        EXPECT_EQ(pacingLine(p), QString::fromUtf8(c.line));
    }
}

// A running connection counts by its whole minutes, as the live debit counts it,
// and moves today's use and the allowance but not the share the day began with.
TEST(Pace, RunningConnection) {
    const PlanUse use{3, 1, QStringLiteral("Club"), 20, 1, 10 * 3600, 3600, {}, 0};
    const QDate today(2002, 1, 10);
    const PlanPacing running = pace(use, today, 30);
    EXPECT_EQ(running.leftSeconds, 570 * 60);
    EXPECT_EQ(running.usedTodaySeconds, 90 * 60);
    EXPECT_EQ(running.allowanceSeconds, 25 * 60); // 570 / 22
    EXPECT_EQ(running.dayAllowanceSeconds, pace(use, today).dayAllowanceSeconds);

    const PlanPacing usedUp = pace(use, today, 600);
    EXPECT_TRUE(usedUp.usedUp());
    EXPECT_EQ(usedUp.allowanceSeconds, 0);
    EXPECT_EQ(usedUp.runOut, std::nullopt);
    EXPECT_EQ(pacingLine(usedUp),
              QString::fromUtf8("Club : épuisé jusqu'à la remise à zéro du 01/02"));
}

// From the data: each active line's time comes from the history's own build of
// the current period; only class-1 connections that the history keeps count,
// and today's part of them comes from the connections dated today.
TEST(PacingOf, ActiveLinesFromTheHistoryOfTheCurrentPeriod) {
    test::HistoryFixture f;
    const int a = f.addPlan(QStringLiteral("Wanadoo"), 1, 20, 15, true);
    f.addPlan(QStringLiteral("Club"), 2, 0, 1, false);
    const int gone = f.addPlan(QStringLiteral("Gone"), 1, 10, 1, true, true);
    const int c = f.addPlan(QStringLiteral("Free"), 1, 10, 1, true);
    const int broken = f.addPlan(QStringLiteral("Sans heures"), 1, 0, 1, true);
    f.add(1, 0, 0, 10, 3, 2002, a, 1);       // today
    f.add(0, 0, 40, 10, 3, 2002, a, 1);      // today, under a minute
    f.add(2, 30, 0, 20, 2, 2002, a, 1);      // earlier in the period
    f.add(5, 0, 0, 10, 2, 2002, a, 1);       // before the period
    f.add(3, 0, 0, 10, 3, 2002, a, 2);       // not of the plan's class
    f.add(4, 0, 0, 10, 3, 2002, a, 1, true); // deleted record
    f.add(4, 0, 0, 10, 3, 2002, gone, 1);    // deleted plan
    f.add(0, 45, 30, 1, 3, 2002, c, 1);
    const QDate today(2002, 3, 10);

    const std::vector<PlanPacing> p = pacingOf(f.log, f.plans, today);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].plan, a);
    EXPECT_EQ(p[0].line, 1);
    EXPECT_EQ(p[0].name, QStringLiteral("Wanadoo"));
    EXPECT_EQ(p[0].periodStart, QDate(2002, 2, 15));
    EXPECT_EQ(p[0].periodEnd, QDate(2002, 3, 14));
    EXPECT_EQ(p[0].usedSeconds, 210 * 60);
    EXPECT_EQ(p[0].usedTodaySeconds, 3640);
    EXPECT_EQ(p[0].allowanceSeconds, 990 / 5 * 60);
    EXPECT_EQ(p[0].dayAllowanceSeconds, 1050 / 5 * 60); // 2 h 30 before today
    EXPECT_EQ(p[1].plan, c);
    EXPECT_EQ(p[1].line, 2);
    EXPECT_EQ(p[1].usedSeconds, 45 * 60);
    EXPECT_EQ(p[1].usedTodaySeconds, 0);
    EXPECT_EQ(p[1].periodEnd, QDate(2002, 3, 31));
    // A plan without hours (a damaged plan file) is used up, as its line says.
    EXPECT_EQ(p[2].plan, broken);
    EXPECT_TRUE(p[2].usedUp());
    EXPECT_EQ(pacingLine(p[2]),
              QString::fromUtf8("Sans heures : épuisé jusqu'à la remise à zéro du 01/04"));

    // The minutes left are the ones the plan lines show and the live debit counts from.
    const HistoryResult h = f.build(DateMode::CurrentPeriod, 10, 3, 2002);
    ASSERT_EQ(h.list1.size(), 3);
    for (std::size_t k = 0; k < p.size(); ++k) {
        EXPECT_EQ(p[k].leftSeconds / 60,
                  h.list1.at(static_cast<int>(k)).section(QLatin1Char('#'), 0, 0).toLongLong());
    }
}

TEST(PacingOf, NoPlanAndDamagedLog) {
    test::HistoryFixture f;
    EXPECT_TRUE(pacingOf(f.log, f.plans, QDate(2002, 3, 10)).empty());
    const int a = f.addPlan(QStringLiteral("Wanadoo"), 1, 20, 1, true);
    f.add(1, 0, 0, 10, 3, 2002, 200, 1); // a plan number beyond the plan file
    f.add(1, 0, 0, 10, 3, 2002, a, 1);
    f.log.count = 40; // a count beyond the records read
    const std::vector<PlanPacing> p = pacingOf(f.log, f.plans, QDate(2002, 3, 10));
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].usedTodaySeconds, 3600);
    EXPECT_EQ(p[0].usedSeconds, 3600);
}

// The bar of a plan with a data allowance shows the more used of its time and
// its volume; a plan without one, its time alone.
TEST(Pace, SharedUseIsTheMoreUsedOfTimeAndVolume) {
    constexpr qint64 Go = kBytesPerGo;
    struct Case {
        const char* what;
        int hours;
        qint64 periodSeconds;
        std::optional<qint64> allowance;
        qint64 periodBytes, runningBytes;
        double percent;
    };
    const Case cases[] = {
        {"no allowance", 20, 10 * 3600, std::nullopt, 9 * Go, 0, 50},
        {"time more used", 20, 10 * 3600, 10 * Go, 2 * Go, 0, 50},
        {"volume more used", 20, 10 * 3600, 10 * Go, 8 * Go, 0, 80},
        {"the running connection's bytes", 20, 10 * 3600, 10 * Go, 4 * Go, 4 * Go, 80},
        {"volume past its allowance", 20, 10 * 3600, 10 * Go, 12 * Go, 0, 120},
        {"time used up, volume not", 20, 20 * 3600, 10 * Go, Go, 0, 100},
        {"a plan without hours", 0, 0, 10 * Go, Go, 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlanUse use{3, 1, QStringLiteral("Club"), c.hours, 1, c.periodSeconds, 0, {}, 0};
        use.allowanceBytes = c.allowance;
        use.periodBytes = c.periodBytes;
        EXPECT_DOUBLE_EQ(pace(use, QDate(2002, 1, 10), 0, c.runningBytes).sharedUsedPercent(),
                         c.percent);
    }
}

TEST(Pace, DailyVolumeAllowance) {
    constexpr qint64 Go = kBytesPerGo;
    PlanUse use{3, 1, QStringLiteral("Club"), 20, 1, 3600, 0, {}, 0};
    use.allowanceBytes = 20 * Go;
    use.periodBytes = 2 * Go;
    // 17,5 Go left over the 22 days from 10 to 31 January, the running connection's 0,5 Go counted.
    const PlanPacing p = pace(use, QDate(2002, 1, 10), 0, Go / 2);
    EXPECT_EQ(p.usedBytes, 5 * Go / 2);
    EXPECT_EQ(p.leftBytes, 35 * Go / 2);
    EXPECT_EQ(p.dailyBytes, 35 * Go / 2 / 22);
    EXPECT_EQ(
        volumePacingLine(p),
        QString::fromUtf8("Club : 814,5 Mo par jour jusqu'au 31/01, reste 17,5 Go sur 20,0 Go"));
    use.periodBytes = 20 * Go;
    const PlanPacing usedUp = pace(use, QDate(2002, 1, 10));
    EXPECT_EQ(usedUp.dailyBytes, 0);
    EXPECT_EQ(volumePacingLine(usedUp),
              QString::fromUtf8("Club : volume épuisé jusqu'à la remise à zéro du 01/02"));
    use.allowanceBytes.reset();
    EXPECT_EQ(volumePacingLine(pace(use, QDate(2002, 1, 10))), QString());
}

// The volume counted against an allowance is that of the connections whose time
// the bar counts, each with the volume kept for it; an allowance kept under
// another plan's name is no allowance.
TEST(PacingOf, VolumesOfTheCurrentPeriodCountAgainstTheAllowance) {
    test::HistoryFixture f;
    const int a = f.addPlan(QStringLiteral("Wanadoo"), 1, 20, 15, true);
    const int b = f.addPlan(QStringLiteral("Free"), 1, 10, 1, true);
    const int inPeriod = f.add(1, 0, 0, 10, 3, 2002, a, 1);
    const int before = f.add(1, 0, 0, 10, 2, 2002, a, 1);
    const int otherClass = f.add(1, 0, 0, 9, 3, 2002, a, 2);
    const int edited = f.add(1, 0, 0, 8, 3, 2002, a, 1);
    const int deleted = f.add(1, 0, 0, 8, 3, 2002, a, 1, true);
    const int ofB = f.add(1, 0, 0, 8, 3, 2002, b, 1);
    PlanVolumes v;
    v.allowances = {{a, QStringLiteral("Wanadoo"), 250}, {b, QStringLiteral("Ancien"), 100}};
    v.volumes = f.volumesOf({inPeriod, before, otherClass, edited, deleted, ofB}, 1000000, 1000);
    // Record `edited` was changed after its volume was kept: the volume is not its own.
    f.log.records[static_cast<std::size_t>(edited - 1)].minute = 5;

    const std::vector<PlanPacing> p = pacingOf(f.log, f.plans, QDate(2002, 3, 10), &v);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].allowanceBytes, 250 * kBytesPerGo / 100);
    EXPECT_EQ(p[0].usedBytes, inPeriod * 1001000LL);
    EXPECT_EQ(p[1].allowanceBytes, std::nullopt);
    EXPECT_EQ(p[1].usedBytes, 0);
    // Without volumes, the same pacing of time.
    EXPECT_EQ(pacingOf(f.log, f.plans, QDate(2002, 3, 10))[0].usedSeconds, p[0].usedSeconds);
}
