#include "app/TrayIntegration.h"

#include "platform/Tray.h"
#include "platform/WindowFront.h"

#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QWidget>

namespace horodial {

TrayIntegration::TrayIntegration(Tray& tray, QObject* parent) : QObject(parent), m_tray(tray) {
    setObjectName(QStringLiteral("trayIntegration"));
    // A menu of its own: no window is its parent, since each main window comes and goes.
    mnusystray = new QMenu;
    mnusystray->setObjectName(QStringLiteral("mnusystray"));
    mnurestor = mnusystray->addAction(QStringLiteral("Restaurer"));
    mnurestor->setObjectName(QStringLiteral("mnurestor"));
    connect(mnurestor, &QAction::triggered, this, &TrayIntegration::restoreRequested);
    mnured = mnusystray->addAction(QStringLiteral("Réduire"));
    mnured->setObjectName(QStringLiteral("mnured"));
    connect(mnured, &QAction::triggered, this, &TrayIntegration::reduceRequested);
    mnuquit = mnusystray->addAction(QStringLiteral("Quitter Horodial"));
    mnuquit->setObjectName(QStringLiteral("mnuquit"));
    connect(mnuquit, &QAction::triggered, this, &TrayIntegration::quitRequested);
    m_tray.setMenu(mnusystray);
}

TrayIntegration::~TrayIntegration() {
    delete mnusystray;
}

void TrayIntegration::install() {
    connect(&m_tray, &Tray::clicked, this, &TrayIntegration::clicked, Qt::UniqueConnection);
    m_tray.add(QStringLiteral("Horodial"));
    mnured->setVisible(false);
}

void TrayIntegration::remove() {
    m_tray.remove();
}

void TrayIntegration::setTip(const QString& tip) {
    m_tray.setTip(tip);
}

bool TrayIntegration::available() const {
    return m_tray.available();
}

void TrayIntegration::clicked(int code) {
    switch (code) {
    case Tray::LeftButtonDown:
        emit showRequested();
        break;
    case Tray::LeftDoubleClick:
        emit frontRequested();
        break;
    case Tray::RightButtonUp:
        // The notification area opens the menu it was given. A Wayland host
        // that draws no menus asks the program instead: the menu can be shown
        // there only over a window of the program in view (without one it
        // would become a window of its own).
        if (onWayland() && m_inView && m_inView->isVisible()) {
            mnusystray->popup(QCursor::pos());
        }
        break;
    default:
        break;
    }
}

void TrayIntegration::hideToTray(QWidget& window) {
    window.hide();
    windowShown(window, false);
}

void TrayIntegration::windowMinimised(QWidget& window) {
    if (m_tray.available()) {
        hideToTray(window);
    }
}

void TrayIntegration::reduce(QWidget& window) {
    if (onWayland() && m_tray.available()) {
        hideToTray(window);
        return;
    }
    window.setWindowState(window.windowState() | Qt::WindowMinimized);
}

void TrayIntegration::follow(QWidget& window) {
    window.installEventFilter(this);
}

bool TrayIntegration::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
        windowShown(*static_cast<QWidget*>(watched), event->type() == QEvent::Show);
    }
    return QObject::eventFilter(watched, event);
}

void TrayIntegration::windowShown(QWidget& window, bool shown) {
    m_inView = shown ? &window : nullptr;
    mnurestor->setVisible(!shown);
    mnured->setVisible(shown);
}

} // namespace horodial
