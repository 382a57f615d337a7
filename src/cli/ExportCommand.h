#pragma once

#include "history/Export.h"
#include "history/Report.h"

#include <QTextStream>

namespace horodial {

// The export command: writes the history of the request to out. Returns the
// exit status: 0; 2 after a one-line message on err for a missing data folder
// or a data file that cannot be read; 1 when out cannot be written.
int exportMain(const ReportRequest& request, ExportFormat format, QTextStream& out,
               QTextStream& err);

} // namespace horodial
