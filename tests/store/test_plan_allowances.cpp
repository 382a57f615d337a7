#include "TestEnvironment.h"
#include "store/PlanAllowances.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace horodial;
using horodial::test::TempDataDir;

// Written, read back, changed and removed: the file holds one line a plan, in
// plan-number order, and is written only when something changes.
TEST(PlanAllowances, SetReadAndRemoveWithThePlan) {
    TempDataDir dir;
    PlanAllowances file(dir.path());
    ASSERT_TRUE(file.readAll().ok());
    EXPECT_TRUE(file.readAll().value().empty());
    EXPECT_FALSE(QFile::exists(file.path())); // reading creates nothing

    ASSERT_FALSE(file.set(3, QStringLiteral("Orange "), 150).failed());
    ASSERT_FALSE(file.set(1, QStringLiteral("Free"), 2000).failed());
    EXPECT_EQ(dir.read(PlanAllowances::fileName()),
              QByteArray("HVOLFAI 1\n1\t2000\tFree\n3\t150\tOrange\n"));
    const auto list = file.readAll();
    ASSERT_TRUE(list.ok());
    EXPECT_EQ(PlanAllowances::of(list.value(), 3, QStringLiteral("Orange")), 150);
    EXPECT_EQ(PlanAllowances::of(list.value(), 1, QStringLiteral(" Free   ")), 2000);
    EXPECT_EQ(PlanAllowances::of(list.value(), 2, QStringLiteral("Free")), std::nullopt);

    // A save without an allowance, and a deletion, each drop the plan's line.
    ASSERT_FALSE(file.set(1, QStringLiteral("Free"), std::nullopt).failed());
    ASSERT_FALSE(file.remove(3).failed());
    EXPECT_EQ(dir.read(PlanAllowances::fileName()), QByteArray("HVOLFAI 1\n"));
}

// A line left for a number whose plan is gone (a deletion cut short, plan files
// restored from a copy) never applies to the plan that now bears the number,
// and saving that plan replaces it.
TEST(PlanAllowances, AStaleNumberNeverAppliesToAnotherPlan) {
    TempDataDir dir;
    PlanAllowances file(dir.path());
    ASSERT_FALSE(file.set(2, QStringLiteral("Ancien"), 500).failed());
    EXPECT_EQ(PlanAllowances::of(file.readAll().value(), 2, QStringLiteral("Nouveau")),
              std::nullopt);
    ASSERT_FALSE(file.set(2, QStringLiteral("Nouveau"), std::nullopt).failed());
    EXPECT_EQ(dir.read(PlanAllowances::fileName()), QByteArray("HVOLFAI 1\n"));
}

// A damaged file is reported and never written over: the allowances it may
// still hold are not lost to a save.
TEST(PlanAllowances, ADamagedFileIsReportedAndKept) {
    const QList<QByteArray> damaged = {
        "HVOLFAI 2\n",                      // a version we do not know
        "HVOLFAI 1\n1\t150\tOrange",        // cut short
        "HVOLFAI 1\n1\t0\tOrange\n",        // no allowance
        "HVOLFAI 1\n256\t150\tOrange\n",    // no such plan number
        "HVOLFAI 1\n1\t1,5\tOrange\n",      // not a number
        "HVOLFAI 1\n1\t150\tA\n1\t20\tB\n", // one number twice
        "HVOLFAI 1\n1\t150\n",              // a field missing
    };
    for (const QByteArray& bytes : damaged) {
        TempDataDir dir;
        dir.write(PlanAllowances::fileName(), bytes);
        PlanAllowances file(dir.path());
        const auto read = file.readAll();
        ASSERT_FALSE(read.ok()) << bytes.constData();
        EXPECT_EQ(read.error().code, StoreError::BadFileFormat);
        EXPECT_TRUE(read.error().text.contains(PlanAllowances::fileName()));
        EXPECT_EQ(file.set(1, QStringLiteral("Orange"), 100).code, StoreError::BadFileFormat);
        EXPECT_EQ(dir.read(PlanAllowances::fileName()), bytes);
    }
}
