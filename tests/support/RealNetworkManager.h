#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace horodial::test {

// A real NetworkManager started for one test by nm-namespace.sh: in network and
// mount namespaces of its own, on a private system bus, managing only the veth
// end "veth0" (whose peer has 10.99.0.2/24). Everything is torn down when the
// object goes, or when the test process dies (the script's input closes).
class RealNetworkManager {
  public:
    RealNetworkManager();
    ~RealNetworkManager();
    RealNetworkManager(const RealNetworkManager&) = delete;
    RealNetworkManager& operator=(const RealNetworkManager&) = delete;

    // Why it could not be started here (not root, no namespaces): the test skips
    // with this. Empty otherwise.
    QString skipReason() const { return m_skip; }
    // Why it failed to start where it should have. Empty when it runs.
    QString startError() const { return m_error; }
    // The private system bus, for DBUS_SYSTEM_BUS_ADDRESS.
    QString address() const { return m_address; }
    // The network namespace of veth0 and that of its peer veth1, for `ip netns exec`.
    QString namespaceName() const { return m_namespace; }
    QString peerNamespace() const { return m_peerNamespace; }

    // Runs nmcli against it; returns its standard output, or a null string
    // (with the reason in *failure) when it failed.
    QString nmcli(const QStringList& arguments, QString* failure = nullptr) const;
    // A saved ethernet profile for veth0 (10.99.0.1/24, no IPv6, not started by
    // itself), metered or not; returns its uuid (empty when it failed).
    QString addEthernet(const QString& id, bool metered) const;
    // What NetworkManager wrote to its log, for a failure's message.
    QString log() const;

  private:
    QTemporaryDir m_work;
    QProcess m_script;
    QString m_address;
    QString m_namespace;
    QString m_peerNamespace;
    QString m_skip;
    QString m_error;
};

} // namespace horodial::test
