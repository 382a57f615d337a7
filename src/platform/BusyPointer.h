#pragma once

#include <QCursor>
#include <QGuiApplication>

namespace horodial {

// The hourglass pointer for the life of a handler, put back on every way out.
class BusyPointer {
  public:
    BusyPointer() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QGuiApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

} // namespace horodial
