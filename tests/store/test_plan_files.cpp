/*
 * Tests the three plan files and the journal that guards their changes. fai.don holds the plan
 * records, fai2 holds each plan's reset day, and fai3 holds each plan's settings, with the default
 * plan number in its first two bytes. PlanFiles keeps the three files in step, and PlanJournal
 * records the old bytes of every range a change touches. A whole journal left behind is put back
 * before any other plan write, and readAll already shows the old plans while it is there.
 * CutUpdate produces such a leftover journal by failing the disk at the end of an update.
 */
#include "FailingDevice.h"
#include "StoreInvariants.h"
#include "TestEnvironment.h"
#include "TestRecords.h"
#include "store/PlanFiles.h"
#include "store/PlanJournal.h"

#include <gtest/gtest.h>

#include <functional>

using namespace horodial;
using horodial::test::hex;
using horodial::test::TempDataDir;

using horodial::test::planInput;

TEST(PlanFiles, FirstPlanWritesEveryFileAndBecomesTheDefault) {
    TempDataDir dir;
    PlanFiles plans(dir.path());
    // The arguments give the name, tarif, hours, active flag and reset day, as the bytes checked
    // below show.
    auto n = plans.create(planInput(QStringLiteral("Orange"), 1, 20, true, 15));
    ASSERT_TRUE(n.ok());
    EXPECT_EQ(n.value(), 1);

    const QByteArray fai = dir.read(PlanFiles::faiName());
    ASSERT_EQ(fai.size(), 39);
    EXPECT_EQ(fai.left(2), hex("0100"));
    // fai.don: a 19-byte header, then 20-byte records at 20n - 1 holding the number, the
    // 15-character name, the tarif, hours 20 = 0x14 and active as the 16-bit FFFF.
    EXPECT_EQ(fai.mid(19), hex("01") + QByteArray("Orange         ") + hex("01 14 FFFF"));

    const QByteArray fai2 = dir.read(PlanFiles::fai2Name());
    // Nine zero bytes, then plan 1's reset-day entry, which readResetDay decodes as 15 = 0x0F.
    EXPECT_EQ(fai2, QByteArray(9, '\0') + hex("0200 0F00"));

    const QByteArray fai3 = dir.read(PlanFiles::fai3Name());
    ASSERT_EQ(fai3.size(), 31);
    EXPECT_EQ(fai3.left(2), hex("0100"));
    // fai3: a 15-byte header, then 16-byte records at 16n - 1; record 1's eight libre bytes follow
    // the value 100 = 0x64.
    EXPECT_EQ(fai3.mid(15), hex("00000040 6400 0000000000000000 0000"));
    EXPECT_EQ(plans.readDefault().value(), 1);
    EXPECT_FALSE(dir.exists(PlanJournal::fileName())) << "the journal goes with the change";
}

TEST(PlanFiles, DeletedPlansKeepTheirRecordsAndNumbers) {
    TempDataDir dir;
    PlanFiles plans(dir.path());
    for (const char* name : {"A", "B", "C"}) {
        ASSERT_TRUE(plans.create(planInput(QString::fromLatin1(name))).ok());
    }
    const QByteArray faiBefore = dir.read(PlanFiles::faiName());
    // Removal leaves fai.don alone. It sets 0000803F in the first four bytes of plan 2's fai3
    // record, at index 31 = 16 × 2 - 1, and keeps the count at 3, so the next plan gets number 4.
    ASSERT_FALSE(plans.remove(2, false, {1, 2, 3}));
    EXPECT_EQ(dir.read(PlanFiles::faiName()), faiBefore);
    EXPECT_EQ(dir.read(PlanFiles::fai3Name()).mid(31, 4), hex("0000803F"));
    EXPECT_EQ(plans.readCount().value(), 3);
    EXPECT_EQ(plans.readPlan(2).value().name(), QStringLiteral("B"));
    EXPECT_EQ(plans.create(planInput(QStringLiteral("D"))).value(), 4);

    std::vector<int> live;
    const auto all = plans.readAll();
    for (const auto& p : all.value().plans) {
        if (p.live()) {
            live.push_back(p.n);
        }
    }
    EXPECT_EQ(live, (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(plans.readDefault().value(), 1);
}

TEST(PlanFiles, DeletingTheDefaultPlan) {
    struct Case {
        QList<int> listed;
        int newDefault;
    };
    // Deleting default plan 1 makes the one remaining listed plan the default. It makes 0 when two
    // plans remain ({1, 2, 3}) or none remain ({1}).
    for (const Case& c : {Case{{1, 2}, 2}, Case{{1, 2, 3}, 0}, Case{{1}, 0}}) {
        TempDataDir dir;
        PlanFiles plans(dir.path());
        for (int i = 0; i < c.listed.size(); ++i) {
            ASSERT_TRUE(plans.create(planInput(QStringLiteral("P%1").arg(i + 1))).ok());
        }
        ASSERT_FALSE(plans.remove(1, true, c.listed));
        EXPECT_EQ(plans.readDefault().value(), c.newDefault) << c.listed.size();
    }
}

TEST(PlanFiles, NamesAreCutOrPaddedAndOtherClassesHaveNoHours) {
    TempDataDir dir;
    PlanFiles plans(dir.path());
    ASSERT_TRUE(plans.create(planInput(QStringLiteral("Un nom bien trop long"), 4, 30, true)).ok());
    const FaiRec r = plans.readPlan(1).value();
    // The name is cut to its first 15 characters.
    EXPECT_EQ(r.nom, QStringLiteral("Un nom bien tro"));
    EXPECT_EQ(r.tarif, 4);
    // With tarif 4, zero hours and inactive are stored, although 30 and true were passed in.
    EXPECT_EQ(r.heures, 0);
    EXPECT_EQ(r.actif, 0);
}

TEST(PlanFiles, UpdateKeepsLibreAndNumber) {
    TempDataDir dir;
    PlanFiles plans(dir.path());
    ASSERT_TRUE(plans.create(planInput(QStringLiteral("A"))).ok());
    QByteArray fai3 = dir.read(PlanFiles::fai3Name());
    // Index = record 1's one-based start 16 + offset 6 - 1; libre begins after the 4-byte value
    // and the 16-bit 100.
    fai3[16 + 6 - 1] = 0x42; // first libre byte of plan 1
    dir.write(PlanFiles::fai3Name(), fai3);
    PlanFiles::PlanInput in = planInput(QStringLiteral("Nouveau"), 1, 50, false, 20);
    in.arrondi = false;
    in.ajout35 = true;
    ASSERT_FALSE(plans.update(1, in));
    const FaiRec r = plans.readPlan(1).value();
    EXPECT_EQ(r.num, 1);
    EXPECT_EQ(r.name(), QStringLiteral("Nouveau"));
    EXPECT_EQ(r.heures, 50);
    EXPECT_EQ(r.actif, 0);
    const Fai3Rec s = plans.readSettings(1).value();
    // Update keeps the libre bytes it was not given.
    EXPECT_EQ(s.libre[0], 0x42);
    EXPECT_FALSE(s.roundsUp());
    EXPECT_TRUE(s.adds35());
    EXPECT_EQ(plans.readResetDay(1).value().toInt(), 20);
    // Plan 2 was never created.
    EXPECT_TRUE(plans.update(2, in).failed());
}

TEST(PlanFiles, RepairWritesResetDayOneForLivePlansOnly) {
    TempDataDir dir;
    PlanFiles plans(dir.path());
    for (const char* name : {"A", "B", "C"}) {
        ASSERT_TRUE(plans.create(planInput(QString::fromLatin1(name), 1, 20, true, 9)).ok());
    }
    ASSERT_FALSE(plans.remove(3, false, {1, 2, 3}));
    // Plan 1's entry is empty (0000 0000) and plan 2 holds 9. The file ends at 29 bytes, where
    // plan 3's 10-byte entry would begin.
    dir.write(PlanFiles::fai2Name(),
              QByteArray(9, '\0') + hex("0000 0000 000000000000") + hex("0200 0900 000000000000"));
    // Repair writes day 1 only for a live plan whose day is empty; plan 2 keeps 9, and deleted
    // plan 3 stays empty.
    ASSERT_FALSE(plans.repairResetDays());
    EXPECT_EQ(plans.readResetDay(1).value(), StoredValue::integer(1));
    EXPECT_EQ(plans.readResetDay(2).value(), StoredValue::integer(9));
    EXPECT_TRUE(plans.readResetDay(3).value().isEmpty());
}

TEST(PlanFiles, The256thPlanIsRefused) {
    TempDataDir dir;
    // A count of 255 and a file exactly the size of 255 records.
    const QByteArray full = QByteArray(20 * 255 + 19, '\0').replace(0, 2, hex("FF00"));
    dir.write(PlanFiles::faiName(), full);
    PlanFiles plans(dir.path());
    auto n = plans.create(planInput(QStringLiteral("X")));
    ASSERT_FALSE(n.ok());
    EXPECT_EQ(n.error().code, StoreError::Overflow);
    // The refused create leaves fai.don's bytes exactly as they were.
    EXPECT_EQ(dir.read(PlanFiles::faiName()), full);
}

TEST(PlanFiles, DamagedFilesReadWithinBounds) {
    struct Case {
        const char* name;
        QByteArray fai;
        QByteArray fai3;
        int count;
        int faidef;
    };
    // 59 = 19 + 2 × 20 bytes, with a count of 2.
    const QByteArray twoPlans = QByteArray(59, '\0').replace(0, 2, hex("0200"));
    const std::vector<Case> cases = {
        {"missing", QByteArray(), QByteArray(), 0, 0},
        {"empty", QByteArray(""), QByteArray(), 0, 0},
        {"default past the count", twoPlans, hex("0900"), 2, 0},
        {"default kept", twoPlans, hex("0200"), 2, 2},
    };
    for (const auto& c : cases) {
        TempDataDir dir;
        if (!c.fai.isNull()) {
            dir.write(PlanFiles::faiName(), c.fai);
        }
        if (!c.fai3.isNull()) {
            dir.write(PlanFiles::fai3Name(), c.fai3);
        }
        PlanFiles plans(dir.path());
        auto all = plans.readAll();
        ASSERT_TRUE(all.ok()) << c.name;
        EXPECT_EQ(all.value().count, c.count) << c.name;
        EXPECT_EQ(all.value().faidef, c.faidef) << c.name;
        EXPECT_EQ(static_cast<int>(all.value().plans.size()), c.count) << c.name;
        EXPECT_EQ(plans.readCount().valueOr(-1), c.count) << c.name;
        EXPECT_FALSE(dir.exists(PlanFiles::fai2Name())) << "reading creates nothing";
    }
}

// A count the file cannot hold is damage: every operation reports it, and none
// takes it for an installation without plans (a new plan would overwrite plan 1).
TEST(PlanFiles, ACountTheFileCannotHoldIsReportedAsDamage) {
    const QByteArray onePlan = QByteArray(39, '\0');
    // FFFF is -1. 0001 is 256, past 255 plans. 0x2B2B is 11051. A count of 3 sits in room for one
    // plan. A count of 1 sits in 38 bytes, one short of 39.
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"negative count", QByteArray(onePlan).replace(0, 2, hex("FFFF"))},
        {"past 255 plans", QByteArray(6000, '\0').replace(0, 2, hex("0001"))},
        {"garbage", QByteArray(57, '\x2B')},
        {"three plans counted, one there", QByteArray(onePlan).replace(0, 2, hex("0300"))},
        {"one plan counted, cut short", QByteArray(38, '\0').replace(0, 2, hex("0100"))},
    };
    for (const auto& [name, fai] : cases) {
        TempDataDir dir;
        dir.write(PlanFiles::faiName(), fai);
        PlanFiles plans(dir.path());
        // Damage is recognised by the PathFileAccess code together with the wording of the damage
        // message.
        const auto damaged = [&](const StoreError& e) {
            return e.code == StoreError::PathFileAccess &&
                   e.text.contains(QStringLiteral("est endommagé (nombre de forfaits "));
        };
        EXPECT_TRUE(damaged(plans.readCount().error())) << name;
        EXPECT_TRUE(damaged(plans.readAll().error())) << name;
        EXPECT_TRUE(damaged(plans.create(planInput(QStringLiteral("Nouveau"))).error())) << name;
        EXPECT_TRUE(damaged(plans.update(1, planInput(QStringLiteral("Nouveau"))))) << name;
        // No operation wrote fai.don, and fai3 was never created.
        EXPECT_EQ(dir.read(PlanFiles::faiName()), fai) << name;
        EXPECT_EQ(dir.read(PlanFiles::fai3Name()).size(), 0) << name;
    }
}

TEST(PlanFiles, CreateThatCannotWriteLeavesNoPlanCounted) {
    TempDataDir dir;
    PlanFiles plans(dir.path());
    ASSERT_TRUE(plans.create(planInput(QStringLiteral("A"))).ok());
    // fai.don is 39 bytes; plan 2 would take it to 59.
    horodial::test::FileSizeLimit limit(45);
    auto n = plans.create(planInput(QStringLiteral("B")));
    ASSERT_FALSE(n.ok());
    EXPECT_EQ(n.error().code, StoreError::DiskFull);
    EXPECT_EQ(plans.readCount().value(), 1);
}

TEST(PlanJournal, Layout) {
    PlanJournal::Contents c;
    // The three files' sizes before the change, then each touched range as a file, an offset and
    // its old bytes.
    c.oldSizes = {59, 29, 47};
    c.ranges = {{PlanJournal::Fai, 40,
                 hex("02") + QByteArray("B") + QByteArray(14, ' ') + hex("01 14 0000")},
                {PlanJournal::Fai3, 1, hex("0200")},
                {PlanJournal::Fai2, 30, QByteArray()}};
    const QByteArray bytes = PlanJournal::encode(c);
    // HFOR, two 16-bit fields and the total length 0x51 = 81, then the three sizes as 64-bit
    // values. Each range follows as a file byte, a 32-bit offset, a 16-bit length and the old
    // bytes.
    const QByteArray body = QByteArray("HFOR") + hex("0100 0300 51000000") +
                            hex("3B00000000000000 1D00000000000000 2F00000000000000") +
                            hex("01 28000000 1400") + c.ranges[0].old +
                            hex("03 01000000 0200 0200") + hex("02 1E000000 0000");
    ASSERT_EQ(bytes.size(), 81);
    EXPECT_EQ(bytes.left(79), body);
    // The last two bytes are a 16-bit CRC (ISO 3309, via qChecksum) over the 79 bytes before them.
    EXPECT_EQ(bytes.right(2),
              bytes::int16(static_cast<qint16>(qChecksum(body, Qt::ChecksumIso3309))));
    EXPECT_EQ(PlanJournal::decode(bytes), c);
    // Cut at any length, or one byte changed anywhere, it is no journal.
    for (qsizetype n = 0; n < bytes.size(); ++n) {
        EXPECT_FALSE(PlanJournal::decode(bytes.left(n))) << n;
        QByteArray flipped = bytes;
        flipped[n] = static_cast<char>(flipped[n] ^ 0x10);
        EXPECT_FALSE(PlanJournal::decode(flipped)) << n;
    }
}

namespace {

// Three plans; then plan 2 updated (its name, class, hours, reset day and
// settings all change) on a disk that dies at the journal's removal: the three
// files hold the new plan 2 and the journal is left, as after a kill at that point.
struct CutUpdate {
    TempDataDir dir;
    PlanFiles plans{dir.path()};
    // The three files before the update, used to check that a rollback puts them back.
    test::FolderBytes before;
    test::FolderBytes after; // without the journal
    QByteArray journal;

    CutUpdate() {
        for (const char* name : {"A", "B", "C"}) {
            EXPECT_TRUE(plans.create(planInput(QString::fromLatin1(name), 1, 20, true, 5)).ok());
        }
        before = test::readDataFiles(dir.path());
        PlanFiles::PlanInput in = planInput(QStringLiteral("B neuf"), 2, 0, false, 17);
        in.arrondi = false;
        in.ajout35 = true;
        // calls is the number of device calls a whole update makes. Failing from that count leaves
        // every plan file written and the journal in place, as the checks below confirm.
        int calls = 0;
        {
            test::FailingDevice counter;
            EXPECT_FALSE(plans.update(2, in));
            calls = counter.calls();
        }
        // The files go back to the three original plans, so the failing update starts from the
        // same bytes.
        test::writeDataFiles(dir.path(), before);
        {
            test::FailingDevice deadAtTheEnd(test::FailingDevice::Mode::FailFrom, calls);
            EXPECT_TRUE(plans.update(2, in).failed());
        }
        after = test::readDataFiles(dir.path());
        // take strips the journal out of after, so after can be compared with folders that have no
        // journal.
        journal = after.take(PlanJournal::fileName());
        EXPECT_FALSE(journal.isEmpty());
        EXPECT_NE(after, before);
    }

    // Goes through readAll, which shows a whole journal's old plans without writing anything.
    QString planTwo() const { return plans.readAll().value().plans.at(1).rec.name(); }
};

} // namespace

// A journal that checks out is put back, whatever the files hold; one cut short
// or damaged was never followed by a write of the plan files and is only removed.
TEST(PlanJournal, LeftoverJournalAtStart) {
    struct Case {
        const char* name;
        std::function<QByteArray(const QByteArray&)> journal;
        bool putBack;
    };
    // The damaged case flips one bit at index 40, inside the first range.
    const std::vector<Case> cases = {
        {"whole", [](const QByteArray& j) { return j; }, true},
        {"cut short", [](const QByteArray& j) { return j.left(j.size() - 3); }, false},
        {"empty", [](const QByteArray&) { return QByteArray(""); }, false},
        {"damaged",
         [](const QByteArray& j) {
             QByteArray d = j;
             d[40] = static_cast<char>(d[40] ^ 0x01);
             return d;
         },
         false},
    };
    for (const Case& c : cases) {
        CutUpdate cut;
        cut.dir.write(PlanJournal::fileName(), c.journal(cut.journal));
        // Readers (the commands that only read) see the plans as they were, and
        // change nothing.
        EXPECT_EQ(cut.planTwo(), c.putBack ? QStringLiteral("B") : QStringLiteral("B neuf"))
            << c.name;
        EXPECT_TRUE(cut.dir.exists(PlanJournal::fileName())) << c.name;

        ASSERT_FALSE(cut.plans.rollBackJournal()) << c.name;
        test::FolderBytes now = test::readDataFiles(cut.dir.path());
        // A whole journal brings back the original bytes; any other journal is removed and the new
        // plan 2 stays.
        EXPECT_EQ(now, c.putBack ? cut.before : cut.after) << c.name;
        EXPECT_TRUE(test::storeInvariantFaults(now).isEmpty()) << c.name;
        // A second start finds nothing to do.
        ASSERT_FALSE(cut.plans.rollBackJournal()) << c.name;
        EXPECT_EQ(test::readDataFiles(cut.dir.path()), now) << c.name;
    }
}

// A journal that cannot be put back is told, and keeps every write of the plan
// files away until it is; the next change then puts it back first.
TEST(PlanJournal, RollBackThatFailsStopsPlanWrites) {
    CutUpdate cut;
    cut.dir.write(PlanJournal::fileName(), cut.journal);
    const test::FolderBytes left = test::readDataFiles(cut.dir.path());
    const auto refused = [](const StoreError& e) {
        return e.code == StoreError::DeviceIo &&
               e.text.startsWith(QStringLiteral("Les forfaits n'ont pas pu être remis comme avant "
                                                "la modification interrompue ("));
    };
    {
        // The device fails from its first call, so the journal cannot be put back.
        test::FailingDevice dead(test::FailingDevice::Mode::FailFrom, 1);
        const StoreError e = cut.plans.rollBackJournal();
        EXPECT_TRUE(refused(e)) << e.text.toStdString();
        // Every writer of the plan files refuses with the same rollback error while the journal
        // stands.
        EXPECT_TRUE(refused(cut.plans.update(1, planInput(QStringLiteral("X")))));
        EXPECT_TRUE(refused(cut.plans.create(planInput(QStringLiteral("X"))).error()));
        EXPECT_TRUE(refused(cut.plans.remove(1, true, {1, 2, 3})));
        EXPECT_TRUE(refused(cut.plans.writeDefault(3)));
        EXPECT_TRUE(refused(cut.plans.repairResetDays()));
    }
    EXPECT_EQ(test::readDataFiles(cut.dir.path()), left) << "nothing written over the journal";
    // readAll still shows the old plan 2 through the journal.
    EXPECT_EQ(cut.planTwo(), QStringLiteral("B"));

    // The disk works again: the next update starts from the plans as they were.
    PlanFiles::PlanInput in = planInput(QStringLiteral("B encore"), 1, 33, true, 9);
    // The update first puts the journal back and then applies the change, so its bytes must equal
    // the same update made on a clean copy of the original files.
    ASSERT_FALSE(cut.plans.update(2, in));
    EXPECT_FALSE(cut.dir.exists(PlanJournal::fileName()));
    test::FolderBytes expected = cut.before;
    {
        TempDataDir other;
        test::writeDataFiles(other.path(), cut.before);
        ASSERT_FALSE(PlanFiles(other.path()).update(2, in));
        expected = test::readDataFiles(other.path());
    }
    EXPECT_EQ(test::readDataFiles(cut.dir.path()), expected);
}
