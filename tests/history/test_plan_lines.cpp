/*
 * Checks the helpers behind the plan lines as plain functions: coul maps a usage figure to a band
 * colour, defidate builds a month's days-left text and bar width, and activePlansFrom picks live
 * plans from a fixture's plan file and answers the bar and reset-day lookups. Each test walks a
 * table of cases and streams the input on failure.
 */
#include "HistoryFixture.h"
#include "history/PlanLines.h"
#include "shared/Colours.h"

#include <gtest/gtest.h>

using namespace horodial;

TEST(Coul, ContinuousBands) {
    // Each band is probed on both sides of its edge: 20.95 is still green and 21 teal, yet 80.95
    // is already dark red; negative values and NaN also give dark red.
    const std::pair<double, quint32> cases[] = {
        {0, colour::kGreen},
        {18.75, colour::kGreen},
        {20.9, colour::kGreen},
        {20.95, colour::kGreen},
        {21, colour::kTeal},
        {40.9, colour::kTeal},
        {40.95, colour::kTeal},
        {41, colour::kYellow},
        {60.95, colour::kYellow},
        {61, colour::kOrange},
        {80.9, colour::kOrange},
        {80.95, colour::kDarkRed},
        {81, colour::kDarkRed},
        {100, colour::kDarkRed},
        {-1, colour::kDarkRed},
        {-0.01, colour::kDarkRed},
        {std::nan(""), colour::kDarkRed},
    };
    for (const auto& [pou, expected] : cases) {
        EXPECT_EQ(coul(pou), expected) << pou;
    }
    // Pins the raw value of the orange constant, so a change to its definition fails here as well
    // as in the table.
    EXPECT_EQ(colour::kOrange, 0x000080FFu);
}

TEST(Defidate, DaysLeftTexts) {
    struct Case {
        QDate today;
        int resol;
        const char* text;
        double barWidth; // with a label 2900 twips wide
    };
    // The width passed below is 2900, so the bar is 2900 times days left over days in the month:
    // 15 February 2004 leaves 14 of 29, giving 1400, and a last day gives 0. At resolution 640 the
    // month name gives way to "Il" except on a last day; 2100 is no leap year, so 28 February is
    // its last day.
    const Case cases[] = {
        {QDate(2004, 2, 15), 1024, " Février reste 14 jours sur 29", 1400},
        {QDate(2001, 2, 28), 1024, " Février dernier jour", 0},
        {QDate(2002, 4, 30), 800, " Avril dernier jour", 0},
        {QDate(2002, 3, 30), 1024, " Mars reste 1 jour sur 31", 2900.0 / 31},
        {QDate(2002, 3, 30), 640, "Il reste 1 jour sur 31", 2900.0 / 31},
        {QDate(2001, 2, 28), 640, " Février dernier jour", 0},
        {QDate(2028, 2, 28), 1024, " Février reste 1 jour sur 29", 2900.0 / 29},
        {QDate(2028, 2, 29), 1024, " Février dernier jour", 0},
        {QDate(2100, 2, 28), 1024, " Février dernier jour", 0},
        {QDate(2002, 8, 1), 1024, " Août reste 30 jours sur 31", 2900.0 * 30 / 31},
    };
    for (const Case& c : cases) {
        const DayDisplay d = defidate(c.today, c.resol, 2900);
        EXPECT_EQ(d.label18, QString::fromUtf8(c.text))
            << c.today.toString(Qt::ISODate).toStdString();
        // The tolerance absorbs rounding in fractional widths such as 2900 / 31.
        EXPECT_NEAR(d.label7Width, c.barWidth, 1e-9);
    }
}

TEST(ActivePlans, SixLivePlansInPlanOrderAndResetDays) {
    test::HistoryFixture f;
    f.addPlan(QStringLiteral("P1"), 1, 10, 5, true);
    // Plans 2 and 3, one with the extra true flag and one with false, never get a line.
    f.addPlan(QStringLiteral("Deleted"), 1, 10, 6, true, true);
    f.addPlan(QStringLiteral("Idle"), 1, 10, 7, false);
    // Seven more plans, 4 to 10, exceed the six lines, so 9 and 10 are left out and the rest keep
    // plan order.
    for (int i = 4; i <= 10; ++i) {
        f.addPlan(QStringLiteral("P%1").arg(i), 1, static_cast<quint8>(i), 1, true);
    }
    // The fourth plan already had day 1, so an unwritten value must still read as 1 in tabraz[4].
    f.plans.plans[3].resetDay = StoredValue(); // never written: day 1
    const ActivePlans a = activePlansFrom(f.plans);
    ASSERT_EQ(a.lines.size(), 6u);
    // Line k holds plan expected[k], and barOf maps that plan back to bar k + 1; a plan without a
    // line gives 0.
    const int expected[] = {1, 4, 5, 6, 7, 8};
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(a.lines[k].numfor, expected[k]);
        EXPECT_EQ(a.lines[k].rangfor, expected[k]);
        EXPECT_EQ(a.barOf(expected[k]), static_cast<int>(k) + 1);
    }
    EXPECT_EQ(a.barOf(9), 0);
    EXPECT_EQ(a.barOf(2), 0);
    // tabraz is indexed by plan number from 0: the second plan gets 0 while the inactive third
    // keeps its reset day 7.
    EXPECT_EQ(a.tabraz, (std::vector<int>{0, 5, 0, 7, 1, 1, 1, 1, 1, 1, 1}));
    // A plan number past the table falls back to day 1.
    EXPECT_EQ(a.resetDay(99), 1);
    EXPECT_EQ(startupPlanCaption(a.lines[0]), QStringLiteral("P1 reste 10h"));
    EXPECT_EQ(resetDayText(a, 1), QStringLiteral("5"));
    // 1 gives plan 1's reset day 5 as text, while 7 gives an empty text.
    EXPECT_EQ(resetDayText(a, 7), QString());
}
