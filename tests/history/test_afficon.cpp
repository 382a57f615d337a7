#include "history/HistoryLine.h"

#include <gtest/gtest.h>

using namespace horodial;

namespace {

HistoryLine line(int day, int month, int year, const char* rest, int data) {
    auto esp = [](int v) { return v <= 9 ? QStringLiteral(" %1").arg(v) : QString::number(v); };
    return {esp(day) + QLatin1Char('-') + esp(month) + QLatin1Char('-') +
                QString::number(year).mid(2, 2) + QLatin1Char(' ') + QString::fromUtf8(rest),
            data, year};
}

// Item data of each line, 0 for a separator (checked to be one).
std::vector<int> dataOf(const std::vector<HistoryLine>& lines) {
    std::vector<int> out;
    for (const auto& l : lines) {
        if (l.data == 0) {
            EXPECT_EQ(l.text, historySeparator());
        }
        out.push_back(l.data);
    }
    return out;
}

} // namespace

TEST(Afficon, MonthsWithSeparatorsBothWays) {
    const std::vector<HistoryLine> lines = {
        line(3, 2, 2002, " 1h 0' 0  A", 4),  line(12, 1, 2002, " 0h10' 0  A", 2),
        line(28, 3, 2002, " 0h 1' 0  A", 5), line(5, 1, 2002, " 2h 0' 0  A", 1),
        line(12, 1, 2002, " 0h 9' 0  A", 3),
    };
    struct Case {
        int ordre;
        std::vector<int> data;
    };
    const Case cases[] = {
        {0, {1, 3, 2, 0, 4, 0, 5}},
        {1, {5, 0, 4, 0, 2, 3, 1}},
        {7, {1, 3, 2, 0, 4, 0, 5}},
    };
    for (const Case& c : cases) {
        const auto sorted = afficon(lines, c.ordre);
        EXPECT_EQ(dataOf(sorted), c.data) << c.ordre;
        for (const auto& l : sorted) {
            // Each line keeps its own item data and year.
            for (const auto& in : lines) {
                if (in.text == l.text) {
                    EXPECT_EQ(in.data, l.data);
                    EXPECT_EQ(in.year, l.year);
                }
            }
        }
    }
}

TEST(Afficon, FourDigitYearsAndSeparatorsOnMonthDigitsOnly) {
    const std::vector<HistoryLine> lines = {
        line(1, 3, 2026, "x", 6), line(4, 3, 2001, "x", 2), line(30, 12, 1999, "x", 1),
        line(2, 3, 2002, "x", 3), line(9, 3, 2002, "x", 4), line(15, 4, 2002, "x", 5),
    };
    EXPECT_EQ(dataOf(afficon(lines, 0)), (std::vector<int>{1, 0, 2, 3, 4, 0, 5, 0, 6}));
    EXPECT_EQ(dataOf(afficon(lines, 1)), (std::vector<int>{6, 0, 5, 0, 4, 3, 2, 0, 1}));
}

TEST(Afficon, ResortingABuiltListDropsOldSeparators) {
    const std::vector<HistoryLine> lines = {line(3, 2, 2002, "a", 1), line(3, 1, 2002, "b", 2),
                                            line(3, 1, 2002, "c", 3)};
    const auto oldest = afficon(lines, 0);
    const auto newest = afficon(oldest, 1);
    EXPECT_EQ(newest, afficon(lines, 1));
    EXPECT_EQ(afficon(newest, 0), oldest);
    EXPECT_EQ(dataOf(newest), (std::vector<int>{1, 0, 3, 2}));
}

TEST(Afficon, SameDayFollowsTheTextOfTheLine) {
    const std::vector<HistoryLine> lines = {line(12, 5, 2002, "10h 0' 0", 1),
                                            line(12, 5, 2002, " 9h 0' 0", 2),
                                            line(5, 5, 2002, "20h 0' 0", 3)};
    EXPECT_EQ(dataOf(afficon(lines, 0)), (std::vector<int>{3, 2, 1}));
    EXPECT_TRUE(afficon({}, 1).empty());
}
