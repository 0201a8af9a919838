// The loading overlay on the software renderer: nothing at alpha 0, the backdrop at full cover, the
// titles and counts, and the own runner drawn from its real look without touching the frame statistics.
#include "GameFixture.h"
#include "content/LoadingKit.h"
#include "content/Module.h"
#include "core/Game.h"
#include "tests/assets/picture_fixture.h"
#include "world/LoadingOverlay.h"
#include "world/Looks.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <memory>

namespace kovrane {
namespace {

constexpr uint32_t red = 0xFFFF0000u, blue = 0xFF0000FFu, clearColour = 0xFF020204u;

TEST(LoadingOverlayText, TitlesByPhaseAndLanguage) {
    struct Case {
        int phase, language;
        const char* title;
    } cases[] = {
        {1, 0, "지도 받는 중"}, {2, 0, "그림 받는 중"}, {3, 0, "캐릭터 받는 중"}, {0, 0, "자료 확인 중"},
        {7, 0, "자료 확인 중"}, {1, 1, "正在加载地图"}, {2, 1, "正在加载图片"}, {3, 1, "正在加载角色"},
        {0, 1, "正在检查资源"},
    };
    for (const Case& c : cases) EXPECT_STREQ(gatePhaseTitle(c.phase, c.language), c.title) << c.phase << c.language;
    WorldGate gate;
    gate.doneCount = 12;
    gate.totalCount = 345;
    EXPECT_EQ(gateCountText(gate), "12 / 345");
    EXPECT_EQ(overlayMargin(48, 1.5f), 72);
    EXPECT_EQ(overlayMargin(5, 0.5f), 3);  // halves away from zero
}

struct Overlay : test::GameFixture {
    Overlay() : GameFixture(400, 300) {}

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GameFixture::SetUp());
        g->windowW = 400;
        g->windowH = 300;
        g->screen = 3;
        content.write("looks/_player/player.json",
                      R"({"pivotX": 20, "pivotY": 80, "w": 40, "h": 80, "actions": {"run": {"perDir": 1, "pivotX": 20, "pivotY": 80}}})");
        ASSERT_NO_FATAL_FAILURE(png("looks/_player/000/run/f006.png", 40, 80, 0, red));
    }
    void TearDown() override {
        GameFixture::TearDown();
        phone::setLoadingBackground("");
    }
    void clear() {
        SDL_SetRenderDrawColor(sdl.renderer, 2, 2, 4, 255);
        SDL_RenderClear(sdl.renderer);
    }
    Entity& own() {
        g->ownId = 9;
        Entity& e = g->entities[9];
        e.id = 9;
        e.kind = KindPlayer;
        e.partKeys = {"000"};
        e.partsLook = 0;
        return e;
    }
};

TEST_F(Overlay, NothingAtAlphaZeroAndTheBackdropAtFullCover) {
    ASSERT_NO_FATAL_FAILURE(png("loading/loading_bg.png", 4, 4, 0, blue));
    phone::setLoadingBackground(content.dir.file("loading/loading_bg.png"));
    g->world.worldGate.alpha = 0;
    g->world.worldGate.barReset = true;
    clear();
    g->drawLoadingOverlay();
    EXPECT_EQ(sdl.pixel(200, 40), clearColour);
    EXPECT_TRUE(g->world.worldGate.barReset);  // untouched when nothing was drawn

    g->world.worldGate.alpha = 1;
    g->world.worldGate.phase = 1;
    clear();
    g->drawLoadingOverlay();
    EXPECT_EQ(sdl.pixel(200, 40), blue);  // over the whole window
    EXPECT_EQ(sdl.pixel(2, 2), blue);
    EXPECT_FALSE(g->world.worldGate.barReset);
}

TEST_F(Overlay, OwnRunnerDrawsItsRunFrameAtTheFootPoint) {
    EXPECT_FALSE(g->drawOwnRunner(200, 200, 1, 0));  // no own character yet: the stock runner stands in
    own();
    g->world.worldGate.alpha = 1;
    lookFrameStats.waiting = 7;
    lookFrameStats.held = 3;
    clear();
    ASSERT_TRUE(g->drawOwnRunner(200, 200, 1.0f, 0));
    // Foot point (200, 200), pivot (20, 80): the 40 x 80 frame covers x 180..219, y 120..199.
    EXPECT_EQ(sdl.pixel(180, 120), red);
    EXPECT_EQ(sdl.pixel(219, 199), red);
    EXPECT_EQ(sdl.pixel(220, 199), clearColour);
    EXPECT_EQ(sdl.pixel(200, 200), clearColour);
    EXPECT_EQ(lookFrameStats.waiting, 7u);  // the runner never counts in the world's statistics
    EXPECT_EQ(lookFrameStats.held, 3u);
    EXPECT_EQ(g->world.runnerHeldFrames.count("000"), 1u);

    // Scaled by 2 around the same foot point.
    clear();
    ASSERT_TRUE(g->drawOwnRunner(200, 200, 2.0f, 0));
    EXPECT_EQ(sdl.pixel(161, 41), red);
    EXPECT_EQ(sdl.pixel(159, 41), clearColour);
}

// The runner asks for its warm-up on its first draw and then only on every 15th asset frame.
TEST_F(Overlay, TheRunnerWarmsOnItsFirstDrawAndThenEveryFifteenthFrame) {
    own();
    g->world.worldGate.alpha = 1;
    const std::string runFrame = "looks/_player/000/run/f006.png";
    g->assets.frame = 1;
    ASSERT_TRUE(g->drawOwnRunner(200, 200, 1.0f, 0));  // its look and picture are read now
    ASSERT_EQ(g->assets.textures.count(runFrame), 1u);
    g->world.runnerHeldFrames.clear();  // as before its first draw
    struct Step {
        uint32_t frame, warmedAt;
    } steps[] = {{7, 7}, {29, 7}, {30, 30}, {44, 30}, {45, 45}};
    for (const Step& s : steps) {
        g->assets.frame = s.frame;
        ASSERT_TRUE(g->drawOwnRunner(200, 200, 1.0f, 0));
        EXPECT_EQ(g->assets.textures.at(runFrame).heldAt, s.warmedAt) << "asset frame " << s.frame;
    }
}

TEST_F(Overlay, ARunnerLayerWithoutAPictureYetFallsBack) {
    Entity& e = own();
    e.partKeys = {"000", "400"};  // the armour has no run frame on disk and never had a picture
    g->assets.syncLoadTicks = 1;
    g->assets.syncLoadBudget = 0;  // nothing loads at once
    clear();
    EXPECT_FALSE(g->drawOwnRunner(200, 200, 1.0f, 0));
    EXPECT_EQ(sdl.pixel(200, 150), clearColour);
    EXPECT_EQ(lookFrameStats.waiting, 0u);
    EXPECT_EQ(lookFrameStats.skipped, 0u);
}

}  // namespace
}  // namespace kovrane
