#pragma once

#include "history/Export.h"
#include "history/Report.h"

#include <QString>

#include <optional>

namespace horodial {

class Dialogs;

// The format a saved file takes: its name's ending (.csv, .json, any case),
// else the name filter chosen in the dialog (CSV unless it names JSON).
ExportFormat exportFormatForFile(const QString& path, const QString& filter);

// "Exporter…": asks through a save dialog where to write the history that
// `shown` describes (the window's filters, its data folder), then writes it
// whole or not at all. A folder that cannot be read or a file that cannot be
// written is reported in a message box. Returns whether a file was written.
// proposedFolder is the folder the dialog opens in.
bool exportShownHistory(Dialogs& dialogs, const ReportRequest& shown,
                        const QString& proposedFolder);

} // namespace horodial
