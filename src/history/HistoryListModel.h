#pragma once

#include "history/HistoryLineStore.h"
#include "store/VolumeFile.h"

#include <optional>
#include <vector>

#include <QAbstractListModel>

namespace horodial {

// The lines of the history list for a list view: the text, the item data (the
// record number) under Qt::UserRole, the four-digit year under Qt::UserRole + 1
// and, as a line's tooltip, the bytes its connection carried when they are known.
// Replacing all the lines is one reset, however long the log. The lines shown
// and the next ones are held in two stores that keep their room, so that
// building a whole log's list again takes no memory afresh.
class HistoryListModel : public QAbstractListModel {
    Q_OBJECT

  public:
    static constexpr int DataRole = Qt::UserRole;
    static constexpr int YearRole = Qt::UserRole + 1;

    using QAbstractListModel::QAbstractListModel;

    // Where the next lines are to be put, emptied; showNext() shows them.
    HistoryLineSink& nextLines();
    // Shows the lines put into nextLines(), in one reset.
    void showNext();
    void clear();
    // Puts the lines in the display order of afficon, in one reset.
    void reorder(int ordretri);
    const HistoryLineStore& lines() const { return m_shown; }
    // The volume of each log record (record n at index n - 1), for the tooltips.
    void setVolumes(std::vector<std::optional<TrafficVolume>> volumes);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  private:
    HistoryLineStore m_shown;
    HistoryLineStore m_next;
    std::vector<std::optional<TrafficVolume>> m_volumes;
};

} // namespace horodial
