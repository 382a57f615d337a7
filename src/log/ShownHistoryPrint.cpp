/*
 * Gathers what the history panel shows into a PrintRequest and hands it to printLog, whose busy
 * callback creates a BusyPointer on true and destroys it on false.
 */
#include "log/ShownHistoryPrint.h"

#include "history/HistoryFrame.h"
#include "platform/BusyPointer.h"

#include <optional>

namespace horodial {

PrintOutcome printShownHistory(Dialogs& dialogs, const Clock& clock,
                               const PrinterFactory& makePrinter, const HistoryFrame& history) {
    PrintRequest r;
    r.history = history.historyLines();
    r.totals = history.totalsLines();
    r.planFilterText = history.planFilterText();
    r.dateFilterText = history.dateFilterText();
    // The TOTAL lines name the period the totals cover.
    r.totalNote = r.dateFilterText.trimmed();
    // Captured by reference; it lives in this frame, which outlasts every call printLog makes to
    // the callback.
    std::optional<BusyPointer> busy;
    return printLog(dialogs, clock, makePrinter, r, [&busy](bool on) {
        if (on) {
            busy.emplace();
        } else {
            busy.reset();
        }
    });
}

} // namespace horodial
