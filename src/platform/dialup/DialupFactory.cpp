/*
 * Picks the dial-up back end for a --dialup value, probing the system bus only when no value is
 * given. networkManagerRunning asks the bus daemon whether the NetworkManager name has an owner.
 * createDialupService uses that answer for the empty choice, and otherwise builds
 * NetworkManagerDialup, PppDialup or SimulatedDialup from the value's form.
 */
#include "platform/dialup/DialupFactory.h"

#include "platform/dialup/NetworkManagerDialup.h"
#include "platform/dialup/PppDialup.h"
#include "platform/dialup/SimulatedDialup.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace horodial {

bool networkManagerRunning() {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        return false;
    }
    QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    message << QStringLiteral("org.freedesktop.NetworkManager");
    // Waits no longer than one call of the NetworkManager back end; a timeout, an error reply or
    // an answer of another shape all give false, which the empty choice turns into pppd.
    const QDBusMessage reply = bus.call(message, QDBus::Block, NetworkManagerDialup::CallTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 1 &&
           reply.arguments().first().toBool();
}

std::unique_ptr<DialupService> createDialupService(const QString& choice, QString* error) {
    if (choice.isEmpty()) {
        if (networkManagerRunning()) {
            return std::make_unique<NetworkManagerDialup>(QDBusConnection::systemBus());
        }
        return std::make_unique<PppDialup>();
    }
    if (choice == QLatin1String("nm")) {
        return std::make_unique<NetworkManagerDialup>(QDBusConnection::systemBus());
    }
    if (choice == QLatin1String("ppp")) {
        return std::make_unique<PppDialup>();
    }
    // The size test turns a bare "sim:" with no file into the error below; "sim:/tmp/m" gives the
    // file "/tmp/m".
    if (choice.startsWith(QLatin1String("sim:")) && choice.size() > 4) {
        return std::make_unique<SimulatedDialup>(choice.mid(4));
    }
    if (error != nullptr) {
        *error = QStringLiteral("Valeur de --dialup inconnue : « %1 » (attendu : nm, ppp ou "
                                "sim:FICHIER)")
                     .arg(choice);
    }
    return nullptr;
}

} // namespace horodial
