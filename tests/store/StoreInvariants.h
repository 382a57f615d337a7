#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

namespace horodial::test {

// The bytes of every data file of a folder, by file name; a missing file is absent.
using FolderBytes = QMap<QString, QByteArray>;
FolderBytes readDataFiles(const QString& folder);
// Puts the files back exactly: writes those given, removes the others.
void writeDataFiles(const QString& folder, const FolderBytes& files);

// The counts at byte 1 of the files that have one, read from the raw bytes.
struct StoreCounts {
    int log = 0;
    int plans = 0;
    int assocs = 0;
};
StoreCounts readCounts(const FolderBytes& files);

// Checks, from the raw bytes alone (none of the store's readers), what every
// reader of the data files relies on: each counted log slot holds a whole record
// numbered for its slot; each counted plan has its plan record, its reset day and
// its settings; the default plan is none or a live plan; each counted association
// has a name and a plan, none of them twice; every state value is well formed.
// Returns one line for each fault found.
QStringList storeInvariantFaults(const FolderBytes& files);

} // namespace horodial::test
