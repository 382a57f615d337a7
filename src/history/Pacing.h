#pragma once

#include "history/HistoryBuilder.h"
#include "history/PlanLines.h"
#include "store/LogFile.h"
#include "store/PlanAllowances.h"
#include "store/PlanFiles.h"
#include "store/VolumeFile.h"

#include <QDate>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace horodial {

// The current period of a plan as of a day: its first and last day, both
// included. It follows the rule that decides which connections the history
// counts (inCurrentPeriod): the period starts on the earliest day whose
// connections count on that day, and ends on the last day on which that day's
// connections still count, the day before the next reset. A reset day the month
// does not have (the 31st in April) resets on the 1st of the next month.
struct PlanPeriod {
    QDate start;
    QDate end;

    bool operator==(const PlanPeriod&) const = default;
};
PlanPeriod currentPeriod(const QDate& today, int resetDay);

// What the pacing of one active plan starts from: the plan line and the
// fixed-hours time the history counted against the plan in its current period.
struct PlanUse {
    int plan = 0; // plan number
    int line = 0; // active line (bar number), 1..6
    QString name; // trimmed
    int hours = 0;
    int resetDay = 1;
    qint64 periodSeconds = 0; // class-1 time recorded in the current period
    qint64 todaySeconds = 0;  // the part of it recorded on the day itself
    // A plan with a data allowance: its bytes per period, and the bytes
    // received and sent by the same connections as periodSeconds.
    std::optional<qint64> allowanceBytes;
    qint64 periodBytes = 0;
};

// The data allowances of the plans and the volumes kept for the log's
// records, which the plans with an allowance count against.
struct PlanVolumes {
    PlanAllowances::List allowances;
    VolumeFile::Snapshot volumes; // read only when some plan has an allowance
};
// Reads them from a data folder: an allowance file that cannot be read is an
// error; a volume file that cannot be read counts no bytes. The volumes are
// read when some plan has an allowance, or always with `volumesAlways`.
StoreResult<PlanVolumes> readPlanVolumes(const QString& folder, bool volumesAlways = false);

// How an active fixed-hours plan is doing in its current period, and how much
// of it is left for each day up to the next reset.
//
// Times are counted as the plan lines count them: whole minutes of the period's
// recorded time (the seconds of the sum below a minute do not count), less the
// whole minutes of a running connection. Allowances are rounded down to the
// minute, so that keeping to them never uses up the plan before the reset. The
// run-out date is the day on which the plan's hours are reached at the period's
// pace so far (time used ÷ days elapsed, today included), counting the day it
// is reached: a plan of 20 h used for 18 h over the first 27 days of its
// period runs out on day 30.
struct PlanPacing {
    int plan = 0;
    int line = 0;
    QString name; // trimmed
    QDate periodStart;
    QDate periodEnd;     // inclusive; the next reset is the day after
    int daysLeft = 0;    // today included
    int daysElapsed = 0; // today included
    qint64 planSeconds = 0;
    qint64 usedSeconds = 0;      // in whole minutes; usedSeconds + leftSeconds = planSeconds
    qint64 leftSeconds = 0;      // negative when the plan is exceeded
    qint64 usedTodaySeconds = 0; // recorded today, plus the running connection
    // Left now ÷ days left; 0 once the plan is used up.
    qint64 allowanceSeconds = 0;
    // Today's share as it stood when the day began: what was left before
    // today's connections ÷ days left; 0 when nothing was left then.
    qint64 dayAllowanceSeconds = 0;
    // The projected run-out day; none before any use and once the plan is used up.
    std::optional<QDate> runOut;
    bool lastsToReset = false; // the run-out day falls after the period's end

    // A plan with a data allowance: the same for its bytes (the running
    // connection's included), the daily allowance rounded down to the byte.
    std::optional<qint64> allowanceBytes;
    qint64 usedBytes = 0;
    qint64 leftBytes = 0;  // negative when the allowance is passed
    qint64 dailyBytes = 0; // left ÷ days left; 0 once used up

    bool usedUp() const { return leftSeconds <= 0; }
    // The share of the plan's time used, in percent (100 for a plan without hours).
    double timeUsedPercent() const;
    // The share of the plan used, in percent: the time's, or for a plan with a
    // data allowance the larger of the time's and the volume's.
    double sharedUsedPercent() const;
    QDate nextReset() const { return periodEnd.addDays(1); }
};

// The pacing of one plan as of today, with the whole minutes of a connection
// still running against it.
PlanPacing pace(const PlanUse& use, const QDate& today, int runningMinutes = 0,
                qint64 runningBytes = 0);

// The use of each active plan line from a history build of the current period
// for all plans (the build's bars) and the log's connections dated today; with
// volumes, the allowance and period bytes of the plans that have one.
std::vector<PlanUse> planUses(const HistoryResult& periodBuild, const LogFile::Snapshot& log,
                              const PlanFiles::Snapshot& plans, const ActivePlans& active,
                              const QDate& today, const PlanVolumes* volumes = nullptr);

// The pacing of every active plan, in line order, as of today: builds the
// history of the current period for all plans itself.
std::vector<PlanPacing> pacingOf(const LogFile::Snapshot& log, const PlanFiles::Snapshot& plans,
                                 const QDate& today, const PlanVolumes* volumes = nullptr);

// One line of text for a plan's pacing:
//   "Club : 0h27' par jour jusqu'au 31/01, épuisé le 20/01 à ce rythme"
//   "Club : 0h41' par jour jusqu'au 28/02, tient jusqu'à la remise à zéro du 01/03 à ce rythme"
//   "Club : 1h25' par jour jusqu'au 14/03, pas encore entamé"
//   "Club : épuisé jusqu'à la remise à zéro du 15/02"
//   "Club : épuisé et dépassé de 1h15' jusqu'à la remise à zéro du 15/03"
QString pacingLine(const PlanPacing& p);
// The same for the volume of a plan with a data allowance (empty for another):
//   "Club : 0,6 Go par jour jusqu'au 31/01, reste 18,2 Go sur 20,0 Go"
//   "Club : volume épuisé jusqu'à la remise à zéro du 01/02"
QString volumePacingLine(const PlanPacing& p);

// Minutes as "1h05'": plain hours, two-digit minutes.
QString hoursMinutes(qint64 minutes);

} // namespace horodial
