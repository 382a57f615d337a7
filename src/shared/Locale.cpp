/*
 * Keeps one French QLocale for the whole process, built on first use, and formats dates through
 * it.
 */
#include "shared/Locale.h"

namespace horodial {

const QLocale& appLocale() {
    static const QLocale locale = [] {
        QLocale l = QLocale::system();
        // Any French system locale is kept with its territory; only a locale of another language
        // is replaced by French (France).
        if (l.language() != QLocale::French) {
            l = QLocale(QLocale::French, QLocale::France);
        }
        // Without the group separator, 1234,5 prints without a space between thousands.
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        return l;
    }();
    return locale;
}

QString shortDateText(const QDate& date) {
    return appLocale().toString(date, QLocale::ShortFormat);
}

QString longDateText(const QDate& date) {
    return appLocale().toString(date, QLocale::LongFormat);
}

} // namespace horodial
