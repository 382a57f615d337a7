// The rules of the automatic launch window and of the About window's animations.
#include "desktop/AboutAnimation.h"
#include "desktop/AutoLaunch.h"

#include <gtest/gtest.h>

using namespace horodial;
using Ink = AboutAnimation::Ink;

namespace {

// Flattens (count, ink) runs into one ink per character, so {{1, White}, {59, Black}} gives 60
// entries with only the first one White; the tests compare whole lists this way.
std::vector<Ink> inks(std::initializer_list<std::pair<int, Ink>> runs) {
    std::vector<Ink> all;
    for (const auto& [count, ink] : runs) {
        all.insert(all.end(), static_cast<std::size_t>(count), ink);
    }
    return all;
}

// The green letter's position after each tick that draws the name.
std::vector<int> highlights(const QString& name, int drawings) {
    AboutAnimation a(name);
    std::vector<int> positions;
    // Only ticks for which tick() returns true are counted, so asking for 33 positions takes about
    // 66 ticks; the highlight is read right after each drawing tick.
    while (static_cast<int>(positions.size()) < drawings) {
        if (a.tick()) {
            positions.push_back(a.highlight());
        }
    }
    return positions;
}

} // namespace

// A data folder other than the default is passed as two separate elements, and a program path with
// a space stays one element here; the quoting happens only where the entry is written.
TEST(AutoLaunch, CommandNamesTheDataFolderOnlyWhenItIsNotTheDefault) {
    const QString home = QStringLiteral("/home/u/.local/share/horodial/");
    EXPECT_EQ(autostartCommand(QStringLiteral("/usr/bin/horodial"), home, home),
              QStringList{QStringLiteral("/usr/bin/horodial")});
    EXPECT_EQ(autostartCommand(QStringLiteral("/opt/mon dossier/horodial"),
                               QStringLiteral("/srv/données/"), home),
              (QStringList{QStringLiteral("/opt/mon dossier/horodial"),
                           QStringLiteral("--data-dir"), QStringLiteral("/srv/données/")}));
}

// The parts are joined in this order: the number after "ERROR #", " : ", the system text, then a
// carriage return before the advice.
TEST(AutoLaunch, FailureTextHasTheNumberTheSystemTextAndTheAdvice) {
    EXPECT_EQ(AutoLaunch::failureText({13, QStringLiteral("Permission non accordée")}),
              QStringLiteral("ERROR #13 : Permission non accordée\rSVP Fermez et Réessayez."));
}

// Each screen class gives a place in twips, the case 0 included; the About window's test turns the
// 1024 place of 5310, 3000 into the pixels 354, 200.
TEST(AboutWindow, PlaceFollowsTheScreenClass) {
    const std::pair<int, TwipsPlace> cases[] = {
        {640, {2445, 1560}}, {800, {3525, 2070}}, {1024, {5310, 3000}}, {0, {4245, 2730}}};
    for (const auto& [resol, place] : cases) {
        EXPECT_EQ(aboutPlace(resol), place) << resol;
    }
}

// Each tick paints one more of the 60 characters, first White and then Black: all White after 60
// ticks, the Black pass begun at 61, all Black at 120, and White again from 121, so the cycle is
// 120 ticks.
TEST(AboutAnimation, SweepTurnsTheVersionWhiteThenBlack) {
    ASSERT_EQ(AboutAnimation::versionText().size(), 60);
    AboutAnimation a(QStringLiteral("Équipe Horodial"));
    EXPECT_EQ(a.versionInks(), inks({{60, Ink::Black}}));
    const std::pair<int, std::vector<Ink>> after[] = {
        {1, inks({{1, Ink::White}, {59, Ink::Black}})},   {60, inks({{60, Ink::White}})},
        {61, inks({{1, Ink::Black}, {59, Ink::White}})},  {120, inks({{60, Ink::Black}})},
        {121, inks({{1, Ink::White}, {59, Ink::Black}})},
    };
    // Ticks add up across the table, so each entry's count is the total since construction, and
    // the 121 entry needs only one tick after the 120 entry.
    int ticks = 0;
    for (const auto& [count, expected] : after) {
        while (ticks < count) {
            a.tick();
            ++ticks;
        }
        EXPECT_EQ(a.versionInks(), expected) << count << " ticks";
    }
    // After 121 ticks the new pass has coloured one character, and the flag reads 0 during this
    // White pass.
    EXPECT_EQ(a.sweep(), 1);
    EXPECT_EQ(a.colourFlag(), 0);
}

TEST(AboutAnimation, GreenLetterMovesEverySecondTickAndBounces) {
    AboutAnimation a(QStringLiteral("Équipe Horodial"));
    EXPECT_EQ(a.nameInks(), inks({{15, Ink::Black}}));
    EXPECT_FALSE(a.tick()); // the first tick leaves the name alone
    EXPECT_TRUE(a.tick());
    EXPECT_EQ(a.nameInks(), inks({{1, Ink::Green}, {14, Ink::Black}}));

    // The letter turns at each end without staying there: up 1 to 15, down 14 to 1, then up 2 to
    // 5, so 15 + 14 + 4 = 33 drawings.
    EXPECT_EQ(highlights(QStringLiteral("Équipe Horodial"), 33),
              (std::vector<int>{1,  2,  3,  4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 14, 13,
                                12, 11, 10, 9, 8, 7, 6, 5, 4, 3,  2,  1,  2,  3,  4,  5}));
    // A letter that follows one like the name's last is passed over, both ways.
    EXPECT_EQ(highlights(QStringLiteral("ab cd "), 12),
              (std::vector<int>{1, 2, 3, 5, 6, 5, 3, 2, 1, 2, 3, 5}));
}
