/*
 * Implements the undo log and the fixed-size record table built on RecordFile. Each write through
 * UndoLog first records the file, the position, the bytes it overwrites and the file's length, so
 * undo can write the old bytes back and cut off any growth, newest first. RecordTable puts record
 * n at recordSize × n and a 16-bit count at position 1. append writes the record, its companions,
 * then the count, each synced, and undoes all of them on failure.
 */
#include "store/RecordTable.h"

#include <algorithm>

namespace horodial {

// ---- UndoLog ----

StoreError UndoLog::write(RecordFile& file, qint64 pos, const QByteArray& data) {
    // A failing length stops here, before anything is written or logged.
    const StoreResult<qint64> size = file.length();
    if (!size.ok()) {
        return size.error();
    }
    // Only a pointer to the file is kept, so the file must outlive the log until undo is called.
    Entry entry{&file, pos, {}, size.value()};
    // Counts the overwritten bytes that lie inside the file: size 30, pos 28 and 5 bytes give 3
    // saved bytes (28 to 30). The other 2 are growth, removed by truncating back to 30.
    const qint64 inside = std::clamp<qint64>(size.value() - (pos - 1), 0, data.size());
    if (inside > 0) {
        auto old = file.read(pos, inside);
        if (!old.ok()) {
            return old.error();
        }
        entry.old = old.value().bytes();
    }
    // Kept before writing: a write that fails half-way is undone too.
    m_entries.push_back(std::move(entry));
    return file.write(pos, data);
}

StoreError UndoLog::writeSynced(RecordFile& file, qint64 pos, const QByteArray& data) {
    if (auto e = write(file, pos, data)) {
        return e;
    }
    return file.sync();
}

// Each entry is written back, truncated and synced before the next older one. The entries are
// cleared in every case, so a second undo does nothing.
StoreError UndoLog::undo(StoreError error) {
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        StoreError e;
        if (!it->old.isEmpty()) {
            e = it->file->write(it->pos, it->old);
        }
        if (!e) {
            // Truncate only shrinks, so this removes just the bytes the write appended.
            e = it->file->truncate(it->oldSize);
        }
        if (!e) {
            e = it->file->sync();
        }
        if (e) {
            error.text += QStringLiteral(" (les données n'ont pas pu être remises comme avant : ") +
                          e.text + QLatin1Char(')');
            break;
        }
    }
    m_entries.clear();
    return error;
}

// ---- RecordTable ----

StoreResult<qint16> RecordTable::readCount() const {
    auto v = m_file.read(1, 2);
    if (!v.ok()) {
        return v.error();
    }
    return v.value().int16At(1);
}

StoreResult<ByteView> RecordTable::readRecord(int n) const {
    return m_file.read(position(n), m_recordSize);
}

StoreResult<ByteView> RecordTable::readUpTo(int maxRecords) const {
    // With recordSize 15 and maxRecords 3, reads up to position 60: the first 60 bytes, through
    // record 3 at 45..59.
    return m_file.readPrefix(position(maxRecords + 1));
}

StoreError RecordTable::writeRecord(UndoLog& undo, int n, const QByteArray& bytes, qint64 offset) {
    return undo.writeSynced(m_file, position(n) + offset, bytes);
}

StoreError RecordTable::writeCount(UndoLog& undo, int count) {
    return undo.writeSynced(m_file, 1, bytes::int16(static_cast<qint16>(count)));
}

StoreResult<int> RecordTable::append(int count, const QByteArray& record,
                                     const Companions& companions) {
    const int n = count + 1;
    UndoLog undo;
    if (auto e = writeRecord(undo, n, record)) {
        return undo.undo(e);
    }
    if (companions) {
        if (auto e = companions(undo, n)) {
            return undo.undo(e);
        }
    }
    // The count goes last, so records 1 to count never include a record whose companions are not
    // yet on disk.
    if (auto e = writeCount(undo, n)) {
        return undo.undo(e);
    }
    return n;
}

StoreError writeInt16At(const QString& path, qint64 pos, qint16 value) {
    RecordFile f;
    // A read-write open creates a missing file, so the value is written even when there was no
    // file.
    if (auto e = f.open(path, RecordFile::Mode::ReadWrite)) {
        return e;
    }
    UndoLog undo;
    if (auto e = undo.writeSynced(f, pos, bytes::int16(value))) {
        return undo.undo(e);
    }
    return {};
}

} // namespace horodial
