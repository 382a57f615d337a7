#pragma once

#include "store/StoreError.h"

#include <QByteArray>
#include <QString>
#include <QtEndian>
#include <QtGlobal>

#include <cstddef>
#include <sys/types.h>

namespace horodial {

// Reads of fixed positions over a block of bytes: 1-based positions, 16-bit
// little-endian signed Integers, unsigned bytes, little-endian IEEE 754 Singles
// and doubles. Anything past the end of the block reads as zero bytes.
class ByteView {
  public:
    ByteView() = default;
    explicit ByteView(QByteArray bytes, qint64 firstPosition = 1)
        : m_bytes(std::move(bytes)), m_first(firstPosition) {}

    quint8 byteAt(qint64 pos) const;
    qint16 int16At(qint64 pos) const { return littleEndianAt<qint16>(pos); }
    float singleAt(qint64 pos) const { return littleEndianAt<float>(pos); }
    double doubleAt(qint64 pos) const { return littleEndianAt<double>(pos); }
    QByteArray bytesAt(qint64 pos, int count) const;
    // A fixed-length Windows-1252 text, as stored (padding included).
    QString textAt(qint64 pos, int count) const;
    // The bytes pos .. pos + count - 1 when all of them lie inside the block, else null.
    const uchar* span(qint64 pos, qint64 count) const {
        const qint64 offset = pos - m_first;
        if (offset < 0 || count < 0 || offset + count > m_bytes.size()) {
            return nullptr;
        }
        return reinterpret_cast<const uchar*>(m_bytes.constData()) + offset;
    }
    // Number of bytes from pos to the end of the block (0 when pos is past it).
    qint64 available(qint64 pos) const;

    const QByteArray& bytes() const { return m_bytes; }

  private:
    template <class T> T littleEndianAt(qint64 pos) const {
        if (const uchar* p = span(pos, sizeof(T))) {
            return qFromLittleEndian<T>(p);
        }
        uchar raw[sizeof(T)];
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            raw[i] = byteAt(pos + static_cast<qint64>(i));
        }
        return qFromLittleEndian<T>(raw);
    }

    QByteArray m_bytes;
    qint64 m_first = 1;
};

// Little-endian encoders for the writers.
namespace bytes {
QByteArray int16(qint16 v);
QByteArray single(float v);
QByteArray float64(double v);
} // namespace bytes

// The system calls that change a data file. The store makes them through the one
// installed here, the system's own unless a test puts in a device that fails.
// Each returns what the system call of the same name returns and sets errno.
class RecordIo {
  public:
    virtual ~RecordIo() = default;
    virtual ssize_t pwrite(int fd, const void* data, std::size_t size, off_t offset);
    virtual int fdatasync(int fd);
    virtual int ftruncate(int fd, off_t size);
    virtual int unlink(const char* path);

    static RecordIo& current();
    // Makes io the one in use (nullptr: the system's) and returns the one it replaces.
    static RecordIo* install(RecordIo* io);
};

// One data file opened for byte-positioned access. Reads past the end yield
// zeros; every write is checked; sync() puts what was written on disk.
class RecordFile {
  public:
    enum class Mode {
        ReadOnly,  // a missing file reads as empty and is not created
        ReadWrite, // a missing file is created empty
    };

    RecordFile() = default;
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;
    RecordFile(RecordFile&& other) noexcept;
    RecordFile& operator=(RecordFile&& other) noexcept;

    StoreError open(const QString& path, Mode mode);
    void close();
    bool isOpen() const { return m_fd >= 0 || m_missing; }
    // Whether the file is there (a read-only open finds none when it is missing).
    bool exists() const { return m_fd >= 0; }

    // The file's size (0 when it cannot be told).
    qint64 size() const;
    // The file's size, or why it cannot be told.
    StoreResult<qint64> length() const;
    // Reads count bytes at the 1-based position pos, zero-filled past the end.
    StoreResult<ByteView> read(qint64 pos, qint64 count) const;
    // The same into dest, which holds count bytes: what lies past the end of the
    // file is zero-filled. Returns how many bytes came from the file.
    StoreResult<qint64> readInto(qint64 pos, void* dest, qint64 count) const;
    // Reads the whole file, but never more than limit bytes.
    StoreResult<ByteView> readPrefix(qint64 limit) const;

    StoreError write(qint64 pos, const QByteArray& data);
    StoreError writeInt16(qint64 pos, qint16 v) { return write(pos, bytes::int16(v)); }
    // Flushes what was written to the disk.
    StoreError sync();
    // Cuts the file back to size bytes (never grows it).
    StoreError truncate(qint64 size);

    const QString& path() const { return m_path; }

  private:
    int m_fd = -1;
    bool m_missing = false; // read-only open of a file that does not exist
    QString m_path;
};

// One Integer read with the file opened and closed around it.
StoreResult<qint16> readInt16At(const QString& path, qint64 pos);

// Replaces the whole file at path by bytes: they are written to a file beside
// it, put on disk and renamed over it, so that a reader finds the old file or
// the new one whole, never a part of each. The file keeps its access rights.
StoreError replaceWholeFile(const QString& path, const QByteArray& bytes);

// Puts on disk the folder entry of the file at path (its creation, renaming or removal).
StoreError syncFolderOf(const QString& path);

// Removes the data file at path, the removal on disk; a file that is not there
// is no failure.
StoreError removeDataFile(const QString& path);

// The data folder the program has locked, known by its device and inode. While
// one is kept, a data file of that folder path is opened for writing only when
// the path still leads to the same folder: a folder renamed or replaced while the
// program runs gets no file of ours. Only writes look, each with one stat.
StoreError keepLockedDataFolder(const QString& folder);
void forgetLockedDataFolder();

// The path of a data file in the data folder. Files copied from another system
// may differ in letter case; an existing file of the same name in any case is used.
QString dataFilePath(const QString& folder, const QString& name);

} // namespace horodial
