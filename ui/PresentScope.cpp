/*
 * Draws glass panels and backdrops, animates windows as they open and fades HUD elements beneath
 * them. presentPass(0) starts a windows pass and a nonzero argument ends it; between the two,
 * panels register their rects, which the next pass uses to carry over first-seen times and
 * UiFadeScope uses to find covered elements. A PresentScope around a window's drawing sets the
 * transform and collects its main panels, then its destructor undoes the transform and draws the
 * sweep. Without the win_panel_glass piece, panels and backdrops fall back to plain drawing and
 * the scopes do nothing.
 */
#include "assets/Draw.h"
#include "core/FrameRecord.h"
#include "core/Game.h"
#include "platform/Files.h"
#include "ui/Fill.h"
#include "ui/Kit.h"
#include "ui/Present.h"
#include "ui/Scopes.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace kovrane {

namespace {

SDL_Rect sdlRectOf(Rect r) { return SDL_Rect{r.x, r.y, r.w, r.h}; }

// Draws a kit piece clipped to part of the screen (intersected with a clip in force).
void drawClippedPiece(Game& g, const std::string& name, Rect rect, Rect clip) {
    SDL_Rect old{};
    bool hadClip = SDL_RenderIsClipEnabled(g.renderer);
    if (hadClip) SDL_RenderGetClipRect(g.renderer, &old);
    SDL_Rect want = sdlRectOf(clip), use{};
    if (hadClip) {
        // With no overlap there is nothing to draw, and the clip has not been changed yet.
        if (!SDL_IntersectRect(&old, &want, &use)) return;
    } else {
        use = want;
    }
    SDL_RenderSetClipRect(g.renderer, &use);
    g.ui.kit.draw(name, rect);
    SDL_RenderSetClipRect(g.renderer, hadClip ? &old : nullptr);
}

}  // namespace

bool Game::hasGlassPanel() const { return kitHasPiece(ui.kit, "win_panel_glass"); }

bool Game::presentMotionOff() const { return motionOff(ui.uiPresent, options.lessMotion, options.saver); }

void Game::loadUiPresent() {
    // Set before the file is looked up, so a missing file is searched for once and the defaults
    // stay.
    ui.uiPresent.loaded = 1;
    std::string path = assets.resolvePath("ui_present.json");
    if (path.empty()) return;
    applyUiPresent(ui.uiPresent, platform::readWholeFile(path));
}

void Game::presentPass(int32_t end) {
    if (!end) {
        ui.presentFrame += 1;
        ui.backdropLastPass = ui.backdropThisPass;
        ui.backdropThisPass = 0;
        ui.glassRects.clear();
        ui.inWindowsPass = 1;
        return;
    }
    ui.inWindowsPass = 0;
    ui.lastGlassRects = ui.glassRects;
    // The fade-out is drawn only in a pass where no window asked for a backdrop; backdropLast
    // holds the time of the last one that did.
    if (!hasGlassPanel() || ui.backdropThisPass) return;
    if (!ui.uiPresent.loaded) loadUiPresent();
    float f = backdropFadeOut((now - ui.backdropLast) * 1000, ui.uiPresent, presentMotionOff());
    if (f >= 0) drawVignette(f);
}

void Game::registerGlassRect(Rect rect) {
    if (!ui.inWindowsPass || !hasGlassPanel() || rect.w <= 0 || rect.h <= 0 || ui.glassRects.size() >= 16) return;
    for (const GlassRect& g : ui.glassRects)
        if (g.rect == rect) return;
    // The age carries over only if the very same rect was registered in the previous pass. A panel
    // that moves or changes size counts as new.
    float firstSeen = now;
    for (const GlassRect& g : ui.lastGlassRects)
        if (g.rect == rect) firstSeen = g.firstSeen;
    ui.glassRects.push_back(GlassRect{rect, firstSeen});
}

void Game::drawGlassPanel(Rect rect, bool main) {
    if (!hasGlassPanel()) {
        ui.kit.draw("win_panel", rect, 255);
        return;
    }
    if (!ui.uiPresent.loaded) loadUiPresent();
    // Main panels are noted on the innermost open scope, up to the four its array holds. They
    // later decide the window's rect and where the sweep is drawn.
    if (main && ui.presentTop && ui.presentTop->panelCount < 4) ui.presentTop->panelRects[ui.presentTop->panelCount++] = rect;
    registerGlassRect(rect);
    if (main && ui.uiPresent.shadow) {
        Rect shadow{rect.x - 34, rect.y - 24, rect.w + 68, rect.h + 68};
        if (ui.uiPresent.shadowUnderGlass) {
            ui.kit.draw("fx_shadow", shadow);
        } else {
            Rect strips[4];
            shadowStrips(rect, strips);
            for (const Rect& s : strips)
                if (s.w > 0 && s.h > 0) drawClippedPiece(*this, "fx_shadow", shadow, s);
        }
    }
    // MOD blending multiplies what is already on screen: underGlass 0.5 gives v 128, which halves
    // the brightness behind the glass. This has to come before the glass itself is drawn.
    if (ui.uiPresent.underGlass < 0.999f) {
        uint8_t v = static_cast<uint8_t>(std::lround(ui.uiPresent.underGlass * 255));
        SDL_Rect under{rect.x + 13, rect.y + 13, rect.w - 26, rect.h - 26};
        if (under.w > 0 && under.h > 0) {
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_MOD);
            setDrawColor(renderer, v, v, v, 255);
            frameRecord::fillRect(renderer, &under);
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        }
    }
    uint32_t t = static_cast<uint32_t>(std::lround(ui.uiPresent.glassTint * 255));
    uint8_t alpha = static_cast<uint8_t>(std::clamp<long>(std::lround(ui.uiPresent.glassOpacity * 255), 0, 255));
    // The tint is one grey level copied into three channels: glassTint 0.5 gives t 128 and the
    // colour 0xFF808080.
    ui.kit.draw("win_panel_glass", rect, alpha, t | t << 8 | t << 16 | 0xFF000000u);
    ui.kit.draw("win_panel_frame", rect, 255);
}

void Game::drawGlassBackdrop() {
    if (!ui.uiPresent.loaded) loadUiPresent();
    // The fade-in restarts only if neither the last pass nor this one has drawn a backdrop, so
    // going straight from one window to another keeps the dimming steady.
    if (!ui.backdropLastPass && !ui.backdropThisPass) ui.backdropStart = now;
    ui.backdropLast = now;
    ui.backdropThisPass = 1;
    drawVignette(backdropFadeIn((now - ui.backdropStart) * 1000, ui.uiPresent, presentMotionOff()));
}

void Game::drawBackdrop(uint8_t alpha) {
    // Once the current window has recorded a main panel, a backdrop asked for inside it is a flat
    // black fill with the caller's alpha.
    if (hasGlassPanel() && !(ui.presentTop && ui.presentTop->panelCount > 0)) {
        drawGlassBackdrop();
        return;
    }
    fillRectBlended(renderer, Rect{0, 0, ScreenMetrics::width, ScreenMetrics::height},
                    static_cast<uint32_t>(alpha) << 24);
}

void Game::drawVignette(float f) {
    int32_t w = ScreenMetrics::width, h = ScreenMetrics::height;
    // The fill extends a full view size past each edge, while the vignette piece covers just the
    // view.
    fillRectBlended(renderer, Rect{-w, -h, 3 * w, 3 * h}, static_cast<uint32_t>(vignetteDimAlpha(ui.uiPresent, f)) << 24);
    if (ui.uiPresent.vignette)
        ui.kit.draw("fx_vignette", Rect{0, 0, w, h},
                 static_cast<uint8_t>(std::clamp<long>(std::lround(255 * f), 0, 255)));
}

// --- Presented windows ---

PresentScope::PresentScope(Game& g, uint32_t id) : game(&g), windowId(id) {
    if (!g.hasGlassPanel()) return;
    if (!g.ui.uiPresent.loaded) g.loadUiPresent();
    previous = g.ui.presentTop;
    g.ui.presentTop = this;
    savedOutlineRing = g.assets.outlineRing;
    g.assets.outlineRing = 1;
    WindowSeen& seen = g.ui.windowSeen[id];
    // A window drawn in this pass or the one before keeps its age; after a gap of a whole pass it
    // opens anew.
    if (seen.lastFrame != g.ui.presentFrame && seen.lastFrame != g.ui.presentFrame - 1) seen.firstSeen = g.now;
    seen.lastFrame = g.ui.presentFrame;
    isActive = 1;
    // ageMs stays at its huge default here, so the window counts as long open.
    if (g.presentMotionOff()) return;

    ageMs = (g.now - seen.firstSeen) * 1000;
    g.ui.appearFactor = appearFactorAt(ageMs, g.ui.uiPresent.countUpMs);
    OpenMotion m = openMotionAt(ageMs, g.ui.uiPresent);
    if (!m.running || !g.renderer) return;

    SDL_Rect vp{};
    SDL_RenderGetViewport(g.renderer, &vp);
    // The transform is built from worldViewport, so it is skipped when the renderer is drawing
    // into some other viewport.
    if (std::abs(vp.x - g.worldViewport.x) > 1 || std::abs(vp.y - g.worldViewport.y) > 1) return;
    SDL_RenderGetScale(g.renderer, &savedScaleX, &savedScaleY);
    savedViewport = g.worldViewport;
    auto it = g.ui.windowRects.find(id);
    // The rect recorded at the window's last drawing gives the centre to grow from; a window
    // without one grows from the middle of the screen.
    Rect r = it != g.ui.windowRects.end() ? it->second : Rect{0, 0, ScreenMetrics::width, ScreenMetrics::height};
    Rect nv = openViewport(g.worldViewport, r, m.scale, m.slide);
    // The scale must be set first, because SDL converts the viewport with the scale in force at
    // the time of the call.
    SDL_RenderSetScale(g.renderer, m.scale * savedScaleX, m.scale * savedScaleY);
    SDL_Rect sv = sdlRectOf(nv);
    SDL_RenderSetViewport(g.renderer, &sv);
    g.worldViewport = nv;
    applied = 1;
}

PresentScope::~PresentScope() {
    Game& g = *game;
    // Undone before the sweep, which is drawn at the panels' resting place and size.
    if (applied) {
        SDL_RenderSetScale(g.renderer, savedScaleX, savedScaleY);
        SDL_Rect sv = sdlRectOf(savedViewport);
        SDL_RenderSetViewport(g.renderer, &sv);
        g.worldViewport = savedViewport;
    }
    if (!isActive) return;
    g.ui.presentTop = previous;
    g.assets.outlineRing = savedOutlineRing;
    g.ui.appearFactor = 1;
    if (panelCount > 0) {
        SDL_Rect u = sdlRectOf(panelRects[0]);
        for (int32_t i = 1; i < panelCount; ++i) {
            SDL_Rect p = sdlRectOf(panelRects[i]);
            SDL_UnionRect(&u, &p, &u);
        }
        // The union of the main panels is kept for the next frame's opening transform.
        g.ui.windowRects[windowId] = Rect{u.x, u.y, u.w, u.h};
    }
    float s = 0;
    if (g.presentMotionOff() || !sweepPhase(ageMs, g.ui.uiPresent, s) || !g.renderer) return;
    SDL_Rect oldClip{};
    bool hadClip = SDL_RenderIsClipEnabled(g.renderer);
    if (hadClip) SDL_RenderGetClipRect(g.renderer, &oldClip);
    uint8_t alpha = sweepAlpha(s);
    for (int32_t i = 0; i < panelCount; ++i) {
        SDL_Rect clip = sdlRectOf(panelRects[i]);
        // The band runs past both sides of the panel, so each panel clips its own.
        SDL_RenderSetClipRect(g.renderer, &clip);
        g.ui.kit.draw("fx_sweep", sweepBand(panelRects[i], s), alpha);
    }
    SDL_RenderSetClipRect(g.renderer, hadClip ? &oldClip : nullptr);
}

// --- HUD elements under glass windows ---

UiFadeScope::UiFadeScope(Game& g, Rect rect) {
    savedFade = drawFade;
    if (!g.hasGlassPanel() || rect.w <= 0 || rect.h <= 0 || (g.ui.lastGlassRects.empty() && g.ui.hudFades.empty())) return;
    // Glass rects are in view pixels, so an element measured in UI units is converted before the
    // overlap test.
    if (UiScaleScope::active()) rect = unitsToPixels(rect);
    bool off = g.presentMotionOff();
    // With motion off both times are zero: a covered element disappears at once and an uncovered
    // one returns at once.
    float o = off ? 0 : g.ui.uiPresent.openMs / 1000, c = off ? 0 : g.ui.uiPresent.closeMs / 1000;
    float f = 1;
    bool covered = false;
    SDL_Rect element = sdlRectOf(rect);
    for (const GlassRect& glass : g.ui.lastGlassRects) {
        SDL_Rect gr = sdlRectOf(glass.rect);
        if (!SDL_HasIntersection(&gr, &element)) continue;
        covered = true;
        // Under several glass rects the one that hides the element most decides.
        f = std::min(f, coveredFade(g.now - glass.firstSeen, o));
    }
    std::array<int32_t, 4> key{rect.x, rect.y, rect.w, rect.h};
    if (covered) {
        // Entries are keyed by rect, so elements that move leave old ones behind. The limit drops
        // them all, and covered elements enter themselves again.
        if (g.ui.hudFades.size() > 400) g.ui.hudFades.clear();
        // Renewed while the element is covered, so the time left behind is when it was last
        // covered and the way back starts from that fade.
        g.ui.hudFades[key] = HudFade{f, g.now};
    } else if (auto it = g.ui.hudFades.find(key); it != g.ui.hudFades.end()) {
        float back = uncoveredFade(it->second.fade, g.now - it->second.time, c);
        if (back < 0)
            g.ui.hudFades.erase(it);
        else
            f = back;
    }
    if (f < 0.999f) {
        isActive = 1;
        drawFade = f * savedFade;
    }
}

// May be called before the scope ends; the destructor's call then changes nothing.
void UiFadeScope::restore() {
    if (isActive) drawFade = savedFade;
    isActive = 0;
}

int32_t appearScaled(const Game& g, int32_t value) {
    if (g.ui.appearFactor >= 1) return value;
    // Computed in double because a float cannot hold each integer above 16,777,216. At factor
    // 0.75, 200 shows as 150.
    return static_cast<int32_t>(std::lround(static_cast<double>(g.ui.appearFactor) * value));
}

}  // namespace kovrane
