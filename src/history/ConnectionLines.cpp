#include "history/ConnectionLines.h"

#include "history/MoneyColumn.h"
#include "shared/Align.h"
#include "shared/Tariff.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <numeric>
#include <utility>

namespace horodial {

namespace {

// esp2 of a byte value, held without allocation: a line is built from five of them.
struct ShortText {
    std::array<char16_t, 4> units{};
    qsizetype size = 0;
};

const std::array<ShortText, 256>& esp2Bytes() {
    static const std::array<ShortText, 256> table = [] {
        std::array<ShortText, 256> t;
        for (int i = 0; i < 256; ++i) {
            const QString s = esp2(i);
            t[static_cast<std::size_t>(i)].size = s.size();
            std::copy_n(s.utf16(), s.size(), t[static_cast<std::size_t>(i)].units.begin());
        }
        return t;
    }();
    return table;
}

void append(LineUnits& out, const ShortText& t) {
    out.appendShort(t.units, t.size);
}

// The characters 3 and 4 of the year written in full, as the line shows it.
void appendYearDigits(LineUnits& out, int year) {
    char digits[12];
    const char* end = std::to_chars(digits, digits + sizeof digits, year).ptr;
    for (const char* c = digits + 2; c < end && c < digits + 4; ++c) {
        out.append(char16_t(*c));
    }
}

// Below 100 each field is written in two characters, a space before a single
// digit; a space sorts before the digits, so the texts order as the numbers.
bool twoCharacterFields(const TarcomRec& r) {
    return r.jour < 100 && r.mois < 100 && r.heure < 100 && r.minute < 100 && r.seconde < 100;
}

// The rank of each plan's name in the order of the texts, names equal but for
// case sharing one rank; indexed by plan number.
std::vector<quint8> nameRanks(const std::vector<QString>& names) {
    std::vector<std::size_t> byName(names.size());
    std::iota(byName.begin(), byName.end(), 0);
    std::stable_sort(byName.begin(), byName.end(), [&names](std::size_t a, std::size_t b) {
        return compareFolded(names[a], names[b]) < 0;
    });
    std::vector<quint8> rank(names.size());
    int r = 0;
    for (std::size_t i = 0; i < byName.size(); ++i) {
        if (i > 0 && compareFolded(names[byName[i - 1]], names[byName[i]]) != 0) {
            ++r;
        }
        rank[byName[i]] = static_cast<quint8>(r);
    }
    return rank;
}

// What a line's text begins with, in one number that orders as the texts do:
// year, month, day, hours, minutes, seconds, then the plan name's rank. Every
// field stands at the same place in the lines of one year, the plan name is 15
// characters, and lines whose numbers are equal differ, if at all, after it.
quint64 orderKey(const TarcomRec& r, quint8 nameRank) {
    return quint64(r.annee + 32768) << 43 | quint64(r.mois) << 36 | quint64(r.jour) << 29 |
           quint64(r.heure) << 22 | quint64(r.minute) << 15 | quint64(r.seconde) << 8 | nameRank;
}

struct Entry {
    quint64 key;
    quint32 index; // in the chosen connections: equal lines keep their order
};

// Sorts the entries on their keys, equal keys keeping their order: a radix
// sort, 11 bits at a time, that passes over a digit all the keys share. A
// full log is sorted in a few passes over its entries, without a comparison.
void sortByKey(std::vector<Entry>& entries) {
    constexpr int kBits = 11;
    constexpr int kPasses = 6; // 66 bits, the key has 59
    constexpr quint64 kMask = (quint64(1) << kBits) - 1;
    std::vector<std::array<quint32, std::size_t(1) << kBits>> counts(kPasses);
    for (const Entry& e : entries) {
        for (int p = 0; p < kPasses; ++p) {
            ++counts[static_cast<std::size_t>(p)][e.key >> (p * kBits) & kMask];
        }
    }
    // The second buffer is kept from one build to the next: taken afresh for
    // each build of a full log, its pages cost more than the sort itself.
    static thread_local std::vector<Entry> sorted;
    sorted.resize(entries.size());
    for (int p = 0; p < kPasses; ++p) {
        auto& count = counts[static_cast<std::size_t>(p)];
        if (std::find(count.begin(), count.end(), entries.size()) != count.end()) {
            continue;
        }
        quint32 start = 0;
        for (quint32& n : count) {
            start += std::exchange(n, start);
        }
        for (const Entry& e : entries) {
            sorted[count[e.key >> (p * kBits) & kMask]++] = e;
        }
        entries.swap(sorted);
    }
}

} // namespace

ConnectionLineWriter::ConnectionLineWriter(const std::vector<QString>& names) : m_names(names) {}

void ConnectionLineWriter::write(const TarcomRec& r, LineUnits& out) const {
    static const auto& esp2Of = esp2Bytes();
    const MoneyColumn& money = MoneyColumn::instance();
    append(out, esp2Of[r.jour]);
    out.append(u'-');
    append(out, esp2Of[r.mois]);
    out.append(u'-');
    appendYearDigits(out, r.annee);
    out.append(u' ');
    append(out, esp2Of[r.heure]);
    out.append(u'h');
    append(out, esp2Of[r.minute]);
    out.append(u'\'');
    append(out, esp2Of[r.seconde]);
    out.append(u' ');
    out.append(u' ');
    out.append(QStringView(m_names[r.fai]));
    const Charge c = chargeOf(r.tarif, r.heure, r.minute, r.seconde);
    if (c.francs) {
        money.append(*c.francs / tariff::kFrancsPerEuro, out);
        out.append(u'€');
        money.append(*c.francs, out);
        out.append(u'F');
        out.append(u' ');
        out.append(u' ');
    }
    out.append(QStringView(c.tariffText));
}

namespace {

// Whether the order can be taken from the records' fields (see connectionLines).
bool orderFromFields(const std::vector<const TarcomRec*>& chosen,
                     const std::vector<QString>& names) {
    return names.size() <= 256 && std::all_of(chosen.begin(), chosen.end(), [](const TarcomRec* r) {
               return twoCharacterFields(*r);
           });
}

// The text of each chosen connection's line, in the order the records lie.
std::vector<QString> lineTexts(const std::vector<const TarcomRec*>& chosen,
                               const std::vector<QString>& names) {
    const ConnectionLineWriter writer(names);
    LineUnits units;
    std::vector<QString> texts;
    texts.reserve(chosen.size());
    for (const TarcomRec* r : chosen) {
        units.clear();
        writer.write(*r, units);
        texts.push_back(units.toString());
    }
    return texts;
}

// Every line made, then put in order by afficon.
std::vector<HistoryLine> linesByAfficon(const std::vector<const TarcomRec*>& chosen,
                                        const std::vector<QString>& names, int ordretri,
                                        std::vector<quint32>* shownOrder) {
    std::vector<QString> texts = lineTexts(chosen, names);
    std::vector<HistoryLine> lines;
    lines.reserve(chosen.size());
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        // afficon orders on the texts and years alone: the item data carries
        // each line's index through it.
        lines.push_back({std::move(texts[i]), static_cast<int>(i) + 1, chosen[i]->annee});
    }
    lines = afficon(std::move(lines), ordretri);
    if (shownOrder) {
        shownOrder->clear();
    }
    for (HistoryLine& l : lines) {
        if (l.data > 0) {
            const auto i = static_cast<std::size_t>(l.data - 1);
            if (shownOrder) {
                shownOrder->push_back(quint32(i));
            }
            l.data = chosen[i]->number();
        }
    }
    return lines;
}

// The chosen connections in the order of the records' fields, in shown order.
// Lines equal on their fields are put in order by orderTies(first, last).
template <typename OrderTies>
std::vector<Entry> fieldOrder(const std::vector<const TarcomRec*>& chosen,
                              const std::vector<QString>& names, int ordretri,
                              std::vector<quint32>* shownOrder, OrderTies orderTies) {
    const std::vector<quint8> ranks = nameRanks(names);
    std::vector<Entry> order;
    order.reserve(chosen.size());
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        order.push_back({orderKey(*chosen[i], ranks[chosen[i]->fai]), quint32(i)});
    }
    sortByKey(order);
    // Same date, duration and plan name: the rest of the texts decides.
    for (auto first = order.begin(); first != order.end();) {
        const auto last = std::find_if(first, order.end(),
                                       [key = first->key](const Entry& e) { return e.key != key; });
        if (last - first > 1) {
            orderTies(first, last);
        }
        first = last;
    }
    if (ordretri == 1) {
        std::reverse(order.begin(), order.end());
    }
    if (shownOrder) {
        shownOrder->clear();
        shownOrder->reserve(order.size());
        for (const Entry& e : order) {
            shownOrder->push_back(e.index);
        }
    }
    return order;
}

// Whether a separator goes before the k-th line of order.
bool monthChanges(const std::vector<const TarcomRec*>& chosen, const std::vector<Entry>& order,
                  std::size_t k) {
    return k > 0 && chosen[order[k].index]->mois != chosen[order[k - 1].index]->mois;
}

// The lines in the order of the records' fields, each made when its turn comes
// (and, to order them, those that tie on their fields).
void streamFromFields(const std::vector<const TarcomRec*>& chosen,
                      const std::vector<QString>& names, int ordretri, HistoryLineSink& sink,
                      std::vector<quint32>* shownOrder) {
    const ConnectionLineWriter writer(names);
    LineUnits units;
    std::vector<QString> texts;
    std::vector<std::size_t> byText;
    std::vector<Entry> tied;
    const auto orderTies = [&](std::vector<Entry>::iterator first,
                               std::vector<Entry>::iterator last) {
        texts.clear();
        for (auto e = first; e != last; ++e) {
            units.clear();
            writer.write(*chosen[e->index], units);
            texts.push_back(units.toString());
        }
        byText.resize(texts.size());
        std::iota(byText.begin(), byText.end(), 0);
        std::stable_sort(byText.begin(), byText.end(), [&texts](std::size_t a, std::size_t b) {
            return compareFolded(texts[a], texts[b]) < 0;
        });
        tied.assign(first, last);
        for (std::size_t k = 0; k < byText.size(); ++k) {
            first[static_cast<std::ptrdiff_t>(k)] = tied[byText[k]];
        }
    };
    const std::vector<Entry> order = fieldOrder(chosen, names, ordretri, shownOrder, orderTies);
    for (std::size_t k = 0; k < order.size(); ++k) {
        if (monthChanges(chosen, order, k)) {
            sink.separator();
        }
        const TarcomRec& r = *chosen[order[k].index];
        units.clear();
        writer.write(r, units);
        sink.line(units.view(), r.number(), r.annee);
    }
}

// The same lines, kept: the texts are made in log order, the order in which
// the records lie, then handed over to their lines.
std::vector<HistoryLine> keepFromFields(const std::vector<const TarcomRec*>& chosen,
                                        const std::vector<QString>& names, int ordretri,
                                        std::vector<quint32>* shownOrder) {
    std::vector<QString> texts = lineTexts(chosen, names);
    const auto orderTies = [&texts](std::vector<Entry>::iterator first,
                                    std::vector<Entry>::iterator last) {
        std::stable_sort(first, last, [&texts](const Entry& a, const Entry& b) {
            return compareFolded(texts[a.index], texts[b.index]) < 0;
        });
    };
    const std::vector<Entry> order = fieldOrder(chosen, names, ordretri, shownOrder, orderTies);
    std::vector<HistoryLine> lines;
    lines.reserve(order.size() + order.size() / 8 + 1);
    for (std::size_t k = 0; k < order.size(); ++k) {
        if (monthChanges(chosen, order, k)) {
            lines.push_back({historySeparator(), 0, 0});
        }
        const TarcomRec& r = *chosen[order[k].index];
        lines.push_back({std::move(texts[order[k].index]), r.number(), r.annee});
    }
    return lines;
}

} // namespace

void connectionLines(const std::vector<const TarcomRec*>& chosen, const std::vector<QString>& names,
                     int ordretri, HistoryLineSink& sink, std::vector<quint32>* shownOrder) {
    if (!orderFromFields(chosen, names)) {
        for (const HistoryLine& l : linesByAfficon(chosen, names, ordretri, shownOrder)) {
            sink.line(l.text, l.data, l.year);
        }
        return;
    }
    streamFromFields(chosen, names, ordretri, sink, shownOrder);
}

std::vector<HistoryLine> connectionLines(const std::vector<const TarcomRec*>& chosen,
                                         const std::vector<QString>& names, int ordretri,
                                         std::vector<quint32>* shownOrder) {
    if (!orderFromFields(chosen, names)) {
        return linesByAfficon(chosen, names, ordretri, shownOrder);
    }
    return keepFromFields(chosen, names, ordretri, shownOrder);
}

} // namespace horodial
