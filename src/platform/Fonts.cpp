#include "platform/Fonts.h"

#include <QFontDatabase>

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

} // namespace horodial
