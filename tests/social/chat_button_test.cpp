// The HUD's chat channel button drawn headless: its face by the channel, its round tap box.

#include "hud/HudChatRects.h"
#include "hud/HudSolverMath.h"
#include "tests/ui/kit_fixture.h"
#include "ui/Scopes.h"

namespace kovrane::test {
namespace {

// Draws the chat channel button on a headless 900 by 500 surface and reads back its face colour
// and the one tap box it registers. Layout, solver and screen values live outside the fixture, so
// SetUp resets them first and TearDown resets layout and solvers before the base fixture goes.
struct ChatButtonDraw : KitFixture {
    ChatButtonDraw() : KitFixture(900, 500) {}
    void SetUp() override {
        KitFixture::SetUp();
        hud::resetLayoutState();
        hud::resetSolvers();
        pcLayout = 0;
        ScreenMetrics::width = 900;
        ScreenMetrics::height = 500;
        ScreenMetrics::uiScale = 1;
        hud::chatFolded = false;
    }
    void TearDown() override {
        hud::resetLayoutState();
        hud::resetSolvers();
        KitFixture::TearDown();
    }
};

TEST_F(ChatButtonDraw, FaceLitOffTheNormalChannelOneRoundBox) {
    ASSERT_NO_FATAL_FAILURE(kitPiece("hud_chat_btn", kBlue));
    ASSERT_NO_FATAL_FAILURE(kitPiece("hud_chat_btn_on", kRed));
    loadKit();
    const Rect r = hud::chatButtonRect();
    ASSERT_GT(r.w, 0);
    struct Case {
        int32_t channel;
        uint32_t face;
    };
    for (const Case& c : {Case{0, kBlue}, Case{3, kRed}, Case{1, kRed}}) {
        clear();
        // Emptied before the draw, so the count of one below belongs to this channel alone.
        boxes().clear();
        game->social.chatChannel = c.channel;
        {
            UiScaleScope units;
            game->drawChatButton();
        }
        // Sampled at mid width, 3 below the top edge.
        EXPECT_EQ(px(r.x + r.w / 2, r.y + 3), c.face) << c.channel;
        ASSERT_EQ(boxes().size(), 1u) << c.channel;
        EXPECT_EQ(boxes()[0].rect, r);
        EXPECT_EQ(boxes()[0].flags & Circular, Circular);
    }
}

}  // namespace
}  // namespace kovrane::test
