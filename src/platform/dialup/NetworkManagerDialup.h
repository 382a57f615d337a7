#pragma once

#include "platform/DialupService.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

namespace horodial {

// Dial-up service of NetworkManager, asked over D-Bus. The followed connections
// are the saved profiles of dial-up kinds (mobile broadband, PPPoE, Bluetooth),
// the saved profiles whose connection.metered is yes, the profiles the user
// chose (by uuid), and an active connection whose device NetworkManager reports
// metered (yes or guess-yes) while it is active. Phonebook entries are the
// followed ones, named by their id; active connections are NetworkManager's
// active connections that are followed, in its order. Every call is bounded in
// time and never starts NetworkManager; a NetworkManager that is not on the bus
// reads as no connection and a phonebook that could not be asked (not running).
//
// isConnected is asked every second for months, so it answers from a state kept
// up to date by NetworkManager's own signals: the manager's list of active
// connections, the state of each active connection, a device's metered value,
// a saved profile's change, and NetworkManager leaving or joining the bus. A
// signal only marks the state as out of date; the next probe then asks
// NetworkManager once. While nothing changes no call is made. Signals
// are delivered by the event loop of the thread that made the object, so a
// change is seen at the first probe after that loop has run. Without a working
// subscription every probe asks.
class NetworkManagerDialup final : public QObject, public DialupService {
    Q_OBJECT

  public:
    // Time limit of one probe, and of each call of an enumeration.
    static constexpr int CallTimeoutMs = 250;
    // Time limit of a whole enumeration.
    static constexpr int EnumerationTimeoutMs = 2000;

    explicit NetworkManagerDialup(QDBusConnection bus, QObject* parent = nullptr);

    bool isConnected() override;
    Entries entries() override;
    Active activeConnection() override;
    QString backendName() const override { return QStringLiteral("nm"); }
    void setChosen(const QStringList& keys) override;

    // True for the connection types this service counts as dial-up.
    static bool isDialupType(const QString& type);
    // NetworkManager's metered value as its own tools write it.
    static QString meteredText(uint metered);

    // Calls made to the bus so far (every try counts, answered or not).
    quint64 callsMade() const { return m_calls; }
    // True when the answers come from the signal-kept state.
    bool watching() const { return m_watching; }

  private Q_SLOTS:
    void onPropertiesChanged(const QString& interface, const QVariantMap& changed,
                             const QStringList& invalidated);
    void onActiveStateChanged();
    void onDeviceChanged(const QString& interface, const QVariantMap& changed,
                         const QStringList& invalidated);
    void onProfileUpdated();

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
    Outcome allProperties(const QString& path, const QString& interface,
                          const QDeadlineTimer& deadline, int callLimitMs, QVariantMap* properties);
    Outcome property(const QString& path, const QString& interface, const QString& name,
                     const QDeadlineTimer& deadline, int callLimitMs, QVariant* value);
    // A saved profile as the phonebook sees it, from its settings.
    Outcome profile(const QString& path, const QDeadlineTimer& deadline, int callLimitMs,
                    Profile* result);
    // Why an active connection (its properties) is followed; asks its profile and
    // its device only where its kind and the user's choice do not already tell.
    Outcome activeReason(const QVariantMap& properties, const QDeadlineTimer& deadline,
                         int callLimitMs, Reason* reason);
    // An active connection's properties and why it is followed.
    Outcome activeWithReason(const QString& path, const QDeadlineTimer& deadline,
                             QVariantMap* properties, Reason* reason);
    Reason profileReason(const QString& kind, bool metered, const QString& key) const;
    // The probe itself: asks NetworkManager. Known is false when the answer is
    // not to be kept (a timeout, an error).
    bool askConnected(bool* known);
    void subscribe();
    void onOwnerChanged(const QString& newOwner);

    QDBusConnection m_bus;
    quint64 m_calls = 0;
    bool m_watching = false; // every subscription is in place
    bool m_stale = true;     // the kept answer must be asked again
    bool m_connected = false;
    QStringList m_chosen; // uuids of the profiles the user chose
};

} // namespace horodial
