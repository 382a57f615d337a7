#include "app/DataFolder.h"

#include "platform/MakeFolders.h"
#include "shared/SystemErrorText.h"
#include "store/AssocFile.h"
#include "store/LogFile.h"
#include "store/PlanFiles.h"
#include "store/RecordFile.h"
#include "store/StateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace horodial {

namespace {

// Creates a file in the folder, writes a few bytes into it and removes it.
// Returns what went wrong, empty when all of it worked.
QString probeFolder(const QString& folder) {
    QByteArray name = QFile::encodeName(folder + QStringLiteral(".horodial-probe-XXXXXX"));
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        return QStringLiteral("impossible d'y créer un fichier (%1).").arg(systemErrorText(errno));
    }
    static constexpr char bytes[] = "horodial";
    constexpr ssize_t size = sizeof bytes - 1;
    int err = 0;
    // A short write is followed by another, which says why it fell short.
    for (ssize_t done = 0; done < size && err == 0;) {
        const ssize_t n = ::write(fd, bytes + done, static_cast<size_t>(size - done));
        if (n > 0) {
            done += n;
        } else if (n == 0) {
            err = ENOSPC; // nothing taken and no reason given: no room
        } else if (errno != EINTR) {
            err = errno;
        }
    }
    // Some file systems (network ones) report a failed write only at the close.
    if (::close(fd) != 0 && err == 0) {
        err = errno;
    }
    ::unlink(name.constData());
    if (err != 0) {
        return QStringLiteral("impossible d'y écrire (%1).").arg(systemErrorText(err));
    }
    return QString();
}

} // namespace

QString prepareDataFolder(const QString& folder) {
    // Without its final "/": a regular file named "x/" does not exist, "x" does.
    const QString path = QDir::cleanPath(folder);
    const QFileInfo info(path);
    if (info.exists() && !info.isDir()) {
        return QStringLiteral("ce n'est pas un dossier.");
    }
    if (!info.exists()) {
        // A file in the way higher up stops the folder from being made.
        for (QFileInfo up(info.absolutePath()); !up.isRoot(); up = QFileInfo(up.absolutePath())) {
            if (up.exists()) {
                if (!up.isDir()) {
                    return QStringLiteral("%1 n'est pas un dossier.").arg(up.absoluteFilePath());
                }
                break;
            }
        }
        if (const int err = makeFolders(info.absoluteFilePath(), 0777); err != 0) {
            return QStringLiteral("le dossier ne peut pas être créé (%1).")
                .arg(systemErrorText(err));
        }
    }
    // A probe file, written and removed: the data files are created only once
    // the folder is known to take them.
    return probeFolder(folder);
}

UnreadableFile unreadableDataFile(const QString& folder) {
    const QString names[] = {PlanFiles::faiName(), PlanFiles::fai2Name(), PlanFiles::fai3Name(),
                             LogFile::fileName(),  AssocFile::fileName(), StateFile::fileName()};
    for (const QString& name : names) {
        const QString path = dataFilePath(folder, name);
        const QByteArray native = QFile::encodeName(path);
        struct stat st {};
        if (::lstat(native.constData(), &st) != 0 && errno == ENOENT) {
            continue;
        }
        const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            return {path, systemErrorText(errno) + QLatin1Char('.')};
        }
        QString reason;
        char byte = 0;
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            reason = QStringLiteral("ce n'est pas un fichier ordinaire.");
        } else if (::pread(fd, &byte, 1, 0) < 0) {
            reason = systemErrorText(errno) + QLatin1Char('.');
        }
        ::close(fd);
        if (!reason.isEmpty()) {
            return {path, reason};
        }
    }
    return {};
}

} // namespace horodial
