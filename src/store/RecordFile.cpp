#include "store/RecordFile.h"

#include "store/Cp1252.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace horodial {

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
    e.text = what + QStringLiteral(" : ") + QString::fromLocal8Bit(std::strerror(err));
    return e;
}

// ---- ByteView ----

qint64 ByteView::available(qint64 pos) const {
    const qint64 offset = pos - m_first;
    if (offset < 0 || offset >= m_bytes.size()) {
        return 0;
    }
    return m_bytes.size() - offset;
}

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

qint16 ByteView::int16At(qint64 pos) const {
    const auto v = static_cast<quint16>(byteAt(pos) | (byteAt(pos + 1) << 8));
    return static_cast<qint16>(v);
}

float ByteView::singleAt(qint64 pos) const {
    quint32 v = 0;
    for (int i = 3; i >= 0; --i) {
        v = (v << 8) | byteAt(pos + i);
    }
    float f;
    std::memcpy(&f, &v, sizeof f);
    return f;
}

double ByteView::doubleAt(qint64 pos) const {
    quint64 v = 0;
    for (int i = 7; i >= 0; --i) {
        v = (v << 8) | byteAt(pos + i);
    }
    double d;
    std::memcpy(&d, &v, sizeof d);
    return d;
}

QString ByteView::textAt(qint64 pos, int count) const {
    return cp1252::decode(bytesAt(pos, count));
}

namespace bytes {

QByteArray int16(qint16 v) {
    const auto u = static_cast<quint16>(v);
    QByteArray out(2, '\0');
    out[0] = static_cast<char>(u & 0xFF);
    out[1] = static_cast<char>(u >> 8);
    return out;
}

QByteArray single(float v) {
    quint32 u;
    std::memcpy(&u, &v, sizeof u);
    QByteArray out(4, '\0');
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
    }
    return out;
}

QByteArray float64(double v) {
    quint64 u;
    std::memcpy(&u, &v, sizeof u);
    QByteArray out(8, '\0');
    for (int i = 0; i < 8; ++i) {
        out[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
    }
    return out;
}

} // namespace bytes

// ---- RecordFile ----

RecordFile::~RecordFile() {
    close();
}

RecordFile::RecordFile(RecordFile&& other) noexcept
    : m_fd(other.m_fd), m_missing(other.m_missing), m_path(std::move(other.m_path)) {
    other.m_fd = -1;
    other.m_missing = false;
}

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

StoreError RecordFile::open(const QString& path, Mode mode) {
    close();
    m_path = path;
    const QByteArray native = QFile::encodeName(path);
    if (mode == Mode::ReadOnly) {
        m_fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
        if (m_fd < 0 && errno == ENOENT) {
            m_missing = true;
            return {};
        }
    } else {
        m_fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    }
    if (m_fd < 0) {
        return StoreError::fromErrno(errno, path);
    }
    struct stat st {};
    if (::fstat(m_fd, &st) == 0 && !S_ISREG(st.st_mode)) {
        close();
        StoreError e;
        e.code = StoreError::PathFileAccess;
        e.text = path + QStringLiteral(" : n'est pas un fichier");
        return e;
    }
    return {};
}

void RecordFile::close() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
    m_fd = -1;
    m_missing = false;
}

qint64 RecordFile::size() const {
    if (m_fd < 0) {
        return 0;
    }
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) {
        return 0;
    }
    return st.st_size;
}

StoreResult<ByteView> RecordFile::read(qint64 pos, qint64 count) const {
    QByteArray buffer(count, '\0');
    if (m_fd < 0 || pos < 1 || count <= 0) {
        return ByteView(buffer, pos);
    }
    qint64 done = 0;
    while (done < count) {
        const ssize_t n = ::pread(m_fd, buffer.data() + done, static_cast<size_t>(count - done),
                                  static_cast<off_t>(pos - 1 + done));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return StoreError::fromErrno(errno, m_path);
        }
        if (n == 0) {
            break; // end of file: the rest stays zero
        }
        done += n;
    }
    return ByteView(buffer, pos);
}

StoreResult<ByteView> RecordFile::readPrefix(qint64 limit) const {
    const qint64 wanted = std::min(size(), limit);
    if (wanted <= 0) {
        return ByteView(QByteArray(), 1);
    }
    return read(1, wanted);
}

StoreError RecordFile::write(qint64 pos, const QByteArray& data) {
    if (m_fd < 0 || pos < 1) {
        StoreError e;
        e.code = StoreError::PathFileAccess;
        e.text = m_path + QStringLiteral(" : fichier non ouvert en écriture");
        return e;
    }
    qint64 done = 0;
    while (done < data.size()) {
        const ssize_t n =
            ::pwrite(m_fd, data.constData() + done, static_cast<size_t>(data.size() - done),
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
    if (::fdatasync(m_fd) != 0 && errno != EINVAL) {
        return StoreError::fromErrno(errno, m_path);
    }
    return {};
}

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

StoreError writeInt16At(const QString& path, qint64 pos, qint16 value) {
    RecordFile f;
    if (auto e = f.open(path, RecordFile::Mode::ReadWrite)) {
        return e;
    }
    if (auto e = f.writeInt16(pos, value)) {
        return e;
    }
    return f.sync();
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
    // Name filters match without regard to letter case.
    const QDir dir(base);
    const QStringList found = dir.entryList({name}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& candidate : found) {
        if (candidate.compare(name, Qt::CaseInsensitive) == 0) {
            return base + candidate;
        }
    }
    return exact;
}

} // namespace horodial
