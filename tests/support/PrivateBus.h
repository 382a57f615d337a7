#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace horodial::test {

// A D-Bus daemon of the test's own, and python-dbusmock's templates on it. The
// daemon stops when the object goes; every process started here is killed by
// the kernel if the test process dies first.
class PrivateBus {
  public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // Empty when the daemon runs and this process is connected to it.
    QString startError() const { return m_error; }
    QString address() const { return m_address; }
    // A connection of this process to the bus.
    QDBusConnection bus() const;

    // Starts python-dbusmock with a template, the bus being both its system and
    // its session bus; true once the template owns busName. parameters: the
    // template's parameters as JSON, or empty.
    bool startMock(QProcess& process, const QString& templateName, const QString& busName,
                   const QString& parameters = QString()) const;
    // Starts a program with the bus as its system and session bus.
    void startOnBus(QProcess& process, const QString& program, const QStringList& arguments) const;
    // True once the name has an owner on the bus.
    bool waitForName(const QString& name) const;
    // Asks the process to end, then kills it.
    static void stop(QProcess& process);

    static QString python() { return QStringLiteral("/usr/bin/python3"); }

  private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
    QString m_connectionName;
    QString m_error;
};

} // namespace horodial::test
