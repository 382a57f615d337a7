#include "history/HistoryLine.h"

#include <algorithm>
#include <array>
#include <optional>

namespace horodial {

QString historySeparator() {
    return QStringLiteral(" *  *  *  *  *");
}

bool isHistorySeparator(const QString& text) {
    return isHistorySeparator(QStringView(text));
}

bool isHistorySeparator(QStringView text) {
    // The separator is 14 characters; spaces around it do not count. A line of
    // the history gives itself away at its first character that is not a space.
    if (text.size() < 13) {
        return false;
    }
    for (const QChar c : text) {
        if (!c.isSpace()) {
            if (c != QLatin1Char('*')) {
                return false;
            }
            break;
        }
    }
    return text.trimmed() == QStringView(u"*  *  *  *  *");
}

namespace {

// Two characters of a line as one number that orders as the text does
// (UTF-16 code units, a missing character first).
quint32 pairKey(QStringView text, qsizetype at) {
    const auto unit = [&](qsizetype i) -> quint32 {
        return i < text.size() ? text.at(i).unicode() + 1u : 0u;
    };
    return unit(at) << 17 | unit(at + 1);
}

char16_t folded(char16_t c) {
    if (c < 128) {
        return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    }
    return QChar::toCaseFolded(c);
}

// The keys of a line's date: the four-digit year, then the month and the day
// characters (see pairKey).
struct DateKey {
    int year;
    quint32 month; // characters 4 and 5 of the line
    quint32 day;   // characters 1 and 2

    bool operator==(const DateKey&) const = default;
    bool operator<(const DateKey& o) const {
        if (year != o.year) {
            return year < o.year;
        }
        return month != o.month ? month < o.month : day < o.day;
    }
};

// The date keys in one number that orders as they do, when the year fits in 16
// bits and the four characters are below U+007F, as in every line the history
// builds; none otherwise.
std::optional<quint64> packedDate(const DateKey& k) {
    const auto pair = [](quint32 key) -> std::optional<quint64> {
        const quint32 first = key >> 17;
        const quint32 second = key & 0x1FFFF;
        if (first >= 128 || second >= 128) {
            return std::nullopt;
        }
        return quint64(first) << 7 | second;
    };
    const auto m = pair(k.month);
    const auto d = pair(k.day);
    if (k.year < -32768 || k.year > 32767 || !m || !d) {
        return std::nullopt;
    }
    return quint64(k.year + 32768) << 28 | *m << 14 | *d;
}

// Four folded characters from position at, a missing one as 0, as one number.
// Where two of these differ they order as compareFolded orders the texts,
// given that the texts are equal before at: at the first character that
// differs either both are there, or the shorter text has zeros from there on,
// below the other's characters.
quint64 leadKey(QStringView text, qsizetype at) {
    quint64 key = 0;
    for (qsizetype i = at; i < at + 4; ++i) {
        key = key << 16 | (i < text.size() ? folded(text[i].unicode()) : 0u);
    }
    return key;
}

// Orders the lines of one date by their texts: the characters that all of
// them share are passed over once, the next four decide most pairs, the whole
// rest of the text the others. Lines equal on this keep their order.
void sortSameDate(std::vector<quint32>::iterator first, std::vector<quint32>::iterator last,
                  const std::vector<QStringView>& texts) {
    const auto text = [&texts](quint32 i) { return texts[i]; };
    // The lines of a date may lie anywhere in memory: ask for all of them at
    // once rather than wait for each in turn.
    for (auto i = first; i != last; ++i) {
        __builtin_prefetch(text(*i).data());
    }
    const QStringView head = text(*first);
    qsizetype common = head.size();
    for (auto i = first + 1; i != last && common > 0; ++i) {
        const QStringView t = text(*i);
        const qsizetype n = std::min(common, t.size());
        qsizetype k = 0;
        while (k < n && head[k] == t[k]) {
            ++k;
        }
        common = k;
    }
    struct Entry {
        quint64 lead;
        quint32 index;
    };
    std::vector<Entry> entries;
    entries.reserve(static_cast<std::size_t>(last - first));
    for (auto i = first; i != last; ++i) {
        entries.push_back({leadKey(text(*i), common), *i});
    }
    std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
        if (a.lead != b.lead) {
            return a.lead < b.lead;
        }
        // The texts are equal before common, so they compare as what follows.
        const int c = compareFolded(text(a.index).mid(common), text(b.index).mid(common));
        return c != 0 ? c < 0 : a.index < b.index;
    });
    std::transform(entries.begin(), entries.end(), first, [](const Entry& e) { return e.index; });
}

// Indices of the lines that are not separators, in the order of their dates;
// lines of one date stay in their order.
std::vector<quint32> byDate(const std::vector<DateKey>& keys, const std::vector<quint32>& dated) {
    constexpr std::size_t kIndexBits = 20;
    std::vector<quint64> packed;
    if (keys.size() < std::size_t(1) << kIndexBits) {
        packed.reserve(dated.size());
        for (const quint32 i : dated) {
            const auto date = packedDate(keys[i]);
            if (!date) {
                packed.clear();
                break;
            }
            packed.push_back(*date << kIndexBits | i);
        }
    }
    std::vector<quint32> order;
    if (packed.size() == dated.size()) {
        // The usual case: one number for each line, its index last.
        std::sort(packed.begin(), packed.end());
        order.reserve(packed.size());
        for (const quint64 p : packed) {
            order.push_back(quint32(p & ((quint64(1) << kIndexBits) - 1)));
        }
    } else {
        order = dated;
        std::stable_sort(order.begin(), order.end(),
                         [&keys](quint32 a, quint32 b) { return keys[a] < keys[b]; });
    }
    return order;
}

} // namespace

// Equal characters are passed over at once; only those that differ are folded.
int compareFolded(QStringView a, QStringView b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        if (x == y) {
            continue;
        }
        const char16_t fx = folded(x);
        const char16_t fy = folded(y);
        if (fx != fy) {
            return fx < fy ? -1 : 1;
        }
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

std::vector<HistoryLine> afficon(const std::vector<HistoryLine>& lines, int ordretri) {
    return afficon(std::vector<HistoryLine>(lines), ordretri);
}

std::vector<quint32> afficonOrder(const std::vector<QStringView>& texts,
                                  const std::vector<int>& years, int ordretri) {
    std::vector<DateKey> keys(texts.size());
    std::vector<quint32> dated;
    dated.reserve(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (isHistorySeparator(texts[i])) {
            continue;
        }
        keys[i] = {years[i], pairKey(texts[i], 3), pairKey(texts[i], 0)};
        dated.push_back(quint32(i));
    }
    // Days and months below 10 carry a leading space, which sorts before any digit.
    // The dates are sorted first; the lines of one date then follow their texts.
    // Lines equal on both keep their order.
    std::vector<quint32> order = byDate(keys, dated);
    for (auto first = order.begin(); first != order.end();) {
        auto last = first + 1;
        while (last != order.end() && keys[*last] == keys[*first]) {
            ++last;
        }
        if (last - first > 1) {
            sortSameDate(first, last, texts);
        }
        first = last;
    }
    if (ordretri == 1) {
        std::reverse(order.begin(), order.end());
    }
    std::vector<quint32> shown;
    shown.reserve(order.size() + order.size() / 8 + 1);
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i > 0 && keys[order[i]].month != keys[order[i - 1]].month) {
            shown.push_back(kAfficonSeparator);
        }
        shown.push_back(order[i]);
    }
    return shown;
}

std::vector<HistoryLine> afficon(std::vector<HistoryLine>&& lines, int ordretri) {
    std::vector<QStringView> texts;
    std::vector<int> years;
    texts.reserve(lines.size());
    years.reserve(lines.size());
    for (const HistoryLine& l : lines) {
        texts.emplace_back(l.text);
        years.push_back(l.year);
    }
    const std::vector<quint32> shown = afficonOrder(texts, years, ordretri);
    std::vector<HistoryLine> out;
    out.reserve(shown.size());
    for (const quint32 i : shown) {
        if (i == kAfficonSeparator) {
            out.push_back({historySeparator(), 0, 0});
        } else {
            out.push_back(std::move(lines[i]));
        }
    }
    return out;
}

} // namespace horodial
