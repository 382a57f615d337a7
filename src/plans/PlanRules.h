#pragma once

#include "store/PlanFiles.h"

#include <QString>
#include <optional>
#include <vector>

namespace horodial {

// The line of one listed plan in the plan window's list: rank, reset day (fixed-hours
// plans only), the name padded to 16 characters, the hours and " Actif".
QString planListLine(int rank, const PlanFiles::Plan& plan);

// Number of characters of a text as the user sees them (a character outside the
// Basic Multilingual Plane counts as one).
int visibleLength(const QString& text);

// Result of checking one of the plan window's boxes after a change.
enum class BoxCheck {
    Accepted,  // the change stands
    Refused,   // the change is taken back after the box's message
    NotNumber, // the change is taken back without a message
};

// The name: at most 14 characters once leading and trailing spaces are removed.
BoxCheck checkPlanName(const QString& text);
// The reset day: empty, or a whole number 1..31.
BoxCheck checkResetDay(const QString& text);
// The hours of a fixed-hours plan: empty, or a whole number 1..150.
BoxCheck checkHours(const QString& text);
// The data allowance of a plan, in gigabytes: empty, or a number of at most
// 9999 with at most two decimals after a comma (or a point). A number on its
// way to one ("0", "1,") is accepted; one past 9999 is refused.
BoxCheck checkAllowance(const QString& text);
// The allowance a box holds, in hundredths of a gigabyte: none for an empty box
// or one that checkAllowance does not accept; 0 for a zero still being typed.
std::optional<qint64> allowanceOf(const QString& text);
// An allowance as the box shows it: "1,5", "20", "0,25".
QString allowanceText(qint64 centiGo);

// What "Actif" becomes at one moment of the plan window; an empty field leaves
// that side of the box as it is.
struct ActifState {
    std::optional<bool> enabled;
    std::optional<bool> checked;
    bool operator==(const ActifState&) const = default;
};

// Rules that keep at most six plans active. activeCount is the number of listed
// plans with the active flag, taken when the list was loaded.
ActifState actifOnListLoaded(int activeCount);
ActifState actifOnFixedHoursChosen(int activeCount);
ActifState actifOnPlanSelected(bool planActive, int activeCount);
ActifState actifOnNewPlan(int activeCount);

// The plan files at the start of the main window: a change of the plans cut
// short put back, the plan and association files made where missing, then the number of plans read.
// `firstRun` only when that number was read and no plan exists yet (a count that cannot be read is
// no first run: the plan window would open over plans that exist). `errors`
// holds each failure in the order met.
struct PlanStart {
    std::vector<StoreError> errors;
    int count = 0;
    bool countRead = false; // false when it could not be read or the file is damaged
    bool firstRun = false;
};
PlanStart preparePlanFiles(const QString& apppath);

// A live plan without a reset day gets the 1st of the month, written back at
// once; nothing is written when every live plan has one.
StoreError repairMissingResetDays(PlanFiles& files, const PlanFiles::Snapshot& plans);

} // namespace horodial
