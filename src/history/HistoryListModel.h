#pragma once

#include "history/HistoryLine.h"

#include <QAbstractListModel>

#include <vector>

namespace horodial {

// The lines of the history list for a list view: the text, the item data (the
// record number) under Qt::UserRole and the four-digit year under Qt::UserRole + 1.
// Replacing all the lines is one reset, however long the log.
class HistoryListModel : public QAbstractListModel {
    Q_OBJECT

  public:
    static constexpr int DataRole = Qt::UserRole;
    static constexpr int YearRole = Qt::UserRole + 1;

    using QAbstractListModel::QAbstractListModel;

    void setLines(std::vector<HistoryLine> lines);
    void clear() { setLines({}); }
    // Puts the lines in the display order of afficon, in one reset and without a copy.
    void reorder(int ordretri);
    const std::vector<HistoryLine>& lines() const { return m_lines; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  private:
    std::vector<HistoryLine> m_lines;
};

} // namespace horodial
