#pragma once

#include "history/HistoryLine.h"
#include "history/PlanLines.h"
#include "shared/Tariff.h"
#include "store/LogFile.h"
#include "store/PlanFiles.h"
#include "store/VolumeFile.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>
#include <optional>
#include <vector>

namespace horodial {

// Which connections the history shows by date.
enum class DateMode { CurrentPeriod = 0, ChosenRange = 1, All = 2 };

// One end of a chosen range as the date panel holds it: the selected year, the
// month number and the day box's text.
struct RangeEnd {
    int year = 0;
    int month = 1;
    QString day;

    bool operator==(const RangeEnd&) const = default;
};

// A day number counted from a fixed origin for any year, month and day, with
// calendar normalisation: day 31 of a 30-day month is the 1st of the next month,
// day 0 the last day of the month before, month 13 January of the next year.
qint64 dayNumber(int year, int month, qint64 day);
// The day of a range end; none when the day box holds no number.
std::optional<qint64> rangeEndDay(const RangeEnd& end);
// The number a day box holds, rounded to a whole number; none for an empty or non-numeric text.
std::optional<qint64> dayBoxNumber(const QString& text);

// The period check of one connection: shown in the current period of a plan
// whose reset day is resetDay, as of today (day, month, year).
bool inCurrentPeriod(int day, int month, int year, int todayDay, int todayMonth, int todayYear,
                     int resetDay);

struct HistoryInput {
    const LogFile::Snapshot* log = nullptr;
    const PlanFiles::Snapshot* plans = nullptr;
    int planFilter = -1; // plan number minus 1; -1 = all plans
    DateMode mode = DateMode::CurrentPeriod;
    RangeEnd rangeStart;
    RangeEnd rangeEnd;
    int todayDay = 1;
    int todayMonth = 1;
    int todayYear = 2000;
    const ActivePlans* active = nullptr; // the start-up's tables; built from plans when null
    int resol = 1024;
    int barFullWidth = 0; // width of the first plan label, in twips
    // The bytes each record carried, where they were counted; none: no volumes.
    const VolumeFile::Snapshot* volumes = nullptr;
};

// What a build changes on one of the six plan lines.
struct BarUpdate {
    bool updated = false; // false: the line keeps what it showed
    QString caption;
    double width = 0;          // bar width, in twips
    quint32 colour = 0;        // bar colour
    bool whiteText = false;    // caption in white, else black
    qint64 forfaitSeconds = 0; // the class-1 time counted against the plan
    int plan = 0;              // the plan number of the line
    qint64 minutesLeft = 0;    // in the plan's current period; negative when over
};

// The time of one plan's shown connections, every class and class 1 alone.
struct PlanTotal {
    int plan = 0;
    qint64 seconds = 0;
    qint64 forfaitSeconds = 0;
    int connections = 0;
    // The bytes of those of its connections that have a volume, and how many they are.
    TrafficVolume volume;
    int withVolume = 0;
};

struct HistoryResult {
    std::vector<HistoryLine> list2;
    std::vector<ListLine> list3;
    std::array<BarUpdate, ActivePlans::kMaxLines> bars;
    QStringList list1;
    QString label68;
    bool hasCost = false;
    int list2Width = 0; // twips
    bool invertedChecked = false;
    int connectionCount = 0;

    // The figures behind the texts, for readers other than the window.
    // The log slot (1-based) of each connection line of list2, in its order.
    std::vector<int> shownSlots;
    // Each plan with some time shown, in plan-number order. A build of the
    // current period for every plan gives each plan's use of its period.
    std::vector<PlanTotal> planTotals;
    qint64 totalSeconds = 0;
    double totalFrancs = 0; // the sum of the shown costs, unrounded
    // With a plan filter: the time outside the plan's class 1, as the totals show it.
    std::optional<qint64> outsidePlanSeconds;
};

// Builds the history list, the totals, the plan bars, the minutes left and the
// connection count from one read of the log and the plan files. With lines,
// the history list's lines go to it in their order instead of into list2,
// which stays empty.
HistoryResult buildHistory(const HistoryInput& in, HistoryLineSink* lines = nullptr);

// The width of the history list for a layout, with or without cost columns.
int list2WidthFor(int layout, bool withCost);
// The layout the history list's width follows: the stored one when valid, else resol.
int effectiveLayout(qint16 tailecr, int resol);

// The remaining minutes at the start of an entry of the hidden minutes list
// ("-75#Name" gives -75); none when the entry holds no number.
std::optional<int> list1Minutes(const QString& entry);

} // namespace horodial
