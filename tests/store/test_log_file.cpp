#include "TestEnvironment.h"
#include "TestRecords.h"
#include "store/LogFile.h"

#include <gtest/gtest.h>

using namespace horodial;
using horodial::test::connection;
using horodial::test::hex;
using horodial::test::TempDataDir;

TEST(LogFile, FirstAppendWritesTheCountThenRecordOne) {
    TempDataDir dir;
    LogFile log(dir.path());
    auto n = log.append(connection(1, 5, 30, 5, 3, 2002, 2, 1));
    ASSERT_TRUE(n.ok());
    EXPECT_EQ(n.value(), 1);
    const QByteArray bytes = dir.read(LogFile::fileName());
    ASSERT_EQ(bytes.size(), 29);
    EXPECT_EQ(bytes.left(14), hex("0100 000000000000000000000000"));
    EXPECT_EQ(bytes.mid(14), hex("0000803F 01 05 1E 05 03 D207 02 00 00 01"));
}

TEST(LogFile, LayoutSizeSharesBytesWithRecordOne) {
    TempDataDir dir;
    LogFile log(dir.path());
    ASSERT_TRUE(log.append(connection(0, 6, 0, 1, 1, 2002, 1, 2)).ok());
    ASSERT_FALSE(log.writeTailecr(800));
    QByteArray bytes = dir.read(LogFile::fileName());
    EXPECT_EQ(bytes.mid(14, 2), hex("2003"));
    EXPECT_EQ(log.readTailecr().value(), 800);
    EXPECT_EQ(log.readRecord(1).value().number(), 1);

    // Each write of record 1 clears the stored size.
    for (int op = 0; op < 3; ++op) {
        ASSERT_FALSE(log.writeTailecr(800));
        if (op == 0) {
            TempDataDir other;
            LogFile fresh(other.path());
            ASSERT_FALSE(fresh.writeTailecr(640));
            ASSERT_TRUE(fresh.append(connection(0, 1, 0, 1, 1, 2002, 1, 2)).ok());
            EXPECT_EQ(fresh.readTailecr().value(), 0) << "append";
        } else if (op == 1) {
            ASSERT_FALSE(log.rewrite(1, connection(0, 7, 0, 1, 1, 2002, 1, 2)));
            EXPECT_EQ(log.readTailecr().value(), 0) << "rewrite";
        } else {
            ASSERT_FALSE(log.markDeleted(1));
            EXPECT_EQ(log.readTailecr().value(), 0) << "delete";
        }
    }
}

TEST(LogFile, MarkDeletedChangesOneByteAndSlotsAreNeverReused) {
    TempDataDir dir;
    LogFile log(dir.path());
    for (int i = 1; i <= 10; ++i) {
        ASSERT_EQ(log.append(connection(0, i, 0, i, 3, 2002, 1, 1)).value(), i);
    }
    const QByteArray before = dir.read(LogFile::fileName());
    ASSERT_FALSE(log.markDeleted(5));
    const QByteArray after = dir.read(LogFile::fileName());
    ASSERT_EQ(before.size(), after.size());
    int changed = 0;
    for (int i = 0; i < before.size(); ++i) {
        if (before[i] != after[i]) {
            ++changed;
            EXPECT_EQ(i + 1, 75 + 13) << "only supprime of record 5";
        }
    }
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(log.readCount().value(), 10);
    EXPECT_EQ(log.append(connection(0, 1, 0, 1, 4, 2002, 1, 1)).value(), 11);
    EXPECT_EQ(dir.read(LogFile::fileName()).size(), 165 + 14);
}

TEST(LogFile, RewriteKeepsNumberAndReserve) {
    TempDataDir dir;
    LogFile log(dir.path());
    ASSERT_TRUE(log.append(connection(0, 1, 0, 1, 1, 2002, 1, 1)).ok());
    ASSERT_TRUE(log.append(connection(0, 2, 0, 1, 1, 2002, 1, 1)).ok());
    QByteArray bytes = dir.read(LogFile::fileName());
    bytes[30 + 12 - 1] = 7; // reserve of record 2
    bytes[30 + 13 - 1] = 1; // deleted
    dir.write(LogFile::fileName(), bytes);
    ASSERT_FALSE(log.rewrite(2, connection(2, 3, 4, 9, 9, 2003, 3, 7)));
    const TarcomRec r = log.readRecord(2).value();
    EXPECT_EQ(r.number(), 2);
    EXPECT_EQ(r.reserve, 7);
    EXPECT_EQ(r.supprime, 0);
    EXPECT_EQ(r.heure, 2);
    EXPECT_EQ(r.annee, 2003);
    EXPECT_EQ(r.tarif, 7);
    EXPECT_TRUE(log.rewrite(3, connection(0, 1, 0, 1, 1, 2002, 1, 1)).failed());
    EXPECT_TRUE(log.markDeleted(0).failed());
}

TEST(LogFile, OrderIsStoredAtByteTen) {
    TempDataDir dir;
    LogFile log(dir.path());
    EXPECT_EQ(log.readOrdre().value(), 0);
    ASSERT_FALSE(log.writeOrdre(1));
    EXPECT_EQ(dir.read(LogFile::fileName()), hex("00000000000000000001 00"));
    EXPECT_EQ(log.readOrdre().value(), 1);
}

TEST(LogFile, FullLogRefusesTheNextRecord) {
    TempDataDir dir;
    QByteArray bytes = hex("FF7F");
    bytes.resize(15 * 32767 + 15, '\0');
    dir.write(LogFile::fileName(), bytes);
    LogFile log(dir.path());
    auto n = log.append(connection(0, 1, 0, 1, 1, 2002, 1, 1));
    ASSERT_FALSE(n.ok());
    EXPECT_EQ(n.error().code, StoreError::Overflow);
    EXPECT_EQ(log.readCount().value(), 32767);
    EXPECT_EQ(dir.read(LogFile::fileName()).size(), bytes.size());
}

TEST(LogFile, DamagedFilesReadWithinBounds) {
    struct Case {
        const char* name;
        QByteArray bytes;
        int count;
    };
    QByteArray longer = hex("0100 000000000000000000000000");
    longer += hex("0000803F 01 02 03 04 05 D207 01 00 00 01");
    longer += QByteArray(100, 'x'); // more bytes than the count says
    const std::vector<Case> cases = {
        {"empty", QByteArray(), 0},
        {"one byte", hex("05"), 5},
        {"negative count", hex("00 80"), 0},
        {"count past the end", hex("1027"), 10000},
        {"truncated record", hex("0100 000000000000000000000000 0000803F 01"), 1},
        {"longer than its count", longer, 1},
    };
    for (const auto& c : cases) {
        TempDataDir dir;
        dir.write(LogFile::fileName(), c.bytes);
        LogFile log(dir.path());
        auto all = log.readAll();
        ASSERT_TRUE(all.ok()) << c.name;
        EXPECT_EQ(all.value().count, c.count) << c.name;
        EXPECT_EQ(static_cast<int>(all.value().records.size()), c.count) << c.name;
    }
    TempDataDir dir;
    dir.write(LogFile::fileName(), hex("0080"));
    LogFile log(dir.path());
    EXPECT_TRUE(log.append(connection(0, 1, 0, 1, 1, 2002, 1, 1)).error().failed())
        << "a negative count is never overwritten by an append";
}

TEST(LogFile, AppendThatCannotWriteIsReported) {
    TempDataDir dir;
    LogFile log(dir.path());
    ASSERT_TRUE(log.append(connection(0, 1, 0, 1, 1, 2002, 1, 1)).ok());
    horodial::test::FileSizeLimit limit(29);
    auto n = log.append(connection(0, 2, 0, 1, 1, 2002, 1, 1));
    EXPECT_FALSE(n.ok());
    EXPECT_EQ(n.error().code, StoreError::DiskFull);
    EXPECT_EQ(log.readCount().value(), 1) << "the failed slot is not left counted";
}
