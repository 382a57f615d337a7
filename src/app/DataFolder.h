#pragma once

#include <QString>

namespace horodial {

// Creates the folder when it is missing and checks that files can be created and
// written in it, leaving nothing behind. Returns an empty text when the folder is
// ready, otherwise what went wrong.
QString prepareDataFolder(const QString& folder);

// A data file of the folder that is there but cannot be read, and why.
struct UnreadableFile {
    QString path; // empty when every data file can be read
    QString reason;
};
// The first data file that exists and cannot be read. A missing file is no
// problem: the program creates it empty.
UnreadableFile unreadableDataFile(const QString& folder);

} // namespace horodial
