#pragma once

#include "store/PlanFiles.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <vector>

namespace horodial {

// The active-plan tables and the reset days the main window keeps from its
// start-up: up to six live active plans in plan-number order (line k - 1 shows
// active plan k), and the reset day of each plan indexed by plan number.
struct ActivePlans {
    static constexpr int kMaxLines = 6;
    struct Line {
        int numfor = 0;    // plan number
        int heuresfor = 0; // hours per period
        QString nomfor;    // name, 15 characters as stored
        int rangfor = 0;   // position of the plan's record in fai.don
    };
    std::vector<Line> lines;
    std::vector<int> tabraz; // index 0..nbfai; 0 for a deleted plan

    int resetDay(int plan) const;
    // Bar number (1..6) of a plan, 0 when the plan has no bar.
    int barOf(int plan) const;
};
ActivePlans activePlansFrom(const PlanFiles::Snapshot& plans);

// The caption the start-up gives the plan line of active plan k (1-based) before
// the first history build, and the text of its reset-day box.
QString startupPlanCaption(const ActivePlans::Line& line);
QString resetDayText(const ActivePlans& active, int k);

// The days-left label above the plan lines and its bar.
struct DayDisplay {
    QString label18;        // text of the days-left label
    double label7Width = 0; // width of the day bar, in twips
    int daysLeft = 0;
    int monthDays = 0;
};
DayDisplay defidate(const QDate& today, int resol, int label18Width);

} // namespace horodial
