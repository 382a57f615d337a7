#include "history/HistoryLine.h"
#include "history/HistoryLineStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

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

namespace {

// The order afficon gives, written plainly: a stable sort on the year, the
// month characters, the day characters and the folded text, newest first when
// ordretri is 1, a separator wherever the month characters change.
std::vector<HistoryLine> plainOrder(std::vector<HistoryLine> lines, int ordretri) {
    const auto unitAt = [](const QString& t, qsizetype i) -> int {
        return i < t.size() ? t.at(i).unicode() : -1;
    };
    const auto key = [&](const HistoryLine& l) {
        return std::tuple(l.year, unitAt(l.text, 3), unitAt(l.text, 4), unitAt(l.text, 0),
                          unitAt(l.text, 1));
    };
    std::erase_if(lines, [](const HistoryLine& l) { return isHistorySeparator(l.text); });
    std::stable_sort(lines.begin(), lines.end(), [&](const HistoryLine& a, const HistoryLine& b) {
        if (key(a) != key(b)) {
            return key(a) < key(b);
        }
        return compareFolded(a.text, b.text) < 0;
    });
    if (ordretri == 1) {
        std::reverse(lines.begin(), lines.end());
    }
    std::vector<HistoryLine> out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0 && std::tuple(unitAt(lines[i].text, 3), unitAt(lines[i].text, 4)) !=
                         std::tuple(unitAt(lines[i - 1].text, 3), unitAt(lines[i - 1].text, 4))) {
            out.push_back({historySeparator(), 0, 0});
        }
        out.push_back(lines[i]);
    }
    return out;
}

// Lines drawn from few characters so that they tie often: dates, case, accents,
// characters above U+007F where the date is read, NUL against a shorter line,
// lines of a few characters, separators, years out of the 16-bit range.
std::vector<HistoryLine> tyingLines(std::mt19937& random, int count, bool odd) {
    using namespace std::string_literals;
    const std::u16string plain = u" 0123-hHaA"s;
    const std::u16string unusual = u" 1-aAéÉ\u00ff\u0100\u03a3\u03c3\u0000*"s;
    const std::u16string& alphabet = odd ? unusual : plain;
    std::vector<HistoryLine> lines;
    for (int i = 0; i < count; ++i) {
        if (random() % 17 == 0) {
            lines.push_back({historySeparator(), 0, 0});
            continue;
        }
        QString text;
        const int length = odd ? int(random() % 12) : 10 + int(random() % 4);
        for (int k = 0; k < length; ++k) {
            text += QChar(alphabet[random() % alphabet.size()]);
        }
        int year = 2000 + int(random() % 3);
        if (odd && random() % 5 == 0) {
            year = random() % 2 ? 40000 : -40000;
        }
        lines.push_back({text, i + 1, year});
    }
    return lines;
}

} // namespace

TEST(Afficon, SameOrderAsAPlainStableSort) {
    std::mt19937 random(16);
    for (int round = 0; round < 40; ++round) {
        const bool odd = round % 2 == 1;
        const auto lines = tyingLines(random, 1 + round * 25, odd);
        for (const int ordre : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "round " << round << " ordre " << ordre);
            ASSERT_EQ(afficon(lines, ordre), plainOrder(lines, ordre));
        }
    }
}

// The window's store of lines: filled, reordered twice (separators dropped and
// rebuilt each time), it holds what afficon gives, texts, item data and years.
TEST(Afficon, StoreOfLinesReordersAsAfficon) {
    std::mt19937 random(5);
    HistoryLineStore store;
    for (int round = 0; round < 6; ++round) {
        auto lines = tyingLines(random, 1 + round * 60, round % 2 == 1);
        // A separator with spaces around it is dropped too.
        lines.push_back({QStringLiteral("  *  *  *  *  *  "), 0, 0});
        store.clear();
        for (const HistoryLine& l : lines) {
            store.line(l.text, l.data, l.year);
        }
        std::vector<HistoryLine> expected = lines;
        for (const int ordre : {1, 0, 1}) {
            SCOPED_TRACE(testing::Message() << "round " << round << " ordre " << ordre);
            store.reorder(ordre);
            expected = afficon(std::move(expected), ordre);
            std::vector<HistoryLine> held;
            for (std::size_t i = 0; i < store.size(); ++i) {
                held.push_back(store.at(i));
            }
            ASSERT_EQ(held, expected);
        }
    }
}

TEST(Afficon, CaseAndLengthDecideBetweenLinesOfOneDate) {
    // "a" and "A" are equal, so those lines keep their order; a line that ends
    // first comes before one that goes on with a NUL.
    const std::vector<HistoryLine> lines = {
        {QStringLiteral(" 1- 2-02 B"), 1, 2002},
        {QStringLiteral(" 1- 2-02 a"), 2, 2002},
        {QStringLiteral(" 1- 2-02 A"), 3, 2002},
        {QStringLiteral(" 1- 2-02 a") + QChar(0), 4, 2002},
        {QStringLiteral(" 1- 2-02 "), 5, 2002},
        {QString::fromUtf8(" 1- 2-02 É"), 6, 2002},
        {QString::fromUtf8(" 1- 2-02 é"), 7, 2002},
    };
    EXPECT_EQ(dataOf(afficon(lines, 0)), (std::vector<int>{5, 2, 3, 4, 1, 6, 7}));
}
