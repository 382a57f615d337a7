#pragma once

#include "shared/Colours.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

namespace horodial {

// The remaining minutes at the start of an entry of the hidden minutes list
// ("-75#Name" gives -75); none when the entry holds no number.
std::optional<int> list1Minutes(const QString& entry);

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
struct DebitDisplay {
    enum class State { Left, UsedUp, Exceeded };
    State state = State::Left;
    QString caption;                   // caption of the plan label
    bool whiteText = false;            // else black
    std::optional<quint32> label9Back; // set only when the plan is used up
    quint32 barColour = 0;
    double barWidth = 0;                // twips
    bool segmentVisible = true;         // the running connection's segment
    std::optional<double> segmentWidth; // twips; given only while time is left
    quint32 segmentColour = colour::kPurple;
    std::optional<QString> resetDayText; // the reset-day box, only while time is left
    bool showDayBar = false;
    bool bringToFront = false;
    QStringList messages; // shown one after the other, no icon
};
DebitDisplay debifor(const DebitInput& in);

} // namespace horodial
