/*
 * Runs the print command from start to finish. printLog stops on an empty history, then asks for
 * confirmation with the text built by printConfirmationText. It then puts the request, today's
 * date and the web address into a PrintInput, cuts it into pages with paginateLog and draws them
 * with printPages on a printer the factory makes. The printer's endDocument error, destination,
 * file flag and job pick the one message that ends the flow, and the returned PrintOutcome tells
 * the caller which branch ran.
 */
#include "log/PrintFlow.h"

#include "log/PrintLayout.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/LinePrinter.h"
#include "shared/Locale.h"
#include "shared/Product.h"

namespace horodial {

namespace {
// Shared title of the empty-history warning and the failure report.
const QString kNoPrint = QStringLiteral("Pas d'impression possible");
} // namespace

// Both filter texts are trimmed, so padding from the displayed filters never reaches the dialog;
// an empty filter leaves its line ending right after the colon.
QString printConfirmationText(const QString& planFilterText, const QString& dateFilterText) {
    // Ten spaces push the selection block in under the first sentence.
    const QString indent(10, QLatin1Char(' '));
    const QStringList lines{
        QStringLiteral("Vous allez imprimer la liste de vos connexions."),
        QString(),
        indent + QStringLiteral("Votre selection : "),
        indent + QStringLiteral("   - F.A.I. : ") + planFilterText.trimmed(),
        indent + QStringLiteral("   - Date : ") + dateFilterText.trimmed(),
        QString(),
        QStringLiteral("Confirmer l'impression ?"),
    };
    // The two empty QString entries become blank lines between the opening sentence, the selection
    // and the question.
    return lines.join(QLatin1Char('\n'));
}

PrintOutcome printLog(Dialogs& dialogs, const Clock& clock, const PrinterFactory& makePrinter,
                      const PrintRequest& request, const std::function<void(bool)>& busy) {
    // Checked before anything else, so an empty history never shows the confirmation, never calls
    // busy and never makes a printer.
    if (request.history.isEmpty()) {
        dialogs.inform(QStringLiteral("Aucune connexion à imprimer."), kNoPrint,
                       Dialogs::Icon::Warning);
        return PrintOutcome::EmptyHistory;
    }
    // A refusal returns before busy and before the factory runs, so no printer is made for a
    // declined print.
    if (!dialogs.askYesNo(printConfirmationText(request.planFilterText, request.dateFilterText),
                          QStringLiteral("Confirmation"))) {
        return PrintOutcome::Declined;
    }

    // busy defaults to an empty std::function in the header, hence the test before each call.
    if (busy) {
        busy(true);
    }
    PrintInput in;
    in.history = request.history;
    in.totals = request.totals;
    // The date comes from the clock at print time, not from the request.
    in.dateText = shortDateText(clock.today());
    in.totalNote = request.totalNote;
    in.address = product::webAddress();
    const QList<PrintPage> pages = paginateLog(in);

    // An empty factory and a factory that returns null both end in the no-printer branch below.
    std::unique_ptr<LinePrinter> printer = makePrinter ? makePrinter() : nullptr;
    QString error;
    QString destination;
    bool toFile = false;
    PrintJob job;
    // Without a printer only error is set; destination, toFile and job keep their defaults and are
    // not read, because the error branch returns first.
    if (printer == nullptr) {
        error = QStringLiteral("Aucune imprimante n'est disponible.");
    } else {
        printPages(*printer, pages);
        // An empty returned string means the document ended without error; destination, file flag
        // and job are read only after that.
        error = printer->endDocument();
        destination = printer->destination();
        toFile = printer->toFile();
        job = printer->job();
    }
    // Reached on both printer branches and before any result dialog, so the busy pointer is gone
    // while the user reads the message.
    if (busy) {
        busy(false);
    }

    // An error takes precedence over every other result: the user gets a critical message and the
    // outcome is Failed, never Printed.
    if (!error.isEmpty()) {
        dialogs.inform(QStringLiteral("L'impression n'a pas pu se faire :\n") + error, kNoPrint,
                       Dialogs::Icon::Critical);
        return PrintOutcome::Failed;
    }
    // The file case is tested first, so output to a file is reported with its path whatever the
    // job says.
    if (toFile) {
        dialogs.inform(QStringLiteral("Pas d'imprimante par défaut : la liste de vos connexions a "
                                      "été enregistrée dans le fichier\n") +
                           destination,
                       QStringLiteral("Impression"), Dialogs::Icon::Information);
    } else if (job.waiting) {
        // The server took the job, but its printer will not print it until
        // someone starts the printer again.
        QString text = QStringLiteral("La liste de vos connexions attend dans la file "
                                      "d'impression de « %1 » (travail n° %2) : cette imprimante "
                                      "est arrêtée.")
                           .arg(destination)
                           .arg(job.number);
        // The printer's reason is added on its own line only when it gave one.
        if (!job.reason.isEmpty()) {
            text += QLatin1Char('\n') + job.reason;
        }
        dialogs.inform(text, QStringLiteral("Impression"), Dialogs::Icon::Warning);
    } else {
        dialogs.inform(QStringLiteral("La liste de vos connexions a été envoyée à l'imprimante "
                                      "« %1 » (travail n° %2).")
                           .arg(destination)
                           .arg(job.number),
                       QStringLiteral("Impression"), Dialogs::Icon::Information);
    }
    // Printed covers all three reporting branches: the file, the stopped queue and the sent job.
    return PrintOutcome::Printed;
}

} // namespace horodial
