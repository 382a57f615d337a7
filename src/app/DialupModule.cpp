// The entry point of the program's dial-up module: --dialup-status talks to the
// system bus, which the other commands without windows never load.
#include "app/CommandLine.h"
#include "app/DialupStatus.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

extern "C" __attribute__((visibility("default"))) int horodial_dialup_status_main(int argc,
                                                                                  char** argv) {
    QCoreApplication app(argc, argv);
    const horodial::CommandLine line =
        horodial::parseCommandLine(horodial::commandArguments(argc, argv));
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int status = horodial::dialupStatusMain(line.dialup, out, err);
    out.flush();
    err.flush();
    return status;
}
