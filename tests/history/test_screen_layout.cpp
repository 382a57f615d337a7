/*
 * Checks the screen layout rules as plain functions, with no window built. screenClass picks a
 * resolution class from a work-area height in twips, decideLayout turns the stored size and screen
 * class into a layout, window state and menu checks, smallerLayout gives the next size down, and
 * layoutPlacement and commonPlacement give control positions.
 */
#include "history/ScreenLayout.h"

#include <gtest/gtest.h>

using namespace horodial;

TEST(ScreenLayout, ScreenClassFromHeight) {
    struct Case {
        int twips, resol;
        bool menu;
    };
    // Heights of work areas: bare screens of 640 x 480, 800 x 600, 1024 x 768
    // and 1280 x 1024; the same with a panel of 24 pixels; none at all.
    for (const Case c : {Case{7200, 640, false}, Case{9000, 800, true}, Case{10800, 800, true},
                         Case{11500, 800, true}, Case{11520, 1024, true}, Case{16200, 1024, true},
                         Case{6840, 640, false}, Case{8640, 640, false}, Case{11160, 800, true},
                         Case{15000, 1024, true}, Case{7215, 640, false}, Case{0, 640, false}}) {
        // At 15 twips a pixel, 7200 is 480 pixels, 9000 is 600 and 11520 is 768. In these cases
        // heights up to 8640 give 640 with no size menu, 9000 to 11500 give 800, and 11520 up give
        // 1024; 0 and 7215 fall in the lowest class.
        const ScreenClass s = screenClass(c.twips);
        EXPECT_EQ(s.resol, c.resol) << c.twips;
        EXPECT_EQ(s.showSizeMenu, c.menu) << c.twips;
    }
}

TEST(ScreenLayout, LayoutDecision) {
    struct Case {
        int taille;
        qint16 tailecr;
        int resol;
        int layout;
        WindowState etatfen;
        int width, height; // 0: the window size is left alone
        bool normale;
        qint16 written; // 0: nothing written
    };
    // A stored 0 takes the screen's own size, maximised; a stored 640 on an 800 screen gives a
    // normal window of 9700 by 7600. A stored 1234 on a 1024 screen gives 1024, yet 1024 on an 800
    // screen is kept as a normal window. A 640 screen always uses 640 and writes 640 back, leaving
    // Normale unchecked when 800 was stored.
    const Case cases[] = {
        {800, 0, 800, 800, WindowState::Maximised, 0, 0, true, 0},
        {800, 640, 800, 640, WindowState::Normal, 9700, 7600, false, 0},
        {800, 800, 800, 800, WindowState::Maximised, 0, 0, true, 0},
        {1024, 800, 1024, 800, WindowState::Normal, 12000, 9200, false, 0},
        {1024, 1024, 1024, 1024, WindowState::Maximised, 0, 0, true, 0},
        {1024, 1234, 1024, 1024, WindowState::Maximised, 0, 0, true, 0},
        {800, 1024, 800, 1024, WindowState::Normal, 12000, 9000, false, 0},
        {640, 0, 640, 640, WindowState::Maximised, 0, 0, true, 640},
        {640, 800, 640, 640, WindowState::Maximised, 0, 0, false, 640},
        {640, 640, 640, 640, WindowState::Maximised, 0, 0, true, 640},
    };
    for (const Case& c : cases) {
        const LayoutDecision d = decideLayout(c.taille, c.tailecr, c.resol);
        SCOPED_TRACE(testing::Message() << c.tailecr << " on " << c.resol);
        EXPECT_EQ(d.layout, c.layout);
        EXPECT_EQ(d.etatfen, c.etatfen);
        // value_or(0) turns an absent size or write into 0, the table's mark for "left alone" and
        // "nothing written".
        EXPECT_EQ(d.normalWidth.value_or(0), c.width);
        EXPECT_EQ(d.normalHeight.value_or(0), c.height);
        EXPECT_EQ(d.normaleChecked, c.normale);
        // In every case the two menu checks are opposite.
        EXPECT_EQ(d.plusPetiteChecked, !c.normale);
        EXPECT_EQ(d.writeTailecr.value_or(0), c.written);
    }
}

TEST(ScreenLayout, SmallerThenNormalAgain) {
    // "Plus petite" on an 800 screen stores 640; the next start keeps it;
    // "Normale" stores 800 again.
    for (const auto& [resol, smaller] : {std::pair{800, 640}, std::pair{1024, 800}}) {
        // The smaller layout is one step down; a 640 screen has none.
        ASSERT_EQ(smallerLayout(resol), smaller);
        // Storing the smaller size keeps it on the next start; storing the resolution itself
        // brings back Normale, maximised.
        const LayoutDecision small = decideLayout(smaller, static_cast<qint16>(smaller), resol);
        EXPECT_EQ(small.layout, smaller);
        EXPECT_TRUE(small.plusPetiteChecked);
        const LayoutDecision normal = decideLayout(resol, static_cast<qint16>(resol), resol);
        EXPECT_EQ(normal.layout, resol);
        EXPECT_TRUE(normal.normaleChecked);
        EXPECT_EQ(normal.etatfen, WindowState::Maximised);
    }
    EXPECT_FALSE(smallerLayout(640).has_value());
}

TEST(ScreenLayout, PlacementOfEachLayout) {
    struct Case {
        int layout;
        ColumnHeading heading;
        int headingTop;
        int list2Font, list2Width;
        int label9Width;
        int frame3Left;
        bool movesPanelButtons;
        int frame11Left, frame11Width, frame11Height; // the association panel
    };
    // Layout 0 gets the same placement as 1024.
    const Case cases[] = {
        {640, ColumnHeading::Label40, 3780, 10, 5685, 2535, 6240, true, 400, 9150, 6600},
        {800, ColumnHeading::Label39, 3750, 12, 10000, 4634, 6180, false, 400, 11415, 8200},
        {1024, ColumnHeading::Label70, 4100, 16, 10500, 5535, 7900, false, 420, 14775, 10540},
        {0, ColumnHeading::Label70, 4100, 16, 10500, 5535, 7900, false, 420, 14775, 10540},
    };
    for (const Case& c : cases) {
        const LayoutPlacement p = layoutPlacement(c.layout);
        SCOPED_TRACE(c.layout);
        EXPECT_EQ(p.heading, c.heading);
        // The heading's left of 420 and frame3's top of 0 hold for every layout in the table.
        EXPECT_EQ(p.headingLabel.left, 420);
        EXPECT_EQ(p.headingLabel.top, c.headingTop);
        EXPECT_EQ(p.list2.fontSize, c.list2Font);
        EXPECT_EQ(p.list2.width, c.list2Width);
        EXPECT_EQ(p.label9First.width, c.label9Width);
        EXPECT_EQ(p.frame3.left, c.frame3Left);
        EXPECT_EQ(p.frame3.top, 0);
        // Only the 640 layout gives command5 a width, which the table reads as moving the panel
        // buttons.
        EXPECT_EQ(p.command5.width.has_value(), c.movesPanelButtons);
        // frame11 must end inside the window: for 640, 400 + 9150 = 9550 twips against 640 * 15 =
        // 9600, so the 0 case passes only if p.layout reports a layout at least as wide as its
        // strip.
        EXPECT_EQ(p.frame11.left, c.frame11Left);
        EXPECT_EQ(p.frame11.top, kStripTop);
        EXPECT_EQ(p.frame11.width, c.frame11Width);
        EXPECT_EQ(p.frame11.height, c.frame11Height);
        // Within the window, the strip's left where it fits there.
        EXPECT_LE(c.frame11Left + c.frame11Width, p.layout * 15);
    }
    // Placement shared by all layouts, taking no layout argument.
    const CommonPlacement common = commonPlacement();
    EXPECT_EQ(common.list3.left, 420);
    EXPECT_EQ(common.list3.top, 840);
    EXPECT_EQ(common.command1.left, 2940);
}
