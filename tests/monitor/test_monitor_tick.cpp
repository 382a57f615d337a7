// The monitor tick as a state machine: a clock set by the test, a probe the test
// switches, a fake window that keeps what was shown, and temp.don's bytes.
#include "FailingDevice.h"
#include "FakeClock.h"
#include "FakeDialogs.h"
#include "FakeDialup.h"
#include "FakeMonitorWindow.h"
#include "GoldenTexts.h"
#include "TestEnvironment.h"
#include "TestRecords.h"
#include "monitor/LastConnection.h"
#include "monitor/MonitorTick.h"
#include "shared/MainState.h"
#include "shared/Product.h"
#include "shared/TimeText.h"
#include "store/ConnectionStateFile.h"
#include "store/LogFile.h"
#include "store/PlanFiles.h"
#include "store/StateFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace horodial;
namespace golden = horodial::test::golden;
using horodial::test::FakeClock;
using horodial::test::FakeDialogs;
using horodial::test::FakeDialup;
using horodial::test::FakeMonitorWindow;
using horodial::test::hex;
using horodial::test::TempDataDir;

namespace {

const QDate kDay(2002, 3, 5);

QStringList strings(std::initializer_list<const char*> items) {
    QStringList out;
    for (const char* item : items) {
        out << QString::fromLatin1(item);
    }
    return out;
}

std::array<QString, 3> fields(const char* h, const char* m, const char* s) {
    return {QString::fromLatin1(h), QString::fromLatin1(m), QString::fromLatin1(s)};
}

QTime at(const char* text) {
    return QTime::fromString(QString::fromLatin1(text), QStringLiteral("HH:mm:ss"));
}

// The stored value of a time of day: tag 7 and the day fraction as a double.
QByteArray storedTime(const char* doubleHex) {
    return hex("0700") + hex(doubleHex);
}

QByteArray storedText(const char* text) {
    const QByteArray t(text);
    return hex("0800") + QByteArray(1, static_cast<char>(t.size())) + QByteArray(1, '\0') + t;
}

const QByteArray kStoredZero = hex("0200 0000");

struct Monitor {
    TempDataDir dir;
    FakeClock clock{QDateTime(kDay, QTime(10, 0, 0))};
    FakeDialup dialup;
    FakeDialogs dialogs;
    MainState state;
    FakeMonitorWindow window{clock};
    MonitorTick tick{state, clock, dialup, dialogs, window, dir.path()};

    Monitor() {
        window.day = kDay;
        PlanFiles plans(dir.path());
        EXPECT_FALSE(plans.ensureExist());
        EXPECT_TRUE(plans.create(horodial::test::planInput(QStringLiteral("Wanadoo"))).ok());
        EXPECT_TRUE(plans.create(horodial::test::planInput(QStringLiteral("Free"))).ok());
    }
    // The association check finds plan `plan` on bar `bar`.
    void associate(int plan, int bar) {
        window.onVerifassoc = [this, plan, bar] {
            state.currentPlan = plan;
            state.forcours = bar;
        };
    }
    void tickAt(const QTime& t, bool connected) {
        clock.set(clock.today(), t);
        dialup.connected = connected;
        tick.tick();
    }
    // The probe answers "not connected" at t and at the next second: the
    // connection ended at t.
    void endAt(const QTime& t) {
        tickAt(t, false);
        tickAt(t.addSecs(1), false);
    }
    void endAt(const QDateTime& t) {
        dialup.connected = false;
        clock.set(t);
        tick.tick();
        clock.set(t.addSecs(1));
        tick.tick();
    }
    // One tick a second from `from` to `to`, both included, all connected.
    void connectedFromTo(const QDateTime& from, const QDateTime& to) {
        dialup.connected = true;
        for (QDateTime t = from; t <= to; t = t.addSecs(1)) {
            clock.set(t);
            tick.tick();
        }
    }
    QByteArray temp() const { return dir.read(StateFile::fileName()); }
    ConnectionStateFile::Record ours() const {
        const auto r = ConnectionStateFile(dir.path()).read();
        EXPECT_TRUE(r.ok() && r.value());
        return r.ok() && r.value() ? *r.value() : ConnectionStateFile::Record{};
    }
    // Ticks while the clock runs `seconds` on, one a second, all with the probe's answer.
    void run(int seconds, bool connected = true) {
        dialup.connected = connected;
        for (int i = 0; i < seconds; ++i) {
            clock.advanceSeconds(1);
            tick.tick();
        }
    }
    QByteArray field(int pos, int size) const { return temp().mid(pos - 1, size); }
};

TEST(MonitorTick, IdleTicksOnlyProbeAndWriteNothing) {
    Monitor m;
    for (int i = 0; i < 120; ++i) {
        m.tickAt(QTime(10, 0, 0).addSecs(i), false);
    }
    EXPECT_EQ(m.dialup.probes, 120);
    EXPECT_TRUE(m.window.calls.isEmpty()) << qPrintable(m.window.calls.join(QLatin1Char(',')));
    EXPECT_FALSE(m.dir.exists(StateFile::fileName()));
    EXPECT_EQ(m.state.enconex, 0);
}

TEST(MonitorTick, AConnectionUpAtTheFirstTickIsARisingEdge) {
    Monitor m;
    m.associate(2, 2);
    m.tickAt(at("10:00:00"), true);
    EXPECT_EQ(m.state.enconex, 1);
    EXPECT_EQ(m.tick.hdebut(), at("10:00:00"));
    EXPECT_EQ(m.tick.assocvue(), 1);
    EXPECT_TRUE(m.window.marker);
    EXPECT_EQ(m.window.label21, QStringLiteral("10:00:00"));
    EXPECT_EQ(m.window.label22, QStringLiteral(" En cours"));
    EXPECT_EQ(m.window.label23, QStringLiteral("00:00:00"));
    EXPECT_EQ(m.window.caption, QStringLiteral("00:00:00 - Horodial -"));
    EXPECT_FALSE(m.window.planMenuEnabled);
    // The start is taken first, then the check, the pictures with events let
    // run, the strip in front, the bar's blink and the debit at elapsed 00:00:00.
    EXPECT_EQ(m.window.take(), strings({"marker 1", "verifassoc", "letEventsRun", "raiseStrip",
                                        "blink 1 off", "debifor 00 00"}));
    // Golden bytes after the rising edge and its debit.
    const QByteArray bytes = m.temp();
    ASSERT_EQ(bytes.size(), 126);
    EXPECT_EQ(bytes.left(4), QByteArray(4, '\0'));
    EXPECT_EQ(bytes.mid(4, 10), storedTime("AB AA AA AA AA AA DA 3F"));
    EXPECT_EQ(bytes.mid(24, 4), kStoredZero);
    EXPECT_EQ(bytes.mid(44, 4), kStoredZero);
    EXPECT_EQ(bytes.mid(64, 6), storedText("00"));
    EXPECT_EQ(bytes.mid(84, 6), storedText("00"));
    EXPECT_EQ(bytes.mid(104, 2), hex("0200"));
    EXPECT_EQ(bytes.mid(124, 2), hex("0100"));

    // The next ticks are timing: no second check, no start written again.
    m.window.onVerifassoc = nullptr;
    m.tickAt(at("10:00:01"), true);
    EXPECT_FALSE(m.window.calls.contains(QStringLiteral("verifassoc")));
    EXPECT_EQ(m.tick.hdebut(), at("10:00:00"));
    EXPECT_EQ(m.temp(), bytes);
}

TEST(MonitorTick, ConnectedPicturesTakeTurns) {
    Monitor m;
    EXPECT_EQ(m.tick.pictures().seen(), StripPictures::Image2);
    std::vector<StripPictures::Picture> seen;
    for (int i = 0; i < 4; ++i) {
        m.tickAt(at("10:00:00").addSecs(i), true);
        seen.push_back(*m.window.picture);
    }
    EXPECT_EQ(seen,
              (std::vector<StripPictures::Picture>{StripPictures::Image3, StripPictures::Image1,
                                                   StripPictures::Image3, StripPictures::Image1}));
    m.endAt(at("10:00:04"));
    EXPECT_EQ(m.window.picture, StripPictures::Image2);
}

TEST(MonitorTick, AcrossMidnight) {
    Monitor m;
    m.associate(2, 1);
    const QDate next = kDay.addDays(1);
    m.window.day = kDay;
    m.connectedFromTo(QDateTime(kDay, at("23:58:30")), QDateTime(kDay, at("23:59:59")));
    EXPECT_EQ(m.window.label23, QStringLiteral("00:01:29"));
    EXPECT_EQ(m.window.debits, strings({"00 00", "01 00"}));
    m.window.take();

    m.connectedFromTo(QDateTime(next, at("00:00:00")), QDateTime(next, at("00:00:00")));
    EXPECT_EQ(m.window.label23, QStringLiteral("00:01:30"));
    EXPECT_EQ(m.window.caption, QStringLiteral("00:01:30 - Horodial -"));
    // The days-left line turns over with the day.
    EXPECT_EQ(m.window.calls.first(), QStringLiteral("defidate"));
    EXPECT_EQ(m.window.day, next);

    m.connectedFromTo(QDateTime(next, at("00:00:01")), QDateTime(next, at("00:01:09")));
    EXPECT_EQ(m.window.debits, strings({"00 00", "01 00", "02 00"}));
    EXPECT_EQ(m.field(StateFile::Minutes, 6), storedText("02"));
    EXPECT_EQ(m.field(StateFile::Hours, 6), storedText("00"));
    EXPECT_EQ(m.window.label23, QStringLiteral("00:02:39"));

    m.endAt(QDateTime(next, at("00:01:10")));
    EXPECT_EQ(m.window.text1, fields("00", "02", "40"));
    // Recorded on the day it started.
    EXPECT_EQ(m.window.entryDate, kDay);
    EXPECT_EQ(m.window.label21, QStringLiteral("23:58:30"));
    EXPECT_EQ(m.window.label22, QStringLiteral("00:01:10"));
    // The end, and the duration counted through midnight.
    EXPECT_EQ(m.field(StateFile::Start, 10), storedTime("77 77 77 77 77 F7 EF 3F"));
    EXPECT_EQ(m.field(StateFile::End, 10), storedTime("C5 A8 E1 6F 53 8C 4A 3F"));
    EXPECT_EQ(m.field(StateFile::Duration, 12), storedText("00:02:40"));
}

// The day check between two ticks works out the local day only when the instant
// leaves it: it must still turn over at the zone's own midnight, on the short day
// of a change to summer time, after the clock is set back, and within a minute
// after the time zone changed.
TEST(MonitorTick, IdleDayCheckTurnsOverAtLocalMidnight) {
    const QTimeZone paris("Europe/Paris");
    ASSERT_TRUE(paris.isValid());
    struct Step {
        QDateTime at;
        bool defidate; // the day check sees a new day at this tick
    };
    const QDate shortDay(2026, 3, 29); // 23 hours
    const QDate longDay(2026, 10, 25); // 25 hours
    const std::vector<Step> steps = {
        {QDateTime(shortDay, at("00:00:05"), paris), true},
        {QDateTime(shortDay, at("23:59:59"), paris), false},
        {QDateTime(shortDay.addDays(1), at("00:00:00"), paris), true},
        {QDateTime(shortDay.addDays(1), at("00:00:01"), paris), false},
        {QDateTime(longDay, at("23:00:30"), paris), true},
        {QDateTime(longDay, at("23:59:59"), paris), false},
        {QDateTime(longDay.addDays(1), at("00:00:00"), paris), true},
        // The clock set back a day.
        {QDateTime(longDay, at("12:00:00"), paris), true},
        {QDateTime(longDay, at("12:00:01"), paris), false},
    };
    Monitor m;
    for (const Step& step : steps) {
        m.window.take();
        m.clock.set(step.at);
        m.tick.tick();
        EXPECT_EQ(m.window.calls.contains(QStringLiteral("defidate")), step.defidate)
            << qPrintable(step.at.toString(Qt::ISODate));
        EXPECT_EQ(m.window.day, step.at.date());
    }

    // The same instant seen from a zone where it is already the next day.
    const QDateTime noon(QDate(2026, 6, 10), at("12:00:00"), paris);
    m.clock.set(noon);
    m.tick.tick();
    const QTimeZone kiritimati("Pacific/Kiritimati"); // UTC+14
    ASSERT_TRUE(kiritimati.isValid());
    int ticks = 0;
    while (m.window.day == noon.date() && ticks < 61) {
        ++ticks;
        m.clock.set(noon.addSecs(ticks).toTimeZone(kiritimati));
        m.tick.tick();
    }
    EXPECT_LE(ticks, 60);
    EXPECT_EQ(m.window.day, QDate(2026, 6, 11));
}

TEST(MonitorTick, DebitAtTheRisingEdgeAndAtEachSecondZero) {
    Monitor m;
    m.associate(2, 2);
    m.tickAt(at("09:59:30"), true);
    m.connectedFromTo(QDateTime(kDay, at("09:59:31")), QDateTime(kDay, at("10:01:30")));
    EXPECT_EQ(m.window.debits, strings({"00 00", "01 00", "02 00"}));
    // A tick that misses the second 00 debits the new minute all the same.
    m.tickAt(at("10:02:31"), true);
    EXPECT_EQ(m.window.debits.last(), QStringLiteral("03 00"));
    EXPECT_EQ(m.field(StateFile::Minutes, 6), storedText("03"));
    // A layout change asks for a debit at the next tick, whatever the seconds.
    m.state.redebit = 1;
    m.tickAt(at("10:02:32"), true);
    EXPECT_EQ(m.window.debits, strings({"00 00", "01 00", "02 00", "03 00", "03 00"}));
    EXPECT_EQ(m.state.redebit, 0);
    m.tickAt(at("10:02:33"), true);
    EXPECT_EQ(m.window.debits.size(), 5);
    // An hour in.
    m.tickAt(at("11:06:30"), true);
    EXPECT_EQ(m.window.debits.last(), QStringLiteral("07 01"));
    EXPECT_EQ(m.field(StateFile::Hours, 6), storedText("01"));

    // The tick that sees the connection come up debits at once, however long
    // storing the start takes (temp.don is synced to the disk).
    Monitor slow;
    slow.associate(2, 2);
    slow.window.onShowStart = [&slow] { slow.clock.advanceSeconds(1); };
    slow.tickAt(at("09:59:30"), true);
    EXPECT_EQ(slow.window.debits, strings({"00 00"}));
    slow.window.onShowStart = nullptr;
    slow.tickAt(at("09:59:32"), true);
    EXPECT_EQ(slow.window.caption, QStringLiteral("00:00:02 - Horodial -"));
}

TEST(MonitorTick, BlinkOnEveryThirdTick) {
    Monitor m;
    m.associate(3, 3);
    for (int i = 1; i <= 6; ++i) {
        m.tickAt(at("10:00:00").addSecs(i), true);
    }
    QStringList blinks;
    for (const QString& c : m.window.calls) {
        if (c.startsWith(QLatin1String("blink"))) {
            blinks << c;
        }
    }
    EXPECT_EQ(blinks, strings({"blink 2 off", "blink 2 off", "blink 2 on", "blink 2 off",
                               "blink 2 off", "blink 2 on"}));
}

TEST(MonitorTick, WithoutAssociationNoBlinkNoDebitAndNothingOfAnEarlierConnectionOffered) {
    Monitor m;
    // The fields of an earlier associated connection.
    StateFile file(m.dir.path());
    ASSERT_FALSE(file.write({{StateFile::Minutes, StoredValue::text(QStringLiteral("07"))},
                             {StateFile::Hours, StoredValue::text(QStringLiteral("01"))},
                             {StateFile::Plan, StoredValue::integer(4)},
                             {StateFile::Mark, StoredValue::integer(1)}}));
    const QByteArray before = m.temp().mid(64);
    m.connectedFromTo(QDateTime(kDay, at("10:00:00")), QDateTime(kDay, at("10:02:05")));
    for (const QString& c : m.window.calls) {
        EXPECT_FALSE(c.startsWith(QLatin1String("blink")) || c.startsWith(QLatin1String("debifor")))
            << qPrintable(c);
    }
    m.endAt(at("10:02:06"));
    // The minute fields of the earlier connection stay; its minute mark is
    // reset at the rising edge, so that a crash never offers it again.
    EXPECT_EQ(m.temp().mid(64, 60), before.left(60));
    EXPECT_EQ(m.field(StateFile::Mark, 2), hex("0000"));
    // The recording is asked with no plan: it asks the user for one.
    EXPECT_EQ(m.window.chosenPlan, 0);
}

TEST(MonitorTick, FallingEdgeStepsInOrder) {
    Monitor m;
    m.associate(2, 2);
    m.window.defaultPosition = 2;
    ASSERT_FALSE(PlanFiles(m.dir.path()).writeDefault(2));
    m.tickAt(at("10:00:00"), true);
    m.tickAt(at("10:00:05"), true);
    m.window.take();
    m.window.onLetEventsRun = [&] {
        // Whatever runs meanwhile sees the connection ended.
        EXPECT_EQ(m.state.enconex, 0);
    };
    m.endAt(at("10:00:07"));
    const QStringList calls = m.window.take();
    const auto before = [&calls](const char* first, const char* then) {
        const qsizetype a = calls.indexOf(QLatin1String(first));
        return a >= 0 && a < calls.indexOf(QLatin1String(then));
    };
    // Order matters where other handlers may run in between (the hook above
    // checks what they see) and where the recording needs the filled panel.
    EXPECT_TRUE(before("marker 0", "letEventsRun")) << qPrintable(calls.join(QLatin1Char(',')));
    EXPECT_TRUE(before("calcultps", "pressRecord"));
    EXPECT_TRUE(before("choosePlan 2", "pressRecord"));
    EXPECT_TRUE(before("pressRecord", "showNotice"));
    // What the user finds: the window up, the entry panel for that day with the
    // default plan chosen, the connection recorded and its notice shown.
    for (const char* step : {"hideFilterHeadings", "hideFiltersAndTariffBar", "bringWindowUp",
                             "showTips", "showRecordButton"}) {
        EXPECT_TRUE(calls.contains(QLatin1String(step))) << step;
    }
    EXPECT_TRUE(m.window.entryPanel);
    EXPECT_EQ(m.window.entryDate, QDate(2002, 3, 5));
    EXPECT_EQ(m.window.selectedItem, 1);
    EXPECT_EQ(m.window.chosenPlan, 2);
    EXPECT_TRUE(m.window.notice);
    EXPECT_EQ(m.window.caption, golden::mainWindowIdleTitle);
    EXPECT_EQ(m.window.label22, QStringLiteral("10:00:07"));
    EXPECT_EQ(m.tick.hfin(), at("10:00:07"));
    EXPECT_EQ(m.state.nonenreg, 1);
    EXPECT_EQ(m.state.autoenreg, 1);
    EXPECT_EQ(m.tick.assocvue(), 0);
    EXPECT_EQ(m.window.text1, fields("00", "00", "07"));

    // The next connection gets its own association check.
    m.window.onLetEventsRun = nullptr;
    m.tickAt(at("10:05:00"), true);
    EXPECT_TRUE(m.window.calls.contains(QStringLiteral("verifassoc")));
}

TEST(MonitorTick, DefaultPlanChoice) {
    struct Case {
        int faidef;
        int position; // Label76
        int selected;
    };
    for (const Case c : {Case{0, 0, 0}, Case{2, 2, 1}, Case{2, 0, 0}, Case{0, 2, 0}}) {
        Monitor m;
        ASSERT_FALSE(PlanFiles(m.dir.path()).writeDefault(c.faidef));
        m.window.defaultPosition = c.position;
        m.tickAt(at("10:00:00"), true);
        m.endAt(at("10:00:01"));
        EXPECT_EQ(m.window.selectedItem, c.selected) << c.faidef << " " << c.position;
    }
}

TEST(MonitorTick, FallingEdgeWhileARecordIsEditedDropsTheEdit) {
    Monitor m;
    m.tickAt(at("10:00:00"), true);
    m.window.entryPanel = true;
    m.state.enmodif = 1;
    int enmodifAtLeave = -1;
    m.window.onLeaveEntry = [&] { enmodifAtLeave = m.state.enmodif; };
    m.window.take();
    m.endAt(at("10:00:30"));
    // The modification flag is down before "Fermer" runs: it asks nothing about it.
    EXPECT_EQ(enmodifAtLeave, 0);
    EXPECT_EQ(m.window.calls.first(), QStringLiteral("leaveEntry"));
    EXPECT_EQ(m.window.text1, fields("00", "00", "30"));
}

TEST(MonitorTick, FallingEdgeWhileAnEarlierConnectionWaits) {
    Monitor m;
    m.tickAt(at("10:00:00"), true);
    m.endAt(at("10:00:10"));
    ASSERT_EQ(m.state.nonenreg, 1); // the recording found no plan
    m.tickAt(at("10:20:00"), true);
    m.window.take();
    m.window.onLeaveEntry = [&] {
        // "Fermer" asks about the earlier connection while it still waits.
        EXPECT_EQ(m.state.nonenreg, 1);
        m.state.nonenreg = 0;
    };
    m.endAt(at("10:21:00"));
    EXPECT_EQ(m.window.calls.first(), QStringLiteral("leaveEntry"));
    EXPECT_EQ(m.state.nonenreg, 1);
    EXPECT_EQ(m.window.text1, fields("00", "01", "00"));
}

TEST(MonitorTick, NoticeShowsForExactlyFiveTicks) {
    Monitor m;
    m.associate(1, 1);
    m.window.onPressRecord = [&] { m.window.entryPanel = false; };
    m.tickAt(at("10:00:00"), true);
    m.endAt(at("10:00:01"));
    ASSERT_TRUE(m.window.notice);
    for (int i = 1; i <= 4; ++i) {
        m.tickAt(at("10:00:02").addSecs(i), false);
        EXPECT_TRUE(m.window.notice) << i;
        EXPECT_EQ(m.tick.cptnotif(), i);
    }
    m.tickAt(at("10:00:07"), false);
    EXPECT_FALSE(m.window.notice);
    EXPECT_EQ(m.state.autoenreg, 0);
    EXPECT_EQ(m.tick.cptnotif(), 0);
}

TEST(MonitorTick, WithoutAnyListedPlanTheEndIsKeptThenThePlanWindowOpens) {
    Monitor m;
    m.window.listed = 0;
    m.tickAt(at("10:00:00"), true);
    m.window.take();
    m.endAt(at("10:00:42"));
    const QStringList calls = m.window.take();
    EXPECT_EQ(calls.last(), QStringLiteral("openPlanWindow"));
    EXPECT_TRUE(calls.contains(QStringLiteral("calcultps")));
    EXPECT_FALSE(calls.contains(QStringLiteral("pressRecord")));
    EXPECT_EQ(m.window.text1, fields("00", "00", "42"));
    EXPECT_EQ(m.state.nonenreg, 1);
    EXPECT_EQ(m.field(StateFile::Duration, 12), storedText("00:00:42"));
}

// Whole connections: the strip while connected, the panel and temp.don after.
TEST(MonitorTick, ConnectionDurations) {
    struct Case {
        const char* start;
        const char* end;
        const char* lastElapsed; // at one second before the end
        std::array<const char*, 3> fields;
        const char* stored; // position 45 after the end
        const char* startDouble;
        const char* endDouble;
    };
    const Case cases[] = {
        {"10:00:00",
         "10:45:30",
         "00:45:29",
         {"00", "45", "30"},
         "00:45:30",
         "AB AA AA AA AA AA DA 3F",
         "06 5B B0 05 5B B0 DC 3F"},
        {"23:50:30",
         "00:50:10",
         "00:59:39",
         {"00", "59", "40"},
         "00:59:40",
         "9F F4 49 9F F4 C9 EF 3F",
         "65 9D 2B 0F 48 D6 A1 3F"},
        {"10:59:50",
         "11:00:10",
         "00:00:19",
         {"00", "00", "20"},
         "00:00:20",
         "37 C5 A8 E1 6F 53 DD 3F",
         "74 E5 01 C9 3A 57 DD 3F"},
    };
    for (const Case& c : cases) {
        Monitor m;
        const QDateTime start(kDay, at(c.start));
        QDateTime end(kDay, at(c.end));
        if (end < start) {
            end = end.addDays(1);
        }
        m.connectedFromTo(start, start);
        m.connectedFromTo(end.addSecs(-1), end.addSecs(-1));
        EXPECT_EQ(m.window.label23, QString::fromLatin1(c.lastElapsed)) << c.start;
        m.endAt(end);
        // The strip's duration is the panel's.
        EXPECT_EQ(m.window.label23, QString::fromLatin1(c.stored)) << c.start;
        EXPECT_EQ(m.window.text1, fields(c.fields[0], c.fields[1], c.fields[2])) << c.start;
        EXPECT_EQ(m.field(StateFile::Start, 10), storedTime(c.startDouble)) << c.start;
        EXPECT_EQ(m.field(StateFile::End, 10), storedTime(c.endDouble)) << c.start;
        EXPECT_EQ(m.field(StateFile::Duration, 12), storedText(c.stored)) << c.start;
    }
}

TEST(MonitorTick, AFailedWriteIsShownAndTheTickGoesOn) {
    Monitor m;
    // temp.don cannot be opened: a folder stands in its place.
    ASSERT_TRUE(QDir(m.dir.path()).mkdir(StateFile::fileName()));
    m.tickAt(at("10:00:00"), true);
    ASSERT_EQ(m.dialogs.asked.size(), 1);
    EXPECT_TRUE(m.dialogs.asked[0].text.contains(QRegularExpression(QStringLiteral("^\\d+  .+"))))
        << qPrintable(m.dialogs.asked[0].text);
    EXPECT_EQ(m.state.enconex, 1);
    EXPECT_EQ(m.window.label22, QStringLiteral(" En cours"));
}

TEST(MonitorTick, OutOfMemoryHasItsOwnText) {
    Monitor m;
    m.window.onLetEventsRun = [] { throw std::bad_alloc(); };
    m.tickAt(at("10:00:00"), true);
    EXPECT_EQ(m.dialogs.texts(),
              QStringList(QStringLiteral("Attention, un programme est entré en conflit avec "
                                         "le système. Ceci provoque des perturbations et affecte "
                                         "Horodial.")));
}

// Durations are measured: whatever the clock face does during a connection,
// the strip, the entry panel, temp.don and our record get the time that passed.
TEST(MonitorTick, ClockScenarios) {
    const QTimeZone paris("Europe/Paris");
    ASSERT_TRUE(paris.isValid());
    enum class Do { Connected, StepClock, Suspend };
    struct Step {
        Do what;
        qint64 seconds;
    };
    struct Case {
        const char* name;
        QDateTime start;
        std::vector<Step> steps;
        const char* duration;
        const char* startShown;
        const char* endShown;
    };
    const Case cases[] = {
        {"spring forward",
         QDateTime(QDate(2026, 3, 29), at("01:59:30"), paris),
         {{Do::Connected, 65}},
         "00:01:05",
         "01:59:30",
         "03:00:35"},
        {"fall back",
         QDateTime(QDate(2026, 10, 25), at("00:59:30"), Qt::UTC).toTimeZone(paris),
         {{Do::Connected, 65}},
         "00:01:05",
         "02:59:30",
         "02:00:35"},
        {"clock back 6 s",
         QDateTime(kDay, at("10:00:00"), paris),
         {{Do::Connected, 30}, {Do::StepClock, -6}, {Do::Connected, 30}},
         "00:01:00",
         "10:00:00",
         "10:01:00"},
        {"clock back 1 h",
         QDateTime(kDay, at("10:00:00"), paris),
         {{Do::Connected, 30}, {Do::StepClock, -3600}, {Do::Connected, 30}},
         "00:01:00",
         "10:00:00",
         "10:01:00"},
        {"clock forward 1 day",
         QDateTime(kDay, at("10:00:00"), paris),
         {{Do::Connected, 30}, {Do::StepClock, 86400}, {Do::Connected, 30}},
         "00:01:00",
         "10:00:00",
         "10:01:00"},
        {"25 hours",
         QDateTime(kDay, at("10:00:00"), paris),
         {{Do::Connected, 1}, {Do::Connected, 12 * 3600}, {Do::Connected, 13 * 3600 - 1}},
         "25:00:00",
         "10:00:00",
         "11:00:00"},
        // Asleep for an hour: the link dropped with the computer, the time
        // asleep is not counted.
        {"suspend",
         QDateTime(kDay, at("10:00:00"), paris),
         {{Do::Connected, 30}, {Do::Suspend, 3600}, {Do::Connected, 30}},
         "00:01:00",
         "10:00:00",
         "10:01:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Monitor m;
        m.clock.set(c.start);
        m.window.day = c.start.date();
        m.associate(2, 1);
        m.dialup.connected = true;
        m.tick.tick();
        for (const Step& step : c.steps) {
            if (step.what == Do::StepClock) {
                m.clock.stepSeconds(step.seconds);
            } else if (step.what == Do::Suspend) {
                m.clock.suspend(static_cast<int>(step.seconds));
            } else if (step.seconds <= 120) {
                m.run(static_cast<int>(step.seconds));
            } else {
                // Long stretches tick once at their end.
                m.clock.advanceSeconds(static_cast<int>(step.seconds));
                m.tick.tick();
            }
        }
        m.clock.advanceSeconds(0);
        const QDateTime end = m.clock.now();
        m.endAt(end);
        const QString duration = QString::fromLatin1(c.duration);
        EXPECT_EQ(m.window.text1, (std::array<QString, 3>{duration.mid(0, 2), duration.mid(3, 2),
                                                          duration.mid(6, 2)}));
        EXPECT_EQ(m.window.label23, duration);
        EXPECT_EQ(m.window.label21, QString::fromLatin1(c.startShown));
        EXPECT_EQ(m.window.label22, QString::fromLatin1(c.endShown));
        EXPECT_EQ(m.field(StateFile::Duration, 12), storedText(duration.toLatin1().constData()));
        EXPECT_EQ(m.ours().durationSeconds,
                  static_cast<quint32>(splitTimeText(duration).h * 3600 +
                                       splitTimeText(duration).m * 60 + splitTimeText(duration).s));
        EXPECT_EQ(m.ours().status, ConnectionStateFile::Status::Ended);
        EXPECT_EQ(m.ours().startUtcMs, c.start.toMSecsSinceEpoch());
    }
}

// One "not connected" between connected ticks is a probe that failed, not an
// end; two in a row end the connection at the first of them.
TEST(MonitorTick, AnEndHoldsForTwoTicks) {
    Monitor m;
    m.associate(2, 1);
    m.tickAt(at("10:00:00"), true);
    m.run(20);
    m.run(1, false);
    m.run(20);
    EXPECT_EQ(m.state.enconex, 1);
    EXPECT_EQ(m.window.label23, QStringLiteral("00:00:41"));
    EXPECT_FALSE(m.window.calls.contains(QStringLiteral("pressRecord")));
    m.run(1, false);
    EXPECT_EQ(m.state.enconex, 1);
    m.run(1, false);
    EXPECT_EQ(m.state.enconex, 0);
    EXPECT_EQ(m.window.text1, fields("00", "00", "42"));
    EXPECT_EQ(m.window.label22, QStringLiteral("10:00:42"));
    EXPECT_EQ(m.window.calls.count(QStringLiteral("pressRecord")), 1);
}

// An end at exactly 00:00:00 is stored so that it reads back as an end: the
// time of day 0 is the value of an end never written.
TEST(MonitorTick, AnEndAtMidnightReadsAsEnded) {
    Monitor m;
    m.connectedFromTo(QDateTime(kDay, at("23:59:00")), QDateTime(kDay, at("23:59:00")));
    m.endAt(QDateTime(kDay.addDays(1), at("00:00:00")));
    EXPECT_EQ(m.window.label22, QStringLiteral("00:00:00"));
    EXPECT_EQ(m.window.text1, fields("00", "01", "00"));
    EXPECT_EQ(m.field(StateFile::End, 10), StoredValue::timeOfDay(QTime(0, 0, 1)).encode());
    // temp.don alone, as another installation reads it: ended.
    ASSERT_TRUE(QFile::remove(m.dir.path() + ConnectionStateFile::fileName()));
    const StartupReading r = readLastConnection(m.dir.path(), m.clock.now());
    EXPECT_EQ(r.label22, QStringLiteral("24:00:01"));
    EXPECT_FALSE(r.recoveryMark);
}

// A rising edge starts the running state afresh: a connection with no plan,
// cut off, never brings back the previous one, which was recorded.
TEST(MonitorTick, ARisingEdgeResetsTheRunningState) {
    Monitor m;
    m.associate(2, 1);
    m.window.onPressRecord = [&] { m.tick.connectionSettled(true); };
    m.tickAt(at("10:00:00"), true);
    m.run(67 * 60);
    m.endAt(m.clock.now());
    EXPECT_EQ(m.ours().status, ConnectionStateFile::Status::Recorded);
    const quint32 first = m.ours().sequence;

    m.window.onVerifassoc = [&] {
        m.state.currentPlan = 0;
        m.state.forcours = 0;
    };
    m.tickAt(at("12:00:00"), true);
    m.run(20);
    // Killed here: the next start finds a connection of 20 s with no plan.
    const ConnectionStateFile::Record r = m.ours();
    EXPECT_EQ(r.sequence, first + 1);
    EXPECT_EQ(r.status, ConnectionStateFile::Status::Running);
    EXPECT_EQ(r.plan, 0);
    EXPECT_EQ(r.durationSeconds, 0u);
    const StartupReading reading = readLastConnection(m.dir.path(), m.clock.now());
    EXPECT_FALSE(reading.recoveryMark);
    EXPECT_EQ(reading.label22, QStringLiteral("Problème"));
    // temp.don read alone offers nothing either.
    EXPECT_EQ(m.field(StateFile::Mark, 2), hex("0000"));
}

// temp.don and our record cannot be written at the end: the failure is shown
// and the panel gets the duration measured, not one read back.
TEST(MonitorTick, AFailedWriteAtTheEndKeepsTheMeasuredDuration) {
    for (const auto mode :
         {test::FailingDevice::Mode::FailFrom, test::FailingDevice::Mode::FailOne}) {
        Monitor m;
        m.associate(2, 1);
        m.tickAt(at("10:00:00"), true);
        m.run(75);
        m.run(1, false);
        test::FailingDevice device(mode, 1);
        m.run(1, false);
        EXPECT_GE(device.failures(), 1);
        EXPECT_GE(m.dialogs.asked.size(), 1);
        EXPECT_EQ(m.window.text1, fields("00", "01", "16"));
        EXPECT_EQ(m.window.calls.count(QStringLiteral("pressRecord")), 1);
    }
}

// The tick runs inside a box that an earlier tick opened (the box's own event
// loop): the connection is timed from the tick that saw it come up, and a
// connection that ends while the box waits ends then, not at the answer.
TEST(MonitorTick, TicksRunWhileABoxWaits) {
    {
        SCOPED_TRACE("association question at the start");
        Monitor m;
        int checks = 0;
        m.window.onVerifassoc = [&] {
            ++checks;
            m.run(30); // 30 s before the answer
            m.state.currentPlan = 2;
            m.state.forcours = 1;
        };
        m.tickAt(at("10:00:00"), true);
        EXPECT_EQ(checks, 1);
        EXPECT_EQ(m.tick.hdebut(), at("10:00:00"));
        m.run(10);
        m.endAt(m.clock.now().addSecs(1));
        EXPECT_EQ(m.window.text1, fields("00", "00", "41"));
    }
    {
        SCOPED_TRACE("used-up warning open when the connection ends");
        Monitor m;
        m.associate(2, 1);
        m.window.onPressRecord = [&] { m.tick.connectionSettled(true); };
        int debits = 0;
        m.window.onDebifor = [&] {
            if (++debits == 2) {
                // The box of minute 1 waits 31 s; the link drops after 5 s.
                m.run(5);
                m.run(26, false);
            }
        };
        m.tickAt(at("10:00:00"), true);
        m.run(60);
        EXPECT_EQ(m.state.enconex, 0);
        EXPECT_EQ(m.window.text1, fields("00", "01", "06"));
        EXPECT_EQ(m.window.calls.count(QStringLiteral("pressRecord")), 1);
        // Once the box is answered the ended connection is left alone.
        EXPECT_EQ(m.window.label23, QStringLiteral("00:01:06"));
        EXPECT_EQ(m.ours().status, ConnectionStateFile::Status::Recorded);
    }
    {
        SCOPED_TRACE("last-minute warning left open past the next minute");
        Monitor m;
        m.associate(2, 1);
        int debits = 0;
        m.window.onDebifor = [&] {
            if (++debits == 2) {
                m.run(70);
            }
        };
        m.tickAt(at("10:00:00"), true);
        m.run(60);
        // The next minute's debit (the used-up warning) came while the box waited.
        EXPECT_EQ(m.window.debits, strings({"00 00", "01 00", "02 00"}));
        EXPECT_EQ(m.window.label23, QStringLiteral("00:02:10"));
    }
}

} // namespace

// The bytes carried are counted from the rising edge, kept in our record at the
// tick they grew (a kill loses at most a second of them), and the record at the
// end holds them all; an interface the service names late or loses is asked
// again without losing what was counted.
TEST(MonitorTick, TheConnectionsVolumeIsKeptEachSecondItGrows) {
    Monitor m;
    m.associate(2, 2);
    m.dialup.activeResult.any = true;
    m.dialup.activeResult.interfaceName = QStringLiteral("ppp0");
    m.dialup.interfaceCounters[QStringLiteral("ppp0")] = {10'000, 2'000};
    m.tickAt(at("10:00:00"), true);
    EXPECT_EQ(m.ours().bytesReceived, 0u);

    EXPECT_EQ(m.window.volume, QStringLiteral("0 octet / 0 octet"));

    m.dialup.interfaceCounters[QStringLiteral("ppp0")] = {13'000, 2'500};
    m.run(1);
    EXPECT_EQ(m.ours().bytesReceived, 3000u);
    EXPECT_EQ(m.ours().bytesSent, 500u);
    EXPECT_EQ(m.window.volume, QStringLiteral("2,9 Ko / 500 octets"));
    EXPECT_EQ(m.window.rate, QStringLiteral("Reçus : 2,9 Ko — Envoyés : 500 octets\n"
                                            "Réception : 2,9 Ko/s — Envoi : 500 octets/s"));

    // Nothing grew: our record is not written again, the rate falls to nothing.
    const QString path = ConnectionStateFile(m.dir.path()).path();
    ASSERT_TRUE(QFile::remove(path));
    m.run(1);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(m.window.rate, QStringLiteral("Reçus : 2,9 Ko — Envoyés : 500 octets\n"
                                            "Réception : 0 octet/s — Envoi : 0 octet/s"));
    EXPECT_EQ(m.window.volume, QStringLiteral("2,9 Ko / 500 octets"));

    // Gone for a while, then re-created from zero.
    m.dialup.interfaceCounters.remove(QStringLiteral("ppp0"));
    m.run(3);
    m.dialup.interfaceCounters[QStringLiteral("ppp0")] = {400, 100};
    m.run(6);
    EXPECT_EQ(m.ours().bytesReceived, 3400u);
    EXPECT_EQ(m.ours().bytesSent, 600u);

    m.endAt(m.clock.now().time().addSecs(1));
    const auto ended = m.ours();
    EXPECT_EQ(ended.status, ConnectionStateFile::Status::Ended);
    EXPECT_EQ(ended.bytesReceived, 3400u);
    EXPECT_EQ(ended.bytesSent, 600u);
    // The strip shows no volume once the connection is over; the recording gets it.
    EXPECT_EQ(m.window.volume, QString());
    EXPECT_EQ(m.window.awaitedVolume, (TrafficVolume{3400, 600}));

    // The next connection counts from its own start.
    m.dialup.interfaceCounters[QStringLiteral("ppp0")] = {900, 100};
    m.run(1);
    m.dialup.interfaceCounters[QStringLiteral("ppp0")] = {1000, 150};
    m.run(1);
    EXPECT_EQ(m.ours().bytesReceived, 100u);
    EXPECT_EQ(m.ours().bytesSent, 50u);
}

// A connection whose interface was never read has no volume to record, not 0.
TEST(MonitorTick, AConnectionNeverCountedRecordsNoVolume) {
    Monitor m;
    m.associate(2, 2);
    m.window.awaitedVolume = TrafficVolume{1, 1};
    m.tickAt(at("10:00:00"), true);
    m.run(20);
    EXPECT_EQ(m.window.volume, QString());
    m.endAt(m.clock.now().time().addSecs(1));
    EXPECT_EQ(m.window.awaitedVolume, std::nullopt);
    EXPECT_EQ(m.window.calls.count(QStringLiteral("pressRecord")), 1);
}

TEST(MonitorTick, IdleTicksReadNoCounters) {
    Monitor m;
    m.dialup.activeResult.interfaceName = QStringLiteral("ppp0");
    m.dialup.interfaceCounters[QStringLiteral("ppp0")] = {1, 1};
    m.run(30, false);
    EXPECT_EQ(m.dialup.counterReads, 0);
}
