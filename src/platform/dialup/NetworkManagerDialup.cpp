#include "platform/dialup/NetworkManagerDialup.h"

#include "platform/dialup/DialupErrors.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

#include <algorithm>

namespace horodial {

namespace {

const QString kService = QStringLiteral("org.freedesktop.NetworkManager");
const QString kManagerPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString kManagerInterface = QStringLiteral("org.freedesktop.NetworkManager");
const QString kSettingsPath = QStringLiteral("/org/freedesktop/NetworkManager/Settings");
const QString kSettingsInterface = QStringLiteral("org.freedesktop.NetworkManager.Settings");
const QString kProfileInterface =
    QStringLiteral("org.freedesktop.NetworkManager.Settings.Connection");
const QString kActiveInterface = QStringLiteral("org.freedesktop.NetworkManager.Connection.Active");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// NetworkManager's active connection state "activated".
constexpr uint kActivated = 2;

QDBusMessage methodCall(const QString& path, const QString& interface, const QString& method) {
    QDBusMessage message = QDBusMessage::createMethodCall(kService, path, interface, method);
    // Never let the bus start NetworkManager: a service that is not running is
    // simply absent.
    message.setAutoStartService(false);
    return message;
}

// Object paths from an "ao" value, whether it came bare or inside a variant.
bool toObjectPaths(QVariant value, QStringList* paths) {
    if (value.metaType() == QMetaType::fromType<QDBusVariant>()) {
        value = value.value<QDBusVariant>().variant();
    }
    if (value.metaType() != QMetaType::fromType<QDBusArgument>()) {
        return false;
    }
    const QDBusArgument argument = value.value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("ao")) {
        return false;
    }
    const QList<QDBusObjectPath> list = qdbus_cast<QList<QDBusObjectPath>>(argument);
    paths->clear();
    paths->reserve(list.size());
    for (const QDBusObjectPath& path : list) {
        paths->append(path.path());
    }
    return true;
}

bool toVariantMap(const QVariant& value, QVariantMap* map) {
    if (value.metaType() != QMetaType::fromType<QDBusArgument>()) {
        return false;
    }
    const QDBusArgument argument = value.value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("a{sv}")) {
        return false;
    }
    *map = qdbus_cast<QVariantMap>(argument);
    return true;
}

// The "connection" setting of a profile's settings (a{sa{sv}}).
bool connectionSetting(const QVariant& value, QVariantMap* setting) {
    if (value.metaType() != QMetaType::fromType<QDBusArgument>()) {
        return false;
    }
    const QDBusArgument argument = value.value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("a{sa{sv}}")) {
        return false;
    }
    setting->clear();
    argument.beginMap();
    while (!argument.atEnd()) {
        QString name;
        QVariantMap values;
        argument.beginMapEntry();
        argument >> name >> values;
        argument.endMapEntry();
        if (name == QLatin1String("connection")) {
            *setting = values;
        }
    }
    argument.endMap();
    return true;
}

bool isStringValue(const QVariant& value) {
    return value.metaType() == QMetaType::fromType<QString>();
}

} // namespace

NetworkManagerDialup::NetworkManagerDialup(QDBusConnection bus, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)) {
    subscribe();
}

void NetworkManagerDialup::subscribe() {
    if (!m_bus.isConnected()) {
        return;
    }
    // NetworkManager leaving or joining the bus.
    auto* owner =
        new QDBusServiceWatcher(kService, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(owner, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) {
                onOwnerChanged(newOwner);
            });
    // The manager's list of active connections, and the state of any active
    // connection. The first argument of PropertiesChanged names the interface:
    // matching it on the bus keeps the many other property changes of
    // NetworkManager (signal strengths, devices) from waking this program.
    const QString changedSignal = QStringLiteral("PropertiesChanged");
    const char* changedSlot = SLOT(onPropertiesChanged(QString, QVariantMap, QStringList));
    const bool manager = m_bus.connect(kService, kManagerPath, kProperties, changedSignal,
                                       {kManagerInterface}, QString(), this, changedSlot);
    const bool active = m_bus.connect(kService, QString(), kProperties, changedSignal,
                                      {kActiveInterface}, QString(), this, changedSlot);
    const bool state =
        m_bus.connect(kService, QString(), kActiveInterface, QStringLiteral("StateChanged"), this,
                      SLOT(onActiveStateChanged()));
    m_watching = manager && active && state;
}

void NetworkManagerDialup::onOwnerChanged(const QString& newOwner) {
    if (newOwner.isEmpty()) {
        // NetworkManager stopped: no connection until it comes back.
        m_connected = false;
        m_stale = false;
    } else {
        m_stale = true;
    }
}

void NetworkManagerDialup::onPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                               const QStringList& invalidated) {
    const QString property = interface == kManagerInterface  ? QStringLiteral("ActiveConnections")
                             : interface == kActiveInterface ? QStringLiteral("State")
                                                             : QString();
    if (!property.isEmpty() && (changed.contains(property) || invalidated.contains(property))) {
        m_stale = true;
    }
}

void NetworkManagerDialup::onActiveStateChanged() {
    m_stale = true;
}

bool NetworkManagerDialup::isDialupType(const QString& type) {
    return type == QLatin1String("gsm") || type == QLatin1String("cdma") ||
           type == QLatin1String("pppoe") || type == QLatin1String("bluetooth");
}

NetworkManagerDialup::Outcome
NetworkManagerDialup::call(QDBusMessage message, const QDeadlineTimer& deadline, int callLimitMs) {
    Outcome outcome;
    const qint64 left = deadline.remainingTime();
    if (!m_bus.isConnected()) {
        outcome.kind = Outcome::Absent;
        return outcome;
    }
    if (left <= 0) {
        outcome.error = dialup_error::NmTimeout;
        return outcome;
    }
    const int limit = static_cast<int>(std::min<qint64>(left, callLimitMs));
    ++m_calls;
    outcome.reply = m_bus.call(message, QDBus::Block, limit);
    if (outcome.reply.type() == QDBusMessage::ReplyMessage) {
        outcome.kind = Outcome::Ok;
        return outcome;
    }
    const QString name = outcome.reply.errorName();
    if (outcome.reply.type() != QDBusMessage::ErrorMessage) {
        outcome.error = dialup_error::NmBadReply;
    } else if (name == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
               name == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner") ||
               name == QLatin1String("org.freedesktop.DBus.Error.Disconnected")) {
        // NetworkManager is not running (or left while we asked).
        outcome.kind = Outcome::Absent;
    } else if (name == QLatin1String("org.freedesktop.DBus.Error.UnknownObject") ||
               name == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod") ||
               name == QLatin1String("org.freedesktop.DBus.Error.UnknownInterface")) {
        // The object went away between two calls.
        outcome.kind = Outcome::Gone;
    } else if (name == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
               name == QLatin1String("org.freedesktop.DBus.Error.Timeout") ||
               name == QLatin1String("org.freedesktop.DBus.Error.TimedOut")) {
        outcome.error = dialup_error::NmTimeout;
    } else if (name == QLatin1String("org.freedesktop.DBus.Error.AccessDenied") ||
               name.endsWith(QLatin1String(".PermissionDenied"))) {
        outcome.error = dialup_error::NmAccessDenied;
    } else {
        outcome.error = dialup_error::NmOtherError;
    }
    return outcome;
}

NetworkManagerDialup::Outcome
NetworkManagerDialup::activeConnectionPaths(const QDeadlineTimer& deadline, int callLimitMs,
                                            QStringList* paths) {
    QDBusMessage message = methodCall(kManagerPath, kProperties, QStringLiteral("Get"));
    message << kManagerInterface << QStringLiteral("ActiveConnections");
    Outcome outcome = call(message, deadline, callLimitMs);
    if (outcome.kind == Outcome::Gone) {
        outcome.kind = Outcome::Failed;
        outcome.error = dialup_error::NmOtherError;
    } else if (outcome.kind == Outcome::Ok) {
        const QList<QVariant> arguments = outcome.reply.arguments();
        if (arguments.size() != 1 || !toObjectPaths(arguments.first(), paths)) {
            outcome.kind = Outcome::Failed;
            outcome.error = dialup_error::NmBadReply;
        }
    }
    return outcome;
}

NetworkManagerDialup::Outcome NetworkManagerDialup::activeConnectionProperties(
    const QString& path, const QDeadlineTimer& deadline, int callLimitMs, QVariantMap* properties) {
    QDBusMessage message = methodCall(path, kProperties, QStringLiteral("GetAll"));
    message << kActiveInterface;
    Outcome outcome = call(message, deadline, callLimitMs);
    if (outcome.kind == Outcome::Ok) {
        const QList<QVariant> arguments = outcome.reply.arguments();
        if (arguments.size() != 1 || !toVariantMap(arguments.first(), properties)) {
            outcome.kind = Outcome::Failed;
            outcome.error = dialup_error::NmBadReply;
        }
    }
    return outcome;
}

bool NetworkManagerDialup::isConnected() {
    if (m_watching && !m_stale && m_bus.isConnected()) {
        return m_connected;
    }
    bool known = false;
    const bool connected = askConnected(&known);
    m_connected = connected;
    m_stale = !known;
    return connected;
}

bool NetworkManagerDialup::askConnected(bool* known) {
    // One call for the list, then one per active connection up to the first
    // dial-up one, all within one time limit. A second dial-up connection is
    // never looked at. An absent NetworkManager is a sure answer (its return is
    // signalled); a timeout or an error is asked again at the next probe.
    const QDeadlineTimer deadline(CallTimeoutMs);
    QStringList paths;
    const Outcome list = activeConnectionPaths(deadline, CallTimeoutMs, &paths);
    *known = list.kind == Outcome::Ok || list.kind == Outcome::Absent;
    if (list.kind != Outcome::Ok) {
        return false;
    }
    for (const QString& path : paths) {
        QVariantMap properties;
        const Outcome outcome =
            activeConnectionProperties(path, deadline, CallTimeoutMs, &properties);
        if (outcome.kind == Outcome::Gone) {
            continue;
        }
        if (outcome.kind != Outcome::Ok) {
            *known = outcome.kind == Outcome::Absent;
            return false;
        }
        if (!isDialupType(properties.value(QStringLiteral("Type")).toString())) {
            continue;
        }
        const QVariant state = properties.value(QStringLiteral("State"));
        return state.metaType() == QMetaType::fromType<uint>() && state.toUInt() == kActivated;
    }
    return false;
}

DialupService::Entries NetworkManagerDialup::entries() {
    const QDeadlineTimer deadline(EnumerationTimeoutMs);
    Entries result;
    Outcome outcome =
        call(methodCall(kSettingsPath, kSettingsInterface, QStringLiteral("ListConnections")),
             deadline, CallTimeoutMs);
    if (outcome.kind == Outcome::Absent) {
        result.running = false;
        return result;
    }
    QStringList paths;
    if (outcome.kind == Outcome::Gone) {
        result.error = dialup_error::NmOtherError;
        return result;
    }
    if (outcome.kind == Outcome::Failed) {
        result.error = outcome.error;
        return result;
    }
    if (outcome.reply.arguments().size() != 1 ||
        !toObjectPaths(outcome.reply.arguments().first(), &paths)) {
        result.error = dialup_error::NmBadReply;
        return result;
    }
    for (const QString& path : paths) {
        outcome = call(methodCall(path, kProfileInterface, QStringLiteral("GetSettings")), deadline,
                       CallTimeoutMs);
        if (outcome.kind == Outcome::Gone) {
            continue; // deleted meanwhile
        }
        if (outcome.kind == Outcome::Absent) {
            return Entries{0, {}, false};
        }
        if (outcome.kind == Outcome::Failed) {
            return Entries{outcome.error, {}};
        }
        QVariantMap setting;
        if (outcome.reply.arguments().size() != 1 ||
            !connectionSetting(outcome.reply.arguments().first(), &setting)) {
            return Entries{dialup_error::NmBadReply, {}};
        }
        const QVariant type = setting.value(QStringLiteral("type"));
        const QVariant id = setting.value(QStringLiteral("id"));
        if (isStringValue(type) && isStringValue(id) && isDialupType(type.toString()) &&
            !id.toString().isEmpty()) {
            result.names.append(id.toString());
        }
    }
    return result;
}

DialupService::Active NetworkManagerDialup::activeConnection() {
    const QDeadlineTimer deadline(EnumerationTimeoutMs);
    Active result;
    QStringList paths;
    Outcome outcome = activeConnectionPaths(deadline, CallTimeoutMs, &paths);
    if (outcome.kind == Outcome::Absent) {
        return result;
    }
    if (outcome.kind != Outcome::Ok) {
        result.error = outcome.error;
        return result;
    }
    for (const QString& path : paths) {
        QVariantMap properties;
        outcome = activeConnectionProperties(path, deadline, CallTimeoutMs, &properties);
        if (outcome.kind == Outcome::Gone) {
            continue;
        }
        if (outcome.kind == Outcome::Absent) {
            return Active();
        }
        if (outcome.kind != Outcome::Ok) {
            return Active{outcome.error, false, QString()};
        }
        const QVariant type = properties.value(QStringLiteral("Type"));
        const QVariant id = properties.value(QStringLiteral("Id"));
        if (isStringValue(type) && isDialupType(type.toString())) {
            // With several, the last one enumerated gives the name.
            result.any = true;
            result.name = id.toString();
        }
    }
    return result;
}

} // namespace horodial
