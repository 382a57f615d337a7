#pragma once

#include <QStringList>
#include <QTextStream>

namespace horodial {

// The headless history report:
//   horodial --report [--data-dir DIR] [--date YYYY-MM-DD] [--plan N]
//                     [--range YYYY-MM-DD:YYYY-MM-DD | --all]
// Prints the history lines, an empty line, the totals, an empty line, the
// connection count, then the caption of each active plan's line, each as the
// main window shows it. Reads the data files only. Returns the exit status:
// 0, or 2 after a one-line message on err for a missing data folder, an
// unreadable argument or a data file that cannot be read.
// arguments are the program's arguments, the program name first.
int reportMain(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace horodial
