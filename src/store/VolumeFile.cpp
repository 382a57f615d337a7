/*
 * Reads and writes the file of traffic volumes kept per log slot. readFrom checks the header,
 * where all zeros counts as empty, then checks the mark, version, entry size, CRC and count limit,
 * and reads every counted entry in one block, blanking and counting those that fail their slot or
 * CRC check. attach, carryOver and drop each go through openForWriting, which opens m_file for
 * reading and writing and rereads it whole, refusing any damage, before writing one entry through
 * the UndoLog; attach then raises the header count when needed. m_created notes that this object
 * brought the file into being, so removeIfCreatedEmpty can delete it afterwards.
 */
#include "store/VolumeFile.h"

#include "store/LogFile.h"
#include "store/RecordTable.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace horodial {

namespace {

constexpr char kMark[4] = {'H', 'V', 'O', 'L'};
constexpr quint16 kVersion = 1;
constexpr qint64 kCountAt = 8; // offset of the count in the header
constexpr qint64 kHeaderCrcAt = 12;
constexpr qint64 kEntryCrcAt = 32;

quint16 crcOf(const uchar* bytes, qint64 size) {
    return qChecksum(QByteArrayView(bytes, size), Qt::ChecksumIso3309);
}

// 1-based position of entry n.
qint64 entryPos(int n) {
    // For example, n = 1 gives 17, the first byte after the 16-byte header; n = 3 gives 1 + 16 +
    // 72 = 89.
    return 1 + VolumeFile::kHeaderSize + qint64(VolumeFile::kEntrySize) * (n - 1);
}

bool allZero(const uchar* bytes, qint64 size) {
    return std::all_of(bytes, bytes + size, [](uchar b) { return b == 0; });
}

enum class Header { Empty, Sound, Damaged };

Header checkHeader(const uchar* h, quint32& count) {
    count = 0;
    // A header of zeros reads as an empty file with count 0, so a first header write cut short is
    // not damage.
    if (allZero(h, VolumeFile::kHeaderSize)) {
        return Header::Empty;
    }
    if (std::memcmp(h, kMark, 4) != 0 || qFromLittleEndian<quint16>(h + 4) != kVersion ||
        qFromLittleEndian<quint16>(h + 6) != VolumeFile::kEntrySize ||
        qFromLittleEndian<quint16>(h + kHeaderCrcAt) != crcOf(h, kHeaderCrcAt)) {
        return Header::Damaged;
    }
    count = qFromLittleEndian<quint32>(h + kCountAt);
    // A count above the log's record limit is damage, which also bounds the block readFrom
    // allocates.
    return count > quint32(LogFile::kMaxRecords) ? Header::Damaged : Header::Sound;
}

enum class EntryState { None, Sound, Damaged };

// Entry n from its stored bytes.
EntryState decodeEntry(const uchar* e, int n, VolumeFile::Entry& out) {
    // An all-zero entry is a slot never written or cleared, and out keeps slot 0.
    if (allZero(e, VolumeFile::kEntrySize)) {
        return EntryState::None;
    }
    // The stored slot must equal the entry's place, so bytes read from another place fail even
    // with a valid CRC.
    if (qFromLittleEndian<quint32>(e) != quint32(n) ||
        qFromLittleEndian<quint16>(e + kEntryCrcAt) != crcOf(e, kEntryCrcAt)) {
        return EntryState::Damaged;
    }
    out.slot = n;
    std::memcpy(out.key.data(), e + 4, VolumeFile::kKeySize);
    out.volume.received = qFromLittleEndian<quint64>(e + 16);
    out.volume.sent = qFromLittleEndian<quint64>(e + 24);
    return EntryState::Sound;
}

} // namespace

VolumeFile::VolumeFile(QString folder) : m_folder(std::move(folder)) {}

QString VolumeFile::path() const {
    return dataFilePath(m_folder, fileName());
}

VolumeFile::Key VolumeFile::keyOf(const TarcomRec& rec) {
    // Bytes 5 to 15 of the record as LogFile::encode writes them, made here
    // without a buffer: the history looks up every record it shows.
    Key key{rec.heure, rec.minute, rec.seconde, rec.jour,     rec.mois, 0,
            0,         rec.fai,    rec.reserve, rec.supprime, rec.tarif};
    // Key bytes 5 and 6 hold the year as a little-endian 16-bit value, over the zeros in the
    // initializer.
    qToLittleEndian<qint16>(rec.annee, key.data() + 5);
    return key;
}

QByteArray VolumeFile::encodeHeader(quint32 count) {
    QByteArray h(kHeaderSize, '\0');
    auto* p = reinterpret_cast<uchar*>(h.data());
    std::memcpy(p, kMark, 4);
    qToLittleEndian<quint16>(kVersion, p + 4);
    qToLittleEndian<quint16>(kEntrySize, p + 6);
    qToLittleEndian<quint32>(count, p + kCountAt);
    // The CRC comes last because it covers the 12 bytes already filled in.
    qToLittleEndian<quint16>(crcOf(p, kHeaderCrcAt), p + kHeaderCrcAt);
    return h;
}

QByteArray VolumeFile::encodeEntry(const Entry& entry) {
    QByteArray e(kEntrySize, '\0');
    auto* p = reinterpret_cast<uchar*>(e.data());
    qToLittleEndian<quint32>(quint32(entry.slot), p);
    std::memcpy(p + 4, entry.key.data(), kKeySize);
    qToLittleEndian<quint64>(entry.volume.received, p + 16);
    qToLittleEndian<quint64>(entry.volume.sent, p + 24);
    // The CRC covers bytes 0 to 31 as filled above, slot included.
    qToLittleEndian<quint16>(crcOf(p, kEntryCrcAt), p + kEntryCrcAt);
    return e;
}

std::optional<TrafficVolume> VolumeFile::Snapshot::volumeOf(int slot, const TarcomRec& rec) const {
    if (slot < 1 || slot > static_cast<int>(entries.size())) {
        return std::nullopt;
    }
    const Entry& e = entries[static_cast<std::size_t>(slot - 1)];
    // A blank or damaged entry has slot 0 and never matches. A key that differs means the record
    // changed since its volume was kept.
    if (e.slot != slot || e.key != keyOf(rec)) {
        return std::nullopt;
    }
    return e.volume;
}

std::vector<std::optional<TrafficVolume>>
VolumeFile::Snapshot::matchedTo(const std::vector<TarcomRec>& records) const {
    std::vector<std::optional<TrafficVolume>> out;
    const std::size_t n = std::min(records.size(), entries.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (auto v = volumeOf(static_cast<int>(i) + 1, records[i])) {
            // out is sized only once a record matches, so it stays empty when none does. For
            // example, with 3 records and only record 2 matching, out has 3 elements and only
            // index 1 is set.
            out.resize(n);
            out[i] = v;
        }
    }
    return out;
}

StoreError VolumeFile::damaged(const QString& what) const {
    return StoreError{StoreError::BadFileFormat,
                      QStringLiteral("Le fichier des volumes %1 est endommagé (%2) : les octets "
                                     "reçus et envoyés des connexions n'y sont ni lus ni "
                                     "enregistrés, et il est laissé tel quel.")
                          .arg(path(), what)};
}

StoreResult<VolumeFile::Snapshot> VolumeFile::readFrom(const RecordFile& f) const {
    uchar head[kHeaderSize];
    if (auto got = f.readInto(1, head, kHeaderSize); !got.ok()) {
        return got.error();
    }
    quint32 count = 0;
    if (checkHeader(head, count) == Header::Damaged) {
        return damaged(QStringLiteral("en-tête"));
    }
    Snapshot s;
    // With count 0 the file's length is not checked and no entries are read.
    if (count == 0) {
        return s;
    }
    const qint64 size = qint64(kEntrySize) * count;
    auto length = f.length();
    if (!length.ok()) {
        return length.error();
    }
    // For example, count 2 needs at least 16 + 72 = 88 bytes.
    if (length.value() < kHeaderSize + size) {
        return damaged(QStringLiteral("fichier tronqué"));
    }
    QByteArray block(size, Qt::Uninitialized);
    if (auto got = f.readInto(entryPos(1), block.data(), size); !got.ok()) {
        return got.error();
    }
    s.entries.resize(count);
    const auto* p = reinterpret_cast<const uchar*>(block.constData());
    for (quint32 i = 0; i < count; ++i) {
        Entry& e = s.entries[i];
        if (decodeEntry(p + qint64(i) * kEntrySize, static_cast<int>(i) + 1, e) ==
            EntryState::Damaged) {
            // A failed entry is left as slot 0, so volumeOf never returns it.
            e = Entry{};
            ++s.damagedEntries;
        }
    }
    return s;
}

StoreResult<VolumeFile::Snapshot> VolumeFile::readAll() const {
    RecordFile f;
    if (auto e = f.open(path(), RecordFile::Mode::ReadOnly)) {
        return e;
    }
    return readFrom(f);
}

StoreError VolumeFile::damageOf(const Snapshot& snapshot) const {
    if (snapshot.damagedEntries == 0) {
        return {};
    }
    return damaged(QStringLiteral("%1 volume(s) illisible(s)").arg(snapshot.damagedEntries));
}

StoreResult<std::optional<VolumeFile::Snapshot>> VolumeFile::openForWriting(bool create) {
    if (auto e = m_file.open(path(), RecordFile::Mode::ReadOnly)) {
        return e;
    }
    auto length = m_file.length();
    if (!length.ok()) {
        return length.error();
    }
    // A zero length with create false returns none before any read-write open.
    if (length.value() == 0 && !create) {
        return std::optional<Snapshot>();
    }
    // Once set, the flag stays set across calls until removeIfCreatedEmpty clears it.
    m_created = m_created || !QFileInfo::exists(path());
    if (auto e = m_file.open(path(), RecordFile::Mode::ReadWrite)) {
        return e;
    }
    // The whole file is checked: a damaged one is never written to.
    auto s = readFrom(m_file);
    if (!s.ok()) {
        return s.error();
    }
    // Damaged entries also stop the write, not just a damaged header.
    if (auto e = damageOf(s.value())) {
        return e;
    }
    return std::optional<Snapshot>(std::move(s.value()));
}

void VolumeFile::removeIfCreatedEmpty() {
    if (m_created && m_file.size() == 0) {
        m_file.close();
        QFile::remove(path());
    }
    // The flag is reset even when the file is kept.
    m_created = false;
}

StoreError VolumeFile::writeEntry(UndoLog& undo, int n, const QByteArray& bytes) {
    return undo.writeSynced(m_file, entryPos(n), bytes);
}

StoreError VolumeFile::clear(UndoLog& undo, const Snapshot& s, int n) {
    // A slot outside the snapshot, or already blank, needs no write and leaves the undo log
    // untouched.
    if (n < 1 || n > static_cast<int>(s.entries.size()) ||
        s.entries[static_cast<std::size_t>(n - 1)].slot == 0) {
        return {};
    }
    return writeEntry(undo, n, QByteArray(kEntrySize, '\0'));
}

StoreError VolumeFile::attach(UndoLog& undo, int n, const TarcomRec& rec,
                              const std::optional<TrafficVolume>& volume) {
    // The file is only created when there is a volume to store.
    auto opened = openForWriting(volume.has_value());
    if (!opened.ok()) {
        return opened.error();
    }
    if (!opened.value()) {
        return {};
    }
    const Snapshot& s = *opened.value();
    if (!volume) {
        // An entry left here by an append cut short belongs to no record.
        return clear(undo, s, n);
    }
    if (auto e = writeEntry(undo, n, encodeEntry({n, keyOf(rec), *volume}))) {
        return e;
    }
    // When the count already covers n, the header is left as it is. For example, with count 4 and
    // n = 5, the header is rewritten with count 5.
    if (n <= static_cast<int>(s.entries.size())) {
        return {};
    }
    // The entry is on disk before the count that makes it read.
    return undo.writeSynced(m_file, 1, encodeHeader(quint32(n)));
}

StoreError VolumeFile::carryOver(UndoLog& undo, int n, const TarcomRec& before,
                                 const TarcomRec& after) {
    auto opened = openForWriting(false);
    if (!opened.ok()) {
        return opened.error();
    }
    if (!opened.value()) {
        return {};
    }
    // The volume moves only when entry n was kept for `before`; otherwise nothing is written.
    const auto volume = opened.value()->volumeOf(n, before);
    if (!volume) {
        return {};
    }
    return writeEntry(undo, n, encodeEntry({n, keyOf(after), *volume}));
}

StoreError VolumeFile::drop(UndoLog& undo, int n) {
    auto opened = openForWriting(false);
    if (!opened.ok()) {
        return opened.error();
    }
    // No file means there is nothing to drop.
    return opened.value() ? clear(undo, *opened.value(), n) : StoreError();
}

} // namespace horodial
