#include "plans/PlanRules.h"

#include <gtest/gtest.h>

using namespace horodial;

namespace {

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
    EXPECT_EQ(planListLine(1, plan(QStringLiteral("Alice"), 1, 20, true, 1)).size(), 32);
}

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
        EXPECT_EQ(c.check(QString::fromUtf8(c.text)), c.expected) << c.text;
    }
}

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
