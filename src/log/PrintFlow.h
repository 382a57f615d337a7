#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace horodial {

class Clock;
class Dialogs;
class LinePrinter;

// What the menu entry "Imprimer" prints: the history view as it stands.
struct PrintRequest {
    QStringList history;    // the history list's lines as displayed
    QStringList totals;     // the totals list's lines
    QString planFilterText; // the plan filter's text
    QString dateFilterText; // the date filter's text
    QString totalNote;      // the text between the parentheses of the TOTAL lines
};

enum class PrintOutcome { EmptyHistory, Declined, Printed, Failed };

using PrinterFactory = std::function<std::unique_ptr<LinePrinter>()>;

// "Imprimer": refuses an empty history, asks for confirmation, then prints the
// pages on a printer made only once the user said yes. The user is told where
// the document went: the file, or the printer and the job's number in its
// queue, with a warning when the printer is stopped; a failure is reported and
// never shown as done.
// busy(true) and busy(false) frame the printing (the busy pointer).
PrintOutcome printLog(Dialogs& dialogs, const Clock& clock, const PrinterFactory& makePrinter,
                      const PrintRequest& request,
                      const std::function<void(bool)>& busy = std::function<void(bool)>());

// The confirmation's text, line by line.
QString printConfirmationText(const QString& planFilterText, const QString& dateFilterText);

} // namespace horodial
