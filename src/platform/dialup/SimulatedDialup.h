#pragma once

#include "platform/DialupService.h"
#include "platform/dialup/FileStamp.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QFileSystemWatcher;

namespace horodial {

// A simulated modem: a small UTF-8 text file says which phonebook entries exist
// and which connections are up; every call sees the file as it stands. The file
// and its folder are watched through the system's change notifications, so that
// while nothing happens to them a call asks the file system nothing; once
// something has happened (or where they cannot be watched) the file is looked at
// again, and read again whenever stat shows it may have changed. The notifications
// arrive through the event loop, so a change is seen at the first call made after
// the loop has run.
//
//   # comment
//   entry NAME                      a saved dial-up profile (kind gsm)
//   profile KIND METERED NAME       a saved profile of any kind; METERED is
//                                   yes, no or unknown, as the profile says
//   active NAME connected [METERED] an active connection, with the metered
//   active NAME dialling [METERED]  value its device reports (yes, no,
//                                   guess-yes, guess-no, unknown)
//   interface IF                    the active connection's network interface
//   counters RX TX                  the bytes received and sent so far on it
//                                   (without this line, the system's counters
//                                   of IF)
//
// The name runs from after the keyword (for "profile", after the two words
// that follow it) to the end of the line (for "active", to the state word and
// the optional metered word). Blank lines and lines starting with # are
// ignored; any other line makes the file malformed. As with NetworkManager, a
// profile is followed when its kind is dial-up, it is metered or the user chose
// it (by name); an active connection when its profile is followed, when its
// device reports yes or guess-yes, or when no profile line names it (a modem's
// dialled entry). For demonstrations and end-to-end tests.
class SimulatedDialup final : public DialupService {
  public:
    // Largest file read, in bytes.
    static constexpr qint64 MaxFileSize = 1024 * 1024;

    struct Connection {
        QString name;
        bool connected = false;
        QString metered; // the device's metered value; empty when the line gives none
    };
    struct State {
        int error = 0;
        QList<Profile> profiles; // reason left None: the choice is applied when asked
        QList<Connection> active;
        QString interfaceName;
        std::optional<InterfaceCounters::Reading> counters;
    };

    explicit SimulatedDialup(QString fileName);
    ~SimulatedDialup() override;

    bool isConnected() override;
    Entries entries() override;
    Active activeConnection() override;
    QString backendName() const override { return QStringLiteral("sim"); }
    void setChosen(const QStringList& keys) override { m_chosen = keys; }
    std::optional<InterfaceCounters::Reading> counters(const QString& interfaceName) override;

    // The file's contents as they stand now.
    State read() const;
    static State parse(const QByteArray& bytes);

  private:
    // Why an active connection is followed (None: it is not).
    Reason activeReason(const State& state, const Connection& connection) const;
    Reason reasonOf(const Profile& profile) const;

    State look() const;
    State readFile() const;
    bool watch() const;

    QString m_fileName;
    QStringList m_chosen;
    // The last contents read, with the file's stamp when it was read.
    struct Read {
        FileStamp stamp;
        qint64 readAtNs = 0;
        State state;
    };
    mutable std::optional<Read> m_last;

    // Watches the file and its folder; made anew after each change, since a file
    // removed or replaced is no longer watched by the watch it had.
    mutable std::unique_ptr<QFileSystemWatcher> m_watcher;
    // Something happened to the file or its folder since the watch was made.
    mutable bool m_changed = true;
    // The last answer; it stands while the watch reports nothing.
    mutable State m_answer;
    mutable bool m_looked = false;
};

} // namespace horodial
