/*
 * Gives data files 1-based, byte-positioned access over POSIX descriptors and turns errno values
 * into StoreError codes. Reads use pread and zero-fill whatever lies past the end of the file, and
 * ByteView answers fixed-position reads over the block that results. Writes, data syncs,
 * truncations and removals go through the RecordIo currently installed, so a test can put in a
 * device that fails. A data folder kept by device and inode is checked before each read-write open
 * and each removal. replaceWholeFile and removeDataFile finish by syncing the parent folder, so
 * that their renames and removals reach the disk.
 */
#include "store/RecordFile.h"

#include "shared/SystemErrorText.h"
#include "store/Cp1252.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace horodial {

// Sorts errno into a few codes, and any value not listed becomes PathFileAccess. The text is what,
// then " : ", then the system's message: ENOSPC on path p gives DiskFull with "p : " and that
// message.
StoreError StoreError::fromErrno(int err, const QString& what) {
    StoreError e;
    switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        e.code = DiskFull;
        break;
    case EACCES:
    case EPERM:
    case EROFS:
        e.code = PermissionDenied;
        break;
    case ENOENT:
    case ENOTDIR:
        e.code = PathNotFound;
        break;
    case EIO:
        e.code = DeviceIo;
        break;
    default:
        e.code = PathFileAccess;
        break;
    }
    e.text = what + QStringLiteral(" : ") + systemErrorText(err);
    return e;
}

// ---- ByteView ----

qint64 ByteView::available(qint64 pos) const {
    // Offsets count from the block's first position. With 10 bytes and m_first 1, pos 4 gives
    // offset 3 and 7 bytes available, while pos 11 gives offset 10 and 0.
    const qint64 offset = pos - m_first;
    if (offset < 0 || offset >= m_bytes.size()) {
        return 0;
    }
    return m_bytes.size() - offset;
}

// Copies byte by byte so that a range crossing either edge of the block keeps the bytes inside it
// and leaves zeros for the rest.
QByteArray ByteView::bytesAt(qint64 pos, int count) const {
    QByteArray out(count, '\0');
    const qint64 offset = pos - m_first;
    for (int i = 0; i < count; ++i) {
        const qint64 at = offset + i;
        if (at >= 0 && at < m_bytes.size()) {
            out[i] = m_bytes[at];
        }
    }
    return out;
}

quint8 ByteView::byteAt(qint64 pos) const {
    const qint64 offset = pos - m_first;
    if (offset < 0 || offset >= m_bytes.size()) {
        return 0;
    }
    return static_cast<quint8>(m_bytes[offset]);
}

QString ByteView::textAt(qint64 pos, int count) const {
    // When the whole range lies in the block, it is decoded in place with no copy; otherwise a
    // zero-padded copy from bytesAt is decoded.
    if (const uchar* p = span(pos, count)) {
        return cp1252::decode(reinterpret_cast<const char*>(p), count);
    }
    return cp1252::decode(bytesAt(pos, count));
}

namespace bytes {

namespace {
// Gives sizeof(T) bytes in little-endian order whatever the host order is: 2 for qint16, 4 for
// float, 8 for double.
template <class T> QByteArray littleEndian(T v) {
    QByteArray out(sizeof(T), '\0');
    qToLittleEndian<T>(v, out.data());
    return out;
}
} // namespace

QByteArray int16(qint16 v) {
    return littleEndian(v);
}

QByteArray single(float v) {
    return littleEndian(v);
}

QByteArray float64(double v) {
    return littleEndian(v);
}

} // namespace bytes

// ---- RecordIo ----

ssize_t RecordIo::pwrite(int fd, const void* data, std::size_t size, off_t offset) {
    // These base versions pass straight to the system calls; a subclass installed with install()
    // can make them fail.
    return ::pwrite(fd, data, size, offset);
}

int RecordIo::fdatasync(int fd) {
    return ::fdatasync(fd);
}

int RecordIo::ftruncate(int fd, off_t size) {
    return ::ftruncate(fd, size);
}

int RecordIo::unlink(const char* path) {
    return ::unlink(path);
}

namespace {
RecordIo& systemIo() {
    static RecordIo io;
    return io;
}
// Null means the system's device is used. install() only swaps this pointer, so it never deletes a
// device or takes ownership of one.
RecordIo* g_io = nullptr;
} // namespace

RecordIo& RecordIo::current() {
    return g_io ? *g_io : systemIo();
}

// Returning the previous device lets a caller put it back afterwards: install(testIo), then later
// install(previous).
RecordIo* RecordIo::install(RecordIo* io) {
    RecordIo* previous = g_io;
    g_io = io;
    return previous;
}

// ---- RecordFile ----

RecordFile::~RecordFile() {
    close();
}

// The source is left with descriptor -1, so its destructor does not close the descriptor that this
// object now owns.
RecordFile::RecordFile(RecordFile&& other) noexcept
    : m_fd(other.m_fd), m_missing(other.m_missing), m_path(std::move(other.m_path)) {
    other.m_fd = -1;
    other.m_missing = false;
}

// The self-check matters because close() would otherwise shut the descriptor that is then copied
// back into this object.
RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
    if (this != &other) {
        close();
        m_fd = other.m_fd;
        m_missing = other.m_missing;
        m_path = std::move(other.m_path);
        other.m_fd = -1;
        other.m_missing = false;
    }
    return *this;
}

namespace {

struct LockedFolder {
    QString path; // cleaned, without a final slash; empty when none is kept
    dev_t device = 0;
    ino_t inode = 0;
};
// Shared by every check in this file. An empty path means no folder is kept and nothing is
// checked.
LockedFolder g_locked;

StoreError folderReplaced(const QString& folder) {
    return StoreError{StoreError::PathNotFound,
                      QStringLiteral("Le dossier des données %1 a été déplacé ou remplacé pendant "
                                     "que Horodial fonctionne : plus rien n'y est enregistré. "
                                     "Quittez Horodial puis relancez-le.")
                          .arg(folder)};
}

// Whether a file at path may be written: always, unless it lies in the locked
// folder's path and that path no longer leads to the locked folder.
StoreError checkLockedFolder(const QString& path) {
    // Only a file whose absolute folder string equals the kept path exactly is checked; a file in
    // any other folder, including a subfolder, passes at once.
    if (g_locked.path.isEmpty() || QFileInfo(path).absolutePath() != g_locked.path) {
        return {};
    }
    struct stat st {};
    // A failing stat (the folder is gone) and a different device or inode are both reported as a
    // folder that was replaced.
    if (::stat(QFile::encodeName(g_locked.path).constData(), &st) != 0 ||
        st.st_dev != g_locked.device || st.st_ino != g_locked.inode) {
        return folderReplaced(g_locked.path);
    }
    return {};
}

} // namespace

StoreError keepLockedDataFolder(const QString& folder) {
    // The path is cleaned and made absolute, so that it compares equal with
    // QFileInfo::absolutePath of the files in it; "data/" becomes "<cwd>/data".
    const QString path = QFileInfo(QDir::cleanPath(folder)).absoluteFilePath();
    struct stat st {};
    // On failure the folder kept before stays kept.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        return StoreError::fromErrno(errno, path);
    }
    g_locked = LockedFolder{path, st.st_dev, st.st_ino};
    return {};
}

void forgetLockedDataFolder() {
    g_locked = LockedFolder{};
}

// Closes any earlier file first, so one object can be opened again. Only read-write opens check
// the locked folder.
StoreError RecordFile::open(const QString& path, Mode mode) {
    close();
    m_path = path;
    const QByteArray native = QFile::encodeName(path);
    if (mode == Mode::ReadWrite) {
        if (auto e = checkLockedFolder(path)) {
            return e;
        }
    }
    if (mode == Mode::ReadOnly) {
        m_fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
        // A read-only open of a missing file succeeds: isOpen() is then true and exists() is
        // false, and reads give zeros.
        if (m_fd < 0 && errno == ENOENT) {
            m_missing = true;
            return {};
        }
    } else {
        // O_CREAT creates a missing file empty with 0644 less the umask; an existing file is
        // neither truncated nor re-moded.
        m_fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    }
    if (m_fd < 0) {
        return StoreError::fromErrno(errno, path);
    }
    struct stat st {};
    // A failing fstat is let through. A directory or device is rejected and closed, so isOpen() is
    // false afterwards.
    if (::fstat(m_fd, &st) == 0 && !S_ISREG(st.st_mode)) {
        close();
        StoreError e;
        e.code = StoreError::PathFileAccess;
        e.text = path + QStringLiteral(" : n'est pas un fichier");
        return e;
    }
    return {};
}

// Also clears m_missing so that a closed object is not open; m_path stays for later error texts.
void RecordFile::close() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
    m_fd = -1;
    m_missing = false;
}

// Hides fstat errors as 0; readPrefix and truncate rely on this value.
qint64 RecordFile::size() const {
    return length().valueOr(0);
}

StoreResult<qint64> RecordFile::length() const {
    // A closed file, or one found missing, has length 0 rather than an error.
    if (m_fd < 0) {
        return qint64(0);
    }
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) {
        return StoreError::fromErrno(errno, m_path);
    }
    return qint64(st.st_size);
}

StoreResult<ByteView> RecordFile::read(qint64 pos, qint64 count) const {
    // A count of zero or less gives an empty block placed at pos.
    if (count <= 0) {
        return ByteView(QByteArray(), pos);
    }
    // Only the part the file does not cover is zero-filled, not the whole block.
    QByteArray buffer(count, Qt::Uninitialized);
    // readInto fills every byte, from the file or with zeros, so the uninitialised buffer ends up
    // fully defined.
    auto got = readInto(pos, buffer.data(), count);
    if (!got.ok()) {
        return got.error();
    }
    return ByteView(std::move(buffer), pos);
}

StoreResult<qint64> RecordFile::readInto(qint64 pos, void* dest, qint64 count) const {
    char* const out = static_cast<char*>(dest);
    qint64 done = 0;
    // Position p is file offset p - 1, so pos 1 reads from offset 0. With no descriptor or with
    // pos < 1 nothing is read and all of dest is zeroed.
    if (m_fd >= 0 && pos >= 1) {
        while (done < count) {
            // pread may return fewer bytes than asked, so the loop goes on from where it stopped,
            // and EINTR is retried.
            const ssize_t n = ::pread(m_fd, out + done, static_cast<size_t>(count - done),
                                      static_cast<off_t>(pos - 1 + done));
            if (n < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return StoreError::fromErrno(errno, m_path);
            }
            if (n == 0) {
                break; // end of file: the rest reads as zeros
            }
            done += n;
        }
    }
    if (count > done) {
        std::memset(out + done, 0, static_cast<size_t>(count - done));
    }
    // Counts only the bytes read from the file: for a 10-byte file, pos 9 and count 4 give done 2
    // and two zero bytes.
    return done;
}

StoreResult<ByteView> RecordFile::readPrefix(qint64 limit) const {
    // Because size() turns a failing fstat into 0, such a file gives an empty block at position 1
    // rather than an error.
    const qint64 wanted = std::min(size(), limit);
    if (wanted <= 0) {
        return ByteView(QByteArray(), 1);
    }
    return read(1, wanted);
}

StoreError RecordFile::write(qint64 pos, const QByteArray& data) {
    // Refuses a file that has no descriptor, such as one found missing by a read-only open, and
    // positions below 1.
    if (m_fd < 0 || pos < 1) {
        StoreError e;
        e.code = StoreError::PathFileAccess;
        e.text = m_path + QStringLiteral(" : fichier non ouvert en écriture");
        return e;
    }
    qint64 done = 0;
    // A partial pwrite continues from where it stopped, and EINTR is retried.
    while (done < data.size()) {
        const ssize_t n = RecordIo::current().pwrite(m_fd, data.constData() + done,
                                                     static_cast<size_t>(data.size() - done),
                                                     static_cast<off_t>(pos - 1 + done));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return StoreError::fromErrno(errno, m_path);
        }
        done += n;
    }
    return {};
}

StoreError RecordFile::sync() {
    if (m_fd < 0) {
        return {};
    }
    // EINVAL, which fdatasync gives for a descriptor that cannot be synced, counts as success.
    if (RecordIo::current().fdatasync(m_fd) != 0 && errno != EINVAL) {
        return StoreError::fromErrno(errno, m_path);
    }
    return {};
}

StoreError RecordFile::truncate(qint64 size) {
    // Only shrinks: a size at or above the current one, or a negative one, does nothing, so
    // truncate(0) on an empty file makes no call.
    if (m_fd < 0 || size < 0 || size >= this->size()) {
        return {};
    }
    if (RecordIo::current().ftruncate(m_fd, static_cast<off_t>(size)) != 0) {
        return StoreError::fromErrno(errno, m_path);
    }
    return {};
}

// A missing file reads as 0, because the read-only open succeeds and the read zero-fills.
StoreResult<qint16> readInt16At(const QString& path, qint64 pos) {
    RecordFile f;
    if (auto e = f.open(path, RecordFile::Mode::ReadOnly)) {
        return e;
    }
    auto v = f.read(pos, 2);
    if (!v.ok()) {
        return v.error();
    }
    return v.value().int16At(pos);
}

QString dataFilePath(const QString& folder, const QString& name) {
    QString base = folder;
    if (!base.endsWith(QLatin1Char('/'))) {
        base += QLatin1Char('/');
    }
    const QString exact = base + name;
    if (QFile::exists(exact)) {
        return exact;
    }
    // A file named in other letters, as copied from a system that ignores case.
    // Names are compared one by one rather than through a name filter, which
    // would build a pattern matcher for a name that holds no pattern. Of several
    // such files the first in code-point order is taken, whatever the folder's order.
    QString found;
    // Only files are listed, hidden and system ones included; folders are never matched.
    QDirIterator it(base, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        const QString candidate = it.fileName();
        // With name "FAI.DON" and files "fai.don" and "Fai.don", "Fai.don" is taken, because 'F'
        // comes before 'f' in code-point order.
        if (candidate.compare(name, Qt::CaseInsensitive) == 0 &&
            (found.isEmpty() || candidate < found)) {
            found = candidate;
        }
    }
    // With no match the exact path is returned, so a caller that creates the file uses the name as
    // given.
    return found.isEmpty() ? exact : base + found;
}

StoreError replaceWholeFile(const QString& path, const QByteArray& bytes) {
    // The side file sits in the same folder, so the rename is an atomic replacement and the
    // read-write open checks the locked folder.
    const QString aside = path + QStringLiteral(".nouveau");
    struct stat st {};
    // Keeps the permission bits, setuid, setgid and sticky included, of the file being replaced; a
    // file not there yet gets 0644.
    const mode_t mode =
        ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0644;
    StoreError e;
    {
        // The scope closes the side file before its mode is changed and it is renamed.
        RecordFile f;
        e = f.open(aside, RecordFile::Mode::ReadWrite);
        if (!e) {
            // Empties a side file left over from an earlier attempt before the new bytes go in.
            e = f.truncate(0);
        }
        if (!e) {
            e = f.write(1, bytes);
        }
        if (!e) {
            e = f.sync();
        }
    }
    // Changing the mode after writing makes it independent of the mode open used to create the
    // file.
    if (!e && ::chmod(QFile::encodeName(aside).constData(), mode) != 0) {
        e = StoreError::fromErrno(errno, aside);
    }
    if (!e &&
        ::rename(QFile::encodeName(aside).constData(), QFile::encodeName(path).constData()) != 0) {
        e = StoreError::fromErrno(errno, path);
    }
    // On any failure the side file is removed, ignoring whether that works, and the file at path
    // is left as it was.
    if (e) {
        ::unlink(QFile::encodeName(aside).constData());
        return e;
    }
    // The rename reaches the disk with the folder.
    return syncFolderOf(path);
}

StoreError syncFolderOf(const QString& path) {
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = dir >= 0 && ::fsync(dir) == 0;
    // errno is saved before close(), which may change it, so the error reports the open or fsync
    // failure.
    const int err = errno;
    if (dir >= 0) {
        ::close(dir);
    }
    if (!synced) {
        return StoreError::fromErrno(err, path);
    }
    return {};
}

// Checks the locked folder as a write would, and unlinks through RecordIo so that a test can make
// it fail.
StoreError removeDataFile(const QString& path) {
    if (auto e = checkLockedFolder(path)) {
        return e;
    }
    if (RecordIo::current().unlink(QFile::encodeName(path).constData()) != 0) {
        // A file already gone counts as removed, and no folder sync follows.
        if (errno == ENOENT) {
            return {};
        }
        return StoreError::fromErrno(errno, path);
    }
    return syncFolderOf(path);
}

} // namespace horodial
