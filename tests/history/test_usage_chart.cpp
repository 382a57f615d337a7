// The usage chart's figures, computed without widgets: the current period day
// by day and the last twelve periods, checked against the history's own totals.
#include "HistoryFixture.h"

#include "history/UsageChart.h"
#include "shared/VolumeText.h"

#include <gtest/gtest.h>

using namespace horodial;
using horodial::test::HistoryFixture;

namespace {

struct Use {
    QDate day;
    int h, m, s;
    int tarif;
};

struct Case {
    const char* name;
    int resetDay;
    int hours; // 0: a plan without fixed hours (class 2)
    QDate today;
    QDate periodStart;
    QDate periodEnd;
    std::vector<Use> uses;
    // Expected seconds of some days of the current period, by date; every other day is 0.
    std::vector<std::pair<QDate, qint64>> days;
};

HistoryFiles filesOf(const HistoryFixture& fx) {
    return {fx.log, fx.plans, activePlansFrom(fx.plans), {}, {}};
}

// What the history counts against the plan over a period: the plan line's used
// minutes for the current one, the totals of a date range for the others.
qint64 historyTime(const HistoryFixture& fx, int plan, bool fixed, DateMode mode, const QDate& asOf,
                   const PlanPeriod& range = {}) {
    HistoryInput in = fx.input(mode, asOf.day(), asOf.month(), asOf.year(), plan - 1);
    in.rangeStart = {range.start.year(), range.start.month(), QString::number(range.start.day())};
    in.rangeEnd = {range.end.year(), range.end.month(), QString::number(range.end.day())};
    for (const PlanTotal& t : buildHistory(in).planTotals) {
        if (t.plan == plan) {
            return fixed ? t.forfaitSeconds / 60 * 60 : t.seconds;
        }
    }
    return 0;
}

class UsageChartPeriods : public ::testing::TestWithParam<Case> {};

TEST_P(UsageChartPeriods, DaysAndPeriodsAreTheHistorys) {
    const Case& c = GetParam();
    HistoryFixture fx;
    const bool fixed = c.hours > 0;
    const int plan = fx.addPlan(QStringLiteral("Club"), fixed ? 1 : 2, c.hours, c.resetDay, fixed);
    // Another plan's use never shows.
    const int other = fx.addPlan(QStringLiteral("Autre"), 1, 10, 1, true);
    fx.add(5, 0, 0, c.today.day(), c.today.month(), c.today.year(), other, 1);
    for (const Use& u : c.uses) {
        fx.add(u.h, u.m, u.s, u.day.day(), u.day.month(), u.day.year(), plan, u.tarif);
    }
    const HistoryFiles files = filesOf(fx);
    const auto chart = usageChart(files, plan, c.today);
    ASSERT_TRUE(chart);

    ASSERT_FALSE(chart->days.empty());
    EXPECT_EQ(chart->days.front(), c.periodStart);
    EXPECT_EQ(chart->days.back(), c.periodEnd);
    EXPECT_EQ(chart->days.size(), std::size_t(c.periodStart.daysTo(c.periodEnd) + 1));
    EXPECT_EQ(chart->days[chart->todayIndex], c.today);
    ASSERT_EQ(chart->time.days.size(), chart->days.size());
    ASSERT_EQ(chart->time.cumulated.size(), chart->days.size());
    for (std::size_t i = 0; i < chart->days.size(); ++i) {
        qint64 expected = 0;
        for (const auto& [day, seconds] : c.days) {
            if (day == chart->days[i]) {
                expected = seconds;
            }
        }
        EXPECT_EQ(chart->time.days[i], expected) << qPrintable(chart->days[i].toString());
    }

    // The period's time is the history's, for the plan line and the totals alike.
    const qint64 current = historyTime(fx, plan, fixed, DateMode::CurrentPeriod, c.today);
    EXPECT_EQ(chart->time.cumulated.back(), current);
    ASSERT_EQ(chart->time.periods.size(), std::size_t(UsageChart::kPeriods));
    ASSERT_EQ(chart->periods.size(), std::size_t(UsageChart::kPeriods));
    EXPECT_EQ(chart->time.periods.back(), current);
    if (fixed) {
        const BarUpdate bar =
            fx.build(DateMode::CurrentPeriod, c.today.day(), c.today.month(), c.today.year())
                .bars[0];
        EXPECT_EQ(current, (qint64(c.hours) * 60 - bar.minutesLeft) * 60);
        EXPECT_EQ(chart->time.allowance, qint64(c.hours) * 3600);
        EXPECT_FALSE(chart->pacing.isEmpty());
    } else {
        EXPECT_FALSE(chart->time.allowance);
    }
    // The earlier periods follow one another up to the current one, each with
    // the history's total over its dates.
    EXPECT_EQ(chart->periods.back().start, c.periodStart);
    for (std::size_t i = 0; i + 1 < chart->periods.size(); ++i) {
        EXPECT_EQ(chart->periods[i].end.addDays(1), chart->periods[i + 1].start);
        EXPECT_EQ(chart->time.periods[i],
                  historyTime(fx, plan, fixed, DateMode::ChosenRange, c.today, chart->periods[i]))
            << i;
    }
    // Cumulated time never falls and ends where the days add up to.
    qint64 sum = 0;
    for (std::size_t i = 0; i < chart->days.size(); ++i) {
        sum += chart->time.days[i];
        EXPECT_EQ(chart->time.cumulated[i], fixed ? sum / 60 * 60 : sum);
    }
}

const QDate d(int y, int m, int day) {
    return QDate(y, m, day);
}

INSTANTIATE_TEST_SUITE_P(
    Table, UsageChartPeriods,
    ::testing::Values(
        // Reset on the 1st: the calendar month. A class-2 connection does not
        // count against the plan's hours; the 5th has no use; seconds below a
        // minute of the period's sum are left out, as the plan line leaves them.
        Case{"reset1",
             1,
             20,
             d(2026, 3, 10),
             d(2026, 3, 1),
             d(2026, 3, 31),
             {{d(2026, 3, 2), 1, 0, 0, 1},
              {d(2026, 3, 2), 0, 10, 30, 1},
              {d(2026, 3, 5), 2, 0, 0, 2},
              {d(2026, 3, 10), 0, 30, 45, 1},
              {d(2026, 2, 28), 3, 0, 0, 1},
              {d(2025, 3, 15), 4, 0, 0, 1}},
             {{d(2026, 3, 2), 4230}, {d(2026, 3, 10), 1845}}},
        // Reset on the 15th, before it in the month: the period began in February.
        Case{"reset15",
             15,
             10,
             d(2026, 3, 10),
             d(2026, 2, 15),
             d(2026, 3, 14),
             {{d(2026, 2, 14), 1, 0, 0, 1},
              {d(2026, 2, 15), 0, 45, 0, 1},
              {d(2026, 3, 10), 1, 0, 0, 1},
              {d(2026, 1, 20), 2, 0, 0, 1}},
             {{d(2026, 2, 15), 2700}, {d(2026, 3, 10), 3600}}},
        // A period across the new year.
        Case{"newYear",
             15,
             10,
             d(2026, 1, 5),
             d(2025, 12, 15),
             d(2026, 1, 14),
             {{d(2025, 12, 31), 1, 30, 0, 1}, {d(2026, 1, 1), 0, 20, 0, 1}},
             {{d(2025, 12, 31), 5400}, {d(2026, 1, 1), 1200}}},
        // A plan over its hours: 2 hours, 3 h 15 used.
        Case{"over",
             1,
             2,
             d(2026, 4, 30),
             d(2026, 4, 1),
             d(2026, 4, 30),
             {{d(2026, 4, 3), 2, 0, 0, 1}, {d(2026, 4, 30), 1, 15, 0, 1}},
             {{d(2026, 4, 3), 7200}, {d(2026, 4, 30), 4500}}},
        // A plan without fixed hours counts every class, to the second.
        Case{"noHours",
             1,
             0,
             d(2026, 2, 28),
             d(2026, 2, 1),
             d(2026, 2, 28),
             {{d(2026, 2, 3), 0, 1, 7, 2}, {d(2026, 2, 3), 0, 0, 20, 4}},
             {{d(2026, 2, 3), 87}}}),
    [](const ::testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

TEST(UsageChart, TwelvePeriodsWithTheirOwnTotals) {
    HistoryFixture fx;
    const int plan = fx.addPlan(QStringLiteral("Club"), 1, 20, 15, true);
    // One connection of n hours in each period, the oldest of them a year back.
    for (int n = 1; n <= 12; ++n) {
        const QDate day = QDate(2025, 3, 20).addMonths(n - 1);
        fx.add(n, 0, 0, day.day(), day.month(), day.year(), plan, 1);
    }
    // Deleted connections and the period before the twelve never show.
    fx.add(9, 0, 0, 20, 2, 2026, plan, 1, true);
    fx.add(9, 0, 0, 20, 2, 2025, plan, 1);
    const auto chart = usageChart(filesOf(fx), plan, QDate(2026, 2, 20));
    ASSERT_TRUE(chart);
    ASSERT_EQ(chart->periods.size(), 12u);
    EXPECT_EQ(chart->periods.front().start, QDate(2025, 3, 15));
    EXPECT_EQ(chart->periods.back().start, QDate(2026, 2, 15));
    for (int n = 1; n <= 12; ++n) {
        EXPECT_EQ(chart->time.periods[std::size_t(n - 1)], qint64(n) * 3600) << n;
    }
    // The allowance runs from 0 to the plan's hours at the period's end.
    const std::size_t days = chart->days.size();
    EXPECT_EQ(chart->time.allowanceAt(days - 1, days), 20 * 3600);
    EXPECT_EQ(chart->time.allowanceAt(0, 28), 20 * 3600 / 28);
}

TEST(UsageChart, PlansOfferedAndRefused) {
    HistoryFixture fx;
    const int a = fx.addPlan(QStringLiteral("A"), 2, 0, 1, false);
    const int b = fx.addPlan(QStringLiteral("B"), 1, 20, 1, true);
    const int gone = fx.addPlan(QStringLiteral("C"), 1, 20, 1, true, true);
    const int c = fx.addPlan(QStringLiteral("D"), 1, 30, 1, true);
    fx.plans.faidef = c;
    const HistoryFiles files = filesOf(fx);
    EXPECT_EQ(chartPlans(files), (std::vector<int>{b, c}));
    EXPECT_EQ(chartDefaultPlan(files), c);
    EXPECT_FALSE(usageChart(files, gone, QDate(2026, 1, 1)));
    EXPECT_FALSE(usageChart(files, 9, QDate(2026, 1, 1)));
    EXPECT_TRUE(usageChart(files, a, QDate(2026, 1, 1)));

    // Without an active plan every live plan is offered.
    HistoryFixture none;
    none.addPlan(QStringLiteral("A"), 2, 0, 1, false);
    none.addPlan(QStringLiteral("B"), 1, 20, 1, false, true);
    EXPECT_EQ(chartPlans(filesOf(none)), (std::vector<int>{1}));
    EXPECT_EQ(chartDefaultPlan(filesOf(HistoryFixture{})), 0);
}

} // namespace

// The volume series counts the bytes of the same connections as the time, day by
// day and period by period, against the plan's data allowance; a plan with
// neither volumes nor an allowance has none.
TEST(UsageChart, VolumeSeriesBesideTheTime) {
    HistoryFixture fx;
    const int plan = fx.addPlan(QStringLiteral("Club"), 1, 20, 1, true);
    const int other = fx.addPlan(QStringLiteral("Free"), 1, 10, 1, true);
    const int today = fx.add(1, 0, 0, 10, 3, 2026, plan, 1);
    const int earlier = fx.add(1, 0, 0, 3, 3, 2026, plan, 1);
    const int lastMonth = fx.add(1, 0, 0, 3, 2, 2026, plan, 1);
    const int otherClass = fx.add(1, 0, 0, 4, 3, 2026, plan, 2);
    fx.add(1, 0, 0, 4, 3, 2026, other, 1); // no volume kept
    PlanVolumes v;
    v.allowances = {{plan, QStringLiteral("Club"), 1000}};
    v.volumes = fx.volumesOf({today, earlier, lastMonth, otherClass}, 1000, 1);
    const auto chart = usageChart(filesOf(fx), plan, QDate(2026, 3, 10), &v);
    ASSERT_TRUE(chart && chart->volume);
    const UsageSeries& vol = *chart->volume;
    EXPECT_EQ(vol.allowance, 10 * kBytesPerGo);
    ASSERT_EQ(vol.days.size(), 31u);
    EXPECT_EQ(vol.days[2], earlier * 1001);
    EXPECT_EQ(vol.days[3], 0); // the other class is not the plan's time, nor its volume
    EXPECT_EQ(vol.days[9], today * 1001);
    EXPECT_EQ(vol.cumulated[9], (today + earlier) * 1001);
    ASSERT_EQ(vol.periods.size(), 12u);
    EXPECT_EQ(vol.periods[11], (today + earlier) * 1001);
    EXPECT_EQ(vol.periods[10], lastMonth * 1001);
    EXPECT_TRUE(chart->pacing.contains(QString::fromUtf8("par jour jusqu'au 31/03, reste")));

    EXPECT_FALSE(usageChart(filesOf(fx), other, QDate(2026, 3, 10), &v)->volume);
    EXPECT_FALSE(usageChart(filesOf(fx), plan, QDate(2026, 3, 10))->volume);
}
