/*
 * Gathers the attackable players on screen, sorts them by distance, keeps the shown order steady,
 * and draws one page of rows. The order, page and last sort time persist in hud.nearbyList between
 * frames. steadyNearbyOrder merges the fresh sort into the kept order, and nearbyPage then works
 * out the rows and the panel. Each draw also leaves the row rects and ids there, with visibleRows
 * telling how many of them hold.
 */
#include "hud/NearbyPlayers.h"

#include "assets/Text.h"
#include "assets/TextFit.h"
#include "control/PkRules.h"
#include "core/Game.h"
#include "core/Language.h"
#include "hud/HudPkNear.h"
#include "ui/Fill.h"
#include "ui/Present.h"
#include "ui/Scopes.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

// While players may be fought, the HUD lists the attackable players on screen, nearest first. The
// rows stay where they are between the once-a-second re-sorts, so the list does not reshuffle as
// players move; a tap on a row targets its player (Game::tapNearbyList).
namespace kovrane {

namespace hud {

// Between re-sorts, ids that are no longer candidates drop out and new ones join at the end in
// sorted order: old {5, 7, 9} with sorted {9, 4, 5} gives {5, 9, 4}.
std::vector<int32_t> steadyNearbyOrder(const std::vector<int32_t>& old, const std::vector<int32_t>& sorted,
                                       bool resort) {
    if (resort) return sorted;
    const std::unordered_set<int32_t> candidates(sorted.begin(), sorted.end());
    std::vector<int32_t> kept;
    kept.reserve(sorted.size());
    for (int32_t id : old)
        if (candidates.contains(id)) kept.push_back(id);
    const std::unordered_set<int32_t> present(kept.begin(), kept.end());
    for (int32_t id : sorted)
        if (!present.contains(id)) kept.push_back(id);
    return kept;
}

// A 68 x 126 piece gives s = 1, pad 3, rowH 20 and fit 6. With 8 players one row goes to paging,
// so perPage is 5 and pages is 2; page 1 starts at 5, shows 3, draws 4 rows, and its panel is 86
// high.
NearbyPage nearbyPage(Rect piece, int32_t n, int32_t page) {
    NearbyPage p;
    p.s = static_cast<float>(piece.w) / 68.0f;
    p.pad = static_cast<int32_t>(std::lround(3 * p.s));
    p.rowH = std::max(1, static_cast<int32_t>(std::lround(20 * p.s)));
    // At least 2 rows keep perPage at 1 or more once the paging row is taken off, so the divisions
    // below are defined. The list never draws more than 6.
    p.fit = std::clamp((piece.h - 2 * p.pad) / p.rowH, 2, 6);
    p.more = n > p.fit;
    p.perPage = p.more ? p.fit - 1 : p.fit;
    p.pages = (p.perPage + n - 1) / p.perPage;
    // A page that no longer exists, as when players have left, returns to the first.
    p.page = page >= p.pages || page < 0 ? 0 : page;
    p.first = p.page * p.perPage;
    p.shown = std::min(p.perPage, n - p.first);
    p.drawn = p.shown + (p.more ? 1 : 0);
    p.panel = {piece.x, piece.y, piece.w, 2 * p.pad + p.rowH * p.drawn};
    return p;
}

// Counts the players after this page: 8 players with 5 on page 0 give "+3". The last page shows
// the arrow back instead.
std::string nearbyMoreLabel(const NearbyPage& p, int32_t n) {
    if (p.page + 1 >= p.pages) return "▲";
    return "+" + std::to_string(n - p.first - p.shown) + "  ▼";
}

uint32_t nearbyClassColour(uint32_t appearance) {
    static constexpr uint32_t colours[4] = {packTextColor(255, 244, 104), packTextColor(104, 204, 239),
                                            packTextColor(255, 140, 186), packTextColor(170, 211, 114)};
    // Bits 20 to 23 choose the colour, and values above 3 use the last: 0x00200000 gives index 2.
    return colours[std::min<uint32_t>((appearance >> 20) & 15u, 3u)];
}

}  // namespace hud

namespace {

struct NearbyCandidate {
    float key;
    int32_t id;
};

}  // namespace

void Game::drawNearbyPlayers() {
    NearbyListState& list = hud.nearbyList;
    // Cleared before the early returns, so rows from an earlier frame do not count while nothing
    // is drawn.
    list.visibleRows = 0;
    list.panelRect = {};
    if (!control.pkMode && !selfInWarZone()) {
        list.order.clear();
        list.page = 0;
        return;
    }
    if (hud.moreMenuOpen) return;  // the expanded menu lies over the list; order and page wait

    std::vector<NearbyCandidate> candidates;
    {
        // The screen size and the projected points are both taken inside this scope, so they are
        // compared in the same units.
        PixelScope pixels;
        const float width = static_cast<float>(ScreenMetrics::width);
        const float height = static_cast<float>(ScreenMetrics::height);
        for (const auto& [id, e] : entities) {
            if (!canAttackPlayer(id)) continue;
            const ScreenPoint at = worldToScreen(e.drawnX, e.drawnY);
            // Written as a negated range test so that a NaN coordinate is dropped too.
            if (!(at.x >= 0 && at.x <= width && at.y >= 0 && at.y <= height)) continue;
            const auto tag = social.guildTags.find(id);
            const bool tagged = tag != social.guildTags.end();
            if (tagged && tag->second.highlight) continue;
            float key = std::hypot(e.drawnX - ownX, e.drawnY - ownY);
            // Adding 10000 puts members of the own guild behind everyone nearer than that, while
            // they stay sorted among themselves.
            if (social.guildId != 0 && tagged && tag->second.guildId == social.guildId) key += 10000;
            candidates.push_back({key, id});
        }
    }
    std::sort(candidates.begin(), candidates.end(), [](const NearbyCandidate& a, const NearbyCandidate& b) {
        // Equal distances are settled by id, so the result does not depend on the order of the
        // entities.
        return a.key != b.key ? a.key < b.key : a.id < b.id;
    });
    if (candidates.empty()) {
        list.order.clear();
        list.page = 0;
        return;
    }
    std::vector<int32_t> sorted;
    sorted.reserve(candidates.size());
    for (const NearbyCandidate& c : candidates) sorted.push_back(c.id);
    const bool resort = now - list.lastSort >= 1.0f;
    list.order = hud::steadyNearbyOrder(list.order, sorted, resort);
    // The time moves only on a re-sort, so the next one comes at least a second after it.
    if (resort) list.lastSort = now;

    // Checked after the order is brought up to date, so a hidden piece does not stop the sorting.
    const Rect piece = hud::pkNearRect();
    if (piece.x < -8999 || piece.y < -8999 || piece.w <= 0 || piece.h <= 0) return;
    const int32_t target = canAttackPlayer(control.targetId) ? control.targetId : 0;
    const int32_t n = static_cast<int32_t>(list.order.size());
    const hud::NearbyPage pg = hud::nearbyPage(piece, n, list.page);
    // Stores the corrected page, so one that ran out does not come back when the list grows again.
    list.page = pg.page;
    list.panelRect = pg.panel;

    UiFadeScope fade(*this, pg.panel);
    drawHudMorePanel(pg.panel, 120);
    const auto lr = [&pg](float v) { return static_cast<int32_t>(std::lround(v * pg.s)); };
    const int32_t rx = piece.x + pg.pad, rw = piece.w - 2 * pg.pad;
    for (int32_t k = 0; k < pg.drawn; ++k) {
        const int32_t ry = piece.y + pg.pad + k * pg.rowH;
        const Rect row{rx, ry, rw, pg.rowH};
        list.rowRects[static_cast<size_t>(k)] = row;
        Rect hit{rx - 6, ry, rw + 12, pg.rowH};
        PressScope press(*this, row, 1, hit);
        TextStyle style;
        style.fontKind = 2;
        style.outlineWidth = 1;
        if (k == pg.shown) {
            // The id -1 marks the paging row, which stands for no player.
            list.rowIds[static_cast<size_t>(k)] = -1;
            style.size = std::max(9, lr(12));
            style.color = {255, 205, 80, 255};
            style.outlineColor = {6, 4, 12, 220};
            style.align = textAlignCentre;
            assets.drawStyledText(hud::nearbyMoreLabel(pg, n), rx + rw / 2,
                                  ry + (pg.rowH - assets.fontAscent(style.size)) / 2 - 1, style);
            continue;
        }
        const int32_t id = list.order[static_cast<size_t>(pg.first + k)];
        list.rowIds[static_cast<size_t>(k)] = id;
        // The order holds only ids found among this frame's entities, so at finds each of them.
        const Entity& e = entities.at(id);
        const uint32_t base = hud::nearbyClassColour(e.lookId);
        uint32_t colour = base;
        const auto state = control.pkStates.find(id);
        if (state != control.pkStates.end()) {
            // A recent hit colours the name until half a second after flashUntil and goes before
            // the level difference, which is used only with more than 5 players listed.
            if (state->second.hitFlash && now < state->second.flashUntil + 0.5f)
                colour = pkNameColour(id, base);
            else if (n > 5 && state->second.levelDiff != 0)
                colour = levelDiffColour(state->second.levelDiff, base);
        }
        if (id == target) {
            fillRectBlended(renderer, {rx, ry + 1, rw, pg.rowH - 2}, packTextColor(255, 70, 55, 70));
            fillRectBlended(renderer, {rx, ry + 2, std::max(2, lr(2)), pg.rowH - 4}, packTextColor(255, 86, 70, 235));
        }
        style.size = std::max(10, lr(14));
        // The packed colour has red in its lowest byte and alpha in its highest.
        style.color = {static_cast<uint8_t>(colour), static_cast<uint8_t>(colour >> 8),
                       static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 24)};
        style.outlineColor = {6, 4, 12, 225};
        style.align = textAlignLeft;
        // A long name first shrinks one size at a time, down to the smallest allowed; only what is
        // still too wide is then cut with an ellipsis.
        const int32_t room = rw - lr(8), smallest = std::max(9, lr(10));
        std::string name = namePartFor(e.name, language);
        while (style.size > smallest && assets.measureStyledText(name, style) > room) --style.size;
        name = fitWithEllipsis(name, room, style.size, [this, &style](const std::string& t) {
            return assets.measureStyledText(t, style);
        });
        assets.drawStyledText(name, rx + lr(5), ry + (pg.rowH - assets.fontAscent(style.size)) / 2 - 1, style);
    }
    // Set last, once the rect and id of each drawn row are in place.
    list.visibleRows = pg.drawn;
}

}  // namespace kovrane
