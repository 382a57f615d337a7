#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace horodial::test {

class PrivateBus;

// A real notification daemon (dunst) owning org.freedesktop.Notifications on a
// private bus and drawing on an X display of the test's own; what it showed is
// read back with dunstctl. Notifications never expire by themselves, so that
// nothing is missed whatever the pace of the test, and each shows its urgency
// before its summary. Stopped when the object
// goes, and killed by the kernel if the test process dies first.
class NotificationDaemon {
  public:
    // display: the environment of a program on the X display (its DISPLAY).
    NotificationDaemon(const PrivateBus& bus, const QProcessEnvironment& display);
    ~NotificationDaemon();
    NotificationDaemon(const NotificationDaemon&) = delete;
    NotificationDaemon& operator=(const NotificationDaemon&) = delete;

    static QStringList missingTools();

    // Empty once the daemon owns the notification service's name.
    QString startError() const { return m_error; }

    // One notification as the daemon showed it.
    struct Shown {
        QString app;
        QString summary;
        QString body;
        QString urgency; // "LOW", "NORMAL" or "CRITICAL"
        bool operator==(const Shown&) const = default;
    };
    // Every notification shown since the start, oldest first: those still on
    // screen are closed into the daemon's history, which is then read.
    QList<Shown> shown() const;

  private:
    QString dunstctl(const QStringList& arguments) const;

    QTemporaryDir m_dir;
    QProcessEnvironment m_env;
    QProcess m_dunst;
    QString m_error;
};

} // namespace horodial::test
