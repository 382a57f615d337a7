/*
 * Serves the lines of a HistoryLineStore to a list view. A new list is built in a second store and
 * swapped in, so a full rebuild is one model reset. The tooltip role reads a line's item data as a
 * record number, counted from 1, into the volumes list.
 */
#include "history/HistoryListModel.h"

#include "shared/VolumeText.h"

#include <utility>

namespace horodial {

HistoryLineSink& HistoryListModel::nextLines() {
    m_next.clear();
    return m_next;
}

void HistoryListModel::showNext() {
    beginResetModel();
    // After the swap m_next holds the old lines; clearing it keeps their room for the next build.
    std::swap(m_shown, m_next);
    m_next.clear();
    endResetModel();
}

void HistoryListModel::clear() {
    beginResetModel();
    m_shown.clear();
    endResetModel();
}

void HistoryListModel::reorder(int ordretri) {
    beginResetModel();
    m_shown.reorder(ordretri);
    endResetModel();
}

void HistoryListModel::setVolumes(std::vector<std::optional<TrafficVolume>> volumes) {
    m_volumes = std::move(volumes);
}

int HistoryListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_shown.size());
}

QVariant HistoryListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) {
        return {};
    }
    const auto row = static_cast<std::size_t>(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return m_shown.text(row).toString();
    case DataRole:
        return m_shown.data(row);
    case YearRole:
        return m_shown.year(row);
    case Qt::ToolTipRole: {
        const int slot = m_shown.data(row);
        // Item data 0 (separators and notices) or a record number past the volumes list gives no
        // tooltip; record n sits at index n - 1.
        if (slot < 1 || static_cast<std::size_t>(slot) > m_volumes.size()) {
            return {};
        }
        const auto& v = m_volumes[static_cast<std::size_t>(slot - 1)];
        // A record whose volume is unknown gets no tooltip either.
        return v ? QVariant(receivedSentText(v->received, v->sent)) : QVariant();
    }
    default:
        return {};
    }
}

} // namespace horodial
