/*
 * French calendar helpers: month lengths taken from QDate, day and month names looked up by
 * number, and the move from Qt's Monday-first week numbering to the Sunday = 1 numbering that
 * jourda takes.
 */
#include "shared/Calendar.h"

#include <array>

namespace horodial {

int monthLength(int month, int year) {
    // Months outside 1..12 count 31 days, as every month but the four short ones does.
    const int days = QDate(year, month, 1).daysInMonth();
    return days > 0 ? days : 31;
}

QString jourda(int jou) {
    static const std::array<const char*, 7> names = {"Dimanche", "Lundi",    "Mardi", "Mercredi",
                                                     "Jeudi",    "Vendredi", "Samedi"};
    if (jou < 1 || jou > 7) {
        return QString();
    }
    return QString::fromLatin1(names[static_cast<std::size_t>(jou - 1)]);
}

int weekdayNumber(const QDate& date) {
    // Qt numbers Monday 1 to Sunday 7; % 7 + 1 turns Sunday 7 into 1 and Monday 1 into 2.
    return date.dayOfWeek() % 7 + 1;
}

QString monthName10(int month) {
    static const std::array<const char*, 12> names = {
        "Janvier", "Février", "Mars",      "Avril",   "Mai",      "Juin",
        "Juillet", "Août",    "Septembre", "Octobre", "Novembre", "Décembre"};
    if (month < 1 || month > 12) {
        // An unknown month still fills the ten-character column with spaces.
        return QString(10, QLatin1Char(' '));
    }
    return QString::fromUtf8(names[static_cast<std::size_t>(month - 1)])
        .leftJustified(10, QLatin1Char(' '));
}

} // namespace horodial
