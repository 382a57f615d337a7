/*
 * Reads a network interface's received and sent byte counts from its sysfs statistics files.
 * read() checks the name, opens rx_bytes and tx_bytes under the root, and keeps both descriptors
 * open for the same interface. Each reading rereads both files from offset zero and parses a
 * decimal number. Any failed open or read closes both, and the next call opens them again.
 */
#include "platform/InterfaceCounters.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace horodial {

namespace {

// An interface name as the kernel allows it: no slash, not "." or "..".
bool isInterfaceName(const QString& name) {
    // The kernel limits names to 15 characters; a slash or a dot name could point the path outside
    // the interface's folder.
    return !name.isEmpty() && name.size() < 16 && !name.contains(QLatin1Char('/')) &&
           name != QLatin1String(".") && name != QLatin1String("..");
}

int openCounter(const QString& path) {
    // O_CLOEXEC keeps the descriptor from leaking into programs this process starts.
    return ::open(path.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
}

// A counter file's decimal number, read from its start.
std::optional<quint64> readCounter(int fd) {
    char buf[32];
    ssize_t n;
    do {
        // Reading at offset zero gets a fresh value from the sysfs file without seeking; a read
        // cut short by a signal is retried.
        n = ::pread(fd, buf, sizeof buf, 0);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) {
        return std::nullopt;
    }
    quint64 value = 0;
    ssize_t i = 0;
    for (; i < n && buf[i] >= '0' && buf[i] <= '9'; ++i) {
        const auto digit = static_cast<quint64>(buf[i] - '0');
        // Rejects a number that would overflow: value*10+digit must not exceed the largest
        // quint64.
        if (value > (~quint64(0) - digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 + digit;
    }
    // Fails when there are no digits, or when something other than a newline follows them.
    if (i == 0 || (i < n && buf[i] != '\n')) {
        return std::nullopt;
    }
    return value;
}

} // namespace

InterfaceCounters::InterfaceCounters(QString root) : m_root(std::move(root)) {
    if (!m_root.endsWith(QLatin1Char('/'))) {
        m_root += QLatin1Char('/');
    }
}

InterfaceCounters::~InterfaceCounters() {
    close();
}

void InterfaceCounters::close() {
    if (m_rx >= 0) {
        ::close(m_rx);
    }
    if (m_tx >= 0) {
        ::close(m_tx);
    }
    // -1 marks both as closed, and clearing the name makes the next read open them again.
    m_rx = m_tx = -1;
    m_open.clear();
}

std::optional<InterfaceCounters::Reading> InterfaceCounters::read(const QString& interfaceName) {
    if (interfaceName != m_open || m_rx < 0) {
        close();
        if (!isInterfaceName(interfaceName)) {
            return std::nullopt;
        }
        const QString folder = m_root + QStringLiteral("sys/class/net/") + interfaceName +
                               QStringLiteral("/statistics/");
        m_rx = openCounter(folder + QStringLiteral("rx_bytes"));
        m_tx = openCounter(folder + QStringLiteral("tx_bytes"));
        // If only one file opened, it is closed too, so the two are always open together.
        if (m_rx < 0 || m_tx < 0) {
            close();
            return std::nullopt;
        }
        m_open = interfaceName;
    }
    const auto rx = readCounter(m_rx);
    const auto tx = readCounter(m_tx);
    if (!rx || !tx) {
        // The interface was removed (its files answer ENODEV) or the files are
        // not counters: opened again at the next reading.
        close();
        return std::nullopt;
    }
    return Reading{*rx, *tx};
}

} // namespace horodial
