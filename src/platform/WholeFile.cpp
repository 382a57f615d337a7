#include "platform/WholeFile.h"

#include "shared/SystemErrorText.h"

#include <QSaveFile>

#include <algorithm>
#include <cerrno>

namespace horodial {

std::optional<QString> writeWholeFile(const QString& path, const QByteArray& bytes) {
    // Unbuffered, a short write (a file size limit, a disk filling up) shows in
    // what write() returns; buffered, commit() would not see it. The rest is
    // offered again so that the system says why it stops.
    QSaveFile file(path);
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
        return reason;
    }
    return std::nullopt;
}

} // namespace horodial
