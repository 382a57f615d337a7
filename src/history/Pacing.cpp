/*
 * Works out how each active plan's time and byte allowances are being used over its current
 * period, and words it as lines of text. pacingOf runs the history build in current-period mode
 * for each plan line's time. planUses adds today's tariff-1 seconds and the period's bytes from
 * the log and the volumes. pace turns these into used, left, per-day shares and a run-out date,
 * and pacingLine and volumePacingLine word the result. currentPeriod finds the period by walking
 * day by day around today with inCurrentPeriod.
 */
#include "history/Pacing.h"

#include "shared/VolumeText.h"

#include <algorithm>

namespace horodial {

namespace {

// A period is never longer than two months; the bound only guards the loops.
constexpr int kLongestPeriod = 62;

// inCurrentPeriod decides whether day falls in the period that holds asOf, for that reset day.
bool countsAsOf(const QDate& day, const QDate& asOf, int resetDay) {
    return inCurrentPeriod(day.day(), day.month(), day.year(), asOf.day(), asOf.month(),
                           asOf.year(), resetDay);
}

QString dayMonth(const QDate& d) {
    return d.toString(QStringLiteral("dd/MM"));
}

} // namespace

PlanPeriod currentPeriod(const QDate& today, int resetDay) {
    // An invalid date gives a period from itself to itself, with no walk.
    if (!today.isValid()) {
        return {today, today};
    }
    // Today's connections always count today; the days that count form one run.
    QDate start = today;
    // Start moves back while the day before it still counts as of today, at most kLongestPeriod
    // steps.
    for (int i = 0; i < kLongestPeriod && countsAsOf(start.addDays(-1), today, resetDay); ++i) {
        start = start.addDays(-1);
    }
    QDate end = today;
    // End moves forward while today still counts as of the next day, that is, while the next day's
    // period still holds today.
    for (int i = 0; i < kLongestPeriod && countsAsOf(today, end.addDays(1), resetDay); ++i) {
        end = end.addDays(1);
    }
    return {start, end};
}

StoreResult<PlanVolumes> readPlanVolumes(const QString& folder, bool volumesAlways) {
    PlanVolumes out;
    // A failed read of the allowances is an error; a failed read of the volumes below only leaves
    // them at their default.
    auto allowances = PlanAllowances(folder).readAll();
    if (!allowances.ok()) {
        return allowances.error();
    }
    out.allowances = std::move(allowances.value());
    // The volumes of a whole log are read only for a plan that counts them.
    if (!out.allowances.empty() || volumesAlways) {
        auto volumes = VolumeFile(folder).readAll();
        if (volumes.ok()) {
            out.volumes = std::move(volumes.value());
        }
    }
    return out;
}

double PlanPacing::timeUsedPercent() const {
    // With no plan time, the time counts as all used.
    return planSeconds > 0 ? 100.0 * double(usedSeconds) / double(planSeconds) : 100.0;
}

double PlanPacing::sharedUsedPercent() const {
    const double time = timeUsedPercent();
    // Bytes count only when an allowance above zero is set; the larger of the two shares is taken.
    if (!allowanceBytes || *allowanceBytes <= 0) {
        return time;
    }
    return std::max(time, 100.0 * double(usedBytes) / double(*allowanceBytes));
}

PlanPacing pace(const PlanUse& use, const QDate& today, int runningMinutes, qint64 runningBytes) {
    PlanPacing p;
    p.plan = use.plan;
    p.line = use.line;
    p.name = use.name;
    const PlanPeriod period = currentPeriod(today, use.resetDay);
    p.periodStart = period.start;
    p.periodEnd = period.end;
    // Both are at least 1, so the divisions below never divide by zero. For a period of 1 to 31
    // March and today the 10th: daysLeft = 21 + 1 = 22, daysElapsed = 9 + 1 = 10.
    p.daysLeft = static_cast<int>(std::max<qint64>(1, today.daysTo(period.end) + 1));
    p.daysElapsed = static_cast<int>(std::max<qint64>(1, period.start.daysTo(today) + 1));

    const qint64 planMinutes = qint64(std::max(0, use.hours)) * 60;
    const qint64 recorded = std::max<qint64>(0, use.periodSeconds);
    const qint64 recordedToday = std::clamp<qint64>(use.todaySeconds, 0, recorded);
    const qint64 running = std::max(0, runningMinutes);
    // Recorded time is cut to whole minutes before the running minutes are added, so every second
    // count below except usedTodaySeconds is a multiple of 60.
    const qint64 usedMinutes = recorded / 60 + running;
    const qint64 leftMinutes = planMinutes - usedMinutes;
    // The time left at the start of today leaves out today's recorded time, so the day's share
    // does not shrink as today goes on.
    const qint64 leftAtDayStart = planMinutes - (recorded - recordedToday) / 60;

    p.planSeconds = planMinutes * 60;
    p.usedSeconds = usedMinutes * 60;
    p.leftSeconds = leftMinutes * 60;
    p.usedTodaySeconds = recordedToday + running * 60;
    // Divided in whole minutes before turning into seconds: 600 minutes left over 22 days gives 27
    // minutes, 1620 seconds.
    p.allowanceSeconds = leftMinutes > 0 ? leftMinutes / p.daysLeft * 60 : 0;
    p.dayAllowanceSeconds = leftAtDayStart > 0 ? leftAtDayStart / p.daysLeft * 60 : 0;
    if (usedMinutes > 0 && leftMinutes > 0) {
        // The day (1 = the period's first) on which daysElapsed × plan ÷ used is reached.
        const qint64 total = planMinutes * p.daysElapsed;
        // A ceiling division. Plan 3000 minutes, 10 days elapsed, 1200 used: total 30000, day =
        // (30000 + 1199) / 1200 = 25, so the run-out is the period's 25th day.
        const qint64 day = (total + usedMinutes - 1) / usedMinutes;
        p.runOut = period.start.addDays(day - 1);
        p.lastsToReset = *p.runOut > period.end;
    }
    if (use.allowanceBytes) {
        p.allowanceBytes = use.allowanceBytes;
        p.usedBytes = std::max<qint64>(0, use.periodBytes) + std::max<qint64>(0, runningBytes);
        // leftBytes goes negative past the allowance; dailyBytes is then 0.
        p.leftBytes = *use.allowanceBytes - p.usedBytes;
        p.dailyBytes = p.leftBytes > 0 ? p.leftBytes / p.daysLeft : 0;
    }
    return p;
}

std::vector<PlanUse> planUses(const HistoryResult& periodBuild, const LogFile::Snapshot& log,
                              const PlanFiles::Snapshot& plans, const ActivePlans& active,
                              const QDate& today, const PlanVolumes* volumes) {
    // Today's class-1 time of each plan, from the connections the history counts.
    const int nbfai = std::clamp<int>(plans.count, 0, static_cast<int>(plans.plans.size()));
    // These vectors are indexed by plan number, 1 to nbfai; index 0 is unused.
    std::vector<qint64> todaySeconds(static_cast<std::size_t>(nbfai) + 1, 0);
    // The allowance of each plan that has one, and its bytes in the current period.
    std::vector<std::optional<qint64>> allowance(static_cast<std::size_t>(nbfai) + 1);
    std::vector<qint64> periodBytes(static_cast<std::size_t>(nbfai) + 1, 0);
    if (volumes != nullptr) {
        for (const ActivePlans::Line& line : active.lines) {
            if (line.numfor > 0 && line.numfor <= nbfai) {
                if (const auto centiGo =
                        PlanAllowances::of(volumes->allowances, line.numfor, line.nomfor)) {
                    // The allowance is kept in hundredths of a Go and turned into bytes here.
                    allowance[static_cast<std::size_t>(line.numfor)] = *centiGo * kBytesPerGo / 100;
                }
            }
        }
    }
    const int nbcon = std::clamp<int>(log.count, 0, static_cast<int>(log.records.size()));
    const int day = today.day();
    const int month = today.month();
    const int year = today.year();
    // Records count from 1; record n is at index n - 1, and n is what volumeOf takes.
    for (int n = 1; n <= nbcon; ++n) {
        const TarcomRec& r = log.records[static_cast<std::size_t>(n - 1)];
        // Skipped: no plan or one out of range, a deleted record, a tariff other than 1, or a
        // deleted plan.
        if (r.fai == 0 || r.fai > nbfai || r.deleted() || r.tarif != 1 ||
            plans.plans[static_cast<std::size_t>(r.fai - 1)].settings.deleted()) {
            continue;
        }
        // An allowance is set only when volumes is not null, so volumes can be read here.
        if (allowance[r.fai] &&
            inCurrentPeriod(r.jour, r.mois, r.annee, day, month, year, active.resetDay(r.fai))) {
            if (const auto v = volumes->volumes.volumeOf(n, r)) {
                periodBytes[r.fai] += qint64(v->received + v->sent);
            }
        }
        if (r.jour != day || r.mois != month || r.annee != year) {
            continue;
        }
        // The record's hours, minutes and seconds are added up as a duration in seconds.
        todaySeconds[r.fai] += qint64(r.heure) * 3600 + qint64(r.minute) * 60 + r.seconde;
    }

    std::vector<PlanUse> uses;
    // Bar k belongs to line k; at most kMaxLines lines are looked at.
    const std::size_t lines = std::min<std::size_t>(active.lines.size(), ActivePlans::kMaxLines);
    for (std::size_t k = 0; k < lines; ++k) {
        const BarUpdate& bar = periodBuild.bars[k];
        // Lines whose bar the build did not update get no entry, so uses can be fewer than the
        // lines.
        if (!bar.updated) {
            continue;
        }
        const ActivePlans::Line& line = active.lines[k];
        PlanUse u;
        u.plan = line.numfor;
        u.line = static_cast<int>(k) + 1;
        u.name = line.nomfor.trimmed();
        u.hours = line.heuresfor;
        u.resetDay = active.resetDay(line.numfor);
        u.periodSeconds = bar.forfaitSeconds;
        // A plan number out of range leaves today's time, the allowance and the bytes at their
        // PlanUse defaults.
        if (line.numfor > 0 && line.numfor <= nbfai) {
            u.todaySeconds = todaySeconds[static_cast<std::size_t>(line.numfor)];
            u.allowanceBytes = allowance[static_cast<std::size_t>(line.numfor)];
            u.periodBytes = periodBytes[static_cast<std::size_t>(line.numfor)];
        }
        uses.push_back(u);
    }
    return uses;
}

std::vector<PlanPacing> pacingOf(const LogFile::Snapshot& log, const PlanFiles::Snapshot& plans,
                                 const QDate& today, const PlanVolumes* volumes) {
    const ActivePlans active = activePlansFrom(plans);
    HistoryInput in;
    in.log = &log;
    in.plans = &plans;
    in.mode = DateMode::CurrentPeriod;
    in.todayDay = today.day();
    in.todayMonth = today.month();
    in.todayYear = today.year();
    in.active = &active;
    // The build in current-period mode gives each line's period time in its bar.
    const HistoryResult build = buildHistory(in);

    std::vector<PlanPacing> out;
    for (const PlanUse& u : planUses(build, log, plans, active, today, volumes)) {
        // Paced with the running minutes and bytes left at their defaults.
        out.push_back(pace(u, today));
    }
    return out;
}

QString pacingLine(const PlanPacing& p) {
    const QString lead = p.name + QStringLiteral(" : ");
    const QString reset = QStringLiteral("jusqu'à la remise à zéro du ") + dayMonth(p.nextReset());
    // Zero is exactly used up; a negative value is the overrun, shown in hours and minutes.
    if (p.leftSeconds == 0) {
        return lead + QStringLiteral("épuisé ") + reset;
    }
    if (p.leftSeconds < 0) {
        return lead + QStringLiteral("épuisé et dépassé de ") + hoursMinutes(-p.leftSeconds / 60) +
               QLatin1Char(' ') + reset;
    }
    const QString share = lead + hoursMinutes(p.allowanceSeconds / 60) +
                          QStringLiteral(" par jour jusqu'au ") + dayMonth(p.periodEnd) +
                          QStringLiteral(", ");
    // runOut is set only when some time is used and some is left; time is left here, so no run-out
    // date means none is used yet.
    if (!p.runOut) {
        return share + QStringLiteral("pas encore entamé");
    }
    if (p.lastsToReset) {
        return share + QStringLiteral("tient ") + reset + QStringLiteral(" à ce rythme");
    }
    return share + QStringLiteral("épuisé le ") + dayMonth(*p.runOut) +
           QStringLiteral(" à ce rythme");
}

QString volumePacingLine(const PlanPacing& p) {
    // A plan with no byte allowance gives an empty line.
    if (!p.allowanceBytes) {
        return QString();
    }
    const QString lead = p.name + QStringLiteral(" : ");
    if (p.leftBytes <= 0) {
        return lead + QStringLiteral("volume épuisé jusqu'à la remise à zéro du ") +
               dayMonth(p.nextReset());
    }
    return lead + volumeText(p.dailyBytes) + QStringLiteral(" par jour jusqu'au ") +
           dayMonth(p.periodEnd) + QStringLiteral(", reste ") + volumeText(p.leftBytes) +
           QStringLiteral(" sur ") + volumeText(*p.allowanceBytes);
}

QString hoursMinutes(qint64 minutes) {
    // 125 minutes gives "2h05'".
    return QString::number(minutes / 60) + QLatin1Char('h') +
           QStringLiteral("%1").arg(minutes % 60, 2, 10, QLatin1Char('0')) + QLatin1Char('\'');
}

} // namespace horodial
