#pragma once

#include "history/HistoryBuilder.h"

#include <QDate>
#include <QString>

namespace horodial {

// What the headless history report shows: the data folder, the day that counts
// as today, the plan filter and the period.
struct ReportRequest {
    QString folder; // the data folder, ending with "/"
    QDate today = QDate::currentDate();
    int planFilter = -1; // the plan number less one; -1 for every plan
    DateMode mode = DateMode::CurrentPeriod;
    RangeEnd start; // both ends of the period for DateMode::ChosenRange
    RangeEnd end;
    bool pacing = false; // add each active plan's daily allowance after the report
    bool volume = false; // add each shown plan's bytes received and sent after the report
};

} // namespace horodial
