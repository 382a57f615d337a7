/*
 * Turns the program's argument bytes into a CommandLine: one command (the window, a report, an
 * export, a chart, the bar status, the dialup status, help or version) with its checked values, or
 * a refusal that carries its message and whether the usage follows. A single option table drives
 * the Qt parser, the check of which options go with which command, the help text, and runnerFor's
 * early choice of how the program starts. parseCommandLine decodes each argument and notes the
 * first one that does not encode back to its bytes, parses, then checks in turn: positional
 * arguments, help, version, more than one command, options foreign to the command, undecodable
 * bytes, and last each command's own values. runCommand prints help, version or a refusal, or
 * hands the request to the matching console command; it refuses the chart and the window, which
 * need the widgets' application object.
 */
#include "cli/CommandLine.h"

#include "cli/BarStatus.h"
#include "cli/DialupStatus.h"
#include "platform/DataFolderPath.h"
#include "shared/Product.h"
#include "store/PlanFiles.h"

#include <QCommandLineParser>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <optional>
#include <utility>

namespace horodial {

namespace {

// Which commands an option goes with.
enum Use : unsigned {
    // Each command owns one bit, so an option's use is a mask and (o.use & use) != 0 tells whether
    // the option goes with the chosen command; UseWindow is the use when no command option is set.
    UseWindow = 1,
    UseReport = 2,
    UseStatus = 4,
    UseExport = 8,
    UseChart = 16,
    UseBarStatus = 32,
    // --report and --export share their filters (date, plan, range, all), so the table names both
    // commands through this one mask.
    UseHistory = UseReport | UseExport, // the commands that read the history
    UseAny = UseWindow | UseReport | UseStatus | UseExport | UseChart | UseBarStatus,
};

// One row of the option table. The same row feeds QCommandLineParser, the check of which command
// an option belongs to, runnerFor and the help text, so a new row makes the option known to all
// four.
struct OptionInfo {
    QStringList names; // the long name first
    QString valueName; // empty for an option without a value
    QString description;
    // Mask of Use bits for the commands this option may be given with.
    unsigned use;
    // Set for the options that choose what the program runs; runnerFor stops at the first one it
    // meets.
    bool command = false; // a command that runs without a window
    // Only read when command is set: runnerFor then answers Picture rather than Console.
    bool picture = false; // a command that draws with the widgets but shows no window
};

// Built on the first call and kept for the rest of the run. The order of the rows is the order of
// the help text and the order in which parseFailure and the foreign-option check look at the
// options.
const QList<OptionInfo>& optionTable() {
    static const QList<OptionInfo> table{
        {{QStringLiteral("data-dir")},
         QStringLiteral("DOSSIER"),
         QStringLiteral("Dossier des données (par défaut ~/.local/share/horodial/)."),
         UseWindow | UseHistory | UseChart | UseBarStatus},
        {{QStringLiteral("dialup")},
         QStringLiteral("nm|ppp|sim:FICHIER"),
         QStringLiteral("Service d'accès à distance : nm, ppp ou sim:FICHIER (par défaut : "
                        "NetworkManager s'il tourne, sinon pppd)."),
         UseWindow | UseStatus},
        {{QStringLiteral("verbose")},
         QString(),
         QStringLiteral("Écrit les étapes du démarrage sur la sortie d'erreur."),
         UseWindow},
        {{QStringLiteral("report")},
         QString(),
         QStringLiteral("Imprime l'historique et les totaux sans fenêtre, puis s'arrête."),
         UseReport,
         true},
        {{QStringLiteral("export")},
         QStringLiteral("csv|json"),
         QStringLiteral("Écrit les connexions de l'historique en CSV ou en JSON sur la sortie "
                        "standard, sans fenêtre, puis s'arrête."),
         UseExport,
         true},
        {{QStringLiteral("chart")},
         QStringLiteral("FICHIER.png|FICHIER.svg"),
         QStringLiteral("Dessine le graphique d'un forfait dans une image PNG ou SVG, sans "
                        "fenêtre, puis s'arrête."),
         UseChart,
         true,
         true},
        {{QStringLiteral("status")},
         QString(),
         QStringLiteral("Imprime une ligne d'état pour une barre de bureau (waybar, polybar, "
                        "i3blocks), puis s'arrête."),
         UseBarStatus,
         true},
        {{QStringLiteral("date")},
         QStringLiteral("AAAA-MM-JJ"),
         QStringLiteral("Jour pris pour aujourd'hui par --report, --export et --chart."),
         UseHistory | UseChart},
        {{QStringLiteral("plan")},
         QStringLiteral("N"),
         QStringLiteral("Avec --report ou --export : les connexions du forfait numéro N (1 à "
                        "255) ; avec --chart : le forfait du graphique."),
         UseHistory | UseChart},
        {{QStringLiteral("range")},
         QStringLiteral("AAAA-MM-JJ:AAAA-MM-JJ"),
         QStringLiteral(
             "Avec --report ou --export : les connexions entre ces deux dates, incluses."),
         UseHistory},
        {{QStringLiteral("all")},
         QString(),
         QStringLiteral("Avec --report ou --export : toutes les dates."),
         UseHistory},
        {{QStringLiteral("pacing")},
         QString(),
         QStringLiteral("Avec --report : ajoute le temps par jour de chaque forfait actif jusqu'à "
                        "la remise à zéro et le jour où il sera épuisé à ce rythme."),
         UseReport},
        {{QStringLiteral("volume")},
         QString(),
         QStringLiteral("Avec --report : ajoute les octets reçus et envoyés de chaque forfait "
                        "montré, pour les connexions dont le volume a été compté."),
         UseReport},
        {{QStringLiteral("size")},
         QStringLiteral("LxH"),
         QStringLiteral("Avec --chart : la taille de l'image en pixels (par défaut 640x480)."),
         UseChart},
        {{QStringLiteral("format")},
         QStringLiteral("waybar|text"),
         QStringLiteral("Avec --status : un objet JSON pour waybar (par défaut) ou le texte "
                        "seul."),
         UseBarStatus},
        {{QStringLiteral("follow")},
         QString(),
         QStringLiteral("Avec --status : reste en marche et imprime une nouvelle ligne à chaque "
                        "changement."),
         UseBarStatus},
        {{QStringLiteral("dialup-status")},
         QString(),
         QStringLiteral("Imprime ce que voit le service d'accès à distance, puis s'arrête."),
         UseStatus,
         true},
        {{QStringLiteral("help"), QStringLiteral("h")},
         QString(),
         QStringLiteral("Affiche cette aide, puis s'arrête."),
         UseAny,
         true},
        {{QStringLiteral("version")},
         QString(),
         QStringLiteral("Affiche la version, puis s'arrête."),
         UseAny,
         true},
    };
    return table;
}

// A date written YYYY-MM-DD that exists in the calendar.
std::optional<QDate> parseDate(const QString& text) {
    // The pattern checks only the shape, so a thirtieth of February matches here and is turned
    // away by the validity check below.
    static const QRegularExpression form(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    const auto m = form.match(text);
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    // A month or day out of range gives an invalid QDate rather than rolling over into the next
    // month, so it comes back as none.
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!d.isValid()) {
        return std::nullopt;
    }
    return d;
}

// The year and month go in as numbers, the day as decimal text without a leading zero: the fifth
// gives "5".
RangeEnd rangeEndOf(const QDate& d) {
    return {d.year(), d.month(), QString::number(d.day())};
}

// Bytes as a person can read them in a message: printable ASCII as it is,
// every other byte as \xHH.
QString visibleBytes(const QByteArray& bytes) {
    QString text;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // The backslash is escaped as well, so a \x in the message always stands for an escaped
        // byte. Example: the bytes 'a' and 0xE9 give "a\xE9".
        if (b >= 0x20 && b < 0x7f && b != '\\') {
            text += QLatin1Char(c);
        } else {
            // Two upper-case hex digits, padded with a zero: byte 0x0A becomes \x0A.
            text += QStringLiteral("\\x") +
                    QString::number(b, 16).toUpper().rightJustified(2, QLatin1Char('0'));
        }
    }
    return text;
}

// An option's name as it is typed: "-h", "--help".
QString dashed(const QString& name) {
    // Names of one letter take one dash, longer ones two, as the help shows them; the parser also
    // accepts long names written with one dash.
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// Builds the refusal that runCommand prints with status 2; showUsage makes it add the help text
// after the message.
CommandLine refused(const QString& prefix, const QString& message, bool showUsage = false) {
    CommandLine line;
    line.command = CommandLine::Command::Refused;
    line.error = prefix + message;
    line.showUsage = showUsage;
    return line;
}

// Expects a single Use bit; UseWindow or any other value gets the plain prefix, so each message
// starts with the command the user typed.
QString prefixOf(unsigned use) {
    switch (use) {
    case UseReport:
        return QStringLiteral("horodial --report : ");
    case UseExport:
        return QStringLiteral("horodial --export : ");
    case UseStatus:
        return QStringLiteral("horodial --dialup-status : ");
    case UseChart:
        return QStringLiteral("horodial --chart : ");
    case UseBarStatus:
        return QStringLiteral("horodial --status : ");
    default:
        return QStringLiteral("horodial : ");
    }
}

// Reads the values of --date and --plan (the plan number, left as it is when
// not given); on failure the message.
std::optional<QString> readDateAndPlan(const QCommandLineParser& parser, QDate& today, int& plan) {
    // today and plan are written only when their option is set and its value passes, so the
    // caller's defaults stand otherwise; when the plan is refused today may already hold the given
    // date, which is harmless since the line is refused.
    if (parser.isSet(QStringLiteral("date"))) {
        const QString v = parser.value(QStringLiteral("date"));
        const auto d = parseDate(v);
        if (!d) {
            return QStringLiteral("date non valide (AAAA-MM-JJ attendu) : ") + v;
        }
        today = *d;
    }
    if (parser.isSet(QStringLiteral("plan"))) {
        const QString v = parser.value(QStringLiteral("plan"));
        bool ok = false;
        // Only whole numbers from 1 to PlanFiles::kMaxPlans pass: "0", "-3" or "2x" are refused.
        const int n = v.toInt(&ok);
        if (!ok || n < 1 || n > PlanFiles::kMaxPlans) {
            return QStringLiteral("numéro de forfait non valide (1 à 255) : ") + v;
        }
        plan = n;
    }
    return std::nullopt;
}

// Reads the values of --date, --plan and --range; on failure the message.
std::optional<QString> readReportValues(const QCommandLineParser& parser, ReportRequest& r) {
    // plan stays 0 without --plan, so planFilter becomes -1; a given plan N becomes N - 1, so
    // --plan 3 gives 2.
    int plan = 0;
    if (auto message = readDateAndPlan(parser, r.today, plan)) {
        return message;
    }
    r.planFilter = plan - 1;
    const bool all = parser.isSet(QStringLiteral("all"));
    const bool range = parser.isSet(QStringLiteral("range"));
    if (range) {
        const QString v = parser.value(QStringLiteral("range"));
        // A value with no colon or with two gives a list whose size is not 2, and both ends are
        // then none, so one message covers a bad shape and a bad date.
        const QStringList ends = v.split(QLatin1Char(':'));
        const auto s = ends.size() == 2 ? parseDate(ends.at(0)) : std::nullopt;
        const auto e = ends.size() == 2 ? parseDate(ends.at(1)) : std::nullopt;
        if (!s || !e) {
            return QStringLiteral("plage non valide (AAAA-MM-JJ:AAAA-MM-JJ attendu) : ") + v;
        }
        // Equal ends pass, giving a range of a single day.
        if (*s > *e) {
            return QStringLiteral("la date de départ ne peut être après celle de fin : ") + v;
        }
        r.start = rangeEndOf(*s);
        r.end = rangeEndOf(*e);
    }
    // Checked after the range value itself, so a malformed --range is reported before its conflict
    // with --all.
    if (range && all) {
        return QStringLiteral("--range et --all s'excluent");
    }
    // The range can be taken before all only because their conflict was refused above; with
    // neither, the request keeps to the current period.
    r.mode = range ? DateMode::ChosenRange : all ? DateMode::All : DateMode::CurrentPeriod;
    r.pacing = parser.isSet(QStringLiteral("pacing"));
    r.volume = parser.isSet(QStringLiteral("volume"));
    return std::nullopt;
}

// Reads the values of --chart, --date, --plan and --size; on failure the message.
std::optional<QString> readChartValues(const QCommandLineParser& parser, ChartRequest& r) {
    // The --chart value is the path of the picture; its extension alone picks the kind, and it is
    // checked before the date and the plan.
    r.path = parser.value(QStringLiteral("chart"));
    const auto kind = chartKindOf(r.path);
    if (!kind) {
        return QStringLiteral("nom d'image non valide (.png ou .svg attendu) : ") + r.path;
    }
    r.kind = *kind;
    // r.plan is handed over directly, so it stays 0 without --plan, which chartMain takes as the
    // plan the chart window opens on.
    if (auto message = readDateAndPlan(parser, r.today, r.plan)) {
        return message;
    }
    if (parser.isSet(QStringLiteral("size"))) {
        const QString v = parser.value(QStringLiteral("size"));
        // At most five digits a side keeps toInt well within int. "640x480" matches; "640X480" or
        // "640 x 480" does not, gives w = h = 0, and the bounds refuse it.
        static const QRegularExpression form(QStringLiteral("^(\\d{1,5})x(\\d{1,5})$"));
        const auto m = form.match(v);
        const int w = m.hasMatch() ? m.captured(1).toInt() : 0;
        const int h = m.hasMatch() ? m.captured(2).toInt() : 0;
        // Each side must lie from kMinSide to kMaxSide, 200 to 10000 pixels: "100x300" is refused
        // for its width.
        if (w < ChartRequest::kMinSide || h < ChartRequest::kMinSide ||
            w > ChartRequest::kMaxSide || h > ChartRequest::kMaxSide) {
            return QStringLiteral("taille non valide (LxH attendu, de %1 à %2 pixels) : ")
                       .arg(ChartRequest::kMinSide)
                       .arg(ChartRequest::kMaxSide) +
                   v;
        }
        r.size = QSize(w, h);
    }
    return std::nullopt;
}

// Why QCommandLineParser refused the arguments, in the program's words.
CommandLine parseFailure(const QCommandLineParser& parser, const QStringList& arguments,
                         unsigned use) {
    // A failed parse sets no option, so the prefix comes from the caller's guess at the command,
    // made from the arguments' text.
    const QString prefix = prefixOf(use);
    // An unknown option is reported before any other fault, with the usage; only the first such
    // name is given.
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
        return refused(prefix, QStringLiteral("option inconnue : ") + dashed(unknown.first()),
                       true);
    }
    // Otherwise an option that takes a value came last without one, or an option
    // without a value was given one ("--all=x").
    for (const OptionInfo& o : optionTable()) {
        for (const QString& name : o.names) {
            const QString option = dashed(name);
            // arguments.last() always exists because parseCommandLine adds a program name to an
            // empty list; an option that takes a value and ends the line, as a final "--plan", has
            // no value.
            if (!o.valueName.isEmpty() && arguments.last() == option) {
                return refused(prefix, QStringLiteral("valeur manquante après ") + option);
            }
            for (const QString& a : arguments) {
                // A flag written with "=", as "--all=x", is what the parser refuses; a bare
                // "--all" does not match because of the "=".
                if (o.valueName.isEmpty() && a.startsWith(option + QLatin1Char('='))) {
                    return refused(prefix, QStringLiteral("l'option ") + option +
                                               QStringLiteral(" ne prend pas de valeur"));
                }
            }
        }
    }
    // Any other fault falls back to the parser's own message, followed by the usage.
    return refused(prefix, parser.errorText(), true);
}

// The bytes given for --data-dir (the last one given).
QByteArray dataFolderBytes(const QByteArrayList& raw) {
    // Reads --data-dir the way the parser does, with one or two dashes and the value apart or
    // after "=", so the message can show the folder's bytes exactly as given; a later occurrence
    // replaces an earlier one and "--" ends the scan.
    QByteArray bytes;
    // Starts at 1 to skip the program name.
    for (qsizetype i = 1; i < raw.size(); ++i) {
        const QByteArray& a = raw.at(i);
        if ((a == "--data-dir" || a == "-data-dir") && i + 1 < raw.size()) {
            bytes = raw.at(++i);
        } else if (a.startsWith("--data-dir=")) {
            // 11 is the length of "--data-dir=", and 10 below is the length of "-data-dir=".
            bytes = a.mid(11);
        } else if (a.startsWith("-data-dir=")) {
            bytes = a.mid(10);
        } else if (a == "--") {
            break;
        }
    }
    return bytes;
}

} // namespace

// Each argv string is taken up to its first zero byte, the program name first.
QByteArrayList commandArguments(int argc, char** argv) {
    QByteArrayList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QByteArray(argv[i]);
    }
    return arguments;
}

CommandLine parseCommandLine(const QByteArrayList& raw) {
    // File names come as bytes; the program holds them as text. A name that does
    // not come back to the same bytes would name another file.
    QStringList arguments;
    std::optional<QByteArray> unreadable;
    // Every argument, the program name included, is tested, but only the first that does not come
    // back to its bytes is kept; the refusal waits until after the parse, so help, version,
    // conflicts and foreign options are reported first.
    for (const QByteArray& bytes : raw) {
        arguments << QFile::decodeName(bytes);
        if (!unreadable && QFile::encodeName(arguments.last()) != bytes) {
            unreadable = bytes;
        }
    }
    // A call with no arguments still gives the parser a program name, which it takes as the first
    // element, and lets parseFailure read arguments.last().
    if (arguments.isEmpty()) {
        arguments << QStringLiteral("horodial");
    }

    QCommandLineParser parser;
    // In this mode "-plan 3" reads as "--plan 3" rather than as the letters p, l, a, n; runnerFor
    // and dataFolderBytes accept the one-dash form for the same reason.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const OptionInfo& o : optionTable()) {
        // An empty value name makes the option a flag.
        parser.addOption(QCommandLineOption(o.names, o.description, o.valueName));
    }

    // parse rather than process: the parser neither prints nor exits, so help and version come
    // back as commands.
    if (!parser.parse(arguments)) {
        // The command decides the beginning of the message.
        const auto given = [&arguments](const QString& option) {
            return std::any_of(arguments.begin(), arguments.end(), [&option](const QString& a) {
                return a == option || a.startsWith(option + QLatin1Char('='));
            });
        };
        // The first command option present decides the prefix, in the same order as below; with
        // none the message takes the plain prefix.
        const unsigned use = given(QStringLiteral("--report"))          ? UseReport
                             : given(QStringLiteral("--export"))        ? UseExport
                             : given(QStringLiteral("--dialup-status")) ? UseStatus
                             : given(QStringLiteral("--chart"))         ? UseChart
                             : given(QStringLiteral("--status"))        ? UseBarStatus
                                                                        : UseWindow;
        return parseFailure(parser, arguments, use);
    }
    const bool report = parser.isSet(QStringLiteral("report"));
    const bool exporting = parser.isSet(QStringLiteral("export"));
    const bool status = parser.isSet(QStringLiteral("dialup-status"));
    const bool chart = parser.isSet(QStringLiteral("chart"));
    const bool barStatus = parser.isSet(QStringLiteral("status"));
    // Two commands set are refused further down, so with more than one this order only decides the
    // prefix of the messages before that check.
    const unsigned use = report      ? UseReport
                         : exporting ? UseExport
                         : status    ? UseStatus
                         : chart     ? UseChart
                         : barStatus ? UseBarStatus
                                     : UseWindow;
    const QString prefix = prefixOf(use);
    // The program takes no positional argument; the first one is named in the refusal, with the
    // usage.
    if (!parser.positionalArguments().isEmpty()) {
        return refused(
            prefix, QStringLiteral("argument inattendu : ") + parser.positionalArguments().first(),
            true);
    }
    // Help and version win over every check that follows, so "--report --help --chart x" prints
    // the help rather than a conflict.
    if (parser.isSet(QStringLiteral("help"))) {
        CommandLine line;
        line.command = CommandLine::Command::Help;
        return line;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        CommandLine line;
        line.command = CommandLine::Command::Version;
        return line;
    }
    // One command at a time.
    const std::pair<bool, QString> commands[] = {{report, QStringLiteral("--report")},
                                                 {exporting, QStringLiteral("--export")},
                                                 {status, QStringLiteral("--dialup-status")},
                                                 {chart, QStringLiteral("--chart")},
                                                 {barStatus, QStringLiteral("--status")}};
    QStringList chosen;
    for (const auto& [set, name] : commands) {
        if (set) {
            chosen << name;
        }
    }
    // Only the first two chosen are named, in the array's order: --chart with --export, in either
    // order, gives "--export et --chart".
    if (chosen.size() > 1) {
        return refused(QStringLiteral("horodial : "), chosen.at(0) + QStringLiteral(" et ") +
                                                          chosen.at(1) +
                                                          QStringLiteral(" s'excluent"));
    }
    // Every option set must carry the chosen command's bit; the first in table order that does not
    // is refused. With a command the message only says it does not belong; without one it names
    // what it needs: --plan alone has UseExport in its mask and gets the report-or-export wording,
    // --size gets --chart.
    for (const OptionInfo& o : optionTable()) {
        if ((o.use & use) == 0 && parser.isSet(o.names.first())) {
            return refused(prefix,
                           QStringLiteral("l'option --") + o.names.first() +
                               (use != UseWindow ? QStringLiteral(" ne s'emploie pas ici")
                                : (o.use & UseBarStatus) != 0
                                    ? QStringLiteral(" ne s'emploie qu'avec --status")
                                : (o.use & UseChart) != 0 && (o.use & UseHistory) == 0
                                    ? QStringLiteral(" ne s'emploie qu'avec --chart")
                                : (o.use & UseExport) != 0
                                    ? QStringLiteral(" ne s'emploie qu'avec --report ou --export")
                                    : QStringLiteral(" ne s'emploie qu'avec --report")));
        }
    }

    CommandLine line;
    // Reached with at most one command set, so this order only chooses between none and one.
    line.command = report      ? CommandLine::Command::Report
                   : exporting ? CommandLine::Command::Export
                   : status    ? CommandLine::Command::DialupStatus
                   : chart     ? CommandLine::Command::Chart
                   : barStatus ? CommandLine::Command::BarStatus
                               : CommandLine::Command::Window;
    // Read whether or not --dialup was given; absent, the value is empty.
    line.dialup = parser.value(QStringLiteral("dialup"));
    line.verbose = parser.isSet(QStringLiteral("verbose"));
    line.dataFolderGiven = parser.isSet(QStringLiteral("data-dir"));
    const QString folder = parser.value(QStringLiteral("data-dir"));
    // Undecodable bytes refuse the line whatever the command. When the decoded folder holds U+FFFD
    // the bad bytes were in the folder, and dataFolderBytes shows its last given value as typed;
    // otherwise the first undecodable argument is shown.
    if (unreadable) {
        if (line.dataFolderGiven && folder.contains(QChar::ReplacementCharacter)) {
            return refused(prefix, QStringLiteral("le nom du dossier de données n'est pas en UTF-8 "
                                                  "et ne peut pas être gardé tel quel : ") +
                                       visibleBytes(dataFolderBytes(raw)) +
                                       QStringLiteral(" ; renommez-le ou choisissez-en un autre"));
        }
        return refused(prefix, QStringLiteral("argument qui n'est pas en UTF-8 : ") +
                                   visibleBytes(*unreadable));
    }
    // An empty value, as --data-dir "", is refused here and never replaced by the default folder.
    if (line.dataFolderGiven && folder.isEmpty()) {
        return refused(prefix, QStringLiteral("dossier de données vide"));
    }
    // Every command below reads this same folder; each request's folder is set from it after its
    // values pass.
    line.dataFolder = line.dataFolderGiven ? dataFolderPath(folder) : defaultDataFolder();
    if (exporting) {
        // exportFormatNamed decides which words name a format; none refuses the line with the word
        // as given.
        const QString word = parser.value(QStringLiteral("export"));
        const auto format = exportFormatNamed(word);
        if (!format) {
            return refused(prefix,
                           QStringLiteral("format non valide (csv ou json attendu) : ") + word);
        }
        line.exportFormat = *format;
    }
    // Report and export share ReportRequest, so one reader fills the filters for both.
    if (report || exporting) {
        if (auto message = readReportValues(parser, line.report)) {
            return refused(prefix, *message);
        }
        line.report.folder = line.dataFolder;
    }
    if (chart) {
        if (auto message = readChartValues(parser, line.chart)) {
            return refused(prefix, *message);
        }
        line.chart.folder = line.dataFolder;
    }
    if (barStatus) {
        // An absent --format gives an empty word and keeps the waybar default; only "text" and
        // "waybar" pass, in exactly that case.
        const QString word = parser.value(QStringLiteral("format"));
        if (word == QLatin1String("text")) {
            line.barStatus.format = BarStatusFormat::Text;
        } else if (!word.isEmpty() && word != QLatin1String("waybar")) {
            return refused(prefix,
                           QStringLiteral("format non valide (waybar ou text attendu) : ") + word);
        }
        line.barStatus.follow = parser.isSet(QStringLiteral("follow"));
        line.barStatus.folder = line.dataFolder;
    }
    return line;
}

// True only when runnerFor meets no command option before "--".
bool wantsWindow(const QByteArrayList& arguments) {
    return runnerFor(arguments) == Runner::Window;
}

// Decides from the raw bytes, before any application object exists, whether the program starts as
// a window, a console command or an offscreen picture. It checks nothing: an unknown option or a
// bad value is simply passed over here.
Runner runnerFor(const QByteArrayList& arguments) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QByteArray& a = arguments.at(i);
        if (a == "--") {
            break;
        }
        // A word without a dash is a value or a positional argument and is passed over.
        if (!a.startsWith('-')) {
            continue;
        }
        // One dash or two both name a long option, as in the parser's mode: "-h" gives "h" and
        // "--help=x" gives "help".
        QByteArray name = a.mid(a.startsWith("--") ? 2 : 1);
        const qsizetype equals = name.indexOf('=');
        const bool valueJoined = equals >= 0;
        if (valueJoined) {
            name.truncate(equals);
        }
        for (const OptionInfo& o : optionTable()) {
            // fromLatin1 keeps each byte as one character, so a name with non-ASCII bytes matches
            // no row.
            if (!o.names.contains(QString::fromLatin1(name))) {
                continue;
            }
            // The first command option met decides, whatever follows it; only the chart row is a
            // picture.
            if (o.command) {
                return o.picture ? Runner::Picture : Runner::Console;
            }
            // The value of an option is never taken for a command.
            if (!o.valueName.isEmpty() && !valueJoined) {
                // Skips the separate value, so in "--data-dir --report" the word --report is taken
                // as the folder and the answer is Window.
                ++i;
            }
        }
    }
    return Runner::Window;
}

// The fixed synopsis, then one entry per table row: its dashed names joined by commas and its
// value name, then its description indented on the next line, so the help row prints "--help, -h".
QString usageText() {
    QString text = QStringLiteral(
        "Utilisation :\n"
        "  horodial [--data-dir DOSSIER] [--dialup nm|ppp|sim:FICHIER] [--verbose]\n"
        "  horodial --report [--data-dir DOSSIER] [--date AAAA-MM-JJ] [--plan N]\n"
        "                    [--range AAAA-MM-JJ:AAAA-MM-JJ | --all] [--pacing]\n"
        "                    [--volume]\n"
        "  horodial --export csv|json [--data-dir DOSSIER] [--date AAAA-MM-JJ]\n"
        "                    [--plan N] [--range AAAA-MM-JJ:AAAA-MM-JJ | --all]\n"
        "  horodial --chart FICHIER.png|FICHIER.svg [--data-dir DOSSIER] [--plan N]\n"
        "                   [--date AAAA-MM-JJ] [--size LxH]\n"
        "  horodial --status [--format waybar|text] [--follow] [--data-dir DOSSIER]\n"
        "  horodial --dialup-status [--dialup nm|ppp|sim:FICHIER]\n"
        "  horodial --help | --version\n"
        "\n"
        "Horodial : durée des connexions à Internet et suivi des forfaits.\n"
        "\n"
        "Options :\n");
    for (const OptionInfo& o : optionTable()) {
        QString names;
        for (const QString& name : o.names) {
            names += (names.isEmpty() ? QString() : QStringLiteral(", ")) + dashed(name);
        }
        if (!o.valueName.isEmpty()) {
            names += QLatin1Char(' ') + o.valueName;
        }
        text += QStringLiteral("  ") + names + QLatin1Char('\n');
        text += QStringLiteral("      ") + o.description + QLatin1Char('\n');
    }
    return text;
}

// A single line ending with a newline, printed as it is by runCommand.
QString versionText() {
    return QStringLiteral("horodial ") + product::version() + QLatin1Char('\n');
}

// Help and version go to out with status 0, refusals to err with status 2; every other console
// command returns its own main's status. Both streams are flushed before returning, whatever the
// command.
int runCommand(const CommandLine& line, QTextStream& out, QTextStream& err) {
    int status = 0;
    switch (line.command) {
    case CommandLine::Command::Help:
        out << usageText();
        break;
    case CommandLine::Command::Version:
        out << versionText();
        break;
    case CommandLine::Command::Refused:
        // With showUsage a blank line and the whole usage follow the message.
        err << line.error << '\n';
        if (line.showUsage) {
            err << '\n' << usageText();
        }
        status = 2;
        break;
    case CommandLine::Command::Report:
        status = reportMain(line.report, out, err);
        break;
    case CommandLine::Command::Export:
        status = exportMain(line.report, line.exportFormat, out, err);
        break;
    case CommandLine::Command::DialupStatus:
        status = dialupStatusMain(line.dialup, out, err);
        break;
    case CommandLine::Command::BarStatus:
        status = barStatusMain(line.barStatus, out, err);
        break;
    case CommandLine::Command::Chart:
        // The chart draws with the widgets: runChartCommand makes their
        // application object.
        err << "horodial --chart : l'image ne se dessine pas par cette voie\n";
        status = 2;
        break;
    case CommandLine::Command::Window:
        // The window needs the widgets' application object: runApplication
        // makes it, and the program never asks for the window here.
        err << "horodial : la fenêtre ne s'ouvre pas par cette voie\n";
        status = 2;
        break;
    }
    out.flush();
    err.flush();
    return status;
}

} // namespace horodial
