#include "platform/Fonts.h"

#include <QFontDatabase>
#include <QFontMetrics>

#include <algorithm>
#include <cmath>

namespace horodial {

QFont fixedPitchFont(double points) {
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Some platform themes answer with a proportional default: ask for a
    // typewriter face explicitly so that the columns of the lists line up.
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    f.setPointSizeF(points);
    return f;
}

QFont fittedFont(const QFont& font, int height) {
    const qreal top = font.pointSizeF();
    const int topHeight = QFontMetrics(font).height();
    if (topHeight <= height || top <= 6) {
        return font;
    }
    // The sizes tried are top - k/2 for k = 1..last, last giving the first size
    // of 6 points or less. Each size measured costs the toolkit a font of its
    // own: the line height grows with the size, so the size that fits is
    // guessed from the font's own height, then moved by half points until it is
    // the largest that fits.
    const int last = static_cast<int>(std::ceil((top - 6) * 2));
    auto sized = [&](int k) {
        QFont f = font;
        f.setPointSizeF(top - k * 0.5);
        return f;
    };
    auto fits = [&](int k) { return QFontMetrics(sized(k)).height() <= height; };
    const qreal guess = top * height / topHeight;
    int k = std::clamp(static_cast<int>(std::lround((top - guess) * 2)), 1, last);
    if (fits(k)) {
        while (k > 1 && fits(k - 1)) {
            --k;
        }
    } else {
        while (k < last && !fits(k)) {
            ++k;
        }
    }
    return sized(k);
}

} // namespace horodial
