#include "platform/WindowFront.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace horodial {

namespace {

// Changing a window's flags hides it; a window that was shown is shown again,
// a hidden one stays hidden, as moving it in the stacking order leaves it.
void setStaysOnTop(QWidget& w, bool on) {
    const bool wasVisible = w.isVisible();
    w.setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (wasVisible) {
        w.show();
        w.raise();
        w.activateWindow();
    }
}

} // namespace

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
