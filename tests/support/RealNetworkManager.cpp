/*
 * Starts a NetworkManager through the namespace script and talks to it. The constructor runs the
 * script under bash with a work folder and reads its first line of output. That line is either
 * "ready" followed by the bus address and two namespace names, or the script ends and its error
 * output becomes a skip reason (status 77) or a start error. The script stays running for the
 * object's life and is ended by closing its input. nmcli runs with DBUS_SYSTEM_BUS_ADDRESS set to
 * the private bus, addEthernet is built on it, and log reads nm.log from the work folder.
 */
#include "RealNetworkManager.h"

#include <QDeadlineTimer>
#include <QFile>

namespace horodial::test {

namespace {

// The script's exit status for "cannot be made here".
constexpr int kSkipStatus = 77;
// The time allowed for the script to print its first line.
constexpr int kStartTimeoutMs = 30000;

} // namespace

RealNetworkManager::RealNetworkManager() {
    m_script.setProgram(QStringLiteral("/bin/bash"));
    m_script.setArguments({QStringLiteral(HORODIAL_NM_NAMESPACE_SCRIPT), m_work.path()});
    m_script.start();
    const QDeadlineTimer deadline(kStartTimeoutMs);
    QByteArray out;
    // The loop stops at the first newline, at the script's end or at the deadline. The 100 ms
    // waits keep the state and the deadline checked.
    while (!out.contains('\n') && m_script.state() != QProcess::NotRunning &&
           !deadline.hasExpired()) {
        m_script.waitForReadyRead(100);
        out += m_script.readAllStandardOutput();
    }
    out += m_script.readAllStandardOutput();
    // For example "ready A N P\n": mid(6) drops "ready ", and the words give the address A, the
    // namespace N and the peer namespace P. Missing words come back empty from value().
    if (out.startsWith("ready ")) {
        const QStringList words =
            QString::fromUtf8(out.mid(6).trimmed()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        m_address = words.value(0);
        m_namespace = words.value(1);
        m_peerNamespace = words.value(2);
        return;
    }
    // There is no ready line but the script still runs, after the deadline. Closing its input asks
    // it to end, and the wait gives it time to finish writing its error output.
    if (m_script.state() == QProcess::Running) {
        m_script.closeWriteChannel();
        m_script.waitForFinished(10000);
    }
    const QString said = QString::fromUtf8(m_script.readAllStandardError()).trimmed();
    // Status 77 counts as a skip only on a normal exit. A crash or any other status is a start
    // error.
    if (m_script.exitStatus() == QProcess::NormalExit && m_script.exitCode() == kSkipStatus) {
        m_skip = said;
    } else {
        m_error = QStringLiteral("NetworkManager did not start: ") + said;
    }
}

RealNetworkManager::~RealNetworkManager() {
    if (m_script.state() != QProcess::NotRunning) {
        m_script.closeWriteChannel();
        // Teardown gets 15 s after the input closes, then SIGTERM and 5 s more.
        if (!m_script.waitForFinished(15000)) {
            m_script.terminate();
            m_script.waitForFinished(5000);
        }
    }
}

QString RealNetworkManager::nmcli(const QStringList& arguments, QString* failure) const {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_address);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("nmcli"), arguments);
    // A non-zero exit fails just as a timeout or a crash does. The kill is harmless on a process
    // that already ended and is there so that the wait reaps it.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        p.kill();
        p.waitForFinished();
        if (failure != nullptr) {
            *failure = QStringLiteral("nmcli ") + arguments.join(QLatin1Char(' ')) +
                       QStringLiteral(": ") + QString::fromUtf8(p.readAllStandardError());
        }
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString RealNetworkManager::addEthernet(const QString& id, bool metered) const {
    const QString added = nmcli(
        {QStringLiteral("connection"), QStringLiteral("add"), QStringLiteral("type"),
         QStringLiteral("ethernet"), QStringLiteral("con-name"), id, QStringLiteral("ifname"),
         QStringLiteral("veth0"), QStringLiteral("connection.metered"),
         metered ? QStringLiteral("yes") : QStringLiteral("unknown"), QStringLiteral("autoconnect"),
         QStringLiteral("no"), QStringLiteral("ipv4.method"), QStringLiteral("manual"),
         QStringLiteral("ipv4.addresses"), QStringLiteral("10.99.0.1/24"),
         QStringLiteral("ipv6.method"), QStringLiteral("disabled")});
    // The uuid is looked up by name only after the add succeeded. The -g option prints just that
    // field's value; trimming drops its newline.
    if (added.isNull()) {
        return QString();
    }
    return nmcli({QStringLiteral("-g"), QStringLiteral("connection.uuid"),
                  QStringLiteral("connection"), QStringLiteral("show"), id})
        .trimmed();
}

QString RealNetworkManager::log() const {
    QFile file(m_work.filePath(QStringLiteral("nm.log")));
    // Only the last 4000 bytes are kept, to keep a failure message short. A log that does not
    // exist yet gives an empty string.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll().right(4000))
                                          : QString();
}

} // namespace horodial::test
