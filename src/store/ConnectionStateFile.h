#pragma once

#include "store/StoreError.h"
#include "store/VolumeFile.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace horodial {

// connexion.etat, beside temp.don: the running or last connection as this
// program measured it. temp.don keeps times of day (its layout is shared with
// other installations); this record keeps what a recovery needs: which
// connection it is, its start as an instant, the duration measured so far, its
// plan, and whether it has been recorded or given up. One record of 64 bytes,
// little-endian, written whole with one write and put on disk:
//
//   0  4  "HCNX"
//   4  2  version, 1
//   6  2  status (Status below)
//   8  4  sequence number of the connection, one more at each rising edge
//  12  8  start, milliseconds since 1970-01-01 00:00 UTC
//  20  4  duration measured so far (running) or in all (ended), seconds
//  24  8  end, milliseconds since 1970-01-01 00:00 UTC; 0 while running
//  32  2  plan number, 0 while none is known
//  34  2  number of records of tarcom.don when the connection ended (or when its
//         recovery was accepted); a larger count later means it was recorded.
//         -1 when unknown
//  36  8  bytes received during the connection (0 until they are counted)
//  44  8  bytes sent during the connection (0 until they are counted)
//  52 10  the start field of temp.don (position 5) written with this record:
//         a temp.don whose start differs was written by someone else
//  62  2  CRC-16 (ISO 3309) of bytes 0 to 61
//
// A missing, short or damaged record (wrong mark, version or checksum) reads as
// none: temp.don alone is read then, as another installation leaves it.
class ConnectionStateFile {
  public:
    static QString fileName() { return QStringLiteral("connexion.etat"); }
    static constexpr int kSize = 64;

    enum class Status : quint16 {
        None = 0,
        Running = 1,  // timed now, or cut off while timed
        Ended = 2,    // ended, not yet recorded
        Recorded = 3, // in the log
        Dismissed = 4 // the user chose not to record it
    };

    struct Record {
        Status status = Status::None;
        quint32 sequence = 0;
        qint64 startUtcMs = 0;
        quint32 durationSeconds = 0;
        qint64 endUtcMs = 0;
        qint16 plan = 0;
        qint16 logCount = -1;
        quint64 bytesReceived = 0;
        quint64 bytesSent = 0;
        QByteArray tempStart; // 10 bytes

        // The bytes counted, none when nothing was (both totals 0).
        std::optional<TrafficVolume> volume() const {
            if (bytesReceived == 0 && bytesSent == 0) {
                return std::nullopt;
            }
            return TrafficVolume{bytesReceived, bytesSent};
        }
        bool awaitsRecording() const {
            return status == Status::Running || status == Status::Ended;
        }
        bool operator==(const Record&) const = default;
    };

    explicit ConnectionStateFile(QString folder);
    QString path() const;

    // The record, none when there is no sound one.
    StoreResult<std::optional<Record>> read() const;
    // Put on disk (Sync::Yes), or left to the system (Sync::No): a write that
    // returned survives the program killed, but not the computer's power cut.
    enum class Sync { Yes, No };
    StoreError write(const Record& record, Sync sync = Sync::Yes);

    static QByteArray encode(const Record& record);
    static std::optional<Record> decode(const QByteArray& bytes);

  private:
    QString m_folder;
};

} // namespace horodial
