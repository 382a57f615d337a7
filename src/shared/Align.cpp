/*
 * Builds the padded texts that line up numbers in fixed-pitch columns. A NumText carries a value
 * and its text, built from an int, from a double printed in the app's French locale, or from a
 * French-locale string that may fail to parse. Each padding function reads isNumber and value to
 * pick a prefix and always keeps the text as it was given. formatMoney rounds through hundredthsOf
 * before printing two decimals, and formatMoney2 widens its integer part to two digits.
 */
#include "shared/Align.h"

#include "shared/Locale.h"
#include "shared/Money.h"

namespace horodial {

NumText::NumText(int v) : m_value(v), m_text(QString::number(v)) {}

NumText::NumText(double v)
    : m_value(v), m_text(appLocale().toString(v, 'g', QLocale::FloatingPointShortest)) {}

// An empty text keeps isNumber true with value 0, so zero2("") gives "0" and esp3("") gives two
// spaces.
NumText::NumText(const QString& text) : m_text(text) {
    if (text.isEmpty()) {
        m_value = 0;
        return;
    }
    bool ok = false;
    // The text is trimmed only for parsing, so " 4,5" reads as 4.5 while text() still returns "
    // 4,5" with its space.
    m_value = appLocale().toDouble(text.trimmed(), &ok);
    if (!ok) {
        m_value = 0;
        m_isNumber = false;
    }
}

namespace {
QString prefixed(const char* prefix, const NumText& x) {
    return QLatin1String(prefix) + x.text();
}
} // namespace

// A text that holds no number comes back unchanged from every function.

QString zero2(const NumText& x) {
    if (x.isNumber() && x.value() >= 0 && x.value() <= 9) {
        return prefixed("0", x);
    }
    return x.text();
}

QString zerodec(const NumText& x) {
    if (x.isNumber() && x.value() <= 9.99) {
        return prefixed("0", x);
    }
    return x.text();
}

QString esp2(const NumText& x) {
    if (x.isNumber() && x.value() <= 9.99) {
        return prefixed(" ", x);
    }
    return x.text();
}

QString esp3(const NumText& x) {
    if (x.isNumber()) {
        if (x.value() >= 10 && x.value() <= 99) {
            return prefixed(" ", x);
        }
        if (x.value() < 10) {
            return prefixed("  ", x);
        }
    }
    return x.text();
}

QString esp4(const NumText& x) {
    if (x.isNumber()) {
        if (x.value() >= 100 && x.value() <= 999) {
            return prefixed(" ", x);
        }
        if (x.value() >= 10 && x.value() <= 99) {
            return prefixed("  ", x);
        }
        if (x.value() < 10) {
            return prefixed("   ", x);
        }
    }
    return x.text();
}

QString formatMoney(double v) {
    // The nearest double to a number of hundredths reads back as that number.
    const std::optional<qint64> h = hundredthsOf(v);
    // Without hundredths (not a number, or a billion or more) v is printed as it is. Otherwise
    // 8.545, stored as 8.54499…, becomes 855 hundredths and prints as "8,55".
    return appLocale().toString(h ? static_cast<double>(*h) / 100 : v, 'f', 2);
}

QString formatMoney2(double v) {
    QString s = formatMoney(v);
    // At least two integer digits: 4,73 becomes 04,73 (a minus sign stays in front).
    const qsizetype sign = s.startsWith(QLatin1Char('-')) ? 1 : 0;
    const qsizetype comma = s.indexOf(appLocale().decimalPoint());
    // A difference of 1 means exactly one integer digit. For "-4,73", sign is 1 and the comma is
    // at 2, so the 0 goes after the minus to give "-04,73".
    if (comma - sign == 1) {
        s.insert(sign, QLatin1Char('0'));
    }
    return s;
}

} // namespace horodial
