/*
 * Checks how command line words become settings. filterArgs first drops unknown words, then
 * applyOptions writes the remaining ones into a Game and a StartSize, using the number parsers for
 * values. Bad values fall back or are clamped rather than stopping the start. Some switches live
 * outside the Game and last for the whole process, so the test that flips them puts them back.
 */
#include "core/Entry.h"
#include "core/Game.h"
#include "world/Looks.h"
#include "world/World.h"

#include <gtest/gtest.h>

namespace kovrane {
namespace {

// A known option takes the words after it without looking at them. -size takes two, so in the
// fourth case it swallows -fps and -lang, and the left-over zh is dropped. Names are
// case-sensitive, so -FPS goes, and -noshadow takes no value, so the 5 behind it goes too.
TEST(Entry, FilterKeepsOptionsAndTheirValuesOnly) {
    struct Case {
        std::vector<std::string> in, out;
    } cases[] = {
        {{"-host", "10.0.0.1", "-fps"}, {"-fps"}},
        {{"-crowd", "-fps"}, {"-crowd", "-fps"}},
        {{"-size", "800"}, {"-size", "800"}},
        {{"-size", "-fps", "-lang", "zh"}, {"-size", "-fps", "-lang"}},
        {{"-FPS", "-shot", "a b.png", "x"}, {"-shot", "a b.png"}},
        {{"-noshadow", "5", "-ui"}, {"-noshadow", "-ui"}},
        {{}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(filterArgs(c.in), c.out);
}

// Text that is not wholly a number, or too big for an integer, gives the default. A readable
// number outside the range gives the nearest limit, and infinity counts as such, while nan gives
// the default.
TEST(Entry, NumberParsingFallsBackAndClamps) {
    EXPECT_EQ(parseIntArg("", 7, 0, 10), 7);
    EXPECT_EQ(parseIntArg("  5", 7, 0, 10), 5);
    EXPECT_EQ(parseIntArg("+5", 7, 0, 10), 5);
    EXPECT_EQ(parseIntArg("5x", 7, 0, 10), 7);
    EXPECT_EQ(parseIntArg("abc", 7, 0, 10), 7);
    EXPECT_EQ(parseIntArg("99999999999999999999", 7, 0, 10), 7);
    EXPECT_EQ(parseIntArg("-3", 7, 0, 10), 0);
    EXPECT_EQ(parseIntArg("", 70, 0, 10), 10);  // the default is clamped too
    EXPECT_FLOAT_EQ(parseFloatArg("1e9", 1, 0, 36000), 36000);
    EXPECT_FLOAT_EQ(parseFloatArg("nan", 3, 0, 36000), 3);
    EXPECT_FLOAT_EQ(parseFloatArg("inf", 3, 0, 36000), 36000);
    EXPECT_FLOAT_EQ(parseFloatArg("-inf", 3, 0, 36000), 0);
    EXPECT_FLOAT_EQ(parseFloatArg("0.5s", 3, 0, 36000), 3);
}

// Runs both stages in their real order, so the tables below see the effect of filtering as well.
struct Applied {
    Game game;
    StartSize size;
    explicit Applied(const std::vector<std::string>& words) { applyOptions(game, filterArgs(words), size); }
};

TEST(Entry, OptionTable) {
    EXPECT_TRUE(Applied({"-fps"}).game.fpsLog);
    {
        // -fps is taken as the crowd size here: it is no number, so the count is 0, and the switch
        // itself stays off.
        Applied a({"-crowd", "-fps"});
        EXPECT_EQ(a.game.crowdCount, 0);
        EXPECT_FALSE(a.game.fpsLog);
    }
    {
        Applied a({"-size", "800"});
        EXPECT_EQ(a.size.width, 800);
        EXPECT_EQ(a.size.height, 540);
        EXPECT_TRUE(a.size.given);
    }
    {
        Applied a({"-size", "100", "100000"});
        EXPECT_EQ(a.size.width, 320);
        EXPECT_EQ(a.size.height, 8192);
    }
    // Pointers to members let one loop check different fields. For -texmb 0 stays 0, but a small
    // value such as 10 is raised to 64. When an option is repeated the last one wins.
    struct IntCase {
        std::vector<std::string> words;
        int32_t Game::*member;
        int32_t expected;
    } ints[] = {
        {{"-texmb", "10"}, &Game::textureBudgetMb, 64},
        {{"-texmb", "0"}, &Game::textureBudgetMb, 0},
        {{"-texmb", "abc"}, &Game::textureBudgetMb, 0},
        {{"-texmb", "9999"}, &Game::textureBudgetMb, 4096},
        {{"-view", "7"}, &Game::viewOption, 2},
        {{"-view"}, &Game::viewOption, 0},
        {{"-lang", "ZH"}, &Game::langOption, 0},
        {{"-lang", "zh"}, &Game::langOption, 1},
        {{"-lang", "zht"}, &Game::langOption, 2},
        {{"-lang"}, &Game::langOption, 0},
        {{"-crowd", "5000"}, &Game::crowdCount, 2000},
        {{"-crowd", "2000"}, &Game::crowdCount, 2000},
        {{"-crowd", "2001"}, &Game::crowdCount, 2000},
        {{"-crowd", "5"}, &Game::crowdCount, 5},
        {{"-crowd", "-5"}, &Game::crowdCount, 0},
        {{"-crowd", "12x"}, &Game::crowdCount, 0},
        {{"-crowd", ""}, &Game::crowdCount, 0},
        {{"-crowd", "99999999999"}, &Game::crowdCount, 0},
        {{"-crowd", "12", "-crowd", "3"}, &Game::crowdCount, 3},
    };
    for (const auto& c : ints) EXPECT_EQ(Applied(c.words).game.*c.member, c.expected) << c.words[0];
    EXPECT_FLOAT_EQ(Applied({"-ui", "200"}).game.uiScaleOption, 1.3f);
    EXPECT_FLOAT_EQ(Applied({"-ui", "95.5"}).game.uiScaleOption, 1.0f);
    EXPECT_FLOAT_EQ(Applied({"-shotat", "1e9"}).game.shotAt, 36000.0f);
    // The unreadable second value leaves the 2.5 of the first in place.
    EXPECT_FLOAT_EQ(Applied({"-shotat", "2.5", "-shotat", "nan"}).game.shotAt, 2.5f);
    EXPECT_EQ(Applied({"-shot", "-fps"}).game.shotPath, "-fps");
    EXPECT_FALSE(Applied({"-shot", "-fps"}).game.fpsLog);
}

TEST(Entry, SwitchesOfTheProcess) {
    Applied a({"-notrim", "-nohd", "-nohdground", "-nofit", "-saver", "-noprefetch", "-noshadow"});
    EXPECT_FALSE(trimPictures.load());
    EXPECT_TRUE(noHdLooks.load());
    EXPECT_FALSE(hdGround.load());
    EXPECT_FALSE(fitVariantsOn.load());
    EXPECT_TRUE(a.game.powerSaver);
    EXPECT_TRUE(a.game.noPrefetch);
    EXPECT_TRUE(a.game.noShadow);
    // Restored by hand because later tests in the same process read these flags. The checks above
    // do not end the test when they fail, so these lines are still reached.
    trimPictures = true;
    noHdLooks = false;
    hdGround = true;
    fitVariantsOn = true;
}

// View and language start at -1, which differs from the 0 that a bare -view or -lang sets. The
// picture budget is 768 MiB, or 805306368 bytes.
TEST(Entry, GameDefaults) {
    Game g;
    EXPECT_EQ(g.host, "127.0.0.1");
    EXPECT_EQ(g.port, 7777);
    EXPECT_EQ(g.viewOption, -1);
    EXPECT_EQ(g.langOption, -1);
    EXPECT_EQ(g.stallMs, 100);
    EXPECT_EQ(g.windowW, 1200);
    EXPECT_EQ(g.windowH, 700);
    EXPECT_TRUE(g.vsyncOn);
    EXPECT_EQ(g.assets.budgetBytes, 768ll << 20);
}

}  // namespace
}  // namespace kovrane
