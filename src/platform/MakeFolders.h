#pragma once

#include <QString>

#include <sys/types.h>

namespace horodial {

// Creates the folder and the missing folders above it with the given mode (less
// the umask). Returns 0 when the folder is there, otherwise the error number of
// the first folder that could not be made: ENOTDIR when a file is in the way.
int makeFolders(const QString& folder, mode_t mode);

} // namespace horodial
