#include "shared/Money.h"

#include <cmath>

namespace horodial {

namespace {

// Largest amount rounded here: its billionths fit easily in 64 bits.
constexpr double kLimit = 1e9;

} // namespace

std::optional<qint64> hundredthsOf(double v) {
    const double magnitude = std::fabs(v);
    if (!(magnitude < kLimit)) {
        return std::nullopt;
    }
    // The amount in billionths, a whole number below 10^18.
    const auto billionths = static_cast<qint64>(std::round(magnitude * 1e9));
    const qint64 h = (billionths + 5'000'000) / 10'000'000;
    return v < 0 ? -h : h;
}

} // namespace horodial
