#pragma once

class QWidget;

namespace horodial {

// Called one after the other, they bring a window in front of all others: the
// first puts it above every window, the second back among the others, where it
// stays in front.
void premplan(QWidget& window);
void normplan(QWidget& window);

} // namespace horodial
