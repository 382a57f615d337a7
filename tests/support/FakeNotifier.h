#pragma once

#include "platform/Notifier.h"

#include <QList>
#include <QString>

namespace horodial::test {

// Keeps every notification sent; a test can take the service away.
class FakeNotifier final : public Notifier {
  public:
    struct Sent {
        QString summary;
        QString body;
        Urgency urgency;
    };

    bool available() const override { return serviceThere; }
    bool send(const QString& summary, const QString& body, Urgency urgency) override {
        if (!serviceThere) {
            return false;
        }
        sent.append({summary, body, urgency});
        return true;
    }

    bool serviceThere = true;
    QList<Sent> sent;
};

} // namespace horodial::test
