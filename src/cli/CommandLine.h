#pragma once

#include "cli/BarStatus.h"
#include "cli/ChartRequest.h"
#include "cli/ExportCommand.h"
#include "cli/ReportCommand.h"

#include <QByteArrayList>
#include <QString>
#include <QStringList>
#include <QTextStream>

namespace horodial {

// What the program is asked to do, read once from its arguments.
struct CommandLine {
    enum class Command {
        Window,       // the program itself, in the notification area
        Report,       // --report
        Export,       // --export csv|json
        DialupStatus, // --dialup-status
        Chart,        // --chart FILE.png|FILE.svg
        BarStatus,    // --status
        Help,         // --help
        Version,      // --version
        Refused,      // arguments that cannot be used: `error` says why
    };

    Command command = Command::Window;
    // The data folder, absolute and ending with "/": --data-dir, or the per-user
    // folder when it is not given.
    QString dataFolder;
    bool dataFolderGiven = false;
    QString dialup; // --dialup as given; empty to choose by what the system runs
    bool verbose = false;
    ReportRequest report; // --report's and --export's choices; its folder is dataFolder
    ExportFormat exportFormat = ExportFormat::Csv;
    ChartRequest chart;         // --chart's choices; its folder is dataFolder
    BarStatusRequest barStatus; // --status's choices; its folder is dataFolder

    // Refused: one line that says what is wrong, and whether the usage follows it
    // (an option or argument the program does not know).
    QString error;
    bool showUsage = false;
};

// The arguments as the system passed them, the program's name first.
QByteArrayList commandArguments(int argc, char** argv);

// Reads the arguments (the program's name first). A name that is not valid
// UTF-8 cannot be kept as a path by the program, so such an argument is
// refused rather than replaced by another name.
CommandLine parseCommandLine(const QByteArrayList& arguments);

// False when the arguments name a command that runs without a window (--report,
// --export, --dialup-status, --help, --version): the program then needs no
// display. Only the program's own options are looked at, each with its value.
bool wantsWindow(const QByteArrayList& arguments);

// How the arguments are carried out: the program's window; a picture drawn
// with the widgets on the offscreen platform (--chart); or a command that needs
// neither a display nor the widgets.
enum class Runner { Window, Picture, Console };
Runner runnerFor(const QByteArrayList& arguments);

// The text of --help and of a refusal, and of --version.
QString usageText();
QString versionText();

// Carries out the commands without a window: the help, the version, a refusal,
// --report, --export and --dialup-status. Returns the exit status: 0 for the help
// and the version, 2 for a refusal, the command's own status otherwise.
int runCommand(const CommandLine& line, QTextStream& out, QTextStream& err);

} // namespace horodial
