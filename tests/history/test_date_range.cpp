/*
 * Tests the date range panel: the years it offers, the range it proposes on opening, its two
 * presets, the same-month option, the filtering of typed days and the checks made before a launch.
 * Each test builds a panel with a current year, opens it on a month, drives it through its choose
 * and change calls, and reads back its fields and queued messages. Messages wait in the panel
 * until takeMessages is called, so tests take them before the step whose own messages they check.
 */
#include "history/DateRangePanel.h"

#include <gtest/gtest.h>

using namespace horodial;

namespace {
// The message and title expected whenever a typed or launched day is refused.
const PanelMessage kBadDay{QStringLiteral("Jour non valide."), QStringLiteral("Erreur de saisie")};
const PanelMessage kBadRange{
    QStringLiteral("Date non valide. La date de départ ne peut être supérieur à celle de fin."),
    QStringLiteral("Erreur")};
} // namespace

// Years run from 1999 to the year after the current one: 2027 - 1999 + 1 = 29 entries.
TEST(DateRangePanel, YearListsRunToNextYear) {
    const auto years = yearList(2026);
    EXPECT_EQ(years.front(), 1999);
    EXPECT_EQ(years.back(), 2027);
    EXPECT_EQ(years.size(), 29u);
}

TEST(DateRangePanel, ProposalOnOpening) {
    struct Case {
        int month, year;
        int endMonth, endYear;
        const char* endDay;
    };
    // The proposed end is two months after the start, on that month's last day: December 2003
    // gives February 2004 with 29 days, December 2002 gives February 2003 with 28.
    const Case cases[] = {
        {3, 2002, 5, 2002, "31"},  {11, 2002, 1, 2003, "31"}, {12, 2003, 2, 2004, "29"},
        {12, 2002, 2, 2003, "28"}, {2, 2002, 4, 2002, "30"},
    };
    for (const Case& c : cases) {
        DateRangePanel p(c.year);
        p.open(c.month, c.year);
        SCOPED_TRACE(testing::Message() << c.month << "/" << c.year);
        EXPECT_EQ(p.startMonth(), c.month);
        EXPECT_EQ(p.startYear(), c.year);
        EXPECT_EQ(p.startDay(), QStringLiteral("1"));
        EXPECT_EQ(p.endMonth(), c.endMonth);
        EXPECT_EQ(p.endYear(), c.endYear);
        EXPECT_EQ(p.endDay(), QString::fromUtf8(c.endDay));
        EXPECT_TRUE(p.takeMessages().empty());
        EXPECT_TRUE(p.launch());
    }
}

TEST(DateRangePanel, FirstToLastFollowsTheEndMonth) {
    struct Case {
        int endMonth, endYear;
        const char* endDay;
    };
    // 2000 and 2028 are leap years, so February ends on the 29th; 2002 is not.
    const Case cases[] = {
        {2, 2004, "29"}, {2, 2002, "28"}, {2, 2000, "29"}, {4, 2002, "30"}, {2, 2028, "29"}};
    for (const Case& c : cases) {
        // A current year of 2030 keeps 2028 inside the year list.
        DateRangePanel p(2030);
        p.open(1, c.endYear);
        p.chooseEndMonth(c.endMonth);
        p.verifdat();
        EXPECT_EQ(p.endDay(), QString::fromUtf8(c.endDay)) << c.endMonth << "/" << c.endYear;
    }
}

TEST(DateRangePanel, FifteenthToFourteenthPreset) {
    struct Case {
        int endMonth;
        int startMonth;
    };
    // The preset puts the start two months before the chosen end month: end 1 gives start 11 and
    // end 2 gives start 12. Then the end falls in the year after 2002.
    for (const Case c : {Case{3, 1}, Case{1, 11}, Case{2, 12}}) {
        DateRangePanel p(2002);
        p.open(6, 2002);
        p.chooseEndMonth(c.endMonth);
        p.choosePreset(DateRangePanel::Preset::FifteenthToFourteenth);
        EXPECT_EQ(p.startMonth(), c.startMonth);
        EXPECT_EQ(p.endMonth(), c.endMonth);
        EXPECT_EQ(p.startDay(), QStringLiteral("15"));
        EXPECT_EQ(p.endDay(), QStringLiteral("14"));
        EXPECT_EQ(p.endYear(), c.startMonth >= 11 ? 2003 : 2002);
    }
}

// Same month replaces the 15th-to-14th preset with first-to-last and locks the end month to the
// start month: April ends on the 30th, February 2002 on the 28th.
TEST(DateRangePanel, SameMonth) {
    DateRangePanel p(2002);
    p.open(3, 2002);
    p.choosePreset(DateRangePanel::Preset::FifteenthToFourteenth);
    p.chooseStartMonth(4);
    p.setSameMonth(true);
    EXPECT_EQ(p.preset(), DateRangePanel::Preset::FirstToLast);
    EXPECT_FALSE(p.endMonthEnabled());
    EXPECT_FALSE(p.fifteenthPresetEnabled());
    EXPECT_EQ(p.endMonth(), 4);
    EXPECT_EQ(p.startDay(), QStringLiteral("1"));
    EXPECT_EQ(p.endDay(), QStringLiteral("30"));
    p.chooseStartMonth(2);
    EXPECT_EQ(p.endMonth(), 2);
    EXPECT_EQ(p.endDay(), QStringLiteral("28"));
    p.setSameMonth(false);
    EXPECT_TRUE(p.endMonthEnabled());
    EXPECT_TRUE(p.fifteenthPresetEnabled());
}

TEST(DateRangePanel, DayBoxes) {
    struct Case {
        const char* typed;
        int cursor; // just after the character typed; -1: at the end
        const char* after;
        bool message;
        int cursorAfter; // -1: at the end
    };
    // A 0 or a day over 31 is refused with a message and cut back ("32" leaves "3"); a letter
    // after the digits is dropped silently. A character typed before or between digits is taken
    // back and the cursor moves back one place: "1x2" with the cursor at 2 gives "12" with the
    // cursor at 1.
    const Case cases[] = {
        {"4", -1, "4", false, -1},
        {"31", -1, "31", false, -1},
        {"0", -1, "", true, -1},
        {"32", -1, "3", true, -1},
        {"3a", -1, "3", false, -1},
        {"", -1, "", false, -1},
        {"x", -1, "", false, -1},
        {"1,4", -1, "1,4", false, -1},
        {"0,4", -1, "0,", true, -1},
        {"-", -1, "", false, -1},
        // Typed before or between the digits: that character is taken back.
        {"a3", 1, "3", false, 0},
        {"1x2", 2, "12", false, 1},
        {"42", 1, "2", true, 0},
        {"a5", 2, "a", false, 1}, // a pasted text keeps its start
    };
    for (const Case& c : cases) {
        DateRangePanel p(2002);
        p.open(3, 2002);
        const QString typed = QString::fromUtf8(c.typed);
        // A cursor of -1 in the table stands for the end of the typed text.
        const DayBoxCheck check = p.changeStartDay(typed, c.cursor < 0 ? typed.size() : c.cursor);
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(check.text, QString::fromUtf8(c.after));
        EXPECT_EQ(p.startDay(), QString::fromUtf8(c.after));
        EXPECT_EQ(check.message, c.message);
        EXPECT_EQ(check.cursor, c.cursorAfter < 0 ? check.text.size() : c.cursorAfter);
        const auto messages = p.takeMessages();
        EXPECT_EQ(messages,
                  c.message ? std::vector<PanelMessage>{kBadDay} : std::vector<PanelMessage>{});
    }
}

// Typing a day and then releasing the key switches the preset to Custom, after which a month
// change no longer resets the end day.
TEST(DateRangePanel, TypingADaySelectsCustomDays) {
    DateRangePanel p(2002);
    p.open(3, 2002);
    p.changeStartDay(QStringLiteral("4"));
    p.dayKeyReleased();
    EXPECT_EQ(p.preset(), DateRangePanel::Preset::Custom);
    p.changeEndDay(QStringLiteral("9"));
    p.dayKeyReleased();
    p.chooseEndMonth(4);
    p.verifdat();
    EXPECT_EQ(p.endDay(), QStringLiteral("9")); // no longer adjusted to the month length
    EXPECT_EQ(p.rangeStart(), (RangeEnd{2002, 3, QStringLiteral("4")}));
}

// With the same month set, 15 to 14 ends before it starts: errdat is raised and the launch is
// refused with the range message.
TEST(DateRangePanel, RangeEndingBeforeItStarts) {
    DateRangePanel p(2002);
    p.open(3, 2002);
    p.setSameMonth(true);
    p.changeStartDay(QStringLiteral("15"));
    p.dayKeyReleased();
    p.changeEndDay(QStringLiteral("14"));
    p.dayKeyReleased();
    EXPECT_TRUE(p.errdat());
    (void)p.takeMessages();
    EXPECT_FALSE(p.launch());
    EXPECT_EQ(p.takeMessages(), std::vector<PanelMessage>{kBadRange});
    // Corrected: the next launch goes through at once.
    p.changeEndDay(QStringLiteral("16"));
    EXPECT_TRUE(p.launch());
    EXPECT_FALSE(p.errdat());
}

// For each box, an empty day or the leftover "a" makes the launch fail with the day message;
// focusEndDay is true only when the end box was the bad one.
TEST(DateRangePanel, LaunchWithAnEmptyDayOrOneThatIsNoNumber) {
    for (const char* day : {"", "a"}) {
        for (bool endEmpty : {false, true}) {
            DateRangePanel p(2002);
            p.open(3, 2002);
            // "a" is what is left of a pasted "a5": the "5" is taken back.
            const QString typed = *day ? QStringLiteral("a5") : QString();
            (endEmpty ? p.changeEndDay(typed) : p.changeStartDay(typed));
            (void)p.takeMessages();
            EXPECT_EQ(endEmpty ? p.endDay() : p.startDay(), QString::fromUtf8(day));
            EXPECT_FALSE(p.launch());
            EXPECT_EQ(p.focusEndDay(), endEmpty);
            EXPECT_EQ(p.takeMessages(), std::vector<PanelMessage>{kBadDay});
        }
    }
}

// With a current year of 2026 the list ends at 2027, so a December 2027 start cannot push the end
// into 2028; a start year below the list is raised to 1999.
TEST(DateRangePanel, YearsStayInTheLists) {
    DateRangePanel p(2026);
    p.chooseStartYear(2027);
    p.chooseStartMonth(12);
    EXPECT_EQ(p.endYear(), 2027); // 2028 is not offered
    EXPECT_LE(p.endYear(), p.lastYear());
    p.chooseStartYear(1980);
    EXPECT_EQ(p.startYear(), 1999);
}
