/*
 * Tests the association file byte by byte. The file has a two-byte little-endian count, a header
 * that runs through index 25, and 27-byte records, each a 25-character name and a 16-bit plan
 * number; record n starts at index 27n - 1. Each test builds the file through AssocFile in a
 * TempDataDir and checks the raw bytes that dir.read returns. Operations return a StoreError that
 * tests false on success. Record numbers start at 1, and a lookup that finds nothing gives 0.
 */
#include "FailingDevice.h"
#include "TestEnvironment.h"
#include "store/AssocFile.h"

#include <gtest/gtest.h>

using namespace horodial;
using horodial::test::hex;
using horodial::test::TempDataDir;

namespace {
// Builds a stored record's 27 bytes: the name, cut or space-padded to 25 characters, then the plan
// as a little-endian 16-bit number, so plan 3 gives 03 00; two hex digits only reach plans below
// 256.
QByteArray record(const char* name, int plan) {
    return QByteArray(name).leftJustified(25, ' ', true) +
           hex(QByteArray::number(plan, 16).rightJustified(2, '0') + "00");
}
} // namespace

TEST(AssocFile, AppendWritesCountAndRecord) {
    TempDataDir dir;
    AssocFile assoc(dir.path());
    // Spaces around the name are dropped before padding, so the record holds the bare name, and a
    // probe with a trailing space still finds it.
    ASSERT_FALSE(assoc.append(QStringLiteral("  Wanadoo  "), 3));
    const QByteArray bytes = dir.read(AssocFile::fileName());
    // 26 header bytes plus one 27-byte record at index 26.
    ASSERT_EQ(bytes.size(), 53);
    EXPECT_EQ(bytes.left(2), hex("0100"));
    EXPECT_EQ(bytes.mid(26), record("Wanadoo", 3));
    EXPECT_EQ(assoc.findByName(QStringLiteral("Wanadoo ")).value(), 1);
    EXPECT_EQ(assoc.findByPlan(3).value(), 1);
    EXPECT_EQ(assoc.findByPlan(4).value(), 0);
}

TEST(AssocFile, RemoveMovesTheLastRecordIntoTheHole) {
    struct Case {
        const char* name;
        int count;
        int remove;
        std::vector<QByteArray> records; // records 1..3 afterwards, as bytes
        int newCount;
    };
    // The bytes a cleared slot holds: 25 spaces and plan 0.
    const QByteArray blank = QByteArray(25, ' ') + hex("0000");
    // Removing an earlier record copies the last one into the hole and leaves the old last slot as
    // it was (first of three keeps C in slot 3); removing the last record blanks its slot instead.
    const std::vector<Case> cases = {
        {"only record", 1, 1, {blank}, 0},
        {"first of three", 3, 1, {record("C", 3), record("B", 2), record("C", 3)}, 2},
        {"last of three", 3, 3, {record("A", 1), record("B", 2), blank}, 2},
    };
    for (const auto& c : cases) {
        TempDataDir dir;
        AssocFile assoc(dir.path());
        const char* names[] = {"A", "B", "C"};
        for (int i = 0; i < c.count; ++i) {
            ASSERT_FALSE(assoc.append(QString::fromLatin1(names[i]), i + 1));
        }
        ASSERT_FALSE(assoc.remove(c.remove)) << c.name;
        const QByteArray bytes = dir.read(AssocFile::fileName());
        EXPECT_EQ(bytes.left(2),
                  hex(QByteArray::number(c.newCount, 16).rightJustified(2, '0') + "00"))
            << c.name;
        for (std::size_t k = 0; k < c.records.size(); ++k) {
            // Record k + 1 starts at index 27(k + 1) - 1, that is 26, 53 and 80.
            EXPECT_EQ(bytes.mid(27 * static_cast<int>(k + 1) - 1, 27), c.records[k])
                << c.name << " record " << k + 1;
        }
    }
    // The next append overwrites what is left past the count.
    TempDataDir dir;
    AssocFile assoc(dir.path());
    for (const char* n : {"A", "B", "C"}) {
        ASSERT_FALSE(assoc.append(QString::fromLatin1(n), n[0] - 'A' + 1));
    }
    ASSERT_FALSE(assoc.remove(1));
    // After the removal the count is 2, so D lands in slot 3 at index 80, over the stale C.
    ASSERT_FALSE(assoc.append(QStringLiteral("D"), 4));
    EXPECT_EQ(dir.read(AssocFile::fileName()).mid(80, 27), record("D", 4));
    // Slot 4 is past the count of 3, so this removal fails.
    EXPECT_TRUE(assoc.remove(4).failed());
}

// Removals one after another in one rewrite: the bytes are those the single
// removals leave, and the clean-up of a count of 32767 costs one file write.
TEST(AssocFile, RemovingManyRecordsRewritesTheFileOnce) {
    const std::vector<std::vector<int>> cases = {{1, 1}, {2, 1, 1}, {3, 1}, {1, 2, 1}};
    for (const auto& removals : cases) {
        TempDataDir one;
        TempDataDir each;
        for (TempDataDir* dir : {&one, &each}) {
            AssocFile assoc(dir->path());
            // Both folders start from the same blocked header, so their whole bytes can be
            // compared after the removals.
            ASSERT_FALSE(assoc.writeBlocked(true));
            for (const char* n : {"A", "B", "C", "D"}) {
                ASSERT_FALSE(assoc.append(QString::fromLatin1(n), n[0] - 'A' + 1));
            }
        }
        ASSERT_FALSE(AssocFile(one.path()).removeEach(removals));
        for (const int i : removals) {
            ASSERT_FALSE(AssocFile(each.path()).remove(i));
        }
        EXPECT_EQ(one.read(AssocFile::fileName()).toHex(), each.read(AssocFile::fileName()).toHex())
            << removals.size() << " removals from " << removals.front();
        EXPECT_FALSE(one.exists(AssocFile::fileName() + QStringLiteral(".nouveau")));
    }

    // A damaged count of 32767 over a short file: every record reads blank.
    TempDataDir dir;
    dir.write(AssocFile::fileName(), hex("FF7F0000"));
    // 32766 removals of record 1 bring a count of 32767 down to 1, with every record blank because
    // the file holds none.
    std::vector<int> all(32766, 1);
    horodial::test::FailingDevice device;
    ASSERT_FALSE(AssocFile(dir.path()).removeEach(all));
    EXPECT_LE(device.calls(), 3) << "one write and one sync, not one a record";
    EXPECT_EQ(AssocFile(dir.path()).readCount().value(), 1);

    // A removal past the count changes nothing.
    const QByteArray before = dir.read(AssocFile::fileName());
    // The count is 1, so the second removal is past it; the unchanged bytes show the batch is
    // checked before anything is written.
    EXPECT_EQ(AssocFile(dir.path()).removeEach({1, 1}).code, StoreError::BadRecordNumber);
    EXPECT_EQ(dir.read(AssocFile::fileName()), before);
}

TEST(AssocFile, BlockingAndLongNames) {
    TempDataDir dir;
    AssocFile assoc(dir.path());
    EXPECT_FALSE(assoc.readBlocked().value());
    ASSERT_FALSE(assoc.writeBlocked(true));
    // On an empty file, blocking writes six bytes: a zero count, then the 16-bit flag 1 at index
    // 4.
    EXPECT_EQ(dir.read(AssocFile::fileName()), hex("00000000 0100"));
    EXPECT_TRUE(assoc.readBlocked().value());
    const QString longName(40, QLatin1Char('n'));
    ASSERT_FALSE(assoc.append(longName, 1));
    EXPECT_EQ(assoc.readRecord(1).value().name(), QString(25, QLatin1Char('n')));
    EXPECT_EQ(assoc.findByName(longName).value(), 0) << "a cut name never matches the whole one";
    ASSERT_FALSE(assoc.writeBlocked(false));
    EXPECT_FALSE(assoc.readBlocked().value());
}

TEST(AssocFile, DamagedCountsReadWithinBounds) {
    // FFFF and EEEE read as negative 16-bit counts, and FF7F as 32767 over a file without records;
    // each must still yield a non-negative count with exactly that many records.
    for (const QByteArray& bytes : {hex("FFFF"), hex("FF7F"), QByteArray(10, '\xEE')}) {
        TempDataDir dir;
        dir.write(AssocFile::fileName(), bytes);
        AssocFile assoc(dir.path());
        auto all = assoc.readAll();
        ASSERT_TRUE(all.ok());
        EXPECT_EQ(static_cast<int>(all.value().records.size()), all.value().count);
        EXPECT_GE(all.value().count, 0);
    }
}
