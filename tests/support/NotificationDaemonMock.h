#pragma once

#include "PrivateBus.h"

#include <QDBusConnection>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace horodial::test {

// python-dbusmock's notification daemon on a private bus started for one test,
// and the notifications it was sent, read back from the mock.
class NotificationDaemonMock {
  public:
    enum class With { Daemon, Nothing };
    struct Notification {
        QString appName;
        uint replacesId = 0;
        QString icon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int timeout = 0;
    };

    // capabilities: what the daemon says it can do, separated by spaces;
    // empty gives the template's own list (which reads markup in the body).
    explicit NotificationDaemonMock(With with = With::Daemon,
                                    const QString& capabilities = QString());
    ~NotificationDaemonMock();
    NotificationDaemonMock(const NotificationDaemonMock&) = delete;
    NotificationDaemonMock& operator=(const NotificationDaemonMock&) = delete;

    // Empty when everything started, otherwise what went wrong.
    QString startError() const { return m_error; }
    QDBusConnection bus() const { return m_bus.bus(); }

    bool startDaemon(const QString& capabilities = QString());
    void stopDaemon();
    // Every Notify call the daemon received, in order.
    QList<Notification> notifications() const;
    // Every method called on the daemon, by name, in order.
    QStringList methodsCalled() const;

  private:
    PrivateBus m_bus; // declared first: the daemon stops before the bus
    QProcess m_daemon;
    QString m_error;
};

} // namespace horodial::test
