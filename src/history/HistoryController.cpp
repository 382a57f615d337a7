/*
 * Drives the main window's history. The constructor wires the frames' requests to chartar and the
 * date filter's mode to the range panel. chartar takes the filters from HistoryFrame and
 * DateRangeFrame and today from the labels set by setToday, reads the log, plan and volume files,
 * runs buildHistory, and hands the result to the plan lines and the history list. m_list1 and
 * m_shown keep what the last build left for minutesLeft and for exports. rebuildKeepingView sets
 * MainState::nomaj around filter selections made from code, so that only its own explicit chartar
 * calls build.
 */
#include "history/HistoryController.h"

#include "history/DateRangeFrame.h"
#include "history/HistoryBuilder.h"
#include "history/HistoryFiles.h"
#include "history/HistoryFrame.h"
#include "history/Pacing.h"
#include "history/PlanLinesFrame.h"
#include "plans/ActivePlans.h"
#include "plans/PlanRules.h"
#include "platform/BusyPointer.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "shared/FailureText.h"
#include "shared/MainState.h"
#include "store/LogFile.h"
#include "store/PlanFiles.h"

#include <QCoreApplication>

namespace horodial {

HistoryController::HistoryController(Dialogs& dialogs, const Clock& clock, MainState& state,
                                     QString apppath, HistoryFrame& history,
                                     PlanLinesFrame& planLines, DateRangeFrame& dateRange,
                                     QObject* parent)
    : QObject(parent), m_dialogs(dialogs), m_clock(clock), m_state(state),
      m_apppath(std::move(apppath)), m_history(history), m_planLines(planLines),
      m_dateRange(dateRange) {
    setObjectName(QStringLiteral("historyController"));
    connect(&m_history, &HistoryFrame::rebuildRequested, this, &HistoryController::chartar);
    connect(&m_history, &HistoryFrame::dateModeChanged, this, &HistoryController::showRangePanel);
    connect(&m_dateRange, &DateRangeFrame::launchRequested, this, &HistoryController::chartar);
    // Going back to the first date item runs Combo4_Click with mode 0. Through dateModeChanged,
    // that hides this panel again, and it asks for a rebuild unless nomaj is set.
    connect(&m_dateRange, &DateRangeFrame::closeRequested, this,
            [this] { m_history.selectDateFilter(0); });
}

void HistoryController::showRangePanel(int dateMode) {
    BusyPointer busy;
    // Mode 1 is the "Choix" item. The panel opens on the month and year of the clock, not on the
    // labels set by setToday.
    if (dateMode == 1) {
        const QDate today = m_clock.today();
        m_dateRange.open(today.month(), today.year());
        m_dateRange.setVisible(true);
        m_dateRange.raise();
    } else {
        m_dateRange.setVisible(false);
    }
}

void HistoryController::setToday(const QDate& today) {
    // Day and month are zero-padded to two digits, so day 5 gives "05" and day 12 gives "12". The
    // year is written as it is.
    m_label67 = QStringLiteral("%1").arg(today.day(), 2, 10, QLatin1Char('0'));
    m_label6 = QStringLiteral("%1").arg(today.month(), 2, 10, QLatin1Char('0'));
    m_label8 = QString::number(today.year());
}

void HistoryController::chartar() {
    // Counted on entry, so a build that fails to read its files still counts.
    ++m_chartarRuns;
    BusyPointer busy;
    // Both are emptied before anything is read. After a failed read, no line of the last build
    // stays and minutesLeft gives none for every bar.
    m_history.clearHistory();
    m_list1.clear();

    HistoryInput in;
    in.planFilter = m_history.planFilter();
    in.mode = static_cast<DateMode>(m_history.dateMode());
    const DateRangePanel& range = m_dateRange.state();
    in.rangeStart = range.rangeStart();
    in.rangeEnd = range.rangeEnd();
    // Today comes only from the three labels. A label never set reads as 0 through toInt.
    in.todayDay = m_label67.toInt();
    in.todayMonth = m_label6.toInt();
    in.todayYear = m_label8.toInt();
    in.resol = m_resol;

    // Pending events run before the files are read: a connection recorded by
    // a handler that runs now (the monitor's tick) is in what is read next.
    QCoreApplication::processEvents();

    // Both files are read before either error is told. When both fail, only the log's error is
    // shown.
    auto log = LogFile(m_apppath).readAll();
    auto plans = PlanFiles(m_apppath).readAll();
    if (!log.ok() || !plans.ok()) {
        // The number, then the text, each in its own box.
        const StoreError& e = !log.ok() ? log.error() : plans.error();
        m_dialogs.inform(errorNumber(e.code));
        m_dialogs.inform(e.text);
        // This returns before m_shown is set, so shown() keeps the filters of the last build that
        // read its files.
        showNothingBuilt();
        return;
    }

    StoreError volumeProblem;
    const VolumeFile::Snapshot volumes = readHistoryVolumes(m_apppath, volumeProblem);
    // A volume problem does not stop the build. It goes on with whatever volumes could be read,
    // and the frame gets them before showHistory as it needs.
    reportVolumeProblem(volumeProblem);
    m_history.showVolumes(volumes.matchedTo(log.value().records));

    // These point to locals of this method. They stay valid because buildHistory and planUses run
    // before it returns.
    in.log = &log.value();
    in.plans = &plans.value();
    in.volumes = &volumes;
    in.active = &m_planLines.activePlans();
    in.barFullWidth = m_planLines.barFullWidth();
    m_shown.folder = m_apppath;
    // The date shown is rebuilt from the same label values the build used.
    m_shown.today = QDate(in.todayYear, in.todayMonth, in.todayDay);
    m_shown.planFilter = in.planFilter;
    m_shown.mode = in.mode;
    m_shown.start = in.rangeStart;
    m_shown.end = in.rangeEnd;

    // The history lines are written straight into the frame's sink for the next list, not kept in
    // r.
    HistoryResult r = buildHistory(in, &m_history.nextHistoryLines());

    emit orderShown(r.invertedChecked);
    emit entryCloseRequested();
    m_planLines.showBars(r.bars);
    // Pacing is computed only for the current period over every plan (filter -1). This is the same
    // case HistoryFiles::isPeriodBuild picks out.
    if (in.mode == DateMode::CurrentPeriod && in.planFilter == -1) {
        const QDate day(in.todayYear, in.todayMonth, in.todayDay);
        // The plans with a data allowance count the volumes read above. Allowances
        // that cannot be read count no volume here; the plan window tells why.
        auto allowances = PlanAllowances(m_apppath).readAll();
        std::optional<PlanVolumes> planVolumes;
        // An allowance file that reads but holds no entry is treated like an unreadable one, so
        // planUses gets a null pointer.
        if (allowances.ok() && !allowances.value().empty()) {
            planVolumes = PlanVolumes{std::move(allowances.value()), volumes};
        }
        m_planLines.showPacing(planUses(r, log.value(), plans.value(), m_planLines.activePlans(),
                                        day, planVolumes ? &*planVolumes : nullptr),
                               day);
        emit pacingShown();
    }
    // Copied before r is moved into the frame, so minutesLeft still has the times after
    // showHistory.
    m_list1 = r.list1;
    // The lines went straight into the list's store: a full log's lines are
    // neither copied nor made one text each.
    m_history.showHistory(std::move(r));
}

void HistoryController::reportVolumeProblem(const StoreError& problem) {
    // Told once: the history is built again at every change.
    if (problem.text == m_volumeProblemTold) {
        return;
    }
    // The text is kept even when it is empty. A problem that goes away and later comes back is
    // then told again. An empty problem on the first build matches the empty start value and is
    // not told.
    m_volumeProblemTold = problem.text;
    if (problem) {
        m_dialogs.inform(errorNumberColonText(problem.code, problem.text));
    }
}

void HistoryController::showNothingBuilt() {
    // Nothing of the last build stays beside the empty list: no totals, no
    // count, and the bars without a time left that could no longer be checked.
    HistoryResult none;
    none.list2Width = list2WidthFor(m_resol, false);
    for (BarUpdate& bar : none.bars) {
        bar.updated = true;
    }
    m_planLines.showBars(none.bars);
    m_history.showHistory(std::move(none));
}

// The first build always covers every plan this month. The saved filters are selected back
// afterwards, and a second build runs only when that selection changed a filter or, after an edit,
// the range panel's start month moved.
void HistoryController::rebuildKeepingView(bool edit, int changedLine) {
    const HistoryFrame::View view = m_history.view();
    const int startMonth = m_dateRange.state().startMonth();
    m_state.nomaj = true;
    m_history.selectView(m_history.everyPlanThisMonth());
    m_state.nomaj = false;
    if (edit) {
        // After an edit, pending events run before the first build reads the files.
        QCoreApplication::processEvents();
    }
    chartar();
    m_state.nomaj = true;
    bool again = m_history.selectView(view);
    if (edit && m_dateRange.state().startMonth() != startMonth) {
        // The month is passed less one: start month 3 passes 2.
        m_dateRange.Combo1_Click(startMonth - 1);
        again = true;
    }
    if (again) {
        chartar();
    }
    m_state.nomaj = false;
    if (edit) {
        m_history.selectLine(changedLine);
    } else {
        m_planLines.hideConnectionSegments();
    }
}

std::optional<PlanFiles::Snapshot> HistoryController::loadPlans() {
    // The plans are read, told about on failure, and then repaired. A failed repair is told, but
    // the plans read here are still listed, shown and returned.
    PlanFiles plans(m_apppath);
    auto snapshot = plans.readAll();
    if (!snapshot.ok()) {
        m_dialogs.inform(errorNumberColonText(snapshot.error().code, snapshot.error().text));
        return std::nullopt;
    }
    const PlanFiles::Snapshot& s = snapshot.value();
    if (auto e = repairMissingResetDays(plans, s)) {
        m_dialogs.inform(errorNumberColonText(e.code, e.text));
    }
    m_history.listPlans(s);
    m_planLines.showPlans(activePlansFrom(s));
    return s;
}

void HistoryController::toggleOrder() {
    LogFile log(m_apppath);
    auto ordre = log.readOrdre();
    if (!ordre.ok()) {
        m_dialogs.inform(errorNumber(ordre.error().code));
        return;
    }
    // A stored 0 becomes 1, and any other value becomes 0.
    const qint16 next = ordre.value() == 0 ? 1 : 0;
    if (auto e = log.writeOrdre(next)) {
        m_dialogs.inform(errorNumberColonText(e.code, e.text));
        // The write failed, so the order is signalled as it was stored and the list is not
        // reordered.
        emit orderShown(ordre.value() == 1);
        return;
    }
    emit orderShown(next == 1);
    m_history.reorder(next);
}

std::optional<int> HistoryController::minutesLeft(int L) const {
    // Any L outside 0 to the count of the last build's times gives none, including every L after a
    // build that failed to read its files.
    if (L < 0 || L >= m_list1.size()) {
        return std::nullopt;
    }
    return list1Minutes(m_list1.at(L));
}

} // namespace horodial
