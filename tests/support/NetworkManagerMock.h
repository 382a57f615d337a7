#pragma once

#include "PrivateBus.h"

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace horodial::test {

// A private D-Bus daemon started for one test, optionally with python-dbusmock's
// NetworkManager template on it. Both processes are stopped when the object
// goes, and are killed by the kernel if the test process dies first.
class NetworkManagerMock {
  public:
    enum class With { NetworkManager, Nothing };
    // NetworkManager's active connection states.
    static constexpr uint Activating = 1;
    static constexpr uint Activated = 2;

    explicit NetworkManagerMock(With with = With::NetworkManager);
    ~NetworkManagerMock();
    NetworkManagerMock(const NetworkManagerMock&) = delete;
    NetworkManagerMock& operator=(const NetworkManagerMock&) = delete;

    // Empty when everything started, otherwise what went wrong.
    QString startError() const { return m_error; }
    QString address() const { return m_bus.address(); }
    // A connection of this process to the private bus.
    QDBusConnection bus() const { return m_bus.bus(); }

    // A saved connection profile; returns its object path. metered: the
    // profile's connection.metered (0 leaves it out); uuid: its uuid, if any.
    QString addProfile(const QString& type, const QString& id, int metered = 0,
                       const QString& uuid = QString());
    // An active connection of a profile, appended to NetworkManager's list, on
    // a device when one is given.
    QString addActive(const QString& profilePath, uint state,
                      const QString& devicePath = QString());
    // An ethernet device with its interface name and a metered value
    // (NetworkManager's numbers: 0 unknown, 1 yes, 2 no, 3 guess-yes, 4 guess-no).
    QString addDevice(const QString& name, const QString& interfaceName, uint metered);
    void setDeviceMetered(const QString& devicePath, uint metered);
    void setActiveState(const QString& activePath, uint state);
    // Takes every active connection off NetworkManager's list, as a hang-up does.
    void clearActiveConnections();
    // NetworkManager leaves the bus (killed), then comes back with nothing
    // active; the bus stays.
    void stopNetworkManager();
    bool startNetworkManager();
    // Starts a process that owns NetworkManager's name and never answers.
    bool startSilentOwner();

  private:
    QString call(const QString& path, const QString& interface, const QString& method,
                 const QVariantList& arguments);

    PrivateBus m_bus; // declared first: the processes on it stop before it
    QProcess m_mock;
    QProcess m_silent;
    QString m_error;
    int m_activeCount = 0;
};

} // namespace horodial::test
