/*
 * Computes the franc cost of a connection from its tariff class and its duration, together with
 * the short class text shown in the history. chargeOf sends class 0 to nightCost, classes 2 and 3
 * to perMinute at the normal rate, and classes 7 and 8 to perMinute at the reduced rate; every
 * other class gets its text with no cost.
 */
#include "shared/Tariff.h"

namespace horodial {

namespace {

// Up to 0 h 1 min 59 s only the first minute is charged. After that each further minute counts
// with its fraction: 0 h 3 min 30 s at 0.14 gives 0.698 + 0.14 × 2.5 = 1.048.
double perMinute(double rate, int h, int m, int s) {
    if (h == 0 && m <= 1) {
        return tariff::kFirstMinute;
    }
    return tariff::kFirstMinute + rate * (60.0 * h + m + s / 60.0 - 1);
}

// From one hour on, a flat first hour plus whole further hours and minutes are charged, and
// seconds are not. For example, 2 h 10 min gives 4.73 + 4.2 + 0.7 = 9.63.
double nightCost(int h, int m, int s) {
    if (h >= 2) {
        return tariff::kNightFirstHour + tariff::kNightHour * (h - 1) + tariff::kNightMinute * m;
    }
    if (h == 1) {
        return tariff::kNightFirstHour + tariff::kNightMinute * m;
    }
    if (m >= 1) {
        return tariff::kFirstMinute + tariff::kNightMinute * (m - 1);
    }
    return s > 0 ? tariff::kFirstMinute : 0;
}

} // namespace

QString unknownTariffText() {
    return QStringLiteral(" Inconnu");
}

QString tariffText(int tarif) {
    switch (tarif) {
    case 0:
        return QStringLiteral(" Malicio");
    case 1:
        return QStringLiteral(" Forfait");
    case 2:
        return QStringLiteral(" Normal");
    case 3:
        return QStringLiteral("D");
    case 4:
        return QStringLiteral(" Gratuit");
    case 7:
        return QStringLiteral("PP");
    case 8:
        return QStringLiteral("DP");
    default:
        return unknownTariffText();
    }
}

Charge chargeOf(int tarif, int h, int m, int s) {
    // A zero duration gives "---" and no cost, even for a class that has a rate.
    const bool empty = h == 0 && m == 0 && s == 0;
    auto costed = [&](double francs) {
        return empty ? Charge{std::nullopt, QStringLiteral("---")}
                     : Charge{francs, tariffText(tarif)};
    };
    switch (tarif) {
    case 0:
        return costed(nightCost(h, m, s));
    case 2:
    case 3:
        return costed(perMinute(tariff::kNormalRate, h, m, s));
    case 7:
    case 8:
        return costed(perMinute(tariff::kReducedRate, h, m, s));
    default:
        return {std::nullopt, tariffText(tarif)};
    }
}

} // namespace horodial
