/*
 * Shared test setup. A process-wide failure handler that failTest calls and each test main may
 * replace. A fixed time zone, locale and test-mode standard paths. A data folder that removes
 * itself and reports failed writes through that handler. A scoped cap on file size, and a decoder
 * for hex text.
 */
#include "TestEnvironment.h"

#include <QFile>
#include <QLocale>
#include <QStandardPaths>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

namespace horodial::test {

namespace {

// A function-local static is made on first use, so a failTest before any setTestFailureHandler
// reaches the aborting default.
std::function<void(const QString&)>& failureHandler() {
    // With no framework's handler installed a failure ends the process: it must
    // never pass unseen.
    static std::function<void(const QString&)> handler = [](const QString& why) {
        std::fprintf(stderr, "test failure: %s\n", qPrintable(why));
        std::abort();
    };
    return handler;
}

} // namespace

void failTest(const QString& why) {
    failureHandler()(why);
}

void setTestFailureHandler(std::function<void(const QString&)> handler) {
    failureHandler() = std::move(handler);
}

void initEnvironment() {
    // Set in the environment, so this process and any program it starts after this both see it.
    qputenv("TZ", "Europe/Paris");
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    QStandardPaths::setTestModeEnabled(true);
}

TempDataDir::TempDataDir() {
    m_dir.setAutoRemove(true);
}

QString TempDataDir::path() const {
    // The trailing slash lets file("x") be a plain concatenation.
    return m_dir.path() + QLatin1Char('/');
}

QByteArray TempDataDir::read(const QString& name) const {
    QFile f(file(name));
    if (!f.open(QIODevice::ReadOnly)) {
        return QByteArray();
    }
    return f.readAll();
}

void TempDataDir::write(const QString& name, const QByteArray& bytes) const {
    QFile f(file(name));
    // A short write or a failed flush fails the test just like a failed open.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() ||
        !f.flush()) {
        failTest(QStringLiteral("cannot write %1: %2").arg(f.fileName(), f.errorString()));
    }
}

bool TempDataDir::exists(const QString& name) const {
    return QFile::exists(file(name));
}

FileSizeLimit::FileSizeLimit(long bytes) {
    // Ignoring SIGXFSZ matters: otherwise a write past the limit would kill the process, whereas
    // ignored it makes the write fail with EFBIG.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit lim{};
    getrlimit(RLIMIT_FSIZE, &lim);
    // Only the soft limit changes and the hard limit stays, so the destructor may raise it back.
    m_oldSoft = lim.rlim_cur;
    lim.rlim_cur = static_cast<rlim_t>(bytes);
    setrlimit(RLIMIT_FSIZE, &lim);
}

FileSizeLimit::~FileSizeLimit() {
    rlimit lim{};
    getrlimit(RLIMIT_FSIZE, &lim);
    lim.rlim_cur = m_oldSoft;
    setrlimit(RLIMIT_FSIZE, &lim);
}

QByteArray hex(const char* text) {
    // For example "0A FF" becomes "0AFF", then the two bytes 0x0A and 0xFF.
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

} // namespace horodial::test
