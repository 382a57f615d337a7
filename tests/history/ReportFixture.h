#pragma once

#include "cli/ReportCommand.h"

#include <QString>
#include <QStringList>

namespace horodial::test {

// A data folder with two plans and three connections of February and March 2002,
// written with the store classes, and what the report prints for it on 10 March 2002.
void writeReportFixture(const QString& folder);
QStringList reportCurrentPeriod();
QStringList reportAll();
QStringList reportPlanOne();
QStringList reportRange();
// What --pacing adds after any of them: the active plan's line for 10 March 2002.
QStringList reportPacing();

// The same folder with two more plans whose names a CSV must quote or guard
// (4: Net "A", B; 5: =1+2) and their connections: one of class 2 in March, one
// of class 0 in February, one of class 2 lasting nothing (no cost) in March.
void writeExportFixture(const QString& folder);

// A request over `folder` as of 10 March 2002, the day the fixture's texts are for.
ReportRequest reportRequest(const QString& folder, DateMode mode = DateMode::CurrentPeriod,
                            int planFilter = -1);

} // namespace horodial::test
