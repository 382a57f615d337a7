#pragma once

#include <QFont>

namespace horodial {

// The fixed-pitch font the lists and the time labels use, at a point size.
QFont fixedPitchFont(double points);

// The font at its own size when its line is no higher than height pixels, else
// made smaller by half points until it is, but not below 6 points: the first
// size of 6 points or less is taken whether it fits or not.
QFont fittedFont(const QFont& font, int height);

} // namespace horodial
