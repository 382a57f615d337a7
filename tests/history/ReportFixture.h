#pragma once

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

} // namespace horodial::test
