#include "store/AssocFile.h"

#include "store/Cp1252.h"
#include "store/RecordFile.h"

#include <algorithm>

namespace horodial {

namespace {
constexpr qint64 recordPos(int i) {
    return qint64(AssocRec::kSize) * i;
}
constexpr qint64 kCountPos = 1;
constexpr qint64 kBlockedPos = 5;
} // namespace

AssocFile::AssocFile(QString folder) : m_folder(std::move(folder)) {}

QString AssocFile::path() const {
    return dataFilePath(m_folder, fileName());
}

AssocRec AssocFile::decode(const ByteView& v, qint64 pos) {
    AssocRec r;
    r.nomconex = v.textAt(pos, AssocRec::kNameLength);
    r.fai = v.int16At(pos + AssocRec::kNameLength);
    return r;
}

QByteArray AssocFile::encode(const AssocRec& r) {
    return cp1252::encodeFixed(r.nomconex, AssocRec::kNameLength) + bytes::int16(r.fai);
}

StoreResult<int> AssocFile::readCount() const {
    auto v = readInt16At(path(), kCountPos);
    if (!v.ok()) {
        return v.error();
    }
    return std::max<int>(0, v.value());
}

StoreResult<bool> AssocFile::readBlocked() const {
    auto v = readInt16At(path(), kBlockedPos);
    if (!v.ok()) {
        return v.error();
    }
    return v.value() == 1;
}

StoreError AssocFile::writeBlocked(bool blocked) {
    return writeInt16At(path(), kBlockedPos, blocked ? 1 : 0);
}

StoreResult<AssocRec> AssocFile::readRecord(int i) const {
    RecordFile f;
    if (auto e = f.open(path(), RecordFile::Mode::ReadOnly)) {
        return e;
    }
    if (i < 1 || i > kMaxRecords) {
        return AssocRec{};
    }
    auto v = f.read(recordPos(i), AssocRec::kSize);
    if (!v.ok()) {
        return v.error();
    }
    return decode(v.value(), recordPos(i));
}

StoreResult<AssocFile::Snapshot> AssocFile::readAll() const {
    RecordFile f;
    if (auto e = f.open(path(), RecordFile::Mode::ReadOnly)) {
        return e;
    }
    auto all = f.readPrefix(recordPos(kMaxRecords + 1));
    if (!all.ok()) {
        return all.error();
    }
    const ByteView& v = all.value();
    Snapshot s;
    s.count = std::max<int>(0, v.int16At(kCountPos));
    s.blocked = v.int16At(kBlockedPos) == 1;
    // Records past the end of the file read as blanks; the loop stays bounded by
    // the 16-bit count.
    s.records.reserve(static_cast<std::size_t>(s.count));
    for (int i = 1; i <= s.count; ++i) {
        s.records.push_back(decode(v, recordPos(i)));
    }
    return s;
}

StoreError AssocFile::append(const QString& entryName, int plan) {
    RecordFile f;
    if (auto e = f.open(path(), RecordFile::Mode::ReadWrite)) {
        return e;
    }
    auto head = f.read(kCountPos, 2);
    if (!head.ok()) {
        return head.error();
    }
    const int count = std::max<int>(0, head.value().int16At(kCountPos));
    if (count >= kMaxRecords) {
        return StoreError{StoreError::Overflow, QStringLiteral("Trop d'associations.")};
    }
    const int i = count + 1;
    if (auto e = f.writeInt16(kCountPos, static_cast<qint16>(i))) {
        return e;
    }
    if (auto e = f.sync()) {
        return e;
    }
    AssocRec rec;
    rec.nomconex = entryName.trimmed();
    rec.fai = static_cast<qint16>(plan);
    if (auto e = f.write(recordPos(i), encode(rec))) {
        return e;
    }
    return f.sync();
}

StoreError AssocFile::remove(int i) {
    RecordFile f;
    if (auto e = f.open(path(), RecordFile::Mode::ReadWrite)) {
        return e;
    }
    auto head = f.read(kCountPos, 2);
    if (!head.ok()) {
        return head.error();
    }
    const int c = head.value().int16At(kCountPos);
    if (i < 1 || i > c) {
        return StoreError{StoreError::BadRecordNumber,
                          QStringLiteral("Association n° %1 inexistante.").arg(i)};
    }
    if (i == c) {
        AssocRec blank;
        blank.nomconex = QString(AssocRec::kNameLength, QLatin1Char(' '));
        if (auto e = f.write(recordPos(c), encode(blank))) {
            return e;
        }
    } else {
        auto last = f.read(recordPos(c), AssocRec::kSize);
        if (!last.ok()) {
            return last.error();
        }
        if (auto e = f.write(recordPos(i), last.value().bytes())) {
            return e;
        }
    }
    // The moved record is on disk before the count drops, so a cut in between
    // leaves it counted twice rather than lost.
    if (auto e = f.sync()) {
        return e;
    }
    if (auto e = f.writeInt16(kCountPos, static_cast<qint16>(c - 1))) {
        return e;
    }
    return f.sync();
}

StoreResult<int> AssocFile::findByName(const QString& entryName) const {
    auto all = readAll();
    if (!all.ok()) {
        return all.error();
    }
    const QString wanted = entryName.trimmed();
    const auto& recs = all.value().records;
    for (std::size_t k = 0; k < recs.size(); ++k) {
        if (recs[k].name() == wanted) {
            return static_cast<int>(k + 1);
        }
    }
    return 0;
}

StoreResult<int> AssocFile::findByPlan(int plan) const {
    auto all = readAll();
    if (!all.ok()) {
        return all.error();
    }
    const auto& recs = all.value().records;
    for (std::size_t k = 0; k < recs.size(); ++k) {
        if (recs[k].fai == plan) {
            return static_cast<int>(k + 1);
        }
    }
    return 0;
}

StoreError AssocFile::ensureExists() const {
    RecordFile f;
    return f.open(path(), RecordFile::Mode::ReadWrite);
}

} // namespace horodial
