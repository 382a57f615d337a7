#pragma once

#include <QFont>

namespace horodial {

// The fixed-pitch font the lists and the time labels use, at a point size.
QFont fixedPitchFont(double points);

} // namespace horodial
