#pragma once

#include <QIcon>

namespace horodial {

// The program's icon, from the picture compiled into the program (a PNG).
QIcon programIcon();

} // namespace horodial
