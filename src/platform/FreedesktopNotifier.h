#pragma once

#include "platform/Notifier.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

class QDBusPendingCallWatcher;
class QDBusServiceWatcher;

namespace horodial {

// Notifications through the desktop's notification service on the session bus
// (org.freedesktop.Notifications). Whether the service is there is learnt
// without ever blocking: the bus is asked once in the background when the
// notifier is given it, and then tells when the service comes and goes. Until
// the first answers arrive nothing is sent.
class FreedesktopNotifier final : public QObject, public Notifier {
    Q_OBJECT

  public:
    static QString serviceName() { return QStringLiteral("org.freedesktop.Notifications"); }

    // iconName: the program's icon in the desktop's icon theme.
    explicit FreedesktopNotifier(QDBusConnection bus, QString iconName = QStringLiteral("horodial"),
                                 QObject* parent = nullptr);
    // Without a bus yet: no service until start() gives it one. The program
    // opens the session bus once its first window is up, so that the bus does
    // not delay that window.
    explicit FreedesktopNotifier(QString iconName = QStringLiteral("horodial"),
                                 QObject* parent = nullptr);
    ~FreedesktopNotifier() override;

    // The bus to ask; only the first call counts.
    void start(const QDBusConnection& bus);
    bool started() const { return m_started; }

    bool available() const override;
    bool send(const QString& summary, const QString& body, Urgency urgency) override;

    // True once the bus has answered whether the service is there, and a
    // running service what it can show (at once when there is no bus at all).
    bool checked() const {
        return m_ownerKnown && m_activatableKnown && (!m_owned || m_capabilitiesKnown);
    }

    // The body as sent: plain text, or escaped when the service reads markup.
    QString bodyFor(const QString& text) const;

  signals:
    // The service came or went, or the first answer arrived.
    void availabilityChanged(bool available);

  private:
    void setOwned(bool owned);
    void askCapabilities();
    void watchReply(QDBusPendingCallWatcher* watcher);

    QDBusConnection m_bus{QString()}; // no connection until start()
    bool m_started = false;
    const QString m_icon;
    QDBusServiceWatcher* m_watcher = nullptr;
    bool m_owned = false;
    bool m_activatable = false;
    bool m_ownerKnown = false;
    bool m_activatableKnown = false;
    bool m_capabilitiesKnown = false;
    // Most services read a little markup in the body; the answer to
    // GetCapabilities says for sure.
    bool m_bodyMarkup = true;
};

} // namespace horodial
