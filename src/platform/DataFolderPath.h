#pragma once

#include <QString>

namespace horodial {

// The per-user data folder: $XDG_DATA_HOME/horodial/ (~/.local/share/horodial/).
QString defaultDataFolder();

// The folder with exactly one "/" at its end; a relative folder is made absolute.
QString dataFolderPath(const QString& folder);

} // namespace horodial
