#pragma once

#include "plans/ActivePlans.h"
#include "shared/Colours.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

namespace horodial {

// How a plan line looks while a connection runs against it: the caption over
// the bar, the bar of the time left, the running connection's segment after it
// and the reset-day box.
struct PlanLineLook {
    QString caption;                    // caption of the plan label
    bool whiteText = false;             // else black
    quint32 barColour = 0;              // colours as the layouts write them
    double barWidth = 0;                // twips
    bool segmentVisible = true;         // the running connection's segment
    std::optional<double> segmentWidth; // twips; given only while time is left
    quint32 segmentColour = colour::kPurple;
    std::optional<QString> resetDayText; // the reset-day box, only while time is left
};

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
