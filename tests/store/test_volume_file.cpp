/*
 * Tests the side file that keeps a traffic volume beside log records. LogFile::append with a
 * TrafficVolume writes an entry, rewrite keeps it and markDeleted clears it. VolumeFile::readAll
 * returns a Snapshot whose volumeOf pairs an entry with a log slot and that slot's record. The
 * helpers read both files from a temporary folder the way the history does, so each check sees
 * what a reader would show. Further cases check that an entry only follows the exact record it was
 * written for, that damage is reported per file or per entry while the log keeps being written,
 * and that an all-zero header counts as no file.
 */
#include "TestEnvironment.h"
#include "TestRecords.h"
#include "store/LogFile.h"
#include "store/VolumeFile.h"

#include <gtest/gtest.h>

using namespace horodial;
using horodial::test::connection;
using horodial::test::hex;
using horodial::test::TempDataDir;

namespace {

const QString kVolumes = VolumeFile::fileName();

// A failed read is logged as a non-fatal expectation with the store's text, so the calling test
// goes on to its next check.
VolumeFile::Snapshot volumesOf(const TempDataDir& dir) {
    auto s = VolumeFile(dir.path()).readAll();
    EXPECT_TRUE(s.ok()) << s.error().text.toStdString();
    return s.value();
}

// The volume the log's slot n shows, read as the history reads it.
std::optional<TrafficVolume> shownVolume(const TempDataDir& dir, int n) {
    auto log = LogFile(dir.path()).readAll();
    EXPECT_TRUE(log.ok());
    // Slots are 1-based, so record n sits at index n - 1. volumeOf receives the record too, which
    // lets it refuse an entry written for a different record. at() throws if n is past the log's
    // count.
    return volumesOf(dir).volumeOf(n, log.value().records.at(static_cast<std::size_t>(n - 1)));
}

} // namespace

// One append with a volume creates the side file whole. The expected bytes are the entire file:
// the first hex string is the header and the second is the one entry for slot 1, with nothing
// after it. The append itself returns slot 1.
TEST(VolumeFile, AppendWithAVolumeWritesHeaderAndEntry) {
    TempDataDir dir;
    LogFile log(dir.path());
    ASSERT_EQ(
        log.append(connection(1, 5, 30, 5, 3, 2002, 2, 1), TrafficVolume{123456789012, 987654})
            .value(),
        1);
    EXPECT_EQ(
        dir.read(kVolumes),
        hex("48564F4C 0100 2400 01000000 4626 0000"
            "01000000 01051E0503D20702000001 00 141A99BE1C000000 06120F0000000000 C3EA 0000"));
    EXPECT_EQ(shownVolume(dir, 1), (TrafficVolume{123456789012, 987654}));
}

TEST(VolumeFile, RecordsWithoutAVolumeHaveNone) {
    TempDataDir dir;
    LogFile log(dir.path());
    // Typed by hand: no file is made for it.
    ASSERT_TRUE(log.append(connection(0, 10, 0, 1, 3, 2002, 1, 1)).ok());
    EXPECT_FALSE(dir.exists(kVolumes));
    EXPECT_EQ(shownVolume(dir, 1), std::nullopt);
    ASSERT_TRUE(log.append(connection(0, 20, 0, 2, 3, 2002, 1, 1), TrafficVolume{5, 6}).ok());
    ASSERT_TRUE(log.append(connection(0, 30, 0, 3, 3, 2002, 1, 1)).ok());
    // Creating the file for slot 2 must not give slot 1 an entry after the fact.
    EXPECT_EQ(shownVolume(dir, 1), std::nullopt);
    EXPECT_EQ(shownVolume(dir, 2), (TrafficVolume{5, 6}));
    EXPECT_EQ(shownVolume(dir, 3), std::nullopt);
    // Counted at zero is a volume, not an absence.
    ASSERT_TRUE(log.append(connection(0, 1, 0, 4, 3, 2002, 1, 1), TrafficVolume{0, 0}).ok());
    EXPECT_EQ(shownVolume(dir, 4), (TrafficVolume{0, 0}));
}

TEST(VolumeFile, AnEditKeepsTheVolumeAndADeletionDropsIt) {
    TempDataDir dir;
    LogFile log(dir.path());
    ASSERT_TRUE(log.append(connection(0, 10, 0, 1, 3, 2002, 1, 1), TrafficVolume{100, 10}).ok());
    ASSERT_TRUE(log.append(connection(0, 20, 0, 2, 3, 2002, 1, 1), TrafficVolume{200, 20}).ok());
    ASSERT_TRUE(log.append(connection(0, 30, 0, 3, 3, 2002, 1, 1)).ok());

    // Times, date, plan and class corrected: the same connection.
    ASSERT_FALSE(log.rewrite(1, connection(1, 11, 5, 2, 4, 2003, 2, 3)));
    // Every stored field of the record changed, yet the entry still follows slot 1.
    EXPECT_EQ(shownVolume(dir, 1), (TrafficVolume{100, 10}));
    // An edit of a record without a volume gives it none.
    ASSERT_FALSE(log.rewrite(3, connection(0, 31, 0, 3, 3, 2002, 1, 1)));
    EXPECT_EQ(shownVolume(dir, 3), std::nullopt);

    ASSERT_FALSE(log.markDeleted(2));
    EXPECT_EQ(shownVolume(dir, 2), std::nullopt);
    // entries is 0-based, so index 1 is slot 2's entry. Its slot number is set to 0 rather than
    // the entry being removed from the file.
    EXPECT_EQ(volumesOf(dir).entries.at(1).slot, 0) << "the deleted record's entry is cleared";
    EXPECT_EQ(shownVolume(dir, 1), (TrafficVolume{100, 10}));
    // Every side-file update above succeeded, so no volume error is kept.
    EXPECT_FALSE(log.volumeError());
}

TEST(VolumeFile, AVolumeNeverAttachesToAnotherRecord) {
    TempDataDir dir;
    {
        LogFile log(dir.path());
        ASSERT_TRUE(log.append(connection(0, 10, 0, 1, 3, 2002, 1, 1), TrafficVolume{1, 2}).ok());
        ASSERT_TRUE(log.append(connection(0, 20, 0, 2, 3, 2002, 1, 1), TrafficVolume{3, 4}).ok());
    }
    // The side file's bytes are kept so they can be put beside a different log.
    const QByteArray volumes = dir.read(kVolumes);

    // tarcom.don replaced by another log whose slot 2 holds another connection.
    TempDataDir other;
    LogFile log(other.path());
    ASSERT_TRUE(log.append(connection(0, 10, 0, 1, 3, 2002, 1, 1)).ok());
    ASSERT_TRUE(log.append(connection(0, 25, 0, 2, 3, 2002, 1, 1)).ok());
    other.write(kVolumes, volumes);
    // Slot 1 holds the identical connection, so the copied entry applies. Slot 2's record differs
    // (20 instead of 25), so that entry is ignored.
    EXPECT_EQ(shownVolume(other, 1), (TrafficVolume{1, 2})) << "the same record, byte for byte";
    EXPECT_EQ(shownVolume(other, 2), std::nullopt);

    // An append cut short left an entry past the log's count for a record
    // identical to the next one typed by hand: the hand record must not take it.
    TempDataDir cut;
    {
        LogFile first(cut.path());
        ASSERT_TRUE(first.append(connection(0, 10, 0, 1, 3, 2002, 1, 1), TrafficVolume{9, 9}).ok());
    }
    cut.write(LogFile::fileName(), QByteArray(29, '\0')); // count 0, slot 1 left as zeros
    LogFile again(cut.path());
    // The log's count reads back as 0, so the hand-typed record reuses slot 1, the slot the stray
    // entry names.
    ASSERT_EQ(again.append(connection(0, 10, 0, 1, 3, 2002, 1, 1)).value(), 1);
    EXPECT_EQ(shownVolume(cut, 1), std::nullopt);
}

TEST(VolumeFile, ADamagedFileIsReportedAndNeverWrittenOver) {
    struct Case {
        const char* name;
        std::function<void(QByteArray&)> damage;
        bool wholeFile; // the header: nothing can be read
    };
    // Cases that break the header make readAll fail as a whole. Cases that break one entry let
    // readAll succeed with that entry counted as damaged. Both entry cases break slot 1's entry
    // and leave slot 2's entry intact.
    const std::vector<Case> cases = {
        {"mark", [](QByteArray& b) { b[0] = 'X'; }, true},
        {"header checksum", [](QByteArray& b) { b[8] = 3; }, true},
        {"truncated", [](QByteArray& b) { b.chop(1); }, true},
        {"garbage shorter than a header", [](QByteArray& b) { b = "abc"; }, true},
        {"entry of slot 1", [](QByteArray& b) { b[16 + 20] = '\x7F'; }, false},
        {"entry with another slot number", [](QByteArray& b) { b[16] = 2; }, false},
    };
    for (const Case& c : cases) {
        TempDataDir dir;
        LogFile log(dir.path());
        ASSERT_TRUE(log.append(connection(0, 10, 0, 1, 3, 2002, 1, 1), TrafficVolume{1, 2}).ok());
        ASSERT_TRUE(log.append(connection(0, 20, 0, 2, 3, 2002, 1, 1), TrafficVolume{3, 4}).ok());
        QByteArray bytes = dir.read(kVolumes);
        c.damage(bytes);
        dir.write(kVolumes, bytes);

        // A fresh VolumeFile reads the damaged bytes back from disk.
        auto read = VolumeFile(dir.path()).readAll();
        if (c.wholeFile) {
            ASSERT_FALSE(read.ok()) << c.name;
            EXPECT_EQ(read.error().code, StoreError::BadFileFormat) << c.name;
            // The store's error text is French, so the check matches a fragment of it.
            EXPECT_TRUE(read.error().text.contains(QStringLiteral("est endommagé"))) << c.name;
        } else {
            ASSERT_TRUE(read.ok()) << c.name;
            EXPECT_EQ(read.value().damagedEntries, 1) << c.name;
            // damageOf turns the snapshot's damaged-entry count into a BadFileFormat error for the
            // caller to report.
            EXPECT_EQ(VolumeFile(dir.path()).damageOf(read.value()).code,
                      StoreError::BadFileFormat);
            // The intact entry for slot 2 is still shown beside the damaged one.
            EXPECT_EQ(shownVolume(dir, 2), (TrafficVolume{3, 4})) << c.name;
        }

        // The log goes on: every change is written, the damage reported, the side
        // file left byte for byte.
        ASSERT_TRUE(log.append(connection(0, 30, 0, 3, 3, 2002, 1, 1), TrafficVolume{5, 6}).ok());
        // The append reports success for the log, while volumeError keeps the side file's
        // BadFileFormat.
        EXPECT_EQ(log.volumeError().code, StoreError::BadFileFormat) << c.name;
        EXPECT_FALSE(log.rewrite(1, connection(0, 11, 0, 1, 3, 2002, 1, 1))) << c.name;
        EXPECT_EQ(log.volumeError().code, StoreError::BadFileFormat) << c.name;
        EXPECT_FALSE(log.markDeleted(1)) << c.name;
        EXPECT_EQ(log.volumeError().code, StoreError::BadFileFormat) << c.name;
        // A count of 3 confirms the third record reached the log despite the side file's damage.
        EXPECT_EQ(LogFile(dir.path()).readCount().value(), 3) << c.name;
        // The damaged side file was neither repaired nor given the entries of the later calls.
        EXPECT_EQ(dir.read(kVolumes), bytes) << c.name;
    }
}

TEST(VolumeFile, AHeaderOfZerosIsAFirstWriteCutShort) {
    TempDataDir dir;
    // The entry reached the disk, the header never did.
    dir.write(kVolumes, QByteArray(16 + 36, '\0'));
    // A zero header reads as an empty snapshot rather than as damage, even with bytes after it.
    auto read = VolumeFile(dir.path()).readAll();
    ASSERT_TRUE(read.ok());
    EXPECT_TRUE(read.value().entries.empty());
    LogFile log(dir.path());
    // The first append then succeeds with no volume error and its entry is shown, so the zeros
    // were taken as no file at all.
    ASSERT_TRUE(log.append(connection(0, 10, 0, 1, 3, 2002, 1, 1), TrafficVolume{7, 8}).ok());
    EXPECT_FALSE(log.volumeError());
    EXPECT_EQ(shownVolume(dir, 1), (TrafficVolume{7, 8}));
}
