#pragma once

#include "platform/DialupService.h"

#include <QHash>

namespace horodial::test {

class FakeDialup final : public DialupService {
  public:
    bool isConnected() override {
        ++probes;
        return connected;
    }
    Entries entries() override { return entriesResult; }
    Active activeConnection() override { return activeResult; }
    QString backendName() const override { return QStringLiteral("fake"); }
    void setChosen(const QStringList& keys) override { chosen = keys; }
    // The counters set for an interface; none for one not set (gone).
    std::optional<InterfaceCounters::Reading> counters(const QString& interfaceName) override {
        ++counterReads;
        const auto it = interfaceCounters.constFind(interfaceName);
        return it == interfaceCounters.constEnd() ? std::nullopt
                                                  : std::optional<InterfaceCounters::Reading>(*it);
    }

    bool connected = false;
    int probes = 0;
    Entries entriesResult;
    Active activeResult;
    QStringList chosen; // what the program gave as the user's choice
    QHash<QString, InterfaceCounters::Reading> interfaceCounters;
    int counterReads = 0;
};

} // namespace horodial::test
