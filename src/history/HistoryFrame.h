#pragma once

#include "history/HistoryBuilder.h"
#include "history/ScreenLayout.h"

#include <QObject>

class QComboBox;
class QLabel;
class QListView;
class QListWidget;
class QModelIndex;
class QWidget;

namespace horodial {

class HistoryListModel;
class Twips;
struct MainState;

// The history of the main window: the history list List2, the totals list
// List3, the plan filter Combo3 and the date filter Combo4 with their headings,
// the column headings of each layout and the connection count Label68. Its
// controls sit on the window's canvas beside the other frames' controls, where
// the layouts put them. It tells the window when the history is to be rebuilt
// and when the date-range panel is wanted.
class HistoryFrame : public QObject {
    Q_OBJECT

  public:
    HistoryFrame(MainState& state, const Twips& twips, QWidget* canvas);

    // Lists the live plans in the plan filter, then an empty item and "Tous".
    void listPlans(const PlanFiles::Snapshot& plans);
    // Selects "Mois actuel" and "Tous", running their click handling.
    void selectCurrentPeriodAllPlans();

    // Selects a date filter item from code, running its click handling.
    void selectDateFilter(int index);

    // The filters as the user left them: the lines chosen in the plan filter
    // and in the date filter.
    struct View {
        int planLine = -1;
        int dateLine = 0;
    };
    View view() const;
    // Every plan in the current period: "Tous" and "Mois actuel".
    View everyPlanThisMonth() const;
    // Selects the lines of a view where they differ, running their click
    // handling; true when any was selected. The caller sets nomaj around it.
    bool selectView(const View& view);
    // The plan filter value alone, for every plan at the next rebuild.
    void clearPlanFilterValue() { m_label10 = -1; }

    // The filters with their headings, shown or hidden.
    void showFilters(bool shown);
    // The history list with the column heading of the layout, shown or hidden.
    void showList(bool shown);
    // Selects a line of the history list again when the list still has it.
    void selectLine(int index);

    // Handlers, as a click runs them.
    void Combo3_Click();
    void Combo4_Click();
    void Option3_Click(int index);

    // Empties the history list before a rebuild.
    void clearHistory();
    // Where a build is to put the next history lines, for showHistory.
    HistoryLineSink& nextHistoryLines();
    // Shows what a history build gave: both lists, the list's width and the
    // count, and the history lines put into nextHistoryLines() (or those of
    // the result when it kept them).
    void showHistory(HistoryResult&& r);
    // The bytes each log record carried (record n at index n - 1), each line's
    // tooltip; set before showHistory.
    void showVolumes(std::vector<std::optional<TrafficVolume>> volumes);
    // Puts the lines shown in the display order (1: newest first).
    void reorder(qint16 ordre);
    void applyLayout(const CommonPlacement& common, const LayoutPlacement& l);

    int planFilter() const { return m_label10; } // plan number less 1, -1 for every plan
    int dateMode() const { return m_option3; }
    // Position of the default plan among the listed plans, and their number.
    int label76() const { return m_label76; }
    int label77() const { return m_label77; }
    QListView* historyList() const { return List2; }

    // What the lists and the filters show, as the printout takes them.
    QStringList historyLines() const;
    QStringList totalsLines() const;
    QString planFilterText() const;
    QString dateFilterText() const;
    // Shows or hides the plan and date filters (not their headings).
    void setFiltersVisible(bool visible);

  signals:
    // The filters changed: the history is to be built again.
    void rebuildRequested();
    // The date filter mode chosen; mode 1 ("Choix") wants the date-range panel.
    void dateModeChanged(int mode);
    // A filter was chosen: the tariff bar is to be hidden ("Tous" and the date
    // filter), or closed as its own "Fermer" does (a single plan).
    void tariffBarHideRequested();
    void tariffBarCloseRequested();
    // A mouse button released over a line of the history list.
    void lineReleased(int index, const QString& text, int data);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // A line released by a click or chosen with the keyboard.
    void releaseLine(const QModelIndex& at);

    MainState& m_state;
    const Twips& m_twips;

    QListView* List2 = nullptr;
    HistoryListModel* m_list2Model = nullptr;
    QListWidget* List3 = nullptr;
    QLabel* Label40 = nullptr;
    QLabel* Label39 = nullptr;
    QLabel* Label70 = nullptr;
    QLabel* m_heading = nullptr; // the column heading of the layout in force
    QLabel* Label68 = nullptr;
    QComboBox* Combo3 = nullptr;
    QComboBox* Combo4 = nullptr;
    QLabel* Label35 = nullptr;
    QLabel* Label36 = nullptr;

    int m_label10 = -1; // plan filter
    int m_label34 = 0;  // date filter item data
    int m_option3 = 0;  // date filter mode
    int m_label76 = 0;
    int m_label77 = 0;
};

} // namespace horodial
