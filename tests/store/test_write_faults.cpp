// Every operation that writes a data file, run over a disk that fails its k-th
// write, sync or truncation, for every k the operation makes: the operation must
// report the failure and leave the files as they were.
#include "FailingDevice.h"
#include "StoreInvariants.h"
#include "TestEnvironment.h"
#include "TestRecords.h"
#include "store/AssocFile.h"
#include "store/LogFile.h"
#include "store/PlanFiles.h"
#include "store/StateFile.h"
#include "store/VolumeFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>

using namespace horodial;
using horodial::test::connection;
using horodial::test::FailingDevice;
using horodial::test::FolderBytes;
using horodial::test::planInput;
using horodial::test::TempDataDir;

namespace {

// Fragment of the store's error text saying files were left changed. Any dead-disk run that leaves
// a file changed must carry it.
const QString kNotPutBack = QStringLiteral("n'ont pas pu être remises comme avant");

// One write under test. setup builds the folder on a working disk, and run performs the operation
// once and returns its StoreError. The test reads a StoreError as true when it failed, hence
// ASSERT_FALSE on success.
struct Operation {
    const char* name;
    std::function<void(const QString& folder)> setup;
    std::function<StoreError(const QString& folder)> run;
};

// Adapts the operations that return a StoreResult to the table's StoreError signature. On success
// the working-disk check needs this error to read as no failure.
StoreError errorOf(const StoreResult<int>& r) {
    return r.error();
}

// The files that differ, each with its first differing byte position; empty when none.
std::string differences(const FolderBytes& got, const FolderBytes& want) {
    std::string out;
    // Names are taken from both sides, so a file the run created or removed is reported too.
    QStringList names = got.keys() + want.keys();
    names.removeDuplicates();
    for (const QString& name : names) {
        const QByteArray a = got.value(name);
        const QByteArray b = want.value(name);
        // Presence is compared as well, because value() gives an empty array for a missing name:
        // an empty file and an absent one must still differ.
        if (a == b && got.contains(name) == want.contains(name)) {
            continue;
        }
        qsizetype i = 0;
        while (i < a.size() && i < b.size() && a[i] == b[i]) {
            ++i;
        }
        // i + 1 makes the position 1-based. When one array is a prefix of the other, i stops at
        // the shorter size: 80 bytes against 107 reports byte 81.
        out += name.toStdString() + " differs from byte " + std::to_string(i + 1) + " (size " +
               std::to_string(a.size()) + ", expected " + std::to_string(b.size()) + "); ";
    }
    return out;
}

// Two log records with a display order, three plans (the second deleted, every
// file holding bytes past the counts), two associations, a connection state.
void standardFolder(const QString& folder) {
    // Each step is asserted. A fatal failure here only leaves this function, and the test's
    // HasFatalFailure check then stops before any fault is injected.
    LogFile log(folder);
    ASSERT_TRUE(log.append(connection(0, 10, 0, 5, 3, 2002, 1, 1)).ok());
    ASSERT_TRUE(log.append(connection(1, 2, 3, 6, 3, 2002, 3, 2)).ok());
    ASSERT_FALSE(log.writeOrdre(1));
    PlanFiles plans(folder);
    for (const char* name : {"Alpha", "Beta", "Gamma"}) {
        ASSERT_TRUE(plans.create(planInput(QString::fromLatin1(name), 1, 20, true, 7)).ok());
    }
    ASSERT_FALSE(plans.remove(2, false, {1, 2, 3}));
    AssocFile assoc(folder);
    ASSERT_FALSE(assoc.append(QStringLiteral("Modem A"), 1));
    ASSERT_FALSE(assoc.append(QStringLiteral("Modem C"), 3));
    ASSERT_FALSE(assoc.append(QStringLiteral("Modem X"), 2));
    ASSERT_FALSE(assoc.remove(3)); // leaves a blanked record past the count
    StateFile state(folder);
    ASSERT_FALSE(state.write({{StateFile::Start, StoredValue::timeOfDay(QTime(9, 30, 0))},
                              {StateFile::End, StoredValue::integer(0)},
                              {StateFile::Duration, StoredValue::integer(0)}}));
}

// The standard folder whose two log records were counted: volumes.don holds them.
void folderWithVolumes(const QString& folder) {
    // The records are rebuilt with volumes in a scratch folder and only its side file is copied
    // over. The folder's log bytes stay those of standardFolder, while the side file's entries
    // match its two records exactly.
    standardFolder(folder);
    TempDataDir scratch;
    LogFile log(scratch.path());
    ASSERT_TRUE(log.append(connection(0, 10, 0, 5, 3, 2002, 1, 1), TrafficVolume{1000, 100}).ok());
    ASSERT_TRUE(log.append(connection(1, 2, 3, 6, 3, 2002, 3, 2), TrafficVolume{2000, 200}).ok());
    FolderBytes files = test::readDataFiles(folder);
    files[VolumeFile::fileName()] =
        test::readDataFiles(scratch.path()).value(VolumeFile::fileName());
    test::writeDataFiles(folder, files);
}

// Empty data files, as a first start leaves them.
void emptyFolder(const QString& folder) {
    // Each file is created empty. ASSERT_FALSE holds because the returned StoreError reads false
    // on success.
    ASSERT_FALSE(LogFile(folder).ensureExists());
    ASSERT_FALSE(PlanFiles(folder).ensureExist());
    ASSERT_FALSE(AssocFile(folder).ensureExists());
    ASSERT_FALSE(StateFile(folder).ensureExists());
}

// Each entry pairs a folder set-up with one call. On a working disk every run must return no error
// and change at least one file, which the test asserts before injecting faults.
std::vector<Operation> operations() {
    using F = const QString&;
    return {
        {"log: append", standardFolder,
         [](F f) { return errorOf(LogFile(f).append(connection(0, 5, 0, 7, 3, 2002, 1, 1))); }},
        {"log: first record over a stored layout size",
         [](F f) {
             emptyFolder(f);
             // The layout size is stored in the empty folder before any record exists, so the
             // following append is the log's first record.
             ASSERT_FALSE(LogFile(f).writeTailecr(800));
         },
         [](F f) { return errorOf(LogFile(f).append(connection(0, 5, 0, 7, 3, 2002, 1, 1))); }},
        {"log: append with a volume", standardFolder,
         [](F f) {
             return errorOf(LogFile(f).append(connection(0, 5, 0, 7, 3, 2002, 1, 1),
                                              TrafficVolume{12345, 678}));
         }},
        {"log: append with a volume beside others", folderWithVolumes,
         [](F f) {
             return errorOf(LogFile(f).append(connection(0, 5, 0, 7, 3, 2002, 1, 1),
                                              TrafficVolume{12345, 678}));
         }},
        {"log: rewrite carrying a volume over", folderWithVolumes,
         [](F f) { return LogFile(f).rewrite(2, connection(2, 0, 0, 9, 4, 2002, 3, 7)); }},
        {"log: mark deleted dropping a volume", folderWithVolumes,
         [](F f) { return LogFile(f).markDeleted(1); }},
        {"log: rewrite", standardFolder,
         [](F f) { return LogFile(f).rewrite(2, connection(2, 0, 0, 9, 4, 2002, 3, 7)); }},
        {"log: mark deleted", standardFolder, [](F f) { return LogFile(f).markDeleted(1); }},
        {"log: display order", standardFolder, [](F f) { return LogFile(f).writeOrdre(0); }},
        {"log: layout size", standardFolder, [](F f) { return LogFile(f).writeTailecr(1024); }},
        {"plans: first plan", emptyFolder,
         [](F f) { return errorOf(PlanFiles(f).create(planInput(QStringLiteral("Premier")))); }},
        {"plans: create", standardFolder,
         [](F f) {
             return errorOf(PlanFiles(f).create(planInput(QStringLiteral("Delta"), 4, 0, false)));
         }},
        {"plans: update", standardFolder,
         [](F f) {
             PlanFiles::PlanInput in = planInput(QStringLiteral("Gamma 2"), 1, 40, false, 12);
             in.ajout35 = true;
             in.arrondi = false;
             return PlanFiles(f).update(3, in);
         }},
        {"plans: delete the default with one other listed", standardFolder,
         [](F f) {
             // The default plan is removed while only one other plan is listed.
             return PlanFiles(f).remove(1, true, {1, 3});
         }},
        {"plans: delete the default with others listed",
         [](F f) {
             standardFolder(f);
             ASSERT_TRUE(PlanFiles(f).create(planInput(QStringLiteral("Delta"))).ok());
         },
         [](F f) {
             // The set-up adds a fourth plan, so three plans are listed when the default goes.
             return PlanFiles(f).remove(1, true, {1, 3, 4});
         }},
        {"plans: delete", standardFolder,
         [](F f) {
             return PlanFiles(f).remove(3, false, {1, 3});
         }},
        {"plans: default", standardFolder, [](F f) { return PlanFiles(f).writeDefault(3); }},
        {"plans: repair reset days",
         [](F f) {
             standardFolder(f);
             // No reset day for any plan, as in files of an older version.
             FolderBytes files = test::readDataFiles(f);
             files[QStringLiteral("fai2.don")] = QByteArray(9, '\0');
             test::writeDataFiles(f, files);
         },
         [](F f) { return PlanFiles(f).repairResetDays(); }},
        {"associations: append", standardFolder,
         [](F f) { return AssocFile(f).append(QStringLiteral("Modem B"), 2); }},
        {"associations: remove the first", standardFolder,
         [](F f) { return AssocFile(f).remove(1); }},
        {"associations: remove the last", standardFolder,
         [](F f) { return AssocFile(f).remove(2); }},
        {"associations: blocking", standardFolder,
         [](F f) { return AssocFile(f).writeBlocked(true); }},
        {"state: connection end", standardFolder,
         [](F f) {
             return StateFile(f).write(
                 {{StateFile::End, StoredValue::timeOfDay(QTime(10, 0, 0))},
                  {StateFile::Duration, StoredValue::text(QStringLiteral("00:30:00"))}});
         }},
    };
}

} // namespace

// The counters only feed the summary line at the end; the EXPECT checks decide pass or fail.
TEST(WriteFaults, EveryFailedWriteOrSyncIsReportedAndUndone) {
    int totalCalls = 0;
    int faults = 0;
    int falseSuccesses = 0;
    int changedFiles = 0;
    int notPutBack = 0;
    for (const Operation& op : operations()) {
        TempDataDir dir;
        {
            FailingDevice quick; // the set-up's syncs are not what is tested
            op.setup(dir.path());
        }
        // An ASSERT inside a set-up only returns from that lambda; this check turns it into a stop
        // of the whole test.
        ASSERT_FALSE(::testing::Test::HasFatalFailure()) << op.name;
        const FolderBytes before = test::readDataFiles(dir.path());
        // Invariant faults already present are noted, so that a dead-disk run is blamed only for
        // faults it adds.
        const QStringList faultsBefore = test::storeInvariantFaults(before);

        int calls = 0;
        {
            // A device built with no mode lets every call through and counts the writes, syncs and
            // truncations, which bounds k below.
            FailingDevice device;
            ASSERT_FALSE(op.run(dir.path())) << op.name << " on a working disk";
            calls = device.calls();
        }
        const FolderBytes after = test::readDataFiles(dir.path());
        // after is the expected result for the short-write runs and the past-the-end run below.
        ASSERT_NE(after, before) << op.name << " changes nothing";
        ASSERT_GE(calls, 2) << op.name << ": a write and a sync at least";

        // Each k gets three runs from the same starting bytes: call k fails alone, every call from
        // k on fails, and call k writes only part of its bytes.
        for (int k = 1; k <= calls; ++k) {
            // Call k fails, the disk works again: the files must be as they were.
            test::writeDataFiles(dir.path(), before);
            StoreError e;
            {
                FailingDevice device(FailingDevice::Mode::FailOne, k);
                e = op.run(dir.path());
                // Injected faults are tallied for the summary only.
                faults += device.failures();
            }
            ++totalCalls;
            // A bool adds as 0 or 1, so this counts runs that reported success despite a failed
            // call.
            falseSuccesses += !e.failed();
            EXPECT_TRUE(e.failed()) << op.name << ": call " << k << " failed unreported";
            const FolderBytes got = test::readDataFiles(dir.path());
            changedFiles += got != before;
            EXPECT_EQ(differences(got, before), "") << op.name << ": call " << k << " failed";

            // Call k and every later one fail, so nothing can be put back: what is
            // left must break nothing that was whole, and a change left behind is told.
            test::writeDataFiles(dir.path(), before);
            {
                FailingDevice device(FailingDevice::Mode::FailFrom, k);
                e = op.run(dir.path());
                faults += device.failures();
            }
            falseSuccesses += !e.failed();
            EXPECT_TRUE(e.failed()) << op.name << ": disk dead from call " << k;
            const FolderBytes left = test::readDataFiles(dir.path());
            // Only faults absent from the starting folder fail the run.
            for (const QString& fault : test::storeInvariantFaults(left)) {
                EXPECT_TRUE(faultsBefore.contains(fault))
                    << op.name << ": disk dead from call " << k << ": " << fault.toStdString();
            }
            if (left != before) {
                // Counted for the summary; such a run is allowed only when its text tells of it.
                ++notPutBack;
                EXPECT_TRUE(e.text.contains(kNotPutBack))
                    << op.name << ": disk dead from call " << k << ", " << e.text.toStdString();
            }

            // A write that takes half of its bytes is carried on to the end.
            test::writeDataFiles(dir.path(), before);
            {
                FailingDevice device(FailingDevice::Mode::ShortWrite, k);
                EXPECT_FALSE(op.run(dir.path())) << op.name << ": short write at call " << k;
            }
            // The result is compared with after, so finishing a short write must give the same
            // bytes as a working-disk run.
            EXPECT_EQ(differences(test::readDataFiles(dir.path()), after), "")
                << op.name << ": short write at call " << k;
        }
        // Past the operation's last call the failure is never reached.
        test::writeDataFiles(dir.path(), before);
        {
            // calls + 1 is one past the last call counted on the working disk. A run making the
            // same calls never meets the fault, while one making more calls would.
            FailingDevice device(FailingDevice::Mode::FailOne, calls + 1);
            EXPECT_FALSE(op.run(dir.path())) << op.name;
        }
        EXPECT_EQ(differences(test::readDataFiles(dir.path()), after), "") << op.name;
    }
    // Runs are three per k, so totalCalls counts each call once; for 24 operations of 5 calls each
    // it is 120, reported as 360 runs. The past-the-end runs are not counted.
    std::cout << "write faults: " << operations().size() << " operations making " << totalCalls
              << " writes, syncs and truncations, each failed alone, as the first call of a dead "
                 "disk and as a short write ("
              << 3 * totalCalls << " runs, " << faults << " faults injected): " << falseSuccesses
              << " false successes, " << changedFiles << " single failures leaving files changed, "
              << notPutBack << " dead-disk runs leaving files changed, each told\n";
}

TEST(WriteFaults, AnAssociationThatCannotBeWrittenLeavesTheFileAsItWas) {
    TempDataDir dir;
    AssocFile assoc(dir.path());
    ASSERT_FALSE(assoc.append(QStringLiteral("A"), 1));
    ASSERT_FALSE(assoc.append(QStringLiteral("B"), 2));
    const QByteArray before = dir.read(AssocFile::fileName());
    ASSERT_EQ(before.size(), 80);
    // Record 3 would end at byte 107: the disk fills up in its middle.
    test::FileSizeLimit limit(90);
    // The 90-byte limit cuts the write inside record 3. The append must report DiskFull and leave
    // the file equal to its earlier bytes.
    const StoreError e = assoc.append(QStringLiteral("C"), 3);
    EXPECT_EQ(e.code, StoreError::DiskFull);
    EXPECT_EQ(dir.read(AssocFile::fileName()), before);
    // The stored count also stays at 2, so the failed append left neither a partial record nor a
    // raised count.
    EXPECT_EQ(assoc.readCount().value(), 2);
}
