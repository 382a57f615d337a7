/*
 * Turns a folder into an absolute path with dot segments and doubled slashes removed and one
 * trailing slash; the default folder sits under the user's generic data location.
 */
#include "platform/DataFolderPath.h"

#include <QDir>
#include <QStandardPaths>

namespace horodial {

QString defaultDataFolder() {
    return dataFolderPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                          QStringLiteral("/horodial"));
}

QString dataFolderPath(const QString& folder) {
    QString path = QDir::cleanPath(QDir(folder).absolutePath());
    // cleanPath keeps a slash only on the root, so "/" stays "/" instead of becoming "//".
    if (!path.endsWith(QLatin1Char('/'))) {
        path += QLatin1Char('/');
    }
    return path;
}

} // namespace horodial
