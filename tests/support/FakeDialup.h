#pragma once

#include "platform/DialupService.h"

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

    bool connected = false;
    int probes = 0;
    Entries entriesResult;
    Active activeResult;
    QStringList chosen; // what the program gave as the user's choice
};

} // namespace horodial::test
