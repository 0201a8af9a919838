// The loading overlay over the whole window while the world gate holds the world back and while it
// fades, with the player's own character running at the front of the bar.

#include "world/LoadingOverlay.h"

#include "assets/Assets.h"
#include "assets/Draw.h"
#include "content/LoadingBar.h"
#include "core/Game.h"
#include "ui/Metrics.h"
#include "world/FrameRules.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kovrane {

// Turns the world gate's state into a loading bar: phase, progress and counts become a title, a
// fraction and a text, which go to phone::drawDownloadOverlay with a callback for the running
// figure. The callback, drawOwnRunner, builds the figure from the world's looks but keeps its own
// held frames and leaves the look statistics unchanged. It draws nothing and returns false until
// the figure can be shown without waiting. Nothing is drawn once the gate's alpha reaches zero.
const char* gatePhaseTitle(int phase, int language) {
    const bool zh = language == 1;
    switch (phase) {
    case 1: return zh ? "正在加载地图" : "지도 받는 중";
    case 2: return zh ? "正在加载图片" : "그림 받는 중";
    case 3: return zh ? "正在加载角色" : "캐릭터 받는 중";
    default: return zh ? "正在检查资源" : "자료 확인 중";
    }
}

std::string gateCountText(const WorldGate& gate) {
    char text[48];
    std::snprintf(text, sizeof text, "%d / %d", gate.doneCount, gate.totalCount);
    return text;
}

int overlayMargin(int units, float uiScale) { return static_cast<int>(std::lround(units * uiScale)); }

void Game::drawLoadingOverlay() {
    WorldGate& gate = world.worldGate;
    if (gate.alpha <= 0) return;
    phone::LoadingBar bar;
    bar.fraction = gate.progress;
    bar.alpha = gate.alpha;
    bar.restart = gate.barReset;
    bar.sweeping = false;
    bar.done = false;
    std::string scratch;
    const std::string title = gatePhaseTitle(gate.phase, language);
    // The titles for language 1 are written in simplified characters and converted here.
    bar.label = language == 1 ? assets.toTraditional(title, scratch) : title;
    bar.amount = gateCountText(gate);
    bar.leftMargin = overlayMargin(ScreenMetrics::safeLeft, uiScale);
    bar.rightMargin = overlayMargin(ScreenMetrics::safeRight, uiScale);
    TTF_Font* small = assets.font(phone::smallFontSize(windowH));
    TTF_Font* large = assets.font(phone::largeFontSize(windowH));
    phone::drawDownloadOverlay(renderer, windowW, windowH, bar, small, large,
                               [this](int x, int y, float scale, float seconds) {
                                   return drawOwnRunner(x, y, scale, seconds);
                               });
    // The restart request lasts for one drawn overlay. When the early return above is taken it
    // stays set for the next one.
    gate.barReset = false;
}

bool Game::drawOwnRunner(int32_t x, int32_t y, float scale, float seconds) {
    auto own = entities.find(ownId);
    if (ownId == 0 || own == entities.end()) return false;
    Entity& e = own->second;
    Looks& looks = world.looks;
    // The copy serves twice: a changed waiting count shows that some layer is not ready, and
    // afterwards it restores the world's figures.
    const LookFrameStats kept = lookFrameStats;
    auto& held = world.runnerHeldFrames;
    // Warms the pictures on the first call and then on every fifteenth frame, instead of asking
    // for the whole run each time.
    const bool warmNow = held.empty() || assets.frame % 15 == 0;
    std::vector<DrawItem> items;

    if (e.transformLook >= 0) {
        const int32_t look = e.transformLook;
        const int32_t tint = appearanceTint(e.lookId);
        const std::string action = looks.resolveAction(assets, look, "run");
        int32_t frame = 0;
        if (const LookDef* def = looks.loadLook(assets, look)) {
            auto a = def->actions.find(action);
            frame = looks.frameIndex(assets, def->dir, action, seconds, a != def->actions.end() ? a->second.perDir : 7,
                                     true);
        }
        if (warmNow) looks.warmLookLayers(assets, look, action, 6, tint, false);
        // shadowAndLight wants three records side by side, so they are copied out of the map and
        // must be written back, or the held frames would be lost.
        HeldFrame three[3] = {held["m0"], held["m1"], held["m2"]};
        DrawItem parts[3];
        const int32_t count = looks.shadowAndLight(assets, look, action, 6, frame, parts, tint, three);
        held["m0"] = three[0], held["m1"] = three[1], held["m2"] = three[2];
        for (int32_t i = 0; i < count; ++i) {
            DrawItem it = parts[i];
            // Size and pivot grow together, so the figure stays on its ground point: width 100
            // with pivot 50 at scale 1.5 becomes 150 with 75.
            if (e.scale != 1.0f) {
                it.w = static_cast<int32_t>(std::lround(static_cast<float>(it.w) * e.scale));
                it.h = static_cast<int32_t>(std::lround(static_cast<float>(it.h) * e.scale));
                it.pivotX *= e.scale;
                it.pivotY *= e.scale;
            }
            items.push_back(it);
        }
    } else {
        const std::vector<std::string> keys = playerLayers(e, 6);
        if (warmNow) looks.warmPlayer(assets, e.partsFolder, keys, "run", 6, false);
        const int32_t frame =
            looks.frameIndex(assets, playerLookFolder(e.partsFolder), "run", seconds, defaultPerDir("run"), true);
        for (const std::string& key : keys) {
            DrawItem it;
            // Each part has its own held record under its layer key. The larger pictures are tried
            // only when the runner is drawn at more than twice its size.
            if (looks.partFrameTexture(assets, e.partsFolder, key, "run", 6, frame, it, scale > 2, &held[key]))
                items.push_back(it);
        }
    }

    // Must be compared before the statistics are put back on the next line.
    const bool waiting = lookFrameStats.waiting != kept.waiting;
    // The runner never counts in the world's statistics.
    lookFrameStats = kept;
    // One waiting layer holds back the whole figure, so it does not appear with parts missing.
    if (waiting || items.empty()) return false;

    const int a = static_cast<int>(std::lround(255 * std::clamp(world.worldGate.alpha, 0.0f, 1.0f)));
    for (const DrawItem& it : items) {
        const SDL_FRect dst{x - scale * it.pivotX, y - scale * it.pivotY, scale * static_cast<float>(it.w),
                            scale * static_cast<float>(it.h)};
        const SDL_Rect src{it.src[0], it.src[1], it.src[2], it.src[3]};
        // The layer's alpha is multiplied by the gate's fade: a shadow of 128 at half fade gives
        // 128 * 128 / 255 = 64.
        SDL_SetTextureAlphaMod(it.texture, static_cast<uint8_t>(a * it.alpha / 255));
        if (it.additive) SDL_SetTextureBlendMode(it.texture, SDL_BLENDMODE_ADD);
        drawPicture(renderer, it.texture, &src, dst, 0);
        // Blend and alpha belong to the texture, which the world's own drawing may share, so both
        // are put back after each layer.
        if (it.additive) SDL_SetTextureBlendMode(it.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureAlphaMod(it.texture, 255);
    }
    return true;
}

}  // namespace kovrane
