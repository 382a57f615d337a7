/*
 * Writes cost amounts into history lines either digit by digit or through formatMoney and esp3.
 * The constructor allows the direct way only for a locale whose decimal point is one character and
 * whose zero digit is "0", and only if the direct text matches the locale's for each of a fixed
 * set of amounts. append then tries the direct way for each amount and falls back to the locale
 * when it declines.
 */
#include "history/MoneyColumn.h"

#include "shared/Align.h"
#include "shared/Locale.h"
#include "shared/Money.h"

namespace horodial {

MoneyColumn::MoneyColumn() {
    const QLocale& locale = appLocale();
    const QString point = locale.decimalPoint();
    // m_direct stays false here, so every amount goes through the locale.
    if (point.size() != 1 || locale.zeroDigit() != QLatin1String("0")) {
        return;
    }
    m_point = point.at(0).unicode();
    m_direct = true;
    // The direct form must give what the locale gives; if one of these differs
    // every amount goes through the locale.
    for (const double v : {0.0, 0.005, 0.125, 9.995, 10.0, 99.0, 99.004, 99.005, 1234.5678}) {
        LineUnits direct;
        appendDirect(v, direct);
        const QString expected = esp3(formatMoney(v));
        if (direct.view() != expected) {
            m_direct = false;
            return;
        }
    }
}

const MoneyColumn& MoneyColumn::instance() {
    static const MoneyColumn column;
    return column;
}

bool MoneyColumn::appendDirect(double v, LineUnits& out) const {
    // A negative amount, or one hundredthsOf gives no value for, is declined before anything is
    // appended, so the fallback writes into an untouched line.
    const std::optional<qint64> rounded = v >= 0 ? hundredthsOf(v) : std::nullopt;
    if (!rounded) {
        return false;
    }
    const auto h = static_cast<quint64>(*rounded);
    // esp3 pads amounts below 10 with two spaces and those from 10 to 99 with one.
    if (h < 1000) {
        out.append(u' ');
        out.append(u' ');
    } else if (h <= 9900) {
        out.append(u' ');
    }
    char16_t digits[20];
    int n = 0;
    quint64 whole = h / 100;
    // The loop runs at least once, so a whole part of 0 still writes "0". Digits come out lowest
    // first and are written back in reverse: h = 123456 gives whole 1234, stored as 4, 3, 2, 1,
    // written "1234", then the point, "5" and "6".
    do {
        digits[n++] = char16_t(u'0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    while (n > 0) {
        out.append(digits[--n]);
    }
    out.append(m_point);
    out.append(char16_t(u'0' + h % 100 / 10));
    out.append(char16_t(u'0' + h % 10));
    return true;
}

void MoneyColumn::append(double v, LineUnits& out) const {
    if (m_direct && appendDirect(v, out)) {
        return;
    }
    out.append(esp3(formatMoney(v)));
}

QString MoneyColumn::text(double v) const {
    LineUnits out;
    append(v, out);
    return out.toString();
}

} // namespace horodial
