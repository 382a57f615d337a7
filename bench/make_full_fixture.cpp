// make_full_fixture DIR: writes the largest data folder into DIR (for the
// whole-process timings of the scripts in this folder).
#include "FullFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_full_fixture DIR\n");
        return 2;
    }
    QString dir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(dir);
    if (!dir.endsWith(QLatin1Char('/'))) {
        dir += QLatin1Char('/');
    }
    return horodial::bench::writeFullDataFolder(dir) ? 0 : 1;
}
