#include "platform/QtTray.h"

#include <QMenu>
#include <QSystemTrayIcon>

namespace horodial {

QtTray::QtTray(const QIcon& icon, QObject* parent)
    : Tray(parent), m_icon(new QSystemTrayIcon(icon, this)) {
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
                default:
                    return;
                }
                emit clicked(code);
            });
}

QtTray::~QtTray() {
    m_icon->hide();
}

void QtTray::add(const QString& tip) {
    setTip(tip);
    m_icon->show();
}

void QtTray::setTip(const QString& tip) {
    // The tip is held to 63 characters, as the notification area always had it.
    m_icon->setToolTip(tip.left(63));
}

void QtTray::remove() {
    m_icon->hide();
}

bool QtTray::isShown() const {
    return m_icon->isVisible();
}

bool QtTray::available() const {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void QtTray::setMenu(QMenu* menu) {
    m_icon->setContextMenu(menu);
}

} // namespace horodial
