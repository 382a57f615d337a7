#pragma once

#include "platform/InterfaceCounters.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace horodial {

// The bytes a connection carried: the system's counters of its interface read
// once a tick, their growth added up from the rising edge to the falling edge.
//
// A counter that goes backwards was either wrapped (a 32- or 64-bit counter
// passing its top, told by a step no larger than a tick can carry) or started
// again from zero (the interface re-created, a driver reset): then all it shows
// is new. A reading that fails (the interface gone) adds nothing and keeps the
// last good reading, so nothing already counted is lost; another interface
// starts from its first reading.
class TrafficCount {
  public:
    using Reading = InterfaceCounters::Reading;

    // The largest growth of a counter between two readings taken for a wrap:
    // 1 GiB, far above what a tick's second carries on the links timed here.
    static constexpr quint64 MaxStep = quint64(1) << 30;

    // A new connection: the totals set to `received` and `sent` (zero, or what
    // a connection already counted), nothing read yet.
    void begin(quint64 received = 0, quint64 sent = 0);

    // One tick's reading of `interfaceName`'s counters (none when it failed).
    // True when the totals grew.
    bool add(const QString& interfaceName, std::optional<Reading> reading);

    // Whether a reading came since begin(): the totals are a count, zero included.
    bool counting() const { return m_last.has_value(); }
    quint64 received() const { return m_received; }
    quint64 sent() const { return m_sent; }
    // What the last reading added to each total.
    Reading lastStep() const { return m_lastStep; }

    // How much a counter grew from `before` to `now`.
    static quint64 growth(quint64 before, quint64 now);

  private:
    quint64 m_received = 0;
    quint64 m_sent = 0;
    QString m_interface;
    std::optional<Reading> m_last;
    Reading m_lastStep;
};

} // namespace horodial
