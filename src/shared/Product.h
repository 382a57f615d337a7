#pragma once

#include <QString>

namespace horodial::product {

// The product's web address, shown in window captions.
inline QString webAddress() {
    return QStringLiteral("www.horodial.example");
}

// Caption of the main window while no connection runs.
inline QString idleCaption() {
    return QStringLiteral("Horodial - ") + webAddress() + QStringLiteral(" -");
}

} // namespace horodial::product
