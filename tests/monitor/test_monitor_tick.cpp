// The monitor tick as a state machine: a clock set by the test, a probe the test
// switches, a fake window that keeps what was shown, and temp.don's bytes.
#include "FakeClock.h"
#include "FakeDialogs.h"
#include "FakeDialup.h"
#include "FakeMonitorWindow.h"
#include "GoldenTexts.h"
#include "TestEnvironment.h"
#include "TestRecords.h"
#include "monitor/MonitorTick.h"
#include "shared/MainState.h"
#include "shared/Product.h"
#include "store/PlanFiles.h"
#include "store/StateFile.h"

#include <QDir>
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
    // One tick a second from `from` to `to`, both included, all connected.
    void connectedFromTo(const QDateTime& from, const QDateTime& to) {
        dialup.connected = true;
        for (QDateTime t = from; t <= to; t = t.addSecs(1)) {
            clock.set(t);
            tick.tick();
        }
    }
    QByteArray temp() const { return dir.read(StateFile::fileName()); }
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
    // The check first, then the pictures with events let run, the strip in front,
    // the bar's blink and the debit at elapsed 00:00:00.
    EXPECT_EQ(m.window.take(), strings({"verifassoc", "letEventsRun", "marker 1", "raiseStrip",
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
    m.tickAt(at("10:00:04"), false);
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

    m.tickAt(at("00:01:10"), false);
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
    // A tick that misses the second 00 leaves the plan a minute behind.
    m.tickAt(at("10:02:31"), true);
    EXPECT_EQ(m.window.debits.size(), 3);
    // A layout change asks for a debit at the next tick, whatever the seconds.
    m.state.redebit = 1;
    m.tickAt(at("10:02:32"), true);
    EXPECT_EQ(m.window.debits.last(), QStringLiteral("03 00"));
    EXPECT_EQ(m.state.redebit, 0);
    EXPECT_EQ(m.field(StateFile::Minutes, 6), storedText("03"));
    m.tickAt(at("10:02:33"), true);
    EXPECT_EQ(m.window.debits.size(), 4);
    // An hour in.
    m.tickAt(at("11:06:30"), true);
    EXPECT_EQ(m.window.debits.last(), QStringLiteral("07 01"));
    EXPECT_EQ(m.field(StateFile::Hours, 6), storedText("01"));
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

TEST(MonitorTick, WithoutAssociationNoBlinkNoDebitAndTheMinuteFieldsKept) {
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
    m.tickAt(at("10:02:06"), false);
    EXPECT_EQ(m.temp().mid(64), before);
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
    m.tickAt(at("10:00:07"), false);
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
        m.tickAt(at("10:00:01"), false);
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
    m.tickAt(at("10:00:30"), false);
    // The modification flag is down before "Fermer" runs: it asks nothing about it.
    EXPECT_EQ(enmodifAtLeave, 0);
    EXPECT_EQ(m.window.calls.first(), QStringLiteral("leaveEntry"));
    EXPECT_EQ(m.window.text1, fields("00", "00", "30"));
}

TEST(MonitorTick, FallingEdgeWhileAnEarlierConnectionWaits) {
    Monitor m;
    m.tickAt(at("10:00:00"), true);
    m.tickAt(at("10:00:10"), false);
    ASSERT_EQ(m.state.nonenreg, 1); // the recording found no plan
    m.tickAt(at("10:20:00"), true);
    m.window.take();
    m.window.onLeaveEntry = [&] {
        // "Fermer" asks about the earlier connection while it still waits.
        EXPECT_EQ(m.state.nonenreg, 1);
        m.state.nonenreg = 0;
    };
    m.tickAt(at("10:21:00"), false);
    EXPECT_EQ(m.window.calls.first(), QStringLiteral("leaveEntry"));
    EXPECT_EQ(m.state.nonenreg, 1);
    EXPECT_EQ(m.window.text1, fields("00", "01", "00"));
}

TEST(MonitorTick, NoticeShowsForExactlyFiveTicks) {
    Monitor m;
    m.associate(1, 1);
    m.window.onPressRecord = [&] { m.window.entryPanel = false; };
    m.tickAt(at("10:00:00"), true);
    m.tickAt(at("10:00:01"), false);
    ASSERT_TRUE(m.window.notice);
    for (int i = 1; i <= 4; ++i) {
        m.tickAt(at("10:00:01").addSecs(i), false);
        EXPECT_TRUE(m.window.notice) << i;
        EXPECT_EQ(m.tick.cptnotif(), i);
    }
    m.tickAt(at("10:00:06"), false);
    EXPECT_FALSE(m.window.notice);
    EXPECT_EQ(m.state.autoenreg, 0);
    EXPECT_EQ(m.tick.cptnotif(), 0);
}

TEST(MonitorTick, WithoutAnyListedPlanTheEndIsKeptThenThePlanWindowOpens) {
    Monitor m;
    m.window.listed = 0;
    m.tickAt(at("10:00:00"), true);
    m.window.take();
    m.tickAt(at("10:00:42"), false);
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
        m.tickAt(at(c.start), true);
        m.tickAt(at(c.end).addSecs(-1), true);
        EXPECT_EQ(m.window.label23, QString::fromLatin1(c.lastElapsed)) << c.start;
        EXPECT_EQ(MonitorTick::elapsedText(at(c.start), at(c.end)), QString::fromLatin1(c.stored));
        m.tickAt(at(c.end), false);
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

TEST(MonitorTick, ElapsedText) {
    struct Case {
        const char* start;
        const char* now;
        const char* elapsed;
    };
    for (const Case c :
         {Case{"10:00:00", "10:00:00", "00:00:00"}, Case{"23:58:30", "23:59:59", "00:01:29"},
          Case{"23:58:30", "00:00:00", "00:01:30"}, Case{"23:50:30", "00:50:10", "00:59:40"},
          Case{"08:00:00", "07:59:59", "23:59:59"}, Case{"08:30:00", "08:10:00", "23:40:00"}}) {
        EXPECT_EQ(MonitorTick::elapsedText(at(c.start), at(c.now)), QString::fromLatin1(c.elapsed))
            << c.start << " " << c.now;
    }
    EXPECT_EQ(MonitorTick::differenceText(at("23:58:30"), at("00:01:10")),
              QStringLiteral("23:57:20"));
}

} // namespace
