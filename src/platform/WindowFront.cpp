#include "platform/WindowFront.h"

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

} // namespace horodial
