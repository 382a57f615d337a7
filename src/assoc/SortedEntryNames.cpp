#include "assoc/SortedEntryNames.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace horodial {

QStringList sortedEntryNames(QStringList names) {
    QCollator collator{QLocale(QLocale::French, QLocale::France)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(names.begin(), names.end(), [&collator](const QString& a, const QString& b) {
        return collator.compare(a, b) < 0;
    });
    return names;
}

} // namespace horodial
