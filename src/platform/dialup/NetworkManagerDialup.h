#pragma once

#include "platform/DialupService.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QVariantMap>

namespace horodial {

// Dial-up service of NetworkManager, asked over D-Bus. Phonebook entries are the
// saved connection profiles of dial-up kinds (mobile broadband, PPPoE,
// Bluetooth), named by their id; active connections are NetworkManager's active
// connections of those kinds, in its order. Every call is bounded in time and
// never starts NetworkManager; a NetworkManager that is not on the bus reads as
// no connection and a phonebook that could not be asked (not running).
class NetworkManagerDialup final : public DialupService {
  public:
    // Time limit of one probe, and of each call of an enumeration.
    static constexpr int CallTimeoutMs = 250;
    // Time limit of a whole enumeration.
    static constexpr int EnumerationTimeoutMs = 2000;

    explicit NetworkManagerDialup(QDBusConnection bus);

    bool isConnected() override;
    Entries entries() override;
    Active activeConnection() override;
    QString backendName() const override { return QStringLiteral("nm"); }

    // True for the connection types this service counts as dial-up.
    static bool isDialupType(const QString& type);

  private:
    // What became of one call: its reply, or why there is none.
    struct Outcome {
        enum Kind { Ok, Absent, Gone, Failed };
        Kind kind = Failed;
        int error = 0; // with Failed
        QDBusMessage reply;
    };

    Outcome call(QDBusMessage message, const QDeadlineTimer& deadline, int callLimitMs);
    Outcome activeConnectionPaths(const QDeadlineTimer& deadline, int callLimitMs,
                                  QStringList* paths);
    Outcome activeConnectionProperties(const QString& path, const QDeadlineTimer& deadline,
                                       int callLimitMs, QVariantMap* properties);

    QDBusConnection m_bus;
};

} // namespace horodial
