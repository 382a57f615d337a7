#pragma once

#include "platform/DialupService.h"
#include "platform/dialup/FileStamp.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace horodial {

// A simulated modem: a small UTF-8 text file says which phonebook entries exist
// and which connections are up; every call sees the file as it stands (it is read
// again whenever stat shows it may have changed):
//
//   # comment
//   entry NAME
//   active NAME connected
//   active NAME dialling
//
// The name runs from after the keyword to the end of the line (for "active",
// to the last word, which is the state; "dialing" is accepted too). Blank
// lines and lines starting with # are ignored; any other line makes the file
// malformed. For demonstrations and end-to-end tests.
class SimulatedDialup final : public DialupService {
  public:
    // Largest file read, in bytes.
    static constexpr qint64 MaxFileSize = 1024 * 1024;

    struct Connection {
        QString name;
        bool connected = false;
    };
    struct State {
        int error = 0;
        QStringList entries;
        QList<Connection> active;
    };

    explicit SimulatedDialup(QString fileName);

    bool isConnected() override;
    Entries entries() override;
    Active activeConnection() override;
    QString backendName() const override { return QStringLiteral("sim"); }

    // The file's contents as they stand now.
    State read() const;
    static State parse(const QByteArray& bytes);

  private:
    State readFile() const;

    QString m_fileName;
    // The last contents read, with the file's stamp when it was read.
    struct Read {
        FileStamp stamp;
        qint64 readAtNs = 0;
        State state;
    };
    mutable std::optional<Read> m_last;
};

} // namespace horodial
