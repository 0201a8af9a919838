#include "LocalWorldFixture.h"
#include "hud/HudRects.h"
#include "net/Messages.h"
#include "ui/Scopes.h"

#include <optional>

// The HUD frame in the local test world: a finger on a quick slot, lifted, goes through the program's
// own touch route, the game screen's tap dispatch and the HUD frame's press follow-up to the fake game
// server as a UseItemRequest for the potion's bag cell; held for half a second it opens the picker instead.
namespace kovrane {
namespace {

using test::FakeGameProcess;

struct HudFrameWorld : test::LocalWorldFixture {
    std::optional<FakeGameProcess> fake;

    void enterWorld() {
        fake.emplace();
        ASSERT_NO_FATAL_FAILURE(LocalWorldFixture::enterWorld(*fake));
        ASSERT_TRUE(worldFramesUntil([&] { return g.items.bag[0].itemId == 901; }, 15000));
    }
    // The centre of quick slot i as a finger position (0..1 of the window), touch layout.
    SDL_FPoint slotFinger(int32_t i) {
        Rect r;
        {
            UiScaleScope units;
            r = unitsToPixels(hud::quickSlotRect(i));
        }
        const float x = static_cast<float>(g.viewOffsetX) + static_cast<float>(r.x + r.w / 2) * g.uiScale;
        const float y = static_cast<float>(g.viewOffsetY) + static_cast<float>(r.y + r.h / 2) * g.uiScale;
        return {x / static_cast<float>(g.windowW), y / static_cast<float>(g.windowH)};
    }
    size_t fakeLinesWith(const std::string& prefix) const {
        size_t n = 0;
        for (const std::string& l : fake->lines()) n += l.rfind(prefix, 0) == 0;
        return n;
    }
};

TEST_F(HudFrameWorld, AQuickSlotTapUsesItsPotionOnReleaseAndAHoldOpensThePicker) {
    ASSERT_NO_FATAL_FAILURE(enterWorld());
    g.control.mouseInUse = false;
    g.hud.quickSlotItems[0] = 901;  // the small HP potion in bag cell 0
    worldFrame();
    ASSERT_EQ(pcLayout, 0) << "the touch layout";

    const SDL_FPoint at = slotFinger(0);
    g.handleEvent(test::finger(SDL_FINGERDOWN, 7, at.x, at.y));
    worldFrame();
    EXPECT_EQ(g.control.quickSlotPress, 0) << "the tap began the slot's press";
    g.handleEvent(test::finger(SDL_FINGERUP, 7, at.x, at.y));
    worldFrame();
    EXPECT_EQ(g.control.quickSlotPress, -1);
    EXPECT_TRUE(fake->waitFor("event use 0 901", 1, 5000).size() == 1) << "the fake server saw the potion used";

    // Held: the picker opens and nothing more is used.
    g.handleEvent(test::finger(SDL_FINGERDOWN, 8, at.x, at.y));
    for (int i = 0; i < 40 && g.control.slotPickerSlot < 0; ++i) worldFrame();
    EXPECT_EQ(g.control.slotPickerSlot, 0);
    g.handleEvent(test::finger(SDL_FINGERUP, 8, at.x, at.y));
    worldFrame();
    worldFrame();
    EXPECT_EQ(fakeLinesWith("event use "), 1u);
}

}  // namespace
}  // namespace kovrane
