#pragma once

#include "history/HistoryFiles.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <optional>

namespace horodial {

enum class BarStatusFormat { Waybar, Text };

// What --status prints: the data folder, the form of the line, and whether it
// keeps running to print a new line at each change.
struct BarStatusRequest {
    QString folder; // ending with "/"
    BarStatusFormat format = BarStatusFormat::Waybar;
    bool follow = false;
};

// A connection the running program is timing: how long it has run and the
// plan it counts against (0 while the program has not yet debited a minute of
// it to a plan, or for a connection without a plan).
struct RunningConnection {
    qint64 elapsedSeconds = 0;
    int plan = 0;

    bool operator==(const RunningConnection&) const = default;
};

// The connection the program over `folder` is timing now, from its connection
// state file as the monitor writes it; none when no connection runs. A state
// left "running" by a program that has stopped, or written before the program
// now running started (it then has not seen a connection), is no connection.
std::optional<RunningConnection> runningConnection(const QString& folder, const QDateTime& now);

// The line for a desktop bar.
struct BarStatus {
    QString text;
    QString tooltip;
    QStringList classes; // "normal", "warning" or "critical", then "connected" while connected
    int percentage = 0;  // share of the plan used, 0 to 100

    bool operator==(const BarStatus&) const = default;
};

// The status as of today: the running connection's time and plan, or else the
// default plan's time left; its class from the plan's share left (the last
// tenth warns, used up is critical); every active plan's line and daily
// allowance as the tooltip.
BarStatus barStatus(const HistoryFiles& files, const std::optional<RunningConnection>& running,
                    const QDate& today);

// One line: waybar's JSON object, or the text alone.
QString barStatusLine(const BarStatus& status, BarStatusFormat format);

// Prints the status line and ends, or with follow prints one at each change
// until it is stopped. Only reads the data files and takes no lock. Returns
// the exit status: 0; 2 after a one-line message for a missing data folder or
// a file it cannot read (with follow, a file that cannot be read for a moment
// keeps the last line); 1 when the output cannot be written.
int barStatusMain(const BarStatusRequest& request, QTextStream& out, QTextStream& err);

} // namespace horodial
