/*
 * Turns a snapshot of the plan files into the main window's active-plan bars and a table of reset
 * days, and answers lookups on both: the reset day stored at a plan's index, and which bar, if
 * any, carries a given plan number.
 */
#include "plans/ActivePlans.h"

#include <algorithm>

namespace horodial {

int ActivePlans::resetDay(int plan) const {
    // Any plan outside the table, negatives included, gets day 1; inside the table a deleted
    // plan's slot gives 0.
    if (plan < 0 || plan >= static_cast<int>(tabraz.size())) {
        return 1;
    }
    return tabraz[static_cast<std::size_t>(plan)];
}

int ActivePlans::barOf(int plan) const {
    for (std::size_t k = 0; k < lines.size() && k < kMaxLines; ++k) {
        if (lines[k].numfor == plan) {
            return static_cast<int>(k) + 1;
        }
    }
    return 0;
}

ActivePlans activePlansFrom(const PlanFiles::Snapshot& plans) {
    ActivePlans a;
    // A count above the plans actually read is capped to them, so the loop never indexes past the
    // vector.
    const int count = std::min<int>(plans.count, static_cast<int>(plans.plans.size()));
    a.tabraz.assign(static_cast<std::size_t>(count) + 1, 0);
    for (int i = 1; i <= count; ++i) {
        const PlanFiles::Plan& p = plans.plans[static_cast<std::size_t>(i - 1)];
        if (!p.live()) {
            continue;
        }
        // Slot 0 is never written and stays 0; positions start at 1 like the stored plan numbers.
        a.tabraz[static_cast<std::size_t>(i)] = p.resetDayOr1();
        if (p.rec.active() && a.lines.size() < ActivePlans::kMaxLines) {
            a.lines.push_back({p.rec.num, p.rec.heures, p.rec.nom, i});
        }
    }
    return a;
}

} // namespace horodial
