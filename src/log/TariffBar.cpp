/*
 * Computes what the tariff bar shows from the clock. view reads the clock once and fills a
 * TariffBarView with the cursor position, the time and date texts, the tariff in force with its
 * square colour, the kind of day and the connection flag. The static helpers hold each rule on its
 * own, so they can be called without a clock: the minute-to-twip position, the fixed holidays and
 * weekends, the normal-tariff hours, the frame size on tall screens and the scale texts.
 */
#include "log/TariffBar.h"

#include "platform/Clock.h"
#include "shared/Calendar.h"
#include "shared/Colours.h"
#include "shared/Locale.h"

namespace horodial {

namespace {
// Screens at least this tall (in twips) give the bar a larger frame.
constexpr int kTallScreen = 11000;
// Returned by openSize only when the screen height reaches kTallScreen.
constexpr TwipsSize kTallSize{14500, 3500};
} // namespace

int TariffBar::cursorLeft(const QTime& time) {
    // 5.25 twips a minute, counted from one hour before midnight so that 00:00
    // sits at 315; in quarters of a twip to stay exact, then truncated.
    const int minutes = 60 * (time.hour() + 1) + time.minute();
    // 00:00 gives 60 minutes and 21*60/4 = 315; 23:59 gives 1499 and 31479/4 = 7869 after
    // truncation. Seconds are ignored, so the value changes at most once a minute.
    return 21 * minutes / 4;
}

bool TariffBar::isHoliday(const QDate& date) {
    // Each pair is {day, month}; the year is not looked at, so the same dates count every year.
    static constexpr int kHolidays[][2] = {{1, 1},  {1, 5},  {8, 5},   {14, 7},
                                           {15, 8}, {1, 11}, {11, 11}, {25, 12}};
    for (const auto& h : kHolidays) {
        if (date.day() == h[0] && date.month() == h[1]) {
            return true;
        }
    }
    return false;
}

QString TariffBar::dayKind(const QDate& date) {
    // Tested before the weekend, so a holiday on a Saturday or Sunday reads "(Jour férié)".
    if (isHoliday(date)) {
        return QStringLiteral("(Jour férié)");
    }
    const int jou = weekdayNumber(date); // Sunday = 1 .. Saturday = 7
    if (jou == 1 || jou == 7) {
        return QStringLiteral("(Week end)");
    }
    return QString();
}

bool TariffBar::isNormalTariff(int hour) {
    // Hours 8 to 21 inclusive; 22:00 to 07:59 counts as night.
    return hour >= 8 && hour <= 21;
}

TariffBarView TariffBar::view(bool connected) const {
    // One clock read, so the time and the date come from the same instant even across midnight.
    const QDateTime now = m_clock.now();
    const QTime time = now.time();
    TariffBarView v;
    v.cursorLeft = cursorLeft(time);
    v.timeText = time.toString(QStringLiteral("hh:mm:ss"));
    v.dateText = longDateText(now.date());
    if (isNormalTariff(time.hour())) {
        v.currentTariff = QStringLiteral("Actuellement : Tarif Normal");
        v.currentColour = colour::kOrange;
    } else {
        v.currentTariff = QStringLiteral("Actuellement : Malicio nuit.");
        v.currentColour = colour::kGreen;
    }
    v.dayKind = dayKind(now.date());
    v.connectedLegend = connected;
    return v;
}

std::optional<TwipsSize> TariffBar::openSize(int screenHeightTwips) {
    if (screenHeightTwips >= kTallScreen) {
        return kTallSize;
    }
    return std::nullopt;
}

QString TariffBar::scaleText() {
    QString s;
    for (int h = 0; h <= 24; ++h) {
        if (h > 0) {
            s += QLatin1Char(' ');
        }
        // Two digits with a leading zero; with the separating spaces each hour takes three
        // characters, 74 in all.
        s += QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0'));
    }
    return s;
}

QString TariffBar::marksText() {
    // 25 marks of three characters, one above each hour number.
    return QStringLiteral("|  ").repeated(25);
}

} // namespace horodial
