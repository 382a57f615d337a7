#pragma once

#include "store/PlanFiles.h"

#include <QString>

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

} // namespace horodial
