// The report command of the real program, run as a separate process.
#include "ReportFixture.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using horodial::test::TempDataDir;

namespace {

struct Outcome {
    int status = -1;
    QString out;
    QString err;
};

Outcome runProgram(const QStringList& args,
                   const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(HORODIAL_BINARY), args);
    Outcome o;
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) {
        p.kill();
        return o;
    }
    o.status = p.exitCode();
    o.out = QString::fromUtf8(p.readAllStandardOutput());
    o.err = QString::fromUtf8(p.readAllStandardError());
    return o;
}

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden,
                                  QDir::Name);
}

} // namespace

TEST(ReportCommand, PrintsTheHistoryAndOnlyReads) {
    TempDataDir dir;
    horodial::test::writeReportFixture(dir.path());
    const QStringList before = entries(dir.path());
    const QByteArray logBefore = dir.read(QStringLiteral("tarcom.don"));
    struct Case {
        QStringList args;
        QStringList lines;
    };
    const Case cases[] = {
        {{QStringLiteral("--report"), QStringLiteral("--data-dir"), dir.path(),
          QStringLiteral("--date"), QStringLiteral("2002-03-10")},
         horodial::test::reportCurrentPeriod()},
        {{QStringLiteral("--date"), QStringLiteral("2002-03-10"), QStringLiteral("--report"),
          QStringLiteral("--plan"), QStringLiteral("1"), QStringLiteral("--all"),
          QStringLiteral("--data-dir"), dir.path()},
         horodial::test::reportPlanOne()},
        {{QStringLiteral("--report"), QStringLiteral("--data-dir"), dir.path(),
          QStringLiteral("--date"), QStringLiteral("2002-03-10"), QStringLiteral("--range"),
          QStringLiteral("2002-02-20:2002-03-02")},
         horodial::test::reportRange()},
        // --pacing adds its lines after the usual output, left as it is.
        {{QStringLiteral("--report"), QStringLiteral("--pacing"), QStringLiteral("--data-dir"),
          dir.path(), QStringLiteral("--date"), QStringLiteral("2002-03-10")},
         horodial::test::reportCurrentPeriod() + horodial::test::reportPacing()},
        {{QStringLiteral("--pacing"), QStringLiteral("--date"), QStringLiteral("2002-03-10"),
          QStringLiteral("--report"), QStringLiteral("--plan"), QStringLiteral("1"),
          QStringLiteral("--all"), QStringLiteral("--data-dir"), dir.path()},
         horodial::test::reportPlanOne() + horodial::test::reportPacing()},
    };
    for (const Case& c : cases) {
        const Outcome o = runProgram(c.args);
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(o.status, 0) << o.err.toStdString();
        EXPECT_EQ(o.out, c.lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    }
    EXPECT_EQ(entries(dir.path()), before);
    EXPECT_EQ(dir.read(QStringLiteral("tarcom.don")), logBefore);
}

TEST(ReportCommand, DefaultsToThePerUserDataFolder) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString data = home.path() + QStringLiteral("/.local/share/horodial/");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.remove(QStringLiteral("XDG_DATA_HOME"));
    const QStringList args{QStringLiteral("--report"), QStringLiteral("--date"),
                           QStringLiteral("2002-03-10")};

    const Outcome missing = runProgram(args, env);
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.out, QString());
    EXPECT_EQ(missing.err.count(QLatin1Char('\n')), 1) << missing.err.toStdString();
    EXPECT_FALSE(QDir(data).exists()); // nothing created

    ASSERT_TRUE(QDir().mkpath(data));
    horodial::test::writeReportFixture(data);
    const Outcome found = runProgram(args, env);
    EXPECT_EQ(found.status, 0) << found.err.toStdString();
    EXPECT_EQ(found.out,
              horodial::test::reportCurrentPeriod().join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

TEST(ReportCommand, UnreadableArgumentGivesStatusTwo) {
    TempDataDir dir;
    const QStringList cases[] = {
        {QStringLiteral("--report"), QStringLiteral("--data-dir"), dir.path(),
         QStringLiteral("--plan"), QStringLiteral("abc")},
        {QStringLiteral("--report"), QStringLiteral("--data-dir"), dir.path(),
         QStringLiteral("--range")},
    };
    for (const QStringList& args : cases) {
        const Outcome o = runProgram(args);
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.err.count(QLatin1Char('\n')), 1) << o.err.toStdString();
    }
    EXPECT_TRUE(entries(dir.path()).isEmpty());
}
