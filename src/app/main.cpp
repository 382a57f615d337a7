#include "app/App.h"
#include "app/DialupStatus.h"
#include "history/Report.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    // Commands that run without windows are dispatched here, before the application starts.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--report") == 0) {
            QCoreApplication app(argc, argv);
            QTextStream out(stdout);
            QTextStream err(stderr);
            return horodial::reportMain(QCoreApplication::arguments(), out, err);
        }
        if (std::strcmp(argv[i], "--dialup-status") == 0) {
            QCoreApplication app(argc, argv);
            QTextStream out(stdout);
            QTextStream err(stderr);
            return horodial::dialupStatusMain(QCoreApplication::arguments(), out, err);
        }
    }
    return horodial::runApplication(argc, argv);
}
