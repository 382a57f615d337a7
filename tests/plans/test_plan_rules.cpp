/*
 * Table-driven checks of the plan editor's pure rules. They cover how a plan's row is laid out in
 * the list, and how each edit box's text is judged: accepted, refused, or not a number and
 * dropped. They also cover which active-box state each editing moment yields, and how a data
 * allowance moves between its text and a count of hundredths. A local helper builds the plan
 * records, and each loop streams its case so a failure names the row that broke.
 */
#include "plans/PlanRules.h"

#include <gtest/gtest.h>

using namespace horodial;

namespace {

// Builds a one-plan record. The name is padded with spaces to 15 characters; leftJustified does
// not truncate by default, so longer names stay whole. Tarif and heures are narrowed to quint8,
// and active is stored as -1 and inactive as 0. A resetDay of 0 or less leaves the reset day
// unwritten, which the blank-reset-day case relies on.
PlanFiles::Plan plan(const QString& name, int tarif, int heures, bool active, int resetDay) {
    PlanFiles::Plan p;
    p.n = 1;
    p.rec.num = 1;
    p.rec.nom = name.leftJustified(15, QLatin1Char(' '));
    p.rec.tarif = static_cast<quint8>(tarif);
    p.rec.heures = static_cast<quint8>(heures);
    p.rec.actif = active ? -1 : 0;
    if (resetDay > 0) {
        p.resetDay = StoredValue::integer(static_cast<qint16>(resetDay));
    }
    return p;
}

} // namespace

// The expected lines show the layout. The rank is right-aligned in two columns, the reset day in
// the next four, the name starts at the eighth character, the hours are right-aligned in four
// after it, and " Actif" comes last. Only tariff class 1 shows the day, the hours and Actif. For
// example, rank 12, day 15, "Wanadoo" and 150 hours give "12  15 Wanadoo         150".
TEST(PlanListLine, LinesUpRankResetDayNameHoursAndActive) {
    struct Case {
        int rank;
        PlanFiles::Plan plan;
        const char* line;
    };
    const Case cases[] = {
        // The 32-character example: name from the eighth character, "Actif" at the end.
        {1, plan(QStringLiteral("Alice"), 1, 20, true, 1), " 1   1 Alice            20 Actif"},
        {12, plan(QStringLiteral("Wanadoo"), 1, 150, false, 15), "12  15 Wanadoo         150"},
        {3, plan(QStringLiteral("Free"), 1, 5, false, 31), " 3  31 Free              5"},
        // Other tariff classes: no reset day, and no hours or "Actif" whatever is stored.
        {2, plan(QStringLiteral("Nuit"), 0, 0, false, 1), " 2     Nuit            "},
        // A reset day never written shows blank (one space, the line one shorter).
        {4, plan(QStringLiteral("Club"), 1, 10, false, 0), " 4    Club             10"},
        // A 15-character name gets one space of padding.
        {5, plan(QStringLiteral("ABCDEFGHIJKLMNO"), 4, 0, false, 1), " 5     ABCDEFGHIJKLMNO "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(planListLine(c.rank, c.plan), QString::fromUtf8(c.line)) << c.line;
    }
    // The full Alice row, with every field present, is 2+4+1+15+4+6 = 32 characters long.
    EXPECT_EQ(planListLine(1, plan(QStringLiteral("Alice"), 1, 20, true, 1)).size(), 32);
}

// The cases fix the limits. A reset day must be plain digits from 1 to 31; leading zeros are
// allowed, and an overlong number is refused rather than treated as text. Hours run from 1 to 150.
// A name may have at most 14 characters once its outer spaces are trimmed, and inner spaces count.
// Empty text is accepted for the day and for the name.
TEST(PlanBoxes, AcceptRefuseOrDropTheChange) {
    struct Case {
        BoxCheck (*check)(const QString&);
        const char* text;
        BoxCheck expected;
    };
    const Case cases[] = {
        {checkResetDay, "", BoxCheck::Accepted},
        {checkResetDay, "1", BoxCheck::Accepted},
        {checkResetDay, "31", BoxCheck::Accepted},
        {checkResetDay, "05", BoxCheck::Accepted},
        {checkResetDay, "32", BoxCheck::Refused},
        {checkResetDay, "0", BoxCheck::Refused},
        {checkResetDay, "99999999999999999999999", BoxCheck::Refused},
        {checkResetDay, "3a", BoxCheck::NotNumber},
        {checkResetDay, "-1", BoxCheck::NotNumber},
        {checkResetDay, "1,5", BoxCheck::NotNumber},
        {checkResetDay, " 3", BoxCheck::NotNumber},
        {checkHours, "150", BoxCheck::Accepted},
        {checkHours, "1", BoxCheck::Accepted},
        {checkHours, "151", BoxCheck::Refused},
        {checkHours, "0", BoxCheck::Refused},
        {checkHours, "x", BoxCheck::NotNumber},
        {checkPlanName, "", BoxCheck::Accepted},
        {checkPlanName, "ABCDEFGHIJKLMN", BoxCheck::Accepted},
        {checkPlanName, "   ABCDEFGHIJKLMN   ", BoxCheck::Accepted},
        {checkPlanName, "ABCDEFGHIJKLMNO", BoxCheck::Refused},
        {checkPlanName, "AB   CDEFGHIJKLM", BoxCheck::Refused},
        // Characters, not bytes or UTF-16 units: accents and emoji count one each.
        {checkPlanName, "ÉÉÉÉÉÉÉÉÉÉÉÉÉÉ", BoxCheck::Accepted},
        {checkPlanName, "😀😀😀😀😀😀😀😀😀😀😀😀😀😀", BoxCheck::Accepted},
        {checkPlanName, "😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀", BoxCheck::Refused},
    };
    for (const Case& c : cases) {
        // fromUtf8 turns the literal bytes into characters, so each "É" and each emoji arrives as
        // one character; the emoji is two UTF-16 units. The 14-character name limit must count it
        // as one.
        EXPECT_EQ(c.check(QString::fromUtf8(c.text)), c.expected) << c.text;
    }
}

// Each moment's function takes the number of active plans; on selection it also takes whether the
// chosen plan is active. The limit falls between five and six: six active plans give {false,
// false} when the list loads, while five give {true, nullopt}. A new plan hits the limit one plan
// sooner, giving {false, false} already at five.
TEST(ActifRules, KeepAtMostSixPlansActive) {
    using S = ActifState;
    const auto none = std::nullopt;
    struct Case {
        const char* moment;
        ActifState got;
        ActifState expected;
    };
    const Case cases[] = {
        {"list loaded, 6", actifOnListLoaded(6), S{false, false}},
        {"list loaded, 7", actifOnListLoaded(7), S{false, false}},
        {"list loaded, 5", actifOnListLoaded(5), S{true, none}},
        {"fixed hours, 5", actifOnFixedHoursChosen(5), S{true, true}},
        {"fixed hours, 6", actifOnFixedHoursChosen(6), S{false, false}},
        {"selected active, 6", actifOnPlanSelected(true, 6), S{true, true}},
        {"selected inactive, 6", actifOnPlanSelected(false, 6), S{false, false}},
        {"selected inactive, 5", actifOnPlanSelected(false, 5), S{none, false}},
        {"new, 5", actifOnNewPlan(5), S{false, false}},
        {"new, 4", actifOnNewPlan(4), S{true, none}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.got, c.expected) << c.moment;
    }
}

// Allowances are held in hundredths (centiGo). The text takes a comma or a dot and at most two
// decimals, so "1,5" gives 150 and "0,25" gives 25. A trailing separator still parses ("1," gives
// 100), so a decimal can be typed in. Values from 10000 up are refused but still converted, and
// non-numbers give nullopt.
TEST(PlanRules, AllowanceBox) {
    struct Case {
        const char* text;
        BoxCheck check;
        std::optional<qint64> centiGo;
    };
    const Case cases[] = {
        {"", BoxCheck::Accepted, std::nullopt},
        {"20", BoxCheck::Accepted, 2000},
        {"1,5", BoxCheck::Accepted, 150},
        {"1.5", BoxCheck::Accepted, 150},
        {"0,25", BoxCheck::Accepted, 25},
        // On the way to a decimal allowance.
        {"0", BoxCheck::Accepted, 0},
        {"1,", BoxCheck::Accepted, 100},
        {"9999,99", BoxCheck::Accepted, 999999},
        {"10000", BoxCheck::Refused, 1000000},
        {"99999999999999999999", BoxCheck::Refused, 100000000},
        // Not a number: taken back without a message.
        {"1,255", BoxCheck::NotNumber, std::nullopt},
        {",5", BoxCheck::NotNumber, std::nullopt},
        {"1,5,", BoxCheck::NotNumber, std::nullopt},
        {"-1", BoxCheck::NotNumber, std::nullopt},
        {"1 Go", BoxCheck::NotNumber, std::nullopt},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(checkAllowance(text), c.check) << c.text;
        EXPECT_EQ(allowanceOf(text), c.centiGo) << c.text;
    }
    // Formatting round-trips. Hundredths are written with a comma, and a zero decimal part or a
    // trailing zero is dropped: 150 gives "1,5", 2000 gives "20" and 1 gives "0,01". Parsing each
    // result gives the same count back.
    for (const auto& [centiGo, text] :
         {std::pair{150, "1,5"}, {2000, "20"}, {25, "0,25"}, {1, "0,01"}, {999999, "9999,99"}}) {
        EXPECT_EQ(allowanceText(centiGo), QString::fromLatin1(text));
        EXPECT_EQ(allowanceOf(allowanceText(centiGo)), centiGo);
    }
}
