/*
 * Tests for StateFile, which keeps each field as a StoredValue in its own slot of one file. Slots
 * start 20 bytes apart from 0-based offset 4. Each write changes only the fields it names. Reading
 * a missing or damaged file gives empty fields without an error, and does not create the file.
 */
#include "TestEnvironment.h"
#include "store/StateFile.h"

#include <gtest/gtest.h>

using namespace horodial;
using horodial::test::hex;
using horodial::test::TempDataDir;

TEST(StateFile, FieldsSitTwentyBytesApart) {
    TempDataDir dir;
    StateFile state(dir.path());
    ASSERT_FALSE(state.write({{StateFile::Start, StoredValue::timeOfDay(QTime(12, 0, 0))},
                              {StateFile::End, StoredValue::integer(0)},
                              {StateFile::Duration, StoredValue::integer(0)}}));
    // This second write leaves the three fields of the first write in place.
    ASSERT_FALSE(state.write({{StateFile::Minutes, StoredValue::text(QStringLiteral("07"))},
                              {StateFile::Hours, StoredValue::text(QStringLiteral("01"))},
                              {StateFile::Plan, StoredValue::integer(3)},
                              {StateFile::Mark, StoredValue::integer(1)}}));
    const QByteArray bytes = dir.read(StateFile::fileName());
    // The last slot starts at offset 124 and holds 2 bytes, so the file is 126 bytes long.
    ASSERT_EQ(bytes.size(), 126);
    EXPECT_EQ(bytes.mid(4, 10), hex("0700 000000000000E03F"));
    EXPECT_EQ(bytes.mid(24, 4), hex("0200 0000"));
    EXPECT_EQ(bytes.mid(44, 4), hex("0200 0000"));
    EXPECT_EQ(bytes.mid(64, 6), hex("0800 0200") + QByteArray("07"));
    EXPECT_EQ(bytes.mid(84, 6), hex("0800 0200") + QByteArray("01"));
    // Plan and Mark are stored as bare little-endian 16-bit integers, with no tag in front.
    EXPECT_EQ(bytes.mid(104, 2), hex("0300"));
    EXPECT_EQ(bytes.mid(124, 2), hex("0100"));

    const StateFile::State s = state.read().value();
    EXPECT_EQ(s.start.toTimeText(), QStringLiteral("12:00:00"));
    EXPECT_TRUE(s.end.equalsZero());
    EXPECT_EQ(s.minutes.toText(), QStringLiteral("07"));
    EXPECT_EQ(s.hours.toText(), QStringLiteral("01"));
    EXPECT_EQ(s.plan, 3);
    EXPECT_EQ(s.mark, 1);
}

TEST(StateFile, MissingOrDamagedFileReadsAsNothingStored) {
    for (const QByteArray& bytes :
         {QByteArray(), hex("0000 0000 0800 FF7F"), QByteArray(200, '\x08')}) {
        TempDataDir dir;
        if (!bytes.isEmpty()) {
            dir.write(StateFile::fileName(), bytes);
        }
        StateFile state(dir.path());
        auto s = state.read();
        ASSERT_TRUE(s.ok());
        EXPECT_TRUE(s.value().start.isEmpty());
        EXPECT_TRUE(s.value().end.isEmpty());
        EXPECT_TRUE(s.value().duration.isEmpty());
    }
    TempDataDir dir;
    StateFile state(dir.path());
    ASSERT_TRUE(state.read().ok());
    // A read finds nothing and does not create the file.
    EXPECT_FALSE(dir.exists(StateFile::fileName()));
}
