/*
 * Tests the padding and money formats from Align and the calendar helpers from Calendar, each
 * against a fixed expected text. Most cases are table rows: the call runs when the row is built,
 * and one check compares every result against its expected UTF-8 text.
 */
#include "shared/Align.h"
#include "shared/Calendar.h"

#include <gtest/gtest.h>

using namespace horodial;

namespace {

// A row: the label printed on failure, the text already computed by the call, and the expected
// text as UTF-8 bytes.
struct Case {
    const char* name;
    QString got;
    const char* expected;
};

// Each row is compared on its own and reported under its label, so one wrong row does not hide the
// others.
void check(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
        EXPECT_EQ(c.got, QString::fromUtf8(c.expected)) << c.name;
    }
}

} // namespace

// The padding goes by the integer part of the number. zero2 pads only 0 to 9, so -1 stays "-1",
// while zerodec pads -3 to "0-3". esp3 pads text by the part before its comma: "4,73" has one
// integer digit and gets two spaces, "99,50" has two digits and gets none, and a value of three
// digits or more gets no padding.
TEST(Align, PrefixesByRange) {
    check({
        {"zero2 0", zero2(0), "00"},
        {"zero2 9", zero2(9), "09"},
        {"zero2 10", zero2(10), "10"},
        {"zero2 -1", zero2(-1), "-1"},
        {"zerodec 9.99", zerodec(9.99), "09,99"},
        {"zerodec 10", zerodec(10), "10"},
        {"zerodec -3", zerodec(-3), "0-3"},
        {"esp2 0", esp2(0), " 0"},
        {"esp2 10", esp2(10), "10"},
        {"esp2 255", esp2(255), "255"},
        {"esp3 9", esp3(9), "  9"},
        {"esp3 10", esp3(10), " 10"},
        {"esp3 99", esp3(99), " 99"},
        {"esp3 100", esp3(100), "100"},
        {"esp3 99,50", esp3(QStringLiteral("99,50")), "99,50"},
        {"esp3 4,73", esp3(QStringLiteral("4,73")), "  4,73"},
        {"esp3 10,00", esp3(QStringLiteral("10,00")), " 10,00"},
        {"esp4 5", esp4(5), "   5"},
        {"esp4 50", esp4(50), "  50"},
        {"esp4 500", esp4(500), " 500"},
        {"esp4 1000", esp4(1000), "1000"},
    });
}

// Empty text takes the width of a single digit but shows nothing. esp3 therefore gives two spaces,
// and zero2 gives "0".
TEST(Align, EmptyArgumentCountsAsZeroWithEmptyText) {
    check({
        {"zero2", zero2(QString()), "0"},
        {"esp2", esp2(QString()), " "},
        {"esp3", esp3(QString()), "  "},
        {"esp4", esp4(QString()), "   "},
    });
}

TEST(Align, TextThatHoldsNoNumberComesBackUnchanged) {
    EXPECT_EQ(esp3(QStringLiteral("abc")), QStringLiteral("abc"));
    EXPECT_EQ(zero2(QStringLiteral("x")), QStringLiteral("x"));
}

// The results are rounded to two decimals with a comma. For example, 9.728 / 6.55957 is about
// 1.4830 and gives "1,48". formatMoney2 also pads the integer part to two digits.
TEST(Align, MoneyFormatsUseTheDecimalComma) {
    EXPECT_EQ(formatMoney(9.728), QStringLiteral("9,73"));
    EXPECT_EQ(formatMoney(9.728 / 6.55957), QStringLiteral("1,48"));
    EXPECT_EQ(formatMoney(1234.5), QStringLiteral("1234,50"));
    EXPECT_EQ(formatMoney2(4.73), QStringLiteral("04,73"));
    EXPECT_EQ(formatMoney2(14.7), QStringLiteral("14,70"));
}

// Leap years follow the Gregorian rule: every fourth year, except a century year not divisible by
// 400. So 2100 has 28 days in February and 2400 has 29.
TEST(Calendar, MonthLengthFollowsTheGregorianCalendar) {
    struct M {
        int month, year, days;
    };
    for (const M m :
         {M{2, 2000, 29}, M{2, 2004, 29}, M{2, 2001, 28}, M{2, 2028, 29}, M{2, 2100, 28},
          M{2, 2400, 29}, M{4, 2002, 30}, M{11, 2002, 30}, M{1, 2002, 31}, M{12, 2030, 31}}) {
        EXPECT_EQ(monthLength(m.month, m.year), m.days) << m.month << "/" << m.year;
    }
}

// jourda numbers the days 1 to 7 from Sunday and gives empty text outside that range. monthName10
// pads every month name to 10 characters.
TEST(Calendar, DayNamesStartOnSunday) {
    EXPECT_EQ(jourda(1), QStringLiteral("Dimanche"));
    EXPECT_EQ(jourda(4), QStringLiteral("Mercredi"));
    EXPECT_EQ(jourda(7), QStringLiteral("Samedi"));
    EXPECT_TRUE(jourda(0).isEmpty());
    EXPECT_TRUE(jourda(8).isEmpty());
    EXPECT_EQ(weekdayNumber(QDate(2026, 12, 13)), 1); // a Sunday
    EXPECT_EQ(jourda(weekdayNumber(QDate(2002, 3, 5))), QStringLiteral("Mardi"));
    EXPECT_EQ(monthName10(2), QString::fromUtf8("Février   "));
    EXPECT_EQ(monthName10(9).size(), 10);
}
