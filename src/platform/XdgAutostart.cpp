/*
 * Manages the log-on autostart entry under the given configuration folder, plus a marker file
 * beside the program's settings. enable turns the command into an escaped Exec value, builds the
 * desktop entry and writes it through replaceFile: a temporary file is made, chmodded, written,
 * synced and closed, renamed over the entry, and then the folder is synced. writeMarker puts
 * markerWord at offset kMarkerPosition - 1 of chemin.don without truncating it, and markerSet
 * reads the same offset back. Failures come back as a SystemError holding errno and its text.
 */
#include "platform/XdgAutostart.h"

#include "platform/MakeFolders.h"
#include "shared/SystemErrorText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace horodial {

namespace {

SystemError systemError(int number) {
    return {number, systemErrorText(number)};
}

// Closes a descriptor when it goes out of scope.
class Descriptor {
  public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        // -1 marks a descriptor already closed through close(), so the destructor skips it.
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    // Closes now; a failing close is a failed write on some file systems.
    int close() {
        const int fd = m_fd;
        // Cleared before closing, so the destructor never closes it a second time, even when close
        // fails.
        m_fd = -1;
        return ::close(fd);
    }

  private:
    int m_fd;
};

// Creates the folder and the missing folders above it, private to the user as a
// configuration folder is.
std::optional<SystemError> makePrivateFolders(const QString& folder) {
    // makeFolders gives 0 on success and an error number otherwise.
    if (const int err = makeFolders(folder, 0700); err != 0) {
        return systemError(err);
    }
    return std::nullopt;
}

std::optional<SystemError> writeAll(int fd, const QByteArray& bytes, off_t offset) {
    qsizetype done = 0;
    // Loops because pwrite may write fewer bytes than asked, and writes at explicit offsets so the
    // file position is never used. EINTR retries; any other error stops with its errno.
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done,
                                   static_cast<size_t>(bytes.size() - done), offset + done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return systemError(errno);
        }
        done += n;
    }
    return std::nullopt;
}

// Replaces the file by one holding the bytes, through a synced temporary file
// in the same folder renamed over it: a reader finds the old file or the new
// one, never a part of it.
std::optional<SystemError> replaceFile(const QString& path, const QByteArray& bytes) {
    const QString folder = QFileInfo(path).absolutePath();
    if (auto e = makePrivateFolders(folder)) {
        return e;
    }
    // A hidden name beside the target: autostart/horodial.desktop gets
    // autostart/.horodial.desktop.XXXXXX. mkostemp rewrites the X characters in place, so unlink
    // and rename later use the real name.
    QByteArray temporary =
        QFile::encodeName(folder + QLatin1Char('/') + QLatin1Char('.') +
                          QFileInfo(path).fileName() + QStringLiteral(".XXXXXX"));
    Descriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.get() < 0) {
        return systemError(errno);
    }
    // Every failure after creation removes the temporary, so no stray file is left.
    auto fail = [&temporary](int number) {
        ::unlink(temporary.constData());
        return systemError(number);
    };
    // mkostemp creates the file with mode 0600; the entry is made readable by others.
    if (::fchmod(fd.get(), 0644) != 0) {
        return fail(errno);
    }
    if (auto e = writeAll(fd.get(), bytes, 0)) {
        return fail(e->number);
    }
    // Synced before the rename so the renamed file already holds its bytes; close is checked as
    // well.
    if (::fsync(fd.get()) != 0 || fd.close() != 0) {
        return fail(errno);
    }
    // A rename within one folder replaces the entry in one step.
    if (::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
        return fail(errno);
    }
    // The rename itself reaches the disk with the folder.
    Descriptor dir(
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Any failure here comes after the rename: the new entry is in place and the temporary is
    // gone, so nothing is unlinked.
    if (dir.get() < 0 || ::fsync(dir.get()) != 0) {
        return systemError(errno);
    }
    return std::nullopt;
}

// Characters that make a launcher split or interpret an argument unless it is quoted.
bool needsQuotes(const QString& argument) {
    static const QString reserved = QStringLiteral(" \t\n\r\"'\\><~|&;$*?#()`");
    if (argument.isEmpty()) {
        // An empty argument is quoted so that it stays one empty word.
        return true;
    }
    for (const QChar c : argument) {
        if (reserved.contains(c)) {
            return true;
        }
    }
    return false;
}

} // namespace

XdgAutostart::XdgAutostart(QString configFolder) : m_config(std::move(configFolder)) {}

QString XdgAutostart::userConfigFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString XdgAutostart::entryPath() const {
    return m_config + QStringLiteral("/autostart/horodial.desktop");
}

QString XdgAutostart::markerPath() const {
    return m_config + QStringLiteral("/horodial/chemin.don");
}

std::optional<QString> XdgAutostart::execValue(const QStringList& command) {
    QString exec;
    for (const QString& argument : command) {
        QString word;
        const bool quoted = needsQuotes(argument);
        for (const QChar c : argument) {
            const char16_t u = c.unicode();
            // Control characters other than tab, newline and carriage return cannot be written, so
            // the whole value fails.
            if ((u < 0x20 && u != '\t' && u != '\n' && u != '\r') || u == 0x7f) {
                return std::nullopt;
            }
            // These four keep a special meaning inside double quotes: the argument a b$ becomes "a
            // b\$".
            if (quoted && (u == '"' || u == '`' || u == '$' || u == '\\')) {
                word += QLatin1Char('\\');
            }
            // A percent sign starts a field code; doubled it stands for itself.
            if (u == '%') {
                // For example, 100% becomes 100%%.
                word += QLatin1Char('%');
            }
            word += c;
        }
        if (quoted) {
            word = QLatin1Char('"') + word + QLatin1Char('"');
        }
        // Arguments are joined by single spaces.
        exec += (exec.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    // The escapes of every value of an entry, applied after the quoting.
    QString value;
    // The backslashes added by quoting are doubled here: the argument a$b becomes "a\$b", and then
    // "a\\$b".
    for (const QChar c : exec) {
        switch (c.unicode()) {
        case '\\':
            value += QStringLiteral("\\\\");
            break;
        case '\n':
            value += QStringLiteral("\\n");
            break;
        case '\t':
            value += QStringLiteral("\\t");
            break;
        case '\r':
            value += QStringLiteral("\\r");
            break;
        default:
            value += c;
        }
    }
    return value;
}

QByteArray XdgAutostart::entryText(const QString& exec) {
    // The Exec line takes the escaped value, and the whole text is encoded as UTF-8.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Horodial\n"
                          "GenericName=Durée des connexions\n"
                          "Comment=Chronomètre les connexions à Internet et suit les forfaits\n"
                          "Exec=%1\n"
                          "Icon=horodial\n"
                          "Terminal=false\n")
        .arg(exec)
        .toUtf8();
}

bool XdgAutostart::markerSet() const {
    QFile file(markerPath());
    // False when the file is missing or cannot be opened. A file too short reads fewer bytes and
    // fails the comparison.
    if (!file.open(QIODevice::ReadOnly) || !file.seek(kMarkerPosition - 1)) {
        return false;
    }
    return file.read(markerWord().size()) == markerWord();
}

std::optional<SystemError> XdgAutostart::enable(const QStringList& command) {
    const std::optional<QString> exec = execValue(command);
    if (!exec) {
        // Nothing is written; the error is reported as EINVAL with a message in French.
        return SystemError{EINVAL, QStringLiteral("le chemin du programme contient un caractère "
                                                  "de contrôle")};
    }
    // Missing folders are created 0700; the entry itself ends up 0644.
    return replaceFile(entryPath(), entryText(*exec));
}

std::optional<SystemError> XdgAutostart::writeMarker() {
    if (auto e = makePrivateFolders(QFileInfo(markerPath()).absolutePath())) {
        return e;
    }
    // No O_TRUNC: the bytes around the marker stay. A new file is created 0644, and the gap before
    // the word reads as zeros.
    Descriptor fd(
        ::open(QFile::encodeName(markerPath()).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
    if (fd.get() < 0) {
        return systemError(errno);
    }
    if (auto e = writeAll(fd.get(), markerWord(), kMarkerPosition - 1)) {
        return e;
    }
    // Synced, with a checked close, as in replaceFile.
    if (::fsync(fd.get()) != 0 || fd.close() != 0) {
        return systemError(errno);
    }
    return std::nullopt;
}

} // namespace horodial
