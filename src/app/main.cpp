#include "app/App.h"
#include "cli/ChartCommand.h"
#include "cli/CommandLine.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    switch (horodial::runnerFor(horodial::commandArguments(argc, argv))) {
    case horodial::Runner::Window:
        // The window creates the widgets' application object, which takes the
        // toolkit's own options out of the arguments before they are read.
        return horodial::runApplication(argc, argv);
    case horodial::Runner::Picture:
        // The chart draws with the widgets, on the offscreen platform.
        return horodial::runChartCommand(argc, argv);
    case horodial::Runner::Console:
        break;
    }
    // The other commands need no display and no widgets.
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return horodial::runCommand(horodial::parseCommandLine(horodial::commandArguments(argc, argv)),
                                out, err);
}
