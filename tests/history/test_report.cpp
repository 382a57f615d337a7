/*
 * Runs reportMain in process on a folder written by the report fixture and compares its whole
 * output, error text and status. One helper captures both streams into strings; another builds
 * requests with the current period and no plan filter by default. The cases cover each date mode
 * and plan filter, pacing lines appended after the usual output, a damaged allowance file, and
 * empty or missing folders, neither of which may gain any file.
 */
#include "ReportFixture.h"
#include "TestEnvironment.h"
#include "TestRecords.h"
#include "cli/ReportCommand.h"
#include "store/LogFile.h"
#include "store/PlanAllowances.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace horodial;
using horodial::test::TempDataDir;

namespace {

// What one call gave back: its status and everything written to each stream.
struct ReportRun {
    int status;
    QString out;
    QString err;
};

ReportRun report(const ReportRequest& request) {
    QString out;
    QString err;
    QTextStream o(&out);
    QTextStream e(&err);
    const int status = reportMain(request, o, e);
    // QTextStream buffers its writes, so without these flushes the strings copied into the result
    // could lack their last text.
    o.flush();
    e.flush();
    return {status, out, err};
}

// planFilter -1 means no filter; the cases below pass 0 for plan 1, so the filter counts plans
// from 0.
ReportRequest request(const QString& folder, DateMode mode = DateMode::CurrentPeriod,
                      int planFilter = -1) {
    return test::reportRequest(folder, mode, planFilter);
}

} // namespace

TEST(Report, PrintsWhatTheWindowShows) {
    TempDataDir dir;
    test::writeReportFixture(dir.path());
    ReportRequest range = request(dir.path(), DateMode::ChosenRange);
    // Year, month and the day as text: 20 February to 2 March 2002.
    range.start = {2002, 2, QStringLiteral("20")};
    range.end = {2002, 3, QStringLiteral("2")};
    struct Case {
        const char* name;
        ReportRequest request;
        QStringList lines;
    };
    const Case cases[] = {
        {"current period", request(dir.path()), test::reportCurrentPeriod()},
        {"all dates", request(dir.path(), DateMode::All), test::reportAll()},
        {"plan 1, all dates", request(dir.path(), DateMode::All, 0), test::reportPlanOne()},
        {"range", range, test::reportRange()},
    };
    for (const Case& c : cases) {
        const ReportRun r = report(c.request);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, QString());
        // Each expected report is its lines joined by newlines, with one trailing newline.
        EXPECT_EQ(r.out, c.lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    }
}

// With pacing the usual output comes first, unchanged, whatever the filters: the
// allowance always follows the current period of every plan.
TEST(Report, PacingFollowsTheUsualOutput) {
    TempDataDir dir;
    test::writeReportFixture(dir.path());
    ReportRequest range = request(dir.path(), DateMode::ChosenRange);
    range.start = {2002, 2, QStringLiteral("20")};
    range.end = {2002, 3, QStringLiteral("2")};
    // Each request runs twice, only the second with pacing set, so the paced output must be the
    // usual one plus the pacing lines.
    const ReportRequest cases[] = {request(dir.path()), request(dir.path(), DateMode::All, 0),
                                   range};
    // Taken by value so pacing is set on a copy, not on the const table.
    for (ReportRequest c : cases) {
        const ReportRun usual = report(c);
        c.pacing = true;
        const ReportRun paced = report(c);
        EXPECT_EQ(paced.status, 0);
        EXPECT_EQ(paced.err, QString());
        EXPECT_EQ(paced.out,
                  usual.out + test::reportPacing().join(QLatin1Char('\n')) + QLatin1Char('\n'));
    }

    // Without an active plan there is nothing to add.
    TempDataDir none;
    // A fresh folder has no active plan, so pacing must leave the output as it is.
    const ReportRequest empty = request(none.path());
    ReportRequest emptyPaced = empty;
    emptyPaced.pacing = true;
    EXPECT_EQ(report(emptyPaced).out, report(empty).out);
}

// A plan with a data allowance gets its daily volume after its time; a damaged
// allowance file is told and the time stays.
TEST(Report, PacingGivesTheDailyVolumeOfAPlanWithAnAllowance) {
    TempDataDir dir;
    test::writeReportFixture(dir.path());
    // Gives plan 1 an allowance of 500 under a name; the appended connection then carries the
    // volume the daily line is worked from.
    ASSERT_FALSE(PlanAllowances(dir.path()).set(1, QStringLiteral("Wanadoo"), 500).failed());
    // A connection of no time that carried 1,1 billion bytes.
    ASSERT_TRUE(LogFile(dir.path())
                    .append(test::connection(0, 0, 0, 9, 3, 2002, 1, 1),
                            TrafficVolume{1000000000, 100000000})
                    .ok());
    ReportRequest paced = request(dir.path());
    paced.pacing = true;
    const ReportRun r = report(paced);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, QString());
    // The daily line is compared whole, with comma decimals, and must come right after the usual
    // pacing lines.
    EXPECT_TRUE(r.out.endsWith(
        test::reportPacing().join(QLatin1Char('\n')) +
        QString::fromUtf8(
            "\nWanadoo : 185,0 Mo par jour jusqu'au 31/03, reste 4,0 Go sur 5,0 Go\n")))
        << r.out.toStdString();

    // Overwrites the allowance file with text that must fail to read: the status stays 0, the
    // error names the file, and only the time pacing lines end the output.
    dir.write(PlanAllowances::fileName(), "HVOLFAI 1\n1\t500\n");
    const ReportRun damaged = report(paced);
    EXPECT_EQ(damaged.status, 0);
    EXPECT_TRUE(damaged.err.contains(PlanAllowances::fileName()));
    EXPECT_TRUE(
        damaged.out.endsWith(test::reportPacing().join(QLatin1Char('\n')) + QLatin1Char('\n')));
}

TEST(Report, EmptyFolderReadsAsNoPlanAndCreatesNothing) {
    TempDataDir dir;
    const ReportRun r = report(request(dir.path()));
    EXPECT_EQ(r.status, 0);
    // With no files the report prints its empty-history text and a total of ---.
    EXPECT_EQ(r.out,
              QStringLiteral("Pas de connexion\n\n\n       TOTAL : ---\n\nPas de connexion\n"));
    // Reading must not create any entry, not even an empty file.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST(Report, MissingFolderGivesOneLineAndCreatesNothing) {
    TempDataDir dir;
    // The folder does not exist: status 2, no output, one error line, and the folder is still not
    // created.
    const ReportRun r = report(request(dir.path() + QStringLiteral("missing/")));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, QString());
    EXPECT_EQ(r.err.count(QLatin1Char('\n')), 1);
    EXPECT_TRUE(r.err.endsWith(QLatin1Char('\n')));
    EXPECT_FALSE(QDir(dir.path() + QStringLiteral("missing")).exists());
}
