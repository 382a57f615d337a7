#pragma once

#include "monitor/StripPictures.h"
#include "store/StoreError.h"

#include <QDate>
#include <QString>
#include <QTime>

namespace horodial {

class Clock;
class Dialogs;
class DialupService;
class MonitorEntry;
class MonitorPlanLines;
class MonitorScreen;
class MonitorStrip;
class MonitorWindow;
struct MainState;

// The one-second monitor tick: notices a dial-up connection coming up and going
// down, times it on the strip and in the window caption, debits the current plan
// once a minute, keeps temp.don so that a crash loses nothing, and at the end of a
// connection opens the entry panel and records it. Two states, idle and timing
// (MainState::enconex); everything shown goes through the MonitorWindow.
//
// While idle a tick compares the day, counts the notice down and asks the probe;
// nothing is written. temp.don is written at the two edges and once a minute of an
// associated connection.
class MonitorTick {
  public:
    MonitorTick(MainState& state, Clock& clock, DialupService& dialup, Dialogs& dialogs,
                MonitorWindow& window, QString apppath);

    // The handler of the one-second timer, also run once by the start-up.
    void tick();

    // Elapsed time hh:mm:ss from start to now; across midnight counted through 24:00.
    static QString elapsedText(const QTime& start, const QTime& now);
    // The plain difference now - start as hh:mm:ss, as the end of a connection
    // stores it before the midnight correction.
    static QString differenceText(const QTime& start, const QTime& now);

    // State kept between ticks.
    QTime hdebut() const { return m_hdebut; }
    QTime hfin() const { return m_hfin; } // null from a rising edge to the falling edge
    int assocvue() const { return m_assocvue; }
    int clign() const { return m_clign; }
    int clignfor() const { return m_clignfor; }
    int cptnotif() const { return m_cptnotif; }
    const StripPictures& pictures() const { return m_pictures; }

  private:
    // Today's date. The local date is worked out again only when the instant
    // leaves the local day last worked out, or a minute after it was (the time
    // zone may have changed); in between an idle tick needs no local time.
    QDate today();
    void connectedTick();
    void fallingEdge();
    // Shows the pictures on the strip when they changed since they were last shown.
    void showPictures();
    // The tick's failure rule: the error number, two spaces and its description.
    void fail(const StoreError& error);

    MainState& m_state;
    Clock& m_clock;
    DialupService& m_dialup;
    Dialogs& m_dialogs;
    // The window's roles it works on.
    MonitorStrip& m_strip;
    MonitorPlanLines& m_lines;
    MonitorEntry& m_entry;
    MonitorScreen& m_screen;
    QString m_apppath;

    QTime m_hdebut;
    QDate m_startDay; // the day the timed connection was seen coming up
    QTime m_hfin;
    int m_assocvue = 0;
    int m_clign = 0;
    int m_clignfor = 0;
    int m_cptnotif = 0;
    StripPictures m_pictures;
    StripPictures m_picturesShown;

    QDate m_today;             // invalid until worked out
    qint64 m_todayStartMs = 0; // the local day's first instant
    qint64 m_todayEndMs = 0;   // the next local day's first instant
    qint64 m_todayWorkedOutMs = 0;
};

} // namespace horodial
