#pragma once

#include <QtGlobal>

#include <optional>

namespace horodial {

// An amount of money in hundredths, rounded as decimal arithmetic rounds it:
// the costs are sums and products of decimal rates (0,698 + 0,14 × 56,05 is
// 8,545 F) whose binary values may lie just below a half (8,54499…), so the
// amount is first taken to nine decimals and then a half goes up, away from
// zero. Nothing for an amount that is not a number or is a billion or more.
std::optional<qint64> hundredthsOf(double v);

} // namespace horodial
