#include "store/LogFile.h"

#include "store/RecordFile.h"

#include <cstring>

namespace horodial {

namespace {
constexpr qint64 recordPos(int n) {
    return qint64(TarcomRec::kSize) * n;
}
} // namespace

LogFile::LogFile(QString folder) : m_folder(std::move(folder)) {}

QString LogFile::path() const {
    return dataFilePath(m_folder, fileName());
}

TarcomRec LogFile::decode(const ByteView& v, qint64 pos) {
    TarcomRec r;
    if (const uchar* p = v.span(pos, TarcomRec::kSize)) {
        // The whole record is in the block: read it straight from the bytes.
        const quint32 bits =
            quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
        std::memcpy(&r.numero, &bits, sizeof r.numero);
        r.heure = p[4];
        r.minute = p[5];
        r.seconde = p[6];
        r.jour = p[7];
        r.mois = p[8];
        r.annee = static_cast<qint16>(quint16(p[9] | p[10] << 8));
        r.fai = p[11];
        r.reserve = p[12];
        r.supprime = p[13];
        r.tarif = p[14];
        return r;
    }
    r.numero = v.singleAt(pos);
    r.heure = v.byteAt(pos + 4);
    r.minute = v.byteAt(pos + 5);
    r.seconde = v.byteAt(pos + 6);
    r.jour = v.byteAt(pos + 7);
    r.mois = v.byteAt(pos + 8);
    r.annee = v.int16At(pos + 9);
    r.fai = v.byteAt(pos + 11);
    r.reserve = v.byteAt(pos + 12);
    r.supprime = v.byteAt(pos + 13);
    r.tarif = v.byteAt(pos + 14);
    return r;
}

QByteArray LogFile::encode(const TarcomRec& r) {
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
    RecordFile f;
    if (auto e = f.open(path(), RecordFile::Mode::ReadOnly)) {
        return e;
    }
    auto v = f.read(kCountPos, 2);
    if (!v.ok()) {
        return v.error();
    }
    return std::max<int>(0, v.value().int16At(kCountPos));
}

StoreResult<TarcomRec> LogFile::readRecord(int n) const {
    RecordFile f;
    if (auto e = f.open(path(), RecordFile::Mode::ReadOnly)) {
        return e;
    }
    if (n < 1 || n > kMaxRecords) {
        return TarcomRec{};
    }
    auto v = f.read(recordPos(n), TarcomRec::kSize);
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
    // Never more than the header and the largest possible number of records.
    auto all = f.readPrefix(recordPos(kMaxRecords + 1));
    if (!all.ok()) {
        return all.error();
    }
    const ByteView& v = all.value();
    Snapshot s;
    s.count = std::max<int>(0, v.int16At(kCountPos));
    s.ordre = v.int16At(kOrderPos);
    s.tailecr = v.int16At(kLayoutPos);
    s.records.reserve(static_cast<std::size_t>(s.count));
    for (int n = 1; n <= s.count; ++n) {
        s.records.push_back(decode(v, recordPos(n)));
    }
    return s;
}

StoreResult<int> LogFile::append(const TarcomRec& fields) {
    RecordFile f;
    if (auto e = f.open(path(), RecordFile::Mode::ReadWrite)) {
        return e;
    }
    auto v = f.read(kCountPos, 2);
    if (!v.ok()) {
        return v.error();
    }
    const int count = v.value().int16At(kCountPos);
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
    const int n = count + 1;
    // The count goes to disk before the record: a cut in between leaves an empty
    // slot, which every reader skips.
    if (auto e = f.writeInt16(kCountPos, static_cast<qint16>(n))) {
        return e;
    }
    if (auto e = f.sync()) {
        return e;
    }
    TarcomRec rec = fields;
    rec.numero = static_cast<float>(n);
    rec.supprime = 0;
    rec.reserve = 0;
    if (auto e = f.write(recordPos(n), encode(rec)); e || (e = f.sync())) {
        // The record did not reach the disk: give the slot back so that no
        // empty record stays counted.
        if (!f.writeInt16(kCountPos, static_cast<qint16>(count))) {
            (void)f.sync();
        }
        return e;
    }
    return n;
}

StoreError LogFile::checkSlot(int n, int count) const {
    if (n < 1 || n > count) {
        return StoreError{StoreError::BadRecordNumber,
                          QStringLiteral("Connexion n° %1 absente du journal.").arg(n)};
    }
    return {};
}

StoreError LogFile::rewrite(int n, const TarcomRec& fields) {
    RecordFile f;
    if (auto e = f.open(path(), RecordFile::Mode::ReadWrite)) {
        return e;
    }
    auto head = f.read(kCountPos, 2);
    if (!head.ok()) {
        return head.error();
    }
    if (auto e = checkSlot(n, head.value().int16At(kCountPos))) {
        return e;
    }
    auto old = f.read(recordPos(n), TarcomRec::kSize);
    if (!old.ok()) {
        return old.error();
    }
    TarcomRec rec = fields;
    rec.numero = static_cast<float>(n);
    rec.reserve = decode(old.value(), recordPos(n)).reserve;
    rec.supprime = 0;
    if (auto e = f.write(recordPos(n), encode(rec))) {
        return e;
    }
    return f.sync();
}

StoreError LogFile::markDeleted(int n) {
    RecordFile f;
    if (auto e = f.open(path(), RecordFile::Mode::ReadWrite)) {
        return e;
    }
    auto head = f.read(kCountPos, 2);
    if (!head.ok()) {
        return head.error();
    }
    if (auto e = checkSlot(n, head.value().int16At(kCountPos))) {
        return e;
    }
    auto old = f.read(recordPos(n), TarcomRec::kSize);
    if (!old.ok()) {
        return old.error();
    }
    TarcomRec rec = decode(old.value(), recordPos(n));
    rec.supprime = 1;
    // The number is written whole: for record 1 this clears the layout size that
    // shares its first two bytes, as every write of record 1 does.
    rec.numero = static_cast<float>(n);
    if (auto e = f.write(recordPos(n), encode(rec))) {
        return e;
    }
    return f.sync();
}

StoreResult<qint16> LogFile::readOrdre() const {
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
