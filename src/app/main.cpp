#include "app/CommandLine.h"
#include "app/ProgramModule.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    using horodial::CommandLine;
    const CommandLine line = horodial::parseCommandLine(horodial::commandArguments(argc, argv));
    // The window, and arguments that may hold the toolkit's own options: the
    // window's application object takes those out, then the rest is read again.
    // The widgets live in a module loaded for the window only.
    if (line.command == CommandLine::Command::Window || horodial::onlyToolkitOptionsUnknown(line)) {
        return horodial::runProgramModule("libhorodial-window.so", "horodial_window_main", argc,
                                          argv);
    }
    // The dial-up status needs the system bus, also in a module of its own.
    if (line.command == CommandLine::Command::DialupStatus) {
        return horodial::runProgramModule("libhorodial-dialup.so", "horodial_dialup_status_main",
                                          argc, argv);
    }
    // The other commands without windows: Qt Core alone.
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return horodial::runCommand(line, out, err);
}
