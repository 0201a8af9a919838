// Whole-HUD screenshots on the software renderer, kept in the build tree's "artefacts" folder for review:
// the phone layout (862 x 485 units at scale 1.32) and the pc layout, each with the plain looks and with
// the content generator's kit. Each is checked on the pieces the frame draws itself.

#include "core/Entry.h"
#include "hud/HudRects.h"
#include "hud/QuickSlots.h"
#include "support/GeneratedWorld.h"
#include "tests/support/DrawnGame.h"
#include "tests/assets/picture_fixture.h"
#include "tests/hud/hud_support.h"
#include "tests/ui/frame_support.h"
#include "ui/Kit.h"
#include "ui/Scopes.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <filesystem>

namespace kovrane::test {
namespace {

namespace fs = std::filesystem;

// Draws the complete HUD into a 1138 x 640 software surface in four variants, touch or pc and
// plain or with the kit, checks a few areas for drawn pixels and saves each picture as a PNG.
// SetUp puts the content files in place before it creates the game and loads the kit, then fills
// in items, targets and metrics. frame() paints the backdrop and the HUD over it, and drawnIn()
// counts the pixels that no longer have the backdrop's colour. TearDown drops the game, then puts
// the changed globals back.
fs::path artefactsFolder() { return fs::path(KOVRANE_PROGRAM).parent_path() / "artefacts"; }

// Must stay equal to the colour frame() clears with. If only one of them changed, drawnIn() would
// count every untouched pixel as drawn.
constexpr uint32_t backdrop = 0xFF30485Au;  // the world behind the HUD: (48, 72, 90)

// The first parameter chooses the pc layout, the second the generated kit.
struct HudScreens : ::testing::TestWithParam<std::tuple<bool, bool>> {
    PictureContent content;
    MetricsGuard metrics;
    ScopedJitter jitter{noJitterBytes()};
    HeadlessSdl sdl{1138, 640};
    DrivenClock clock;
    ScriptedLink link;
    // Declared after the renderer and the link it uses, so it would be destroyed before them even
    // without TearDown.
    std::unique_ptr<Game> g;
    std::string savedKit = kitName;
    bool savedFit = fitVariantsOn.load();

    bool pc() const { return std::get<0>(GetParam()); }
    bool kit() const { return std::get<1>(GetParam()); }

    void SetUp() override {
        // "0" selects nearest-pixel sampling in SDL. It is set before any picture is loaded, so
        // that textures are made with it.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
        fitVariantsOn = false;
        if (!TTF_WasInit()) TTF_Init();
        hud::resetLayoutState();
        clock.advanceMs(100000);
        if (kit()) {
            ASSERT_TRUE(copyGeneratedWorld(content.dir.path));
        }
        // Diagonal stripes four pixels wide in two colours, both unlike the backdrop, so drawnIn()
        // counts either. The number in the file name is the one potion.pic refers to.
        ASSERT_NO_FATAL_FAILURE(content.png("items/pic900.png", 32, 32,
                                            [](int x, int y) { return (x + y) % 8 < 4 ? 0xFFE0A030u : 0xFF803010u; }));
        kitName = chosenKitDefault;
        g = worldGame();
        link.install(*g);
        test::drawOn(*g, sdl.renderer);
        g->ui.kit.load(g->assets, sdl.renderer);
        g->now = 100;
        g->ownId = 1;
        g->hp = g->maxHp = 100;
        Entity& own = g->entities[1];
        own.id = 1;
        own.hp = own.maxHp = 100;
        ItemInfo potion;
        potion.pic = 900;
        potion.wear = hud::potionWear;  // an HP potion: it stays on slot 0
        potion.hp = 50;
        g->data.items[900] = potion;
        // The same item sits in slot 0 and slot 3, one from each half of the bar; -1 leaves a slot
        // empty.
        g->hud.quickSlotItems = {900, -1, -1, 900, -1, -1};
        g->items.bag[3].itemId = 900;
        g->items.bag[3].count = 12;
        g->control.talkTargetId = 5;
        g->control.targetLocked = true;
        g->options.toggles[4] = 1;
        ScreenMetrics::width = 1138;
        ScreenMetrics::height = 640;
        g->worldViewport = Rect{0, 0, 1138, 640};
        if (pc()) {
            pcLayout = 1;
            g->control.mouseInUse = true;
            ScreenMetrics::safeLeft = ScreenMetrics::safeRight = 0;
            ScreenMetrics::uiScale = 1.0f;
            HudLayout::setProfile(2);
        } else {
            pcLayout = 0;
            ScreenMetrics::safeLeft = ScreenMetrics::safeRight = 48;
            ScreenMetrics::uiScale = 1.32f;
            HudLayout::setProfile(0);
        }
    }
    void TearDown() override {
        // An assert that fails in SetUp still leads here, possibly before the game exists; reset()
        // accepts the empty pointer.
        g.reset();
        hud::resetLayoutState();
        fitVariantsOn = savedFit;
        kitName = savedKit;
    }
    void frame() {
        g->ui.tapBoxes.clear();
        SDL_SetRenderDrawColor(sdl.renderer, 48, 72, 90, 255);
        SDL_RenderClear(sdl.renderer);
        g->drawGameUi();
    }
    // Takes UI units but counts pixels, so on the phone a full rect yields about 1.32 * 1.32 =
    // 1.74 times its area in units.
    int drawnIn(Rect units) const {
        Rect r;
        {
            UiScaleScope scope;
            r = unitsToPixels(units);
        }
        int n = 0;
        // Clipped to the surface, because a piece may reach past the screen edge.
        for (int y = std::max(r.y, 0); y < std::min(r.y + r.h, 640); ++y)
            for (int x = std::max(r.x, 0); x < std::min(r.x + r.w, 1138); ++x) n += sdl.pixel(x, y) != backdrop;
        return n;
    }
};

TEST_P(HudScreens, TheWholeHud) {
    frame();
    frame();  // the second frame draws with the boxes and pictures of the first
    Rect slot0, stick, sys2, lock;
    {
        UiScaleScope units;
        slot0 = hud::quickSlotRect(0);
        stick = hud::stickRect();
        sys2 = hud::sysButtonRect(2);
        lock = hud::lockRect();
    }
    // The limit is in units: half the slot's pixels on the pc, but only about 29 percent of them
    // on the phone.
    EXPECT_GT(drawnIn(slot0), slot0.w * slot0.h / 2) << "the quick slot's face and item";
    EXPECT_GT(drawnIn(sys2), 0) << "the auto system button";
    EXPECT_GT(drawnIn(lock), 0) << "the lock button";
    // The stick has no plain look: without the kit's pieces and the mobile pictures it draws nothing.
    if (pc() || !kit())
        EXPECT_EQ(drawnIn(Rect{stick.x + stick.w / 2 - 4, stick.y + stick.h / 2 - 4, 8, 8}), 0)
            << "no stick with the mouse in use, nor without its pictures";
    else
        EXPECT_GT(drawnIn(stick), stick.w * stick.h / 4) << "the stick";

    const fs::path folder = artefactsFolder();
    fs::create_directories(folder);
    // Both parameters go into the name, as in hud_touch_plain.png, so the four variants do not
    // overwrite each other.
    const std::string name = std::string("hud_") + (pc() ? "pc" : "touch") + (kit() ? "_kit" : "_plain") + ".png";
    const std::string path = (folder / name).string();
    ASSERT_TRUE(sdl.savePng(path)) << path;
    // Reading the file back proves that it decodes at full size, which a successful save alone
    // does not.
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr) << path;
    // These are expectations and not asserts, so a wrong size still reaches the call that frees
    // the surface.
    EXPECT_EQ(loaded->w, 1138);
    EXPECT_EQ(loaded->h, 640);
    SDL_FreeSurface(loaded);
}

// Two booleans combine to four cases, named TouchPlain, TouchKit, PcPlain and PcKit.
INSTANTIATE_TEST_SUITE_P(Layouts, HudScreens,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<bool, bool>>& info) {
                             return std::string(std::get<0>(info.param) ? "Pc" : "Touch") +
                                    (std::get<1>(info.param) ? "Kit" : "Plain");
                         });

}  // namespace
}  // namespace kovrane::test
