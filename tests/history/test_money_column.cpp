#include "history/Export.h"
#include "history/MoneyColumn.h"
#include "shared/Align.h"
#include "shared/Tariff.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <cmath>
#include <limits>
#include <optional>

using namespace horodial;

namespace {

QString throughTheLocale(double v) {
    return esp3(formatMoney(v));
}

// The exact decimal cost of a connection in hundred-thousandths of a franc,
// from the rates written as decimals; nothing where the cost is not a whole
// number of them (a third of a second's worth) or the class costs nothing.
std::optional<qint64> exactCost(int tarif, int h, int m, int s) {
    const qint64 minutes = 60LL * h + m;
    switch (tarif) {
    case 0:
        if (h >= 2) {
            return 473000 + 420000LL * (h - 1) + 7000LL * m;
        }
        if (h == 1) {
            return 473000 + 7000LL * m;
        }
        return m >= 1 ? 69800 + 7000LL * (m - 1) : 69800;
    case 2:
    case 3:
        if (minutes <= 1) {
            return 69800;
        }
        if (s % 3 != 0) {
            return std::nullopt;
        }
        return 69800 + 14000 * (minutes - 1) + 14000LL * s / 60;
    case 7:
    case 8:
        if (minutes <= 1) {
            return 69800;
        }
        return 69800 + 10500 * (minutes - 1) + 175LL * s;
    default:
        return std::nullopt;
    }
}

// The text an exact cost in hundred-thousandths rounds to, a half cent going up.
QString roundedText(qint64 exact) {
    const qint64 h = (exact + 500) / 1000;
    return QString::number(h / 100) + QLatin1Char(',') +
           QString::number(h % 100).rightJustified(2, QLatin1Char('0'));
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

// Costs that end in half a centime round up in the history's columns, its
// totals and the export, whatever their binary value. Night costs never end in
// half a centime; the table holds the other paying classes.
TEST(MoneyColumn, HalfCentimesRoundUpAsDecimalSums) {
    struct Case {
        int tarif, h, m, s;
        const char* text;
    };
    const Case cases[] = {
        {2, 0, 57, 3, "8,55"}, // 0,698 + 0,14 × 56,05 = 8,545, 8,54499… in binary
        {3, 0, 57, 3, "8,55"}, {2, 1, 0, 33, "9,04"}, // 0,698 + 0,14 × 59,55 = 9,035
        {2, 0, 2, 9, "0,86"},                         // 0,859: not a half
        {7, 0, 3, 4, "0,92"},                         // 0,698 + 0,105 × 2,0666… = 0,915
        {8, 0, 5, 4, "1,13"},                         // 1,125
        {7, 0, 3, 2, "0,91"},                         // 0,9115: not a half
    };
    for (const Case& c : cases) {
        const auto exact = exactCost(c.tarif, c.h, c.m, c.s);
        ASSERT_TRUE(exact.has_value());
        EXPECT_EQ(roundedText(*exact), QLatin1String(c.text))
            << c.tarif << " " << c.m << "'" << c.s;
    }

    // Every duration up to 10 h in each class: the window's column, the
    // locale's text and the export all give the decimal rounding.
    const MoneyColumn& column = MoneyColumn::instance();
    int halves = 0;
    for (const int tarif : {0, 2, 3, 7, 8}) {
        for (int h = 0; h < 10; ++h) {
            for (int m = 0; m < 60; ++m) {
                for (int s = 0; s < 60; ++s) {
                    const auto exact = exactCost(tarif, h, m, s);
                    const Charge c = chargeOf(tarif, h, m, s);
                    if (!exact || !c.francs) {
                        continue;
                    }
                    halves += *exact % 1000 == 500;
                    const QString expected = roundedText(*exact);
                    ASSERT_EQ(formatMoney(*c.francs), expected)
                        << tarif << " " << h << "h" << m << "'" << s;
                    ASSERT_EQ(column.text(*c.francs), esp3(expected))
                        << tarif << " " << h << "h" << m << "'" << s;
                    ASSERT_EQ(exportAmount(*c.francs),
                              QString(expected).replace(QLatin1Char(','), QLatin1Char('.')))
                        << tarif << " " << h << "h" << m << "'" << s;
                }
            }
        }
    }
    EXPECT_GT(halves, 1000);
}

// A total of decimal costs rounds as the decimal sum does.
TEST(MoneyColumn, TotalsOfHalfCentimeCostsRoundUp) {
    double total = 0;
    for (int i = 0; i < 3; ++i) {
        total += *chargeOf(2, 0, 57, 3).francs; // 3 × 8,545 = 25,635
    }
    EXPECT_EQ(formatMoney(total), QStringLiteral("25,64"));
    EXPECT_EQ(formatMoney2(8.545), QStringLiteral("08,55"));
    EXPECT_EQ(formatMoney(-8.545), QStringLiteral("-8,55"));
}
