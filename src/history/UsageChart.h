#pragma once

#include "history/HistoryFiles.h"
#include "history/Pacing.h"

#include <QDate>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace horodial {

// One measure of a plan's use over the chart's days and periods: its time, and
// the bytes its connections carried, each with its own allowance or none.
struct UsageSeries {
    std::vector<qint64> days;      // each day of the current period
    std::vector<qint64> cumulated; // at the end of each day, as the plan counts it
    std::vector<qint64> periods;   // each period, oldest first, the current one last
    // What the plan includes per period; none for a plan without fixed hours.
    std::optional<qint64> allowance;

    // The allowance as it would stand at the end of day i (0-based) of a period
    // of n days: from 0 at the period's start to the whole at its end.
    qint64 allowanceAt(std::size_t i, std::size_t n) const;
};

// What the usage chart shows for one plan as of a day: its current period day
// by day and its last twelve periods. The figures are the history's: the
// current period's connections are those the history counts for the plan as of
// that day, the earlier periods' those of the same date range; a fixed-hours
// plan counts its class-1 time in whole minutes, as its plan line does, any
// other plan the time of every class.
struct UsageChart {
    static constexpr int kPeriods = 12;

    int plan = 0;
    QString name;  // trimmed
    int hours = 0; // per period; 0 for a plan without fixed hours
    QDate today;
    std::vector<QDate> days;         // the current period, day by day
    std::size_t todayIndex = 0;      // today's place in days
    std::vector<PlanPeriod> periods; // the last twelve, oldest first
    UsageSeries time;                // seconds
    // Bytes received and sent, for a plan with a data allowance or whose
    // connections of these periods have volumes kept; none otherwise.
    std::optional<UsageSeries> volume;
    // The plan's daily allowance as the report's pacing writes it; empty for a
    // plan that is not active.
    QString pacing;

    bool fixedHours() const { return time.allowance.has_value(); }
};

// The chart of a live plan (plan number) over files, as of today; none for a
// number that names no live plan. With volumes, its volume series.
std::optional<UsageChart> usageChart(const HistoryFiles& files, int plan, const QDate& today,
                                     const PlanVolumes* volumes = nullptr);

// The plans the chart offers: the active plans in line order, or every live
// plan when none is active.
std::vector<int> chartPlans(const HistoryFiles& files);
// The plan the chart opens on: the default plan when it is offered, else the
// first one offered; 0 when there is no plan.
int chartDefaultPlan(const HistoryFiles& files);

} // namespace horodial
