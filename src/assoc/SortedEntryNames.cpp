#include "assoc/SortedEntryNames.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <numeric>

namespace horodial {

std::vector<qsizetype> sortedPositions(const QStringList& texts) {
    QCollator collator{QLocale(QLocale::French, QLocale::France)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<qsizetype> order(static_cast<std::size_t>(texts.size()));
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return collator.compare(texts.at(a), texts.at(b)) < 0;
    });
    return order;
}

QStringList sortedEntryNames(QStringList names) {
    QStringList sorted;
    sorted.reserve(names.size());
    for (const qsizetype i : sortedPositions(names)) {
        sorted.append(names.at(i));
    }
    return sorted;
}

} // namespace horodial
