#include "history/MoneyColumn.h"

#include "shared/Align.h"
#include "shared/Locale.h"

#include <bit>

namespace horodial {

namespace {

// Largest amount written directly: its hundredths fit easily in 64 bits.
constexpr double kDirectLimit = 1e9;

// v (0 <= v < kDirectLimit) in hundredths, rounded from its exact binary value,
// a half going up.
quint64 hundredths(double v) {
    // v = mant * 2^-shift with a whole number mant below 2^53.
    const auto bits = std::bit_cast<quint64>(v);
    const int biased = static_cast<int>(bits >> 52 & 0x7FF);
    const quint64 fraction = bits & ((quint64(1) << 52) - 1);
    const quint64 mant = biased == 0 ? fraction : fraction | quint64(1) << 52;
    const int shift = biased == 0 ? 1074 : 1075 - biased;
    if (mant == 0) {
        return 0;
    }
    const quint64 scaled = mant * 100; // below 2^60
    if (shift >= 64) {
        return 0; // below a thousandth of a hundredth
    }
    quint64 q = scaled >> shift;
    const quint64 rest = scaled & ((quint64(1) << shift) - 1);
    if (rest >= quint64(1) << (shift - 1)) {
        ++q;
    }
    return q;
}

} // namespace

MoneyColumn::MoneyColumn() {
    const QLocale& locale = appLocale();
    const QString point = locale.decimalPoint();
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

std::optional<quint64> MoneyColumn::hundredthsOf(double v) {
    if (!(v >= 0 && v < kDirectLimit)) {
        return std::nullopt;
    }
    return hundredths(v);
}

const MoneyColumn& MoneyColumn::instance() {
    static const MoneyColumn column;
    return column;
}

bool MoneyColumn::appendDirect(double v, LineUnits& out) const {
    if (!(v >= 0 && v < kDirectLimit)) {
        return false;
    }
    const quint64 h = hundredths(v);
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
