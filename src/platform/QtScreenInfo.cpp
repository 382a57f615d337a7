#include "platform/QtScreenInfo.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace horodial {

int QtScreenInfo::heightTwips() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The work area: the screen less the panels that the desktop keeps for
    // itself, where the program's windows lie.
    const int pixels = screen != nullptr ? screen->availableGeometry().height() : 768;
    return pixels * 15;
}

int QtScreenInfo::twipsPerPixel() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen != nullptr ? screen->logicalDotsPerInchY() : 96.0;
    if (!(dpi > 0)) {
        return 15;
    }
    return std::max(1, static_cast<int>(std::lround(1440.0 / dpi)));
}

} // namespace horodial
