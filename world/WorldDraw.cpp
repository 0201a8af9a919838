// The world frame: everything of the world in one pass order, the camera calls
// it goes through, the target ring and the layer statistics.

#include "assets/Draw.h"
#include "core/Clock.h"
#include "core/Game.h"
#include "core/Log.h"
#include "ui/Metrics.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace kovrane {

// Built anew on each call, so projections follow the viewport in force: viewW and viewH come from
// ScreenMetrics, which setWorldViewport rewrites.
WorldCamera Game::worldCamera() const {
    WorldCamera cam;
    cam.cameraX = cameraX;
    cam.cameraY = cameraY;
    cam.viewScale = viewScale();
    cam.worldViewportSet = worldViewportSet;
    cam.shakeX = combat.shakeOffset[0];
    cam.shakeY = combat.shakeOffset[1];
    cam.hitFeelX = combat.hitFeelOffsetX;
    cam.hitFeelY = combat.hitFeelOffsetY;
    cam.viewW = static_cast<float>(ScreenMetrics::width);
    cam.viewH = static_cast<float>(ScreenMetrics::height);
    return cam;
}

ScreenPoint Game::worldToScreen(float x, float y) const { return kovrane::worldToScreen(worldCamera(), x, y); }

void Game::setWorldViewport(bool on) {
    ViewportInput in;
    in.currentlySet = worldViewportSet;
    in.viewScale = viewScale();
    in.uiScale = uiScale;
    in.viewOffsetX = viewOffsetX;
    in.viewOffsetY = viewOffsetY;
    in.renderInset = frameMargin;
    in.frameViewW = logicalW;
    in.frameViewH = logicalH;
    const ViewportChange change = worldViewportFor(on, in);
    // Stored before the early return, so a switch that needs no renderer change is still
    // remembered for the next call.
    if (change.flagChanges) worldViewportSet = on;
    if (!change.rendererChanges) return;
    applyWorldViewport(renderer, change);
    worldViewport = {change.x, change.y, change.w, change.h};
    ScreenMetrics::width = change.w;
    ScreenMetrics::height = change.h;
}

void Game::sortAndDrawItems(std::vector<DrawItem>& items) { drawSortedItems(renderer, items, worldCamera()); }

namespace {

// The frame's layer counters into the run's totals, and one "[layers]" line for a frame
// that skipped some, within the run's budget.
void takeLayerStats(WorldDrawStats& totals, int32_t& logLines, float now, uint32_t textureFrame, size_t entities) {
    LookFrameStats& s = lookFrameStats;
    totals.layersHeld += s.held;
    totals.layersSkipped += s.skipped;
    totals.layersWaiting += s.waiting;
    if (s.skipped > 0) {
        ++totals.skipFrames;
        // The budget limits only the log: logLines lives across frames, and the totals above go on
        // counting once it is spent.
        if (logLines < maxLayerLogLines) {
            ++logLines;
            logf("[layers] t=%.2f frame %u: %d layer frames skipped (last %s), %d held, %d waiting (%zu entities)",
                 static_cast<double>(now), textureFrame, static_cast<int>(s.skipped),
                 cleanForLog(s.lastSkipped).c_str(), static_cast<int>(s.held), static_cast<int>(s.waiting), entities);
        }
    }
    // The counters are shared and additive, so without this reset the next frame would add the
    // same figures to the totals again.
    s.skipped = s.held = s.waiting = 0;
}

}  // namespace

// Collects the draw list first, then draws it in one sorted pass. The world viewport is on for the
// world and the effects on top, and off for the ring, labels and floating texts; each switch also
// changes the ScreenMetrics size that worldToScreen uses.
void Game::drawWorld() {
    WorldFrameState& f = world.frame;
    std::vector<DrawItem>& items = world.drawItems;
    items.clear();
    startAuraFrame();
    setWorldViewport(true);

    // Stepped before the view is filled, because the map receives this frame's velocity from it.
    stepLookAhead(f.lookAhead, ownX, ownY, clock::ticks());
    // runWorldGate reads these figures to judge readiness, so a count left from an earlier frame
    // would hold the gate wrongly.
    f.entitiesHeldBack = 0;
    f.entitiesInView = 0;
    f.ownHeldBack = false;

    if (world.map.loaded) {
        WorldView view;
        view.cameraX = cameraX;
        view.cameraY = cameraY;
        // Half the viewport size over 64, plus 1 as a margin: a width of 1280 gives 11.
        // ScreenMetrics must already hold the world viewport's size here.
        view.halfW = 1 + static_cast<float>(ScreenMetrics::width) / 128;
        view.halfH = 1 + static_cast<float>(ScreenMetrics::height) / 128;
        view.ownX = ownX;
        view.ownY = ownY;
        view.clock = worldAnimTime;
        view.velocityX = f.lookAhead.vx;
        view.velocityY = f.lookAhead.vy;
        world.map.draw(assets, worldPicturesOf(assets), view, items);
        world.worldStats.animFrame = world.map.animFrame;
        world.worldStats.animCells = world.map.animCellCount;
        world.worldStats.drawnCells = world.map.animDrawn;
        world.worldStats.noTexCells = world.map.animMissing;
    }
    frameProfile.lap(2);

    pushEntityItems();
    // This also clears the layer counters, so anything counted later in the frame goes into the
    // next frame's figures.
    takeLayerStats(world.worldStats, f.layerLogLines, now, assets.frame, entities.size());
    pushPsionicEffectItems(items);
    pushTransformEffectItems(items);
    frameProfile.lap(3);

    renderAuraSheets();
    drawPkOverlay();
    sortAndDrawItems(items);
    world.worldStats.drawItems = static_cast<int>(items.size());
    setWorldViewport(false);
    frameProfile.lap(4);

    drawTargetRing();
    drawNameLabels();  // labels, then bubbles; keeps the label rectangles for the texts
    frameProfile.lap(5);

    setWorldViewport(true);
    drawEffectsOnTop();
    drawTransformEffectTop();
    setWorldViewport(false);
    // Must follow drawNameLabels, which leaves this frame's label rectangles in labelRects.
    drawFloatingTexts(f.labelRects);
    frameProfile.lap(6);
}

void Game::drawTargetRing() {
    // For intent codes 2 and 5 the intent's own target wins over the selected one: with intent
    // target 7 and selection 9, the ring goes to 7.
    const int32_t id =
        (control.intent.code == 2 || control.intent.code == 5) ? control.intent.targetId : control.targetId;
    auto it = entities.find(id);
    if (id == 0 || it == entities.end()) return;
    Entity& e = it->second;
    // Monsters and players each have their own test; an entity of another kind gets no ring.
    const bool allowed = (e.kind == KindMonster && monsterAttackable(id)) || (e.kind == KindPlayer && canAttackPlayer(id));
    if (!allowed || outOfHp(e.hp) || e.action == ActDead) return;
    Picture* p = assets.textureNotUrgent("ui_new/kitA2026/map/map_area_ring.png");
    // A picture may come back without its texture, so both are tested. With neither usable the
    // ring is left out and asked for again on the next call.
    if (!p || !p->texture) p = assets.textureNotUrgent("ui_new/kitA2026/fx/ring.png");
    if (!p || !p->texture) return;
    // Sizes shrink as the view scale grows: at scale 2, r is 0.5, so a ring width of 100 gives w
    // 50, h 19 and a shadow offset of 1.
    const float r = 1.0f / viewScale();
    const ScreenPoint c = worldToScreen(e.drawnX, e.drawnY);
    const float w = r * targetRingWidth(entityVisualSize(e));
    const float h = 0.38f * w;
    SDL_FRect dst{c.x - w / 2, c.y - h / 2 + 2 * r, w, h};
    // The dark copy goes down first, 2 * r lower, as a shadow. SDL keeps the colour mod on the
    // texture, so it returns to white before the bright copy, or that and later uses would be
    // tinted too.
    SDL_SetTextureColorMod(p->texture, 18, 31, 45);
    drawPicture(renderer, p->texture, nullptr, dst, 0);
    SDL_SetTextureColorMod(p->texture, 255, 255, 255);
    dst.y -= 2 * r;
    drawPicture(renderer, p->texture, nullptr, dst, 0);
}

}  // namespace kovrane
