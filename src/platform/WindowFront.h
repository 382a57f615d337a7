#pragma once

#include <Qt>

class QWidget;

namespace horodial {

// Called one after the other, they bring a window in front of all others: the
// first puts it above every window, the second back among the others, where it
// stays in front.
void premplan(QWidget& window);
void normplan(QWidget& window);

// The session is a Wayland one: the compositor, not the program, decides
// where windows lie and which one is in front.
bool onWayland();

// Shows the window in `state`. A maximised window smaller than half the screen
// (no window manager maximised it) is given the screen's available area.
void showInState(QWidget& window, Qt::WindowStates state);

} // namespace horodial
