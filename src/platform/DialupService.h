#pragma once

#include <QString>
#include <QStringList>

namespace horodial {

// The system's dial-up service: whether a connection is up, the phonebook entry
// names, and the entry name of the active connection.
class DialupService {
  public:
    // A phonebook listing is one of three cases: listed (error 0, running; the
    // names may be none), failed (error not 0), or the service is not running
    // (nothing could be asked; no names). Only a listing tells what the phonebook
    // holds: the other two say nothing about the entries that exist.
    struct Entries {
        int error = 0; // 0 on success, otherwise a stable number shown to the user
        QStringList names;
        bool running = true; // false when the dial-up service is not running

        bool listed() const { return error == 0 && running; }
    };
    struct Active {
        int error = 0;    // 0 on success
        bool any = false; // an active connection exists
        QString name;     // entry name of the last active connection enumerated
    };

    virtual ~DialupService() = default;

    // True when the first active dial-up connection is fully connected. Never
    // blocks for long and never reports an error: a failing service answers false.
    virtual bool isConnected() = 0;
    // Phonebook entries, in the service's order (callers sort them).
    virtual Entries entries() = 0;
    // The active connections' entry names; with several, the last one wins.
    virtual Active activeConnection() = 0;
    // Short name of the back end ("nm", "ppp", "sim").
    virtual QString backendName() const = 0;
};

} // namespace horodial
