/*
 * Answers whether a followed connection is up, and lists the followed profiles, by asking
 * NetworkManager over D-Bus. Every blocking call goes through call(), which sorts the reply into
 * Ok, Absent, Gone or a failure with a dialup_error number, and the calls of one query share one
 * deadline. isConnected keeps its last answer in m_connected and asks again only when m_stale is
 * set, either by setChosen or by the bus signals subscribed in the constructor: owner change,
 * active list, active state, device metered value and profile updates. Whether a connection is
 * followed comes from follow_rule, judged on its kind, its profile's saved metered value, the
 * chosen keys, or its device's metered value now.
 */
#include "platform/dialup/NetworkManagerDialup.h"

#include "platform/dialup/DialupErrors.h"
#include "platform/dialup/FollowRule.h"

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
const QString kDeviceInterface = QStringLiteral("org.freedesktop.NetworkManager.Device");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// NetworkManager's active connection state "activated".
constexpr uint kActivated = 2;

// Every message goes to kService; only the path, interface and method vary.
QDBusMessage methodCall(const QString& path, const QString& interface, const QString& method) {
    QDBusMessage message = QDBusMessage::createMethodCall(kService, path, interface, method);
    // Never let the bus start NetworkManager: a service that is not running is
    // simply absent.
    message.setAutoStartService(false);
    return message;
}

// Object paths from an "ao" value, whether it came bare or inside a variant.
bool toObjectPaths(QVariant value, QStringList* paths) {
    // Properties.Get wraps its value in a variant while ListConnections returns a bare ao, so
    // unwrapping first lets one check serve both.
    if (value.metaType() == QMetaType::fromType<QDBusVariant>()) {
        value = value.value<QDBusVariant>().variant();
    }
    // QtDBus hands a container it has no registered type for as a QDBusArgument; anything else
    // cannot be the array wanted.
    if (value.metaType() != QMetaType::fromType<QDBusArgument>()) {
        return false;
    }
    const QDBusArgument argument = value.value<QDBusArgument>();
    // Checking the signature before qdbus_cast makes a reply of another shape a false return,
    // which callers report as NmBadReply.
    if (argument.currentSignature() != QLatin1String("ao")) {
        return false;
    }
    const QList<QDBusObjectPath> list = qdbus_cast<QList<QDBusObjectPath>>(argument);
    // paths is overwritten only once the shape is right; on a false return it keeps what it held.
    paths->clear();
    paths->reserve(list.size());
    for (const QDBusObjectPath& path : list) {
        paths->append(path.path());
    }
    return true;
}

// The same checks as toObjectPaths for the a{sv} that GetAll returns; a map wrapped in a variant
// is not unwrapped here and gives false.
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
    // Each group's inner a{sv} is read whole, and only the "connection" group is kept.
    argument.beginMap();
    while (!argument.atEnd()) {
        QString name;
        QVariantMap values;
        argument.beginMapEntry();
        argument >> name >> values;
        argument.endMapEntry();
        // A settings map with no "connection" group still returns true with setting empty;
        // profile() then finds no string type or id and gives an empty Profile.
        if (name == QLatin1String("connection")) {
            *setting = values;
        }
    }
    argument.endMap();
    return true;
}

// Tests the stored type, not whether it converts, so a number or a missing key counts as no
// string.
bool isStringValue(const QVariant& value) {
    return value.metaType() == QMetaType::fromType<QString>();
}

// Empty for a missing key or any value that is not an object path.
QString objectPath(const QVariant& value) {
    return value.metaType() == QMetaType::fromType<QDBusObjectPath>()
               ? value.value<QDBusObjectPath>().path()
               : QString();
}

// The first device of an active connection's properties, or empty.
QString firstDevice(const QVariantMap& properties) {
    // An active connection on several devices is judged by the first alone.
    QStringList devices;
    if (!toObjectPaths(properties.value(QStringLiteral("Devices")), &devices) ||
        devices.isEmpty()) {
        return QString();
    }
    return devices.first();
}

} // namespace

// Subscribing at once lets signals mark the cache stale before the first isConnected.
NetworkManagerDialup::NetworkManagerDialup(QDBusConnection bus, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)) {
    subscribe();
}

void NetworkManagerDialup::subscribe() {
    // With no bus nothing is subscribed and m_watching is not set here; isConnected asks on each
    // call anyway, since it also tests m_bus.isConnected().
    if (!m_bus.isConnected()) {
        return;
    }
    // NetworkManager leaving or joining the bus.
    auto* owner =
        new QDBusServiceWatcher(kService, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    // An empty new owner means NetworkManager left the bus; onOwnerChanged handles both
    // directions.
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
    // Only the manager object: its ActiveConnections list changing means a connection came or
    // went.
    const bool manager = m_bus.connect(kService, kManagerPath, kProperties, changedSignal,
                                       {kManagerInterface}, QString(), this, changedSlot);
    // An empty path matches every active connection object, including those created later.
    const bool active = m_bus.connect(kService, QString(), kProperties, changedSignal,
                                      {kActiveInterface}, QString(), this, changedSlot);
    // StateChanged is taken without its arguments, so any state change of any active connection
    // marks the cache stale.
    const bool state =
        m_bus.connect(kService, QString(), kActiveInterface, QStringLiteral("StateChanged"), this,
                      SLOT(onActiveStateChanged()));
    // A device's metered value, which may make its active connection followed.
    const bool device =
        m_bus.connect(kService, QString(), kProperties, changedSignal, {kDeviceInterface},
                      QString(), this, SLOT(onDeviceChanged(QString, QVariantMap, QStringList)));
    // A saved profile changed (its connection.metered among others).
    const bool updated = m_bus.connect(kService, QString(), kProfileInterface,
                                       QStringLiteral("Updated"), this, SLOT(onProfileUpdated()));
    // The cache is trusted only when every match was accepted; a single missing subscription could
    // let a change pass unseen.
    m_watching = manager && active && state && device && updated;
}

void NetworkManagerDialup::setChosen(const QStringList& keys) {
    // Equal lists leave the cache alone; new chosen keys can change which connection is followed,
    // so the next isConnected asks again.
    if (keys != m_chosen) {
        m_chosen = keys;
        m_stale = true;
    }
}

void NetworkManagerDialup::onDeviceChanged(const QString& interface, const QVariantMap& changed,
                                           const QStringList& invalidated) {
    if (interface != kDeviceInterface) {
        return;
    }
    const QString metered = QStringLiteral("Metered");
    // An invalidated Metered brings no new value, so it counts as a change as well.
    if (changed.contains(metered) || invalidated.contains(metered)) {
        m_stale = true;
    }
}

void NetworkManagerDialup::onProfileUpdated() {
    m_stale = true;
}

void NetworkManagerDialup::onOwnerChanged(const QString& newOwner) {
    // Clearing m_stale with m_connected false makes isConnected answer false without a call until
    // a new owner appears.
    if (newOwner.isEmpty()) {
        // NetworkManager stopped: no connection until it comes back.
        m_connected = false;
        m_stale = false;
    } else {
        // A new owner's connections are unknown until asked.
        m_stale = true;
    }
}

void NetworkManagerDialup::onPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                               const QStringList& invalidated) {
    // One property matters per interface: the manager's ActiveConnections and an active
    // connection's State; other interfaces give an empty name and are ignored.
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
    return follow_rule::isDialupKind(type);
}

// Maps NetworkManager's metered numbers to the words follow_rule tests and the user sees; 0 and
// anything above 4 read "unknown".
QString NetworkManagerDialup::meteredText(uint metered) {
    switch (metered) {
    case 1:
        return QStringLiteral("yes");
    case 2:
        return QStringLiteral("no");
    case 3:
        return QStringLiteral("guess-yes");
    case 4:
        return QStringLiteral("guess-no");
    default:
        return QStringLiteral("unknown");
    }
}

DialupService::Reason NetworkManagerDialup::profileReason(const QString& kind, bool metered,
                                                          const QString& key) const {
    return follow_rule::profileReason(kind, metered, key, m_chosen);
}

NetworkManagerDialup::Outcome
NetworkManagerDialup::call(QDBusMessage message, const QDeadlineTimer& deadline, int callLimitMs) {
    Outcome outcome;
    const qint64 left = deadline.remainingTime();
    if (!m_bus.isConnected()) {
        outcome.kind = Outcome::Absent;
        return outcome;
    }
    // A spent deadline costs no call: with 0 ms or less left it is reported as NmTimeout.
    if (left <= 0) {
        outcome.error = dialup_error::NmTimeout;
        return outcome;
    }
    // Each call waits the smaller of what the deadline leaves and its own limit: 700 ms left
    // against a 1000 ms limit waits 700 ms.
    const int limit = static_cast<int>(std::min<qint64>(left, callLimitMs));
    // Counts only calls actually sent, not those refused above.
    ++m_calls;
    outcome.reply = m_bus.call(message, QDBus::Block, limit);
    if (outcome.reply.type() == QDBusMessage::ReplyMessage) {
        outcome.kind = Outcome::Ok;
        return outcome;
    }
    const QString name = outcome.reply.errorName();
    // A result that is neither a reply nor an error message, such as an invalid one, is treated as
    // an answer of unexpected shape.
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
        // Any interface's PermissionDenied counts, not only the bus's own AccessDenied.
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
    // The manager object is fixed, so its vanishing is an error, not a connection that went away.
    if (outcome.kind == Outcome::Gone) {
        outcome.kind = Outcome::Failed;
        outcome.error = dialup_error::NmOtherError;
    } else if (outcome.kind == Outcome::Ok) {
        const QList<QVariant> arguments = outcome.reply.arguments();
        // paths is filled only from a reply of exactly one ao argument.
        if (arguments.size() != 1 || !toObjectPaths(arguments.first(), paths)) {
            outcome.kind = Outcome::Failed;
            outcome.error = dialup_error::NmBadReply;
        }
    }
    return outcome;
}

NetworkManagerDialup::Outcome NetworkManagerDialup::activeConnectionProperties(
    const QString& path, const QDeadlineTimer& deadline, int callLimitMs, QVariantMap* properties) {
    return allProperties(path, kActiveInterface, deadline, callLimitMs, properties);
}

NetworkManagerDialup::Outcome NetworkManagerDialup::allProperties(const QString& path,
                                                                  const QString& interface,
                                                                  const QDeadlineTimer& deadline,
                                                                  int callLimitMs,
                                                                  QVariantMap* properties) {
    QDBusMessage message = methodCall(path, kProperties, QStringLiteral("GetAll"));
    message << interface;
    Outcome outcome = call(message, deadline, callLimitMs);
    if (outcome.kind == Outcome::Ok) {
        const QList<QVariant> arguments = outcome.reply.arguments();
        // properties is filled only from a reply of exactly one a{sv} argument.
        if (arguments.size() != 1 || !toVariantMap(arguments.first(), properties)) {
            outcome.kind = Outcome::Failed;
            outcome.error = dialup_error::NmBadReply;
        }
    }
    return outcome;
}

NetworkManagerDialup::Outcome
NetworkManagerDialup::property(const QString& path, const QString& interface, const QString& name,
                               const QDeadlineTimer& deadline, int callLimitMs, QVariant* value) {
    QDBusMessage message = methodCall(path, kProperties, QStringLiteral("Get"));
    message << interface << name;
    Outcome outcome = call(message, deadline, callLimitMs);
    if (outcome.kind == Outcome::Ok) {
        const QList<QVariant> arguments = outcome.reply.arguments();
        // Properties.Get answers one v; anything else is a bad reply and value is left untouched.
        if (arguments.size() != 1 ||
            arguments.first().metaType() != QMetaType::fromType<QDBusVariant>()) {
            outcome.kind = Outcome::Failed;
            outcome.error = dialup_error::NmBadReply;
        } else {
            *value = arguments.first().value<QDBusVariant>().variant();
        }
    }
    return outcome;
}

NetworkManagerDialup::Outcome NetworkManagerDialup::profile(const QString& path,
                                                            const QDeadlineTimer& deadline,
                                                            int callLimitMs, Profile* result) {
    Outcome outcome = call(methodCall(path, kProfileInterface, QStringLiteral("GetSettings")),
                           deadline, callLimitMs);
    // Absent, Gone and failures pass through as they are, with result untouched.
    if (outcome.kind != Outcome::Ok) {
        return outcome;
    }
    QVariantMap setting;
    if (outcome.reply.arguments().size() != 1 ||
        !connectionSetting(outcome.reply.arguments().first(), &setting)) {
        outcome.kind = Outcome::Failed;
        outcome.error = dialup_error::NmBadReply;
        return outcome;
    }
    const QVariant type = setting.value(QStringLiteral("type"));
    const QVariant id = setting.value(QStringLiteral("id"));
    const QVariant uuid = setting.value(QStringLiteral("uuid"));
    const QVariant metered = setting.value(QStringLiteral("metered"));
    *result = Profile();
    if (isStringValue(type) && isStringValue(id)) {
        result->name = id.toString();
        result->kind = type.toString();
        // The uuid is the key matched against the chosen list; with no uuid the profile cannot be
        // chosen, since profileReason ignores an empty key.
        result->key = isStringValue(uuid) ? uuid.toString() : QString();
        // Saved as int32; only "yes" (1) makes the profile metered.
        result->metered = metered.metaType() == QMetaType::fromType<int>() && metered.toInt() == 1;
        result->reason = profileReason(result->kind, result->metered, result->key);
    }
    return outcome;
}

// Judges an active connection from its own properties, then its profile, then its device. Only a
// dial-up kind ends the search early; a Chosen reason can still be replaced by Metered from the
// profile or MeteredNow from the device.
NetworkManagerDialup::Outcome NetworkManagerDialup::activeReason(const QVariantMap& properties,
                                                                 const QDeadlineTimer& deadline,
                                                                 int callLimitMs, Reason* reason) {
    Outcome ok;
    ok.kind = Outcome::Ok;
    const QVariant type = properties.value(QStringLiteral("Type"));
    // Without a string Type the connection is not followed and no call is made.
    if (!isStringValue(type)) {
        *reason = Reason::None;
        return ok;
    }
    const QString uuid = properties.value(QStringLiteral("Uuid")).toString();
    *reason = profileReason(type.toString(), false, uuid);
    if (*reason == Reason::Dialup) {
        return ok;
    }
    // The profile it was made from may say metered.
    const QString profilePath = objectPath(properties.value(QStringLiteral("Connection")));
    if (!profilePath.isEmpty()) {
        Profile saved;
        const Outcome outcome = profile(profilePath, deadline, callLimitMs, &saved);
        // A profile that vanished meanwhile is passed over; Absent or a failure ends the judgement
        // with that outcome.
        if (outcome.kind != Outcome::Ok && outcome.kind != Outcome::Gone) {
            return outcome;
        }
        if (saved.metered) {
            *reason = Reason::Metered;
            return ok;
        }
    }
    // Its device may be reported metered while it is active.
    const QString device = firstDevice(properties);
    if (!device.isEmpty()) {
        QVariant metered;
        const Outcome outcome = property(device, kDeviceInterface, QStringLiteral("Metered"),
                                         deadline, callLimitMs, &metered);
        // The same rule as for the profile: a vanished device is passed over, anything else that
        // is not Ok ends the judgement.
        if (outcome.kind != Outcome::Ok && outcome.kind != Outcome::Gone) {
            return outcome;
        }
        // Device Metered is a uint: 3 reads "guess-yes", which meteredNow accepts, as it does 1
        // ("yes").
        if (outcome.kind == Outcome::Ok && metered.metaType() == QMetaType::fromType<uint>() &&
            follow_rule::meteredNow(meteredText(metered.toUInt()))) {
            *reason = Reason::MeteredNow;
        }
    }
    return ok;
}

// Reads the connection's properties, then judges them; both steps use the per-call limit under the
// caller's deadline.
NetworkManagerDialup::Outcome NetworkManagerDialup::activeWithReason(const QString& path,
                                                                     const QDeadlineTimer& deadline,
                                                                     QVariantMap* properties,
                                                                     Reason* reason) {
    *reason = Reason::None;
    const Outcome outcome = activeConnectionProperties(path, deadline, CallTimeoutMs, properties);
    if (outcome.kind != Outcome::Ok) {
        return outcome;
    }
    return activeReason(*properties, deadline, CallTimeoutMs, reason);
}

bool NetworkManagerDialup::isConnected() {
    // The cached answer is used only while every signal is subscribed, nothing has marked it stale
    // and the bus is still up.
    if (m_watching && !m_stale && m_bus.isConnected()) {
        return m_connected;
    }
    bool known = false;
    const bool connected = askConnected(&known);
    m_connected = connected;
    // A timeout or error leaves m_stale set so the next probe asks again, while m_connected still
    // takes the false returned.
    m_stale = !known;
    return connected;
}

bool NetworkManagerDialup::askConnected(bool* known) {
    // One call for the list, then for each active connection up to the first
    // followed one its properties (and, for a kind that is not dial-up, its
    // profile and its device), all within one time limit. A second followed
    // connection is never looked at. An absent NetworkManager is a sure answer
    // (its return is signalled); a timeout or an error is asked again at the
    // next probe.
    const QDeadlineTimer deadline(CallTimeoutMs);
    QStringList paths;
    const Outcome list = activeConnectionPaths(deadline, CallTimeoutMs, &paths);
    *known = list.kind == Outcome::Ok || list.kind == Outcome::Absent;
    if (list.kind != Outcome::Ok) {
        return false;
    }
    for (const QString& path : paths) {
        QVariantMap properties;
        Reason reason = Reason::None;
        const Outcome outcome = activeWithReason(path, deadline, &properties, &reason);
        if (outcome.kind == Outcome::Gone) {
            continue;
        }
        if (outcome.kind != Outcome::Ok) {
            *known = outcome.kind == Outcome::Absent;
            return false;
        }
        // Connections that are not followed are passed over; the first followed one decides, so
        // one still activating gives false.
        if (reason == Reason::None) {
            continue;
        }
        const QVariant state = properties.value(QStringLiteral("State"));
        // Connected only when State is a uint equal to kActivated; any other type or value gives
        // false.
        return state.metaType() == QMetaType::fromType<uint>() && state.toUInt() == kActivated;
    }
    return false;
}

// Builds the lists under one enumeration deadline: every saved profile from ListConnections, then
// the active connections followed only because their device is metered now.
DialupService::Entries NetworkManagerDialup::entries() {
    const QDeadlineTimer deadline(EnumerationTimeoutMs);
    Entries result;
    Outcome outcome =
        call(methodCall(kSettingsPath, kSettingsInterface, QStringLiteral("ListConnections")),
             deadline, CallTimeoutMs);
    // An absent NetworkManager is no error: running is false and nothing is listed.
    if (outcome.kind == Outcome::Absent) {
        result.running = false;
        return result;
    }
    QStringList paths;
    // The settings object is fixed, so Gone here is an error.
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
    // On a failure midway the partial lists are dropped; running stays true unless NetworkManager
    // left, and error is set only for Failed.
    auto failed = [](const Outcome& o) {
        Entries e;
        e.running = o.kind != Outcome::Absent;
        e.error = o.kind == Outcome::Failed ? o.error : 0;
        return e;
    };
    for (const QString& path : paths) {
        Profile saved;
        outcome = profile(path, deadline, CallTimeoutMs, &saved);
        if (outcome.kind == Outcome::Gone) {
            continue; // deleted meanwhile
        }
        if (outcome.kind != Outcome::Ok) {
            return failed(outcome);
        }
        // Settings with no string id or type give an empty name and are left out of every list.
        if (saved.name.isEmpty()) {
            continue;
        }
        // Every readable profile is kept, followed or not, while names and reasons grow together
        // so that index i of one matches index i of the other.
        result.profiles.append(saved);
        if (saved.reason != Reason::None) {
            result.names.append(saved.name);
            result.reasons.append(saved.reason);
        }
    }
    // An active connection followed only while its device is reported metered.
    outcome = activeConnectionPaths(deadline, CallTimeoutMs, &paths);
    if (outcome.kind != Outcome::Ok) {
        return failed(outcome);
    }
    for (const QString& path : paths) {
        QVariantMap properties;
        Reason reason = Reason::None;
        outcome = activeWithReason(path, deadline, &properties, &reason);
        if (outcome.kind == Outcome::Gone) {
            continue;
        }
        if (outcome.kind != Outcome::Ok) {
            return failed(outcome);
        }
        const QString id = properties.value(QStringLiteral("Id")).toString();
        // Only MeteredNow is added here, since the profile reasons were listed above; the name
        // test keeps a connection named like a listed one from appearing twice.
        if (reason == Reason::MeteredNow && !id.isEmpty() && !result.names.contains(id)) {
            result.names.append(id);
            result.reasons.append(reason);
        }
    }
    return result;
}

// Describes the followed active connection for display: its name, kind, metered word and network
// interface. An absent NetworkManager gives an empty Active with no error.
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
    QString device;
    for (const QString& path : paths) {
        QVariantMap properties;
        Reason reason = Reason::None;
        outcome = activeWithReason(path, deadline, &properties, &reason);
        if (outcome.kind == Outcome::Gone) {
            continue;
        }
        if (outcome.kind == Outcome::Absent) {
            // NetworkManager left midway: an empty result with no error.
            return Active();
        }
        if (outcome.kind != Outcome::Ok) {
            // Drops any connection already found, so the error comes alone.
            result = Active();
            result.error = outcome.error;
            return result;
        }
        if (reason != Reason::None) {
            // With several, the last one enumerated gives the name.
            result.any = true;
            result.name = properties.value(QStringLiteral("Id")).toString();
            result.kind = properties.value(QStringLiteral("Type")).toString();
            device = firstDevice(properties);
        }
    }
    if (!result.any) {
        return result;
    }
    // Its device's metered value and network interface, where it has a device.
    result.metered = meteredText(0);
    QVariantMap properties;
    // A failure here does not fail the answer: the connection is still reported, without metered
    // value or interface.
    if (!device.isEmpty() &&
        allProperties(device, kDeviceInterface, deadline, CallTimeoutMs, &properties).kind ==
            Outcome::Ok) {
        const QVariant metered = properties.value(QStringLiteral("Metered"));
        if (metered.metaType() == QMetaType::fromType<uint>()) {
            result.metered = meteredText(metered.toUInt());
        }
        const QString ip = properties.value(QStringLiteral("IpInterface")).toString();
        // IpInterface is preferred; when it is empty the device's Interface name is used.
        result.interfaceName =
            !ip.isEmpty() ? ip : properties.value(QStringLiteral("Interface")).toString();
    }
    return result;
}

} // namespace horodial
