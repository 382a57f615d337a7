#include "assoc/SortedEntryNames.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <numeric>

namespace horodial {

namespace {

// Unaccented letters, digits, spaces and round brackets (as in "Club (20h)").
// On such texts the French collation with letter case ignored orders exactly as
// the case-folded code points do (space, "(", ")", digits, letters, a shorter
// text before its longer sequels), so plain names are sorted without opening the
// collation library: a program whose names are all plain then never maps its
// tables, which would stay resident for as long as the program runs.
bool plainText(const QString& text) {
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
               u == u' ' || u == u'(' || u == u')';
    });
}

} // namespace

std::vector<qsizetype> sortedPositions(const QStringList& texts) {
    std::vector<qsizetype> order(static_cast<std::size_t>(texts.size()));
    std::iota(order.begin(), order.end(), qsizetype(0));
    if (std::all_of(texts.cbegin(), texts.cend(), plainText)) {
        std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
            return texts.at(a).compare(texts.at(b), Qt::CaseInsensitive) < 0;
        });
        return order;
    }
    QCollator collator{QLocale(QLocale::French, QLocale::France)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Each text's collation key is made once: comparing keys gives the
    // collator's order at a fraction of the cost of comparing the texts, which
    // counts for the hundreds of plans listed at the start.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(static_cast<std::size_t>(texts.size()));
    for (const QString& text : texts) {
        keys.push_back(collator.sortKey(text));
    }
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return keys[static_cast<std::size_t>(a)].compare(keys[static_cast<std::size_t>(b)]) < 0;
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
