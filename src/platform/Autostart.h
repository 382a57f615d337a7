#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace horodial {

// A failed system call: its error number and a short French text for it.
struct SystemError {
    int number = 0;
    QString text;
    bool operator==(const SystemError&) const = default;
};

// Starting the program when the user logs on, and the marker telling whether the
// user has already set it up.
class Autostart {
  public:
    virtual ~Autostart() = default;
    // True once the marker holds its word; a missing or unreadable marker reads as
    // not set up.
    virtual bool markerSet() const = 0;
    // Registers the command (the program's absolute path, then its arguments) to be
    // run at log-on. Either the whole registration is in place or nothing changed.
    virtual std::optional<SystemError> enable(const QStringList& command) = 0;
    virtual std::optional<SystemError> writeMarker() = 0;
};

} // namespace horodial
