#include "history/ExportFlow.h"

#include "platform/Dialogs.h"
#include "shared/SystemErrorText.h"

#include <QDir>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>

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
    return filter == jsonFilter() ? ExportFormat::Json : ExportFormat::Csv;
}

bool exportShownHistory(Dialogs& dialogs, const ReportRequest& shown,
                        const QString& proposedFolder) {
    const auto answer = dialogs.askSaveFile(
        QStringLiteral("Exporter l'historique"),
        QDir(proposedFolder).filePath(QStringLiteral("horodial-historique.csv")),
        {csvFilter(), jsonFilter()});
    if (!answer || answer->path.isEmpty()) {
        return false;
    }
    const ExportFormat format = exportFormatForFile(answer->path, answer->filter);

    QString why;
    const std::optional<HistoryFiles> files = readHistoryFiles(shown.folder, why);
    if (!files) {
        reportFailure(dialogs, QStringLiteral("L'historique n'a pas pu être lu : ") + why);
        return false;
    }
    const QByteArray bytes = exportBytes(exportTable(*files, shown), format);

    // Written beside the file and renamed over it once whole: a failure leaves
    // the file as it was. Unbuffered, a short write (a file size limit, a disk
    // filling up) shows in what write() returns; buffered, commit() would not
    // see it. The rest is offered again so that the system says why it stops.
    QSaveFile file(answer->path);
    errno = 0;
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    for (qint64 done = 0; written && done < bytes.size();) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        written = n > 0;
        done += std::max<qint64>(n, 0);
    }
    if (!written || !file.commit()) {
        // The system's error number, read before anything else can change it,
        // gives the reason in the user's language.
        const int err = errno;
        const QString reason = err != 0 ? systemErrorText(err) : file.errorString();
        file.cancelWriting();
        reportFailure(dialogs, QStringLiteral("L'exportation n'a pas pu être écrite dans ") +
                                   QDir::toNativeSeparators(answer->path) + QStringLiteral(" : ") +
                                   reason);
        return false;
    }
    return true;
}

} // namespace horodial
