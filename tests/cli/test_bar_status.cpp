// The status line for desktop bars: the running connection as the monitor's
// state file shows it, the default plan's time left otherwise, the class and
// the tooltip; in process and from the real program, parsed back as JSON.
#include "ProgramProcess.h"
#include "TestEnvironment.h"
#include "TestRecords.h"
#include "cli/BarStatus.h"
#include "store/LogFile.h"
#include "store/PlanFiles.h"
#include "store/StateFile.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace horodial;
using horodial::test::TempDataDir;

namespace {

// Two active plans, Club (10 h, the default) with 9 h 30 used today and Nuit
// (20 h) with 1 h; one class-2 connection that counts against neither.
void writePlans(const QString& folder) {
    PlanFiles plans(folder);
    ASSERT_EQ(plans.create(test::planInput(QStringLiteral("Club"), 1, 10)).value(), 1);
    ASSERT_EQ(plans.create(test::planInput(QStringLiteral("Nuit"), 1, 20)).value(), 2);
    LogFile log(folder);
    const QDate today = QDate::currentDate();
    for (const auto& [h, m, plan, tarif] :
         {std::tuple{9, 30, 1, 1}, std::tuple{1, 0, 2, 1}, std::tuple{3, 0, 1, 2}}) {
        ASSERT_TRUE(log.append(test::connection(h, m, 0, today.day(), today.month(), today.year(),
                                                plan, tarif))
                        .ok());
    }
}

// temp.don as the monitor writes it while a connection runs: the start at the
// rising edge, then the elapsed minutes, hours and plan at each minute debit.
void writeRunning(const QString& folder, qint64 elapsedSeconds, int debitedMinutes, int plan) {
    const QTime start = QTime::currentTime().addSecs(-elapsedSeconds);
    StateFile file(folder);
    ASSERT_FALSE(file.write({{StateFile::Start, StoredValue::timeOfDay(QTime(
                                                    start.hour(), start.minute(), start.second()))},
                             {StateFile::End, StoredValue::integer(0)},
                             {StateFile::Duration, StoredValue::integer(0)}})
                     .failed());
    if (debitedMinutes >= 0) {
        ASSERT_FALSE(
            file.write({{StateFile::Minutes, StoredValue::text(QStringLiteral("%1").arg(
                                                 debitedMinutes % 60, 2, 10, QLatin1Char('0')))},
                        {StateFile::Hours, StoredValue::text(QStringLiteral("%1").arg(
                                               debitedMinutes / 60, 2, 10, QLatin1Char('0')))},
                        {StateFile::Plan, StoredValue::integer(static_cast<qint16>(plan))},
                        {StateFile::Mark, StoredValue::integer(1)}})
                .failed());
    }
}

QStringList classesOf(const QJsonValue& v) {
    if (v.isString()) {
        return {v.toString()};
    }
    QStringList list;
    for (const QJsonValue& c : v.toArray()) {
        list << c.toString();
    }
    return list;
}

test::ProgramRun runStatus(const QStringList& args) {
    return test::runProgram(QStringLiteral(HORODIAL_BINARY),
                            QStringList{QStringLiteral("--status")} + args);
}

} // namespace

TEST(BarStatus, RunningConnectionOnlyFromTheRunningCopysState) {
    TempDataDir dir;
    writePlans(dir.path());
    const QDateTime now = QDateTime::currentDateTime();

    // A state left "running" with no copy of the program holding the lock.
    writeRunning(dir.path(), 200, 3, 1);
    EXPECT_FALSE(runningConnection(dir.path(), now));

    QLockFile lock(dir.file(QStringLiteral("horodial.lock")));
    ASSERT_TRUE(lock.tryLock(0));
    // Written before the running copy started: it has not seen that connection.
    {
        QFile f(dir.file(QStringLiteral("temp.don")));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(now.addSecs(-3600), QFileDevice::FileModificationTime));
    }
    EXPECT_FALSE(runningConnection(dir.path(), QDateTime::currentDateTime()));

    struct Case {
        qint64 elapsed;
        int debited; // minutes stored at the last debit; -1 for none
        int plan;
        std::optional<int> seenPlan; // none: no connection
    };
    for (const Case& c : {Case{200, 3, 1, 1},
                          // Before its first minute: the values are an earlier connection's.
                          Case{40, 7, 2, 0},
                          // A connection that ran 1 h 07 before the last debit.
                          Case{4030, 67, 2, 2}}) {
        writeRunning(dir.path(), c.elapsed, c.debited, c.plan);
        const auto r = runningConnection(dir.path(), QDateTime::currentDateTime());
        ASSERT_TRUE(r) << c.elapsed;
        EXPECT_NEAR(double(r->elapsedSeconds), double(c.elapsed), 2.0);
        EXPECT_EQ(r->plan, *c.seenPlan) << c.elapsed;
    }
    // The falling edge writes the end: no connection runs.
    ASSERT_FALSE(StateFile(dir.path())
                     .write({{StateFile::End, StoredValue::timeOfDay(QTime::currentTime())}})
                     .failed());
    EXPECT_FALSE(runningConnection(dir.path(), QDateTime::currentDateTime()));
}

TEST(BarStatus, LineClassAndTooltip) {
    TempDataDir dir;
    writePlans(dir.path());
    QString why;
    const auto files = readHistoryFiles(dir.path(), why);
    ASSERT_TRUE(files) << qPrintable(why);
    const QDate today = QDate::currentDate();

    struct Case {
        std::optional<RunningConnection> running;
        QString text;
        QStringList classes;
        int percentage;
    };
    const Case cases[] = {
        // Idle: the default plan's line, in its last tenth.
        {std::nullopt, QStringLiteral("Club reste : 00h30'"), {QStringLiteral("warning")}, 95},
        // Connected to Club for 3 min 20: its elapsed time, its share with it.
        {RunningConnection{200, 1},
         QStringLiteral("00:03:20 Club"),
         {QStringLiteral("warning"), QStringLiteral("connected")},
         96},
        // 31 minutes: Club is used up.
        {RunningConnection{31 * 60 + 5, 1},
         QStringLiteral("00:31:05 Club"),
         {QStringLiteral("critical"), QStringLiteral("connected")},
         100},
        // On Nuit: its own share, far from its end.
        {RunningConnection{3600, 2},
         QStringLiteral("01:00:00 Nuit"),
         {QStringLiteral("normal"), QStringLiteral("connected")},
         10},
        // The plan not known yet: the time alone, the default plan's class.
        {RunningConnection{40, 0},
         QStringLiteral("00:00:40"),
         {QStringLiteral("warning"), QStringLiteral("connected")},
         95},
    };
    for (const Case& c : cases) {
        const BarStatus s = barStatus(*files, c.running, today);
        EXPECT_EQ(s.text, c.text);
        EXPECT_EQ(s.classes, c.classes) << qPrintable(c.text);
        EXPECT_EQ(s.percentage, c.percentage) << qPrintable(c.text);
        const QStringList tips = s.tooltip.split(QLatin1Char('\n'));
        // Each active plan's line and its daily allowance, after the connection.
        ASSERT_EQ(tips.size(), c.running ? 5 : 4) << qPrintable(s.tooltip);
        const qsizetype first = c.running ? 1 : 0;
        EXPECT_EQ(tips.at(first), QStringLiteral("Club reste : 00h30'"));
        EXPECT_TRUE(tips.at(first + 1).startsWith(QStringLiteral("Club : ")))
            << qPrintable(s.tooltip);
        EXPECT_EQ(tips.at(first + 2), QStringLiteral("Nuit reste : 19h"));
        EXPECT_TRUE(tips.at(first + 3).contains(QStringLiteral(" par jour jusqu'au ")))
            << qPrintable(s.tooltip);
        if (c.running) {
            EXPECT_TRUE(tips.at(0).startsWith(QStringLiteral("Connexion en cours : ")));
        }
        const QJsonObject o =
            QJsonDocument::fromJson(barStatusLine(s, BarStatusFormat::Waybar).toUtf8()).object();
        EXPECT_EQ(o.value(QStringLiteral("text")).toString(), c.text);
        EXPECT_EQ(o.value(QStringLiteral("tooltip")).toString(), s.tooltip);
        EXPECT_EQ(classesOf(o.value(QStringLiteral("class"))), c.classes);
        EXPECT_EQ(o.value(QStringLiteral("percentage")).toInt(-1), c.percentage);
        EXPECT_EQ(barStatusLine(s, BarStatusFormat::Text), c.text);
    }

    // Without any active plan.
    TempDataDir empty;
    ASSERT_EQ(
        PlanFiles(empty.path()).create(test::planInput(QStringLiteral("A"), 2, 0, false)).value(),
        1);
    const auto none = readHistoryFiles(empty.path(), why);
    ASSERT_TRUE(none);
    const BarStatus s = barStatus(*none, std::nullopt, today);
    EXPECT_EQ(s.text, QStringLiteral("Aucun forfait actif"));
    EXPECT_EQ(s.classes, QStringList{QStringLiteral("normal")});
    EXPECT_TRUE(s.tooltip.isEmpty());
}

TEST(BarStatus, ProgramPrintsOneJsonLineOrTheText) {
    TempDataDir dir;
    writePlans(dir.path());
    const QByteArray before = dir.read(QStringLiteral("tarcom.don"));

    auto run = runStatus({QStringLiteral("--data-dir"), dir.path()});
    ASSERT_EQ(run.status, 0) << qPrintable(run.err);
    ASSERT_TRUE(run.out.endsWith(QLatin1Char('\n')));
    ASSERT_EQ(run.out.count(QLatin1Char('\n')), 1);
    QJsonParseError error{};
    QJsonObject o = QJsonDocument::fromJson(run.out.toUtf8(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << qPrintable(run.out);
    EXPECT_EQ(o.value(QStringLiteral("text")).toString(), QStringLiteral("Club reste : 00h30'"));
    EXPECT_EQ(classesOf(o.value(QStringLiteral("class"))), QStringList{QStringLiteral("warning")});

    // A connection the running copy is timing (this test holds its lock).
    QLockFile lock(dir.file(QStringLiteral("horodial.lock")));
    ASSERT_TRUE(lock.tryLock(0));
    writeRunning(dir.path(), 125, 2, 2);
    run = runStatus({QStringLiteral("--data-dir"), dir.path(), QStringLiteral("--format"),
                     QStringLiteral("waybar")});
    ASSERT_EQ(run.status, 0) << qPrintable(run.err);
    o = QJsonDocument::fromJson(run.out.toUtf8()).object();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^00:02:0\\d Nuit$"))
                    .match(o.value(QStringLiteral("text")).toString())
                    .hasMatch())
        << qPrintable(run.out);
    EXPECT_EQ(classesOf(o.value(QStringLiteral("class"))),
              (QStringList{QStringLiteral("normal"), QStringLiteral("connected")}));

    run = runStatus({QStringLiteral("--format"), QStringLiteral("text"),
                     QStringLiteral("--data-dir"), dir.path()});
    ASSERT_EQ(run.status, 0);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^00:02:0\\d Nuit\n$")).match(run.out).hasMatch())
        << qPrintable(run.out);
    EXPECT_EQ(dir.read(QStringLiteral("tarcom.don")), before);

    // Bad options as the other commands refuse them.
    for (const QStringList& args : {QStringList{QStringLiteral("--format"), QStringLiteral("csv")},
                                    QStringList{QStringLiteral("--plan"), QStringLiteral("1")},
                                    QStringList{QStringLiteral("--follow"), QStringLiteral("x")}}) {
        run = runStatus(QStringList{QStringLiteral("--data-dir"), dir.path()} + args);
        EXPECT_EQ(run.status, 2) << qPrintable(args.join(QLatin1Char(' ')));
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("horodial --status : ")))
            << qPrintable(run.err);
    }
    run = runStatus({QStringLiteral("--data-dir"), dir.file(QStringLiteral("missing"))});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << qPrintable(run.err);
}

TEST(BarStatus, FollowPrintsAtEachChange) {
    TempDataDir dir;
    writePlans(dir.path());
    QProcess p;
    test::dieWithTest(p);
    p.setProcessEnvironment(test::programEnvironment());
    p.start(QStringLiteral(HORODIAL_BINARY),
            {QStringLiteral("--status"), QStringLiteral("--follow"), QStringLiteral("--format"),
             QStringLiteral("text"), QStringLiteral("--data-dir"), dir.path()});
    const auto nextLine = [&p](int ms) {
        QDeadlineTimer deadline(ms);
        while (!p.canReadLine() && !deadline.hasExpired()) {
            p.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
        }
        return QString::fromUtf8(p.readLine()).trimmed();
    };
    EXPECT_EQ(nextLine(test::kProgramTimeoutMs), QStringLiteral("Club reste : 00h30'"));
    // Idle: nothing more while nothing changes.
    EXPECT_EQ(nextLine(1500), QString());

    // A connection recorded: the log changes, the line with it.
    const QDate today = QDate::currentDate();
    ASSERT_TRUE(
        LogFile(dir.path())
            .append(test::connection(0, 10, 0, today.day(), today.month(), today.year(), 1, 1))
            .ok());
    EXPECT_EQ(nextLine(test::kProgramTimeoutMs), QStringLiteral("Club reste : 00h20'"));

    // A connection comes up: a line each second.
    QLockFile lock(dir.file(QStringLiteral("horodial.lock")));
    ASSERT_TRUE(lock.tryLock(0));
    writeRunning(dir.path(), 10, -1, 0);
    const QRegularExpression elapsed(QStringLiteral("^00:00:(\\d\\d)$"));
    const auto first = elapsed.match(nextLine(test::kProgramTimeoutMs));
    ASSERT_TRUE(first.hasMatch());
    const auto second = elapsed.match(nextLine(3000));
    ASSERT_TRUE(second.hasMatch());
    EXPECT_EQ(second.captured(1).toInt(), first.captured(1).toInt() + 1);

    // The copy that timed it has gone: back to the plan's time left, after the
    // lines of the seconds already printed.
    lock.unlock();
    QString last;
    for (QDeadlineTimer end(test::kProgramTimeoutMs);
         last != QStringLiteral("Club reste : 00h20'") && !end.hasExpired();) {
        last = nextLine(1000);
    }
    EXPECT_EQ(last, QStringLiteral("Club reste : 00h20'"));
    p.kill();
    p.waitForFinished();
}
