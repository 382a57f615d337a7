#pragma once

#include <QStringList>

#include <vector>

namespace horodial {

// Phonebook entry names in the order a sorted list box shows them: French
// collation, letter case ignored, names that compare equal kept in their order.
QStringList sortedEntryNames(QStringList names);

// The same order given as the positions of the texts: the first is the
// position of the text shown first. For lists whose items carry data.
std::vector<qsizetype> sortedPositions(const QStringList& texts);

} // namespace horodial
