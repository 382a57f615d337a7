/*
 * Writes the report and export fixtures into a data folder through the store classes, and holds
 * the lines the report is expected to print for them as of 10 March 2002. writeExportFixture
 * writes the report fixture first and then adds plans 4 and 5 and three connections, so its log
 * records 5 to 7 follow the report fixture's 1 to 4. Any store call that fails throws
 * std::runtime_error, so a test stops at setup instead of failing later on wrong output.
 */
#include "ReportFixture.h"

#include "TestRecords.h"

#include "store/LogFile.h"
#include "store/PlanFiles.h"

#include <stdexcept>

namespace horodial::test {

namespace {

// Appends one connection through the store and throws if the append does not report success.
void add(LogFile& log, int h, int m, int s, int day, int month, int year, int plan, int tarif) {
    if (!log.append(connection(h, m, s, day, month, year, plan, tarif)).ok()) {
        throw std::runtime_error("append");
    }
}

} // namespace

void writeReportFixture(const QString& folder) {
    PlanFiles plans(folder);
    PlanFiles::PlanInput wanadoo{QStringLiteral("Wanadoo"), 1, 20, 1, true, false, false};
    PlanFiles::PlanInput club{QStringLiteral("Club"), 2, 0, 1, false, false, false};
    PlanFiles::PlanInput gone{QStringLiteral("Gone"), 1, 10, 1, true, false, false};
    // The three plans are created in order, so Gone is plan 3; it is removed at once, which leaves
    // the plan-3 connection below in the log but out of every report.
    if (!plans.create(wanadoo).ok() || !plans.create(club).ok() || !plans.create(gone).ok() ||
        plans.remove(3, false, {1, 2, 3}).failed()) {
        throw std::runtime_error("plans");
    }
    LogFile log(folder);
    // Records 1 to 4 are written out of date order (5 March, 2 March, 20 February, 3 March), so
    // the expected texts below also check that the report sorts them.
    add(log, 1, 5, 30, 5, 3, 2002, 2, 2);
    add(log, 2, 0, 0, 2, 3, 2002, 1, 1);
    add(log, 0, 30, 0, 20, 2, 2002, 1, 1);
    add(log, 9, 0, 0, 3, 3, 2002, 3, 1); // deleted plan: never shown
    if (log.writeTailecr(800).failed()) {
        throw std::runtime_error("tailecr");
    }
}

void writeExportFixture(const QString& folder) {
    writeReportFixture(folder);
    PlanFiles plans(folder);
    PlanFiles::PlanInput quoted{QStringLiteral("Net \"A\", B"), 2, 0, 1, false, false, false};
    PlanFiles::PlanInput formula{QStringLiteral("=1+2"), 0, 0, 1, false, false, false};
    // The two new plans must come out as numbers 4 and 5, the numbers the export tests filter on
    // and expect in their rows.
    if (plans.create(quoted).value() != 4 || plans.create(formula).value() != 5) {
        throw std::runtime_error("plans");
    }
    LogFile log(folder);
    // Records 5 to 7: plan 4 class 2 for 2 minutes on 7 March, plan 5 class 0 for 2 h 10 on 25
    // February, plan 4 class 2 lasting zero on 8 March.
    add(log, 0, 2, 0, 7, 3, 2002, 4, 2);
    add(log, 2, 10, 0, 25, 2, 2002, 5, 0);
    add(log, 0, 0, 0, 8, 3, 2002, 4, 2);
}

// Only the 2 and 5 March connections are in the current period; Wanadoo's 20 h less the 2 h used
// gives the 18 h left.
QStringList reportCurrentPeriod() {
    return {QStringLiteral(" 2- 3-02  2h 0' 0  Wanadoo         Forfait"),
            QString::fromUtf8(" 5- 3-02  1h 5'30  Club             1,48€  9,73F   Normal"),
            QString(),
            QString::fromUtf8("Coût : 01,48€  09,73F "),
            QString(),
            QStringLiteral("Wanadoo           2h 0' 0 - 20h  Actif "),
            QStringLiteral("Club              1h 5'30"),
            QString(),
            QStringLiteral("       TOTAL :    3h 5'30"),
            QString(),
            QStringLiteral("2 connexions"),
            QStringLiteral("Wanadoo reste : 18h")};
}

// With all dates, the 20 February line comes first, followed by a month separator; the total is
// 0h30 + 2h + 1h05'30 = 3h35'30, while the time left is still 18 h.
QStringList reportAll() {
    return {QStringLiteral("20- 2-02  0h30' 0  Wanadoo         Forfait"),
            QStringLiteral(" *  *  *  *  *"),
            QStringLiteral(" 2- 3-02  2h 0' 0  Wanadoo         Forfait"),
            QString::fromUtf8(" 5- 3-02  1h 5'30  Club             1,48€  9,73F   Normal"),
            QString(),
            QString::fromUtf8("Coût : 01,48€  09,73F "),
            QString(),
            QStringLiteral("Wanadoo           2h30' 0 - 20h  Actif "),
            QStringLiteral("Club              1h 5'30"),
            QString(),
            QStringLiteral("       TOTAL :    3h35'30"),
            QString(),
            QStringLiteral("3 connexions"),
            QStringLiteral("Wanadoo reste : 18h")};
}

// Filtered on plan 1, only Wanadoo lines appear, with an out-of-plan total of zero and no cost
// line.
QStringList reportPlanOne() {
    return {QStringLiteral("20- 2-02  0h30' 0  Wanadoo         Forfait"),
            QStringLiteral(" *  *  *  *  *"),
            QStringLiteral(" 2- 3-02  2h 0' 0  Wanadoo         Forfait"),
            QString(),
            QStringLiteral("Hors Forfait :    0h 0' 0"),
            QString(),
            QStringLiteral("       TOTAL :    2h30' 0"),
            QString(),
            QStringLiteral("2 connexions"),
            QStringLiteral("Wanadoo reste : 18h")};
}

QStringList reportRange() {
    return {QStringLiteral("20- 2-02  0h30' 0  Wanadoo         Forfait"),
            QStringLiteral(" *  *  *  *  *"),
            QStringLiteral(" 2- 3-02  2h 0' 0  Wanadoo         Forfait"),
            QString(),
            QStringLiteral("Wanadoo           2h30' 0 - 20h  Actif "),
            QString(),
            QStringLiteral("       TOTAL :    2h30' 0"),
            QString(),
            QStringLiteral("2 connexions"),
            QStringLiteral("Wanadoo reste : 18h")};
}

// 18 h is 1080 minutes; 1080 / 22 is about 49.1, printed as 0h49'.
QStringList reportPacing() {
    // 18 h left over the 22 days to 31 March; 2 h in 10 days would last 100 days.
    return {QString::fromUtf8("Wanadoo : 0h49' par jour jusqu'au 31/03, tient jusqu'à la remise "
                              "à zéro du 01/04 à ce rythme")};
}

// Fixing today at 10 March 2002 keeps the current period and the pacing text the same whenever the
// tests run.
ReportRequest reportRequest(const QString& folder, DateMode mode, int planFilter) {
    ReportRequest r;
    r.folder = folder;
    r.today = QDate(2002, 3, 10);
    r.mode = mode;
    r.planFilter = planFilter;
    return r;
}

} // namespace horodial::test
