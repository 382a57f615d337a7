/*
 * Writes a text report of the history to a stream without a window. It reads the data folder's log
 * and plan files, builds the history as the request asks, and prints its lists, its summary label,
 * the plan-line captions and, on request, each active plan's pacing. Errors go to err and return
 * 2; success returns 0.
 */
#include "history/Report.h"

#include "history/HistoryBuilder.h"
#include "history/Pacing.h"
#include "history/ScreenLayout.h"
#include "store/LogFile.h"
#include "store/PlanFiles.h"

#include <QFileInfo>

namespace horodial {

int reportMain(const ReportRequest& o, QTextStream& out, QTextStream& err) {
    QString folder = o.folder;
    // A folder that does not exist stops the report with code 2 before any file is read.
    if (!QFileInfo(folder).isDir()) {
        err << QStringLiteral("horodial --report : dossier de données introuvable : ") << folder
            << Qt::endl;
        return 2;
    }
    if (!folder.endsWith(QLatin1Char('/'))) {
        folder += QLatin1Char('/');
    }

    const auto log = LogFile(folder).readAll();
    if (!log.ok()) {
        err << QStringLiteral("horodial --report : ") << log.error().text << Qt::endl;
        return 2;
    }
    const auto plans = PlanFiles(folder).readAll();
    if (!plans.ok()) {
        err << QStringLiteral("horodial --report : ") << plans.error().text << Qt::endl;
        return 2;
    }

    // Without a screen the report uses the stored layout, or the largest one.
    const int resol = 1024;
    const int layout = effectiveLayout(log.value().tailecr, resol);
    const ActivePlans active = activePlansFrom(plans.value());

    HistoryInput in;
    in.log = &log.value();
    in.plans = &plans.value();
    in.planFilter = o.planFilter;
    in.mode = o.mode;
    in.rangeStart = o.start;
    in.rangeEnd = o.end;
    in.todayDay = o.today.day();
    in.todayMonth = o.today.month();
    in.todayYear = o.today.year();
    in.active = &active;
    in.resol = resol;
    // The bars are measured against the chosen layout's first plan label width, or 0 when the
    // layout leaves it unset.
    in.barFullWidth = layoutPlacement(layout).label9First.width.value_or(0);
    const HistoryResult result = buildHistory(in);

    for (const HistoryLine& l : result.list2) {
        out << l.text << '\n';
    }
    out << '\n';
    for (const ListLine& l : result.list3) {
        out << l.text << '\n';
    }
    out << '\n' << result.label68 << '\n';

    // The plan lines show what the last build of the current period for all
    // plans put there: the window builds one at start-up before any filter.
    HistoryResult periodBars;
    const HistoryResult* bars = &result;
    // A second build is needed only when the request differs from the start-up build, by a plan
    // filter or another date mode; otherwise the first build's bars are reused.
    if (o.mode != DateMode::CurrentPeriod || o.planFilter != -1) {
        HistoryInput period = in;
        period.mode = DateMode::CurrentPeriod;
        period.planFilter = -1;
        periodBars = buildHistory(period);
        bars = &periodBars;
    }
    for (std::size_t k = 0; k < active.lines.size(); ++k) {
        // One caption per active plan, taken from the bars the build filled by line.
        out << bars->bars[k].caption << '\n';
    }
    if (o.pacing) {
        // The pacing counts no running connection, since pace gets its default 0 minutes and 0
        // bytes, and no volumes are passed, so no data allowance is shown.
        for (const PlanUse& use : planUses(*bars, log.value(), plans.value(), active, o.today)) {
            out << pacingLine(pace(use, o.today)) << '\n';
        }
    }
    out.flush();
    return 0;
}

} // namespace horodial
