#include "HistoryFixture.h"
#include "history/PlanLines.h"

#include <gtest/gtest.h>

using namespace horodial;

TEST(Coul, ContinuousBands) {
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
    EXPECT_EQ(colour::kOrange, 0x000080FFu);
}

TEST(Defidate, DaysLeftTexts) {
    struct Case {
        QDate today;
        int resol;
        const char* text;
        double barWidth; // with a label 2900 twips wide
    };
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
        EXPECT_NEAR(d.label7Width, c.barWidth, 1e-9);
    }
}

TEST(Debifor, LiveCaptionsBarsAndMessages) {
    struct Case {
        int before, min, heu;
        const char* caption;
        DebitDisplay::State state;
        const char* message; // empty: none
    };
    const Case cases[] = {
        {1000, 25, 0, "Club reste 16h15'", DebitDisplay::State::Left, ""},
        {61, 1, 0, "Club reste 1h00'", DebitDisplay::State::Left, ""},
        {200, 10, 1, "Club reste 2h10'", DebitDisplay::State::Left, ""},
        {2, 1, 0, "Club reste 0h01'", DebitDisplay::State::Left,
         "Attention : Club dernière minute du forfait."},
        {25, 25, 0, "Club Epuisé.", DebitDisplay::State::UsedUp, "Attention Forfait Club épuisé."},
        {-50, 25, 0, "Club Hors Forfait : 1h15'", DebitDisplay::State::Exceeded, ""},
        {0, 5, 0, "Club Hors Forfait : 0h05'", DebitDisplay::State::Exceeded, ""},
        {0, 0, 1, "Club Hors Forfait : 1h00'", DebitDisplay::State::Exceeded, ""},
    };
    for (const Case& c : cases) {
        DebitInput in;
        in.minutesBefore = c.before;
        in.elapsedMinutes = c.min;
        in.elapsedHours = c.heu;
        in.planHours = 20;
        in.name = QStringLiteral("Club           ");
        in.resetDay = 15;
        in.label9Width = 5535;
        const DebitDisplay d = debifor(in);
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(d.caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(d.state, c.state);
        const QString message = QString::fromUtf8(c.message);
        EXPECT_EQ(d.messages, message.isEmpty() ? QStringList() : QStringList{message});
        EXPECT_EQ(d.bringToFront, !message.isEmpty());
        EXPECT_EQ(d.whiteText, c.state != DebitDisplay::State::Left);
        EXPECT_EQ(d.segmentVisible, c.state != DebitDisplay::State::Exceeded);
        EXPECT_EQ(d.label9Back.has_value(), c.state == DebitDisplay::State::UsedUp);
        EXPECT_EQ(d.resetDayText.has_value(), c.state == DebitDisplay::State::Left);
        if (c.state != DebitDisplay::State::Left) {
            EXPECT_EQ(d.barWidth, 5535);
            EXPECT_EQ(d.barColour, colour::kDarkRed);
        }
    }
}

TEST(Debifor, ShareOfThePlanAndOfTheRunningConnection) {
    DebitInput in;
    in.minutesBefore = 1000;
    in.elapsedMinutes = 25;
    in.planHours = 20;
    in.name = QStringLiteral("Club");
    in.resetDay = 15;
    in.label9Width = 5535;
    const DebitDisplay d = debifor(in);
    EXPECT_NEAR(d.barWidth, 81.25 * 5490 / 100, 1e-9);
    ASSERT_TRUE(d.segmentWidth.has_value());
    EXPECT_NEAR(*d.segmentWidth, 100.0 * 25 / 1200 * 5535 / 100 + 15, 1e-9);
    EXPECT_EQ(d.segmentColour, colour::kPurple);
    EXPECT_EQ(d.barColour, colour::kGreen);
    EXPECT_EQ(d.resetDayText, QStringLiteral("15"));
    EXPECT_TRUE(d.showDayBar);

    in.planHours = 0; // damaged plan: no division by zero
    in.minutesBefore = 30;
    const DebitDisplay z = debifor(in);
    EXPECT_EQ(z.barWidth, 0);
}

TEST(Debifor, MinutesReadFromTheHiddenList) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"-75#Club", -75},       {"1200#Club", 1200}, {"0#Club", 0},        {"123456#Club", 123456},
        {"#Club", std::nullopt}, {"", std::nullopt},  {"-#", std::nullopt}, {"abc", std::nullopt},
    };
    for (const auto& [entry, minutes] : cases) {
        EXPECT_EQ(list1Minutes(QString::fromUtf8(entry)), minutes) << entry;
    }
}

TEST(ActivePlans, SixLivePlansInPlanOrderAndResetDays) {
    test::HistoryFixture f;
    f.addPlan(QStringLiteral("P1"), 1, 10, 5, true);
    f.addPlan(QStringLiteral("Deleted"), 1, 10, 6, true, true);
    f.addPlan(QStringLiteral("Idle"), 1, 10, 7, false);
    for (int i = 4; i <= 10; ++i) {
        f.addPlan(QStringLiteral("P%1").arg(i), 1, static_cast<quint8>(i), 1, true);
    }
    f.plans.plans[3].resetDay = StoredValue(); // never written: day 1
    const ActivePlans a = activePlansFrom(f.plans);
    ASSERT_EQ(a.lines.size(), 6u);
    const int expected[] = {1, 4, 5, 6, 7, 8};
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(a.lines[k].numfor, expected[k]);
        EXPECT_EQ(a.lines[k].rangfor, expected[k]);
        EXPECT_EQ(a.barOf(expected[k]), static_cast<int>(k) + 1);
    }
    EXPECT_EQ(a.barOf(9), 0);
    EXPECT_EQ(a.barOf(2), 0);
    EXPECT_EQ(a.tabraz, (std::vector<int>{0, 5, 0, 7, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(a.resetDay(99), 1);
    EXPECT_EQ(startupPlanCaption(a.lines[0]), QStringLiteral("P1 reste 10h"));
    EXPECT_EQ(resetDayText(a, 1), QStringLiteral("5"));
    EXPECT_EQ(resetDayText(a, 7), QString());
}
