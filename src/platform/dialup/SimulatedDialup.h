#pragma once

#include "platform/DialupService.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace horodial {

// A simulated modem: a small UTF-8 text file, read again at every call, says
// which phonebook entries exist and which connections are up:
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
    QString m_fileName;
};

} // namespace horodial
