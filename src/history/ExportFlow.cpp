/*
 * Asks through a save dialog where to export the shown history, picks CSV or JSON from the chosen
 * name or filter, then reads the history files again from shown.folder and writes the built bytes
 * in one call. Each step runs only after the one before it succeeds. A read or write failure is
 * shown in a critical message box and returns false.
 */
#include "history/ExportFlow.h"

#include "platform/Dialogs.h"
#include "platform/WholeFile.h"

#include <QDir>

namespace horodial {

namespace {

const QString& csvFilter() {
    static const QString filter = QStringLiteral("CSV (*.csv)");
    return filter;
}

const QString& jsonFilter() {
    static const QString filter = QStringLiteral("JSON (*.json)");
    return filter;
}

void reportFailure(Dialogs& dialogs, const QString& text) {
    dialogs.inform(text, QString(), Dialogs::Icon::Critical);
}

} // namespace

ExportFormat exportFormatForFile(const QString& path, const QString& filter) {
    if (path.endsWith(QLatin1String(".json"), Qt::CaseInsensitive)) {
        return ExportFormat::Json;
    }
    if (path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive)) {
        return ExportFormat::Csv;
    }
    // A name without a known ending falls back on the filter text, so "notes.txt" saved under the
    // JSON filter gives JSON, and any other filter, even an empty one, gives CSV.
    return filter == jsonFilter() ? ExportFormat::Json : ExportFormat::Csv;
}

bool exportShownHistory(Dialogs& dialogs, const ReportRequest& shown,
                        const QString& proposedFolder) {
    const auto answer = dialogs.askSaveFile(
        QStringLiteral("Exporter l'historique"),
        QDir(proposedFolder).filePath(QStringLiteral("horodial-historique.csv")),
        {csvFilter(), jsonFilter()});
    // A cancelled dialog or an empty path returns false before any file is read.
    if (!answer || answer->path.isEmpty()) {
        return false;
    }
    const ExportFormat format = exportFormatForFile(answer->path, answer->filter);

    QString why;
    // The history is read from shown.folder, not from proposedFolder, which only places the
    // dialog.
    const std::optional<HistoryFiles> files = readHistoryFiles(shown.folder, why);
    if (!files) {
        reportFailure(dialogs, QStringLiteral("L'historique n'a pas pu être lu : ") + why);
        return false;
    }
    const QByteArray bytes = exportBytes(exportTable(*files, shown), format);

    // A returned reason means the write failed; no value means the bytes were written.
    if (const auto reason = writeWholeFile(answer->path, bytes)) {
        reportFailure(dialogs, QStringLiteral("L'exportation n'a pas pu être écrite dans ") +
                                   QDir::toNativeSeparators(answer->path) + QStringLiteral(" : ") +
                                   *reason);
        return false;
    }
    return true;
}

} // namespace horodial
