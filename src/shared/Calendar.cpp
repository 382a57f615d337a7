#include "shared/Calendar.h"

#include <array>

namespace horodial {

int monthLength(int month, int year) {
    switch (month) {
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 2: {
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        return leap ? 29 : 28;
    }
    default:
        return 31;
    }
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
    return date.dayOfWeek() % 7 + 1;
}

QString monthName10(int month) {
    static const std::array<const char*, 12> names = {
        "Janvier", "Février", "Mars",      "Avril",   "Mai",      "Juin",
        "Juillet", "Août",    "Septembre", "Octobre", "Novembre", "Décembre"};
    if (month < 1 || month > 12) {
        return QString(10, QLatin1Char(' '));
    }
    return QString::fromUtf8(names[static_cast<std::size_t>(month - 1)])
        .leftJustified(10, QLatin1Char(' '));
}

} // namespace horodial
