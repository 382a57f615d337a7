/*
 * Checks the history builder against fixed expectations. chargeOf turns a tariff class and a
 * duration into a cost and a tariff label. buildHistory turns a fixture's plans and connection
 * records into the connection list (list2), the plan and total lines (list3), bar updates and the
 * minutes left per plan (list1). Each test fills a fresh HistoryFixture through addPlan and add,
 * then calls build or buildHistory with a date mode, today's date and a plan filter, where -1
 * shows every plan. The last test checks that the whole list equals afficon over lines built one
 * record at a time, and that a HistoryLineSink receives the same lines.
 */
#include "HistoryFixture.h"
#include "history/HistoryBuilder.h"
#include "shared/Align.h"
#include "shared/Colours.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace horodial;
using horodial::test::HistoryFixture;

namespace {

// Keeps only the text of each line, so a whole list3 can be compared with one QStringList while
// its data fields are checked apart.
QStringList texts(const std::vector<ListLine>& lines) {
    QStringList out;
    for (const auto& l : lines) {
        out << l.text;
    }
    return out;
}

} // namespace

// Each row gives a tariff class, a duration and either the cost in francs or -1 when chargeOf must
// leave francs empty; the label is checked in every row.
TEST(Charge, CostAndTariffTextByClass) {
    struct Case {
        int tarif, h, m, s;
        double francs; // < 0: no cost
        const char* text;
    };
    // The rows show a floor of 0.698 francs for short calls under classes 2 and 0 (one second and
    // 1'45 cost the same), and a zero duration gives "---" even for a costed class. Class 1 still
    // gives " Forfait" at zero, and classes 5, 6, 9 and 255 all fall to " Inconnu".
    const Case cases[] = {
        {2, 1, 5, 30, 9.728, " Normal"},
        {2, 0, 1, 45, 0.698, " Normal"},
        {2, 0, 2, 0, 0.838, " Normal"},
        {2, 0, 0, 1, 0.698, " Normal"},
        {3, 0, 2, 0, 0.838, "D"},
        {7, 0, 2, 0, 0.803, "PP"},
        {8, 1, 0, 0, 0.698 + 0.105 * 59, "DP"},
        {0, 2, 10, 0, 9.63, " Malicio"},
        {0, 1, 7, 59, 4.73 + 0.49, " Malicio"},
        {0, 0, 3, 40, 0.698 + 0.14, " Malicio"},
        {0, 0, 0, 20, 0.698, " Malicio"},
        {1, 3, 0, 0, -1, " Forfait"},
        {4, 3, 0, 0, -1, " Gratuit"},
        {2, 0, 0, 0, -1, "---"},
        {0, 0, 0, 0, -1, "---"},
        {8, 0, 0, 0, -1, "---"},
        {1, 0, 0, 0, -1, " Forfait"},
        {5, 1, 0, 0, -1, " Inconnu"},
        {6, 1, 0, 0, -1, " Inconnu"},
        {9, 1, 0, 0, -1, " Inconnu"},
        {255, 0, 0, 0, -1, " Inconnu"},
    };
    for (const Case& c : cases) {
        const Charge ch = chargeOf(c.tarif, c.h, c.m, c.s);
        SCOPED_TRACE(testing::Message() << c.tarif << " " << c.h << "h" << c.m << "'" << c.s);
        EXPECT_EQ(ch.tariffText, QString::fromUtf8(c.text));
        // ASSERT stops the row when presence differs, so the dereference below never reads an
        // empty optional.
        ASSERT_EQ(ch.francs.has_value(), c.francs >= 0);
        if (ch.francs) {
            EXPECT_NEAR(*ch.francs, c.francs, 1e-9);
        }
    }
}

// A single class-2 connection of 1h5'30 on a plan with 20 hours costs 9,73F, which is the 9.728 of
// the first chargeOf row rounded; the euro column shows 1,48€.
TEST(HistoryBuilder, LineWithCostTotalsAndWideList) {
    HistoryFixture f;
    const int p = f.addPlan(QStringLiteral("Wanadoo"), 1, 20, 1, true);
    f.add(1, 5, 30, 5, 3, 2002, p, 2);
    const HistoryResult r = f.build(DateMode::All, 10, 3, 2002);
    // list2 carries the record number as data, here 1 for the only record.
    ASSERT_EQ(r.list2.size(), 1u);
    EXPECT_EQ(r.list2[0].text,
              QString::fromUtf8(" 5- 3-02  1h 5'30  Wanadoo          1,48€  9,73F   Normal"));
    EXPECT_EQ(r.list2[0].data, 1);
    EXPECT_TRUE(r.hasCost);
    EXPECT_EQ(r.list2Width, 12900);
    // With a cost, list3 opens with the cost line and a blank line, then one line per plan (name,
    // time used, hours and "Actif"), a blank line and the total.
    EXPECT_EQ(texts(r.list3),
              (QStringList{QString::fromUtf8("Coût : 01,48€  09,73F "), QString(),
                           QStringLiteral("Wanadoo           1h 5'30 - 20h  Actif "), QString(),
                           QStringLiteral("       TOTAL :    1h 5'30")}));
    // A plan line carries the plan number as data, so a selection in list3 can name its plan.
    EXPECT_EQ(r.list3[2].data, p);
    EXPECT_EQ(r.label68, QStringLiteral("1 connexion"));
}

// Each row sets the log's tailecr and the input's resol and expects a list2Width. Only class 2
// among the tariffs used here yields a cost, and only then do hasCost and the "Coût : " first line
// appear.
TEST(HistoryBuilder, NoCostGivesNoCostLineAndTheNarrowWidth) {
    struct Case {
        qint16 tailecr;
        int resol;
        int tarif;
        int width;
    };
    // Costed rows (tarif 2) get the larger width of each pair: 5700 against 7400 for the same
    // tailecr and resol.
    const Case cases[] = {
        {0, 1024, 1, 10000},   {0, 800, 4, 8000},    {640, 1024, 1, 5700}, {640, 1024, 2, 7400},
        {800, 1024, 2, 10000}, {1234, 640, 1, 5700}, {1234, 640, 2, 7400}, {1024, 800, 1, 10000},
    };
    for (const Case& c : cases) {
        HistoryFixture f;
        f.log.tailecr = c.tailecr;
        const int p = f.addPlan(QStringLiteral("Club"), 2, 0, 1, false);
        f.add(0, 40, 0, 2, 3, 2002, p, c.tarif);
        HistoryInput in = f.input(DateMode::All, 10, 3, 2002);
        in.resol = c.resol;
        const HistoryResult r = buildHistory(in);
        SCOPED_TRACE(testing::Message() << c.tailecr << " " << c.resol << " " << c.tarif);
        EXPECT_EQ(r.list2Width, c.width);
        EXPECT_EQ(r.hasCost, c.tarif == 2);
        EXPECT_EQ(r.list3.front().text.startsWith(QString::fromUtf8("Coût : ")), c.tarif == 2);
    }
}

// Four of the five records must be dropped: plan 0, a deleted record, a plan marked deleted, and
// plan 7 with only two plans; only the fifth, numbered 5, survives.
TEST(HistoryBuilder, SkipsRecordsWithoutALivePlan) {
    HistoryFixture f;
    const int live = f.addPlan(QStringLiteral("Live"), 2, 0, 1, false);
    const int gone = f.addPlan(QStringLiteral("Gone"), 1, 10, 1, true, true);
    f.add(0, 1, 0, 1, 3, 2002, 0, 2);          // no plan
    f.add(0, 2, 0, 1, 3, 2002, live, 2, true); // deleted record
    f.add(0, 3, 0, 1, 3, 2002, gone, 1);       // deleted plan
    f.add(0, 4, 0, 1, 3, 2002, 7, 2);          // plan number above the count
    const int kept = f.add(0, 5, 0, 1, 3, 2002, live, 4);
    // numero is a float, and a value just above 5 must still show as record 5 in data.
    f.log.records[static_cast<std::size_t>(kept - 1)].numero = 5.0001f; // read rounded
    const HistoryResult r = f.build(DateMode::All, 10, 3, 2002);
    ASSERT_EQ(r.list2.size(), 1u);
    EXPECT_EQ(r.list2[0].data, 5);
    EXPECT_TRUE(r.list2[0].text.contains(QStringLiteral(" 5' 0  Live")));
    // Only the kept record's 5 minutes reach the total, so skipped records add nothing to the time
    // either.
    EXPECT_EQ(r.list3.back().text, QStringLiteral("       TOTAL :    0h 5' 0"));
    EXPECT_TRUE(r.list1.isEmpty()); // the deleted active plan has no bar
}

// The plan has 20 hours and reset day 15, so a shown 1h connection leaves 1200 - 60 = 1140 minutes
// in list1, and a hidden one leaves the full 1200.
TEST(HistoryBuilder, CurrentPeriodByResetDay) {
    struct Case {
        int day, month, year; // the connection
        int todayD, todayM, todayY;
        bool shown;
    };
    // The period starts on the reset day of the current month once today has reached it, otherwise
    // on that day of the previous month, and only in the year it falls in.
    const Case cases[] = {
        // Reset day 15, today 10 March: from 15 February on.
        {14, 2, 2002, 10, 3, 2002, false},
        {15, 2, 2002, 10, 3, 2002, true},
        {28, 2, 2002, 10, 3, 2002, true},
        {1, 3, 2002, 10, 3, 2002, true},
        {31, 3, 2002, 10, 3, 2002, true},
        {15, 2, 2001, 10, 3, 2002, false},
        // Today 20 March: from 15 March on, nothing of February.
        {15, 2, 2002, 20, 3, 2002, false},
        {14, 3, 2002, 20, 3, 2002, false},
        {15, 3, 2002, 20, 3, 2002, true},
        // Today 10 January: December of the previous year from the 15th.
        {15, 12, 2001, 10, 1, 2002, true},
        {14, 12, 2001, 10, 1, 2002, false},
        {15, 12, 2002, 10, 1, 2002, false},
        {5, 1, 2002, 10, 1, 2002, true},
        // December: December of the previous year never counts.
        {20, 12, 2001, 20, 12, 2002, false},
        {20, 12, 2001, 10, 12, 2002, false},
        {15, 12, 2002, 20, 12, 2002, true},
        {16, 11, 2002, 20, 12, 2002, false},
        {16, 11, 2002, 10, 12, 2002, true},
    };
    for (const Case& c : cases) {
        HistoryFixture f;
        const int p = f.addPlan(QStringLiteral("Plan"), 1, 20, 15, true);
        f.add(1, 0, 0, c.day, c.month, c.year, p, 1);
        const HistoryResult r = f.build(DateMode::CurrentPeriod, c.todayD, c.todayM, c.todayY);
        SCOPED_TRACE(testing::Message() << c.day << "/" << c.month << "/" << c.year << " today "
                                        << c.todayD << "/" << c.todayM << "/" << c.todayY);
        EXPECT_EQ(r.connectionCount, c.shown ? 1 : 0);
        EXPECT_EQ(r.list1, QStringList{(c.shown ? QStringLiteral("1140#Plan")
                                                : QStringLiteral("1200#Plan"))});
    }
}

// Plan A resets on the 1st and B on the 20th, so on 10 March A counts only 2 March (600 - 180 =
// 420 minutes left) and B counts 25 February (600 - 120 = 480). The 25 February record of A falls
// outside A's period, giving two connections in all.
TEST(HistoryBuilder, EachPlanHasItsOwnPeriod) {
    HistoryFixture f;
    const int a = f.addPlan(QStringLiteral("A"), 1, 10, 1, true);
    const int b = f.addPlan(QStringLiteral("B"), 1, 10, 20, true);
    f.add(1, 0, 0, 25, 2, 2002, a, 1);
    f.add(2, 0, 0, 25, 2, 2002, b, 1);
    f.add(3, 0, 0, 2, 3, 2002, a, 1);
    const HistoryResult r = f.build(DateMode::CurrentPeriod, 10, 3, 2002);
    EXPECT_EQ(r.connectionCount, 2);
    EXPECT_EQ(r.list1, (QStringList{QStringLiteral("420#A"), QStringLiteral("480#B")}));
}

// A 20 hour plan gives 1200 minutes. For 19h30 used = 1170 / 1200 * 100 = 97.5, so the bar is 5490
// - 5352.75 = 137.25 wide, and 30 minutes are left. At or past 20h the bar takes 5535, the colour
// of 100 and white text.
TEST(HistoryBuilder, PlanBarCaptionsWidthsAndMinutesLeft) {
    struct Case {
        int h, m, s;
        const char* caption;
        const char* list1;
        bool white;
        bool fullWidth;
    };
    // Seconds are dropped from minutes left: 12h0'59 still leaves 480. Over the plan, list1 goes
    // negative (21h15 gives -75) and the caption turns to "Hors forfait".
    const Case cases[] = {
        {19, 30, 0, "Forfait20 reste : 00h30'", "30#Forfait20", false, false},
        {12, 0, 0, "Forfait20 reste : 8h", "480#Forfait20", false, false},
        {12, 0, 59, "Forfait20 reste : 8h", "480#Forfait20", false, false},
        {0, 0, 0, "Forfait20 reste : 20h", "1200#Forfait20", false, false},
        {21, 15, 0, "Forfait20 Hors forfait : 1h15'", "-75#Forfait20", true, true},
        {20, 0, 40, "Forfait20 Epuisé.", "0#Forfait20", true, true},
        {20, 0, 0, "Forfait20 Epuisé.", "0#Forfait20", true, true},
    };
    for (const Case& c : cases) {
        HistoryFixture f;
        f.addPlan(QStringLiteral("Other"), 2, 0, 1, false);
        const int p = f.addPlan(QStringLiteral("Forfait20"), 1, 20, 1, true);
        // Split over two records so that the carries are exercised.
        f.add(c.h / 2, c.m / 2, c.s / 2, 2, 3, 2002, p, 1);
        // The second half takes the remainder, so odd values such as 15 minutes split 7 + 8 and
        // both halves still sum to the row's time.
        f.add(c.h - c.h / 2, c.m - c.m / 2, c.s - c.s / 2, 3, 3, 2002, p, 1);
        f.add(5, 0, 0, 4, 3, 2002, p, 2); // another class: no effect on the bar
        const HistoryResult r = f.build(DateMode::CurrentPeriod, 10, 3, 2002);
        SCOPED_TRACE(c.caption);
        const BarUpdate& bar = r.bars[0];
        ASSERT_TRUE(bar.updated);
        EXPECT_EQ(bar.caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(r.list1, QStringList{QString::fromUtf8(c.list1)});
        EXPECT_EQ(bar.whiteText, c.white);
        const double used = (60.0 * c.h + c.m) / 1200 * 100;
        if (c.fullWidth) {
            EXPECT_EQ(bar.width, 5535);
            EXPECT_EQ(bar.colour, coul(100));
        } else {
            EXPECT_NEAR(bar.width, 5490 - 5490 * used / 100, 1e-6);
            EXPECT_EQ(bar.colour, coul(used));
        }
        // Only the bar of the active plan changes; the bar of the plan "Other" keeps updated
        // false.
        for (std::size_t k = 1; k < r.bars.size(); ++k) {
            EXPECT_FALSE(r.bars[k].updated);
        }
    }
}

// Bars and list1 need both the current period mode and no plan filter. The March range and the
// period from 1 March both hold the 2 March record, so the connection count stays 1 in every row.
TEST(HistoryBuilder, BarsAndMinutesOnlyForTheCurrentPeriodOfAllPlans) {
    HistoryFixture f;
    const int p = f.addPlan(QStringLiteral("F"), 1, 20, 1, true);
    f.add(1, 0, 0, 2, 3, 2002, p, 1);
    struct Case {
        DateMode mode;
        int filter;
        bool bars;
    };
    const Case cases[] = {{DateMode::CurrentPeriod, -1, true},
                          {DateMode::All, -1, false},
                          {DateMode::ChosenRange, -1, false},
                          {DateMode::CurrentPeriod, 0, false}};
    for (const Case& c : cases) {
        HistoryInput in = f.input(c.mode, 10, 3, 2002, c.filter);
        in.rangeStart = {2002, 3, QStringLiteral("1")};
        in.rangeEnd = {2002, 3, QStringLiteral("31")};
        const HistoryResult r = buildHistory(in);
        EXPECT_EQ(r.bars[0].updated, c.bars);
        EXPECT_EQ(r.list1.isEmpty(), !c.bars);
        EXPECT_EQ(r.connectionCount, 1);
        // Plan lines appear without a plan filter in every mode.
        EXPECT_EQ(r.list3.front().text.startsWith(QStringLiteral("F  ")), c.filter == -1);
    }
}

// With plan p filtered (its zero-based index p - 1), the "Hors Forfait" line sums only the record
// of class 2 on that plan. Rows show minute and second carries within that time, and an empty plan
// still gets a zeroed line.
TEST(HistoryBuilder, OutOfPlanTimeWithAPlanFilter) {
    struct Case {
        int h1, m1, s1, h2, m2, s2;
        const char* line;
    };
    const Case cases[] = {
        {1, 0, 20, 0, 30, 40, "Hors Forfait :    0h30'40"},
        {0, 0, 30, 0, 59, 40, "Hors Forfait :    0h59'40"},
        {0, 0, 0, 0, 0, 0, "Hors Forfait :    0h 0' 0"},
    };
    for (const Case& c : cases) {
        HistoryFixture f;
        f.addPlan(QStringLiteral("Other"), 2, 0, 1, false);
        const int p = f.addPlan(QStringLiteral("F"), 1, 20, 1, true);
        if (c.h1 + c.m1 + c.s1 > 0) {
            f.add(c.h1, c.m1, c.s1, 2, 3, 2002, p, 1);
            f.add(c.h2, c.m2, c.s2, 3, 3, 2002, p, 2);
        }
        f.add(4, 0, 0, 3, 3, 2002, 1, 2); // another plan: filtered out
        const HistoryResult r = f.build(DateMode::All, 10, 3, 2002, p - 1);
        SCOPED_TRACE(c.line);
        // When a cost is present, the cost line and its blank line come first, so the wanted line
        // moves down by two.
        const qsizetype first = r.hasCost ? 2 : 0;
        ASSERT_EQ(static_cast<qsizetype>(r.list3.size()), first + 3);
        EXPECT_EQ(r.list3[static_cast<std::size_t>(first)].text, QString::fromUtf8(c.line));
        EXPECT_TRUE(r.list1.isEmpty());
        EXPECT_FALSE(r.bars[0].updated);
    }
}

// With no plan, the only record names a plan that does not exist, so list2 holds one placeholder
// line with data and year 0. The total reads "---", and this is so with and without a filter.
TEST(HistoryBuilder, NoPlanAtAll) {
    HistoryFixture f;
    f.add(1, 0, 0, 2, 3, 2002, 1, 2); // names a plan that does not exist
    for (int filter : {-1, 0}) {
        const HistoryResult r = f.build(DateMode::CurrentPeriod, 10, 3, 2002, filter);
        ASSERT_EQ(r.list2.size(), 1u);
        EXPECT_EQ(r.list2[0], (HistoryLine{QStringLiteral("Pas de connexion"), 0, 0}));
        EXPECT_EQ(r.list3.back().text, QStringLiteral("       TOTAL : ---"));
        EXPECT_EQ(r.label68, QStringLiteral("Pas de connexion"));
        EXPECT_FALSE(r.hasCost);
    }
}

// Records in February and March give a separator line at index 1 in list2. The totals carry
// seconds and minutes: 40'50 + 30'20 = 71'10, shown as 1h11'10. The zero length record still
// counts in "3 connexions".
TEST(HistoryBuilder, ThreeConnectionsOverTwoMonthsAndGrandTotalCarry) {
    HistoryFixture f;
    const int a = f.addPlan(QStringLiteral("A"), 2, 0, 1, false);
    const int b = f.addPlan(QStringLiteral("B"), 4, 0, 1, false);
    f.add(0, 40, 50, 20, 2, 2002, a, 4);
    f.add(0, 30, 20, 3, 3, 2002, b, 4);
    f.add(0, 0, 0, 1, 3, 2002, a, 4);
    const HistoryResult r = f.build(DateMode::All, 10, 3, 2002);
    EXPECT_EQ(r.list2.size(), 4u);
    EXPECT_EQ(r.list2[1], (HistoryLine{historySeparator(), 0, 0}));
    EXPECT_EQ(r.label68, QStringLiteral("3 connexions"));
    EXPECT_EQ(texts(r.list3), (QStringList{QStringLiteral("A                 0h40'50"),
                                           QStringLiteral("B                 0h30'20"), QString(),
                                           QStringLiteral("       TOTAL :    1h11'10")}));
}

// Range days are strings and are normalised past the month's end, so 31 April reaches 1 May and
// day 0 is 31 March. Both ends are included. An empty start day, a start after the end, or a day
// too large to use give no connection.
TEST(HistoryBuilder, ChosenRangeIncludesBothEndsWithNormalisedDays) {
    HistoryFixture f;
    const int p = f.addPlan(QStringLiteral("P"), 4, 0, 1, false);
    f.add(0, 1, 0, 31, 3, 2002, p, 4);
    f.add(0, 2, 0, 1, 4, 2002, p, 4);
    f.add(0, 3, 0, 30, 4, 2002, p, 4);
    f.add(0, 4, 0, 1, 5, 2002, p, 4);
    f.add(0, 5, 0, 2, 5, 2002, p, 4);
    struct Case {
        RangeEnd start, end;
        int count;
    };
    const Case cases[] = {
        {{2002, 4, QStringLiteral("1")}, {2002, 4, QStringLiteral("30")}, 2},
        {{2002, 4, QStringLiteral("1")}, {2002, 4, QStringLiteral("31")}, 3}, // 31 April is 1 May
        {{2002, 3, QStringLiteral("31")}, {2002, 5, QStringLiteral("2")}, 5},
        {{2002, 4, QStringLiteral("0")}, {2002, 4, QStringLiteral("1")}, 2}, // day 0 is 31 March
        {{2002, 4, QString()}, {2002, 4, QStringLiteral("30")}, 0},          // no start day
        {{2002, 5, QStringLiteral("1")}, {2002, 4, QStringLiteral("1")}, 0},
        {{2002, 1, QStringLiteral("99999999999")}, {2002, 4, QStringLiteral("30")}, 0},
    };
    for (const Case& c : cases) {
        HistoryInput in = f.input(DateMode::ChosenRange, 10, 3, 2002);
        in.rangeStart = c.start;
        in.rangeEnd = c.end;
        SCOPED_TRACE(testing::Message()
                     << c.start.day.toStdString() << " " << c.end.day.toStdString());
        EXPECT_EQ(buildHistory(in).connectionCount, c.count);
    }
}

// Only ordre 1 puts the later record (number 2, from 2001) first and ticks invertedChecked; 0 and
// 7 both keep the stored order.
TEST(HistoryBuilder, OrderFollowsTheStoredOrder) {
    HistoryFixture f;
    const int p = f.addPlan(QStringLiteral("P"), 4, 0, 1, false);
    f.add(0, 1, 0, 5, 3, 1999, p, 4);
    f.add(0, 2, 0, 5, 3, 2001, p, 4);
    for (qint16 ordre : {qint16(0), qint16(1), qint16(7)}) {
        f.log.ordre = ordre;
        const HistoryResult r = f.build(DateMode::All, 10, 3, 2002);
        ASSERT_EQ(r.list2.size(), 2u);
        EXPECT_EQ(r.list2[0].data, ordre == 1 ? 2 : 1);
        EXPECT_EQ(r.invertedChecked, ordre == 1);
    }
}

// Out of range fields, a count of 40 with one record read, and a plan count above the plans given
// must not stop the build. A plan active with 0 hours shows "Epuisé." at once, and a default
// HistoryInput gives the empty message.
TEST(HistoryBuilder, SurvivesDamagedInput) {
    HistoryFixture f;
    const int p = f.addPlan(QStringLiteral("P"), 1, 0, 0, true); // active without hours
    f.add(255, 255, 255, 0, 0, -5, p, 1);
    f.log.count = 40; // more than the records read
    f.plans.count = 9;
    const HistoryResult r = f.build(DateMode::All, 10, 3, 2002);
    EXPECT_EQ(r.connectionCount, 1);
    const HistoryResult cur = f.build(DateMode::CurrentPeriod, 10, 3, 2002);
    EXPECT_TRUE(cur.bars[0].updated);
    EXPECT_EQ(cur.bars[0].caption, QString::fromUtf8("P Epuisé."));
    HistoryInput none;
    EXPECT_EQ(buildHistory(none).label68, QStringLiteral("Pas de connexion"));
}

// The list of a whole log is the lines of its connections, each built alone,
// put in order by afficon: in both directions, with plan names equal but for
// case, identical connections, and with damaged records whose fields take
// three characters.
TEST(HistoryBuilder, ConnectionsInTheOrderAfficonGivesTheirLines) {
    // Each pass covers both directions and, when damaged, the fixed seed 11 instead of 7, so every
    // run draws the same 400 records.
    for (const bool damaged : {false, true}) {
        for (const qint16 ordre : {0, 1}) {
            HistoryFixture f;
            for (const char* name : {"Club", "CLUB", "club x", "Été", "été", "Zed"}) {
                f.addPlan(QString::fromUtf8(name), 2, 0, 1, false);
            }
            f.log.ordre = ordre;
            std::mt19937 random(damaged ? 11 : 7);
            const auto pick = [&random](std::initializer_list<int> values) {
                return values.begin()[random() % values.size()];
            };
            for (int i = 0; i < 400; ++i) {
                f.add(pick({0, 1, 10}), pick({0, 5, 59}), pick({0, 30}), pick({1, 2, 10, 31}),
                      pick({1, 2, 12}), pick({1999, 2002, 2026}), pick({1, 2, 3, 4, 5, 6}),
                      pick({0, 1, 2, 3, 4, 5, 7, 8}));
                // Every 50th record gets a day or minute of 100 or more: i = 0, 100, ... changes
                // jour and i = 50, 150, ... changes minute, so those fields take three characters.
                if (damaged && i % 50 == 0) {
                    TarcomRec& r = f.log.records.back();
                    (i % 100 == 0 ? r.jour : r.minute) = static_cast<quint8>(100 + i / 4);
                }
            }
            std::vector<HistoryLine> alone;
            // Each record is built alone with the same plans, giving the line it must have in the
            // full list, without any separator.
            for (const TarcomRec& r : f.log.records) {
                HistoryFixture one;
                one.plans = f.plans;
                one.log.records = {r};
                one.log.count = 1;
                const HistoryResult single = one.build(DateMode::All, 10, 3, 2002);
                ASSERT_EQ(single.list2.size(), 1u);
                alone.push_back(single.list2[0]);
            }
            SCOPED_TRACE(testing::Message() << "damaged " << damaged << " ordre " << ordre);
            const HistoryResult r = f.build(DateMode::All, 10, 3, 2002);
            EXPECT_EQ(r.connectionCount, 400);
            // The full list must equal afficon applied to the lone lines with the same ordre.
            EXPECT_EQ(r.list2, afficon(alone, ordre));

            // Given one by one, the same lines and the same figures.
            struct Collect : HistoryLineSink {
                std::vector<HistoryLine> lines;
                void line(QStringView text, int data, int year) override {
                    lines.push_back({text.toString(), data, year});
                }
            } sink;
            // With a sink, lines go to the sink and list2 stays empty, while shownSlots and list3
            // must match the build without one.
            const HistoryResult streamed = buildHistory(f.input(DateMode::All, 10, 3, 2002), &sink);
            EXPECT_TRUE(streamed.list2.empty());
            EXPECT_EQ(sink.lines, r.list2);
            EXPECT_EQ(streamed.shownSlots, r.shownSlots);
            EXPECT_EQ(streamed.list3, r.list3);
        }
    }
}
