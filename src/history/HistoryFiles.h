#pragma once

#include "history/HistoryBuilder.h"
#include "history/PlanLines.h"
#include "history/Report.h"
#include "store/LogFile.h"
#include "store/PlanFiles.h"

#include <QString>

#include <optional>

namespace horodial {

// The data files a history is built from, read once, for the commands and
// exports that build it without the window.
struct HistoryFiles {
    LogFile::Snapshot log;
    PlanFiles::Snapshot plans;
    ActivePlans active;
    VolumeFile::Snapshot volumes;
    // Why volumes.don could not be read whole (damaged, unreadable): the
    // history is built without the volumes it lacks. Empty when it was.
    QString volumeProblem;

    // The input of a build over these files with a request's filters. It points
    // into this object, which must outlive it.
    HistoryInput inputFor(const ReportRequest& request) const;
    // With lines, the history list goes to it (see buildHistory).
    HistoryResult build(const ReportRequest& request, HistoryLineSink* lines = nullptr) const;
    // The build whose plan lines the window shows whatever its filters: the
    // current period for every plan, as of the request's day.
    HistoryResult periodBuild(const ReportRequest& request) const;
    // Whether a request's own build is that one.
    static bool isPeriodBuild(const ReportRequest& request);
};

// The volumes of a data folder for a history: what could be read, and in
// problem why some or all could not (empty when none).
VolumeFile::Snapshot readHistoryVolumes(const QString& folder, StoreError& problem);

// Reads the log and the plan files of a data folder. Nothing when the folder
// is missing or a file cannot be read; `why` then says so in one line.
std::optional<HistoryFiles> readHistoryFiles(const QString& folder, QString& why);

} // namespace horodial
