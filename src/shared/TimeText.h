#pragma once

#include <QString>

namespace horodial {

// A number as text with a "0" in front when it is below 10 (7 gives "07", 12 gives "12").
QString zero(int n);

// Hours, minutes and seconds of a time text hh:mm:ss (characters 1-2, 4-5, 7-8);
// a field that is missing or not a number counts as 0.
struct HMS {
    int h = 0;
    int m = 0;
    int s = 0;
};
HMS splitTimeText(const QString& text);

// Elapsed time from tem2 (earlier) to tem1 (later) as hh:mm:ss, across midnight.
QString tratemp(const QString& tem1, const QString& tem2);

// The duration of a connection from its start and end time texts: field by field,
// with 24 hours added to the end when its hour is before the start's.
struct DurationResult {
    int h = 0;
    int m = 0;
    int s = 0;
    bool crossedMidnight = false;

    QString text() const; // zero(h):zero(m):zero(s)
};
DurationResult connectionDuration(const QString& start, const QString& end);

} // namespace horodial
