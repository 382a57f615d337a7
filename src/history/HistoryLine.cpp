#include "history/HistoryLine.h"

#include <algorithm>

namespace horodial {

QString historySeparator() {
    return QStringLiteral(" *  *  *  *  *");
}

bool isHistorySeparator(const QString& text) {
    // The separator is 14 characters; spaces around it do not count.
    if (text.size() < 13 || text.indexOf(QLatin1Char('*')) < 0) {
        return false;
    }
    return QStringView(text).trimmed() == QStringView(u"*  *  *  *  *");
}

namespace {

// Two characters of a line as one number that orders as the text does
// (UTF-16 code units, a missing character first).
quint32 pairKey(const QString& text, qsizetype at) {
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

// Text order without regard to case; equal characters are passed over at once.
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

struct SortEntry {
    int year;
    quint32 month; // characters 4 and 5 of the line
    quint32 day;   // characters 1 and 2
    HistoryLine* line;
};

} // namespace

std::vector<HistoryLine> afficon(const std::vector<HistoryLine>& lines, int ordretri) {
    return afficon(std::vector<HistoryLine>(lines), ordretri);
}

std::vector<HistoryLine> afficon(std::vector<HistoryLine>&& lines, int ordretri) {
    std::vector<SortEntry> entries;
    entries.reserve(lines.size());
    for (HistoryLine& l : lines) {
        if (isHistorySeparator(l.text)) {
            continue;
        }
        entries.push_back({l.year, pairKey(l.text, 3), pairKey(l.text, 0), &l});
    }
    // Days and months below 10 carry a leading space, which sorts before any digit.
    std::stable_sort(entries.begin(), entries.end(), [](const SortEntry& a, const SortEntry& b) {
        if (a.year != b.year) {
            return a.year < b.year;
        }
        if (a.month != b.month) {
            return a.month < b.month;
        }
        if (a.day != b.day) {
            return a.day < b.day;
        }
        return compareFolded(a.line->text, b.line->text) < 0;
    });
    if (ordretri == 1) {
        std::reverse(entries.begin(), entries.end());
    }
    std::vector<HistoryLine> out;
    out.reserve(entries.size() + entries.size() / 8 + 1);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0 && entries[i].month != entries[i - 1].month) {
            out.push_back({historySeparator(), 0, 0});
        }
        out.push_back(std::move(*entries[i].line));
    }
    return out;
}

} // namespace horodial
