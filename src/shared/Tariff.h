#pragma once

#include <QString>

#include <optional>

namespace horodial {

// Tariff constants, in French francs.
namespace tariff {
inline constexpr double kFirstMinute = 0.698;
inline constexpr double kNormalRate = 0.14;   // classes 2 and 3, per minute
inline constexpr double kReducedRate = 0.105; // classes 7 and 8: 25 % less
inline constexpr double kNightFirstHour = 4.73;
inline constexpr double kNightHour = 4.2;
inline constexpr double kNightMinute = 0.07;
inline constexpr double kFrancsPerEuro = 6.55957;
} // namespace tariff

// The cost in francs of a connection of a tariff class and its text in the
// history; no cost for the classes without one and for an empty duration.
struct Charge {
    std::optional<double> francs;
    QString tariffText;
};
Charge chargeOf(int tarif, int h, int m, int s);
// The text of a tariff class in the history, whatever the duration.
QString tariffText(int tarif);
// The text the history shows for a class that no operation writes (5, 6, above 8).
QString unknownTariffText();

} // namespace horodial
