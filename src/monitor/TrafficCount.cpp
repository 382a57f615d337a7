#include "monitor/TrafficCount.h"

namespace horodial {

quint64 TrafficCount::growth(quint64 before, quint64 now) {
    if (now >= before) {
        return now - before;
    }
    // Backwards: a 64-bit counter that passed its top, then a 32-bit one, each
    // only when the step it gives is one a tick can carry; otherwise the counter
    // started again from zero and all it shows is new.
    const quint64 wrapped64 = now - before; // modulo 2^64
    if (wrapped64 <= MaxStep) {
        return wrapped64;
    }
    constexpr quint64 top32 = quint64(1) << 32;
    if (before < top32) {
        const quint64 wrapped32 = top32 - before + now;
        if (wrapped32 <= MaxStep) {
            return wrapped32;
        }
    }
    return now;
}

void TrafficCount::begin(quint64 received, quint64 sent) {
    m_received = received;
    m_sent = sent;
    m_interface.clear();
    m_last.reset();
    m_lastStep = {};
}

bool TrafficCount::add(const QString& interfaceName, std::optional<Reading> reading) {
    m_lastStep = {};
    if (!reading) {
        return false;
    }
    if (interfaceName != m_interface || !m_last) {
        // The first reading of an interface is where its counting starts. An
        // interface that was gone and comes back goes on from the last reading
        // kept: re-created, its counters start again from zero.
        m_interface = interfaceName;
        m_last = reading;
        return false;
    }
    m_lastStep = {growth(m_last->received, reading->received), growth(m_last->sent, reading->sent)};
    m_last = reading;
    m_received += m_lastStep.received;
    m_sent += m_lastStep.sent;
    return m_lastStep.received != 0 || m_lastStep.sent != 0;
}

} // namespace horodial
