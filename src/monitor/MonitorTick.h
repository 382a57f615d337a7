#pragma once

#include "monitor/RunningConnection.h"
#include "monitor/StripPictures.h"
#include "monitor/TrafficCount.h"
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
// nothing is written. temp.don and our own record are written at the two edges
// and once a minute of a connection (temp.don's minute fields only for an
// associated one).
//
// Durations are measured (RunningConnection), not read off the clock face. A
// probe that answers "not connected" once is not yet an end: the answer must
// hold at the next tick too, so a probe failure of a second or two does not cut
// one connection in two; the end is then the first tick that saw it.
//
// The tick may run inside another tick: a box opened by the association check,
// the live debit or the recording runs a nested event loop in which the timer
// keeps firing. Each flag is set before the call that may open a box, and after
// such a call the tick stops when the connection it worked on is over.
class MonitorTick {
  public:
    MonitorTick(MainState& state, Clock& clock, DialupService& dialup, Dialogs& dialogs,
                MonitorWindow& window, QString apppath);

    // The handler of the one-second timer, also run once by the start-up.
    void tick();

    // The connection the monitor waited for (the one that ended last, or the
    // one whose recovery was accepted) was recorded, or the user gave it up.
    void connectionSettled(bool recorded);
    // A connection of an earlier run, whose recovery the user accepted, now
    // waits in the entry panel.
    void awaitRecording(quint32 sequence) { m_awaitedSequence = sequence; }

    // State kept between ticks.
    QTime hdebut() const { return m_conn.startLocal().time(); }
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
    void risingEdge();
    // The bytes the connection carried since the last tick, added up and kept.
    void countTraffic();
    // The volume so far on the strip, and the rate of the last reading, which
    // came `intervalMs` after the one before; only when something changed.
    void showTraffic(bool grew, qint64 intervalMs);
    // The connection ended `seconds` after its start.
    void fallingEdge(qint64 seconds);
    // The connection this tick worked on is over (a tick run inside a box ended it).
    bool overSince(quint32 sequence) const;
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

    RunningConnection m_conn;
    TrafficCount m_traffic;
    QString m_interface;           // the connection's network interface, once known
    qint64 m_interfaceAskedMs = 0; // when it was last asked (monotonic)
    qint64 m_lastReadingMs = 0;    // when the counters were last read (monotonic)
    bool m_trafficShown = false;   // the strip shows this connection's volume
    bool m_rateShown = false;      // and a rate above zero
    QTime m_hfin;
    qint64 m_lastMinute = -1;      // the elapsed minute last saved
    bool m_dropSeen = false;       // the last tick saw the connection down
    qint64 m_dropMonotonic = 0;    // when it did
    quint32 m_awaitedSequence = 0; // the ended connection waiting to be recorded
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
