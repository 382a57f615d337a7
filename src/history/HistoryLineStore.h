#pragma once

#include "history/HistoryLine.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

namespace horodial {

// The lines of the history list held in one block of characters, with each
// line's item data and year. Clearing keeps the room taken, so that a whole
// log's list built again and again takes no memory afresh and makes no text
// of its own for each line.
class HistoryLineStore : public HistoryLineSink {
  public:
    void line(QStringView text, int data, int year) override;

    // Empties the store; its room is kept for the next lines.
    void clear();
    // Puts the lines in the display order of afficon.
    void reorder(int ordretri);

    std::size_t size() const { return m_rows.size(); }
    bool empty() const { return m_rows.empty(); }
    QStringView text(std::size_t i) const {
        const Row& r = m_rows[i];
        return QStringView(m_units.data() + r.offset, r.size);
    }
    int data(std::size_t i) const { return m_rows[i].data; }
    int year(std::size_t i) const { return m_rows[i].year; }
    HistoryLine at(std::size_t i) const { return {text(i).toString(), data(i), year(i)}; }
    QStringList texts() const;

  private:
    struct Row {
        std::size_t offset;
        qsizetype size;
        int data;
        int year;
    };

    std::vector<char16_t> m_units;
    std::vector<Row> m_rows;
};

} // namespace horodial
