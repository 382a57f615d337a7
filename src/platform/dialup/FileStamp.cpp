/*
 * Reduces a stat result to the fields that tell whether a file is still what was read. Timestamps
 * become nanoseconds on the same scale as wallClockNs, so unchangedSince can compare them with a
 * read time taken from that clock.
 */
#include "platform/dialup/FileStamp.h"

#include <QFile>

#include <sys/stat.h>
#include <time.h>

namespace horodial {

namespace {

qint64 nanoseconds(const timespec& t) {
    // 3 s and 250 ns give 3'000'000'250.
    return static_cast<qint64>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

FileStamp stampOf(const struct stat& info) {
    FileStamp s;
    s.device = info.st_dev;
    s.inode = info.st_ino;
    s.mode = info.st_mode;
    s.size = info.st_size;
    s.modifiedNs = nanoseconds(info.st_mtim);
    s.changedNs = nanoseconds(info.st_ctim);
    return s;
}

} // namespace

std::optional<FileStamp> FileStamp::of(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        return std::nullopt;
    }
    return stampOf(info);
}

std::optional<FileStamp> FileStamp::ofDescriptor(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return std::nullopt;
    }
    return stampOf(info);
}

bool FileStamp::unchangedSince(const FileStamp& read, qint64 readAtNs, const FileStamp& now) {
    // A read at 10 s trusts only a stamp whose modification and change times both fall before 8 s.
    const qint64 trustedBefore = readAtNs - TrustAfterNs;
    return read == now && now.modifiedNs < trustedBefore && now.changedNs < trustedBefore;
}

qint64 wallClockNs() {
    timespec t{};
    ::clock_gettime(CLOCK_REALTIME, &t);
    return nanoseconds(t);
}

} // namespace horodial
