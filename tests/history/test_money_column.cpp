#include "history/MoneyColumn.h"
#include "shared/Align.h"
#include "shared/Tariff.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace horodial;

namespace {

QString throughTheLocale(double v) {
    return esp3(formatMoney(v));
}

} // namespace

// Amounts where rounding or padding could go wrong, and those left to the locale.
TEST(MoneyColumn, RoundsAndPadsAsTheLocale) {
    const double cases[] = {
        0.0,
        -0.0,
        0.004,
        0.005, // just above a half in binary
        0.015, // just below
        0.125, // exact halves go up
        0.375,
        2.5,
        1.005,
        2.675,
        9.99,
        9.994999,
        9.995,
        9.995000001,
        10.0,
        98.995,
        99.0,
        99.004,
        99.005,
        99.995,
        100.0,
        123.456,
        999.995,
        1e-310, // subnormal
        4.73 / tariff::kFrancsPerEuro,
        123456789.125,
        999999999.99,
        1e9, // from here on through the locale
        1e12,
        -0.004,
        -3.5,
        std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN(),
    };
    const MoneyColumn& column = MoneyColumn::instance();
    // With French number formats nothing needs the locale's own formatting.
    EXPECT_TRUE(column.writesDirectly());
    for (const double v : cases) {
        EXPECT_EQ(column.text(v), throughTheLocale(v)) << v;
    }
}

// Every cost of every class for durations up to the minute 99, in francs and in euros.
TEST(MoneyColumn, SameTextAsTheLocaleForTheCostsOfConnections) {
    const MoneyColumn& column = MoneyColumn::instance();
    int compared = 0;
    for (const int tarif : {0, 2, 7}) {
        for (const int h : {0, 1, 2, 9, 99, 255}) {
            for (int m = 0; m < 100; ++m) {
                for (int s = 0; s < 60; s += 3) {
                    const Charge c = chargeOf(tarif, h, m, s);
                    if (!c.francs) {
                        continue;
                    }
                    for (const double v : {*c.francs, *c.francs / tariff::kFrancsPerEuro}) {
                        ASSERT_EQ(column.text(v), throughTheLocale(v))
                            << tarif << " " << h << "h" << m << "'" << s;
                        ++compared;
                    }
                }
            }
        }
    }
    EXPECT_GT(compared, 70000);
}
