/*
 * Starts a private dbus-daemon in a temporary folder and gives this process a named connection to
 * it. Helpers start other programs with that bus as both their system and session bus, and wait
 * until a bus name is owned. The daemon and every process started here receive SIGKILL if the test
 * process dies. Any setup failure is kept as text in m_error and ends the constructor early.
 */
#include "PrivateBus.h"

#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <atomic>
#include <csignal>
#include <sys/prctl.h>

namespace horodial::test {

namespace {

constexpr int kStartTimeoutMs = 15000;

// The modifier runs in the child before exec. The kernel then sends SIGKILL to the child when its
// parent goes.
void dieWithParent(QProcess& process) {
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

} // namespace

PrivateBus::PrivateBus() {
    // Each instance in this process gets a different connection name, so two buses never share one
    // QDBusConnection.
    static std::atomic<int> counter{0};
    m_connectionName = QStringLiteral("horodial-private-bus-%1").arg(++counter);
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("cannot write the bus configuration");
        return;
    }
    // The configuration listens on a socket inside the temporary folder, uses EXTERNAL
    // authentication and allows every user, name, send and receive.
    file.write(
        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
        "<busconfig>\n"
        "  <type>system</type>\n"
        "  <listen>unix:path=" +
        m_dir.filePath(QStringLiteral("bus")).toUtf8() +
        "</listen>\n"
        "  <auth>EXTERNAL</auth>\n"
        "  <policy context=\"default\">\n"
        "    <allow user=\"*\"/>\n"
        "    <allow own=\"*\"/>\n"
        "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
        "    <allow receive_sender=\"*\"/>\n"
        "  </policy>\n"
        "</busconfig>\n");
    file.close();

    dieWithParent(m_daemon);
    // --nofork keeps the daemon as the child being watched. --print-address=1 writes its address
    // to standard output, which is read below.
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                    QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    if (!m_daemon.waitForStarted(kStartTimeoutMs)) {
        m_error = QStringLiteral("dbus-daemon did not start");
        return;
    }
    const QDeadlineTimer deadline(kStartTimeoutMs);
    // Waits for a whole line, up to the same 15 seconds. If none comes, readLine gives an empty
    // address, which is reported together with the daemon's standard error.
    while (!m_daemon.canReadLine() && !deadline.hasExpired()) {
        m_daemon.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
    }
    m_address = QString::fromUtf8(m_daemon.readLine().trimmed());
    if (m_address.isEmpty()) {
        m_error = QStringLiteral("dbus-daemon gave no address: ") +
                  QString::fromUtf8(m_daemon.readAllStandardError());
        return;
    }
    // The connection is registered under m_connectionName, and bus() looks it up by that name.
    if (!QDBusConnection::connectToBus(m_address, m_connectionName).isConnected()) {
        m_error = QStringLiteral("cannot connect to the private bus");
    }
}

PrivateBus::~PrivateBus() {
    // The connection is dropped before the daemon is stopped.
    QDBusConnection::disconnectFromBus(m_connectionName);
    stop(m_daemon);
}

QDBusConnection PrivateBus::bus() const {
    return QDBusConnection(m_connectionName);
}

void PrivateBus::startOnBus(QProcess& process, const QString& program,
                            const QStringList& arguments) const {
    // The address is set under three names: the system bus, the session bus, and BUS for the
    // inline Python scripts.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_address);
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    environment.insert(QStringLiteral("BUS"), m_address);
    process.setProcessEnvironment(environment);
    // A mock logs every call on its output: a pipe nobody reads would fill up
    // and stop it from answering.
    process.setStandardOutputFile(QProcess::nullDevice());
    // Standard error is passed through to the test's own output, so errors from a mock remain
    // visible.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    dieWithParent(process);
    process.start(program, arguments);
}

// Runs python -m dbusmock with the given template. It is true only once the process has started
// and busName is owned, with each wait limited to 15 seconds.
bool PrivateBus::startMock(QProcess& process, const QString& templateName, const QString& busName,
                           const QString& parameters) const {
    QStringList arguments{QStringLiteral("-m"), QStringLiteral("dbusmock"),
                          QStringLiteral("--template"), templateName};
    if (!parameters.isEmpty()) {
        arguments << QStringLiteral("--parameters") << parameters;
    }
    startOnBus(process, python(), arguments);
    return process.waitForStarted(kStartTimeoutMs) && waitForName(busName);
}

// Asks the bus daemon about the name every 20 ms, each question limited to one second, until it is
// owned or 15 seconds pass.
bool PrivateBus::waitForName(const QString& name) const {
    const QDeadlineTimer deadline(kStartTimeoutMs);
    while (!deadline.hasExpired()) {
        QDBusMessage message = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
        message << name;
        const QDBusMessage reply = bus().call(message, QDBus::Block, 1000);
        if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool()) {
            return true;
        }
        QThread::msleep(20);
    }
    return false;
}

// Sends SIGTERM and waits three seconds. If the process is still running, it sends SIGKILL and
// waits three more. A process that is not running is left alone.
void PrivateBus::stop(QProcess& process) {
    if (process.state() == QProcess::NotRunning) {
        return;
    }
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

} // namespace horodial::test
