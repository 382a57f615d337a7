#include "cli/ExportCommand.h"

#include "history/HistoryFiles.h"
#include "shared/SystemErrorText.h"

#include <QFileDevice>

#include <cerrno>

namespace horodial {

int exportMain(const ReportRequest& request, ExportFormat format, QTextStream& out,
               QTextStream& err) {
    const QString prefix = QStringLiteral("horodial --export : ");
    QString why;
    const std::optional<HistoryFiles> files = readHistoryFiles(request.folder, why);
    if (!files) {
        err << prefix << why << Qt::endl;
        return 2;
    }
    if (!files->volumeProblem.isEmpty()) {
        err << prefix << files->volumeProblem << Qt::endl;
    }
    const QByteArray bytes = exportBytes(exportTable(*files, request), format);

    // The bytes go to the stream's device as they are; a stream without one
    // (a text in memory) takes them as text.
    out.flush();
    bool written = out.status() == QTextStream::Ok;
    QString reason;
    if (QIODevice* device = out.device(); written && device) {
        auto* file = qobject_cast<QFileDevice*>(device);
        errno = 0;
        written = device->write(bytes) == bytes.size() && (!file || file->flush());
        // The system's error number, read before anything else can change it,
        // gives the reason in the user's language.
        const int number = errno;
        reason = number != 0 ? systemErrorText(number) : device->errorString();
    } else if (written) {
        out << QString::fromUtf8(bytes);
        out.flush();
        written = out.status() == QTextStream::Ok;
    }
    if (!written) {
        err << prefix << QStringLiteral("écriture impossible sur la sortie standard")
            << (reason.isEmpty() ? QString() : QStringLiteral(" : ") + reason) << Qt::endl;
        return 1;
    }
    return 0;
}

} // namespace horodial
