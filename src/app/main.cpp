#include "app/App.h"
#include "app/CommandLine.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv) {
    using horodial::CommandLine;
    const CommandLine line = horodial::parseCommandLine(horodial::commandArguments(argc, argv));
    // The window, and arguments that may hold the toolkit's own options: the
    // window's application object takes those out, then the rest is read again.
    if (line.command == CommandLine::Command::Window || horodial::onlyToolkitOptionsUnknown(line)) {
        return horodial::runApplication(argc, argv);
    }
    // The commands without windows.
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return horodial::runCommand(line, out, err);
}
