#pragma once

#include "history/Report.h"

#include <QTextStream>

namespace horodial {

// The headless history report: prints the history lines, an empty line, the
// totals, an empty line, the connection count, then the caption of each active
// plan's line, each as the main window shows it; with pacing, then one line
// per active plan with its daily allowance and projected run-out date; with
// volume, then one line per plan shown with the bytes its counted connections
// carried. Reads the data files only.
// Returns the exit status: 0, or 2 after a one-line message on err for a
// missing data folder or a data file that cannot be read.
// One plan's line of the volume totals: "Nom : Reçus : … — Envoyés : …", what
// is left uncounted told after it; "Nom : volume inconnu" when nothing was.
QString planVolumeLine(const PlanFiles::Snapshot& plans, const PlanTotal& total);

int reportMain(const ReportRequest& request, QTextStream& out, QTextStream& err);

} // namespace horodial
