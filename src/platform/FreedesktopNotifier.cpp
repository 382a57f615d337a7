/*
 * Learns without blocking whether the session bus has a notification service, and sends
 * notifications to it. start() sets a watch on the service's owner, then asks the bus daemon
 * whether the name has an owner and which names it can start; each answer sets its own known flag.
 * Once an owner appears, GetCapabilities is asked, and its answer decides whether bodies are
 * escaped as markup. available() stays false until checked() holds, then follows owned or
 * activatable, and each change emits availabilityChanged. send() posts Notify without waiting and
 * only logs a refused call.
 */
#include "platform/FreedesktopNotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QLoggingCategory>
#include <QStringList>
#include <QVariantMap>

namespace horodial {

namespace {

// Only warnings and worse are printed unless logging rules enable this category.
Q_LOGGING_CATEGORY(lcNotify, "horodial.notify", QtWarningMsg)

const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kBusService = QStringLiteral("org.freedesktop.DBus");
const QString kBusPath = QStringLiteral("/org/freedesktop/DBus");

// No answer within this time counts as no service: the bus itself answers these.
constexpr int kQueryTimeoutMs = 2000;

// The urgency levels of the notification protocol.
constexpr uchar kNormal = 1;
constexpr uchar kCritical = 2;

// A call to the bus daemon itself, which answers name queries even when no notification service
// exists.
QDBusMessage busCall(const QString& method) {
    return QDBusMessage::createMethodCall(kBusService, kBusPath, kBusService, method);
}

} // namespace

FreedesktopNotifier::FreedesktopNotifier(QDBusConnection bus, QString iconName, QObject* parent)
    : QObject(parent), m_icon(std::move(iconName)) {
    start(bus);
}

FreedesktopNotifier::FreedesktopNotifier(QString iconName, QObject* parent)
    : QObject(parent), m_icon(std::move(iconName)) {}

void FreedesktopNotifier::start(const QDBusConnection& bus) {
    // A second bus is ignored, so the watcher and queries are set up only once.
    if (m_started) {
        return;
    }
    m_started = true;
    m_bus = bus;
    // Both answers count as known with m_owned false, so checked() is true and available() is
    // false from here on.
    if (!m_bus.isConnected()) {
        // No session bus at all: there is no service and never will be.
        m_ownerKnown = true;
        m_activatableKnown = true;
        return;
    }
    // The watch is set up before the question, so that no change falls between them.
    m_watcher = new QDBusServiceWatcher(serviceName(), m_bus,
                                        QDBusServiceWatcher::WatchForOwnerChange, this);
    // An empty new owner means the service left; any owner change is taken as the newest word on
    // ownership.
    connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) {
                m_ownerKnown = true;
                setOwned(!newOwner.isEmpty());
            });

    QDBusMessage hasOwner = busCall(QStringLiteral("NameHasOwner"));
    hasOwner << serviceName();
    auto* ownerWatch =
        new QDBusPendingCallWatcher(m_bus.asyncCall(hasOwner, kQueryTimeoutMs), this);
    connect(ownerWatch, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                const QDBusPendingReply<bool> reply = *call;
                // If the owner watch has already fired, its news is newer than this reply, so the
                // reply is dropped.
                const bool known = m_ownerKnown;
                m_ownerKnown = true;
                if (!known) {
                    // A failed or timed-out query counts as no owner.
                    setOwned(!reply.isError() && reply.value());
                }
            });

    // A service the bus starts on the first call (a desktop whose notification
    // daemon is not running yet) is as good as one that runs.
    auto* activatableWatch = new QDBusPendingCallWatcher(
        m_bus.asyncCall(busCall(QStringLiteral("ListActivatableNames")), kQueryTimeoutMs), this);
    connect(activatableWatch, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                const QDBusPendingReply<QStringList> reply = *call;
                // A failed listing counts as not activatable; the flag is set once and not watched
                // afterwards.
                m_activatable = !reply.isError() && reply.value().contains(serviceName());
                m_activatableKnown = true;
                // Emitted even when the value has not changed, so listeners learn that the first
                // answers are in.
                emit availabilityChanged(available());
            });
}

FreedesktopNotifier::~FreedesktopNotifier() = default;

bool FreedesktopNotifier::available() const {
    return checked() && (m_owned || m_activatable);
}

void FreedesktopNotifier::setOwned(bool owned) {
    m_owned = owned;
    // While owned, checked() is false until the capabilities arrive, so send() holds back
    // meanwhile.
    m_capabilitiesKnown = false;
    if (owned) {
        askCapabilities();
    }
    emit availabilityChanged(available());
}

void FreedesktopNotifier::askCapabilities() {
    const QDBusMessage message = QDBusMessage::createMethodCall(serviceName(), kPath, serviceName(),
                                                                QStringLiteral("GetCapabilities"));
    auto* watch = new QDBusPendingCallWatcher(m_bus.asyncCall(message, kQueryTimeoutMs), this);
    connect(watch, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<QStringList> reply = *call;
        if (!reply.isError()) {
            // On an error the earlier value stays, which starts as true.
            m_bodyMarkup = reply.value().contains(QStringLiteral("body-markup"));
        }
        // Set even on error, so a service that never answers GetCapabilities does not keep the
        // notifier unavailable.
        m_capabilitiesKnown = true;
        emit availabilityChanged(available());
    });
}

QString FreedesktopNotifier::bodyFor(const QString& text) const {
    if (!m_bodyMarkup) {
        return text;
    }
    // Names typed by the user are shown as typed, never read as markup.
    QString escaped = text;
    // The ampersand goes first so that the entities added next are not escaped again: "a<b&c"
    // becomes "a&lt;b&amp;c".
    escaped.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    escaped.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    escaped.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    return escaped;
}

bool FreedesktopNotifier::send(const QString& summary, const QString& body, Urgency urgency) {
    if (!available()) {
        return false;
    }
    QDBusMessage message = QDBusMessage::createMethodCall(serviceName(), kPath, serviceName(),
                                                          QStringLiteral("Notify"));
    // The urgency is a uchar, which Qt's D-Bus layer marshals as the byte type the protocol
    // expects.
    const QVariantMap hints{
        {QStringLiteral("urgency"),
         QVariant::fromValue(urgency == Urgency::Critical ? kCritical : kNormal)},
        {QStringLiteral("desktop-entry"), QStringLiteral("horodial")},
    };
    // Notify's arguments in order: app name, replaces-id 0 for a new notification, icon, summary,
    // body, no actions, hints, and -1 to let the server choose the expiry.
    message << QStringLiteral("Horodial") << 0U << m_icon << summary << bodyFor(body)
            << QStringList() << hints << -1;
    auto* watch = new QDBusPendingCallWatcher(m_bus.asyncCall(message), this);
    connect(watch, &QDBusPendingCallWatcher::finished, this, &FreedesktopNotifier::watchReply);
    // True means the call was posted; whether the service accepted it is known only in watchReply.
    return true;
}

void FreedesktopNotifier::watchReply(QDBusPendingCallWatcher* watcher) {
    watcher->deleteLater();
    // A refusal is only logged; the caller has already been told the notification went out.
    if (watcher->isError()) {
        qCWarning(lcNotify, "notification refusée : %s",
                  qUtf8Printable(watcher->error().message()));
    }
}

} // namespace horodial
