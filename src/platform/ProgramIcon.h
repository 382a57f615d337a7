#pragma once

#include <QIcon>

namespace horodial {

// The program's icon, from resources/horodial.png.
QIcon programIcon();

} // namespace horodial
