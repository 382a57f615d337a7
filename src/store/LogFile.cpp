/*
 * Reads and writes the connection log tarcom.don: header words through RecordTable and the int16
 * helpers, and 15-byte records in little-endian order (a float number, five time and date bytes, a
 * 16-bit year, then fai, reserve, supprime and tarif). append and changeRecord write through
 * RecordTable, and they give VolumeFile a step so that volumes.don follows the record within the
 * same UndoLog. A BadFileFormat from that step is kept in m_volumeError and the log write goes
 * ahead. readAll reads the header once, then the records in fixed-size blocks on the stack.
 */
#include "store/LogFile.h"

#include "store/RecordTable.h"

#include <QtEndian>

namespace horodial {

namespace {
// File position of record n, for example record 3 at 45; record 1 at 15 is why it overlaps the
// layout word.
constexpr qint64 recordPos(int n) {
    return qint64(TarcomRec::kSize) * n;
}
} // namespace

RecordTable LogFile::table() const {
    return RecordTable(path(), TarcomRec::kSize);
}

LogFile::LogFile(QString folder) : m_folder(std::move(folder)) {}

QString LogFile::path() const {
    return dataFilePath(m_folder, fileName());
}

TarcomRec LogFile::decode(const uchar* p) {
    TarcomRec r;
    // The float number fills bytes 0 to 3 and the year bytes 9 and 10; every other field is one
    // byte.
    r.numero = qFromLittleEndian<float>(p);
    r.heure = p[4];
    r.minute = p[5];
    r.seconde = p[6];
    r.jour = p[7];
    r.mois = p[8];
    r.annee = qFromLittleEndian<qint16>(p + 9);
    r.fai = p[11];
    r.reserve = p[12];
    r.supprime = p[13];
    r.tarif = p[14];
    return r;
}

TarcomRec LogFile::decode(const ByteView& v, qint64 pos) {
    // When the record is not wholly inside the view, its bytes are copied one by one into a local
    // buffer so that the same pointer decoder serves both cases.
    if (const uchar* p = v.span(pos, TarcomRec::kSize)) {
        // The whole record is in the block: read it straight from the bytes.
        return decode(p);
    }
    uchar raw[TarcomRec::kSize];
    for (int i = 0; i < TarcomRec::kSize; ++i) {
        raw[i] = v.byteAt(pos + i);
    }
    return decode(raw);
}

QByteArray LogFile::encode(const TarcomRec& r) {
    // Bytes go in the order decode(const uchar*) reads them, so the two round-trip.
    QByteArray out = bytes::single(r.numero);
    out.append(static_cast<char>(r.heure));
    out.append(static_cast<char>(r.minute));
    out.append(static_cast<char>(r.seconde));
    out.append(static_cast<char>(r.jour));
    out.append(static_cast<char>(r.mois));
    out += bytes::int16(r.annee);
    out.append(static_cast<char>(r.fai));
    out.append(static_cast<char>(r.reserve));
    out.append(static_cast<char>(r.supprime));
    out.append(static_cast<char>(r.tarif));
    return out;
}

StoreResult<int> LogFile::readCount() const {
    RecordTable t = table();
    if (auto e = t.open(RecordFile::Mode::ReadOnly)) {
        return e;
    }
    auto count = t.readCount();
    if (!count.ok()) {
        return count.error();
    }
    // A negative stored count reads as 0.
    return std::max<int>(0, count.value());
}

StoreResult<TarcomRec> LogFile::readRecord(int n) const {
    RecordTable t = table();
    if (auto e = t.open(RecordFile::Mode::ReadOnly)) {
        return e;
    }
    // An out-of-range n gives an empty record rather than an error, but only after the open has
    // succeeded.
    if (n < 1 || n > kMaxRecords) {
        return TarcomRec{};
    }
    auto v = t.readRecord(n);
    if (!v.ok()) {
        return v.error();
    }
    return decode(v.value(), recordPos(n));
}

StoreResult<LogFile::Snapshot> LogFile::readAll() const {
    RecordFile f;
    if (auto e = f.open(path(), RecordFile::Mode::ReadOnly)) {
        return e;
    }
    // The header up to the layout size; a file shorter than that reads as zeros.
    uchar head[kLayoutPos + 1];
    // head holds file positions 1 to 16, so the layout word at 15 and 16 is at indices 14 and 15.
    if (auto got = f.readInto(1, head, sizeof head); !got.ok()) {
        return got.error();
    }
    Snapshot s;
    s.count = std::max<int>(0, qFromLittleEndian<qint16>(head + kCountPos - 1));
    s.ordre = qFromLittleEndian<qint16>(head + kOrderPos - 1);
    s.tailecr = qFromLittleEndian<qint16>(head + kLayoutPos - 1);
    s.records.reserve(static_cast<std::size_t>(s.count));
    // The records are read a block of whole records at a time into a buffer on
    // the stack and decoded from it: the file is never held whole in memory.
    // Past the end of the file the block is zero-filled, so those records read
    // as zeros.
    constexpr int kBlockRecords = 2048;
    // 2048 × 15 = 30720 bytes on the stack.
    uchar block[kBlockRecords * TarcomRec::kSize];
    for (int first = 1; first <= s.count; first += kBlockRecords) {
        // For example, with a count of 5000 the blocks start at 1, 2049 and 4097, and the last one
        // holds 5000 − 4097 + 1 = 904 records.
        const int inBlock = std::min(kBlockRecords, s.count - first + 1);
        // Each block starts at the first record's position; for example, first 2049 reads from
        // 30735.
        auto got = f.readInto(recordPos(first), block, qint64(inBlock) * TarcomRec::kSize);
        if (!got.ok()) {
            return got.error();
        }
        for (int i = 0; i < inBlock; ++i) {
            s.records.push_back(decode(block + qint64(i) * TarcomRec::kSize));
        }
    }
    return s;
}

StoreResult<int> LogFile::append(const TarcomRec& fields,
                                 const std::optional<TrafficVolume>& volume) {
    RecordTable t = table();
    if (auto e = t.open(RecordFile::Mode::ReadWrite)) {
        return e;
    }
    auto stored = t.readCount();
    if (!stored.ok()) {
        return stored.error();
    }
    const int count = stored.value();
    // Unlike readCount, a negative stored count here is refused as damage instead of being treated
    // as 0.
    if (count < 0) {
        return StoreError{StoreError::PathFileAccess,
                          QStringLiteral("Le fichier %1 est endommagé (nombre de connexions %2).")
                              .arg(path())
                              .arg(count)};
    }
    if (count >= kMaxRecords) {
        return StoreError{StoreError::Overflow,
                          QStringLiteral("Le journal des connexions est plein (%1 connexions).")
                              .arg(kMaxRecords)};
    }
    TarcomRec rec = fields;
    // The new record's number is always count + 1; for example, a count of 41 gives 42.
    rec.numero = static_cast<float>(count + 1);
    rec.supprime = 0;
    rec.reserve = 0;
    // Cleared so that volumeError() reflects only this call.
    m_volumeError = {};
    VolumeFile volumes(m_folder);
    // The step runs inside the append with its undo log and the new record number, so a volume
    // failure rolls back the record too.
    auto appended = t.append(count, encode(rec), [&](UndoLog& undo, int n) {
        return volumeStepResult(volumes.attach(undo, n, rec, volume));
    });
    if (!appended.ok()) {
        // After a failed append, VolumeFile is asked to remove a volumes.don left empty.
        volumes.removeIfCreatedEmpty();
    }
    return appended;
}

StoreError LogFile::volumeStepResult(StoreError e) {
    // Only BadFileFormat is passed over; any other error is returned and makes the caller undo.
    if (e.code == StoreError::BadFileFormat) {
        m_volumeError = std::move(e);
        return {};
    }
    return e;
}

StoreError LogFile::checkSlot(int n, int count) const {
    // n must lie in 1..count; for example, with a count of 10, n = 0 and n = 11 are both refused.
    if (n < 1 || n > count) {
        return StoreError{StoreError::BadRecordNumber,
                          QStringLiteral("Connexion n° %1 absente du journal.").arg(n)};
    }
    return {};
}

StoreError LogFile::changeRecord(int n, const std::function<void(TarcomRec&)>& change,
                                 const VolumeStep& volumeStep) {
    RecordTable t = table();
    if (auto e = t.open(RecordFile::Mode::ReadWrite)) {
        return e;
    }
    auto count = t.readCount();
    if (!count.ok()) {
        return count.error();
    }
    if (auto e = checkSlot(n, count.value())) {
        return e;
    }
    auto old = t.readRecord(n);
    if (!old.ok()) {
        return old.error();
    }
    // The unchanged record is kept so the volume step can compare before and after.
    const TarcomRec before = decode(old.value(), recordPos(n));
    TarcomRec rec = before;
    change(rec);
    // The number is written whole: for record 1 this clears the layout size that
    // shares its first two bytes, as every write of record 1 does.
    rec.numero = static_cast<float>(n);
    // Cleared so that volumeError() reflects only this change.
    m_volumeError = {};
    VolumeFile volumes(m_folder);
    UndoLog undo;
    if (auto e = t.writeRecord(undo, n, encode(rec))) {
        // undo.undo(e) restores what was written and hands back the error.
        return undo.undo(e);
    }
    // A failed volume step also undoes the record write just made.
    if (auto e = volumeStepResult(volumeStep(volumes, undo, before, rec))) {
        return undo.undo(e);
    }
    return {};
}

StoreError LogFile::rewrite(int n, const TarcomRec& fields) {
    return changeRecord(
        n,
        [&fields](TarcomRec& rec) {
            // reserve is saved before the whole record is replaced, because fields carries its own
            // value.
            const quint8 reserve = rec.reserve;
            rec = fields;
            rec.reserve = reserve;
            // A rewritten record is never left marked deleted.
            rec.supprime = 0;
        },
        [n](VolumeFile& volumes, UndoLog& undo, const TarcomRec& before, const TarcomRec& after) {
            // The volume is carried from the old record to the new one under the same slot.
            return volumes.carryOver(undo, n, before, after);
        });
}

StoreError LogFile::markDeleted(int n) {
    return changeRecord(
        n, [](TarcomRec& rec) { rec.supprime = 1; },
        [n](VolumeFile& volumes, UndoLog& undo, const TarcomRec&, const TarcomRec&) {
            // The deleted record's volume is dropped within the same undo.
            return volumes.drop(undo, n);
        });
}

StoreResult<qint16> LogFile::readOrdre() const {
    // These header words are passed through raw, without the clamping readCount applies.
    return readInt16At(path(), kOrderPos);
}
StoreError LogFile::writeOrdre(qint16 ordre) {
    return writeInt16At(path(), kOrderPos, ordre);
}
StoreResult<qint16> LogFile::readTailecr() const {
    return readInt16At(path(), kLayoutPos);
}
StoreError LogFile::writeTailecr(qint16 size) {
    return writeInt16At(path(), kLayoutPos, size);
}

StoreError LogFile::ensureExists() const {
    RecordFile f;
    return f.open(path(), RecordFile::Mode::ReadWrite);
}

} // namespace horodial
