#pragma once

#include <QString>

namespace horodial {

// Starting the program when the user logs on, and the marker telling whether the
// user has already set it up.
class Autostart {
  public:
    virtual ~Autostart() = default;
    virtual bool markerSet() const = 0;
    // Registers the program; returns an empty text on success, otherwise the failure.
    virtual QString enable(const QString& executablePath) = 0;
    virtual QString writeMarker() = 0;
};

} // namespace horodial
