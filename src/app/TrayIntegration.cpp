#include "app/TrayIntegration.h"

#include "platform/Tray.h"
#include "platform/WindowFront.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QWidget>
#include <QWindow>

#include <algorithm>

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
    connect(&m_tray, &Tray::areaAppeared, this, &TrayIntegration::areaCame);
    // Long enough for a panel that a slow log-on starts after the program.
    m_grace.setSingleShot(true);
    m_grace.setInterval(std::chrono::seconds(20));
    connect(&m_grace, &QTimer::timeout, this, &TrayIntegration::stopWaitingForArea);
    // Until the user's first key or button in the program.
    qApp->installEventFilter(this);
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
        // that draws no menus asks the program instead.
        if (onWayland() && m_inView && m_inView->isVisible()) {
            popUpOver(*m_inView);
        }
        break;
    default:
        break;
    }
}

void TrayIntegration::popUpOver(QWidget& window) {
    // On Wayland a menu is a pop-up of one of the program's windows only when
    // the program has had a key or a button from the user (the compositor ties
    // a pop-up to such an input); without either it would become a window of
    // its own. The window the user asked about is brought forward instead.
    if (!m_userInput) {
        emit frontRequested();
        return;
    }
    // The program is not told where the icon lies: the menu opens at the
    // window's top right corner, by the notification area of most desktops.
    mnusystray->winId();
    mnusystray->windowHandle()->setTransientParent(window.windowHandle());
    const int left = std::max(0, window.width() - mnusystray->sizeHint().width());
    mnusystray->popup(window.mapToGlobal(QPoint(left, 0)));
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
    m_followed = &window;
    window.installEventFilter(this);
}

void TrayIntegration::shownForWantOfArea(QWidget& window) {
    m_waiting = &window;
    m_grace.start();
}

void TrayIntegration::stopWaitingForArea() {
    m_waiting = nullptr;
    m_grace.stop();
}

void TrayIntegration::areaCame() {
    // A key or a button pressed in the program says that the user is at the window.
    QPointer<QWidget> window = m_waiting;
    stopWaitingForArea();
    if (window && !m_userInput && window->isVisible() &&
        QApplication::activeModalWidget() == nullptr &&
        QApplication::activePopupWidget() == nullptr) {
        hideToTray(*window);
    }
}

bool TrayIntegration::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
        if (watched == m_followed) {
            windowShown(*m_followed, event->type() == QEvent::Show);
        }
        break;
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
        if (!m_userInput && event->spontaneous()) {
            m_userInput = true;
            qApp->removeEventFilter(this);
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void TrayIntegration::windowShown(QWidget& window, bool shown) {
    m_inView = shown ? &window : nullptr;
    mnurestor->setVisible(!shown);
    mnured->setVisible(shown);
}

} // namespace horodial
