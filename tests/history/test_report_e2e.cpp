// The report and export commands of the real program, run as separate processes.
#include "ExportReading.h"
#include "ProgramProcess.h"
#include "ReportFixture.h"
#include "TestEnvironment.h"
#include "cli/ExportCommand.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using horodial::test::TempDataDir;

namespace {

using horodial::test::ProgramRun;

// Runs the built binary, whose path comes from HORODIAL_BINARY, with the test environment unless a
// caller passes its own.
ProgramRun runProgram(const QStringList& args,
                      const QProcessEnvironment& env = horodial::test::programEnvironment()) {
    return horodial::test::runProgram(QStringLiteral(HORODIAL_BINARY), args, env);
}

// The program run by the shell, for redirections of its standard output.
ProgramRun runShell(const QString& script, const QStringList& args) {
    // The shell gets the binary as $0 and the arguments as $@, which the scripts below pass on
    // with exec "$0" "$@".
    return horodial::test::runInShell(QStringLiteral(HORODIAL_BINARY), script, args);
}

// Lists every entry, hidden ones included, sorted by name, so two listings match only when the
// folder holds the same names.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden,
                                  QDir::Name);
}

} // namespace

TEST(ReportCommand, PrintsTheHistoryAndOnlyReads) {
    TempDataDir dir;
    horodial::test::writeReportFixture(dir.path());
    // The listing and the log's bytes taken here are compared after every run, which proves the
    // command wrote nothing.
    const QStringList before = entries(dir.path());
    const QByteArray logBefore = dir.read(QStringLiteral("tarcom.don"));
    struct Case {
        QStringList args;
        QStringList lines;
    };
    // Options come in differing orders, so the parser must accept them anywhere; --date makes
    // today 10 March 2002 to match the fixture's current period, and --plan 1 gives the same lines
    // as planFilter 0 in process.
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
        const ProgramRun o = runProgram(c.args);
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(o.status, 0) << o.err.toStdString();
        // The output is compared whole; the error text is only shown when the status fails.
        EXPECT_EQ(o.out, c.lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    }
    EXPECT_EQ(entries(dir.path()), before);
    EXPECT_EQ(dir.read(QStringLiteral("tarcom.don")), logBefore);
}

TEST(ReportCommand, DefaultsToThePerUserDataFolder) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // With HOME set to a temporary folder and XDG_DATA_HOME removed, the per-user data folder
    // falls under HOME/.local/share, as the XDG base directory rule gives.
    const QString data = home.path() + QStringLiteral("/.local/share/horodial/");
    QProcessEnvironment env = horodial::test::programEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.remove(QStringLiteral("XDG_DATA_HOME"));
    const QStringList args{QStringLiteral("--report"), QStringLiteral("--date"),
                           QStringLiteral("2002-03-10")};

    // First run, before the folder exists: status 2, no output, one error line, and the folder
    // must still be absent.
    const ProgramRun missing = runProgram(args, env);
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.out, QString());
    EXPECT_EQ(missing.err.count(QLatin1Char('\n')), 1) << missing.err.toStdString();
    EXPECT_FALSE(QDir(data).exists()); // nothing created

    // Then the folder is made and filled, and the same arguments must find it with no --data-dir.
    ASSERT_TRUE(QDir().mkpath(data));
    horodial::test::writeReportFixture(data);
    const ProgramRun found = runProgram(args, env);
    EXPECT_EQ(found.status, 0) << found.err.toStdString();
    EXPECT_EQ(found.out,
              horodial::test::reportCurrentPeriod().join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

TEST(ReportCommand, UnreadableArgumentGivesStatusTwo) {
    TempDataDir dir;
    // A plan that is not a number and a --range with no value must each end with status 2 and one
    // error line, leaving the empty folder empty.
    const QStringList cases[] = {
        {QStringLiteral("--report"), QStringLiteral("--data-dir"), dir.path(),
         QStringLiteral("--plan"), QStringLiteral("abc")},
        {QStringLiteral("--report"), QStringLiteral("--data-dir"), dir.path(),
         QStringLiteral("--range")},
    };
    for (const QStringList& args : cases) {
        const ProgramRun o = runProgram(args);
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.err.count(QLatin1Char('\n')), 1) << o.err.toStdString();
    }
    EXPECT_TRUE(entries(dir.path()).isEmpty());
}

// What the export of the program prints, beside what the same export gives in
// this process; both read back.
TEST(ExportCommand, WritesTheExportAndOnlyReads) {
    TempDataDir dir;
    horodial::test::writeExportFixture(dir.path());
    const QStringList before = entries(dir.path());
    const QByteArray logBefore = dir.read(QStringLiteral("tarcom.don"));
    struct Case {
        QStringList filters;
        horodial::ReportRequest request;
        int rows;
    };
    // Requests built by hand to mirror each argument list: --plan 4 maps to planFilter 3, and the
    // --range text to the start and end parts below.
    horodial::ReportRequest current;
    current.folder = dir.path();
    current.today = QDate(2002, 3, 10);
    horodial::ReportRequest planAll = current;
    planAll.mode = horodial::DateMode::All;
    planAll.planFilter = 3;
    horodial::ReportRequest range = current;
    range.mode = horodial::DateMode::ChosenRange;
    range.start = {2002, 2, QStringLiteral("20")};
    range.end = {2002, 3, QStringLiteral("2")};
    // rows is the number of connections each filter selects from the export fixture.
    const Case cases[] = {
        {{}, current, 4},
        {{QStringLiteral("--plan"), QStringLiteral("4"), QStringLiteral("--all")}, planAll, 2},
        {{QStringLiteral("--range"), QStringLiteral("2002-02-20:2002-03-02")}, range, 3},
    };
    for (const Case& c : cases) {
        for (const auto format : {horodial::ExportFormat::Csv, horodial::ExportFormat::Json}) {
            const bool csv = format == horodial::ExportFormat::Csv;
            const QStringList args =
                QStringList{QStringLiteral("--export"),
                            csv ? QStringLiteral("csv") : QStringLiteral("json"),
                            QStringLiteral("--data-dir"),
                            dir.path(),
                            QStringLiteral("--date"),
                            QStringLiteral("2002-03-10")} +
                c.filters;
            SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
            const ProgramRun o = runProgram(args);
            EXPECT_EQ(o.status, 0) << o.err.toStdString();
            EXPECT_EQ(o.err, QString());

            QString expected;
            QString err;
            QTextStream eo(&expected);
            QTextStream ee(&err);
            // The same export run in this process writes the expected text, so the child's output
            // must match it exactly.
            ASSERT_EQ(horodial::exportMain(c.request, format, eo, ee), 0);
            eo.flush();
            EXPECT_EQ(o.out, expected);
            if (csv) {
                // The output must also parse back: as CSV with one header row above the rows, or
                // as JSON whose connexions array holds rows entries.
                const auto table = horodial::test::readCsv(o.out);
                ASSERT_TRUE(table.has_value());
                EXPECT_EQ(table->size(), std::size_t(c.rows) + 1);
            } else {
                QJsonParseError error;
                const QJsonDocument doc = QJsonDocument::fromJson(o.out.toUtf8(), &error);
                EXPECT_EQ(error.error, QJsonParseError::NoError);
                EXPECT_EQ(doc.object().value(QStringLiteral("connexions")).toArray().size(),
                          c.rows);
            }
        }
    }
    EXPECT_EQ(entries(dir.path()), before);
    EXPECT_EQ(dir.read(QStringLiteral("tarcom.don")), logBefore);
}

TEST(ExportCommand, RefusalsAndFailedWritesEndWithAStatus) {
    TempDataDir dir;
    horodial::test::writeReportFixture(dir.path());
    struct Case {
        QStringList args;
        int status;
    };
    // An unknown format, a missing data folder and --export with no value must each end with
    // status 2.
    const Case cases[] = {
        {{QStringLiteral("--export"), QStringLiteral("xml"), QStringLiteral("--data-dir"),
          dir.path()},
         2},
        {{QStringLiteral("--export"), QStringLiteral("csv"), QStringLiteral("--data-dir"),
          dir.path() + QStringLiteral("missing")},
         2},
        {{QStringLiteral("--data-dir"), dir.path(), QStringLiteral("--export")}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const ProgramRun o = runProgram(c.args);
        EXPECT_EQ(o.status, c.status);
        EXPECT_EQ(o.out, QString());
        EXPECT_EQ(o.err.count(QLatin1Char('\n')), 1) << o.err.toStdString();
        // Each refusal is one line starting with the command's prefix.
        EXPECT_TRUE(o.err.startsWith(QStringLiteral("horodial --export : ")))
            << o.err.toStdString();
    }

    // A full disk and a closed standard output: said, and not a success.
    const std::pair<QString, QString> closedOutputs[] = {
        {QStringLiteral("exec \"$0\" \"$@\" >/dev/full"), QStringLiteral("disque plein")},
        {QStringLiteral("exec \"$0\" \"$@\" >&-"),
         // No stream on the closed descriptor: the system refuses the stream's argument.
         QStringLiteral("argument non valide")}};
    // Writing to /dev/full fails with no space left on the device; with descriptor 1 closed there
    // is no output stream at all. Both must end with status 1 and a message, not a silent success.
    for (const auto& [script, reason] : closedOutputs) {
        SCOPED_TRACE(script.toStdString());
        const ProgramRun o =
            runShell(script, {QStringLiteral("--export"), QStringLiteral("json"),
                              QStringLiteral("--all"), QStringLiteral("--data-dir"), dir.path()});
        EXPECT_EQ(o.status, 1);
        // The message is compared whole: a fixed prefix, the system's reason, then one newline.
        EXPECT_EQ(o.err, QStringLiteral(
                             "horodial --export : écriture impossible sur la sortie standard : ") +
                             reason + QLatin1Char('\n'));
    }
}
