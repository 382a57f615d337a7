#include "app/DataFolder.h"

#include "store/AssocFile.h"
#include "store/LogFile.h"
#include "store/PlanFiles.h"
#include "store/RecordFile.h"
#include "store/StateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace horodial {

QString defaultDataFolder() {
    return dataFolderPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                          QStringLiteral("/horodial"));
}

QString dataFolderPath(const QString& folder) {
    QString path = QDir::cleanPath(QDir(folder).absolutePath());
    if (!path.endsWith(QLatin1Char('/'))) {
        path += QLatin1Char('/');
    }
    return path;
}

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
        if (!QDir().mkpath(path)) {
            return QStringLiteral("le dossier ne peut pas être créé.");
        }
    }
    // A probe file, written and removed: the data files are created only once
    // the folder is known to take them.
    QTemporaryFile probe(folder + QStringLiteral(".horodial-probe-XXXXXX"));
    if (!probe.open()) {
        return QStringLiteral("impossible d'y créer un fichier (%1).").arg(probe.errorString());
    }
    if (probe.write("horodial", 8) != 8 || !probe.flush()) {
        return QStringLiteral("impossible d'y écrire (%1).").arg(probe.errorString());
    }
    return QString();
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
            return {path, QString::fromLocal8Bit(std::strerror(errno)) + QLatin1Char('.')};
        }
        QString reason;
        char byte = 0;
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            reason = QStringLiteral("ce n'est pas un fichier ordinaire.");
        } else if (::pread(fd, &byte, 1, 0) < 0) {
            reason = QString::fromLocal8Bit(std::strerror(errno)) + QLatin1Char('.');
        }
        ::close(fd);
        if (!reason.isEmpty()) {
            return {path, reason};
        }
    }
    return {};
}

} // namespace horodial
