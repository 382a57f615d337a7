// The live debit of the running connection's plan line.
#include "history/HistoryBuilder.h"
#include "monitor/LiveDebit.h"

#include <gtest/gtest.h>

using namespace horodial;

// Each case gives the minutes left before the connection, its running minutes and hours, and the
// expected caption. The caption's time is before − min − 60·heu: for example 200 − 10 − 60 = 130,
// shown as 2h10'.
TEST(Debifor, LiveCaptionsBarsAndMessages) {
    struct Case {
        int before, min, heu;
        const char* caption;
        DebitDisplay::State state;
        const char* message; // empty: none
    };
    // One minute left (2 − 1) brings the last-minute warning and exactly zero (25 − 25) the
    // used-up state. Any negative remainder is the exceeded state, shown as its absolute value:
    // −50 − 25 = −75, shown as 1h15'.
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
        // The trailing spaces of the name do not reach the caption, which reads "Club reste …"
        // with a single space.
        in.name = QStringLiteral("Club           ");
        in.resetDay = 15;
        in.label9Width = 5535;
        const DebitDisplay d = debifor(in);
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(d.caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(d.state, c.state);
        const QString message = QString::fromUtf8(c.message);
        // A message, when there is one, also brings the window to the front.
        EXPECT_EQ(d.messages, message.isEmpty() ? QStringList() : QStringList{message});
        EXPECT_EQ(d.bringToFront, !message.isEmpty());
        // Every state other than Left switches to white text, and only UsedUp sets the label's
        // back colour.
        EXPECT_EQ(d.whiteText, c.state != DebitDisplay::State::Left);
        EXPECT_EQ(d.segmentVisible, c.state != DebitDisplay::State::Exceeded);
        EXPECT_EQ(d.label9Back.has_value(), c.state == DebitDisplay::State::UsedUp);
        EXPECT_EQ(d.resetDayText.has_value(), c.state == DebitDisplay::State::Left);
        // Once nothing is left, the bar fills the label's whole width in dark red.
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
    // 975 of the plan's 1200 minutes is 81.25 %, taken of 5490 rather than of the full 5535 width.
    EXPECT_NEAR(d.barWidth, 81.25 * 5490 / 100, 1e-9);
    ASSERT_TRUE(d.segmentWidth.has_value());
    // The running connection's segment is its 25 minutes as a share of the 1200, scaled to the
    // full 5535 width, plus 15.
    EXPECT_NEAR(*d.segmentWidth, 100.0 * 25 / 1200 * 5535 / 100 + 15, 1e-9);
    EXPECT_EQ(d.segmentColour, colour::kPurple);
    EXPECT_EQ(d.barColour, colour::kGreen);
    EXPECT_EQ(d.resetDayText, QStringLiteral("15"));
    EXPECT_TRUE(d.showDayBar);

    in.planHours = 0; // damaged plan: no division by zero
    in.minutesBefore = 30;
    const DebitDisplay z = debifor(in);
    // With zero plan hours the share comes out as a zero-width bar.
    EXPECT_EQ(z.barWidth, 0);
}

TEST(Debifor, MinutesReadFromTheHiddenList) {
    // The signed integer before '#' is the minutes. Nothing before the '#', an empty entry, a lone
    // sign or no '#' at all gives no value.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"-75#Club", -75},       {"1200#Club", 1200}, {"0#Club", 0},        {"123456#Club", 123456},
        {"#Club", std::nullopt}, {"", std::nullopt},  {"-#", std::nullopt}, {"abc", std::nullopt},
    };
    for (const auto& [entry, minutes] : cases) {
        EXPECT_EQ(list1Minutes(QString::fromUtf8(entry)), minutes) << entry;
    }
}
