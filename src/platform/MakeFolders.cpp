/*
 * Makes each missing folder of a path, from the top down, and stops at the first folder that
 * cannot be made.
 */
#include "platform/MakeFolders.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <sys/stat.h>

namespace horodial {

int makeFolders(const QString& folder, mode_t mode) {
    const QByteArray path = QFile::encodeName(QDir::cleanPath(folder));
    // Each slash and the path's end close one prefix: "/a/b" gives "/a", then "/a/b". The leading
    // "/" is never tried.
    for (qsizetype end = 1; end <= path.size(); ++end) {
        if (end < path.size() && path.at(end) != '/') {
            continue;
        }
        const QByteArray part = path.left(end);
        struct stat st {};
        if (::stat(part.constData(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) {
                return ENOTDIR;
            }
            continue;
        }
        // A folder that appears between stat and mkdir counts as made.
        if (::mkdir(part.constData(), mode) != 0 && errno != EEXIST) {
            return errno;
        }
    }
    return 0;
}

} // namespace horodial
