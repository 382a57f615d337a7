#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>
#include <sys/types.h>

namespace horodial {

// What stat says of a file or a folder: enough to tell, without reading it again,
// that what was read from it still stands. The probes run every second and a stat
// is far cheaper than opening, reading and parsing.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    mode_t mode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0; // nanoseconds since the epoch
    qint64 changedNs = 0;  // inode change time, which no one can set by hand

    // Older timestamps than this before a read are trusted: a change made in the
    // same timestamp tick as the read (coarse clocks, two seconds on FAT) would
    // leave the stamp as it was.
    static constexpr qint64 TrustAfterNs = 2'000'000'000;

    bool operator==(const FileStamp&) const = default;

    // The stamp of a path (symbolic links followed) or of an open descriptor;
    // nothing when stat fails, errno then says why.
    static std::optional<FileStamp> of(const QString& path);
    static std::optional<FileStamp> ofDescriptor(int fd);

    // True when what was read at readAtNs, when the file had the stamp `read`,
    // is what the file holds now that it has the stamp `now`: the same file,
    // unchanged, and changed last well before the read began.
    static bool unchangedSince(const FileStamp& read, qint64 readAtNs, const FileStamp& now);
};

// The wall clock in nanoseconds since the epoch, as file timestamps count.
qint64 wallClockNs();

} // namespace horodial
