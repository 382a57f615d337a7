#pragma once

#include "platform/InterfaceCounters.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace horodial {

// The system's dial-up service: whether a connection is up, the phonebook entry
// names, and the entry name of the active connection.
//
// The phonebook holds the followed connections: the dial-up kinds, the saved
// profiles the system marks metered, the active connection of a device the
// system reports metered while it is active, and the profiles the user chose to
// follow (setChosen). Only followed connections are timed.
class DialupService {
  public:
    // Why a connection is followed.
    enum class Reason { None, Dialup, Metered, MeteredNow, Chosen };
    // Its word in the status command: "dial-up", "metered", "metered now", "chosen"
    // (empty for None).
    static QString reasonText(Reason reason) {
        switch (reason) {
        case Reason::Dialup:
            return QStringLiteral("dial-up");
        case Reason::Metered:
            return QStringLiteral("metered");
        case Reason::MeteredNow:
            return QStringLiteral("metered now");
        case Reason::Chosen:
            return QStringLiteral("chosen");
        case Reason::None:
            break;
        }
        return QString();
    }

    // A saved connection profile, followed or not.
    struct Profile {
        QString name; // what the phonebook and the associations call it
        QString key; // what the user's choice keeps (stable across renames where the system has it)
        QString kind; // the system's kind of connection ("gsm", "802-3-ethernet", "ppp", ...)
        bool metered = false;         // the saved profile says the connection is metered
        Reason reason = Reason::None; // why it is followed, or None
    };

    // A phonebook listing is one of three cases: listed (error 0, running; the
    // names may be none), failed (error not 0), or the service is not running
    // (nothing could be asked; no names). Only a listing tells what the phonebook
    // holds: the other two say nothing about the entries that exist.
    struct Entries {
        // Made from the first three fields as a brace list names them.
        Entries(int error_ = 0, QStringList names_ = {}, bool running_ = true)
            : error(error_), names(std::move(names_)), running(running_) {}

        int error = 0;         // 0 on success, otherwise a stable number shown to the user
        QStringList names;     // the followed connections
        bool running = true;   // false when the dial-up service is not running
        QList<Reason> reasons; // beside names: why each is followed (may be left empty)
        // Every saved profile, followed or not, in the service's order.
        QList<Profile> profiles;

        bool listed() const { return error == 0 && running; }
        // Why names[i] is followed.
        Reason reason(qsizetype i) const {
            return i < reasons.size() ? reasons.at(i) : Reason::Dialup;
        }
        // The names of the connections that exist: every saved profile and every
        // followed connection. An association lasts as long as its name is here.
        QStringList existing() const {
            QStringList all = names;
            for (const Profile& p : profiles) {
                all.append(p.name);
            }
            return all;
        }
    };
    struct Active {
        // Made from the first three fields as a brace list names them.
        Active(int error_ = 0, bool any_ = false, QString name_ = {})
            : error(error_), any(any_), name(std::move(name_)) {}

        int error = 0;    // 0 on success
        bool any = false; // an active connection exists
        QString name;     // entry name of the last active connection enumerated
        QString kind;     // its kind, as Profile::kind
        // NetworkManager's metered value of its device ("unknown", "yes", "no",
        // "guess-yes", "guess-no"); empty where the service has none.
        QString metered;
        // Its network interface once it has one ("ppp0", "wlan0"), else empty.
        QString interfaceName;
    };

    virtual ~DialupService() = default;

    // True when the first active followed connection is fully connected. Never
    // blocks for long and never reports an error: a failing service answers false.
    virtual bool isConnected() = 0;
    // The followed connections, in the service's order (callers sort them).
    virtual Entries entries() = 0;
    // The active followed connections' entry names; with several, the last one wins.
    virtual Active activeConnection() = 0;
    // Short name of the back end ("nm", "ppp", "sim").
    virtual QString backendName() const = 0;
    // The profiles the user chose to follow, by Profile::key. A service whose
    // every entry is followed anyway keeps nothing.
    virtual void setChosen(const QStringList& keys) { (void)keys; }
    // The bytes received and sent so far on a network interface (the active
    // connection's interfaceName), as the system counts them; none when the
    // interface is gone or cannot be read. Asked once a tick while connected.
    virtual std::optional<InterfaceCounters::Reading> counters(const QString& interfaceName) {
        return m_interfaceCounters.read(interfaceName);
    }

  private:
    InterfaceCounters m_interfaceCounters;
};

} // namespace horodial
