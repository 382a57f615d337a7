#include "platform/WindowFront.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace horodial {

namespace {

// The window's own native window takes the hint on and off: the widget's flags
// are left alone, since changing them would destroy and re-create the native
// window (on Wayland it comes back elsewhere, at another size, and the window
// it owns falls behind it). On Wayland the compositor decides the stacking:
// the window is raised and activated only. A hidden window stays as it is.
void setStaysOnTop(QWidget& w, bool on) {
    QWindow* native = w.windowHandle();
    if (native == nullptr || !w.isVisible()) {
        return;
    }
    if (!onWayland()) {
        native->setFlags(on ? native->flags() | Qt::WindowStaysOnTopHint
                            : native->flags() & ~Qt::WindowStaysOnTopHint);
    }
    w.raise();
    w.activateWindow();
}

} // namespace

bool onWayland() {
    return QGuiApplication::platformName() == QLatin1String("wayland");
}

void premplan(QWidget& window) {
    setStaysOnTop(window, true);
}

void normplan(QWidget& window) {
    setStaysOnTop(window, false);
}

void showInState(QWidget& window, Qt::WindowStates state) {
    window.setWindowState(state);
    window.show();
    if (state & Qt::WindowMaximized) {
        // Without a window manager the maximised state alone leaves the size as it was.
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            if (window.frameGeometry().width() < area.width() / 2) {
                window.setGeometry(area);
                window.setWindowState(state);
            }
        }
    }
}

} // namespace horodial
