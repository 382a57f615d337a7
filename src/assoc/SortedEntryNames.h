#pragma once

#include <QStringList>

namespace horodial {

// Phonebook entry names in the order a sorted list box shows them: French
// collation, letter case ignored, names that compare equal kept in their order.
QStringList sortedEntryNames(QStringList names);

} // namespace horodial
