#pragma once

#include "plans/ActivePlans.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace horodial {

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
