/*
 * Wraps the toolkit's tray icon behind Tray, and creates that icon only once a notification area
 * is found. The constructor starts a watch and checks at once. Each change the watch reports
 * triggers another check while there is still no icon. Until the icon exists, add, remove, setTip
 * and setMenu only record the tip, the menu and whether the icon should show. makeIcon then
 * applies all three and schedules the watch for deletion.
 */
#include "platform/QtTray.h"

#include "platform/NotificationAreaWatch.h"

#include <QMenu>
#include <QSystemTrayIcon>

namespace horodial {

QtTray::QtTray(const QIcon& icon, QObject* parent) : Tray(parent), m_picture(icon) {
    m_watch = new NotificationAreaWatch(this);
    // Once the icon exists this does nothing. areaAppeared is emitted only for an icon made after
    // construction, never by the constructor's own check.
    connect(m_watch, &NotificationAreaWatch::changed, this, [this] {
        if (m_icon == nullptr) {
            lookForArea();
            if (m_icon != nullptr) {
                emit areaAppeared();
            }
        }
    });
    // Covers an area that is already there when the tray is built; no signal is emitted for that
    // case.
    lookForArea();
}

QtTray::~QtTray() {
    // The icon is a child of this object and is deleted with it; it is hidden here first.
    if (m_icon != nullptr) {
        m_icon->hide();
    }
}

void QtTray::lookForArea() {
    if (m_icon == nullptr && m_watch->present()) {
        makeIcon();
    }
}

void QtTray::makeIcon() {
    // From here on the toolkit follows the notification area itself: it gives
    // the icon again to a host or tray that restarts.
    m_watch->deleteLater();
    m_icon = new QSystemTrayIcon(m_picture, this);
    connect(m_icon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                int code = 0;
                switch (reason) {
                case QSystemTrayIcon::Trigger:
                    code = LeftButtonDown;
                    break;
                case QSystemTrayIcon::DoubleClick:
                    code = LeftDoubleClick;
                    break;
                case QSystemTrayIcon::Context:
                    code = RightButtonUp;
                    break;
                // Other activation reasons, such as a middle click, emit nothing.
                default:
                    return;
                }
                emit clicked(code);
            });
    // The tip and menu recorded before the icon existed are applied now. The icon shows only if
    // add() was called without a later remove().
    m_icon->setToolTip(m_tip);
    m_icon->setContextMenu(m_menu);
    if (m_wanted) {
        m_icon->show();
    }
}

void QtTray::add(const QString& tip) {
    setTip(tip);
    // Before an area exists this only records the tip and the wish to show; makeIcon shows the
    // icon later.
    m_wanted = true;
    if (m_icon != nullptr) {
        m_icon->show();
    }
}

void QtTray::setTip(const QString& tip) {
    // The tip is held to 63 characters, as the notification area always had it.
    m_tip = tip.left(63);
    if (m_icon != nullptr) {
        m_icon->setToolTip(m_tip);
    }
}

void QtTray::remove() {
    m_wanted = false;
    if (m_icon != nullptr) {
        m_icon->hide();
    }
}

bool QtTray::isShown() const {
    // False while no icon has been made, even after add().
    return m_icon != nullptr && m_icon->isVisible();
}

bool QtTray::available() const {
    return m_icon != nullptr && QSystemTrayIcon::isSystemTrayAvailable();
}

void QtTray::setMenu(QMenu* menu) {
    // A QPointer, so a menu deleted before the icon appears becomes null rather than dangling. The
    // menu is not owned.
    m_menu = menu;
    if (m_icon != nullptr) {
        m_icon->setContextMenu(menu);
    }
}

} // namespace horodial
