#include "platform/dialup/PppDialup.h"

#include "platform/dialup/DialupErrors.h"
#include "platform/dialup/FileStamp.h"

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QMap>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace horodial {

namespace {

constexpr qint64 kPidFileLimit = 256;
constexpr qint64 kCmdlineLimit = 8192;
constexpr qint64 kSysFileLimit = 64;
constexpr unsigned kIffUp = 0x1;
constexpr unsigned kIffRunning = 0x40;

// At most `limit` bytes of a regular file; false when it cannot be opened or
// is something else (a folder, a pipe that would block). Plain system calls:
// the probe runs every second.
bool readSmallFile(const QString& fileName, qint64 limit, QByteArray* bytes) {
    const int fd = ::open(QFile::encodeName(fileName).constData(),
                          O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (ok) {
        bytes->resize(limit);
        qint64 done = 0;
        while (done < limit) {
            const ssize_t n = ::read(fd, bytes->data() + done, static_cast<size_t>(limit - done));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                ok = n == 0;
                break;
            }
            done += n;
        }
        bytes->truncate(done);
    }
    ::close(fd);
    return ok;
}

// pppd's pid files among the entries of a run folder: "ppp*.pid".
bool isPidFileName(const char* name) {
    const std::size_t size = std::strlen(name);
    return size > 7 && std::strncmp(name, "ppp", 3) == 0 &&
           std::strcmp(name + size - 4, ".pid") == 0;
}

} // namespace

// The pid file names of a folder whose stamp is now, and that stamp.
PppDialup::Listing PppDialup::listPidFiles(const QString& folder, const FileStamp& now,
                                           QStringList* names, FileStamp* stamp) {
    if (!S_ISDIR(now.mode)) {
        return Listing::Unreadable;
    }
    *stamp = now;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (dir == nullptr) {
        return Listing::Unreadable;
    }
    while (const dirent* entry = ::readdir(dir)) {
        if (isPidFileName(entry->d_name)) {
            names->append(QFile::decodeName(entry->d_name));
        }
    }
    ::closedir(dir);
    return Listing::Ok;
}

namespace {

// A process id written as decimal digits, 0 when the text is anything else.
qint64 parsePid(const QByteArray& text) {
    const QByteArray digits = text.trimmed();
    if (digits.isEmpty() || digits.size() > 10) {
        return 0;
    }
    qint64 pid = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return 0;
        }
        pid = pid * 10 + (c - '0');
    }
    return pid <= 0x7fffffff ? pid : 0;
}

// A network interface name that is safe to use as one path component.
bool isInterfaceName(const QString& name) {
    if (name.isEmpty() || name.size() > 15 || name == QLatin1String(".") ||
        name == QLatin1String("..")) {
        return false;
    }
    return std::all_of(name.cbegin(), name.cend(), [](QChar c) {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
               (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
               (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_') ||
               c == QLatin1Char('-') || c == QLatin1Char('.') || c == QLatin1Char(':');
    });
}

// Unit number of "pppN", or -1.
int pppUnit(const QString& interfaceName) {
    if (!interfaceName.startsWith(QLatin1String("ppp"))) {
        return -1;
    }
    bool ok = false;
    const int unit = interfaceName.mid(3).toInt(&ok);
    return ok && unit >= 0 && interfaceName.mid(3) == QString::number(unit) ? unit : -1;
}

bool isLinkBefore(const PppDialup::Link& a, const PppDialup::Link& b) {
    const bool aUp = !a.interfaceName.isEmpty();
    const bool bUp = !b.interfaceName.isEmpty();
    if (aUp != bUp) {
        return aUp;
    }
    if (aUp) {
        const int ua = pppUnit(a.interfaceName);
        const int ub = pppUnit(b.interfaceName);
        if (ua != ub) {
            // Other interface names after the ppp units.
            return ua >= 0 && (ub < 0 || ua < ub);
        }
        if (ua < 0 && a.interfaceName != b.interfaceName) {
            return a.interfaceName < b.interfaceName;
        }
    }
    return a.pid < b.pid;
}

} // namespace

PppDialup::~PppDialup() = default;

PppDialup::PppDialup(QString root) : m_root(std::move(root)) {
    if (!m_root.endsWith(QLatin1Char('/'))) {
        m_root += QLatin1Char('/');
    }
}

QString PppDialup::path(const QString& relative) const {
    return m_root + relative;
}

bool PppDialup::isIgnoredPeerFile(const QString& fileName) {
    static const QLatin1String kSuffixes[] = {
        QLatin1String("~"),        QLatin1String(".bak"),     QLatin1String(".orig"),
        QLatin1String(".old"),     QLatin1String(".swp"),     QLatin1String(".rpmnew"),
        QLatin1String(".rpmsave"), QLatin1String(".rpmorig"),
    };
    if (fileName.isEmpty() || fileName.startsWith(QLatin1Char('.'))) {
        return true;
    }
    for (const QLatin1String& suffix : kSuffixes) {
        if (fileName.endsWith(suffix)) {
            return true;
        }
    }
    // Left by dpkg and ucf during upgrades: name.dpkg-old, name.ucf-dist ...
    return fileName.contains(QLatin1String(".dpkg-")) || fileName.contains(QLatin1String(".ucf-"));
}

DialupService::Entries PppDialup::entries() {
    Entries result;
    const QString folder = path(QStringLiteral("etc/ppp/peers"));
    const QFileInfo info(folder);
    if (!info.exists()) {
        // pppd is not set up on this system: there is no phonebook to ask, which
        // is not the same as a phonebook that holds no entry.
        result.running = false;
        return result;
    }
    QDir dir(folder);
    if (!info.isDir() || !dir.isReadable()) {
        result.error = dialup_error::PppPeersUnreadable;
        return result;
    }
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& file : files) {
        if (file.isFile() && !isIgnoredPeerFile(file.fileName())) {
            // Every peer is a dial-up connection, followed as such.
            result.names.append(file.fileName());
            result.profiles.append(Profile{file.fileName(), file.fileName(), QStringLiteral("ppp"),
                                           false, Reason::Dialup});
        }
    }
    return result;
}

// The pid file names of a run folder. The folder is watched through the system's
// change notifications: while nothing happens to it, an idle probe asks the file
// system nothing. Once something has happened (or where it cannot be watched) it
// is looked at again, and listed again only when its stamp shows it may have
// changed. The notifications arrive through the event loop, so a change is seen
// at the first probe made after the loop has run.
PppDialup::Listing PppDialup::listedPidFiles(std::size_t index, const QString& folder,
                                             QStringList* names, FileStamp* stamp) const {
    FolderListing& last = m_listings[index];
    if (last.valid && last.watcher && !last.changed) {
        *names = last.names;
        *stamp = last.stamp;
        return Listing::Ok;
    }
    if (!last.watcher && last.looked) {
        // Not watched (missing, unreadable, or refused by the notifications):
        // looked at each time, and watched again once the answer is another.
        const Listing listing = lookAtFolder(last, folder, names, stamp);
        if (listing == last.outcome) {
            return listing;
        }
        names->clear();
    }
    // The watch is made before the folder is looked at, so that no change falls
    // between the look and the watch.
    const bool watched = watchFolder(last, folder);
    const Listing listing = lookAtFolder(last, folder, names, stamp);
    last.looked = true;
    last.outcome = listing;
    if (!watched || listing != Listing::Ok) {
        last.watcher.reset();
    }
    return listing;
}

// The folder's pid files, listed again only when its stamp shows it may have
// changed since it was last listed.
PppDialup::Listing PppDialup::lookAtFolder(FolderListing& last, const QString& folder,
                                           QStringList* names, FileStamp* stamp) {
    const std::optional<FileStamp> now = FileStamp::of(folder);
    if (!now) {
        last.valid = false;
        return errno == ENOENT || errno == ENOTDIR ? Listing::Missing : Listing::Unreadable;
    }
    if (last.valid && FileStamp::unchangedSince(last.stamp, last.listedAtNs, *now)) {
        *names = last.names;
        *stamp = last.stamp;
        return Listing::Ok;
    }
    last.valid = false;
    const qint64 listedAt = wallClockNs();
    const Listing listing = listPidFiles(folder, *now, names, stamp);
    if (listing == Listing::Ok) {
        last.valid = true;
        last.stamp = *stamp;
        last.listedAtNs = listedAt;
        last.names = *names;
    }
    return listing;
}

bool PppDialup::watchFolder(FolderListing& listing, const QString& folder) const {
    listing.watcher.reset();
    listing.changed = false;
    auto watcher = std::make_unique<QFileSystemWatcher>();
    // The watcher belongs to the listing and goes with it.
    FolderListing* target = &listing;
    QObject::connect(watcher.get(), &QFileSystemWatcher::directoryChanged,
                     [target] { target->changed = true; });
    if (!watcher->addPath(folder)) {
        return false;
    }
    // A folder reached through a link (var/run is usually one): the link could
    // be pointed elsewhere, which only the folder holding it would tell.
    const QFileInfo info(folder);
    if (info.isSymLink() && !watcher->addPath(info.absolutePath())) {
        return false;
    }
    listing.watcher = std::move(watcher);
    return true;
}

QList<PppDialup::Link> PppDialup::links(int* error) const {
    *error = 0;
    // Links by pid: one pppd may have both ppp-NAME.pid and pppN.pid.
    QMap<qint64, Link> byPid;
    QMap<qint64, QString> linkNames;
    QList<std::pair<dev_t, ino_t>> seenFolders;
    for (std::size_t f = 0; f < kRunFolders.size(); ++f) {
        const QString folder = path(QLatin1String(kRunFolders[f]));
        QStringList names;
        FileStamp stamp;
        const Listing listing = listedPidFiles(f, folder, &names, &stamp);
        if (listing == Listing::Missing) {
            continue;
        }
        if (listing == Listing::Unreadable) {
            *error = dialup_error::PppRunUnreadable;
            return {};
        }
        if (seenFolders.contains(std::make_pair(stamp.device, stamp.inode))) {
            continue; // var/run is usually a link to run
        }
        seenFolders.append(std::make_pair(stamp.device, stamp.inode));
        for (const QString& name : names) {
            const QString stem = name.chopped(4);
            const bool isLinkFile = stem.startsWith(QLatin1String("ppp-")) && stem.size() > 4;
            const bool isUnitFile = pppUnit(stem) >= 0;
            if (!isLinkFile && !isUnitFile) {
                continue;
            }
            QByteArray bytes;
            if (!readSmallFile(folder + QLatin1Char('/') + name, kPidFileLimit, &bytes)) {
                continue;
            }
            const QByteArrayList lines = bytes.split('\n');
            const qint64 pid = parsePid(lines.value(0));
            if (pid == 0) {
                continue;
            }
            QString interfaceName = isUnitFile ? stem : QString::fromUtf8(lines.value(1).trimmed());
            if (!interfaceName.isEmpty() && !isInterfaceName(interfaceName)) {
                continue;
            }
            Link& link = byPid[pid];
            link.pid = pid;
            if (link.interfaceName.isEmpty()) {
                link.interfaceName = interfaceName;
            }
            if (isLinkFile) {
                linkNames[pid] = stem.mid(4);
            }
        }
    }

    QList<Link> result;
    for (Link& link : byPid) {
        // Only a pid file of a running pppd counts; a stale one is left by a crash.
        QByteArray cmdline;
        if (!readSmallFile(path(QStringLiteral("proc/%1/cmdline").arg(link.pid)), kCmdlineLimit,
                           &cmdline)) {
            continue;
        }
        const QByteArrayList arguments = cmdline.split('\0');
        const QByteArray program = arguments.value(0);
        if (program != "pppd" && !program.endsWith("/pppd")) {
            continue;
        }
        QString peer;
        for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
            if (arguments.at(i) == "call" && !arguments.at(i + 1).isEmpty()) {
                peer = QString::fromUtf8(arguments.at(i + 1));
            }
        }
        if (peer.isEmpty()) {
            peer = linkNames.value(link.pid);
        }
        if (peer.isEmpty()) {
            peer = link.interfaceName;
        }
        if (peer.isEmpty()) {
            continue;
        }
        link.peer = peer;
        result.append(link);
    }
    std::stable_sort(result.begin(), result.end(), isLinkBefore);
    return result;
}

bool PppDialup::interfaceUp(const QString& interfaceName) const {
    if (!isInterfaceName(interfaceName)) {
        return false;
    }
    const QString folder = path(QStringLiteral("sys/class/net/%1/").arg(interfaceName));
    QByteArray state;
    if (readSmallFile(folder + QStringLiteral("operstate"), kSysFileLimit, &state)) {
        state = state.trimmed();
        if (state == "up") {
            return true;
        }
        if (!state.isEmpty() && state != "unknown") {
            return false;
        }
    }
    // Point-to-point interfaces usually report "unknown": their flags tell.
    QByteArray flagsText;
    if (!readSmallFile(folder + QStringLiteral("flags"), kSysFileLimit, &flagsText)) {
        return false;
    }
    bool ok = false;
    const uint flags = QString::fromLatin1(flagsText.trimmed()).toUInt(&ok, 0);
    return ok && (flags & (kIffUp | kIffRunning)) == (kIffUp | kIffRunning);
}

bool PppDialup::isConnected() {
    int error = 0;
    const QList<Link> running = links(&error);
    if (error != 0 || running.isEmpty()) {
        return false;
    }
    // Only the first link is looked at.
    const Link& first = running.first();
    return !first.interfaceName.isEmpty() && interfaceUp(first.interfaceName);
}

DialupService::Active PppDialup::activeConnection() {
    Active result;
    const QList<Link> running = links(&result.error);
    if (result.error == 0 && !running.isEmpty()) {
        result.any = true;
        result.name = running.last().peer;
        result.kind = QStringLiteral("ppp");
        result.interfaceName = running.last().interfaceName;
    }
    return result;
}

} // namespace horodial
