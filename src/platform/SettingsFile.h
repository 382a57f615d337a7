#pragma once

#include <QString>

namespace horodial {

// The program's settings file (INI) in the user's configuration folder:
// configFolder/horodial/notifications.ini. It holds the notifications' settings
// and the connections the user chose to follow.
QString settingsFile(const QString& configFolder);

} // namespace horodial
