#include "app/SingleInstance.h"

namespace horodial {

SingleInstance::SingleInstance(const QString& dataFolder)
    : m_path(dataFolder + QStringLiteral("horodial.lock")), m_lock(m_path) {
    // No age makes a lock stale: only a lock whose owner is no longer running.
    m_lock.setStaleLockTime(0);
}

SingleInstance::Result SingleInstance::acquire() {
    if (m_lock.tryLock(0)) {
        return Result::Acquired;
    }
    switch (m_lock.error()) {
    case QLockFile::LockFailedError:
        // tryLock already removes a lock whose owner has gone; try once more in
        // case the owner ended between the two looks.
        if (m_lock.removeStaleLockFile() && m_lock.tryLock(0)) {
            return Result::Acquired;
        }
        return Result::AlreadyRunning;
    case QLockFile::NoError:
        return Result::Acquired;
    default:
        return Result::Failed;
    }
}

} // namespace horodial
