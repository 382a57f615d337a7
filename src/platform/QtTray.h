#pragma once

#include "platform/Tray.h"

#include <QIcon>
#include <QPointer>

class QSystemTrayIcon;

namespace horodial {

class NotificationAreaWatch;

// The notification-area icon through QSystemTrayIcon. Its clicks become the codes
// 513 (left button), 515 (left double click) and 517 (right button).
// The toolkit's icon is made only once the desktop has a notification area (the
// toolkit settles at its first icon whether there is one, for good): until then
// the icon's tip, menu and wish to be shown are kept, and a notification area
// that comes later gets the icon at once (areaAppeared).
class QtTray final : public Tray {
    Q_OBJECT

  public:
    explicit QtTray(const QIcon& icon, QObject* parent = nullptr);
    ~QtTray() override;

    void add(const QString& tip) override;
    void remove() override;
    bool isShown() const override;
    void setTip(const QString& tip) override;
    bool available() const override;
    void setMenu(QMenu* menu) override;

  private:
    // Makes the icon when a notification area is there now.
    void lookForArea();
    void makeIcon();

    const QIcon m_picture;
    QString m_tip;
    bool m_wanted = false; // add() asked for the icon, remove() did not follow
    QPointer<QMenu> m_menu;
    NotificationAreaWatch* m_watch = nullptr; // until an area is found
    QSystemTrayIcon* m_icon = nullptr;
};

} // namespace horodial
