// The last connection from temp.don: the start-up reading, the recovery question
// and calcultps, over files left by the monitor tick or written by hand.
#include "FakeClock.h"
#include "FakeDialogs.h"
#include "FakeDialup.h"
#include "FakeMonitorWindow.h"
#include "TestEnvironment.h"
#include "TestRecords.h"
#include "monitor/LastConnection.h"
#include "monitor/MonitorTick.h"
#include "shared/MainState.h"
#include "store/ConnectionStateFile.h"
#include "store/PlanFiles.h"
#include "store/StateFile.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace horodial;
using horodial::test::hex;
using horodial::test::TempDataDir;

namespace {

// Builds the hours, minutes and seconds strings compared with a CalcultpsResult's text1.
std::array<QString, 3> fields(const char* h, const char* m, const char* s) {
    return {QString::fromLatin1(h), QString::fromLatin1(m), QString::fromLatin1(s)};
}

// Parses HH:mm:ss; text in any other form gives an invalid QTime.
QTime at(const char* text) {
    return QTime::fromString(QString::fromLatin1(text), QStringLiteral("HH:mm:ss"));
}

// Leaves a state file as an ended connection would: start and end as times of day, and the
// duration as text. write returns an error that tests false on success.
void writeEnded(const TempDataDir& dir, const char* start, const char* end, const char* duration) {
    ASSERT_FALSE(StateFile(dir.path())
                     .write({
                         {StateFile::Start, StoredValue::timeOfDay(at(start))},
                         {StateFile::End, StoredValue::timeOfDay(at(end))},
                         {StateFile::Duration, StoredValue::text(QString::fromLatin1(duration))},
                     }));
}

// Every reading is taken at 08:00 on 6 March 2002, the morning after the connections these tests
// write.
StartupReading readLast(const QString& folder) {
    return readLastConnection(folder, QDateTime(QDate(2002, 3, 6), QTime(8, 0)));
}

// ensureExist comes first so that create can add plans "Plan 1" up to "Plan count" to the files.
void createPlans(const TempDataDir& dir, int count) {
    PlanFiles plans(dir.path());
    ASSERT_FALSE(plans.ensureExist());
    for (int i = 1; i <= count; ++i) {
        ASSERT_TRUE(plans.create(test::planInput(QStringLiteral("Plan %1").arg(i))).ok());
    }
}

// The connection is ticked once a minute from 10:00 through 11:07, 68 ticks, and is never ended,
// as if the program died.
TEST(LastConnection, KilledDuringAnAssociatedConnection) {
    TempDataDir dir;
    createPlans(dir, 3);
    {
        // The monitor times a connection of plan 3 for 1 h 07 min, then the
        // program dies: nothing more is written.
        test::FakeClock clock(QDateTime(QDate(2002, 3, 5), at("10:00:00")));
        test::FakeDialup dialup;
        test::FakeDialogs dialogs;
        MainState state;
        test::FakeMonitorWindow window(clock);
        window.day = clock.today();
        window.onVerifassoc = [&] {
            state.currentPlan = 3;
            state.forcours = 2;
        };
        MonitorTick tick(state, clock, dialup, dialogs, window, dir.path());
        dialup.connected = true;
        for (int minute = 0; minute <= 67; ++minute) {
            clock.set(clock.today(), at("10:00:00").addSecs(60 * minute));
            tick.tick();
        }
        ASSERT_EQ(window.debits.last(), QStringLiteral("07 01"));
    }
    // As measured by us, then as temp.don alone tells it (another installation's).
    for (const bool ours : {true, false}) {
        SCOPED_TRACE(ours);
        if (!ours) {
            ASSERT_TRUE(QFile::remove(dir.path() + ConnectionStateFile::fileName()));
        }
        const StartupReading r = readLast(dir.path());
        EXPECT_FALSE(r.error);
        EXPECT_EQ(r.measured.has_value(), ours);
        EXPECT_EQ(r.label21, QStringLiteral("10:00:00"));
        EXPECT_EQ(r.label22, QStringLiteral("Problème"));
        EXPECT_FALSE(r.hasLabel23);
        EXPECT_TRUE(r.recoveryMark);
        EXPECT_FALSE(r.runCalcultps);

        const RecoveryQuestion q = recoveryQuestion(r);
        EXPECT_EQ(q.text, QStringLiteral("Horodial a détecté une connexion de 01h 07' non "
                                         "enregistrée.\rSouhaitez vous la saisir maintenant ?"));
        EXPECT_EQ(q.hours, QStringLiteral("01"));
        EXPECT_EQ(q.minutes, QStringLiteral("07"));
        EXPECT_EQ(q.seconds, ours ? QStringLiteral("00") : QString());
        EXPECT_EQ(q.day, ours ? QDate(2002, 3, 5) : QDate());
        EXPECT_EQ(q.plan, 3);
    }
}

// Without an end or duration, or without any file, the panel shows only "Problème" and offers no
// recovery; the start time appears only when the file exists.
TEST(LastConnection, RunningWithoutMinuteDebitOrNoFileShowsProblemOnly) {
    TempDataDir running;
    ASSERT_FALSE(StateFile(running.path())
                     .write({{StateFile::Start, StoredValue::timeOfDay(at("08:59:10"))},
                             {StateFile::End, StoredValue::integer(0)},
                             {StateFile::Duration, StoredValue::integer(0)}}));
    TempDataDir none;
    for (const TempDataDir* dir : {&running, &none}) {
        const StartupReading r = readLast(dir->path());
        EXPECT_FALSE(r.error);
        EXPECT_EQ(r.label22, QStringLiteral("Problème"));
        EXPECT_FALSE(r.recoveryMark);
        EXPECT_FALSE(r.hasLabel23);
    }
    EXPECT_EQ(readLast(running.path()).label21, QStringLiteral("08:59:10"));
    EXPECT_EQ(readLast(none.path()).label21, QString());
}

TEST(LastConnection, EndedConnectionShowsStartEndAndDuration) {
    struct Case {
        const char* start;
        const char* end;
        const char* duration;
        const char* label22;
        const char* label23;
        bool midnight;
    };
    // An end before the start crosses midnight: it is shown as end + 24 h (01:10 becomes 25:10)
    // and sets runCalcultps. Label23 pads each field with spaces, not zeros.
    for (const Case c : {
             Case{"10:00:00", "10:45:30", "00:45:30", "10:45:30", " 0h45'30''", false},
             Case{"10:59:50", "11:00:10", "00:00:20", "11:00:10", " 0h 0'20''", false},
             Case{"23:00:00", "01:10:00", "02:10:00", "25:10:00", " 2h10' 0''", true},
             Case{"23:50:30", "00:50:10", "00:59:40", "24:50:10", " 0h59'40''", true},
         }) {
        TempDataDir dir;
        createPlans(dir, 1);
        writeEnded(dir, c.start, c.end, c.duration);
        const StartupReading r = readLast(dir.path());
        EXPECT_EQ(r.label21, QString::fromLatin1(c.start));
        EXPECT_EQ(r.label22, QString::fromLatin1(c.label22));
        EXPECT_TRUE(r.hasLabel23);
        EXPECT_EQ(r.label23, QString::fromLatin1(c.label23));
        EXPECT_FALSE(r.recoveryMark);
        EXPECT_EQ(r.runCalcultps, c.midnight) << c.start;
    }
}

TEST(LastConnection, StartupAfterMidnightFillsThePanel) {
    TempDataDir dir;
    createPlans(dir, 1);
    // A duration left uncorrected, as by a crash between the two writes of an end.
    writeEnded(dir, "23:00:00", "01:10:00", "21:50:00");
    const QByteArray before = dir.read(StateFile::fileName());
    const CalcultpsResult r = calcultps(dir.path(), true);
    EXPECT_FALSE(r.error);
    EXPECT_TRUE(r.ended);
    EXPECT_TRUE(r.crossedMidnight);
    EXPECT_TRUE(r.showEntryPanel);
    EXPECT_EQ(r.text1, fields("02", "10", "00"));
    EXPECT_EQ(r.label21, QStringLiteral("23:00:00"));
    EXPECT_EQ(r.label22, QStringLiteral("01:10:00"));
    // On behalf of the start-up the plan choice is left alone.
    EXPECT_FALSE(r.selectOnlyPlan);
    const QByteArray after = dir.read(StateFile::fileName());
    EXPECT_EQ(after.mid(44, 12), hex("0800 0800") + QByteArray("02:10:00"));
    EXPECT_EQ(after.left(44), before.left(44));
    EXPECT_EQ(after.mid(56), before.mid(56));
}

TEST(LastConnection, CalcultpsAtTheEndOfAConnection) {
    struct Case {
        int plans;
        bool selectOnly;
    };
    // selectOnlyPlan holds only when exactly one plan exists.
    for (const Case c : {Case{1, true}, Case{2, false}}) {
        TempDataDir dir;
        createPlans(dir, c.plans);
        writeEnded(dir, "10:00:00", "10:45:30", "00:45:30");
        const QByteArray before = dir.read(StateFile::fileName());
        const CalcultpsResult r = calcultps(dir.path(), false);
        EXPECT_EQ(r.text1, fields("00", "45", "30"));
        EXPECT_FALSE(r.crossedMidnight);
        EXPECT_EQ(r.selectOnlyPlan, c.selectOnly);
        EXPECT_EQ(dir.read(StateFile::fileName()), before); // same day: nothing rewritten
    }
}

// A start with no end: not ended, no entry panel, "Fin anormale" and empty fields, while the
// single plan is still selected.
TEST(LastConnection, CalcultpsWithoutAnEnd) {
    TempDataDir dir;
    createPlans(dir, 1);
    ASSERT_FALSE(StateFile(dir.path())
                     .write({{StateFile::Start, StoredValue::timeOfDay(at("10:00:00"))},
                             {StateFile::End, StoredValue::integer(0)},
                             {StateFile::Duration, StoredValue::integer(0)}}));
    const CalcultpsResult r = calcultps(dir.path(), false);
    EXPECT_FALSE(r.ended);
    EXPECT_FALSE(r.showEntryPanel);
    EXPECT_EQ(r.label22, QStringLiteral("Fin anormale"));
    EXPECT_EQ(r.text1, (std::array<QString, 3>{}));
    EXPECT_TRUE(r.selectOnlyPlan);
}

} // namespace
