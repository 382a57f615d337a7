/*
 * Tests the connection log's file format and its handling of damaged or full files. The log has a
 * 14-byte header with the count in its first two bytes, then 15-byte records, with record n at
 * index 15n - 1. Within a record, the number is a float at offset 0, the deleted flag is at offset
 * 13 and the reserve is at offset 12. The layout size and the order are 16-bit values read through
 * kLayoutPos and kOrderPos. Every check reads the file's raw bytes back and compares them with
 * what LogFile's readers return.
 */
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
    // The arguments fill, in order, the hour, minute, second, day, month, year, the byte at record
    // offset 11 and the tarif; append supplies the slot number, stored as the float 1.0
    // (0000803F).
    auto n = log.append(connection(1, 5, 30, 5, 3, 2002, 2, 1));
    ASSERT_TRUE(n.ok());
    EXPECT_EQ(n.value(), 1);
    const QByteArray bytes = dir.read(LogFile::fileName());
    // 14 header bytes plus one 15-byte record.
    ASSERT_EQ(bytes.size(), 29);
    EXPECT_EQ(bytes.left(14), hex("0100 000000000000000000000000"));
    EXPECT_EQ(bytes.mid(14), hex("0000803F 01 05 1E 05 03 D207 02 00 00 01"));
}

TEST(LogFile, LayoutSizeSharesBytesWithRecordOne) {
    TempDataDir dir;
    LogFile log(dir.path());
    ASSERT_TRUE(log.append(connection(0, 6, 0, 1, 1, 2002, 1, 2)).ok());
    // The layout size has no bytes of its own: 800 = 0x0320 goes to indices 14-15, the low bytes
    // of record 1's number, and readRecord(1) still reports number 1.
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
            // 75 + 13 is the one-based position of record 5's deleted flag: record n begins at
            // position 15n and the flag is 13 bytes in, so the index is 87.
            EXPECT_EQ(i + 1, 75 + 13) << "only supprime of record 5";
        }
    }
    EXPECT_EQ(changed, 1);
    // Deleted slots stay counted, and the next append takes slot 11, so the file grows to 14 + 15
    // × 11 = 179 bytes.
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
    // Index = record 2's one-based start 30 + offset - 1; the reserve is at offset 12 and the
    // deleted flag at offset 13.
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
    // Record 3 is past the count of 2 and record 0 does not exist, so both calls are refused.
    EXPECT_TRUE(log.rewrite(3, connection(0, 1, 0, 1, 1, 2002, 1, 1)).failed());
    EXPECT_TRUE(log.markDeleted(0).failed());
}

TEST(LogFile, OrderIsStoredAtByteTen) {
    TempDataDir dir;
    LogFile log(dir.path());
    EXPECT_EQ(log.readOrdre().value(), 0);
    ASSERT_FALSE(log.writeOrdre(1));
    // The order is a 16-bit value at index 9. Writing it to an absent file zero-fills the nine
    // bytes before it, giving 11 bytes.
    EXPECT_EQ(dir.read(LogFile::fileName()), hex("00000000000000000001 00"));
    EXPECT_EQ(log.readOrdre().value(), 1);
}

TEST(LogFile, FullLogRefusesTheNextRecord) {
    TempDataDir dir;
    QByteArray bytes = hex("FF7F");
    // The count is at its 32767 ceiling, and the file has room for every counted record.
    bytes.resize(15 * 32767 + 15, '\0');
    dir.write(LogFile::fileName(), bytes);
    LogFile log(dir.path());
    auto n = log.append(connection(0, 1, 0, 1, 1, 2002, 1, 1));
    ASSERT_FALSE(n.ok());
    // The count stays at its ceiling and the file does not grow by a byte.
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
    // A lone byte reads as the count's low byte. A negative count reads as 0. A count past the
    // file's end still gives that many records. Bytes past the counted records are ignored.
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

// The whole log is read in blocks of records: files that end inside a block, on
// a block's edge or inside a record read as the bytes with zeros past the end,
// the same as each record decoded from the whole file.
TEST(LogFile, ReadAllGivesEveryRecordAsStoredWhereverTheFileEnds) {
    struct Case {
        int count;
        qint64 size; // bytes of the file
    };
    // 2048 records to a block.
    const qint64 block = 15 * 2048;
    const std::vector<Case> cases = {
        {32767, 15 * 32768},    // a full log
        {4096, 14 + 2 * block}, // exactly two blocks
        {5000, 14 + block + 7}, // ends inside the first record of the second block
        {5000, 14 + block},     // ends on the edge of the first block
        {3000, 14 + block - 1}, // ends inside the last record of the first block
        {10, 9},                // ends inside the header
    };
    for (const Case& c : cases) {
        QByteArray bytes(c.size, '\0');
        // Every record whose 15 bytes fit inside the file gets field values that differ from slot
        // to slot.
        for (int n = 1; 15 * n + 14 <= c.size; ++n) {
            TarcomRec r = connection(n % 24, n % 60, n % 59, n % 28 + 1, n % 12 + 1,
                                     static_cast<qint16>(1990 + n % 40), n % 256, n % 7);
            r.numero = static_cast<float>(n);
            r.reserve = static_cast<quint8>(n * 7);
            r.supprime = static_cast<quint8>(n % 3);
            bytes.replace(15 * n - 1, 15, LogFile::encode(r));
        }
        // A record cut by the end of the file keeps the bytes it has.
        for (qint64 i = 2; i < c.size; ++i) {
            if (bytes[i] == '\0') {
                bytes[i] = static_cast<char>(0x40 + i % 50);
            }
        }
        // The count goes into the first two bytes. A one-byte file would keep only its low byte,
        // which is what the expected count below allows for.
        bytes[0] = static_cast<char>(c.count & 0xFF);
        if (c.size > 1) {
            bytes[1] = static_cast<char>(c.count >> 8);
        }
        TempDataDir dir;
        dir.write(LogFile::fileName(), bytes);
        auto all = LogFile(dir.path()).readAll();
        ASSERT_TRUE(all.ok()) << c.size;
        const int count = c.size > 1 ? c.count : c.count & 0xFF;
        ASSERT_EQ(all.value().count, count) << c.size;
        ASSERT_EQ(static_cast<int>(all.value().records.size()), count) << c.size;
        const ByteView whole(bytes);
        int differing = 0;
        for (int n = 1; n <= count; ++n) {
            // decode is given the record's one-based start 15n and reads from the whole file, so
            // the expected bytes do not depend on the block reader under test.
            const QByteArray expected = LogFile::encode(LogFile::decode(whole, 15 * n));
            if (LogFile::encode(all.value().records[static_cast<std::size_t>(n - 1)]) != expected) {
                ADD_FAILURE() << "file of " << c.size << " bytes, record " << n;
                // Only the first five differing records are reported.
                if (++differing == 5) {
                    break;
                }
            }
        }
        EXPECT_EQ(all.value().ordre, whole.int16At(LogFile::kOrderPos)) << c.size;
        EXPECT_EQ(all.value().tailecr, whole.int16At(LogFile::kLayoutPos)) << c.size;
    }
}

TEST(LogFile, AppendThatCannotWriteIsReported) {
    TempDataDir dir;
    LogFile log(dir.path());
    ASSERT_TRUE(log.append(connection(0, 1, 0, 1, 1, 2002, 1, 1)).ok());
    // The file already holds 29 bytes and may not grow, so the second append, which needs 44,
    // cannot be written.
    horodial::test::FileSizeLimit limit(29);
    auto n = log.append(connection(0, 2, 0, 1, 1, 2002, 1, 1));
    EXPECT_FALSE(n.ok());
    EXPECT_EQ(n.error().code, StoreError::DiskFull);
    EXPECT_EQ(log.readCount().value(), 1) << "the failed slot is not left counted";
}
