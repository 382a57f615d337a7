#pragma once

#include <QDate>
#include <QString>

namespace horodial {

// Days in a month of the Gregorian calendar (February has 29 days in leap years).
int monthLength(int month, int year);

// French day name for a day-of-week number with Sunday = 1; empty for any other number.
QString jourda(int jou);

// Day-of-week number of a date with Sunday = 1 .. Saturday = 7.
int weekdayNumber(const QDate& date);

// French month names, each space-filled to 10 characters.
QString monthName10(int month);

} // namespace horodial
