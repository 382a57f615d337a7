#include "store/AssocFile.h"

#include "store/Cp1252.h"
#include "store/RecordTable.h"

#include <algorithm>

namespace horodial {

namespace {
constexpr qint64 recordPos(int i) {
    return qint64(AssocRec::kSize) * i;
}
constexpr qint64 kCountPos = 1;
constexpr qint64 kBlockedPos = 5;
} // namespace

RecordTable AssocFile::table() const {
    return RecordTable(path(), AssocRec::kSize);
}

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
    RecordTable t = table();
    if (auto e = t.open(RecordFile::Mode::ReadOnly)) {
        return e;
    }
    if (i < 1 || i > kMaxRecords) {
        return AssocRec{};
    }
    auto v = t.readRecord(i);
    if (!v.ok()) {
        return v.error();
    }
    return decode(v.value(), recordPos(i));
}

StoreResult<AssocFile::Snapshot> AssocFile::readAll() const {
    RecordTable t = table();
    if (auto e = t.open(RecordFile::Mode::ReadOnly)) {
        return e;
    }
    auto all = t.readUpTo(kMaxRecords);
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
    RecordTable t = table();
    if (auto e = t.open(RecordFile::Mode::ReadWrite)) {
        return e;
    }
    auto stored = t.readCount();
    if (!stored.ok()) {
        return stored.error();
    }
    const int count = std::max<int>(0, stored.value());
    if (count >= kMaxRecords) {
        return StoreError{StoreError::Overflow, QStringLiteral("Trop d'associations.")};
    }
    AssocRec rec;
    rec.nomconex = entryName.trimmed();
    rec.fai = static_cast<qint16>(plan);
    return t.append(count, encode(rec)).error();
}

StoreError AssocFile::remove(int i) {
    RecordTable t = table();
    if (auto e = t.open(RecordFile::Mode::ReadWrite)) {
        return e;
    }
    auto stored = t.readCount();
    if (!stored.ok()) {
        return stored.error();
    }
    const int c = stored.value();
    if (i < 1 || i > c) {
        return StoreError{StoreError::BadRecordNumber,
                          QStringLiteral("Association n° %1 inexistante.").arg(i)};
    }
    QByteArray moved;
    if (i == c) {
        AssocRec blank;
        blank.nomconex = QString(AssocRec::kNameLength, QLatin1Char(' '));
        moved = encode(blank);
    } else {
        auto last = t.readRecord(c);
        if (!last.ok()) {
            return last.error();
        }
        moved = last.value().bytes();
    }
    // The new count and record i go to the file in one write of everything from
    // byte 1 to the end of record i. Two writes would leave, if the program were
    // stopped between them, either record c counted twice or record i still there
    // and record c gone. A write that stays within the file's first page (records
    // up to 150; there is at most one association a plan) is never cut by the
    // program being killed.
    const qint64 end = t.position(i) + AssocRec::kSize - 1;
    auto head = t.file().read(1, end);
    if (!head.ok()) {
        return head.error();
    }
    QByteArray bytes = head.value().bytes();
    bytes.replace(0, 2, bytes::int16(static_cast<qint16>(c - 1)));
    bytes.replace(static_cast<qsizetype>(t.position(i) - 1), AssocRec::kSize, moved);
    UndoLog undo;
    if (auto e = undo.writeSynced(t.file(), 1, bytes)) {
        return undo.undo(e);
    }
    return {};
}

StoreError AssocFile::removeEach(const std::vector<int>& indices) {
    if (indices.size() <= 1) {
        return indices.empty() ? StoreError{} : remove(indices.front());
    }
    QByteArray content;
    {
        RecordFile f;
        if (auto e = f.open(path(), RecordFile::Mode::ReadOnly)) {
            return e;
        }
        auto size = f.length();
        if (!size.ok()) {
            return size.error();
        }
        auto all = f.readPrefix(size.value());
        if (!all.ok()) {
            return all.error();
        }
        content = all.value().bytes();
    }
    // Each removal as remove() makes it, on the bytes in memory; a record read
    // past the end of the file is zeros, and a write there lengthens it.
    const auto put = [&content](qint64 pos, const QByteArray& data) {
        if (content.size() < pos - 1 + data.size()) {
            content.resize(pos - 1 + data.size(), '\0');
        }
        content.replace(static_cast<qsizetype>(pos - 1), data.size(), data);
    };
    AssocRec blank;
    blank.nomconex = QString(AssocRec::kNameLength, QLatin1Char(' '));
    for (const int i : indices) {
        int c = 0;
        QByteArray moved = encode(blank);
        {
            // The view shares the bytes; it ends before they are changed.
            const ByteView view(content);
            c = view.int16At(kCountPos);
            if (i >= 1 && i < c) {
                moved = view.bytesAt(recordPos(c), AssocRec::kSize);
            }
        }
        if (i < 1 || i > c) {
            return StoreError{StoreError::BadRecordNumber,
                              QStringLiteral("Association n° %1 inexistante.").arg(i)};
        }
        put(recordPos(i), moved);
        put(kCountPos, bytes::int16(static_cast<qint16>(c - 1)));
    }
    return replaceWholeFile(path(), content);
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
