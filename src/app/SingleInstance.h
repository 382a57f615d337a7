#pragma once

#include <QLockFile>
#include <QString>

namespace horodial {

// Keeps a second copy of the program from running over the same data folder: a
// lock file in the folder, held while the program runs. A lock left by a copy
// that crashed or was killed does not count.
class SingleInstance {
  public:
    enum class Result { Acquired, AlreadyRunning, Failed };

    explicit SingleInstance(const QString& dataFolder);
    Result acquire();
    QString lockPath() const { return m_path; }
    // Why the lock could not be taken, after acquire() said Failed.
    QString failure() const { return m_failure; }

  private:
    Result examineHeldLock();
    Result fail(const QString& why);

    QString m_path;
    QLockFile m_lock;
    QString m_failure;
};

} // namespace horodial
