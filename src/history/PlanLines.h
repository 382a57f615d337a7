#pragma once

#include "shared/Colours.h"
#include "store/PlanFiles.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace horodial {

// The active-plan tables and the reset days the main window keeps from its
// start-up: up to six live active plans in plan-number order (line k - 1 shows
// active plan k), and the reset day of each plan indexed by plan number.
struct ActivePlans {
    static constexpr int kMaxLines = 6;
    struct Line {
        int numfor = 0;    // plan number
        int heuresfor = 0; // hours per period
        QString nomfor;    // name, 15 characters as stored
        int rangfor = 0;   // position of the plan's record in fai.don
    };
    std::vector<Line> lines;
    std::vector<int> tabraz; // index 0..nbfai; 0 for a deleted plan

    int resetDay(int plan) const;
    // Bar number (1..6) of a plan, 0 when the plan has no bar.
    int barOf(int plan) const;
};
ActivePlans activePlansFrom(const PlanFiles::Snapshot& plans);

// The caption the start-up gives the plan line of active plan k (1-based) before
// the first history build, and the text of its reset-day box.
QString startupPlanCaption(const ActivePlans::Line& line);
QString resetDayText(const ActivePlans& active, int k);

// The days-left label above the plan lines and its bar.
struct DayDisplay {
    QString label18;        // text of the days-left label
    double label7Width = 0; // width of the day bar, in twips
    int daysLeft = 0;
    int monthDays = 0;
};
DayDisplay defidate(const QDate& today, int resol, int label18Width);

// The remaining minutes at the start of an entry of the hidden minutes list
// ("-75#Name" gives -75); none when the entry holds no number.
std::optional<int> list1Minutes(const QString& entry);

// The live debit of one plan line while a connection runs, from the minutes the
// last history build left for it and the elapsed time.
struct DebitInput {
    int minutesBefore = 0; // from the hidden minutes list
    int elapsedMinutes = 0;
    int elapsedHours = 0;
    int planHours = 0; // hours per period of the plan
    QString name;      // plan name (trimmed here)
    int resetDay = 1;
    int label9Width = 0; // width of the plan labels, in twips
};
struct DebitDisplay {
    enum class State { Left, UsedUp, Exceeded };
    State state = State::Left;
    QString caption;                   // caption of the plan label
    bool whiteText = false;            // else black
    std::optional<quint32> label9Back; // set only when the plan is used up
    quint32 barColour = 0;
    double barWidth = 0;                // twips
    bool segmentVisible = true;         // the running connection's segment
    std::optional<double> segmentWidth; // twips; given only while time is left
    quint32 segmentColour = colour::kPurple;
    std::optional<QString> resetDayText; // the reset-day box, only while time is left
    bool showDayBar = false;
    bool bringToFront = false;
    QStringList messages; // shown one after the other, no icon
};
DebitDisplay debifor(const DebitInput& in);

} // namespace horodial
