/*
 * Reads back what python-dbusmock's notification daemon template was called with, on a private bus
 * started per test. Both readers fetch the mock's whole call log through GetCalls and parse it on
 * each use. methodsCalled keeps only the names. notifications rebuilds the eight Notify arguments
 * into a struct. The daemon can be stopped and started again on the same bus.
 */
#include "NotificationDaemonMock.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>

namespace horodial::test {

namespace {

const QString kName = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

// A method name and its arguments from the mock's log; the log's timestamp is dropped.
struct Call {
    QString method;
    QVariantList arguments;
};

// The calls the mock logged: its GetCalls answers a(tsav).
QList<Call> loggedCalls(const QDBusConnection& bus) {
    const QDBusMessage message = QDBusMessage::createMethodCall(
        kName, kPath, QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("GetCalls"));
    const QDBusMessage reply = bus.call(message, QDBus::Block, 5000);
    QList<Call> calls;
    // An error or empty reply gives an empty list, which looks the same as no calls at all.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return calls;
    }
    // The reply is a(tsav). Each structure is read in order: the timestamp is discarded, then the
    // method name and the argument list.
    const auto argument = reply.arguments().constFirst().value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        Call call;
        qulonglong timestamp = 0;
        argument.beginStructure();
        argument >> timestamp >> call.method >> call.arguments;
        argument.endStructure();
        calls.append(call);
    }
    argument.endArray();
    return calls;
}

} // namespace

NotificationDaemonMock::NotificationDaemonMock(With with, const QString& capabilities) {
    m_error = m_bus.startError();
    if (!m_error.isEmpty() || with == With::Nothing) {
        return;
    }
    if (!startDaemon(capabilities)) {
        m_error = QStringLiteral("the notification daemon mock did not come up");
    }
}

NotificationDaemonMock::~NotificationDaemonMock() {
    PrivateBus::stop(m_daemon);
}

// Capabilities are passed to the template as JSON. For example, "body actions" becomes
// {"capabilities": "body actions"}. When it is empty, no parameters are sent.
bool NotificationDaemonMock::startDaemon(const QString& capabilities) {
    QString parameters;
    if (!capabilities.isEmpty()) {
        parameters = QStringLiteral("{\"capabilities\": \"%1\"}").arg(capabilities);
    }
    return m_bus.startMock(m_daemon, QStringLiteral("notification_daemon"), kName, parameters);
}

void NotificationDaemonMock::stopDaemon() {
    PrivateBus::stop(m_daemon);
}

QStringList NotificationDaemonMock::methodsCalled() const {
    QStringList names;
    for (const Call& call : loggedCalls(bus())) {
        names.append(call.method);
    }
    return names;
}

QList<NotificationDaemonMock::Notification> NotificationDaemonMock::notifications() const {
    QList<Notification> sent;
    for (const Call& call : loggedCalls(bus())) {
        // Other methods are skipped, and so is any Notify whose argument count is not eight.
        if (call.method != QLatin1String("Notify") || call.arguments.size() != 8) {
            continue;
        }
        const QVariantList& a = call.arguments;
        Notification n;
        n.appName = a.at(0).toString();
        n.replacesId = a.at(1).toUInt();
        n.icon = a.at(2).toString();
        n.summary = a.at(3).toString();
        n.body = a.at(4).toString();
        // The actions list and the hints map can arrive still as a QDBusArgument or already
        // converted. Both forms are handled.
        n.actions = a.at(5).canConvert<QDBusArgument>()
                        ? qdbus_cast<QStringList>(a.at(5).value<QDBusArgument>())
                        : a.at(5).toStringList();
        n.hints = a.at(6).canConvert<QDBusArgument>()
                      ? qdbus_cast<QVariantMap>(a.at(6).value<QDBusArgument>())
                      : a.at(6).toMap();
        // The timeout is Notify's last argument, in the units the caller sent.
        n.timeout = a.at(7).toInt();
        sent.append(n);
    }
    return sent;
}

} // namespace horodial::test
