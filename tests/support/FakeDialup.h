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

    bool connected = false;
    int probes = 0;
    Entries entriesResult;
    Active activeResult;
};

} // namespace horodial::test
