/*
 * Simulates a dial-up service from one text file. read() gives the parsed State, which is kept as
 * long as a file-system watcher reports no change. Otherwise look() is called; it reuses the last
 * parse when the file's stamp is unchanged and else goes through readFile() and parse(). entries,
 * activeConnection, isConnected and counters each call read() and build their answers from that
 * State. They use activeReason to decide whether a listed connection is followed. The cached
 * answer, the watcher and the last read live in members changed from const methods, and watcher
 * notices arrive through the event loop.
 */
#include "platform/dialup/SimulatedDialup.h"

#include "platform/dialup/DialupErrors.h"
#include "platform/dialup/FollowRule.h"

#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace horodial {

namespace {

// Only space and tab separate words, so the splitting below treats other whitespace as part of a
// word.
bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// The first word of text, and the rest without its leading blanks.
QString firstWord(const QString& text, QString* rest) {
    // Example: "profile gsm yes My Phone" gives "profile", with rest "gsm yes My Phone"; text
    // without a blank gives the whole text and an empty rest.
    qsizetype end = 0;
    while (end < text.size() && !isBlank(text.at(end))) {
        ++end;
    }
    *rest = text.mid(end).trimmed();
    return text.left(end);
}

// The last word of text, and what comes before it without its trailing blanks.
QString lastWord(const QString& text, QString* before) {
    // Example: "Home modem connected yes" gives "yes", with before "Home modem connected".
    qsizetype split = text.size();
    while (split > 0 && !isBlank(text.at(split - 1))) {
        --split;
    }
    *before = text.left(split).trimmed();
    return text.mid(split);
}

// The device metered values an active line may end with; any other last word is taken as the
// connection's state.
bool isDeviceMetered(const QString& word) {
    static const QStringList values = {QStringLiteral("yes"), QStringLiteral("no"),
                                       QStringLiteral("guess-yes"), QStringLiteral("guess-no"),
                                       QStringLiteral("unknown")};
    return values.contains(word);
}

} // namespace

SimulatedDialup::SimulatedDialup(QString fileName) : m_fileName(std::move(fileName)) {}

SimulatedDialup::~SimulatedDialup() = default;

SimulatedDialup::State SimulatedDialup::read() const {
    if (m_watcher && !m_changed) {
        return m_answer; // watched, and nothing has happened since
    }
    // An unwatched answer is refreshed on every call.
    if (!m_watcher && m_looked) {
        // Not watched (a link, a folder or a pipe in the file's place, a file that
        // cannot be read): looked at each time, and watched again once what is
        // there gives another answer.
        State now = look();
        // Only the error codes are compared. An unwatched file that still reads without error
        // keeps being looked at each time and is not watched again.
        const bool same = now.error == m_answer.error;
        m_answer = std::move(now);
        if (same) {
            return m_answer;
        }
    }
    // The watch is made before the file is looked at, so that no change falls
    // between the look and the watch.
    const bool watched = watch();
    m_answer = look();
    m_looked = true;
    // Dropping the watcher sends the next call down the look-each-time path above.
    if (!watched || m_answer.error == dialup_error::SimUnreadable) {
        m_watcher.reset();
    }
    return m_answer;
}

bool SimulatedDialup::watch() const {
    // Any failure below returns with no watcher, or with a watcher that read() then drops.
    m_watcher.reset();
    m_changed = false;
    const QFileInfo file(m_fileName);
    const QString folder = file.absolutePath();
    // A link could be pointed elsewhere while what it points to stays as it was.
    if (file.isSymLink() || QFileInfo(folder).isSymLink()) {
        return false;
    }
    m_watcher = std::make_unique<QFileSystemWatcher>();
    // The lambda holds this, and the watcher is owned by this object, so the connections end with
    // it.
    const auto changed = [this] { m_changed = true; };
    QObject::connect(m_watcher.get(), &QFileSystemWatcher::fileChanged, changed);
    QObject::connect(m_watcher.get(), &QFileSystemWatcher::directoryChanged, changed);
    // The folder tells when the file appears, goes or is replaced; the file, when
    // it is written. A missing file is watched through its folder alone.
    if (!m_watcher->addPath(folder)) {
        return false;
    }
    // A missing file cannot be added but is covered by its folder's watch; an existing file that
    // cannot be added fails the watch.
    return m_watcher->addPath(file.absoluteFilePath()) || !file.exists();
}

SimulatedDialup::State SimulatedDialup::look() const {
    State state;
    // Only a regular file: a folder cannot be read and a pipe would block.
    const std::optional<FileStamp> now = FileStamp::of(m_fileName);
    if (!now) {
        // Forgetting the last read makes a file that comes back be read and parsed anew.
        m_last.reset();
        state.error = dialup_error::SimMissing;
        return state;
    }
    if (!S_ISREG(now->mode)) {
        m_last.reset();
        state.error = dialup_error::SimUnreadable;
        return state;
    }
    // The stamp shows nothing changed since the last read, so that parse, error included, is
    // returned without opening the file.
    if (m_last && FileStamp::unchangedSince(m_last->stamp, m_last->readAtNs, *now)) {
        return m_last->state;
    }
    return readFile();
}

SimulatedDialup::State SimulatedDialup::readFile() const {
    State state;
    // Cleared first, so every failure below leaves nothing cached.
    m_last.reset();
    // Taken before the open, so the recorded time is never later than the moment the content was
    // read.
    const qint64 readAt = wallClockNs();
    // Non-blocking: a pipe put in the file's place since the stat must not block.
    const int fd = ::open(QFile::encodeName(m_fileName).constData(),
                          O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        state.error = dialup_error::SimUnreadable;
        return state;
    }
    // The stamp of the open descriptor is the one cached, so it belongs to the file actually read,
    // not to whatever the path names now.
    const std::optional<FileStamp> stamp = FileStamp::ofDescriptor(fd);
    if (!stamp || !S_ISREG(stamp->mode)) {
        ::close(fd);
        state.error = dialup_error::SimUnreadable;
        return state;
    }
    // At most one byte more than allowed, in pieces: a small file costs a small buffer.
    QByteArray bytes;
    bool failed = false;
    char buffer[4096];
    while (bytes.size() <= MaxFileSize) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            failed = true;
            break;
        }
        if (n == 0) {
            break;
        }
        bytes.append(buffer, static_cast<qsizetype>(n));
    }
    ::close(fd);
    // The size is checked before the read error: an oversized file reports SimTooLarge even if a
    // later read failed.
    if (bytes.size() > MaxFileSize) {
        state.error = dialup_error::SimTooLarge;
        return state;
    }
    if (failed) {
        state.error = dialup_error::SimUnreadable;
        return state;
    }
    state = parse(bytes);
    // A malformed parse is cached as well, so the file is not parsed again until its stamp
    // changes.
    m_last = Read{*stamp, readAt, state};
    return state;
}

SimulatedDialup::State SimulatedDialup::parse(const QByteArray& bytes) {
    State state;
    const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    // Any line that fits no keyword makes the whole file malformed, and the lines already taken
    // are dropped.
    const State malformed{dialup_error::SimMalformed, {}, {}, {}, {}};
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
        }
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#'))) {
            continue;
        }
        QString rest;
        const QString keyword = firstWord(trimmed, &rest);
        if (keyword == QLatin1String("entry") && !rest.isEmpty()) {
            // The rest of the line is the name and key; such an entry is of kind gsm and not
            // metered.
            state.profiles.append(Profile{rest, rest, QStringLiteral("gsm"), false, Reason::None});
            continue;
        }
        if (keyword == QLatin1String("profile")) {
            QString afterKind;
            QString name;
            // Example: "profile pppoe yes Office line" gives kind pppoe, metered true and name
            // "Office line"; "unknown" counts as not metered. A bad profile line falls through to
            // the checks below, matches none and so is malformed.
            const QString kind = firstWord(rest, &afterKind);
            const QString metered = firstWord(afterKind, &name);
            const bool known = metered == QLatin1String("yes") || metered == QLatin1String("no") ||
                               metered == QLatin1String("unknown");
            if (!kind.isEmpty() && known && !name.isEmpty()) {
                state.profiles.append(
                    Profile{name, name, kind, metered == QLatin1String("yes"), Reason::None});
                continue;
            }
        }
        if (keyword == QLatin1String("interface") && !rest.isEmpty() &&
            !rest.contains(QLatin1Char(' ')) && !rest.contains(QLatin1Char('\t'))) {
            // A later interface line replaces an earlier one.
            state.interfaceName = rest;
            continue;
        }
        if (keyword == QLatin1String("counters")) {
            QString after;
            // Example: "counters 1200 340" gives received 1200 and sent 340. A third word makes
            // the second number fail to parse.
            const QString rx = firstWord(rest, &after);
            bool rxOk = false;
            bool txOk = false;
            const quint64 received = rx.toULongLong(&rxOk);
            const quint64 sent = after.toULongLong(&txOk);
            if (rxOk && txOk) {
                state.counters = InterfaceCounters::Reading{received, sent};
                continue;
            }
        }
        if (keyword == QLatin1String("active")) {
            QString before;
            // Example: "active Home modem connected guess-yes" gives metered guess-yes, state
            // connected and name "Home modem"; without a metered word the last word is the state.
            QString word = lastWord(rest, &before);
            QString metered;
            if (isDeviceMetered(word)) {
                metered = word;
                const QString withState = before;
                word = lastWord(withState, &before);
            }
            const QString& name = before;
            const bool connected = word == QLatin1String("connected");
            const bool dialling =
                word == QLatin1String("dialling") || word == QLatin1String("dialing");
            if (!name.isEmpty() && (connected || dialling)) {
                state.active.append(Connection{name, connected, metered});
                continue;
            }
        }
        return malformed;
    }
    return state;
}

DialupService::Reason SimulatedDialup::reasonOf(const Profile& profile) const {
    return follow_rule::profileReason(profile.kind, profile.metered, profile.key, m_chosen);
}

DialupService::Reason SimulatedDialup::activeReason(const State& state,
                                                    const Connection& connection) const {
    // Without a matching profile line, an active connection is followed as dial-up.
    Reason reason = Reason::Dialup; // a dialled entry no profile line names
    for (const Profile& p : state.profiles) {
        if (p.name == connection.name) {
            reason = reasonOf(p);
            break;
        }
    }
    // A metered device only upgrades a connection that is not followed, or followed only by
    // choice; dial-up and metered profiles keep their reason.
    if ((reason == Reason::None || reason == Reason::Chosen) &&
        follow_rule::meteredNow(connection.metered)) {
        return Reason::MeteredNow;
    }
    return reason;
}

bool SimulatedDialup::isConnected() {
    // Only the first followed connection listed is looked at.
    const State state = read();
    if (state.error != 0) {
        return false;
    }
    for (const Connection& c : state.active) {
        // The first followed connection decides: if it is still dialling, the answer is false even
        // when a later one is connected.
        if (activeReason(state, c) != Reason::None) {
            return c.connected;
        }
    }
    return false;
}

DialupService::Entries SimulatedDialup::entries() {
    const State state = read();
    Entries result;
    result.error = state.error;
    if (state.error != 0) {
        return result;
    }
    // Every profile goes into profiles with its reason. Only followed ones go into names, with
    // reasons kept in step with names.
    for (Profile p : state.profiles) {
        p.reason = reasonOf(p);
        if (p.reason != Reason::None) {
            result.names.append(p.name);
            result.reasons.append(p.reason);
        }
        result.profiles.append(p);
    }
    for (const Connection& c : state.active) {
        // Connections followed only for their metered device are added once, after the profiles.
        if (activeReason(state, c) == Reason::MeteredNow && !result.names.contains(c.name)) {
            result.names.append(c.name);
            result.reasons.append(Reason::MeteredNow);
        }
    }
    return result;
}

DialupService::Active SimulatedDialup::activeConnection() {
    const State state = read();
    Active result;
    result.error = state.error;
    if (state.error != 0) {
        return result;
    }
    // There is no break, so the last followed connection in the file is the one reported.
    for (const Connection& c : state.active) {
        if (activeReason(state, c) == Reason::None) {
            continue;
        }
        result.any = true;
        result.name = c.name;
        result.kind = QStringLiteral("gsm");
        for (const Profile& p : state.profiles) {
            if (p.name == c.name) {
                result.kind = p.kind;
                break;
            }
        }
        result.metered = c.metered.isEmpty() ? QStringLiteral("unknown") : c.metered;
        // One interface line serves whichever connection is reported.
        result.interfaceName = state.interfaceName;
    }
    return result;
}

std::optional<InterfaceCounters::Reading> SimulatedDialup::counters(const QString& interfaceName) {
    const State state = read();
    if (state.error != 0 || interfaceName != state.interfaceName) {
        return std::nullopt;
    }
    // Counters come from the file when it has a counters line; otherwise the base service's
    // reading for that interface is used.
    return state.counters ? state.counters : DialupService::counters(interfaceName);
}

} // namespace horodial
