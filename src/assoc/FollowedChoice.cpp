/*
 * Reads and writes the chosen profile keys as one string-list value in an INI settings file, whose
 * path settingsFile derives from the configuration folder.
 */
#include "assoc/FollowedChoice.h"

#include "platform/SettingsFile.h"

#include <QSettings>
#include <QStandardPaths>

namespace horodial {

namespace {

const QString kChosen = QStringLiteral("followed/chosen");

} // namespace

FollowedChoice::FollowedChoice(const QString& configFolder) : m_file(settingsFile(configFolder)) {}

QString FollowedChoice::userConfigFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QStringList FollowedChoice::read() const {
    const QSettings settings(m_file, QSettings::IniFormat);
    QStringList keys = settings.value(kChosen).toStringList();
    keys.removeAll(QString());
    // Empty keys and repeats are dropped, so the list holds each key at most once whatever the
    // file contains.
    keys.removeDuplicates();
    return keys;
}

bool FollowedChoice::write(const QStringList& keys) const {
    QSettings settings(m_file, QSettings::IniFormat);
    if (keys.isEmpty()) {
        settings.remove(kChosen);
    } else {
        settings.setValue(kChosen, keys);
    }
    // sync() forces the write now, so status() can report a failure before returning.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace horodial
