#pragma once

#include "history/Report.h"
#include "store/PlanFiles.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace horodial {

class Clock;
class DateRangeFrame;
class Dialogs;
class HistoryFrame;
class PlanLinesFrame;
struct MainState;

// The history the main window shows: it reads the log and the plans, builds the
// history list, the totals and the plan bars for the filters the panels hold,
// and keeps the display order. The panels show what it built; the window is told
// what concerns other panels through signals.
class HistoryController : public QObject {
    Q_OBJECT

  public:
    // The history's panels ask it for builds, and the date panel is opened and
    // closed with the range filter.
    HistoryController(Dialogs& dialogs, const Clock& clock, MainState& state, QString apppath,
                      HistoryFrame& history, PlanLinesFrame& planLines, DateRangeFrame& dateRange,
                      QObject* parent = nullptr);

    // Today's day, month and four-digit year as the builds take them.
    void setToday(const QDate& today);
    QStringList todayLabels() const { return {m_label67, m_label6, m_label8}; }
    // The screen class the bars are measured for.
    void setResol(int resol) { m_resol = resol; }

    // Rebuilds the history list, the totals, the plan bars and the minutes left
    // of each bar.
    void chartar();
    // After a change of the log: the history of every plan this month, then the
    // user's filters (and date range) set back; after a change or a deletion the
    // line `changedLine` is selected again, after a recording the running
    // connection's segments go.
    void rebuildKeepingView(bool edit, int changedLine);
    // The plans at the start: a live plan without a reset day gets the 1st of
    // the month, written back; the plans are listed in the history's filter
    // and the active ones shown on the plan lines. None when the plan files
    // cannot be read (the user is told why).
    std::optional<PlanFiles::Snapshot> loadPlans();
    // "Affichage inversé": the stored display order turned over and the list with it.
    void toggleOrder();

    // The minutes left of bar L (0-based) at the last build; none when that
    // build left nothing for it.
    std::optional<int> minutesLeft(int L) const;
    // The filters of the history shown, for the export of what is shown.
    const ReportRequest& shown() const { return m_shown; }
    int chartarRuns() const { return m_chartarRuns; }

  signals:
    // The order the list is shown in: newest first when inverted.
    void orderShown(bool inverted);
    // A build closes the entry panel.
    void entryCloseRequested();
    // The plan lines' daily shares were computed for today's period.
    void pacingShown();

  private:
    // What a rebuild that could not read its files leaves shown.
    void showNothingBuilt();
    // Tells a trouble with volumes.don once, when it differs from the last told.
    void reportVolumeProblem(const StoreError& problem);
    // The date filter changed: the date panel opens for the chosen range.
    void showRangePanel(int dateMode);

    Dialogs& m_dialogs;
    const Clock& m_clock;
    MainState& m_state;
    const QString m_apppath;
    HistoryFrame& m_history;
    PlanLinesFrame& m_planLines;
    DateRangeFrame& m_dateRange;
    QStringList m_list1;                   // minutes left per bar, "minutes#name"
    QString m_label67, m_label6, m_label8; // today's day, month, year
    ReportRequest m_shown;
    int m_resol = 1024;
    int m_chartarRuns = 0;
    QString m_volumeProblemTold; // the last trouble with volumes.don shown, empty when none
};

} // namespace horodial
