#pragma once

#include "history/ScreenLayout.h"

class QWidget;

namespace horodial {

class Twips;

// Moves, sizes and sets the font size of a control as a layout places it; the
// fields the placement leaves unset keep what the control has.
void applyPlacement(const Twips& twips, QWidget* w, const Placement& p);

} // namespace horodial
