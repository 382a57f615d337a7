#pragma once

#include <QDate>
#include <QString>
#include <QTime>
#include <QtGlobal>

#include <optional>

namespace horodial {

class Clock;

// What the tariff bar shows at one moment.
struct TariffBarView {
    int cursorLeft = 0;           // left edge of the cursor picture, in whole twips
    QString timeText;             // Label57: the time of day
    QString dateText;             // Label59: today in the long date format
    QString currentTariff;        // Label58
    quint32 currentColour = 0;    // Label64: the square beside it (Windows BGR value)
    QString dayKind;              // Label60: "(Jour férié)", "(Week end)" or empty
    bool connectedLegend = false; // Label62 and Label65 are shown
};

// A frame size in twips.
struct TwipsSize {
    int width = 0;
    int height = 0;
};

// The rules of the time-of-day tariff bar: the normal tariff runs from 08:00 to
// 21:59 and the night tariff the rest of the day, whatever the day of the week.
class TariffBar {
  public:
    explicit TariffBar(const Clock& clock) : m_clock(clock) {}

    // The bar at the clock's present time; connected is the monitor's marker
    // (a connection is being timed).
    TariffBarView view(bool connected) const;

    // Left edge of the cursor for a time of day: 315 twips an hour and 5.25 a
    // minute, from 315 at 00:00; the fraction of a twip is dropped.
    static int cursorLeft(const QTime& time);
    // The eight public holidays of fixed date; movable feasts are ordinary days.
    static bool isHoliday(const QDate& date);
    // "(Jour férié)" on a holiday, "(Week end)" on another Saturday or Sunday, else empty.
    static QString dayKind(const QDate& date);
    // Whether the hour falls in the normal tariff (08:00 to 21:59).
    static bool isNormalTariff(int hour);

    // The frame's size once opened on a screen of that height: larger on tall
    // screens, otherwise the size the layout gave it.
    static std::optional<TwipsSize> openSize(int screenHeightTwips);

    // The hour scale "00 01 .. 24" and its 25 marks, three characters an hour.
    static QString scaleText(); // Label47
    static QString marksText(); // Label49

  private:
    const Clock& m_clock;
};

} // namespace horodial
