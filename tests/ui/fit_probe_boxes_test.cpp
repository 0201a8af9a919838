// With the fit probe on, buttons and blockers leave 'B' records of where they
// were drawn, also when a press already holds the tap registration.
#include "assets/TextFit.h"
#include "core/Game.h"
#include "tests/support/Harness.h"
#include "tests/ui/frame_support.h"
#include "ui/Scopes.h"

#include <gtest/gtest.h>

namespace kovrane::test {
namespace {

// The probe's switch and its records are global, so each test starts with an empty list and puts
// the switch back as it was.
struct FitProbeBoxes : ::testing::Test {
    MetricsGuard guard;
    HeadlessSdl sdl{320, 200};
    std::unique_ptr<Game> g = std::make_unique<Game>();
    bool probeWas = fitProbe().on;
    void SetUp() override {
        g->renderer = sdl.renderer;
        fitProbe().on = true;
        fitProbeRecords().clear();
    }
    void TearDown() override {
        fitProbe().on = probeWas;
        fitProbeRecords().clear();
        // Members are destroyed in reverse order, so the game goes before sdl and must not keep a
        // pointer to its renderer.
        g->renderer = nullptr;
    }
    // Picks out the box records, so records of other kinds cannot upset the counts.
    std::vector<FitProbeRecord> boxRecords() const {
        std::vector<FitProbeRecord> out;
        for (const FitProbeRecord& r : fitProbeRecords())
            if (r.kind == 'B') out.push_back(r);
        return out;
    }
};

void expectRecord(const FitProbeRecord& r, const char* name, float x, float y, float w, float h) {
    EXPECT_EQ(r.text, name);
    EXPECT_FLOAT_EQ(r.x, x);
    EXPECT_FLOAT_EQ(r.y, y);
    EXPECT_FLOAT_EQ(r.w, w);
    EXPECT_FLOAT_EQ(r.h, h);
    // Boxes are not text and carry the size 0.
    EXPECT_EQ(r.size, 0);
}

TEST_F(FitProbeBoxes, ButtonsAndBlockersAreRecorded) {
    g->blockTaps(Rect{5, 6, 70, 80});
    {
        PressScope outer(*g, Rect{10, 20, 30, 40});
        PressScope inner(*g, Rect{12, 22, 8, 9});  // inside a press: not registered, still drawn
    }
    std::vector<FitProbeRecord> records = boxRecords();
    ASSERT_EQ(records.size(), 3u);
    expectRecord(records[0], "block", 5, 6, 70, 80);
    expectRecord(records[1], "btn", 10, 20, 30, 40);
    expectRecord(records[2], "btn", 12, 22, 8, 9);
    // Three records but two tap boxes: the blocker and the outer button. The inner one was drawn
    // inside a press and left a record alone.
    EXPECT_EQ(g->ui.tapBoxes.size(), 2u);
}

TEST_F(FitProbeBoxes, RecordsAreInWindowPixels) {
    SDL_RenderSetScale(sdl.renderer, 2, 2);
    SDL_Rect view{10, 5, 100, 80};
    SDL_RenderSetViewport(sdl.renderer, &view);
    g->worldViewport = Rect{10, 5, 100, 80};
    { PressScope button(*g, Rect{1, 2, 3, 4}); }
    std::vector<FitProbeRecord> records = boxRecords();
    ASSERT_EQ(records.size(), 1u);
    // The viewport offset is scaled too: x = (10 + 1) * 2 = 22, y = (5 + 2) * 2 = 14, and the size
    // 3 x 4 becomes 6 x 8.
    expectRecord(records[0], "btn", 22, 14, 6, 8);
}

TEST_F(FitProbeBoxes, NothingWhileTheProbeIsOff) {
    fitProbe().on = false;
    g->blockTaps(Rect{5, 6, 7, 8});
    { PressScope button(*g, Rect{10, 20, 30, 40}); }
    EXPECT_TRUE(fitProbeRecords().empty());
    // Tap registration does not depend on the probe: both boxes are there although nothing was
    // recorded.
    EXPECT_EQ(g->ui.tapBoxes.size(), 2u);
}

}  // namespace
}  // namespace kovrane::test
