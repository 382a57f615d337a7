// The bytes a connection carried, from counter readings: the growth of each
// counter, wraps and restarts, and an interface that goes away.
#include "TestEnvironment.h"
#include "monitor/TrafficCount.h"
#include "platform/InterfaceCounters.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <vector>

using namespace horodial;
using horodial::test::TempDataDir;

namespace {

using Reading = TrafficCount::Reading;

constexpr quint64 k32 = quint64(1) << 32;
constexpr quint64 kMax64 = ~quint64(0);

struct Step {
    const char* interfaceName;
    std::optional<Reading> reading; // none: the interface cannot be read
};

struct CountCase {
    const char* name;
    std::vector<Step> steps;
    quint64 received;
    quint64 sent;
};

const std::optional<Reading> kGone;

class Counting : public ::testing::TestWithParam<CountCase> {};

TEST_P(Counting, AddsUpWhatEachReadingGrew) {
    const CountCase& c = GetParam();
    TrafficCount count;
    count.begin();
    for (const Step& s : c.steps) {
        count.add(QString::fromLatin1(s.interfaceName), s.reading);
    }
    EXPECT_EQ(count.received(), c.received);
    EXPECT_EQ(count.sent(), c.sent);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, Counting,
    ::testing::Values(
        // The first reading is the base: what the interface carried before the
        // connection is not its own.
        CountCase{"Normal",
                  {{"ppp0", Reading{5000, 700}},
                   {"ppp0", Reading{5000, 700}},
                   {"ppp0", Reading{6500, 900}},
                   {"ppp0", Reading{9000, 1000}}},
                  4000,
                  300},
        CountCase{"Wrap32", {{"ppp0", Reading{k32 - 100, 10}}, {"ppp0", Reading{50, 20}}}, 150, 10},
        CountCase{"Wrap64", {{"ppp0", Reading{kMax64 - 9, 0}}, {"ppp0", Reading{10, 0}}}, 20, 0},
        // Re-created mid-connection: its counters start again from zero, and
        // everything they show is new.
        CountCase{"ResetToZero",
                  {{"ppp0", Reading{1'000'000, 50'000}},
                   {"ppp0", Reading{1'200'000, 60'000}},
                   {"ppp0", Reading{0, 0}},
                   {"ppp0", Reading{300, 40}}},
                  200'300,
                  10'040},
        CountCase{"ResetWithoutAZeroReading",
                  {{"ppp0", Reading{5'000'000'000, 8'000'000'000}},
                   {"ppp0", Reading{5'000'000'500, 8'000'000'100}},
                   {"ppp0", Reading{700, 80}}},
                  1200,
                  180},
        // Gone: nothing is lost, and it goes on where it is back.
        CountCase{"InterfaceGone",
                  {{"ppp0", Reading{100, 10}},
                   {"ppp0", Reading{400, 60}},
                   {"ppp0", kGone},
                   {"ppp0", kGone}},
                  300,
                  50},
        CountCase{"GoneAndBackRecreated",
                  {{"ppp0", Reading{100, 10}},
                   {"ppp0", Reading{400, 60}},
                   {"ppp0", kGone},
                   {"ppp0", Reading{25, 5}},
                   {"ppp0", Reading{125, 15}}},
                  425,
                  65},
        // Another interface starts from its own first reading.
        CountCase{"AnotherInterface",
                  {{"ppp0", Reading{100, 10}},
                   {"ppp0", Reading{400, 60}},
                   {"wwan0", Reading{9'000'000, 800'000}},
                   {"wwan0", Reading{9'000'100, 800'001}}},
                  400,
                  51},
        CountCase{"NeverRead", {{"ppp0", kGone}, {"ppp0", kGone}}, 0, 0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(TrafficCount, BeginsFromWhatWasCountedAndReportsGrowth) {
    TrafficCount count;
    count.begin(1000, 200);
    EXPECT_FALSE(count.add(QStringLiteral("ppp0"), Reading{50, 50}));
    EXPECT_FALSE(count.add(QStringLiteral("ppp0"), Reading{50, 50}));
    EXPECT_TRUE(count.add(QStringLiteral("ppp0"), Reading{80, 50}));
    EXPECT_EQ(count.lastStep(), (Reading{30, 0}));
    EXPECT_EQ(count.received(), 1030u);
    EXPECT_EQ(count.sent(), 200u);
    EXPECT_FALSE(count.add(QStringLiteral("ppp0"), std::nullopt));
    EXPECT_EQ(count.lastStep(), (Reading{0, 0}));
}

// The system's counter files: read from a folder standing for "/", the interface
// removed and made again.
TEST(InterfaceCounters, ReadsTheStatisticsFilesAndSeesAnInterfaceGo) {
    TempDataDir root;
    const QString folder = root.path() + QStringLiteral("sys/class/net/ppp0/statistics/");
    const auto put = [&](const char* rx, const char* tx) {
        ASSERT_TRUE(QDir().mkpath(folder));
        for (const auto& [name, text] : {std::pair{"rx_bytes", rx}, std::pair{"tx_bytes", tx}}) {
            QFile f(folder + QString::fromLatin1(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(text);
        }
    };
    InterfaceCounters counters(root.path());
    EXPECT_EQ(counters.read(QStringLiteral("ppp0")), std::nullopt);
    put("123\n", "45\n");
    EXPECT_EQ(counters.read(QStringLiteral("ppp0")), (Reading{123, 45}));
    // The files stay open: a new value is read at their start.
    put("18446744073709551615\n", "46\n");
    EXPECT_EQ(counters.read(QStringLiteral("ppp0")), (Reading{kMax64, 46}));
    for (const char* bad : {"", "abc\n", "12x\n", "18446744073709551616\n"}) {
        put(bad, "1\n");
        EXPECT_EQ(counters.read(QStringLiteral("ppp0")), std::nullopt) << bad;
    }
    ASSERT_TRUE(QDir(root.path() + QStringLiteral("sys/class/net/ppp0")).removeRecursively());
    EXPECT_EQ(counters.read(QStringLiteral("ppp0")), std::nullopt);
    put("7\n", "8\n");
    EXPECT_EQ(counters.read(QStringLiteral("ppp0")), (Reading{7, 8}));
    for (const char* name : {"", "..", "../ppp0", "a/b"}) {
        EXPECT_EQ(counters.read(QString::fromLatin1(name)), std::nullopt) << name;
    }
}

TEST(InterfaceCounters, ReadsTheLoopbackOfThisSystem) {
    InterfaceCounters counters;
    const auto r = counters.read(QStringLiteral("lo"));
    EXPECT_TRUE(r.has_value());
}

} // namespace
