#pragma once

#include "ProgramProcess.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace horodial::test {

// A real print server (cupsd) of the test's own: its configuration, spool,
// logs and socket in a temporary folder, no network port, nothing read from or
// written to the machine's own print system. Queues print into files of the
// folder (`file:` devices). The test process is pointed at it (CUPS_SERVER,
// and a home folder of its own so that no user default printer interferes)
// when it starts. The server is stopped when the object goes, and killed by
// the kernel if the test process dies first.
class CupsServer {
  public:
    CupsServer();
    ~CupsServer();
    CupsServer(const CupsServer&) = delete;
    CupsServer& operator=(const CupsServer&) = delete;

    // Empty when the server runs, otherwise why it could not be made.
    QString startError() const { return m_error; }

    // Adds a queue printing through the generic PDF driver into outputFile()
    // of that name, accepting jobs; made the server's default when asked.
    bool addQueue(const QString& name, const QString& description, bool makeDefault);
    QString outputFile(const QString& queue) const;

    // Runs one of the server's command-line tools (lpstat, cupsreject, ...)
    // against it.
    ProgramRun tool(const QString& program, const QStringList& arguments) const;
    // The same, true when it ended well.
    bool run(const QString& program, const QStringList& arguments) const {
        return tool(program, arguments).status == 0;
    }

    // Waits until the queue has no job left to do; false on time-out.
    bool waitUntilIdle(const QString& queue, int timeoutMs = 30000) const;

    // Stops the server, as a server that goes away does.
    void stop();

    static QStringList missingTools();

  private:
    QProcessEnvironment environment() const;

    QTemporaryDir m_dir;
    QString m_socket;
    QProcess m_cupsd;
    QString m_error;
};

} // namespace horodial::test
