#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

namespace horodial {

// Numbers and dates in French formats: the system locale when it is French,
// French (France) otherwise. No thousands separator.
const QLocale& appLocale();

// Today's date in the system's short and long date formats of that locale.
QString shortDateText(const QDate& date);
QString longDateText(const QDate& date);

} // namespace horodial
