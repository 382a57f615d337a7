#include "ReportFixture.h"
#include "TestEnvironment.h"
#include "history/Report.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace horodial;
using horodial::test::TempDataDir;

namespace {

struct ReportRun {
    int status;
    QString out;
    QString err;
};

ReportRun report(const QStringList& args) {
    QString out;
    QString err;
    QTextStream o(&out);
    QTextStream e(&err);
    const int status = reportMain(
        QStringList{QStringLiteral("horodial"), QStringLiteral("--report")} + args, o, e);
    o.flush();
    e.flush();
    return {status, out, err};
}

} // namespace

TEST(Report, PrintsWhatTheWindowShows) {
    TempDataDir dir;
    test::writeReportFixture(dir.path());
    const QString d = dir.path();
    struct Case {
        QStringList args;
        QStringList lines;
    };
    const Case cases[] = {
        {{QStringLiteral("--data-dir"), d, QStringLiteral("--date"), QStringLiteral("2002-03-10")},
         test::reportCurrentPeriod()},
        {{QStringLiteral("--data-dir"), d, QStringLiteral("--date"), QStringLiteral("2002-03-10"),
          QStringLiteral("--all")},
         test::reportAll()},
        {{QStringLiteral("--data-dir"), d, QStringLiteral("--date"), QStringLiteral("2002-03-10"),
          QStringLiteral("--plan"), QStringLiteral("1"), QStringLiteral("--all")},
         test::reportPlanOne()},
        {{QStringLiteral("--range"), QStringLiteral("2002-02-20:2002-03-02"),
          QStringLiteral("--data-dir"), d, QStringLiteral("--date"), QStringLiteral("2002-03-10")},
         test::reportRange()},
    };
    for (const Case& c : cases) {
        const ReportRun r = report(c.args);
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, QString());
        EXPECT_EQ(r.out, c.lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    }
}

TEST(Report, EmptyFolderReadsAsNoPlanAndCreatesNothing) {
    TempDataDir dir;
    const ReportRun r = report({QStringLiteral("--data-dir"), dir.path()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              QStringLiteral("Pas de connexion\n\n\n       TOTAL : ---\n\nPas de connexion\n"));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST(Report, RefusesBadArgumentsWithOneLine) {
    TempDataDir dir;
    const QString d = dir.path();
    const QStringList cases[] = {
        {QStringLiteral("--data-dir"), d + QStringLiteral("missing")},
        {QStringLiteral("--data-dir"), d, QStringLiteral("--plan"), QStringLiteral("x")},
        {QStringLiteral("--data-dir"), d, QStringLiteral("--plan"), QStringLiteral("0")},
        {QStringLiteral("--data-dir"), d, QStringLiteral("--plan"), QStringLiteral("256")},
        {QStringLiteral("--data-dir"), d, QStringLiteral("--date"), QStringLiteral("2002-02-30")},
        {QStringLiteral("--data-dir"), d, QStringLiteral("--date"), QStringLiteral("10/03/2002")},
        {QStringLiteral("--data-dir"), d, QStringLiteral("--range"), QStringLiteral("2002-03-02")},
        {QStringLiteral("--data-dir"), d, QStringLiteral("--range"),
         QStringLiteral("2002-03-02:2002-03-01")},
        {QStringLiteral("--data-dir"), d, QStringLiteral("--range"),
         QStringLiteral("2002-03-01:2002-03-02"), QStringLiteral("--all")},
        {QStringLiteral("--data-dir"), d, QStringLiteral("--bogus")},
        {QStringLiteral("--data-dir")},
    };
    for (const QStringList& args : cases) {
        const ReportRun r = report(args);
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, QString());
        EXPECT_EQ(r.err.count(QLatin1Char('\n')), 1);
        EXPECT_TRUE(r.err.endsWith(QLatin1Char('\n')));
    }
}
