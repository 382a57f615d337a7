#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

namespace horodial {

// Whether the desktop has a notification area now, and word when one may have
// come: a StatusNotifierItem host registered with the watcher
// org.kde.StatusNotifierWatcher on the session bus (Wayland desktops and most
// X11 ones), or on X11 an owner of the XEmbed tray selection
// _NET_SYSTEM_TRAY_S<screen>. It asks the bus and the X server itself: the
// toolkit's own question about the tray is answered once for the whole
// process, so asking it before an area exists would leave the program without
// an icon for good.
class NotificationAreaWatch final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

  public:
    explicit NotificationAreaWatch(QObject* parent = nullptr);
    ~NotificationAreaWatch() override;

    // Asks the bus and the X server now.
    bool present() const;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  signals:
    // A host, a watcher or an X11 tray came: present() may have changed.
    void changed();

  private:
    bool statusNotifierHost() const;
    bool xembedTray() const;

    unsigned int m_trayAtom = 0;    // _NET_SYSTEM_TRAY_S<screen>, on X11
    unsigned int m_managerAtom = 0; // MANAGER, announced by a new tray on X11
};

} // namespace horodial
