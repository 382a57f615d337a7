/*
 * Tests TariffBar, which turns the clock's current time into a view: current tariff text, colour
 * square, cursor position and date and time texts, with a flag for the connected legend. The
 * static dayKind sorts a date as a fixed holiday, a week-end or an ordinary day. The static scale
 * and marks texts and the openSize threshold are checked as fixed values. One FakeClock serves
 * every case; it is reset between cases and the same bar reads it again.
 */
#include "FakeClock.h"
#include "log/TariffBar.h"
#include "shared/Colours.h"

#include <gtest/gtest.h>

using namespace horodial;

namespace {

// The two tariff texts a view can show, compared by reference in the cases below.
const QString kNormal = QStringLiteral("Actuellement : Tarif Normal");
const QString kNight = QStringLiteral("Actuellement : Malicio nuit.");

} // namespace

// The current tariff follows the hour alone; the cursor moves 5.25 twips a
// minute from 315 at midnight, whole twips only.
TEST(TariffBar, TariffAndCursorFromTheTime) {
    struct Case {
        int h, m, s;
        const QString& tariff;
        quint32 square;
        int cursor;
    };
    // The cursor is 315 + 5.25 × minutes since midnight, truncated, and seconds are ignored. 7:59
    // is 479 minutes, 315 + 2514.75 = 2829.75, giving 2829; 23:59 is 1439 minutes, 315 + 7554.75,
    // giving 7869. The normal tariff runs from 8:00 up to 22:00.
    const Case cases[] = {
        {0, 0, 0, kNight, colour::kGreen, 315},
        {7, 59, 59, kNight, colour::kGreen, 2829}, // 2829.75 truncated
        {8, 0, 0, kNormal, colour::kOrange, 2835},
        {12, 0, 0, kNormal, colour::kOrange, 4095},
        {12, 1, 0, kNormal, colour::kOrange, 4100}, // 4100.25
        {12, 2, 0, kNormal, colour::kOrange, 4105}, // 4105.5
        {21, 59, 59, kNormal, colour::kOrange, 7239},
        {22, 0, 0, kNight, colour::kGreen, 7245},
        {23, 0, 0, kNight, colour::kGreen, 7560},
        {23, 59, 59, kNight, colour::kGreen, 7869},
    };
    // The bar keeps the clock and reads it on each view call, so setting the clock is enough
    // between cases.
    test::FakeClock clock;
    const TariffBar bar(clock);
    for (const Case& c : cases) {
        clock.set(QDate(2002, 3, 5), QTime(c.h, c.m, c.s));
        // The argument only sets connectedLegend, as HolidayKeepsTheTariffOfTheHour shows; it does
        // not change the tariff or the cursor.
        const TariffBarView v = bar.view(false);
        const QString at = QTime(c.h, c.m, c.s).toString();
        EXPECT_EQ(v.currentTariff, c.tariff) << at.toStdString();
        EXPECT_EQ(v.currentColour, c.square) << at.toStdString();
        EXPECT_EQ(v.cursorLeft, c.cursor) << at.toStdString();
        EXPECT_EQ(v.timeText, at) << at.toStdString();
    }
}

// Eight fixed holidays, week-ends otherwise; movable feasts are ordinary days.
TEST(TariffBar, KindOfDay) {
    const QString holiday = QStringLiteral("(Jour férié)");
    const QString weekEnd = QStringLiteral("(Week end)");
    struct Case {
        QDate date;
        QString kind;
    };
    // A fixed holiday that falls on a week-end is still reported as a holiday.
    const Case cases[] = {
        {QDate(2003, 7, 14), holiday}, // a Monday
        {QDate(2002, 7, 14), holiday}, // a Sunday: the holiday wins
        {QDate(2000, 1, 1), holiday},  // a Saturday
        {QDate(2002, 5, 1), holiday},     {QDate(2002, 5, 8), holiday},
        {QDate(2002, 8, 15), holiday},    {QDate(2002, 11, 1), holiday},
        {QDate(2002, 11, 11), holiday},   {QDate(2002, 12, 25), holiday},
        {QDate(2002, 4, 1), QString()},  // Easter Monday
        {QDate(2002, 5, 9), QString()},  // Ascension Day
        {QDate(2002, 5, 20), QString()}, // Whit Monday
        {QDate(2002, 3, 8), QString()},  // a Friday
        {QDate(2002, 3, 9), weekEnd},     {QDate(2002, 3, 10), weekEnd},
        {QDate(2002, 3, 11), QString()}, // a Monday
        {QDate(2002, 7, 13), weekEnd},   // the Saturday before 14 July
        {QDate(2002, 12, 24), QString()},
    };
    for (const Case& c : cases) {
        // dayKind is static and reads no clock, only the date it is given.
        EXPECT_EQ(TariffBar::dayKind(c.date), c.kind) << c.date.toString().toStdString();
    }
}

// On a holiday the tariff still follows the hour, and the whole view is read
// from the one clock.
TEST(TariffBar, HolidayKeepsTheTariffOfTheHour) {
    test::FakeClock clock(QDateTime(QDate(2003, 7, 14), QTime(10, 30, 5)));
    const TariffBar bar(clock);
    TariffBarView v = bar.view(true);
    EXPECT_EQ(v.dayKind, QStringLiteral("(Jour férié)"));
    EXPECT_EQ(v.currentTariff, kNormal);
    // The date is written out in full, in French, with the weekday first.
    EXPECT_EQ(v.dateText, QStringLiteral("lundi 14 juillet 2003"));
    EXPECT_EQ(v.timeText, QStringLiteral("10:30:05"));
    // connectedLegend just follows the argument passed to view.
    EXPECT_TRUE(v.connectedLegend);

    clock.set(QDate(2003, 7, 14), QTime(23, 0));
    v = bar.view(false);
    EXPECT_EQ(v.currentTariff, kNight);
    EXPECT_FALSE(v.connectedLegend);
}

TEST(TariffBar, FixedTextsAndTallScreens) {
    // 25 two-digit hours from 00 to 24 with single spaces between them, 74 characters in all.
    EXPECT_EQ(TariffBar::scaleText(), QStringLiteral("00 01 02 03 04 05 06 07 08 09 10 11 12 13 "
                                                     "14 15 16 17 18 19 20 21 22 23 24"));
    // 25 bars, each followed by two spaces, make 75 characters: one bar every three columns, in
    // step with the three columns each hour takes in the scale.
    EXPECT_EQ(TariffBar::marksText().size(), 75);
    EXPECT_EQ(TariffBar::marksText().count(QLatin1Char('|')), 25);
    EXPECT_TRUE(TariffBar::marksText().startsWith(QStringLiteral("|  |")));

    // The threshold is checked on both sides: 10999 gives no size and 11000 gives 14500 by 3500.
    EXPECT_FALSE(TariffBar::openSize(10999).has_value());
    const auto tall = TariffBar::openSize(11000);
    ASSERT_TRUE(tall.has_value());
    EXPECT_EQ(tall->width, 14500);
    EXPECT_EQ(tall->height, 3500);
}
