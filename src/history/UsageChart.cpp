#include "history/UsageChart.h"

#include "shared/VolumeText.h"

#include <algorithm>

namespace horodial {

namespace {

// The chart needs the connections a build shows, not its lines.
class NoLines : public HistoryLineSink {
  public:
    void line(QStringView, int, int) override {}
};

RangeEnd rangeEndOf(const QDate& d) {
    return {d.year(), d.month(), QString::number(d.day())};
}

// The history of one plan for a request: the current period as of a day, or a
// range of dates.
HistoryResult planBuild(const HistoryFiles& files, int plan, DateMode mode, const QDate& today,
                        const PlanPeriod& range = {}) {
    ReportRequest request;
    request.today = today;
    request.planFilter = plan - 1;
    request.mode = mode;
    if (mode == DateMode::ChosenRange) {
        request.start = rangeEndOf(range.start);
        request.end = rangeEndOf(range.end);
    }
    NoLines none;
    return files.build(request, &none);
}

// The time a build counts for the plan: class 1 in whole minutes for a
// fixed-hours plan, as its plan line counts it; every class otherwise.
qint64 countedTime(const HistoryResult& build, int plan, bool fixedHours) {
    for (const PlanTotal& t : build.planTotals) {
        if (t.plan == plan) {
            return fixedHours ? t.forfaitSeconds / 60 * 60 : t.seconds;
        }
    }
    return 0;
}

// The bytes of the connections a build shows for the plan, of class 1 alone for
// a fixed-hours plan as its time; false in `any` when none has a volume.
qint64 countedBytes(const HistoryFiles& files, const HistoryResult& build, bool fixedHours,
                    const PlanVolumes& volumes, bool& any) {
    qint64 bytes = 0;
    for (const int slot : build.shownSlots) {
        const TarcomRec& r = files.log.records[static_cast<std::size_t>(slot - 1)];
        if (fixedHours && r.tarif != 1) {
            continue;
        }
        if (const auto v = volumes.volumes.volumeOf(slot, r)) {
            bytes += qint64(v->received + v->sent);
            any = true;
        }
    }
    return bytes;
}

} // namespace

qint64 UsageSeries::allowanceAt(std::size_t i, std::size_t n) const {
    if (!allowance || n == 0) {
        return 0;
    }
    return *allowance * static_cast<qint64>(i + 1) / static_cast<qint64>(n);
}

std::optional<UsageChart> usageChart(const HistoryFiles& files, int plan, const QDate& today,
                                     const PlanVolumes* volumes) {
    const int nbfai =
        std::clamp<int>(files.plans.count, 0, static_cast<int>(files.plans.plans.size()));
    if (plan < 1 || plan > nbfai || !today.isValid()) {
        return std::nullopt;
    }
    const PlanFiles::Plan& p = files.plans.plans[static_cast<std::size_t>(plan - 1)];
    if (!p.live()) {
        return std::nullopt;
    }
    UsageChart c;
    c.plan = plan;
    c.name = p.rec.nom.trimmed();
    c.today = today;
    const bool fixedHours = p.rec.tarif == 1 && p.rec.heures > 0;
    if (fixedHours) {
        c.hours = p.rec.heures;
        c.time.allowance = qint64(p.rec.heures) * 3600;
    }
    const int resetDay = files.active.resetDay(plan);

    // The current period, day by day, from the connections the history counts.
    const PlanPeriod current = currentPeriod(today, resetDay);
    for (QDate d = current.start; d <= current.end; d = d.addDays(1)) {
        c.days.push_back(d);
    }
    c.todayIndex = static_cast<std::size_t>(current.start.daysTo(today));
    c.time.days.assign(c.days.size(), 0);
    UsageSeries volume;
    volume.days.assign(c.days.size(), 0);
    bool anyVolume = false;
    if (volumes != nullptr && fixedHours) {
        if (const auto centiGo = PlanAllowances::of(volumes->allowances, plan, p.rec.nom)) {
            volume.allowance = *centiGo * kBytesPerGo / 100;
        }
    }
    const HistoryResult now = planBuild(files, plan, DateMode::CurrentPeriod, today);
    const qint64 first =
        dayNumber(current.start.year(), current.start.month(), current.start.day());
    const auto last = static_cast<qint64>(c.days.size()) - 1;
    for (const int slot : now.shownSlots) {
        const TarcomRec& r = files.log.records[static_cast<std::size_t>(slot - 1)];
        if (fixedHours && r.tarif != 1) {
            continue;
        }
        // The history also counts, from the start of a period, the days of its
        // last month after the period ends (a date ahead of today) and days the
        // month does not have: they go on the nearest day of the period.
        const qint64 i = std::clamp<qint64>(dayNumber(r.annee, r.mois, r.jour) - first, 0, last);
        c.time.days[static_cast<std::size_t>(i)] +=
            qint64(r.heure) * 3600 + qint64(r.minute) * 60 + r.seconde;
        if (volumes != nullptr) {
            if (const auto v = volumes->volumes.volumeOf(slot, r)) {
                volume.days[static_cast<std::size_t>(i)] += qint64(v->received + v->sent);
                anyVolume = true;
            }
        }
    }
    qint64 sum = 0;
    for (const qint64 day : c.time.days) {
        sum += day;
        c.time.cumulated.push_back(fixedHours ? sum / 60 * 60 : sum);
    }
    sum = 0;
    for (const qint64 day : volume.days) {
        sum += day;
        volume.cumulated.push_back(sum);
    }

    // The periods before it, each over its own dates.
    std::vector<PlanPeriod> earlier;
    for (PlanPeriod q = current; static_cast<int>(earlier.size()) < UsageChart::kPeriods - 1;) {
        q = currentPeriod(q.start.addDays(-1), resetDay);
        earlier.push_back(q);
    }
    std::reverse(earlier.begin(), earlier.end());
    for (const PlanPeriod& q : earlier) {
        c.periods.push_back(q);
        const HistoryResult then = planBuild(files, plan, DateMode::ChosenRange, today, q);
        c.time.periods.push_back(countedTime(then, plan, fixedHours));
        if (volumes != nullptr) {
            volume.periods.push_back(countedBytes(files, then, fixedHours, *volumes, anyVolume));
        }
    }
    c.periods.push_back(current);
    c.time.periods.push_back(countedTime(now, plan, fixedHours));
    if (volumes != nullptr) {
        volume.periods.push_back(countedBytes(files, now, fixedHours, *volumes, anyVolume));
    }
    if (anyVolume || volume.allowance) {
        c.volume = std::move(volume);
    }

    for (const PlanPacing& pacing : pacingOf(files.log, files.plans, today, volumes)) {
        if (pacing.plan == plan) {
            c.pacing = pacingLine(pacing);
            if (pacing.allowanceBytes) {
                c.pacing += QLatin1Char('\n') + volumePacingLine(pacing);
            }
        }
    }
    return c;
}

std::vector<int> chartPlans(const HistoryFiles& files) {
    std::vector<int> plans;
    for (const ActivePlans::Line& line : files.active.lines) {
        plans.push_back(line.numfor);
    }
    if (plans.empty()) {
        for (const PlanFiles::Plan& p : files.plans.plans) {
            if (p.n <= files.plans.count && p.live()) {
                plans.push_back(p.n);
            }
        }
    }
    return plans;
}

int chartDefaultPlan(const HistoryFiles& files) {
    const std::vector<int> plans = chartPlans(files);
    if (plans.empty()) {
        return 0;
    }
    const int faidef = files.plans.faidef;
    return std::find(plans.begin(), plans.end(), faidef) != plans.end() ? faidef : plans.front();
}

} // namespace horodial
