#pragma once
// Whole frames of the world as the program draws them: Game::render into a headless window of a chosen
// size (1140 x 540, the window the program opens when it cannot ask the display, by default) with the
// content generator's kit, the control world under it, and clicks given to Game::handleEvent in window
// pixels, as SDL reports them.

#include "core/Entry.h"
#include "hud/HudLayout.h"
#include "hud/HudRects.h"
#include "tests/hud/hud_support.h"
#include "support/GeneratedWorld.h"
#include "tests/assets/picture_fixture.h"
#include "tests/control/control_fixture.h"
#include "ui/Kit.h"
#include "ui/Scopes.h"
#include "ui/TapBox.h"

#include <SDL_ttf.h>

#include <cmath>
#include <filesystem>
#include <map>

namespace kovrane::test {

struct WindowFrame : ControlFixture {
    PictureContent content;
    MetricsGuard metrics;
    ScopedJitter jitter{noJitterBytes()};
    std::unique_ptr<HeadlessSdl> sdl;
    std::string savedKit = kitName;
    bool savedFit = fitVariantsOn.load();

    // The window, the generated kit and one frame; mouse says whether the last input was a mouse.
    void open(int w, int h, bool mouse) {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
        fitVariantsOn = false;
        if (!TTF_WasInit()) TTF_Init();
        hud::resetLayoutState();
        ASSERT_TRUE(copyGeneratedWorld(content.dir.path));
        kitName = chosenKitDefault;
        sdl = std::make_unique<HeadlessSdl>(w, h);
        attach(mouse);
    }
    // Gives the game the window and the kit, and draws two frames (the second with the pictures and
    // boxes of the first).
    void attach(bool mouse) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(sdl->renderer, &w, &h);
        g->windowW = w;
        g->windowH = h;
        g->renderer = sdl->renderer;
        g->assets.renderer = sdl->renderer;
        g->assets.syncLoadBudget = ~0ull;
        g->ui.kit.assets = &g->assets;
        g->ui.kit.renderer = sdl->renderer;
        g->ui.kit.load(g->assets, sdl->renderer);
        g->control.mouseInUse = mouse;
        g->now = 100;
        render();
        render();
    }
    // A new game in the same window: the control world of the fixture, nothing sent yet.
    void restart(bool mouse) {
        g->destroyFrameTarget();
        g->renderer = nullptr;
        startWorld();
        hud::resetLayoutState();
        attach(mouse);
    }
    void TearDown() override {
        if (g) {
            g->destroyFrameTarget();
            g->renderer = nullptr;
        }
        hud::resetLayoutState();
        fitVariantsOn = savedFit;
        kitName = savedKit;
    }
    void render() { g->render(); }

    // A point of the last frame's UI units (its scale still in force) in window pixels.
    Point windowPixelOfUnits(float x, float y) const {
        const float view = ScreenMetrics::uiScale;
        return {static_cast<int32_t>(std::floor(x * view * g->uiScale)) + g->viewOffsetX,
                static_cast<int32_t>(std::floor(y * view * g->uiScale)) + g->viewOffsetY};
    }
    // The middle of a tap box of the last frame, in window pixels.
    Point windowPixelOf(const TapBox& box) const {
        const float x = static_cast<float>(box.rect.x) + static_cast<float>(box.rect.w) / 2;
        const float y = static_cast<float>(box.rect.y) + static_cast<float>(box.rect.h) / 2;
        if (box.inUnits) return windowPixelOfUnits(x, y);
        return {static_cast<int32_t>(std::floor(x * g->uiScale)) + g->viewOffsetX,
                static_cast<int32_t>(std::floor(y * g->uiScale)) + g->viewOffsetY};
    }
    // The last frame saved as build/artefacts/<name>, for a person to look at.
    void saveArtefact(const std::string& name) {
        const std::filesystem::path folder = std::filesystem::path(KOVRANE_PROGRAM).parent_path() / "artefacts";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(sdl->savePng((folder / name).string())) << name;
    }
    // The last frame's tap box (not a blocker) with exactly this rect, or null.
    const TapBox* tapBoxAt(Rect r) const {
        for (const TapBox& b : g->ui.lastTapBoxes)
            if (!b.blocker && b.rect == r) return &b;
        return nullptr;
    }
    // A tap box (not a blocker) with exactly this rect among those of the frame being drawn, or null: for a
    // window drawn alone, without a whole frame.
    const TapBox* drawnBoxAt(Rect r) const {
        for (const TapBox& b : g->ui.tapBoxes)
            if (!b.blocker && b.rect == r) return &b;
        return nullptr;
    }
    // The window pixels of a rect given in window pixels, copied out.
    std::vector<uint32_t> windowPixels(Rect r) const {
        std::vector<uint32_t> out;
        for (int32_t y = r.y; y < r.y + r.h; ++y)
            for (int32_t x = r.x; x < r.x + r.w; ++x) out.push_back(sdl->pixel(x, y));
        return out;
    }
    // The window pixels of a rect (in the tap boxes' units) the last frame drew, copied out.
    std::vector<uint32_t> rectPixels(Rect r) const {
        const Point a = windowPixelOf(TapBox{Rect{r.x, r.y, 0, 0}, {}, 0, 0, 0});
        const Point b = windowPixelOf(TapBox{Rect{r.x + r.w, r.y + r.h, 0, 0}, {}, 0, 0, 0});
        std::vector<uint32_t> out;
        for (int y = a.y; y < b.y; ++y)
            for (int x = a.x; x < b.x; ++x) out.push_back(sdl->pixel(x, y));
        return out;
    }
    // A left click, press and release, at a window pixel.
    void clickWindow(Point p) {
        g->handleEvent(mouseButton(true, p.x, p.y));
        g->handleEvent(mouseButton(false, p.x, p.y));
    }
    // The rect of a HUD piece in the last frame's UI units.
    template <typename F>
    Rect unitsRect(F rect) const {
        UiScaleScope units;
        return rect();
    }
};

}  // namespace kovrane::test
