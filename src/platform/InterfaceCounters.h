#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace horodial {

// The bytes a network interface has received and sent since the system made it,
// as /sys/class/net/IF/statistics/rx_bytes and tx_bytes give them. The two files
// of the interface last asked stay open, so that a reading is two reads at their
// start and nothing else; another interface, or a read that fails (the interface
// removed), closes them, and the next reading opens them afresh.
class InterfaceCounters {
  public:
    struct Reading {
        quint64 received = 0;
        quint64 sent = 0;
        bool operator==(const Reading&) const = default;
    };

    // `root` stands for "/" (tests give a folder of their own).
    explicit InterfaceCounters(QString root = QStringLiteral("/"));
    ~InterfaceCounters();
    InterfaceCounters(const InterfaceCounters&) = delete;
    InterfaceCounters& operator=(const InterfaceCounters&) = delete;

    // None when the interface does not exist or its counters cannot be read.
    std::optional<Reading> read(const QString& interfaceName);

  private:
    void close();

    QString m_root;
    QString m_open; // the interface whose files are open
    int m_rx = -1;
    int m_tx = -1;
};

} // namespace horodial
