/*
 * Maps a percentage used to one of the fixed bar colours, trying the bands from low to high.
 */
#include "shared/Colours.h"

#include <cmath>

namespace horodial {

quint32 coul(double pou) {
    if (std::isnan(pou) || pou < 0) {
        return colour::kDarkRed;
    }
    if (pou < 21) {
        return colour::kGreen;
    }
    if (pou < 41) {
        return colour::kTeal;
    }
    if (pou < 61) {
        return colour::kYellow;
    }
    // 80.9 itself is orange, while 80.95 falls through to dark red.
    if (pou <= 80.9) {
        return colour::kOrange;
    }
    return colour::kDarkRed;
}

} // namespace horodial
