#pragma once

#include "history/HistoryFiles.h"
#include "history/Report.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace horodial {

// The history written for spreadsheets and scripts: CSV or JSON.
enum class ExportFormat { Csv, Json };

// The format a word names ("csv", "json"); nothing for any other word.
std::optional<ExportFormat> exportFormatNamed(const QString& word);

// One connection of the history, as figures.
struct ExportRow {
    int record = 0; // its slot in the log
    int year = 0;   // the date as stored
    int month = 0;
    int day = 0;
    int hours = 0; // the duration as stored
    int minutes = 0;
    int seconds = 0;
    int plan = 0;
    int tariff = 0;
    std::optional<double> francs;        // the cost, unrounded; none where the history shows none
    std::optional<TrafficVolume> volume; // the bytes carried; none where they were not counted

    qint64 totalSeconds() const { return qint64(hours) * 3600 + minutes * 60 + seconds; }
    // Whether the stored day, month and year make a date of years 1 to 9999.
    bool hasDate() const;
};

struct ExportPlanTotal {
    int plan = 0;
    QString name;
    qint64 seconds = 0;        // every class
    qint64 forfaitSeconds = 0; // class 1 alone
    std::optional<int> hours;  // the hours per period of a fixed-hours plan
    bool active = false;
    // The bytes of its connections that have a volume; none when none has.
    std::optional<TrafficVolume> volume;
};

struct ExportTimeLeft {
    int plan = 0;
    QString name;
    int hours = 0;
    qint64 minutesLeft = 0; // negative when the plan is over its hours
    QString caption;        // the plan line's text
};

// Everything an export writes, taken from the history's own builds.
struct ExportTable {
    std::vector<ExportRow> rows;    // in the order of the history list
    std::vector<QString> planNames; // trimmed, indexed by plan number
    std::vector<ExportPlanTotal> totals;
    qint64 totalSeconds = 0;
    std::optional<double> totalFrancs;
    std::optional<qint64> outsidePlanSeconds; // with a plan filter
    std::vector<ExportTimeLeft> timeLeft;     // the active plans, in line order
};

ExportTable exportTable(const HistoryFiles& files, const ReportRequest& request);

// The writings of the figures: a duration as h:mm:ss and an amount with two
// decimals and a decimal point, rounded as the history rounds it.
QString exportDuration(qint64 seconds);
QString exportAmount(double v);

// RFC 4180: UTF-8 without a byte order mark, a header row, commas, every line
// ended by CR LF, a field holding a comma, a quote, CR or LF quoted with its
// quotes doubled. A plan name that a spreadsheet would take for a formula
// (beginning with =, +, -, @, a tab or CR) is written after an apostrophe.
QByteArray exportCsv(const ExportTable& table);
// One JSON document: the rows, the totals and the active plans' time left.
QByteArray exportJson(const ExportTable& table);
QByteArray exportBytes(const ExportTable& table, ExportFormat format);

} // namespace horodial
