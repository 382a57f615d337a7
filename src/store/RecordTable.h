#pragma once

#include "store/RecordFile.h"

#include <functional>
#include <vector>

namespace horodial {

// The writes of one store operation, each kept with the bytes it replaced and the
// file's size before it, so that when a step fails every write can be undone and
// the files read as they did before the operation began.
class UndoLog {
  public:
    UndoLog() = default;
    UndoLog(const UndoLog&) = delete;
    UndoLog& operator=(const UndoLog&) = delete;

    // Writes data at pos of an open file, first keeping what it replaces.
    StoreError write(RecordFile& file, qint64 pos, const QByteArray& data);
    // The same, then puts the file on disk.
    StoreError writeSynced(RecordFile& file, qint64 pos, const QByteArray& data);

    // Undoes the writes, newest first, each on disk before the next one is undone.
    // A later write (a count) may be what makes an earlier one (its record)
    // visible, so the undo stops at the first write it cannot put back and leaves
    // the earlier ones in place. Returns error, its text telling when the files
    // could not all be put back.
    StoreError undo(StoreError error);

  private:
    struct Entry {
        RecordFile* file;
        qint64 pos;
        QByteArray old; // the bytes that were inside the file
        qint64 oldSize;
    };
    std::vector<Entry> m_entries;
};

// A data file of fixed-size records behind a 16-bit count at byte 1: record n lies
// at recordSize x n. Readers look at records 1 to the count only, so a record
// written past the count is invisible until the count covers it: an append puts
// the record on disk first and the count after it.
class RecordTable {
  public:
    // Records of another file that belong to an appended record n, written after
    // it and before the count.
    using Companions = std::function<StoreError(UndoLog& undo, int n)>;

    RecordTable(QString path, qint64 recordSize)
        : m_path(std::move(path)), m_recordSize(recordSize) {}

    StoreError open(RecordFile::Mode mode) { return m_file.open(m_path, mode); }
    RecordFile& file() { return m_file; }
    const RecordFile& file() const { return m_file; }

    qint64 position(int n) const { return m_recordSize * n; }
    // The count as stored.
    StoreResult<qint16> readCount() const;
    StoreResult<ByteView> readRecord(int n) const;
    // The header and records 1 to maxRecords, as far as the file goes.
    StoreResult<ByteView> readUpTo(int maxRecords) const;

    // Writes record n (whole, or a part of it from offset) and puts it on disk.
    StoreError writeRecord(UndoLog& undo, int n, const QByteArray& bytes, qint64 offset = 0);
    StoreError writeCount(UndoLog& undo, int count);

    // Appends record n = count + 1: the record, then its companions, then the new
    // count, each on disk before the next. On any failure every write is undone,
    // so the count stays as it was. Returns n.
    StoreResult<int> append(int count, const QByteArray& record, const Companions& companions = {});

  private:
    QString m_path;
    qint64 m_recordSize;
    RecordFile m_file;
};

// One Integer written and put on disk with the file opened and closed around it;
// on a failure the Integer is put back as it was.
StoreError writeInt16At(const QString& path, qint64 pos, qint16 value);

} // namespace horodial
