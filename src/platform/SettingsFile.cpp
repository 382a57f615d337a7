/*
 * Builds the settings path by joining configFolder and horodial/notifications.ini.
 */
#include "platform/SettingsFile.h"

#include <QDir>

namespace horodial {

QString settingsFile(const QString& configFolder) {
    return QDir(configFolder).filePath(QStringLiteral("horodial/notifications.ini"));
}

} // namespace horodial
