/*
 * Runs a real dunst on a private bus and reads back, through dunstctl, the notifications it
 * displayed. The constructor checks that the tools are installed and that the bus started. It then
 * writes a configuration into a temporary folder and starts dunst with the private bus as its
 * session bus. It is ready only once the notification service's name is owned. On any failure
 * startError holds the reason and nothing further is started. shown() first closes whatever is on
 * screen, so that everything ends up in the history it parses.
 */
#include "NotificationDaemon.h"

#include "PrivateBus.h"
#include "ProgramProcess.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <algorithm>

namespace horodial::test {

// Both programs are looked up on PATH; the result is empty when both are found.
QStringList NotificationDaemon::missingTools() {
    QStringList missing;
    for (const QString& tool : {QStringLiteral("dunst"), QStringLiteral("dunstctl")}) {
        if (QStandardPaths::findExecutable(tool).isEmpty()) {
            missing << tool;
        }
    }
    return missing;
}

NotificationDaemon::NotificationDaemon(const PrivateBus& bus, const QProcessEnvironment& display)
    : m_env(display) {
    if (const QStringList missing = missingTools(); !missing.isEmpty()) {
        m_error = QStringLiteral("not installed: ") + missing.join(QStringLiteral(", ")) +
                  QStringLiteral(" (Debian package dunst)");
        return;
    }
    if (!bus.startError().isEmpty()) {
        m_error = bus.startError();
        return;
    }
    // The private bus becomes the session bus for dunst and for every dunstctl call. HOME and the
    // configuration folder point into the temporary folder.
    m_env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    m_env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.path());
    m_env.insert(QStringLiteral("HOME"), m_dir.path());
    const QString config = m_dir.filePath(QStringLiteral("dunstrc"));
    QFile file(config);
    // A zero timeout keeps notifications from expiring. Each urgency's format adds a word before
    // the summary, which shown() takes back as the urgency. Writing zero bytes is treated as
    // failure.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write("[global]\n    font = Monospace 10\n"
                   "[urgency_low]\n    timeout = 0\n    format = \"LOW %s\"\n"
                   "[urgency_normal]\n    timeout = 0\n    format = \"NORMAL %s\"\n"
                   "[urgency_critical]\n    timeout = 0\n    format = \"CRITICAL %s\"\n") <= 0) {
        m_error = QStringLiteral("cannot write dunst's configuration");
        return;
    }
    file.close();
    m_dunst.setProcessEnvironment(m_env);
    // dunst's output and errors go into dunst.log, and the log's text becomes the error if the
    // service never appears.
    m_dunst.setProcessChannelMode(QProcess::MergedChannels);
    m_dunst.setStandardOutputFile(m_dir.filePath(QStringLiteral("dunst.log")));
    // Makes dunst die with the test process, so a crashed test leaves no daemon behind.
    dieWithTest(m_dunst);
    m_dunst.start(QStringLiteral("dunst"), {QStringLiteral("-config"), config});
    if (!m_dunst.waitForStarted(10000) ||
        !bus.waitForName(QStringLiteral("org.freedesktop.Notifications"))) {
        QFile log(m_dir.filePath(QStringLiteral("dunst.log")));
        log.open(QIODevice::ReadOnly);
        m_error = QStringLiteral("dunst did not take the notification service: ") +
                  QString::fromUtf8(log.readAll()).trimmed();
    }
}

NotificationDaemon::~NotificationDaemon() {
    PrivateBus::stop(m_dunst);
}

// Uses the same environment as dunst, so dunstctl reaches this daemon on the private bus. Only the
// standard output is returned.
QString NotificationDaemon::dunstctl(const QStringList& arguments) const {
    return runProgram(QStringLiteral("dunstctl"), arguments, m_env).out;
}

QList<NotificationDaemon::Shown> NotificationDaemon::shown() const {
    dunstctl({QStringLiteral("close-all")});
    // The history comes back as a JSON object whose "data" holds a list of lists. Only the first
    // inner list is read, and each field of an entry is an object with its value under "data".
    const QJsonArray history =
        QJsonDocument::fromJson(dunstctl({QStringLiteral("history")}).toUtf8())
            .object()
            .value(QStringLiteral("data"))
            .toArray()
            .at(0)
            .toArray();
    QList<Shown> out;
    for (const QJsonValue& v : history) {
        const QJsonObject n = v.toObject();
        auto field = [&n](const char* name) {
            return n.value(QLatin1String(name))
                .toObject()
                .value(QStringLiteral("data"))
                .toVariant()
                .toString();
        };
        // The history keeps no urgency: each urgency's format puts it before
        // the summary in the text shown.
        out.append({field("appname"), field("summary"), field("body"),
                    field("message").section(QLatin1Char(' '), 0, 0)});
    }
    // The history lists the newest first.
    std::reverse(out.begin(), out.end());
    return out;
}

} // namespace horodial::test
