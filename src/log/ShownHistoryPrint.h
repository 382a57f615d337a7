#pragma once

#include "log/PrintFlow.h"

namespace horodial {

class HistoryFrame;

// "Imprimer": the history and the totals as the history panel shows them,
// with the filters it names, printed by printLog; the busy pointer while pages
// are made.
PrintOutcome printShownHistory(Dialogs& dialogs, const Clock& clock,
                               const PrinterFactory& makePrinter, const HistoryFrame& history);

} // namespace horodial
