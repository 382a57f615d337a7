#include "history/HistoryLine.h"

#include <algorithm>

namespace horodial {

QString historySeparator() {
    return QStringLiteral(" *  *  *  *  *");
}

bool isHistorySeparator(const QString& text) {
    return text.trimmed() == historySeparator().trimmed();
}

namespace {

struct SortEntry {
    int year;
    QString month; // characters 4 and 5 of the line
    QString day;   // characters 1 and 2
    const HistoryLine* line;
};

} // namespace

std::vector<HistoryLine> afficon(const std::vector<HistoryLine>& lines, int ordretri) {
    std::vector<SortEntry> entries;
    entries.reserve(lines.size());
    for (const HistoryLine& l : lines) {
        if (isHistorySeparator(l.text)) {
            continue;
        }
        entries.push_back({l.year, l.text.mid(3, 2), l.text.mid(0, 2), &l});
    }
    // Days and months below 10 carry a leading space, which sorts before any digit.
    std::stable_sort(entries.begin(), entries.end(), [](const SortEntry& a, const SortEntry& b) {
        if (a.year != b.year) {
            return a.year < b.year;
        }
        if (int c = a.month.compare(b.month); c != 0) {
            return c < 0;
        }
        if (int c = a.day.compare(b.day); c != 0) {
            return c < 0;
        }
        return a.line->text.compare(b.line->text, Qt::CaseInsensitive) < 0;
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
        out.push_back(*entries[i].line);
    }
    return out;
}

} // namespace horodial
