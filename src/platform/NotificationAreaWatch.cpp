/*
 * Tells whether a notification area exists and emits changed when one may have appeared. The
 * session bus is asked for a registered StatusNotifierItem host, and the X server for an owner of
 * the tray selection. The constructor sets up the bus watches and, on X11, the two atoms and the
 * event filter. present() asks both sources again on every call.
 */
#include "platform/NotificationAreaWatch.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>

namespace horodial {

namespace {

const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");

// Null without a GUI application or off X11, which turns off every X11 part.
xcb_connection_t* x11Connection() {
    const auto* x11 = qGuiApp != nullptr
                          ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                          : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

// Blocks for the server's answer. A 0 for only_if_exists creates a missing atom, a failed request
// gives XCB_ATOM_NONE, and the reply xcb allocated is released with free.
xcb_atom_t internAtom(xcb_connection_t* connection, const QByteArray& name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.constData()),
        nullptr);
    xcb_atom_t atom = XCB_ATOM_NONE;
    if (reply != nullptr) {
        atom = reply->atom;
    }
    std::free(reply);
    return atom;
}

} // namespace

NotificationAreaWatch::NotificationAreaWatch(QObject* parent) : QObject(parent) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        // The watcher's name coming, and a host registering with a watcher
        // already there (from any sender: the watcher may not be up yet).
        auto* names =
            new QDBusServiceWatcher(kWatcher, bus, QDBusServiceWatcher::WatchForRegistration, this);
        connect(names, &QDBusServiceWatcher::serviceRegistered, this,
                &NotificationAreaWatch::changed);
        bus.connect(QString(), kWatcherPath, kWatcher,
                    QStringLiteral("StatusNotifierHostRegistered"), this, SIGNAL(changed()));
    }
    if (xcb_connection_t* x = x11Connection()) {
        // A new tray announces itself to every client with a MANAGER message on
        // the root window, which the toolkit already listens to.
        char* host = nullptr;
        int display = 0;
        int screen = 0;
        // With a null name the DISPLAY variable is parsed, and a failure returns 0, which means
        // screen 0. A display of ":0.1" gives screen 1 and the atom _NET_SYSTEM_TRAY_S1.
        if (xcb_parse_display(nullptr, &host, &display, &screen) == 0) {
            screen = 0;
        }
        std::free(host);
        m_trayAtom =
            internAtom(x, QByteArrayLiteral("_NET_SYSTEM_TRAY_S") + QByteArray::number(screen));
        m_managerAtom = internAtom(x, QByteArrayLiteral("MANAGER"));
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
}

NotificationAreaWatch::~NotificationAreaWatch() {
    // The filter is removed only when the tray atom was found and the application still exists.
    if (m_trayAtom != XCB_ATOM_NONE && QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

bool NotificationAreaWatch::present() const {
    return statusNotifierHost() || xembedTray();
}

bool NotificationAreaWatch::statusNotifierHost() const {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()->isServiceRegistered(kWatcher)) {
        return false;
    }
    QDBusMessage get = QDBusMessage::createMethodCall(
        kWatcher, kWatcherPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    get << kWatcher << QStringLiteral("IsStatusNotifierHostRegistered");
    // Waits at most 2000 ms. No reply, an error or an empty reply counts as no host.
    const QDBusMessage reply = bus.call(get, QDBus::Block, 2000);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().first().value<QDBusVariant>().variant().toBool();
}

bool NotificationAreaWatch::xembedTray() const {
    xcb_connection_t* x = x11Connection();
    if (x == nullptr || m_trayAtom == XCB_ATOM_NONE) {
        return false;
    }
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(x, xcb_get_selection_owner(x, m_trayAtom), nullptr);
    // The selection has an owner window while an XEmbed tray runs on that screen.
    const bool owned = reply != nullptr && reply->owner != XCB_WINDOW_NONE;
    std::free(reply);
    return owned;
}

bool NotificationAreaWatch::nativeEventFilter(const QByteArray& eventType, void* message,
                                              qintptr*) {
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The mask clears the bit the server sets on events another client sent, which is how the
    // MANAGER announcement arrives.
    if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
        const auto* client = static_cast<const xcb_client_message_event_t*>(message);
        // The second datum names the selection, so announcements for other selections or screens
        // are ignored.
        if (client->type == m_managerAtom && client->format == 32 &&
            client->data.data32[1] == m_trayAtom) {
            emit changed();
        }
    }
    // Returning false leaves every event to the toolkit as usual.
    return false;
}

} // namespace horodial
