#pragma once

#include "history/HistoryBuilder.h"

#include <QDate>
#include <QString>
#include <QTextStream>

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
};

// The headless history report: prints the history lines, an empty line, the
// totals, an empty line, the connection count, then the caption of each active
// plan's line, each as the main window shows it; with pacing, then one line
// per active plan with its daily allowance and projected run-out date. Reads
// the data files only.
// Returns the exit status: 0, or 2 after a one-line message on err for a
// missing data folder or a data file that cannot be read.
int reportMain(const ReportRequest& request, QTextStream& out, QTextStream& err);

} // namespace horodial
