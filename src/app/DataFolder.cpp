#include "app/DataFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace horodial {

QString defaultDataFolder() {
    return dataFolderPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                          QStringLiteral("/horodial"));
}

QString dataFolderPath(const QString& folder) {
    QString path = QDir::cleanPath(QDir(folder).absolutePath());
    if (!path.endsWith(QLatin1Char('/'))) {
        path += QLatin1Char('/');
    }
    return path;
}

QString prepareDataFolder(const QString& folder) {
    const QFileInfo info(folder);
    if (info.exists() && !info.isDir()) {
        return QStringLiteral("ce n'est pas un dossier.");
    }
    if (!info.exists() && !QDir().mkpath(folder)) {
        return QStringLiteral("le dossier ne peut pas être créé.");
    }
    // A probe file, written and removed: the data files are created only once
    // the folder is known to take them.
    QTemporaryFile probe(folder + QStringLiteral(".horodial-probe-XXXXXX"));
    if (!probe.open()) {
        return QStringLiteral("impossible d'y créer un fichier (%1).").arg(probe.errorString());
    }
    if (probe.write("horodial", 8) != 8 || !probe.flush()) {
        return QStringLiteral("impossible d'y écrire (%1).").arg(probe.errorString());
    }
    return QString();
}

} // namespace horodial
