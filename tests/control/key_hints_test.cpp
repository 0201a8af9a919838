#include "assets/TextFit.h"
#include "hud/HudRects.h"
#include "tests/control/known_psionic.h"
#include "tests/control/world_picture_fixture.h"
#include "tests/hud/window_frame_fixture.h"
#include "tests/ui/frame_support.h"

// The shortcut badges on the HUD buttons, as the renderer draws them with the generated fonts:
// only for a mouse player in the world, each on its button's bottom edge.
namespace kovrane::test {
namespace {

constexpr uint32_t kBackground = 0xFF142838u;  // (20, 40, 56)

struct KeyHintPicture : WorldPictureTest {
    void SetUp() override {
        WorldPictureTest::SetUp();
        if (HasFatalFailure()) return;
        game->control.mouseInUse = true;
    }
    std::vector<uint32_t> drawn() {
        SDL_SetRenderDrawColor(sdl.renderer, 20, 40, 56, 255);
        SDL_RenderClear(sdl.renderer);
        game->drawKeyHints();
        return sdl.readPixels();
    }
    // Where a button's badge may ink: round the middle of its bottom edge, as wide as a
    // six-letter badge of its size.
    static Rect badgeArea(Rect r) {
        const int32_t size = std::max(9, r.w / 4);
        return {r.x + r.w / 2 - 3 * size, r.y + r.h - size, 6 * size, 2 * size};
    }
    static int inkIn(const std::vector<uint32_t>& px, Rect area) {
        int n = 0;
        for (int y = std::max(0, area.y); y < std::min(640, area.y + area.h); ++y)
            for (int x = std::max(0, area.x); x < std::min(960, area.x + area.w); ++x)
                n += px[static_cast<size_t>(y) * 960 + x] != kBackground;
        return n;
    }
    // Pixels that differ between two pictures, and whether they all lie in the area.
    static int changed(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, Rect inside, bool& allInside) {
        int n = 0;
        allInside = true;
        for (int y = 0; y < 640; ++y)
            for (int x = 0; x < 960; ++x)
                if (a[static_cast<size_t>(y) * 960 + x] != b[static_cast<size_t>(y) * 960 + x]) {
                    ++n;
                    allInside = allInside && inside.contains(x, y);
                }
        return n;
    }
    static bool gold(uint32_t v) {
        const uint32_t r = v >> 16 & 0xFF, g = v >> 8 & 0xFF, b = v & 0xFF;
        return r > 200 && g > 170 && g < 230 && b < 140;
    }
};

TEST_F(KeyHintPicture, BadgesShowOnTheButtonsEdgesOnlyForAMousePlayerInTheWorld) {
    const struct {
        const char* badge;
        Rect rect;
    } buttons[] = {
        {"Z", hud::attackRect()},        {"F1", hud::skillButtonRect(0)}, {"F5", hud::skillButtonRect(4)},
        {"F6", hud::quickSlotRect(0)},   {"F11", hud::quickSlotRect(5)},  {"Ctrl+O", hud::sysButtonRect(1)},
        {"H", hud::sysButtonRect(2)},    {"T", hud::sysButtonRect(3)},
    };
    const std::vector<uint32_t> mouse = drawn();
    for (const auto& b : buttons) {
        const Rect r = b.rect;
        const Rect area = badgeArea(r);
        EXPECT_GT(inkIn(mouse, area), 10) << b.badge;
        // The badge's middle sits on the bottom edge: ink above and below it.
        EXPECT_GT(inkIn(mouse, Rect{area.x, r.y + r.h - area.h / 2, area.w, area.h / 2}), 0) << b.badge;
        EXPECT_GT(inkIn(mouse, Rect{area.x, r.y + r.h, area.w, area.h / 2}), 0) << b.badge;
    }

    game->control.mouseInUse = false;
    EXPECT_EQ(inkIn(drawn(), Rect{0, 0, 960, 640}), 0) << "touch: no badge anywhere";
    game->control.mouseInUse = true;
    game->screen = 1;
    EXPECT_EQ(inkIn(drawn(), Rect{0, 0, 960, 640}), 0) << "outside the world: none";
}

TEST_F(KeyHintPicture, SpaceOnlyWithSomeoneToTalkToAndTabOnlyWithASpareWeapon) {
    const std::vector<uint32_t> plain = drawn();
    bool inside = false;

    game->control.talkTargetId = 77;
    EXPECT_GT(changed(plain, drawn(), badgeArea(hud::talkButtonRect()), inside), 10) << "Space";
    EXPECT_TRUE(inside) << "only the talk button's badge is new";
    game->control.talkTargetId = 0;

    game->items.worn[5] = ItemRecord{0, 1};  // item id 0 is an item
    EXPECT_GT(changed(plain, drawn(), badgeArea(hud::spareRect()), inside), 10) << "Tab";
    EXPECT_TRUE(inside) << "only the spare slot's badge is new";
    game->items.worn[5] = ItemRecord{0, 0};
    EXPECT_EQ(changed(plain, drawn(), Rect{0, 0, 960, 640}, inside), 0) << "an empty spare slot: no Tab";
}

TEST_F(KeyHintPicture, TheArmedSkillGetsAGoldRingAndAGoldBadge) {
    knowPsionic(*game, 12, 0, 0, 5);
    game->combat.psiSlots[2] = 12;
    const Rect r = hud::skillButtonRect(2);
    const int32_t cx = r.x + r.w / 2, cy = r.y + r.h / 2;
    const auto goldIn = [&](const std::vector<uint32_t>& px, Rect area) {
        int n = 0;
        for (int y = area.y; y < area.y + area.h; ++y)
            for (int x = area.x; x < area.x + area.w; ++x) n += gold(px[static_cast<size_t>(y) * 960 + x]);
        return n;
    };
    const Rect ringRight{cx + r.w / 2 + 1, cy - 3, 4, 6}, ringTop{cx - 3, cy - r.h / 2 - 4, 6, 4};

    game->control.armedPsionic = -1;
    const std::vector<uint32_t> unarmed = drawn();
    EXPECT_EQ(goldIn(unarmed, ringRight) + goldIn(unarmed, ringTop), 0);
    EXPECT_EQ(goldIn(unarmed, badgeArea(r)), 0) << "a grey badge";

    game->control.armedPsionic = 12;
    const std::vector<uint32_t> armed = drawn();
    EXPECT_GT(goldIn(armed, ringRight), 0) << "the ring just outside the button";
    EXPECT_GT(goldIn(armed, ringTop), 0);
    EXPECT_EQ(goldIn(armed, Rect{cx - 5, cy - 5, 10, 10}), 0) << "a ring, not a disc";
    EXPECT_GT(goldIn(armed, badgeArea(r)), 0) << "the badge turns gold";
    EXPECT_EQ(goldIn(armed, badgeArea(hud::skillButtonRect(1))), 0) << "the others stay grey";
}

// The pc HUD at the window the program opens, 1140 x 540: the 640-unit view is 540 pixels high and the pc
// layout draws at the UI factor alone, its rects made for a 1080-unit screen and scaled to 640. The badges
// then take their sizes from max(9, button width / 4), and no HUD text is smaller than that floor of 9.
struct PcHudLegibility : WindowFrame {
    bool probeWas = fitProbe().on;
    void SetUp() override {
        fitProbe().on = true;  // the text records tell every UI text's size
        g->items.worn[5].itemId = 3;
        g->items.worn[5].count = 1;
        putEntity(70, KindNpc, 11, 10);
        g->control.talkTargetId = 70;
        open(1140, 540, true);
    }
    void TearDown() override {
        fitProbe().on = probeWas;
        fitProbeRecords().clear();
        WindowFrame::TearDown();
    }
    // The UI pass's texts of the last frame (those after the world's), by text.
    std::map<std::string, int32_t> uiTextSizes() const {
        std::map<std::string, int32_t> sizes;
        bool ui = false;
        for (const FitProbeRecord& r : fitProbeRecords()) {
            if (r.kind == 'P') ui = true;
            if (ui && r.kind == 'T') sizes[r.text] = r.size;
        }
        return sizes;
    }
};

TEST_F(PcHudLegibility, BadgesFollowTheirButtonsAndNoHudTextIsBelowNineAt1140By540) {
    ASSERT_EQ(pcLayout, 1);
    EXPECT_FLOAT_EQ(g->uiScale, 540.0f / 640.0f);
    EXPECT_FLOAT_EQ(ScreenMetrics::uiScale, g->uiFactor) << "the pc layout: the factor alone";
    const std::map<std::string, int32_t> sizes = uiTextSizes();
    // Buttons of 70, 56, 100 and 80 units at 1080 are 41, 33, 59 and 47 at 640: badges 10, 9, 14 and 11.
    const struct {
        const char* text;
        int32_t size;
    } badges[] = {{"F1", 10}, {"F5", 10}, {"F6", 9}, {"F11", 9}, {"Z", 14}, {"Space", 11}, {"Tab", 9}, {"H", 9},
                  {"Ctrl+O", 9}, {"Ctrl+E", 9}};
    for (const auto& b : badges) {
        const auto it = sizes.find(b.text);
        ASSERT_NE(it, sizes.end()) << b.text;
        EXPECT_EQ(it->second, b.size) << b.text;
    }
    ASSERT_GT(sizes.size(), 25u);
    for (const auto& [text, size] : sizes) EXPECT_GE(size, 9) << text;
}

}  // namespace
}  // namespace kovrane::test
