// The program's arguments: what each command line asks for, what is refused
// and how, and the real program's answers to --help, --version, an unknown
// option and a data folder whose name is not UTF-8.
#include "ProgramProcess.h"
#include "cli/CommandLine.h"
#include "platform/DataFolderPath.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace horodial;
using Command = CommandLine::Command;

namespace {

// Builds argv as UTF-8 bytes with the program name first, the form parseCommandLine takes. Tests
// that need bytes that are not UTF-8 call parseCommandLine directly instead.
CommandLine parse(const QStringList& arguments) {
    QByteArrayList raw{"horodial"};
    for (const QString& a : arguments) {
        raw << a.toUtf8();
    }
    return parseCommandLine(raw);
}

using horodial::test::ProgramRun;

// Runs the built program, whose path HORODIAL_BINARY gives at compile time, and collects its
// status, output and error output.
ProgramRun runProgram(const QStringList& arguments) {
    return horodial::test::runProgram(QStringLiteral(HORODIAL_BINARY), arguments);
}

// The arguments go through the shell so that a test can give bytes that are
// not UTF-8 (written as printf escapes in `script`).
ProgramRun runShell(const QString& script, const QStringList& arguments) {
    // `script` receives the binary as $0 and the arguments as $1 onwards, so it can build a name
    // with printf escapes.
    return horodial::test::runInShell(QStringLiteral(HORODIAL_BINARY), script, arguments);
}

// Every name in the folder, hidden ones included; an empty folder gives an empty list.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden);
}

} // namespace

TEST(CommandLine, ReadsEachCommandAndItsOptions) {
    // With no arguments the window opens on the default folder. dataFolderGiven tells this default
    // apart from a folder named on the command line.
    const CommandLine bare = parse({});
    EXPECT_EQ(bare.command, Command::Window);
    EXPECT_EQ(bare.dataFolder, defaultDataFolder());
    EXPECT_FALSE(bare.dataFolderGiven);
    EXPECT_EQ(bare.dialup, QString());
    EXPECT_FALSE(bare.verbose);

    // The same choices in two spellings, with the options in a different order: value after a
    // space, or joined by '='. Both "/tmp/h" and "/tmp//h/" become "/tmp/h/", with the doubled
    // slash collapsed and a trailing slash added.
    for (const QStringList& args :
         {QStringList{QStringLiteral("--data-dir"), QStringLiteral("/tmp/h"),
                      QStringLiteral("--dialup"), QStringLiteral("sim:/tmp/m"),
                      QStringLiteral("--verbose")},
          QStringList{QStringLiteral("--verbose"), QStringLiteral("--dialup=sim:/tmp/m"),
                      QStringLiteral("--data-dir=/tmp//h/")}}) {
        const CommandLine w = parse(args);
        // Labels any failure inside the loop with the arguments that caused it.
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(w.command, Command::Window) << qPrintable(w.error);
        EXPECT_EQ(w.dataFolder, QStringLiteral("/tmp/h/"));
        EXPECT_TRUE(w.dataFolderGiven);
        EXPECT_EQ(w.dialup, QStringLiteral("sim:/tmp/m"));
        EXPECT_TRUE(w.verbose);
    }

    // The report's choices, options in any order.
    const CommandLine r =
        parse({QStringLiteral("--plan"), QStringLiteral("3"), QStringLiteral("--report"),
               QStringLiteral("--date"), QStringLiteral("2002-03-10"), QStringLiteral("--all"),
               QStringLiteral("--data-dir"), QStringLiteral("/tmp/h")});
    ASSERT_EQ(r.command, Command::Report) << qPrintable(r.error);
    EXPECT_EQ(r.report.folder, QStringLiteral("/tmp/h/"));
    EXPECT_EQ(r.report.today, QDate(2002, 3, 10));
    // --plan 3 is stored as 2, one less than the number given.
    EXPECT_EQ(r.report.planFilter, 2);
    EXPECT_EQ(r.report.mode, DateMode::All);
    EXPECT_FALSE(r.report.pacing);
    EXPECT_TRUE(parse({QStringLiteral("--report"), QStringLiteral("--pacing")}).report.pacing);

    // Without --date, today: the day read before the parse or the one after, the
    // day may turn in between.
    const QDate dayBefore = QDate::currentDate();
    const CommandLine range = parse({QStringLiteral("--report"), QStringLiteral("--range"),
                                     QStringLiteral("2002-02-20:2002-03-02")});
    const QDate dayAfter = QDate::currentDate();
    ASSERT_EQ(range.command, Command::Report) << qPrintable(range.error);
    EXPECT_EQ(range.report.folder, defaultDataFolder());
    EXPECT_TRUE(range.report.today == dayBefore || range.report.today == dayAfter)
        << qPrintable(range.report.today.toString(Qt::ISODate));
    // Without --plan the filter is -1.
    EXPECT_EQ(range.report.planFilter, -1);
    EXPECT_EQ(range.report.mode, DateMode::ChosenRange);
    // The day is kept as text: "2002-03-02" gives an end day of "2", without the leading zero.
    EXPECT_EQ(range.report.start, (RangeEnd{2002, 2, QStringLiteral("20")}));
    EXPECT_EQ(range.report.end, (RangeEnd{2002, 3, QStringLiteral("2")}));
    // --report alone reports on the current period.
    EXPECT_EQ(parse({QStringLiteral("--report")}).report.mode, DateMode::CurrentPeriod);

    // The export takes the report's choices and a format.
    const CommandLine e =
        parse({QStringLiteral("--plan"), QStringLiteral("3"), QStringLiteral("--export"),
               QStringLiteral("json"), QStringLiteral("--date"), QStringLiteral("2002-03-10"),
               QStringLiteral("--all"), QStringLiteral("--data-dir"), QStringLiteral("/tmp/h")});
    ASSERT_EQ(e.command, Command::Export) << qPrintable(e.error);
    EXPECT_EQ(e.exportFormat, ExportFormat::Json);
    EXPECT_EQ(e.report.folder, QStringLiteral("/tmp/h/"));
    EXPECT_EQ(e.report.today, QDate(2002, 3, 10));
    EXPECT_EQ(e.report.planFilter, 2);
    EXPECT_EQ(e.report.mode, DateMode::All);
    // The --export=csv spelling works as well as the value after a space. Without --data-dir, the
    // export uses the default folder.
    const CommandLine csv = parse({QStringLiteral("--export=csv"), QStringLiteral("--range"),
                                   QStringLiteral("2002-02-20:2002-03-02")});
    ASSERT_EQ(csv.command, Command::Export) << qPrintable(csv.error);
    EXPECT_EQ(csv.exportFormat, ExportFormat::Csv);
    EXPECT_EQ(csv.report.folder, defaultDataFolder());
    EXPECT_EQ(csv.report.mode, DateMode::ChosenRange);
    EXPECT_EQ(csv.report.end, (RangeEnd{2002, 3, QStringLiteral("2")}));

    // --dialup-status takes the --dialup choice like the window does.
    const CommandLine status =
        parse({QStringLiteral("--dialup-status"), QStringLiteral("--dialup=nm")});
    EXPECT_EQ(status.command, Command::DialupStatus);
    EXPECT_EQ(status.dialup, QStringLiteral("nm"));

    // --help wins even after a command such as --report.
    for (const QStringList& args :
         {QStringList{QStringLiteral("--help")}, QStringList{QStringLiteral("-h")},
          QStringList{QStringLiteral("--report"), QStringLiteral("--help")}}) {
        EXPECT_EQ(parse(args).command, Command::Help);
    }
    EXPECT_EQ(parse({QStringLiteral("--version")}).command, Command::Version);
}

TEST(CommandLine, RefusesWithOneLineAndTheUsageForWhatItDoesNotKnow) {
    // `says` is a part the error must contain. `usage` tells whether the usage text must follow
    // the error.
    struct Case {
        QStringList args;
        const char* says;
        bool usage;
    };
    // The usage text follows only an unknown option or a surplus argument, never a bad value. The
    // prefix names the command when one was given ("horodial --report :") and is "horodial :"
    // otherwise. An empty value after --data-dir is refused as an empty folder, not as a missing
    // value. The format is case-sensitive, so CSV is refused.
    const Case cases[] = {
        {{QStringLiteral("--bogus")}, "horodial : option inconnue : --bogus", true},
        {{QStringLiteral("--report"), QStringLiteral("--bogus")},
         "horodial --report : option inconnue : --bogus",
         true},
        {{QStringLiteral("surplus")}, "argument inattendu : surplus", true},
        {{QStringLiteral("--report"), QStringLiteral("--plan"), QStringLiteral("x")},
         "numéro de forfait non valide",
         false},
        {{QStringLiteral("--report"), QStringLiteral("--plan"), QStringLiteral("0")},
         "numéro de forfait non valide",
         false},
        {{QStringLiteral("--report"), QStringLiteral("--plan"), QStringLiteral("256")},
         "numéro de forfait non valide",
         false},
        {{QStringLiteral("--report"), QStringLiteral("--date"), QStringLiteral("2002-02-30")},
         "date non valide",
         false},
        {{QStringLiteral("--report"), QStringLiteral("--date"), QStringLiteral("10/03/2002")},
         "date non valide",
         false},
        {{QStringLiteral("--report"), QStringLiteral("--range"), QStringLiteral("2002-03-02")},
         "plage non valide",
         false},
        {{QStringLiteral("--report"), QStringLiteral("--range"),
          QStringLiteral("2002-03-02:2002-03-01")},
         "la date de départ ne peut être après celle de fin",
         false},
        {{QStringLiteral("--report"), QStringLiteral("--range"),
          QStringLiteral("2002-03-01:2002-03-02"), QStringLiteral("--all")},
         "--range et --all s'excluent",
         false},
        {{QStringLiteral("--report"), QStringLiteral("--data-dir")},
         "horodial --report : valeur manquante après --data-dir",
         false},
        {{QStringLiteral("--report"), QStringLiteral("--data-dir"), QString()},
         "dossier de données vide",
         false},
        {{QStringLiteral("--data-dir="), QStringLiteral("--verbose")},
         "horodial : dossier de données vide",
         false},
        {{QStringLiteral("--report"), QStringLiteral("--all=1")},
         "l'option --all ne prend pas de valeur",
         false},
        {{QStringLiteral("--report"), QStringLiteral("--dialup"), QStringLiteral("nm")},
         "l'option --dialup ne s'emploie pas ici",
         false},
        {{QStringLiteral("--dialup-status"), QStringLiteral("--verbose")},
         "horodial --dialup-status : l'option --verbose ne s'emploie pas ici",
         false},
        {{QStringLiteral("--date"), QStringLiteral("2002-03-10")},
         "l'option --date ne s'emploie qu'avec --report",
         false},
        {{QStringLiteral("--report"), QStringLiteral("--dialup-status")},
         "--report et --dialup-status s'excluent",
         false},
        {{QStringLiteral("--pacing")},
         "horodial : l'option --pacing ne s'emploie qu'avec --report",
         false},
        {{QStringLiteral("--dialup-status"), QStringLiteral("--pacing")},
         "horodial --dialup-status : l'option --pacing ne s'emploie pas ici",
         false},
        {{QStringLiteral("--export"), QStringLiteral("xml")},
         "horodial --export : format non valide (csv ou json attendu) : xml",
         false},
        {{QStringLiteral("--export"), QStringLiteral("CSV")}, "format non valide", false},
        {{QStringLiteral("--all"), QStringLiteral("--export")},
         "horodial --export : valeur manquante après --export",
         false},
        {{QStringLiteral("--export=json"), QStringLiteral("--bogus")},
         "horodial --export : option inconnue : --bogus",
         true},
        {{QStringLiteral("--export"), QStringLiteral("csv"), QStringLiteral("--plan"),
          QStringLiteral("0")},
         "horodial --export : numéro de forfait non valide",
         false},
        {{QStringLiteral("--export"), QStringLiteral("csv"), QStringLiteral("--verbose")},
         "horodial --export : l'option --verbose ne s'emploie pas ici",
         false},
        {{QStringLiteral("--report"), QStringLiteral("--export"), QStringLiteral("csv")},
         "horodial : --report et --export s'excluent",
         false},
        {{QStringLiteral("--export"), QStringLiteral("csv"), QStringLiteral("--dialup-status")},
         "horodial : --export et --dialup-status s'excluent",
         false},
        {{QStringLiteral("--plan"), QStringLiteral("2")},
         "l'option --plan ne s'emploie qu'avec --report ou --export",
         false},
    };
    // Each refusal is checked twice: once as parsed, then as runCommand prints it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const CommandLine line = parse(c.args);
        EXPECT_EQ(line.command, Command::Refused);
        // Only a part is compared, so a case can leave out the prefix when the prefix is not what
        // it tests.
        EXPECT_TRUE(line.error.contains(QString::fromUtf8(c.says))) << qPrintable(line.error);
        EXPECT_FALSE(line.error.contains(QLatin1Char('\n')));
        EXPECT_EQ(line.showUsage, c.usage);

        QString out;
        QString err;
        QTextStream o(&out);
        QTextStream e(&err);
        // A refused line exits with 2 and writes nothing to standard output. Its error comes
        // first, as one line, and the usage text follows only when showUsage is set.
        EXPECT_EQ(runCommand(line, o, e), 2);
        EXPECT_EQ(out, QString());
        EXPECT_EQ(err.startsWith(line.error + QLatin1Char('\n')), true);
        EXPECT_EQ(err.contains(usageText()), c.usage);
    }
}

// Only the window makes the widgets' application object (which takes the
// toolkit's own options out of the arguments); the commands without a window
// start without it, and need no display.
TEST(CommandLine, OnlyTheWindowNeedsTheWidgets) {
    // wantsWindow decides from the raw bytes before any parse. A single-dash spelling such as
    // -export still counts as a command, while the values after --data-dir and --dialup are
    // skipped.
    const struct {
        QByteArrayList arguments;
        bool window;
    } cases[] = {
        {{"horodial"}, true},
        {{"horodial", "--verbose", "-platform", "offscreen", "--data-dir", "/tmp/x"}, true},
        {{"horodial", "--report"}, false},
        {{"horodial", "--data-dir=/tmp/x", "--report", "--all"}, false},
        {{"horodial", "--export=csv"}, false},
        {{"horodial", "-export", "json"}, false},
        {{"horodial", "--dialup-status", "--dialup", "nm"}, false},
        {{"horodial", "-h"}, false},
        {{"horodial", "--version"}, false},
        // A value is never taken for a command: a folder may be named so.
        {{"horodial", "--data-dir", "--report"}, true},
        {{"horodial", "--dialup", "--version"}, true},
        // Past "--" nothing is an option.
        {{"horodial", "--", "--report"}, true},
        // A surplus argument or an unknown option is refused by the window's parse.
        {{"horodial", "--bogus", "surplus"}, true},
    };
    // On a failure, the arguments are printed joined by spaces.
    for (const auto& c : cases) {
        EXPECT_EQ(wantsWindow(c.arguments), c.window) << c.arguments.join(' ').constData();
    }
}

// The chart draws with the widgets on the offscreen platform; the status line
// needs neither.
TEST(CommandLine, ChartDrawsStatusPrints) {
    // In "--data-dir --chart", "--chart" is the folder's value, so the window runs. --verbose
    // alone also leads to the window.
    EXPECT_EQ(runnerFor({"horodial", "--chart", "x.png"}), Runner::Picture);
    EXPECT_EQ(runnerFor({"horodial", "--data-dir", "--chart"}), Runner::Window);
    EXPECT_EQ(runnerFor({"horodial", "--status", "--follow"}), Runner::Console);
    EXPECT_EQ(runnerFor({"horodial", "--verbose"}), Runner::Window);

    // The .SVG extension in upper case still gives the SVG kind. Unlike the report's planFilter,
    // chart.plan keeps the number as given: 3 stays 3.
    CommandLine line =
        parse({QStringLiteral("--chart"), QStringLiteral("/tmp/a.SVG"), QStringLiteral("--plan"),
               QStringLiteral("3"), QStringLiteral("--date"), QStringLiteral("2026-02-03"),
               QStringLiteral("--size"), QStringLiteral("800x600"), QStringLiteral("--data-dir"),
               QStringLiteral("/tmp/d")});
    ASSERT_EQ(line.command, Command::Chart) << qPrintable(line.error);
    EXPECT_EQ(line.chart.path, QStringLiteral("/tmp/a.SVG"));
    EXPECT_EQ(line.chart.kind, ChartKind::Svg);
    EXPECT_EQ(line.chart.plan, 3);
    EXPECT_EQ(line.chart.today, QDate(2026, 2, 3));
    EXPECT_EQ(line.chart.size, QSize(800, 600));
    EXPECT_EQ(line.chart.folder, QStringLiteral("/tmp/d/"));
    // With only a path, the size is 640x480 and the plan is 0.
    line = parse({QStringLiteral("--chart"), QStringLiteral("a.png")});
    EXPECT_EQ(line.chart.size, QSize(640, 480));
    EXPECT_EQ(line.chart.plan, 0);

    // --status alone gives the waybar format without following.
    line = parse({QStringLiteral("--status")});
    ASSERT_EQ(line.command, Command::BarStatus);
    EXPECT_EQ(line.barStatus.format, BarStatusFormat::Waybar);
    EXPECT_FALSE(line.barStatus.follow);
    line = parse({QStringLiteral("--status"), QStringLiteral("--follow"),
                  QStringLiteral("--format"), QStringLiteral("text")});
    EXPECT_EQ(line.barStatus.format, BarStatusFormat::Text);
    EXPECT_TRUE(line.barStatus.follow);

    // These messages are compared whole, prefix included, unlike the parts checked in the refusal
    // test above.
    const struct {
        QStringList args;
        QString error;
    } refusals[] = {
        {{QStringLiteral("--chart"), QStringLiteral("a.gif")},
         QStringLiteral(
             "horodial --chart : nom d'image non valide (.png ou .svg attendu) : a.gif")},
        {{QStringLiteral("--chart"), QStringLiteral("a.png"), QStringLiteral("--size"),
          QStringLiteral("10x10")},
         QStringLiteral("horodial --chart : taille non valide (LxH attendu, de 200 à 10000 "
                        "pixels) : 10x10")},
        {{QStringLiteral("--chart"), QStringLiteral("a.png"), QStringLiteral("--status")},
         QStringLiteral("horodial : --chart et --status s'excluent")},
        {{QStringLiteral("--status"), QStringLiteral("--format"), QStringLiteral("json")},
         QStringLiteral("horodial --status : format non valide (waybar ou text attendu) : json")},
        {{QStringLiteral("--status"), QStringLiteral("--date"), QStringLiteral("2026-01-01")},
         QStringLiteral("horodial --status : l'option --date ne s'emploie pas ici")},
        {{QStringLiteral("--follow")},
         QStringLiteral("horodial : l'option --follow ne s'emploie qu'avec --status")},
        {{QStringLiteral("--size"), QStringLiteral("1x1")},
         QStringLiteral("horodial : l'option --size ne s'emploie qu'avec --chart")},
    };
    // `line` is reused, so each parse replaces the one before it.
    for (const auto& r : refusals) {
        line = parse(r.args);
        EXPECT_EQ(line.command, Command::Refused);
        EXPECT_EQ(line.error, r.error);
    }
}

TEST(CommandLine, NameThatIsNotUtf8IsRefusedNotReplaced) {
    // The literal is split after \xe9 because "\xe9es" would be read as one longer hex escape. The
    // same name is tried in both the separate and the '=' spelling.
    for (const QByteArrayList& raw : {QByteArrayList{"horodial", "--data-dir",
                                                     "/tmp/donn\xe9"
                                                     "es"},
                                      QByteArrayList{"horodial", "--report",
                                                     "--data-dir=/tmp/donn\xe9"
                                                     "es"}}) {
        const CommandLine line = parseCommandLine(raw);
        EXPECT_EQ(line.command, Command::Refused);
        // A byte that is not UTF-8 appears in the message as an escape with upper-case hex, not as
        // a replacement character.
        EXPECT_TRUE(line.error.contains(QStringLiteral("/tmp/donn\\xE9es")))
            << qPrintable(line.error);
        EXPECT_TRUE(line.error.contains(QStringLiteral("dossier de données")));
    }
    // --dialup values are checked the same way as folder names.
    const CommandLine other = parseCommandLine({"horodial", "--dialup", "sim:/tmp/m\xff"});
    EXPECT_EQ(other.command, Command::Refused);
    EXPECT_TRUE(other.error.contains(QStringLiteral("sim:/tmp/m\\xFF"))) << qPrintable(other.error);

    // A UTF-8 name keeps its bytes.
    const CommandLine fine = parseCommandLine({"horodial", "--data-dir",
                                               "/tmp/donn\xc3\xa9"
                                               "es"});
    EXPECT_EQ(fine.command, Command::Window);
    EXPECT_EQ(QFile::encodeName(fine.dataFolder), QByteArray("/tmp/donn\xc3\xa9"
                                                             "es/"));
}

TEST(CommandLine, ProgramAnswersHelpVersionAndUnknownOptions) {
    const ProgramRun help = runProgram({QStringLiteral("--help")});
    EXPECT_EQ(help.status, 0);
    // --help writes exactly the usage text on standard output and exits with 0.
    EXPECT_EQ(help.out, usageText());
    EXPECT_EQ(help.err, QString());

    const ProgramRun version = runProgram({QStringLiteral("--version")});
    EXPECT_EQ(version.status, 0);
    // The version line must be the only line: "horodial", a space, three dot-separated numbers and
    // a newline.
    EXPECT_TRUE(version.out.contains(
        QRegularExpression(QStringLiteral("^horodial \\d+\\.\\d+\\.\\d+\\n$"))))
        << qPrintable(version.out);
    EXPECT_EQ(version.err, QString());

    // The unknown option is reported the same way with or without the toolkit's -platform option
    // in front of it.
    for (const QStringList& args :
         {QStringList{QStringLiteral("--bogus")},
          QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen"),
                      QStringLiteral("--bogus")}}) {
        const ProgramRun unknown = runProgram(args);
        EXPECT_EQ(unknown.status, 2);
        EXPECT_EQ(unknown.out, QString());
        EXPECT_TRUE(
            unknown.err.startsWith(QStringLiteral("horodial : option inconnue : --bogus\n")))
            << qPrintable(unknown.err);
        EXPECT_TRUE(unknown.err.contains(usageText()));
    }

    // The toolkit's own options belong to the window: a command without one
    // refuses them as it refuses any option it does not know.
    const ProgramRun toolkit = runProgram(
        {QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--version")});
    // The refused toolkit option is named in its double-dash form, --platform.
    EXPECT_EQ(toolkit.status, 2);
    EXPECT_TRUE(toolkit.err.startsWith(QStringLiteral("horodial : option inconnue : --platform\n")))
        << qPrintable(toolkit.err);
}

TEST(CommandLine, ProgramCreatesNoFolderInPlaceOfANameThatIsNotUtf8) {
    QTemporaryDir parent;
    ASSERT_TRUE(parent.isValid());
    const QString folder = parent.path() + QStringLiteral("/donn");
    // printf '\351' produces a single byte that is not UTF-8, appended to the folder name in both
    // the separate and the '=' spelling.
    for (const QString& script :
         {QStringLiteral("exec \"$0\" --data-dir \"$1$(printf '\\351')es\""),
          QStringLiteral("exec \"$0\" --report --data-dir=\"$1$(printf '\\351')es\"")}) {
        SCOPED_TRACE(script.toStdString());
        const ProgramRun o = runShell(script, {folder});
        // The run is refused with status 2 and one line of error that names the folder with its
        // byte escaped. The parent folder stays empty, so no folder was made under any other name.
        EXPECT_EQ(o.status, 2);
        EXPECT_TRUE(o.err.contains(QStringLiteral("donn\\xE9es"))) << qPrintable(o.err);
        EXPECT_EQ(o.err.count(QLatin1Char('\n')), 1) << qPrintable(o.err);
        EXPECT_EQ(entries(parent.path()), QStringList());
    }
}

// Every option the usage text lists must appear in README's "## Running" section, written after a
// backtick. It must also appear in the manual page, with each '-' written as "\-".
TEST(CommandLine, DocumentationNamesEveryOption) {
    QFile readme(QStringLiteral(HORODIAL_SOURCE_DIR "/README.md"));
    QFile manual(QStringLiteral(HORODIAL_SOURCE_DIR "/resources/horodial.1"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    ASSERT_TRUE(manual.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    const qsizetype from = text.indexOf(QStringLiteral("\n## Running\n"));
    ASSERT_GE(from, 0);
    // The section runs from its heading to the next "## " heading.
    const QString running = text.mid(from, text.indexOf(QStringLiteral("\n## "), from + 1) - from);
    const QString page = QString::fromUtf8(manual.readAll());

    QStringList options;
    // Takes each option that begins a usage line indented by two spaces.
    auto it =
        QRegularExpression(QStringLiteral("^  (--[a-z-]+)"), QRegularExpression::MultilineOption)
            .globalMatch(usageText());
    while (it.hasNext()) {
        options << it.next().captured(1);
    }
    // Requiring at least 11 options keeps a change in the usage layout from matching nothing and
    // letting the loop pass with no checks.
    ASSERT_GE(options.size(), 11);
    for (const QString& option : options) {
        EXPECT_TRUE(running.contains(QLatin1Char('`') + option)) << qPrintable(option);
        EXPECT_TRUE(page.contains(QString(option).replace(QLatin1Char('-'), QStringLiteral("\\-"))))
            << qPrintable(option);
    }
}
