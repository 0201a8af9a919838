// Item icons: the high-resolution picture preferred, the picture fitted into its
// box keeping its aspect ratio, and the log lines of the first draws and of
// missing pictures.

#include "assets/GameData.h"
#include "core/Game.h"
#include "tests/assets/picture_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>

namespace kovrane {
namespace {

TEST(ItemIcon, DrawsFittedHdFirstAndLogsWithoutPointersOrPaths) {
    test::HeadlessSdl sdl(64, 64);
    test::PictureContent content;
    ASSERT_NO_FATAL_FAILURE(content.png("items/pic1.png", 64, 32, [](int, int) { return 0xFFFF0000u; }));
    ASSERT_NO_FATAL_FAILURE(content.png("items/pic2.png", 16, 16, [](int, int) { return 0xFF0000FFu; }));
    ASSERT_NO_FATAL_FAILURE(content.png("items_hd/pic2.png", 32, 32, [](int, int) { return 0xFF00FF00u; }));
    auto game = std::make_unique<Game>();
    game->renderer = sdl.renderer;
    game->assets.renderer = sdl.renderer;
    SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
    SDL_RenderClear(sdl.renderer);
    // Each draw in a frame of its own, so that the frame's budget of file loads never defers a picture.
    auto draw = [&](const std::string& name, int32_t x, int32_t y, int32_t w, int32_t h) {
        game->assets.syncLoadTicks = 0;
        game->drawIcon(name, x, y, w, h);
    };

    draw("items/pic1.png", 0, 0, 40, 40);
    EXPECT_EQ(sdl.pixel(20, 5), 0xFF000000u);
    EXPECT_EQ(sdl.pixel(20, 10), 0xFFFF0000u);
    EXPECT_EQ(sdl.pixel(20, 29), 0xFFFF0000u);
    EXPECT_EQ(sdl.pixel(20, 30), 0xFF000000u);

    draw("items/pic2.png", 0, 40, 20, 20);
    EXPECT_EQ(sdl.pixel(10, 50), 0xFF00FF00u);  // from items_hd/

    draw("items/pic9.png", 40, 0, 20, 20);
    draw("items/pic9.png", 40, 0, 20, 20);
    EXPECT_EQ(sdl.pixel(50, 10), 0xFF000000u);
    for (int i = 0; i < 7; ++i) draw("items/pic1.png", 0, 0, 40, 40);

    std::vector<std::string> lines = content.log();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "icon items/pic1.png 64x32 dst 0,0 40x40 -> 0,10 40x20");
    EXPECT_EQ(lines[1], "icon items/pic2.png 32x32 dst 0,40 20x20 -> 0,40 20x20");
    auto count = [&](const std::string& start) {
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
    };
    EXPECT_EQ(count("icon "), 8);  // nine draws, eight lines
    EXPECT_EQ(count("no icon items/pic9.png (no such file)"), 1);
    for (const std::string& l : lines) {
        EXPECT_EQ(l.find(" 0x"), std::string::npos) << l;
        EXPECT_EQ(l.find(" tex "), std::string::npos) << l;
        EXPECT_EQ(l.find(content.dir.path), std::string::npos) << l;
    }
}

// A picture still on its way draws nothing and is no failure; one the cache gave up on is named once, saying whether
// its file was there at all.
TEST(ItemIcon, OnlyAPictureGivenUpIsNamedAndItsLineSaysWhy) {
    test::HeadlessSdl sdl(64, 64);
    test::PictureContent content;
    ASSERT_NO_FATAL_FAILURE(content.png("items/pic3.png", 16, 16, [](int, int) { return 0xFFFF0000u; }));
    std::ofstream(content.prepare("items/pic8.png"), std::ios::binary) << "not a picture at all";
    auto game = std::make_unique<Game>();
    game->renderer = sdl.renderer;
    game->assets.renderer = sdl.renderer;
    SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
    SDL_RenderClear(sdl.renderer);
    auto draw = [&](const std::string& name, uint64_t loadTicks) {
        game->assets.syncLoadTicks = loadTicks;  // above the frame's budget: the picture goes to the decoders
        game->drawIcon(name, 0, 0, 16, 16);
    };

    draw("items/pic3.png", 1000);
    EXPECT_EQ(game->assets.pictureState("items/pic3.png"), 'U') << "waiting for a decoder";
    EXPECT_EQ(sdl.pixel(8, 8), 0xFF000000u);
    draw("items/pic3.png", 0);
    EXPECT_EQ(sdl.pixel(8, 8), 0xFFFF0000u) << "drawn once it came";
    for (int i = 0; i < 2; ++i) {
        draw("items/pic8.png", 0);
        draw("items/pic9.png", 0);
    }

    const std::vector<std::string> lines = content.log();
    auto named = [&](const std::string& start) {
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
    };
    EXPECT_EQ(named("no icon items/pic3.png"), 0) << "it was only on its way";
    EXPECT_EQ(named("no icon items/pic8.png (the file is there but is no usable picture)"), 1);
    EXPECT_EQ(named("no icon items/pic9.png (no such file)"), 1);
    EXPECT_EQ(named("no icon "), 2);
}

// The one place the larger copy's name is made, for the icon and for the HUD tile's shape check alike.
TEST(ItemIcon, HdNameOnlyForItemPictures) {
    struct Case {
        std::string name, hd;
    } const cases[] = {
        {"items/pic12.png", "items_hd/pic12.png"},
        {itemPictureName(7), "items_hd/pic7.png"},
        {"items/sub/pic3.png", "items_hd/sub/pic3.png"},
        {"psi/psi3.png", ""},          // other pictures have no larger copy
        {"items_hd/pic1.png", ""},     // already the larger copy
        {"itemsx/pic1.png", ""},       {"item", ""}, {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(itemHdPictureName(c.name), c.hd) << c.name;
}

TEST(ItemIcon, FitRect) {
    IconRect r = fitIconRect(64, 32, {0, 0, 40, 40});
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, 10);
    EXPECT_EQ(r.w, 40);
    EXPECT_EQ(r.h, 20);
    r = fitIconRect(30, 60, {100, 50, 40, 40});
    EXPECT_EQ(r.x, 110);
    EXPECT_EQ(r.y, 50);
    EXPECT_EQ(r.w, 20);
    EXPECT_EQ(r.h, 40);
    r = fitIconRect(0, 10, {5, 6, 40, 40});
    EXPECT_EQ(r.w, 0);
    EXPECT_EQ(r.h, 0);
}

}  // namespace
}  // namespace kovrane
