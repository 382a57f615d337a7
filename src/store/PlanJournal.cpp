/*
 * Keeps the journal of a plan-file change. encode lays out the header, the three old sizes and
 * each range, then fills in the length and appends the CRC. decode rejects anything that does not
 * match that layout exactly by returning no contents. write puts the bytes on disk before the
 * caller touches any plan file. Contents::before rebuilds a file's old bytes from its current ones
 * by cutting them to the old size and laying each kept range back over them.
 */
#include "store/PlanJournal.h"

#include "store/RecordFile.h"

#include <QtEndian>

namespace horodial {

namespace {

constexpr char kMark[] = "HFOR";
constexpr quint16 kVersion = 1;
// 4 mark + 2 version + 2 range count + 4 length + 3 × 8 old sizes = 36.
constexpr int kHeaderSize = 36;
// 1 byte file, 4 bytes position, 2 bytes length.
constexpr int kRangeHeaderSize = 7;
constexpr int kChecksumSize = 2;
// Far more than the few records one change writes; a larger file is no journal.
constexpr qint64 kMaxSize = 64 * 1024;

template <class T> void append(QByteArray& out, T v) {
    char raw[sizeof(T)];
    qToLittleEndian<T>(v, raw);
    out.append(raw, sizeof(T));
}

template <class T> T get(const QByteArray& in, qsizetype at) {
    return qFromLittleEndian<T>(in.constData() + at);
}

quint16 checksum(const QByteArray& bytes, qsizetype length) {
    return qChecksum(QByteArrayView(bytes.constData(), length), Qt::ChecksumIso3309);
}

} // namespace

QByteArray PlanJournal::Contents::before(File file, QByteArray now) const {
    const qint64 size = oldSize(file);
    // Bytes a change appended past the old end are dropped first; the ranges can only restore
    // bytes that lay inside the old size.
    if (now.size() > size) {
        now.truncate(size);
    }
    for (const Range& r : ranges) {
        if (r.file != file) {
            continue;
        }
        // The 0-based end of the range: position 21 with 20 old bytes ends at 40.
        const qint64 end = r.pos - 1 + r.old.size();
        // When `now` is only a shorter prefix, zero bytes fill the gap so replace lands at the
        // range's own offset instead of at the end.
        if (now.size() < end) {
            now.append(QByteArray(end - now.size(), '\0'));
        }
        now.replace(r.pos - 1, r.old.size(), r.old);
    }
    return now;
}

PlanJournal::PlanJournal(QString folder) : m_folder(std::move(folder)) {}

QString PlanJournal::path() const {
    return dataFilePath(m_folder, fileName());
}

QByteArray PlanJournal::encode(const Contents& c) {
    QByteArray out(kMark, 4);
    append<quint16>(out, kVersion);
    append<quint16>(out, static_cast<quint16>(c.ranges.size()));
    // Patched once the body is complete, because the length covers the whole journal.
    append<quint32>(out, 0); // the length, once known
    for (qint64 size : c.oldSizes) {
        append<qint64>(out, size);
    }
    for (const Range& r : c.ranges) {
        append<quint8>(out, r.file);
        append<quint32>(out, static_cast<quint32>(r.pos));
        append<quint16>(out, static_cast<quint16>(r.old.size()));
        out += r.old;
    }
    // Counts the two checksum bytes not yet appended, so the stored length equals the final file
    // size that decode compares against.
    qToLittleEndian<quint32>(static_cast<quint32>(out.size() + kChecksumSize), out.data() + 8);
    // The CRC also covers the patched length, so a torn length field fails the check.
    append<quint16>(out, checksum(out, out.size()));
    return out;
}

std::optional<PlanJournal::Contents> PlanJournal::decode(const QByteArray& in) {
    const qsizetype size = in.size();
    if (size < kHeaderSize + kChecksumSize || !in.startsWith(QByteArrayView(kMark, 4)) ||
        get<quint16>(in, 4) != kVersion || get<quint32>(in, 8) != quint32(size) ||
        get<quint16>(in, size - kChecksumSize) != checksum(in, size - kChecksumSize)) {
        return std::nullopt;
    }
    Contents c;
    for (int i = 0; i < kFiles; ++i) {
        // The old sizes sit at offsets 12, 20 and 28.
        c.oldSizes[static_cast<std::size_t>(i)] = get<qint64>(in, 12 + 8 * i);
        if (c.oldSizes[static_cast<std::size_t>(i)] < 0) {
            return std::nullopt;
        }
    }
    const int count = get<quint16>(in, 6);
    qsizetype at = kHeaderSize;
    for (int i = 0; i < count; ++i) {
        // Each range header must end before the checksum, so a count larger than the ranges
        // present is rejected and nothing is read past the end.
        if (at + kRangeHeaderSize > size - kChecksumSize) {
            return std::nullopt;
        }
        const quint8 file = get<quint8>(in, at);
        const qint64 pos = get<quint32>(in, at + 1);
        const qsizetype length = get<quint16>(in, at + 5);
        at += kRangeHeaderSize;
        if (file < Fai || file > Fai3 || pos < 1 || at + length > size - kChecksumSize) {
            return std::nullopt;
        }
        Range r{static_cast<File>(file), pos, in.mid(at, length)};
        // Only bytes that lay inside the file were kept.
        if (length > 0 && pos - 1 + length > c.oldSize(r.file)) {
            return std::nullopt;
        }
        c.ranges.push_back(std::move(r));
        at += length;
    }
    // Bytes left between the last range and the checksum mean the count and the body disagree.
    if (at != size - kChecksumSize) {
        return std::nullopt;
    }
    return c;
}

StoreResult<PlanJournal::Leftover> PlanJournal::read() const {
    RecordFile f;
    if (auto e = f.open(path(), RecordFile::Mode::ReadOnly)) {
        return e;
    }
    Leftover left;
    left.found = f.exists();
    if (!left.found) {
        return left;
    }
    // One byte more than a journal may hold: a longer file does not check out.
    auto bytes = f.readPrefix(kMaxSize + 1);
    if (!bytes.ok()) {
        return bytes.error();
    }
    // A journal that exists but fails decode comes back found with no contents; rollBackJournal
    // then removes it without touching the plan files.
    left.contents = decode(bytes.value().bytes());
    return left;
}

StoreError PlanJournal::write(const Contents& contents) const {
    const QString file = path();
    {
        RecordFile f;
        if (auto e = f.open(file, RecordFile::Mode::ReadWrite)) {
            return e;
        }
        // A longer earlier journal would otherwise leave trailing bytes, and the length check
        // would then reject the new one.
        if (auto e = f.truncate(0)) {
            return e;
        }
        if (auto e = f.write(1, encode(contents))) {
            return e;
        }
        if (auto e = f.sync()) {
            return e;
        }
    }
    // Syncing the folder entry makes the new file itself survive a crash, not only its contents.
    return syncFolderOf(file);
}

StoreError PlanJournal::remove() const {
    return removeDataFile(path());
}

} // namespace horodial
