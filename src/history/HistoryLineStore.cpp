/*
 * Keeps the history lines as rows (offset, length, item data, year) into one shared array of
 * UTF-16 units, so adding a line appends its units and one row, and clearing drops both but keeps
 * their room. Reordering asks afficonOrder for the display order over views into that array and
 * then rearranges only the rows; the units never move, so several separator rows can point at one
 * copy of the separator text.
 */
#include "history/HistoryLineStore.h"

#include <optional>

namespace horodial {

void HistoryLineStore::line(QStringView text, int data, int year) {
    // The row is taken before the units go in, so its offset is the array's size at that moment,
    // where this line's units begin.
    m_rows.push_back({m_units.size(), text.size(), data, year});
    m_units.insert(m_units.end(), text.utf16(), text.utf16() + text.size());
}

void HistoryLineStore::clear() {
    m_units.clear();
    m_rows.clear();
}

void HistoryLineStore::reorder(int ordretri) {
    std::vector<QStringView> texts;
    std::vector<int> years;
    texts.reserve(size());
    years.reserve(size());
    for (std::size_t i = 0; i < size(); ++i) {
        texts.push_back(text(i));
        years.push_back(year(i));
    }
    // The views in texts point into m_units, so they are used up here, before anything more can be
    // appended to it below.
    const std::vector<quint32> shown = afficonOrder(texts, years, ordretri);
    // The texts stay where they are and the rows take the new order. The
    // separators are rebuilt: they share the text of one of the old ones, or
    // of one added once.
    const QString separatorText = historySeparator();
    std::optional<Row> separator;
    // The first stored line whose text is the separator lends its units; its item data and year
    // are set to 0, as for a rebuilt separator.
    for (std::size_t i = 0; i < size() && !separator; ++i) {
        if (text(i) == separatorText) {
            separator = m_rows[i];
            separator->data = 0;
            separator->year = 0;
        }
    }
    // The indices in shown refer to the old positions, so the old rows are read from this copy
    // while m_rows is rebuilt.
    const std::vector<Row> rows = m_rows;
    m_rows.clear();
    for (const quint32 i : shown) {
        if (i != kAfficonSeparator) {
            m_rows.push_back(rows[i]);
            continue;
        }
        // The separator text is appended at most once, and only when no old separator exists and
        // the new order needs one.
        if (!separator) {
            separator = Row{m_units.size(), separatorText.size(), 0, 0};
            m_units.insert(m_units.end(), separatorText.utf16(),
                           separatorText.utf16() + separatorText.size());
        }
        m_rows.push_back(*separator);
    }
}

QStringList HistoryLineStore::texts() const {
    QStringList out;
    out.reserve(static_cast<qsizetype>(size()));
    for (std::size_t i = 0; i < size(); ++i) {
        out << text(i).toString();
    }
    return out;
}

} // namespace horodial
