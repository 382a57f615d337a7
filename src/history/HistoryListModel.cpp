#include "history/HistoryListModel.h"

namespace horodial {

void HistoryListModel::setLines(std::vector<HistoryLine> lines) {
    beginResetModel();
    m_lines = std::move(lines);
    endResetModel();
}

void HistoryListModel::reorder(int ordretri) {
    beginResetModel();
    m_lines = afficon(std::move(m_lines), ordretri);
    endResetModel();
}

int HistoryListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_lines.size());
}

QVariant HistoryListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) {
        return {};
    }
    const HistoryLine& line = m_lines[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return line.text;
    case DataRole:
        return line.data;
    case YearRole:
        return line.year;
    default:
        return {};
    }
}

} // namespace horodial
