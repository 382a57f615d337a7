#pragma once

#include "store/RecordFile.h"
#include "store/Records.h"
#include "store/StoreError.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>
#include <vector>

namespace horodial {

class UndoLog;

// The bytes one connection carried, as its interface counted them.
struct TrafficVolume {
    quint64 received = 0;
    quint64 sent = 0;

    bool operator==(const TrafficVolume&) const = default;
};

// volumes.don, beside tarcom.don: the bytes received and sent by each log
// record that was counted. tarcom.don keeps its layout; this file is ours.
// Little-endian, a header of 16 bytes then one entry of 36 bytes for each log
// slot n at 16 + 36 x (n - 1):
//
//   header   0  4  "HVOL"
//            4  2  version, 1
//            6  2  entry size, 36
//            8  4  count: the entries past it are not read
//           12  2  CRC-16 (ISO 3309) of bytes 0 to 11
//           14  2  zero
//   entry    0  4  the log slot n; 0 (an entry all zeros) when n has no volume
//            4 11  bytes 5 to 15 of log record n as it was written: duration,
//                  date, plan, the reserved byte, the deletion mark, class
//           15  1  zero
//           16  8  bytes received
//           24  8  bytes sent
//           32  2  CRC-16 (ISO 3309) of bytes 0 to 31
//           34  2  zero
//
// A volume belongs to log record n only while that record still holds the
// bytes kept with it: a record changed in any other way, marked deleted, a slot
// of another log (a tarcom.don replaced) never takes a volume that was not
// written for it. The record's number is left out: record 1's first two bytes
// are also the log's stored layout size.
//
// An entry is written before the count that covers it, each put on disk. A
// header of zeros (a first write cut short) reads as an empty file; any other
// header that fails its checks, or an entry whose slot or CRC is wrong, is
// damage: it is reported, and nothing is written to the file any more (the
// log goes on without volumes) until it is repaired or removed.
class VolumeFile {
  public:
    static QString fileName() { return QStringLiteral("volumes.don"); }
    static constexpr int kHeaderSize = 16;
    static constexpr int kEntrySize = 36;
    static constexpr int kKeySize = 11; // bytes 5 to 15 of a log record
    using Key = std::array<uchar, kKeySize>;

    struct Entry {
        int slot = 0; // 0: no volume
        Key key{};
        TrafficVolume volume;
    };

    // Every entry of the file, read at once.
    struct Snapshot {
        std::vector<Entry> entries; // slot n at index n - 1
        int damagedEntries = 0;     // entries that failed their checks, not kept
        // The volume kept for log record `slot` when it still holds `rec`.
        std::optional<TrafficVolume> volumeOf(int slot, const TarcomRec& rec) const;
        // volumeOf for every record of a log (slot n at index n - 1); empty
        // when no record has a volume.
        std::vector<std::optional<TrafficVolume>>
        matchedTo(const std::vector<TarcomRec>& records) const;
    };

    explicit VolumeFile(QString folder);
    VolumeFile(const VolumeFile&) = delete;
    VolumeFile& operator=(const VolumeFile&) = delete;
    QString path() const;

    // A missing file is an empty one. A damaged header is an error (code
    // BadFileFormat); damaged entries are counted in the snapshot and left out,
    // the others read.
    StoreResult<Snapshot> readAll() const;
    // The damage found in a snapshot, as an error to report; none when sound.
    StoreError damageOf(const Snapshot& snapshot) const;

    // The writes below are steps of a log operation: each goes through its undo
    // log, and the file stays open until this object goes. A damaged file is
    // left as it is and the step returns BadFileFormat.

    // Log record n was just written as `rec`: its volume, or none (an entry
    // left at n by an append that never completed is cleared).
    StoreError attach(UndoLog& undo, int n, const TarcomRec& rec,
                      const std::optional<TrafficVolume>& volume);
    // Log record n changes from `before` to `after`, the same connection: a
    // volume kept for `before` is kept for `after`.
    StoreError carryOver(UndoLog& undo, int n, const TarcomRec& before, const TarcomRec& after);
    // Log record n no longer has a volume.
    StoreError drop(UndoLog& undo, int n);

    // After a log operation that failed: a file this object created, left empty
    // by the undo, is removed, so that the folder is as it was.
    void removeIfCreatedEmpty();

    static Key keyOf(const TarcomRec& rec);
    static QByteArray encodeHeader(quint32 count);
    static QByteArray encodeEntry(const Entry& entry);

  private:
    StoreResult<Snapshot> readFrom(const RecordFile& file) const;
    // Opens the file for writing and reads it whole: none when it is missing
    // or empty and not to be created; an error when it is damaged.
    StoreResult<std::optional<Snapshot>> openForWriting(bool create);
    StoreError writeEntry(UndoLog& undo, int n, const QByteArray& bytes);
    // Clears entry n when it holds a volume.
    StoreError clear(UndoLog& undo, const Snapshot& s, int n);
    StoreError damaged(const QString& what) const;

    QString m_folder;
    RecordFile m_file;
    bool m_created = false;
};

} // namespace horodial
