/*
 * Drives a private D-Bus daemon and python-dbusmock's NetworkManager template on it. The
 * constructor starts the bus and, unless asked for nothing, the mock. Each helper is a blocking
 * method call on the test's own connection to the bus. Saved profiles go through the Settings
 * interface's AddConnection. Active connections, devices and property changes go through the
 * mock's org.freedesktop.DBus.Mock interface on its root object. A process may also be started
 * that takes NetworkManager's name and never answers, so a test can see how calls to an
 * unresponsive service behave.
 */
#include "NetworkManagerMock.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QMap>
#include <QVariantMap>

namespace horodial::test {

namespace {

// The well-known bus name the mock takes, and the destination of every call made here.
const QString kNmName = QStringLiteral("org.freedesktop.NetworkManager");

using Settings = QMap<QString, QVariantMap>;

} // namespace

NetworkManagerMock::NetworkManagerMock(With with) {
    // Without this registration, QVariant::fromValue(settings) in addProfile could not be
    // marshalled as the nested map that AddConnection takes.
    qDBusRegisterMetaType<Settings>();
    m_error = m_bus.startError();
    // With::Nothing leaves only the bus running, so a test can start NetworkManager later or check
    // how the program copes with its absence.
    if (!m_error.isEmpty() || with == With::Nothing) {
        return;
    }
    if (!startNetworkManager()) {
        m_error = QStringLiteral("the NetworkManager mock did not come up");
    }
}

bool NetworkManagerMock::startNetworkManager() {
    return m_bus.startMock(m_mock, QStringLiteral("networkmanager"), kNmName);
}

// The process is killed rather than asked to stop, so NetworkManager's name drops off the bus at
// once. startNetworkManager brings up a fresh mock that knows none of the earlier objects.
void NetworkManagerMock::stopNetworkManager() {
    if (m_mock.state() != QProcess::NotRunning) {
        m_mock.kill();
        m_mock.waitForFinished(5000);
    }
}

// Both processes are stopped in the body, before m_bus is destroyed along with the other members,
// so neither outlives the bus it uses.
NetworkManagerMock::~NetworkManagerMock() {
    PrivateBus::stop(m_silent);
    PrivateBus::stop(m_mock);
}

// Returns the reply's first argument as text, or its path when it is an object path. On an error
// reply it logs a warning and returns an empty string, and a reply with no arguments also gives an
// empty string. Callers use the empty string as the sign of failure.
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

QString NetworkManagerMock::addProfile(const QString& type, const QString& id, int metered,
                                       const QString& uuid) {
    Settings settings;
    QVariantMap connection{
        {QStringLiteral("type"), type},
        {QStringLiteral("id"), id},
    };
    // Zero is never sent, so a profile made with the default has no metered key at all rather than
    // an explicit zero.
    if (metered != 0) {
        connection[QStringLiteral("metered")] = metered;
    }
    if (!uuid.isEmpty()) {
        connection[QStringLiteral("uuid")] = uuid;
    }
    // Only the "connection" section is filled in; the profile carries no other settings.
    settings[QStringLiteral("connection")] = connection;
    return call(QStringLiteral("/org/freedesktop/NetworkManager/Settings"),
                QStringLiteral("org.freedesktop.NetworkManager.Settings"),
                QStringLiteral("AddConnection"), {QVariant::fromValue(settings)});
}

QString NetworkManagerMock::addActive(const QString& profilePath, uint state,
                                      const QString& devicePath) {
    const QStringList devices = devicePath.isEmpty() ? QStringList() : QStringList{devicePath};
    // m_activeCount gives each active connection a different fourth argument, 0 for the first,
    // then 1, and so on. "/" is passed as the third argument.
    return call(
        QStringLiteral("/org/freedesktop"), QStringLiteral("org.freedesktop.DBus.Mock"),
        QStringLiteral("AddActiveConnection"),
        {devices, profilePath, QStringLiteral("/"), QString::number(m_activeCount++), state});
}

QString NetworkManagerMock::addDevice(const QString& name, const QString& interfaceName,
                                      uint metered) {
    // 100 is NetworkManager's device state for activated, so the device counts as up from the
    // start.
    constexpr int kDeviceActivated = 100;
    const QString path =
        call(QStringLiteral("/org/freedesktop"), QStringLiteral("org.freedesktop.DBus.Mock"),
             QStringLiteral("AddEthernetDevice"), {name, interfaceName, kDeviceActivated});
    if (path.isEmpty()) {
        return path;
    }
    // The metered property is added in a second call, on the device's own path. If either call
    // fails, the result is empty, even though the device may already exist on the bus.
    QDBusMessage add = QDBusMessage::createMethodCall(
        kNmName, path, QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("AddProperty"));
    // QDBusVariant makes the value go out as a D-Bus variant, which AddProperty expects for the
    // property's value.
    add << QStringLiteral("org.freedesktop.NetworkManager.Device") << QStringLiteral("Metered")
        << QVariant::fromValue(QDBusVariant(metered));
    const QDBusMessage reply = bus().call(add, QDBus::Block, 5000);
    return reply.type() == QDBusMessage::ReplyMessage ? path : QString();
}

// The mock's SetProperty names the object and interface to change. Failures are only logged by
// call.
void NetworkManagerMock::setDeviceMetered(const QString& devicePath, uint metered) {
    call(QStringLiteral("/org/freedesktop"), QStringLiteral("org.freedesktop.DBus.Mock"),
         QStringLiteral("SetProperty"),
         {devicePath, QStringLiteral("org.freedesktop.NetworkManager.Device"),
          QStringLiteral("Metered"), QVariant::fromValue(QDBusVariant(metered))});
}

void NetworkManagerMock::setActiveState(const QString& activePath, uint state) {
    call(QStringLiteral("/org/freedesktop"), QStringLiteral("org.freedesktop.DBus.Mock"),
         QStringLiteral("SetProperty"),
         {activePath, QStringLiteral("org.freedesktop.NetworkManager.Connection.Active"),
          QStringLiteral("State"), QVariant::fromValue(QDBusVariant(state))});
}

// The empty list is wrapped twice, a QVariant inside a QDBusVariant, so that it goes out as an
// array of object paths inside a variant. Without an element type it would not marshal.
void NetworkManagerMock::clearActiveConnections() {
    call(QStringLiteral("/org/freedesktop"), QStringLiteral("org.freedesktop.DBus.Mock"),
         QStringLiteral("SetProperty"),
         {QStringLiteral("/org/freedesktop/NetworkManager"), kNmName,
          QStringLiteral("ActiveConnections"),
          QVariant::fromValue(QDBusVariant(QVariant::fromValue(QList<QDBusObjectPath>())))});
}

// Uses the BUS variable that startOnBus sets. The two-minute sleep outlasts any call's timeout,
// and the destructor ends the process sooner.
bool NetworkManagerMock::startSilentOwner() {
    // Owns the name, then sleeps without a main loop: calls to it get no answer.
    m_bus.startOnBus(
        m_silent, PrivateBus::python(),
        {QStringLiteral("-c"), QStringLiteral("import dbus, os, time\n"
                                              "bus = dbus.bus.BusConnection(os.environ['BUS'])\n"
                                              "bus.request_name('org.freedesktop.NetworkManager')\n"
                                              "time.sleep(120)\n")});
    // True only once the process has started and the bus reports the name as owned.
    return m_silent.waitForStarted(15000) && m_bus.waitForName(kNmName);
}

} // namespace horodial::test
