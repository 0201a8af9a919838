#include "assets/Draw.h"
#include "assets/TextFit.h"
#include "core/FrameRecord.h"
#include "core/Game.h"
#include "core/Jitter.h"
#include "hud/HudScale.h"
#include "ui/Metrics.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace kovrane {

void Game::destroyFrameTarget() {
    frameRecord::destroyTexture(frameTarget);
    frameTarget = nullptr;
    frameTargetW = frameTargetH = 0;
}

namespace {

// Presents the frame just drawn; its record becomes the one the next frames compare with.
void presentRecorded(Game& g, uint64_t hash, bool drawn) {
    g.shownFrame.hash = hash;
    g.shownFrame.textureEpoch = frameRecord::textureEpoch();
    g.shownFrame.valid = drawn;
    ++g.shownFrame.presentsInRow;
    // With no pixels the present still keeps the vsync pacing.
    SDL_RenderPresent(g.renderer);
    ++g.shownFrame.presents;
    if (drawn) g.frameProfile.lap(8);
}

}  // namespace

// One frame, drawn and presented.
void Game::render() {
    if (!renderer) return;
    frameRecord::begin(false);
    const bool drawn = drawFrame();
    presentRecorded(*this, frameRecord::end(), drawn);
}

// The frame loop's render. Before the world, a frame that would draw just what the last present
// showed is not presented, and the window keeps showing the same. After a frame left out the next
// is only recorded first, and drawn when it differs; after a present it is drawn as it is recorded,
// as a change seldom comes alone. The world draws every frame.
bool Game::renderIfChanged() {
    if (!renderer) return false;
    if (!skipUnchanged || screen == 3 || !shownFrame.valid || windowW <= 0 || windowH <= 0) {
        render();
        return true;
    }
    const bool draw = shownFrame.presentsInRow >= 2;
    // A recording runs the frame's code; the pointer state it moves goes back before a real frame.
    std::vector<TapBox> lastTaps;
    PressState press;
    if (!draw) {
        lastTaps = ui.lastTapBoxes;
        press = ui.press;
    }
    const uint64_t epoch = frameRecord::textureEpoch();
    frameRecord::begin(!draw);
    const bool drawn = drawFrame();
    const uint64_t hash = frameRecord::end();
    if (hash == shownFrame.hash && epoch == shownFrame.textureEpoch && frameRecord::textureEpoch() == epoch) {
        ++shownFrame.skipped;
        shownFrame.presentsInRow = 0;
        return false;
    }
    if (draw) {
        presentRecorded(*this, hash, drawn);
        return true;
    }
    ui.lastTapBoxes = std::move(lastTaps);
    ui.press = press;
    render();
    return true;
}

// One frame's drawing, up to the present: the 640-high logical view, at least 960 wide, scaled to
// the window, shifted by the run's jitter, with the world or the pre-game screens, the UI pass and
// the overlays; then this frame's tap boxes become the last frame's. False when the window has no
// pixels to draw into.
bool Game::drawFrame() {
    ui.scrollRegions.clear();  // windows register theirs again while they draw
    ui.frameGrids.clear();     // and so do the item grids
    if (windowW <= 0 || windowH <= 0) {
        // Nothing is drawn or tappable, and the view numbers of the last real frame stay for the
        // pointer code.
        swapTapBoxes();
        return false;
    }

    // Per-frame text resets: probe records, font lists for the language, the script.
    if (fitProbeOn()) fitProbeRecords().clear();
    assets.setTextLanguage(language);
    assets.traditionalOn = (language == 1 && traditional) ? 1 : 0;

    // Logical size.
    const int32_t H = 640;
    const int32_t W = std::max(960, static_cast<int32_t>(std::lround(windowW * 640.0 / std::max(1, windowH))));
    ScreenMetrics::height = H;
    ScreenMetrics::width = W;
    // This frame's size, for the camera below as much as for the screens drawn after it.
    logicalW = W;
    logicalH = H;

    // HUD profile and UI scale.
    pcLayout = 0;
    HudLayout::setProfile(windowH > windowW ? 1 : 0);
    float wanted = (windowW >= windowH && windowW < 1280) ? 1.44f : 1.32f;
    hud::baseScale = hud::fitBaseScale(wanted, 1.32f);
    autoUiScale();
    float f = uiScaleOption > 0 ? uiScaleOption : options.uiFactor;
    f = std::round(f * 100.0f) / 100.0f;
    uiFactor = std::min(std::max(f, uiFactorMin), uiFactorMax);
    setUiScale(uiFactor * hud::baseScale);
    if (control.mouseInUse && screen == 3) {
        pcLayout = 1;
        setUiScale(uiFactor);
        HudLayout::setProfile(2);
    }

    // The run's frame shift draws into an oversize target.
    JitterOffset jitter = jitterOffset();
    bool shift = false;
    float overscan = 1.0f;
    if ((jitter.x != 0 || jitter.y != 0) && SDL_RenderTargetSupported(renderer)) {
        if (!frameTarget || frameTargetW != windowW + 48 || frameTargetH != windowH + 48) {
            destroyFrameTarget();
            frameTarget = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                            windowW + 48, windowH + 48);
            if (frameTarget) {
                SDL_SetTextureBlendMode(frameTarget, SDL_BLENDMODE_NONE);
                frameTargetW = windowW + 48;
                frameTargetH = windowH + 48;
            }
        }
        if (frameTarget) {
            shift = true;
            overscan = std::max((H + 6.0f) / H, (W + 6.0f) / W);
        }
    }
    uiScale = std::min(static_cast<float>(windowH) / H, static_cast<float>(windowW) / W) * overscan;

    // Text and fit scale.
    const float textScale = uiScale > 0.1f ? uiScale : 1.0f;
    if (textScale != assets.textScaleBase && assets.fitMade > 0) assets.dropFitVariants();
    assets.textScaleBase = assets.textScale = textScale;
    assets.minTextSize = 0;

    updateCamera();

    // Below the view scale the HD ground is decoded at half size; a change drops the old size.
    bool half = uiScale < viewScale();
    if (worldHdHalf.exchange(half) != half) assets.dropTexturesWithPrefix("world_hd/");

    float jx = shift ? jitter.x * uiScale : 0.0f, jy = shift ? jitter.y * uiScale : 0.0f;
    viewOffsetX = static_cast<int32_t>(std::floor((windowW - W * uiScale) * 0.5f + jx));
    viewOffsetY = static_cast<int32_t>(std::floor((windowH - H * uiScale) * 0.5f + jy));
    frameMargin = shift ? 24 : 0;
    worldViewportSet = false;

    if (shift && SDL_SetRenderTarget(renderer, frameTarget) != 0) {
        // The target went away (device lost): draw straight to the window this frame.
        destroyFrameTarget();
        shift = false;
        frameMargin = 0;
    }
    setDrawColor(renderer, 2, 2, 4, 255);
    frameRecord::clear(renderer);

    SDL_RenderSetScale(renderer, uiScale, uiScale);
    SDL_Rect vp{static_cast<int>(std::floor((viewOffsetX + frameMargin) / uiScale)),
                static_cast<int>(std::floor((viewOffsetY + frameMargin) / uiScale)), W, H};
    SDL_RenderSetViewport(renderer, &vp);
    worldViewport = {vp.x, vp.y, vp.w, vp.h};
    SDL_RenderSetClipRect(renderer, nullptr);

    endUiSliderDragIfClosed();
    if (screen == 3) {
        if (saverDue()) {
            drawSaverScreen();
        } else {
            layoutMobileWindows();
            drawWorld();
            runWorldGate();
            if (fitProbeOn()) fitProbeRecords().push_back({'P', "ui", 0, 0, 0, 0, 0});
            drawGameUi();
        }
    } else {
        drawLoginScene();
    }
    drawReconnectOverlay();
    drawQuitDialog();

    swapTapBoxes();
    frameProfile.lap(7);

    SDL_RenderSetViewport(renderer, nullptr);
    SDL_RenderSetScale(renderer, 1, 1);
    if (shift) {
        SDL_SetRenderTarget(renderer, nullptr);
        SDL_Rect src{24, 24, windowW, windowH};
        renderCopy(renderer, frameTarget, &src, nullptr);
    }
    if (screen == 3) drawLoadingOverlay();
    return true;
}

}  // namespace kovrane
