#pragma once

#include <QString>
#include <QStringView>

#include <vector>

namespace horodial {

// One line of the history list with its item data (the record number, 0 for a
// separator or a notice) and the four-digit year of the connection, which the
// text itself only shows as two digits.
struct HistoryLine {
    QString text;
    int data = 0;
    int year = 0;

    bool operator==(const HistoryLine&) const = default;
};

// A line of a list that keeps no date: the totals list.
struct ListLine {
    QString text;
    int data = 0;

    bool operator==(const ListLine&) const = default;
};

// The order of the texts of two lines of one date, without regard to case
// (UTF-16 units compared once folded): negative, zero or positive.
int compareFolded(QStringView a, QStringView b);

// The line put between two months of the history.
QString historySeparator();
bool isHistorySeparator(const QString& text);
bool isHistorySeparator(QStringView text);

// Receives the lines of the history one at a time, in the order they are shown.
class HistoryLineSink {
  public:
    virtual ~HistoryLineSink() = default;
    // text is valid for the call only.
    virtual void line(QStringView text, int data, int year) = 0;
    // The line between two months (historySeparator(), item data 0, year 0).
    virtual void separator() { line(historySeparator(), 0, 0); }
};

// Puts the history lines in date order, newest first when ordretri is 1 and
// oldest first otherwise, with a separator line wherever the two month digits
// change from one line to the next. Lines are ordered on the four-digit year,
// then the month and day characters, then the text of the line; separators
// already in the list are dropped and rebuilt; item data go with their lines.
std::vector<HistoryLine> afficon(const std::vector<HistoryLine>& lines, int ordretri);
// The same, taking the lines over.
std::vector<HistoryLine> afficon(std::vector<HistoryLine>&& lines, int ordretri);

// Where afficonOrder puts a separator line.
inline constexpr quint32 kAfficonSeparator = 0xFFFFFFFF;
// The order afficon gives to lines known by their texts and four-digit years:
// the index of each line shown, in turn, and kAfficonSeparator where a
// separator goes.
std::vector<quint32> afficonOrder(const std::vector<QStringView>& texts,
                                  const std::vector<int>& years, int ordretri);

} // namespace horodial
