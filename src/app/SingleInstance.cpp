#include "app/SingleInstance.h"

#include "shared/SystemErrorText.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace horodial {

namespace {

// A copy that has just created its lock file writes who it is into it at once; a
// lock file that still names nobody after this long was not being written.
constexpr qint64 kLockBeingWrittenMs = 5000;

} // namespace

SingleInstance::SingleInstance(const QString& dataFolder)
    : m_path(dataFolder + QStringLiteral("horodial.lock")), m_lock(m_path) {
    // No age makes a lock stale: only a lock whose owner is no longer running.
    m_lock.setStaleLockTime(0);
}

SingleInstance::Result SingleInstance::fail(const QString& why) {
    m_failure = why;
    return Result::Failed;
}

SingleInstance::Result SingleInstance::acquire() {
    m_failure.clear();
    // tryLock itself removes a lock whose owner is no longer running, and only
    // such a lock. Nothing here removes the file: a lock that another copy has
    // just created, and not yet written, looks like any lock that cannot be read.
    if (m_lock.tryLock(0)) {
        return Result::Acquired;
    }
    switch (m_lock.error()) {
    case QLockFile::NoError:
        return Result::Acquired;
    case QLockFile::LockFailedError:
        return examineHeldLock();
    case QLockFile::PermissionError:
        return fail(QStringLiteral("il ne peut pas être créé : le dossier refuse l'écriture."));
    case QLockFile::UnknownError:
        break;
    }
    return fail(QStringLiteral("il ne peut pas être créé."));
}

// The lock file exists and names no copy that has gone: either a running copy
// holds it, or it is something that no copy can hold.
SingleInstance::Result SingleInstance::examineHeldLock() {
    const QByteArray native = QFile::encodeName(m_path);
    struct stat st {};
    if (::stat(native.constData(), &st) != 0) {
        if (errno == ENOENT && ::lstat(native.constData(), &st) != 0) {
            // Its owner ended between the two looks.
            return m_lock.tryLock(0) ? Result::Acquired : Result::AlreadyRunning;
        }
        return fail(QStringLiteral("il ne peut pas être lu (%1).").arg(systemErrorText(errno)));
    }
    if (S_ISDIR(st.st_mode)) {
        return fail(QStringLiteral("c'est un dossier, pas un fichier."));
    }
    if (!S_ISREG(st.st_mode)) {
        return fail(QStringLiteral("ce n'est pas un fichier ordinaire."));
    }
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return fail(QStringLiteral("il ne peut pas être lu (%1).").arg(systemErrorText(errno)));
    }
    char byte = 0;
    const ssize_t n = ::read(fd, &byte, 1);
    const int readError = errno;
    ::close(fd);
    if (n < 0) {
        return fail(QStringLiteral("il ne peut pas être lu (%1).").arg(systemErrorText(readError)));
    }
    qint64 pid = 0;
    QString host;
    QString application;
    if (m_lock.getLockInfo(&pid, &host, &application)) {
        return Result::AlreadyRunning;
    }
    const QDateTime written = QFileInfo(m_path).lastModified();
    if (written.isValid() &&
        qAbs(written.msecsTo(QDateTime::currentDateTime())) < kLockBeingWrittenMs) {
        return Result::AlreadyRunning;
    }
    return fail(QStringLiteral("il ne désigne aucun programme en cours (son contenu n'est pas "
                               "celui d'un verrou) ; supprimez-le si Horodial ne tourne pas."));
}

} // namespace horodial
