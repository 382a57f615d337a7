// Whole connections against crashes and failing writes: a child process runs
// connections (rising edge, minute saves, falling edge, the automatic recording
// or one by hand, the recovery question at each start answered Oui or Non) and
// is killed with SIGKILL at random instants; and one run of two connections and
// two restarts is repeated over a disk that fails its k-th write, for every k.
// The files are checked from their raw bytes, with no reader of the program:
// no connection recorded twice, none invented, none lost, and the recovery
// offered again only when its answer was never kept.
#include "../store/StoreInvariants.h"
#include "FailingDevice.h"
#include "FakeClock.h"
#include "FakeDialogs.h"
#include "FakeDialup.h"
#include "FakeMonitorWindow.h"
#include "TestEnvironment.h"
#include "TestRecords.h"
#include "monitor/LastConnection.h"
#include "monitor/MonitorTick.h"
#include "shared/MainState.h"
#include "store/LogFile.h"
#include "store/PlanFiles.h"

#include <QElapsedTimer>
#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

using namespace horodial;
using horodial::test::FailingDevice;
using horodial::test::FolderBytes;
using horodial::test::TempDataDir;

namespace {

// How a record came to the log, kept in its tariff byte.
enum How : quint8 { Automatic = 1, Recovered = 2, ByHand = 4 };

// The true length of connection s, in seconds.
int lengthOf(quint32 s) {
    return 65 + static_cast<int>(s * 37 % 240);
}

// The log record of connection s: its number in the date, its duration in the fields.
TarcomRec recordOf(quint32 s, int h, int m, int sec, How how) {
    TarcomRec r;
    r.heure = static_cast<quint8>(h);
    r.minute = static_cast<quint8>(m);
    r.seconde = static_cast<quint8>(sec);
    r.jour = static_cast<quint8>(s % 28 + 1);
    r.mois = static_cast<quint8>(s / 28 % 12 + 1);
    r.annee = static_cast<qint16>(2000 + s / 336);
    r.fai = 1;
    r.tarif = how;
    return r;
}

quint32 sequenceOf(quint8 jour, quint8 mois, qint16 annee) {
    return static_cast<quint32>((annee - 2000) * 336 + (mois - 1) * 28 + (jour - 1));
}

// A line appended whole to a side file of the test (O_APPEND, one write).
void note(const QString& path, const QByteArray& line) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT, 0644);
    if (fd >= 0) {
        (void)!::write(fd, line.constData(), static_cast<size_t>(line.size()));
        ::close(fd);
    }
}

// The connection our record holds, 0 when none.
quint32 oursSequence(const QString& folder) {
    const auto r = ConnectionStateFile(folder).read();
    return r.ok() && r.value() ? r.value()->sequence : 0;
}

// The monitor over a data folder, with a window that records what ends as
// the main window does: automatically when the plan is known, else by hand.
struct Rig {
    QString folder;
    test::FakeClock clock;
    test::FakeDialup dialup;
    test::FakeDialogs dialogs;
    MainState state;
    test::FakeMonitorWindow window{clock};
    MonitorTick tick{state, clock, dialup, dialogs, window, folder};
    bool associated = true;
    quint32 sequence = 0; // the connection timed last
    StoreError lastRecording;

    Rig(QString f, const QDateTime& start) : folder(std::move(f)), clock(start) {
        window.day = clock.today();
        window.onVerifassoc = [this] {
            state.currentPlan = associated ? 1 : 0;
            state.forcours = associated ? 1 : 0;
        };
        window.onPressRecord = [this] {
            if (state.currentPlan != 0) {
                record(Automatic);
            }
        };
    }
    // The panel's duration recorded; the connection settled when it was.
    void record(How how) {
        const int h = window.text1[0].toInt();
        const int m = window.text1[1].toInt();
        const int s = window.text1[2].toInt();
        lastRecording = LogFile(folder).append(recordOf(sequence, h, m, s, how)).error();
        if (!lastRecording) {
            state.nonenreg = 0;
            tick.connectionSettled(true);
        }
    }
    // One connection of its true length, ticked every ten seconds.
    void connection() {
        dialup.connected = true;
        tick.tick();
        sequence = oursSequence(folder);
        const int length = lengthOf(sequence);
        for (int t = 10; t < length; t += 10) {
            clock.advanceSeconds(10);
            tick.tick();
        }
        clock.advanceSeconds(length % 10 == 0 ? 10 : length % 10);
        dialup.connected = false;
        tick.tick();
        clock.advanceSeconds(1);
        tick.tick();
        if (state.nonenreg != 0) {
            // No plan, or the recording failed: the user records it by hand.
            record(ByHand);
        }
        clock.advanceSeconds(30);
    }
    // The start-up's recovery question, answered; false when none was asked.
    bool startup(bool yes, const QString& offeredLog = QString()) {
        const StartupReading reading = readLastConnection(folder, clock.now());
        if (!reading.recoveryMark) {
            return false;
        }
        const quint32 s = reading.measured ? reading.measured->sequence : 0;
        if (!offeredLog.isEmpty()) {
            note(offeredLog, "o " + QByteArray::number(s) + '\n');
        }
        const RecoveryQuestion q = recoveryQuestion(reading);
        if (!offeredLog.isEmpty() && !yes) {
            // Given up from here on, even if the program dies before it is kept.
            note(offeredLog, "n " + QByteArray::number(s) + '\n');
        }
        const StoreError kept = keepRecoveryAnswer(folder, reading, yes);
        if (yes) {
            tick.awaitRecording(s);
            sequence = s;
            window.text1 = {q.hours, q.minutes, q.seconds};
            record(Recovered);
        }
        if (!offeredLog.isEmpty() && !kept && !(yes && lastRecording)) {
            // The answer is kept: never to be asked again.
            note(offeredLog, (yes ? "y " : "N ") + QByteArray::number(s) + '\n');
        }
        return true;
    }
};

template <class T> T at(const QByteArray& bytes, qint64 pos) {
    if (pos < 1 || pos - 1 + qint64(sizeof(T)) > bytes.size()) {
        return T{};
    }
    return qFromLittleEndian<T>(bytes.constData() + pos - 1);
}

// Our record read from its bytes alone.
struct OurRecord {
    bool present = false;
    quint16 status = 0;
    quint32 sequence = 0;
    quint32 duration = 0;
    qint16 plan = 0;
    QByteArray tempStart;
};

OurRecord parseOurs(const QByteArray& b, QStringList& faults) {
    OurRecord r;
    if (b.isEmpty()) {
        return r;
    }
    if (b.size() != 64 || !b.startsWith("HCNX") || at<quint16>(b, 5) != 1 ||
        at<quint16>(b, 63) != qChecksum(QByteArrayView(b.constData(), 62), Qt::ChecksumIso3309)) {
        faults << QStringLiteral("connexion.etat: not one whole record (%1 bytes)").arg(b.size());
        return r;
    }
    r.present = true;
    r.status = at<quint16>(b, 7);
    r.sequence = at<quint32>(b, 9);
    r.duration = at<quint32>(b, 21);
    r.plan = at<qint16>(b, 33);
    r.tempStart = b.mid(52, 10);
    if (r.status < 1 || r.status > 4) {
        faults << QStringLiteral("connexion.etat: status %1").arg(r.status);
    }
    return r;
}

// What the files must hold after any crash, from their raw bytes; the
// connections the log holds are added to `recorded`.
// With writesFail, temp.don may be ahead of our record by the write that failed.
QStringList connectionFaults(const QString& folder, std::map<quint32, int>& recorded,
                             bool writesFail = false) {
    const FolderBytes files = test::readDataFiles(folder);
    QStringList faults = test::storeInvariantFaults(files);
    const QByteArray temp = files.value(QStringLiteral("temp.don"));
    QFile oursFile(folder + QStringLiteral("connexion.etat"));
    const QByteArray oursBytes =
        oursFile.open(QIODevice::ReadOnly) ? oursFile.readAll() : QByteArray();
    const OurRecord ours = parseOurs(oursBytes, faults);
    if (!temp.isEmpty() && temp.size() != 126) {
        faults << QStringLiteral("temp.don: %1 bytes").arg(temp.size());
    }
    if (ours.present) {
        // temp.don goes with our record, or is one write behind it: the start
        // of a connection cut off before temp.don took it.
        if (temp.mid(4, 10) != ours.tempStart && !(ours.status == 1 && ours.duration == 0)) {
            faults << QStringLiteral("temp.don holds another connection than ours (%1)")
                          .arg(ours.sequence);
        }
        const bool tempEnded = at<qint16>(temp, 25) == 7;
        if (ours.status >= 2 && tempEnded) {
            const int d = static_cast<int>(ours.duration);
            const QByteArray text = QStringLiteral("%1:%2:%3")
                                        .arg(d / 3600, 2, 10, QLatin1Char('0'))
                                        .arg(d / 60 % 60, 2, 10, QLatin1Char('0'))
                                        .arg(d % 60, 2, 10, QLatin1Char('0'))
                                        .toLatin1();
            if (temp.mid(48, 8) != text) {
                faults << QStringLiteral("temp.don's duration %1 is not ours %2")
                              .arg(QString::fromLatin1(temp.mid(48, 8)), QString::fromLatin1(text));
            }
        }
        if (!writesFail && ours.status == 1 && tempEnded && temp.mid(4, 10) == ours.tempStart) {
            faults << QStringLiteral("temp.don ended, ours running");
        }
    }
    const QByteArray log = files.value(QStringLiteral("tarcom.don"));
    quint32 last = 0;
    for (int n = 1; n <= at<qint16>(log, 1); ++n) {
        const qint64 pos = 15LL * n;
        const quint32 s = sequenceOf(at<quint8>(log, pos + 7), at<quint8>(log, pos + 8),
                                     at<qint16>(log, pos + 9));
        const int d = at<quint8>(log, pos + 4) * 3600 + at<quint8>(log, pos + 5) * 60 +
                      at<quint8>(log, pos + 6);
        const quint8 how = at<quint8>(log, pos + 14);
        if (s <= last) {
            faults
                << QStringLiteral("tarcom.don: connection %1 recorded again or out of turn").arg(s);
        }
        last = s;
        if (s == 0 || (ours.present && s > ours.sequence)) {
            faults << QStringLiteral("tarcom.don: record %1 of no connection").arg(n);
        }
        if ((how == Automatic || how == ByHand) ? d != lengthOf(s) : d > lengthOf(s)) {
            faults << QStringLiteral("tarcom.don: connection %1 of %2 s recorded as %3 s")
                          .arg(s)
                          .arg(lengthOf(s))
                          .arg(d);
        }
        recorded[s] = d;
    }
    if (ours.present && ours.status == 3 && !recorded.count(ours.sequence)) {
        faults
            << QStringLiteral("connection %1 marked recorded, not in the log").arg(ours.sequence);
    }
    return faults;
}

// The connections a start-up must still offer: cut off with its plan known or
// after a minute, or ended and not recorded.
void addObligation(const QString& folder, std::set<quint32>& owed) {
    QStringList ignored;
    QFile f(folder + QStringLiteral("connexion.etat"));
    const OurRecord ours =
        parseOurs(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray(), ignored);
    if (ours.present &&
        ((ours.status == 1 && (ours.plan != 0 || ours.duration >= 60)) || ours.status == 2)) {
        owed.insert(ours.sequence);
    }
}

[[noreturn]] void runChild(const QString& folder, unsigned seed, int fd) {
    std::mt19937 rng(seed);
    Rig rig(folder, QDateTime(QDate(2002, 3, 5), QTime(8, 0)).addSecs(seed * 7200LL));
    // Under way: the kill may come from now on.
    (void)!::write(fd, "S", 1);
    rig.startup(rng() % 2 == 0, folder + QStringLiteral("offered.txt"));
    QElapsedTimer alive;
    alive.start();
    while (alive.elapsed() < 10000) { // never outlives a parent that forgot it
        rig.associated = rng() % 3 != 0;
        rig.connection();
    }
    ::_exit(0);
}

} // namespace

TEST(ConnectionCrash, KilledAtRandomInstantsNothingLostDoubledOrInvented) {
    constexpr int kTrials = 100;
    TempDataDir dir;
    ASSERT_TRUE(PlanFiles(dir.path()).create(test::planInput(QStringLiteral("Wanadoo"))).ok());
    std::mt19937 rng(20021005);
    std::uniform_int_distribution<int> delayUs(0, 250000);
    std::set<quint32> owed;
    std::map<quint32, int> recorded;
    for (int trial = 0; trial < kTrials; ++trial) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        std::fflush(nullptr);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            runChild(dir.path(), static_cast<unsigned>(trial + 1), fds[1]);
        }
        ::close(fds[1]);
        char started = 0;
        (void)!::read(fds[0], &started, 1);
        ::close(fds[0]);
        ::usleep(static_cast<useconds_t>(delayUs(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) || WEXITSTATUS(status) == 0) << "trial " << trial;
        const QStringList faults = connectionFaults(dir.path(), recorded);
        ASSERT_TRUE(faults.isEmpty())
            << "trial " << trial << ": " << faults.join(QLatin1Char('\n')).toStdString();
        addObligation(dir.path(), owed);
    }
    // A last start answers Oui: every connection owed is now recorded, or was
    // given up with Non.
    {
        Rig rig(dir.path(), QDateTime(QDate(2003, 1, 1), QTime(8, 0)));
        rig.startup(true, dir.file(QStringLiteral("offered.txt")));
        const QStringList faults = connectionFaults(dir.path(), recorded);
        ASSERT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }
    std::set<quint32> answered; // Oui recorded, or Non chosen
    std::set<quint32> kept;     // answers kept on disk
    std::map<quint32, int> offeredAfterAnswer;
    const QList<QByteArray> lines = dir.read(QStringLiteral("offered.txt")).split('\n');
    for (const QByteArray& line : lines) {
        const quint32 s = line.mid(2).toUInt();
        if (line.startsWith("o ") && kept.count(s)) {
            ++offeredAfterAnswer[s];
        } else if (line.startsWith("y ") || line.startsWith("N ")) {
            answered.insert(s);
            kept.insert(s);
        } else if (line.startsWith("n ")) {
            answered.insert(s);
        }
    }
    for (const quint32 s : owed) {
        EXPECT_TRUE(recorded.count(s) || answered.count(s)) << "connection " << s << " was lost";
    }
    EXPECT_TRUE(offeredAfterAnswer.empty())
        << "connection " << offeredAfterAnswer.begin()->first << " offered again after its answer";
    std::cout << "connection crash: " << kTrials << " kills, " << recorded.size()
              << " connections recorded, " << owed.size() << " offered after a kill, "
              << answered.size() << " answered\n";
    EXPECT_GE(owed.size(), 3u) << "kills should land inside connections";
}

// Two connections (one with its plan, recorded automatically; one without,
// left waiting for the user when the program stops), then starts until no
// question comes, over a disk whose k-th write, sync or truncation fails. The
// failure is reported; the recording keeps the duration measured; in the end
// each connection is recorded once, or given up with Non, whatever k.
TEST(ConnectionCrash, AFailingWriteAnywhereLosesNothing) {
    const auto run = [](const QString& folder, bool yes) {
        Rig rig(folder, QDateTime(QDate(2002, 3, 5), QTime(8, 0)));
        rig.connection();
        rig.associated = false;
        rig.window.onPressRecord = nullptr;
        rig.dialup.connected = true;
        rig.tick.tick();
        rig.sequence = oursSequence(folder);
        const qsizetype before = rig.dialogs.asked.size();
        rig.clock.advanceSeconds(lengthOf(rig.sequence));
        rig.dialup.connected = false;
        rig.tick.tick();
        rig.clock.advanceSeconds(1);
        rig.tick.tick();
        // A failure reported at the second connection's end (the recording of
        // the first asks nothing of the user).
        const int boxes = static_cast<int>(rig.dialogs.asked.size() - before);
        // Killed here, the panel waiting. The starts that follow.
        int questions = 0;
        for (int start = 0; start < 3; ++start) {
            Rig next(folder, rig.clock.now().addSecs(600 * (start + 1)));
            if (next.startup(yes)) {
                ++questions;
            }
        }
        return std::pair{boxes, questions};
    };
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Oui" : "Non");
        int calls = 0;
        {
            TempDataDir dir;
            ASSERT_TRUE(PlanFiles(dir.path()).create(test::planInput(QStringLiteral("W"))).ok());
            FailingDevice counter;
            const auto [boxes, questions] = run(dir.path(), yes);
            EXPECT_EQ(boxes, 0);
            EXPECT_EQ(questions, 1);
            calls = counter.calls();
        }
        ASSERT_GT(calls, 20);
        for (int k = 1; k <= calls; ++k) {
            SCOPED_TRACE(k);
            TempDataDir dir;
            ASSERT_TRUE(PlanFiles(dir.path()).create(test::planInput(QStringLiteral("W"))).ok());
            std::pair<int, int> seen;
            {
                FailingDevice device(FailingDevice::Mode::FailOne, k);
                seen = run(dir.path(), yes);
                ASSERT_EQ(device.failures(), 1);
            }
            std::map<quint32, int> recorded;
            const QStringList faults = connectionFaults(dir.path(), recorded, true);
            EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
            // The first connection recorded (by hand after a failed automatic
            // recording at worst); the second once with Oui, never with Non. A
            // write that failed at the second's end, and was reported, may leave
            // it unknown to the next start: the user was told.
            if (yes && seen.first > 0) {
                EXPECT_GE(recorded.size(), 1u);
            } else {
                EXPECT_EQ(recorded.size(), yes ? 2u : 1u);
            }
            for (const auto& [s, d] : recorded) {
                EXPECT_EQ(d, lengthOf(s)) << "connection " << s;
            }
            // The question comes once, twice only when keeping its answer failed.
            EXPECT_GE(seen.second, seen.first > 0 ? 0 : 1);
            EXPECT_LE(seen.second, 2);
        }
    }
}
