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

  private:
    QString m_path;
    QLockFile m_lock;
};

} // namespace horodial
