#include "shared/Tariff.h"

namespace horodial {

namespace {

double perMinute(double rate, int h, int m, int s) {
    if (h == 0 && m <= 1) {
        return tariff::kFirstMinute;
    }
    return tariff::kFirstMinute + rate * (60.0 * h + m + s / 60.0 - 1);
}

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

Charge chargeOf(int tarif, int h, int m, int s) {
    const bool empty = h == 0 && m == 0 && s == 0;
    auto costed = [&](const QString& text, double francs) {
        return empty ? Charge{std::nullopt, QStringLiteral("---")} : Charge{francs, text};
    };
    switch (tarif) {
    case 0:
        return costed(QStringLiteral(" Malicio"), nightCost(h, m, s));
    case 1:
        return {std::nullopt, QStringLiteral(" Forfait")};
    case 2:
        return costed(QStringLiteral(" Normal"), perMinute(tariff::kNormalRate, h, m, s));
    case 3:
        return costed(QStringLiteral("D"), perMinute(tariff::kNormalRate, h, m, s));
    case 4:
        return {std::nullopt, QStringLiteral(" Gratuit")};
    case 7:
        return costed(QStringLiteral("PP"), perMinute(tariff::kReducedRate, h, m, s));
    case 8:
        return costed(QStringLiteral("DP"), perMinute(tariff::kReducedRate, h, m, s));
    default:
        return {std::nullopt, unknownTariffText()};
    }
}

} // namespace horodial
