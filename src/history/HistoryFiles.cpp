/*
 * Builds histories from the data files without the window. readHistoryFiles checks the folder,
 * adds a trailing slash, and reads the log and then the plans, stopping at the first failure with
 * its text in `why`. It then derives the active plans and reads the volumes, whose problem is kept
 * only as text and never stops the read. inputFor fills a HistoryInput from a request with
 * pointers into the HistoryFiles object. build and periodBuild pass that input to buildHistory.
 */
#include "history/HistoryFiles.h"

#include "history/ScreenLayout.h"

#include <QFileInfo>

namespace horodial {

namespace {

// Without a screen the builds use the stored layout, or the largest one.
constexpr int kResol = 1024;

} // namespace

HistoryInput HistoryFiles::inputFor(const ReportRequest& r) const {
    HistoryInput in;
    in.log = &log;
    in.plans = &plans;
    in.planFilter = r.planFilter;
    in.mode = r.mode;
    in.rangeStart = r.start;
    in.rangeEnd = r.end;
    in.todayDay = r.today.day();
    in.todayMonth = r.today.month();
    in.todayYear = r.today.year();
    in.active = &active;
    in.volumes = &volumes;
    in.resol = kResol;
    // The bar width is the first label's width in the layout effectiveLayout picks from the log's
    // stored tailecr. A layout without that width gives 0.
    const int layout = effectiveLayout(log.tailecr, kResol);
    in.barFullWidth = layoutPlacement(layout).label9First.width.value_or(0);
    return in;
}

HistoryResult HistoryFiles::build(const ReportRequest& request, HistoryLineSink* lines) const {
    return buildHistory(inputFor(request), lines);
}

HistoryResult HistoryFiles::periodBuild(const ReportRequest& request) const {
    HistoryInput in = inputFor(request);
    // The request's own mode and plan filter are overridden, but its today is kept, so the period
    // is the one containing the request's day.
    in.mode = DateMode::CurrentPeriod;
    in.planFilter = -1;
    return buildHistory(in);
}

bool HistoryFiles::isPeriodBuild(const ReportRequest& request) {
    return request.mode == DateMode::CurrentPeriod && request.planFilter == -1;
}

VolumeFile::Snapshot readHistoryVolumes(const QString& folder, StoreError& problem) {
    const VolumeFile file(folder);
    auto read = file.readAll();
    if (!read.ok()) {
        // An unreadable file gives an empty snapshot with the read error as the problem.
        problem = read.error();
        return {};
    }
    // A file that reads but shows damage still returns what was read, with damageOf's finding as
    // the problem.
    problem = file.damageOf(read.value());
    return std::move(read.value());
}

std::optional<HistoryFiles> readHistoryFiles(const QString& folder, QString& why) {
    if (!QFileInfo(folder).isDir()) {
        why = QStringLiteral("dossier de données introuvable : ") + folder;
        return std::nullopt;
    }
    QString path = folder;
    if (!path.endsWith(QLatin1Char('/'))) {
        path += QLatin1Char('/');
    }
    auto log = LogFile(path).readAll();
    if (!log.ok()) {
        why = log.error().text;
        return std::nullopt;
    }
    auto plans = PlanFiles(path).readAll();
    if (!plans.ok()) {
        why = plans.error().text;
        return std::nullopt;
    }
    HistoryFiles files;
    files.log = std::move(log.value());
    files.plans = std::move(plans.value());
    files.active = activePlansFrom(files.plans);
    StoreError problem;
    files.volumes = readHistoryVolumes(path, problem);
    files.volumeProblem = problem.text;
    return files;
}

} // namespace horodial
