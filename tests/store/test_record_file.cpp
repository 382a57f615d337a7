/*
 * Tests for the storage layer's byte access, file name lookup, folder locking, CP1252 text and
 * tagged values, each run in its own TempDataDir. RecordFile opens a file in ReadOnly or ReadWrite
 * mode, then reads and writes at 1-based byte positions; open and write return a StoreError that
 * tests as false when they succeed. The StoredValue tests go through the same path, with
 * readStoredValue decoding from an open RecordFile.
 */
#include "TestEnvironment.h"
#include "store/Cp1252.h"
#include "store/RecordFile.h"
#include "store/StoredValue.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace horodial;
using horodial::test::hex;
using horodial::test::TempDataDir;

TEST(RecordFile, ReadsPastTheEndAsZerosAndCreatesOnlyWhenWriting) {
    TempDataDir dir;
    RecordFile ro;
    ASSERT_FALSE(ro.open(dir.file(QStringLiteral("x.don")), RecordFile::Mode::ReadOnly));
    EXPECT_FALSE(dir.exists(QStringLiteral("x.don")));
    // A missing file opened read-only is not created, and reading from it gives zero bytes for the
    // whole length asked.
    EXPECT_EQ(ro.read(1, 4).value().bytes(), hex("00000000"));

    RecordFile rw;
    ASSERT_FALSE(rw.open(dir.file(QStringLiteral("x.don")), RecordFile::Mode::ReadWrite));
    EXPECT_TRUE(dir.exists(QStringLiteral("x.don")));
    // Positions are 1-based, so writing 01 02 at position 3 fills 0-based offsets 2 and 3 and
    // leaves zeros in front.
    ASSERT_FALSE(rw.write(3, hex("0102")));
    auto v = rw.read(1, 6).value();
    EXPECT_EQ(v.bytes(), hex("000001020000"));
    // int16At(3) reads the two bytes from position 3 little-endian: 01 02 gives 0x0201.
    EXPECT_EQ(v.int16At(3), 0x0201);
    // The read of 6 bytes ran past the end but did not grow the file: the size is 2 leading zeros
    // plus the 2 bytes written.
    EXPECT_EQ(rw.size(), 4);
}

TEST(RecordFile, FailuresToOpenOrWriteAreReported) {
    TempDataDir dir;
    // A data folder that is not a folder.
    dir.write(QStringLiteral("plain"), "x");
    RecordFile f;
    // Any path that runs through a plain file cannot be opened, and the error text names the path
    // that failed.
    StoreError e = f.open(dir.file(QStringLiteral("plain/y.don")), RecordFile::Mode::ReadWrite);
    EXPECT_EQ(e.code, StoreError::PathNotFound);
    EXPECT_TRUE(e.text.contains(QStringLiteral("plain/y.don")));

    // A file that may not grow past 20 bytes, as on a full disk.
    horodial::test::FileSizeLimit limit(20);
    ASSERT_FALSE(f.open(dir.file(QStringLiteral("z.don")), RecordFile::Mode::ReadWrite));
    // Exactly 20 bytes from position 1 still fit under the limit.
    EXPECT_FALSE(f.write(1, QByteArray(20, 'a')));
    // Position 15 plus 15 bytes would run to byte 29, past the 20-byte limit, so the write must
    // report a failure.
    e = f.write(15, QByteArray(15, 'b'));
    EXPECT_TRUE(e.failed());
}

TEST(RecordFile, FindsDataFilesWhateverTheirLetterCase) {
    TempDataDir dir;
    dir.write(QStringLiteral("FAI.DON"), hex("0100"));
    // With no exact match, the existing file whose name differs only in letter case is returned.
    EXPECT_EQ(dataFilePath(dir.path(), QStringLiteral("fai.don")),
              dir.file(QStringLiteral("FAI.DON")));
    // When no file matches in any case, the name is returned as asked, inside the folder.
    EXPECT_EQ(dataFilePath(dir.path(), QStringLiteral("tarcom.don")),
              dir.file(QStringLiteral("tarcom.don")));
    // Of two names in other letters, the same one every time.
    dir.write(QStringLiteral("Temp.don"), QByteArray());
    dir.write(QStringLiteral("TEMP.DON"), QByteArray());
    EXPECT_EQ(dataFilePath(dir.path(), QStringLiteral("temp.don")),
              dir.file(QStringLiteral("TEMP.DON")));
}

// The locked folder renamed, or another put in its place: no file is written
// there, each write says why; reads go on; the folder put back is written again.
TEST(RecordFile, WritesOnlyIntoTheLockedFolder) {
    TempDataDir dir;
    const QString folder = dir.path() + QStringLiteral("data/");
    ASSERT_TRUE(QDir().mkpath(folder));
    // From here on, writes are accepted only in this folder as it is when locked.
    ASSERT_FALSE(keepLockedDataFolder(folder));
    const QString file = dataFilePath(folder, QStringLiteral("fai.don"));
    const auto writeOne = [&] {
        RecordFile f;
        StoreError e = f.open(file, RecordFile::Mode::ReadWrite);
        // A failed open is returned as it is; the write runs only after a successful open.
        return e ? e : f.write(1, QByteArray("\x01\x00", 2));
    };
    ASSERT_FALSE(writeOne());
    const QString moved = dir.path() + QStringLiteral("moved");
    ASSERT_TRUE(QDir().rename(folder, moved));
    // The first pass has the folder simply gone; the second puts a new empty folder at the same
    // path.
    for (const bool replaced : {false, true}) {
        if (replaced) {
            ASSERT_TRUE(QDir().mkpath(folder));
        }
        const StoreError e = writeOne();
        EXPECT_EQ(e.code, StoreError::PathNotFound) << replaced;
        EXPECT_TRUE(e.text.contains(QStringLiteral("a été déplacé ou remplacé pendant que Horodial "
                                                   "fonctionne")))
            << e.text.toStdString();
        EXPECT_FALSE(QFile::exists(file)) << replaced;
        RecordFile reader;
        EXPECT_FALSE(reader.open(file, RecordFile::Mode::ReadOnly)) << "reads are not refused";
    }
    // Another folder of the program is not concerned.
    RecordFile other;
    // A path outside the locked folder is still opened for writing.
    EXPECT_FALSE(other.open(dir.path() + QStringLiteral("autre.don"), RecordFile::Mode::ReadWrite));
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(QDir().rename(moved, folder));
    EXPECT_FALSE(writeOne());
    // Clears the lock taken at the start of the test.
    forgetLockedDataFolder();
}

TEST(Cp1252, RoundTripsAndReplacesWhatItCannotHold) {
    const QString text = QString::fromUtf8("Février €œ");
    // é, € and œ map to single bytes: E9, 80 and 9C.
    EXPECT_EQ(cp1252::encode(text), hex("46 E9 76 72 69 65 72 20 80 9C"));
    EXPECT_EQ(cp1252::decode(hex("46 E9 76 72 69 65 72 20 80 9C")), text);
    // Each character outside CP1252 becomes '?': the two CJK characters give two, and the emoji,
    // one character made of two UTF-16 units, gives one.
    EXPECT_EQ(cp1252::encode(QString::fromUtf8("日本 😀")), QByteArray("?? ?"));
    // encodeFixed pads with spaces up to the width and cuts longer text down to it.
    EXPECT_EQ(cp1252::encodeFixed(QStringLiteral("Orange"), 15), QByteArray("Orange         "));
    EXPECT_EQ(cp1252::encodeFixed(QStringLiteral("abcdefghijklmnopq"), 15),
              QByteArray("abcdefghijklmno"));
    // Bytes without a character survive a read and a write.
    EXPECT_EQ(cp1252::encode(cp1252::decode(hex("81 8D 8F 90 9D"))), hex("81 8D 8F 90 9D"));
}

TEST(StoredValue, EncodesEachTag) {
    // Each value is a little-endian 16-bit tag and then its payload: tag 2 carries a 16-bit
    // integer, tag 0 (empty) carries nothing, and tag 8 carries a 16-bit length and then the text
    // bytes.
    EXPECT_EQ(StoredValue::integer(1).encode(), hex("0200 0100"));
    EXPECT_EQ(StoredValue().encode(), hex("0000"));
    EXPECT_EQ(StoredValue::text(QStringLiteral("00:45:30")).encode(),
              hex("0800 0800") + QByteArray("00:45:30"));
    // 12:00:00 is half a day.
    EXPECT_EQ(StoredValue::timeOfDay(QTime(12, 0, 0)).encode(), hex("0700 000000000000E03F"));
}

TEST(StoredValue, DecodesAndRejectsDamagedValues) {
    struct Case {
        const char* name;
        QByteArray bytes;
        StoredValue expected;
    };
    // Damaged input decodes to an empty StoredValue rather than an error: an unknown tag, a length
    // that is negative when signed (FFFF), a length longer than the bytes left, or no bytes at
    // all.
    const std::vector<Case> cases = {
        {"integer", hex("0200 FFFF"), StoredValue::integer(-1)},
        {"time", hex("0700 000000000000E03F"), StoredValue::dateTime(0.5)},
        {"text", hex("0800 0200") + QByteArray("07"), StoredValue::text(QStringLiteral("07"))},
        {"unknown tag", hex("0500 0100"), StoredValue()},
        {"negative length", hex("0800 FFFF 4141"), StoredValue()},
        {"length past the end", hex("0800 1000 4141"), StoredValue()},
        {"empty file", QByteArray(), StoredValue()},
    };
    TempDataDir dir;
    for (const auto& c : cases) {
        dir.write(QStringLiteral("v.don"), c.bytes);
        RecordFile f;
        ASSERT_FALSE(f.open(dir.file(QStringLiteral("v.don")), RecordFile::Mode::ReadOnly));
        auto v = readStoredValue(f, 1);
        // The read succeeds even for the damaged cases.
        ASSERT_TRUE(v.ok()) << c.name;
        EXPECT_EQ(v.value(), c.expected) << c.name;
    }
}

TEST(StoredValue, TimeTextsAndZero) {
    EXPECT_EQ(StoredValue::timeOfDay(QTime(23, 50, 30)).toTimeText(), QStringLiteral("23:50:30"));
    EXPECT_EQ(StoredValue::timeOfDay(QTime(0, 0, 1)).toTime(), QTime(0, 0, 1));
    EXPECT_TRUE(StoredValue().equalsZero());
    // equalsZero holds for an empty value and for the integer 0, but not for a time of day.
    EXPECT_TRUE(StoredValue::integer(0).equalsZero());
    EXPECT_FALSE(StoredValue::timeOfDay(QTime(1, 0, 0)).equalsZero());
    // A text value of digits converts to its number.
    EXPECT_EQ(StoredValue::text(QStringLiteral("07")).toInt(), 7);
    // A date with a day part keeps its time of day.
    EXPECT_EQ(StoredValue::dateTime(37321.75).toTimeText(), QStringLiteral("18:00:00"));
}
