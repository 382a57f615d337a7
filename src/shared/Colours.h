#pragma once

#include <QtGlobal>

namespace horodial {

// Windows colour values (blue in the high byte, red in the low byte).
namespace colour {
inline constexpr quint32 kGreen = 49152;    // 0, 192, 0
inline constexpr quint32 kTeal = 8421376;   // 0, 128, 128
inline constexpr quint32 kYellow = 65535;   // 255, 255, 0
inline constexpr quint32 kOrange = 33023;   // 255, 128, 0
inline constexpr quint32 kDarkRed = 192;    // 192, 0, 0
inline constexpr quint32 kPurple = 8388736; // 128, 0, 128
// The caption of a chosen tariff: a dark yellow that reads on the window's
// light background, where yellow itself does not.
inline constexpr quint32 kChosenTariff = 0x006680; // 128, 102, 0
} // namespace colour

// Bar colour from the share used, in percent. The bands follow one another with
// no gap: green below 21, teal below 41, yellow below 61, orange up to 80.9,
// dark red above that and below 0.
quint32 coul(double pou);

} // namespace horodial
