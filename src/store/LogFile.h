#pragma once

#include "store/Records.h"
#include "store/StoreError.h"
#include "store/VolumeFile.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace horodial {

class ByteView;
class RecordTable;
class UndoLog;

// The connection log tarcom.don: a header (record count at 1, display order at
// 10, stored layout size at 15) and 15-byte records at 15 x n. Bytes 15 and 16 are
// both the layout size and the first two bytes of record 1.
class LogFile {
  public:
    static constexpr int kMaxRecords = 32767;
    static constexpr qint64 kCountPos = 1;
    static constexpr qint64 kOrderPos = 10;
    static constexpr qint64 kLayoutPos = 15;
    static QString fileName() { return QStringLiteral("tarcom.don"); }

    // Everything a reader of the whole log needs, from one read of the file.
    struct Snapshot {
        int count = 0; // nbcon (0 for a negative stored value)
        qint16 ordre = 0;
        qint16 tailecr = 0;
        std::vector<TarcomRec> records; // slot n at index n - 1
    };

    explicit LogFile(QString folder);
    QString path() const;

    StoreResult<int> readCount() const;
    StoreResult<TarcomRec> readRecord(int n) const;
    StoreResult<Snapshot> readAll() const;

    // Appends a record (numero, supprime and reserve are set here) and returns its
    // number. Refused when the log already holds 32767 records. With a volume,
    // the bytes the connection carried are kept for it in volumes.don, written
    // before the count: the record and its volume appear together or not at all.
    StoreResult<int> append(const TarcomRec& fields,
                            const std::optional<TrafficVolume>& volume = std::nullopt);
    // Rewrites slot n with the given duration, date, plan and class; keeps reserve.
    // The record stays the same connection: its volume, if any, stays with it.
    StoreError rewrite(int n, const TarcomRec& fields);
    // Marks slot n deleted; its volume, if any, is dropped.
    StoreError markDeleted(int n);
    // What the last append, rewrite or deletion found wrong with volumes.don
    // (damaged: left as it is, the log written without it); none otherwise.
    const StoreError& volumeError() const { return m_volumeError; }

    StoreResult<qint16> readOrdre() const;
    StoreError writeOrdre(qint16 ordre);
    StoreResult<qint16> readTailecr() const;
    StoreError writeTailecr(qint16 size);

    // Creates the file empty when it is missing.
    StoreError ensureExists() const;

    static TarcomRec decode(const ByteView& view, qint64 pos);
    // A record from its 15 stored bytes.
    static TarcomRec decode(const uchar* bytes);
    static QByteArray encode(const TarcomRec& rec);

  private:
    RecordTable table() const;
    StoreError checkSlot(int n, int count) const;
    // Reads record n, lets change alter it and writes it back whole, then lets
    // volumes.don follow (before, after) within the same undo.
    using VolumeStep =
        std::function<StoreError(VolumeFile&, UndoLog&, const TarcomRec&, const TarcomRec&)>;
    StoreError changeRecord(int n, const std::function<void(TarcomRec&)>& change,
                            const VolumeStep& volumeStep);
    // A step on volumes.don: a damaged file is noted and passed over.
    StoreError volumeStepResult(StoreError e);
    QString m_folder;
    StoreError m_volumeError;
};

} // namespace horodial
