#include "NetworkManagerMock.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QFile>
#include <QMap>
#include <QThread>
#include <QVariantMap>

#include <atomic>
#include <csignal>
#include <sys/prctl.h>

namespace horodial::test {

namespace {

constexpr int kStartTimeoutMs = 15000;
const QString kPython = QStringLiteral("/usr/bin/python3");
const QString kNmName = QStringLiteral("org.freedesktop.NetworkManager");

using Settings = QMap<QString, QVariantMap>;

void dieWithParent(QProcess& process) {
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

} // namespace

NetworkManagerMock::NetworkManagerMock(With with) {
    static std::atomic<int> counter{0};
    m_connectionName = QStringLiteral("horodial-private-bus-%1").arg(++counter);
    qDBusRegisterMetaType<Settings>();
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
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                    QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    if (!m_daemon.waitForStarted(kStartTimeoutMs)) {
        m_error = QStringLiteral("dbus-daemon did not start");
        return;
    }
    const QDeadlineTimer deadline(kStartTimeoutMs);
    while (!m_daemon.canReadLine() && !deadline.hasExpired()) {
        m_daemon.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
    }
    m_address = QString::fromUtf8(m_daemon.readLine().trimmed());
    if (m_address.isEmpty()) {
        m_error = QStringLiteral("dbus-daemon gave no address: ") +
                  QString::fromUtf8(m_daemon.readAllStandardError());
        return;
    }
    if (!QDBusConnection::connectToBus(m_address, m_connectionName).isConnected()) {
        m_error = QStringLiteral("cannot connect to the private bus");
        return;
    }
    if (with == With::Nothing) {
        return;
    }

    if (!startNetworkManager()) {
        m_error = QStringLiteral("the NetworkManager mock did not come up");
    }
}

bool NetworkManagerMock::startNetworkManager() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_address);
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    m_mock.setProcessEnvironment(environment);
    // The mock logs every call on its output: a pipe nobody reads would fill
    // up and stop it from answering.
    m_mock.setStandardOutputFile(QProcess::nullDevice());
    m_mock.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    dieWithParent(m_mock);
    m_mock.start(kPython, {QStringLiteral("-m"), QStringLiteral("dbusmock"),
                           QStringLiteral("--template"), QStringLiteral("networkmanager")});
    return m_mock.waitForStarted(kStartTimeoutMs) && waitForName(kNmName);
}

void NetworkManagerMock::stopNetworkManager() {
    if (m_mock.state() != QProcess::NotRunning) {
        m_mock.kill();
        m_mock.waitForFinished(5000);
    }
}

NetworkManagerMock::~NetworkManagerMock() {
    QDBusConnection::disconnectFromBus(m_connectionName);
    stop(m_silent);
    stop(m_mock);
    stop(m_daemon);
}

void NetworkManagerMock::stop(QProcess& process) {
    if (process.state() == QProcess::NotRunning) {
        return;
    }
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

QDBusConnection NetworkManagerMock::bus() const {
    return QDBusConnection(m_connectionName);
}

bool NetworkManagerMock::waitForName(const QString& name) {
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

QString NetworkManagerMock::call(const QString& path, const QString& interface,
                                 const QString& method, const QVariantList& arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(kNmName, path, interface, method);
    message.setArguments(arguments);
    const QDBusMessage reply = bus().call(message, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        qWarning("mock call %s failed: %s", qPrintable(method), qPrintable(reply.errorMessage()));
        return QString();
    }
    const QVariant first = reply.arguments().value(0);
    if (first.metaType() == QMetaType::fromType<QDBusObjectPath>()) {
        return first.value<QDBusObjectPath>().path();
    }
    return first.toString();
}

QString NetworkManagerMock::addProfile(const QString& type, const QString& id) {
    Settings settings;
    settings[QStringLiteral("connection")] = QVariantMap{
        {QStringLiteral("type"), type},
        {QStringLiteral("id"), id},
    };
    return call(QStringLiteral("/org/freedesktop/NetworkManager/Settings"),
                QStringLiteral("org.freedesktop.NetworkManager.Settings"),
                QStringLiteral("AddConnection"), {QVariant::fromValue(settings)});
}

QString NetworkManagerMock::addActive(const QString& profilePath, uint state) {
    return call(
        QStringLiteral("/org/freedesktop"), QStringLiteral("org.freedesktop.DBus.Mock"),
        QStringLiteral("AddActiveConnection"),
        {QStringList(), profilePath, QStringLiteral("/"), QString::number(m_activeCount++), state});
}

void NetworkManagerMock::setActiveState(const QString& activePath, uint state) {
    call(QStringLiteral("/org/freedesktop"), QStringLiteral("org.freedesktop.DBus.Mock"),
         QStringLiteral("SetProperty"),
         {activePath, QStringLiteral("org.freedesktop.NetworkManager.Connection.Active"),
          QStringLiteral("State"), QVariant::fromValue(QDBusVariant(state))});
}

void NetworkManagerMock::clearActiveConnections() {
    call(QStringLiteral("/org/freedesktop"), QStringLiteral("org.freedesktop.DBus.Mock"),
         QStringLiteral("SetProperty"),
         {QStringLiteral("/org/freedesktop/NetworkManager"), kNmName,
          QStringLiteral("ActiveConnections"),
          QVariant::fromValue(QDBusVariant(QVariant::fromValue(QList<QDBusObjectPath>())))});
}

bool NetworkManagerMock::startSilentOwner() {
    // Owns the name, then sleeps without a main loop: calls to it get no answer.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("BUS"), m_address);
    m_silent.setProcessEnvironment(environment);
    m_silent.setStandardOutputFile(QProcess::nullDevice());
    m_silent.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    dieWithParent(m_silent);
    m_silent.start(kPython, {QStringLiteral("-c"),
                             QStringLiteral("import dbus, os, time\n"
                                            "bus = dbus.bus.BusConnection(os.environ['BUS'])\n"
                                            "bus.request_name('org.freedesktop.NetworkManager')\n"
                                            "time.sleep(120)\n")});
    return m_silent.waitForStarted(kStartTimeoutMs) && waitForName(kNmName);
}

} // namespace horodial::test
