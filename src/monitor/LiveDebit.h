#pragma once

#include "history/PlanLines.h"
#include "shared/Colours.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

namespace horodial {

// The live debit of one plan line while a connection runs, from the minutes the
// last history build left for it and the elapsed time.
struct DebitInput {
    int minutesBefore = 0; // from the hidden minutes list
    int elapsedMinutes = 0;
    int elapsedHours = 0;
    int planHours = 0; // hours per period of the plan
    QString name;      // plan name (trimmed here)
    int resetDay = 1;
    int label9Width = 0; // width of the plan labels, in twips
};
struct DebitDisplay : PlanLineLook {
    enum class State { Left, UsedUp, Exceeded };
    State state = State::Left;
    std::optional<quint32> label9Back; // set only when the plan is used up
    bool showDayBar = false;
    bool bringToFront = false;
    QStringList messages; // shown one after the other, no icon
};
DebitDisplay debifor(const DebitInput& in);

} // namespace horodial
