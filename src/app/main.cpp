#include "app/App.h"
#include "cli/CommandLine.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    // The window creates the widgets' application object, which takes the
    // toolkit's own options out of the arguments before they are read.
    if (horodial::wantsWindow(horodial::commandArguments(argc, argv))) {
        return horodial::runApplication(argc, argv);
    }
    // The commands without a window need no display and no widgets.
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return horodial::runCommand(horodial::parseCommandLine(horodial::commandArguments(argc, argv)),
                                out, err);
}
