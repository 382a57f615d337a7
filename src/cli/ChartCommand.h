#pragma once

#include "cli/ChartRequest.h"

#include <QTextStream>

namespace horodial {

// --chart: draws a plan's usage chart into a PNG or SVG picture without any
// window, on the toolkit's offscreen platform. It only reads the data files
// and takes no lock, so it works while the program runs. Returns the exit
// status: 0; 2 after a one-line message for a data folder or a plan it cannot
// read; 1 after a one-line message when the picture cannot be written (the
// file is then left as it was).
int chartMain(const ChartRequest& request, QTextStream& err);

// The whole command from the program's arguments: the widgets' application
// object made on the offscreen platform, then the arguments read as the other
// commands read them (a refusal has status 2).
int runChartCommand(int argc, char** argv);

} // namespace horodial
