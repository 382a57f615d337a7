/*
 * Turns a connection-state Record into a fixed 64-byte little-endian block and back, and keeps
 * that block at the start of the state file. encode puts each field at its fixed offset and then
 * stamps a CRC of the first 62 bytes at offset 62. decode rejects a block whose mark, version,
 * checksum or status does not fit, so read() gives none rather than garbage. write() puts the
 * whole block at position 1 in one write and syncs only when asked.
 */
#include "store/ConnectionStateFile.h"

#include "store/RecordFile.h"

#include <QtEndian>

namespace horodial {

namespace {

constexpr char kMark[] = "HCNX";
constexpr quint16 kVersion = 1;
// tempStart takes exactly 10 bytes at offset 52; a longer value is cut to 10.
constexpr int kTempStartSize = 10;
constexpr int kChecksumAt = 62;

template <class T> void put(QByteArray& out, int at, T v) {
    qToLittleEndian<T>(v, out.data() + at);
}

template <class T> T get(const QByteArray& in, int at) {
    return qFromLittleEndian<T>(in.constData() + at);
}

// Only bytes 0 to 61 go into the CRC, so the stored CRC at 62 is never part of its own input;
// encode computes it last and decode recomputes it to compare.
quint16 checksum(const QByteArray& bytes) {
    return qChecksum(QByteArrayView(bytes.constData(), kChecksumAt), Qt::ChecksumIso3309);
}

} // namespace

ConnectionStateFile::ConnectionStateFile(QString folder) : m_folder(std::move(folder)) {}

QString ConnectionStateFile::path() const {
    return dataFilePath(m_folder, fileName());
}

QByteArray ConnectionStateFile::encode(const Record& r) {
    QByteArray out(kSize, '\0');
    out.replace(0, 4, QByteArray(kMark, 4));
    put<quint16>(out, 4, kVersion);
    put<quint16>(out, 6, static_cast<quint16>(r.status));
    put<quint32>(out, 8, r.sequence);
    put<qint64>(out, 12, r.startUtcMs);
    put<quint32>(out, 20, r.durationSeconds);
    put<qint64>(out, 24, r.endUtcMs);
    put<qint16>(out, 32, r.plan);
    put<qint16>(out, 34, r.logCount);
    put<quint64>(out, 36, r.bytesReceived);
    put<quint64>(out, 44, r.bytesSent);
    out.replace(52, kTempStartSize, r.tempStart.left(kTempStartSize));
    // replace() with fewer than 10 bytes of tempStart shortens the array, so the size is set back
    // to 64 before the checksum is taken and stored.
    out.resize(kSize);
    put<quint16>(out, kChecksumAt, checksum(out));
    return out;
}

std::optional<ConnectionStateFile::Record> ConnectionStateFile::decode(const QByteArray& in) {
    // The size test comes first, so the reads at 4 and 62 and the checksum never go past the data.
    if (in.size() < kSize || !in.startsWith(QByteArrayView(kMark, 4)) ||
        get<quint16>(in, 4) != kVersion || get<quint16>(in, kChecksumAt) != checksum(in)) {
        return std::nullopt;
    }
    const quint16 status = get<quint16>(in, 6);
    // A status above Dismissed (4), for example 5, cannot be cast to Status, so the block reads as
    // none.
    if (status > static_cast<quint16>(Status::Dismissed)) {
        return std::nullopt;
    }
    Record r;
    r.status = static_cast<Status>(status);
    r.sequence = get<quint32>(in, 8);
    r.startUtcMs = get<qint64>(in, 12);
    r.durationSeconds = get<quint32>(in, 20);
    r.endUtcMs = get<qint64>(in, 24);
    r.plan = get<qint16>(in, 32);
    r.logCount = get<qint16>(in, 34);
    r.bytesReceived = get<quint64>(in, 36);
    r.bytesSent = get<quint64>(in, 44);
    // The size test above guarantees 64 bytes, so this always yields the full 10 bytes.
    r.tempStart = in.mid(52, kTempStartSize);
    return r;
}

StoreResult<std::optional<ConnectionStateFile::Record>> ConnectionStateFile::read() const {
    RecordFile f;
    if (auto e = f.open(path(), RecordFile::Mode::ReadOnly)) {
        return e;
    }
    auto bytes = f.readPrefix(kSize);
    if (!bytes.ok()) {
        return bytes.error();
    }
    return decode(bytes.value().bytes());
}

StoreError ConnectionStateFile::write(const Record& record, Sync sync) {
    RecordFile f;
    if (auto e = f.open(path(), RecordFile::Mode::ReadWrite)) {
        return e;
    }
    // One write of the whole record: a crash leaves the old record or the new.
    if (auto e = f.write(1, encode(record))) {
        return e;
    }
    // With Sync::No, success is returned as soon as the write returns.
    return sync == Sync::Yes ? f.sync() : StoreError();
}

} // namespace horodial
