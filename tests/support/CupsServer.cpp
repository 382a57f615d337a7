/*
 * Runs a private cupsd out of a temporary folder and drives it through the usual command-line
 * tools. The constructor checks that the tools exist, lays out the folder, writes the two
 * configuration files and points this process's environment at the server's socket. It then starts
 * cupsd and polls until the server answers. Each step that fails sets m_error and returns, so
 * startError() is the only sign of a half-made server. tool() runs every later command with
 * environment(), which repeats the constructor's settings for child processes. addQueue() and
 * waitUntilIdle() build on tool().
 */
#include "CupsServer.h"

#include "PrivateBus.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

namespace horodial::test {

namespace {

// addQueue() passes this driver to lpadmin -P, so missingTools() reports its absence like a
// missing program.
const QString kPdfDriver = QStringLiteral("/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd");

// True only when the file opened and every UTF-8 byte was written; Truncate replaces any earlier
// content.
bool writeText(const QString& path, const QString& text) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           f.write(text.toUtf8()) == text.toUtf8().size();
}

} // namespace

// Each tool is looked up on PATH first, then in /usr/sbin, which PATH may not include; the result
// is empty when everything is found.
QStringList CupsServer::missingTools() {
    QStringList missing;
    for (const QString& tool : {QStringLiteral("cupsd"), QStringLiteral("lpadmin"),
                                QStringLiteral("lpstat"), QStringLiteral("cupsreject")}) {
        if (QStandardPaths::findExecutable(tool).isEmpty() &&
            QStandardPaths::findExecutable(tool, {QStringLiteral("/usr/sbin")}).isEmpty()) {
            missing << tool;
        }
    }
    if (!QFile::exists(kPdfDriver)) {
        missing << kPdfDriver;
    }
    return missing;
}

CupsServer::CupsServer() {
    // Checked before anything is made, so one message lists everything absent.
    if (const QStringList missing = missingTools(); !missing.isEmpty()) {
        m_error = QStringLiteral("not installed: ") + missing.join(QStringLiteral(", ")) +
                  QStringLiteral(" (Debian packages cups, cups-client, cups-filters)");
        return;
    }
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    // Owner rwx, group and others r-x (0755), so other users can enter and read the folder but not
    // write to it.
    const QString t = m_dir.path();
    // The server's filters run as its own user, which must reach the spool.
    QFile::setPermissions(t, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                 QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup |
                                 QFile::ExeGroup);
    // These are the folders cups-files.conf names, plus out for the queues' PDF files
    // (outputFile()) and home for the HOME the tools get.
    for (const char* sub : {"etc/ppd", "spool/tmp", "cache", "state", "log", "out", "home"}) {
        QDir(t).mkpath(QString::fromLatin1(sub));
    }
    // A path rather than host:port, so cupsd listens on a local socket only; it also serves as
    // CUPS_SERVER.
    m_socket = t + QStringLiteral("/cups.sock");
    // %1 is the folder, so with t = /tmp/x the server root becomes /tmp/x/etc. FileDevice Yes
    // permits the file: URIs that addQueue() uses.
    const bool written =
        writeText(t + QStringLiteral("/cups-files.conf"),
                  QStringLiteral("ServerRoot %1/etc\nRequestRoot %1/spool\nTempDir %1/spool/tmp\n"
                                 "CacheDir %1/cache\nStateDir %1/state\n"
                                 "ErrorLog %1/log/error_log\nAccessLog %1/log/access_log\n"
                                 "PageLog %1/log/page_log\nPrintcap %1/printcap\n"
                                 "SystemGroup root\nFileDevice Yes\n")
                      .arg(t)) &&
        writeText(t + QStringLiteral("/cupsd.conf"),
                  QStringLiteral("Listen %1\nLogLevel info\nBrowsing No\nWebInterface No\n"
                                 "<Location />\n  Order allow,deny\n  Allow from all\n"
                                 "</Location>\n")
                      .arg(m_socket));
    if (!written) {
        m_error = QStringLiteral("cannot write the server's configuration");
        return;
    }
    // This process's print client talks to this server only, with no user
    // default of its own.
    qputenv("CUPS_SERVER", m_socket.toUtf8());
    qputenv("HOME", (t + QStringLiteral("/home")).toUtf8());
    qunsetenv("PRINTER");
    qunsetenv("LPDEST");

    // Merged, so the readAll() on failure holds both stdout and stderr.
    m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
    dieWithTest(m_cupsd);
    // -f keeps cupsd in the foreground, so this QProcess tracks the server itself; -c and -s name
    // the two files written above.
    m_cupsd.start(QStringLiteral("cupsd"),
                  {QStringLiteral("-f"), QStringLiteral("-c"), t + QStringLiteral("/cupsd.conf"),
                   QStringLiteral("-s"), t + QStringLiteral("/cups-files.conf")});
    if (!m_cupsd.waitForStarted(10000)) {
        m_error = QStringLiteral("cupsd did not start: ") + m_cupsd.errorString();
        return;
    }
    // Polls every 50 ms for up to 20 s until lpstat -r reports the scheduler running, and stops
    // early if cupsd has exited.
    const QDeadlineTimer deadline(20000);
    while (!tool(QStringLiteral("lpstat"), {QStringLiteral("-r")})
                .out.contains(QLatin1String("is running"))) {
        if (m_cupsd.state() == QProcess::NotRunning || deadline.hasExpired()) {
            m_cupsd.kill();
            m_cupsd.waitForFinished(3000);
            // The message joins cupsd's own output with its error_log.
            QFile log(t + QStringLiteral("/log/error_log"));
            log.open(QIODevice::ReadOnly);
            m_error = QStringLiteral("cupsd did not come up: ") +
                      QString::fromUtf8(m_cupsd.readAll() + log.readAll()).trimmed();
            return;
        }
        QThread::msleep(50);
    }
}

CupsServer::~CupsServer() {
    stop();
}

void CupsServer::stop() {
    // Asked to end, the server ends its jobs' filters itself and waits for them.
    PrivateBus::stop(m_cupsd);
}

// Builds on the system environment with the same four changes the constructor made to this
// process.
QProcessEnvironment CupsServer::environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CUPS_SERVER"), m_socket);
    env.insert(QStringLiteral("HOME"), m_dir.path() + QStringLiteral("/home"));
    env.remove(QStringLiteral("PRINTER"));
    env.remove(QStringLiteral("LPDEST"));
    return env;
}

ProgramRun CupsServer::tool(const QString& program, const QStringList& arguments) const {
    return runProgram(program, arguments, environment());
}

// For example, queue "A" gives <folder>/out/A.pdf; addQueue() uses the same path as the queue's
// file: device.
QString CupsServer::outputFile(const QString& queue) const {
    return m_dir.path() + QStringLiteral("/out/") + queue + QStringLiteral(".pdf");
}

// -E enables the queue and makes it accept jobs. Because of &&, the -d call runs only when
// makeDefault is set and the queue was made.
bool CupsServer::addQueue(const QString& name, const QString& description, bool makeDefault) {
    return run(QStringLiteral("lpadmin"),
               {QStringLiteral("-p"), name, QStringLiteral("-D"), description, QStringLiteral("-v"),
                QStringLiteral("file://") + outputFile(name), QStringLiteral("-P"), kPdfDriver,
                QStringLiteral("-E")}) &&
           (!makeDefault || run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), name}));
}

// lpstat -o prints one line per pending job, so empty output means idle. The deadline is checked
// only after a non-empty poll.
bool CupsServer::waitUntilIdle(const QString& queue, int timeoutMs) const {
    const QDeadlineTimer deadline(timeoutMs);
    while (!tool(QStringLiteral("lpstat"), {QStringLiteral("-o"), queue}).out.isEmpty()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(50);
    }
    return true;
}

} // namespace horodial::test
