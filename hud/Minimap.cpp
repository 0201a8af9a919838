/*
 * Reads a map's minimap description, works out which tiles meet the view, and draws them with
 * marks around the player. Each frame drawMinimap asks minimapInfo for the description, which is
 * parsed once per map and kept in hud.minimapInfo. The player stays at the view's centre while
 * tiles and marks are placed by their distance from there. Without a valid description the marks
 * and the arrow are still drawn, at scale 16. Drawing goes from the back forward: black ground,
 * tiles, marks, arrow, then the kit's frame.
 */
#include "hud/Minimap.h"

#include "assets/Draw.h"
#include "core/Game.h"
#include "hud/HudPieceRects.h"
#include "hud/HudWidgets.h"
#include "ui/Fill.h"
#include "ui/Kit.h"
#include "ui/Present.h"
#include "ui/Scopes.h"
#include "world/ContentFiles.h"
#include "world/WorldJson.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

// The minimap: the tiles of the current map's pre-rendered picture around the player, marks for the others
// in view and the player's arrow; a tap opens or closes the overview map.
namespace kovrane {

namespace hud {

// Map ids above 9999 simply take more digits. The longest possible name has 31 characters, so it
// fits the buffer.
std::string minimapInfoName(uint32_t mapId) {
    char name[48];
    std::snprintf(name, sizeof name, "minimap/MAP%04u/info.json", mapId);
    return name;
}

std::string minimapTileName(uint32_t mapId, int32_t column, int32_t row) {
    char name[64];
    std::snprintf(name, sizeof name, "minimap/MAP%04u/t_%d_%d.jpg", mapId, column, row);
    return name;
}

// Everything is checked in locals before anything is stored, so a refused file changes only valid.
// All four box numbers must be finite, though only the first two are kept.
void readMinimapInfo(const nlohmann::json& doc, MinimapInfo& info) {
    info.valid = 0;
    if (!doc.is_object()) return;
    const auto whole = [&](const char* key, int32_t& out) {
        const auto it = doc.find(key);
        if (it == doc.end() || !worldfiles::isI32(*it)) return false;
        out = it->get<int32_t>();
        return out > 0;
    };
    const auto finite = [](const nlohmann::json& v, float& out) {
        if (!v.is_number()) return false;
        // Finiteness is tested after the conversion to float, on the value that will be used.
        out = v.get<float>();
        return std::isfinite(out);
    };
    int32_t tile = 0, cols = 0, rows = 0;
    if (!whole("tile", tile) || !whole("cols", cols) || !whole("rows", rows)) return;
    float scale = 16.0f;
    // A missing scale keeps 16, but one that is present and wrong refuses the whole file.
    if (const auto it = doc.find("scale"); it != doc.end() && (!finite(*it, scale) || scale <= 0)) return;
    const auto box = doc.find("box");
    if (box == doc.end() || !box->is_array() || box->size() != 4) return;
    float corner[4] = {};
    for (size_t i = 0; i < 4; ++i)
        if (!finite((*box)[i], corner[i])) return;
    info.tile = tile;
    info.cols = cols;
    info.rows = rows;
    info.scale = scale;
    info.boxX = corner[0];
    info.boxY = corner[1];
    info.valid = 1;
}

float minimapZoomFactor(int32_t zoom) {
    static constexpr float factors[3] = {1.05f, 1.2f, 1.35f};
    return zoom >= 0 && zoom <= 2 ? factors[zoom] : factors[0];
}

// With centre 300, half 120, tile 256 and count 4 the view runs from 180 to 420, giving tiles 0 to
// 1. floor matters left of the map: an end at -10 gives -1, so no tile meets the view, where
// truncation would give tile 0. tile must be above 0, which readMinimapInfo ensures.
void minimapTileSpan(float centre, float half, int32_t tile, int32_t count, int32_t& first, int32_t& last) {
    first = std::max(static_cast<int32_t>(std::floor((centre - half) / static_cast<float>(tile))), 0);
    last = std::min(static_cast<int32_t>(std::floor((centre + half) / static_cast<float>(tile))), count - 1);
}

}  // namespace hud

const MinimapInfo* Game::minimapInfo() {
    MinimapInfo& info = hud.minimapInfo;
    const int32_t map = static_cast<int32_t>(world.map.mapId);
    // An invalid answer is kept too, so a bad file is not parsed again each frame. The returned
    // pointer leads into hud.minimapInfo, whose content changes with the map.
    if (info.mapId == map) return info.valid ? &info : nullptr;
    info = MinimapInfo{};
    info.mapId = map;
    const std::string name = hud::minimapInfoName(world.map.mapId);
    if (!worldfiles::available(assets, name)) {
        info.mapId = -1;  // still on its way: asked again next frame
        return nullptr;
    }
    hud::readMinimapInfo(worldfiles::loadJsonOrMissing(assets, name), info);
    return info.valid ? &info : nullptr;
}

void Game::drawMinimap() {
    if (!world.map.loaded) return;
    const Rect r = hud::minimapRect();
    UiFadeScope fade(*this, r);
    PressScope press(*this, r, 0);

    // With the kit's frame the view is the frame's inner rect and the frame is drawn last, over
    // the map's edges. Otherwise the panel goes underneath and the view is set in by 10 on each
    // side.
    const bool kitFrame = kitHasPiece(ui.kit, "hud_minimap_frame");
    Rect v;
    if (kitFrame) {
        drawShadow(r, true, 255);
        v = skinInnerRect("hud_minimap_frame", r, 0.62f);
    } else {
        if (Picture* panel = mobileImage("panel")) drawNineSlice(panel, r, std::min(panel->width, panel->height) / 8);
        v = Rect{r.x + 10, r.y + 10, r.w - 20, r.h - 20};
    }
    // Opaque black shows wherever a tile is absent or not decoded yet.
    fillRectBlended(renderer, v, 0xFF000000u);

    // Clip to the view, inside any clip already set.
    SDL_Rect savedClip{};
    SDL_RenderGetClipRect(renderer, &savedClip);
    const bool hadClip = SDL_RenderIsClipEnabled(renderer) == SDL_TRUE;
    SDL_Rect clip{v.x, v.y, v.w, v.h};
    // Without any overlap the clip is made empty explicitly, rather than using what the failed
    // intersection left in it.
    if (hadClip && !SDL_IntersectRect(&savedClip, &clip, &clip)) clip = SDL_Rect{v.x, v.y, 0, 0};
    SDL_RenderSetClipRect(renderer, &clip);

    const float cx = static_cast<float>(v.x) + static_cast<float>(v.w) / 2;
    const float cy = static_cast<float>(v.y) + static_cast<float>(v.h) / 2;
    const auto own = entities.find(ownId);
    // Uses the drawn position, as for the other entities, so the marks and the centre agree. ownX
    // and ownY serve while the own entity is not in the list.
    const float px = own != entities.end() ? own->second.drawnX : ownX;
    const float py = own != entities.end() ? own->second.drawnY : ownY;
    const MinimapInfo* info = minimapInfo();
    const float s = info ? info->scale : 16.0f;
    // One minimap pixel is 1 / u UI units; the kit's own size factor is 1 here.
    const float u = hud::minimapZoomFactor(options.zoom);

    if (info) {
        // World units to minimap pixels: 10 units right of the origin with boxX 0 and scale 16
        // give 10 * 64 / 16 = 40. The y axis is turned round, as world y grows upward and picture
        // rows grow downward.
        const float mx = ((px - world.map.originX) * 64 - info->boxX) / s;
        const float my = ((world.map.originY - py) * 64 - info->boxY) / s;
        // Half the view in minimap pixels: a width of 200 at factor 1.2 gives 120, so a larger
        // factor shows more of the map.
        const float hx = static_cast<float>(v.w) * u / 2, hy = static_cast<float>(v.h) * u / 2;
        int32_t c0 = 0, c1 = -1, r0 = 0, r1 = -1;
        hud::minimapTileSpan(mx, hx, info->tile, info->cols, c0, c1);
        hud::minimapTileSpan(my, hy, info->tile, info->rows, r0, r1);
        for (int32_t row = r0; row <= r1; ++row) {
            for (int32_t col = c0; col <= c1; ++col) {
                Picture* tile = assets.textureNoWait(hud::minimapTileName(world.map.mapId, col, row));
                if (!tile || !tile->texture) continue;  // not decoded yet: next frame
                // The place follows the nominal tile size and the extent follows the picture's
                // own, so a smaller tile at the edge is not stretched.
                const SDL_FRect dst{(static_cast<float>(col * info->tile) - mx) / u + cx,
                                    (static_cast<float>(row * info->tile) - my) / u + cy,
                                    static_cast<float>(tile->width) / u, static_cast<float>(tile->height) / u};
                drawPicture(renderer, tile->texture, nullptr, dst, 0);
            }
        }
    }

    // Marks: NPCs, then living monsters, then other players, each in the entities' order. One walk over the
    // entities: NPCs are drawn as met, the places of the others kept for their turn.
    const float k = 64 / (s * u);
    static constexpr const char* markOf[3] = {"ui_cut/map_mark_grey.png", "ui_cut/map_mark_red.png",
                                              "ui_cut/map_mark_blue.png"};
    static constexpr const char* cursorMark = "ui/cursor/c91.png";
    // A mark picture found is kept for the rest of the frame; one not there yet is asked for again.
    Picture* marks[4] = {};
    const auto mark = [&](int which, float fx, float fy, int32_t w, int32_t h) {
        if (!marks[which]) marks[which] = assets.textureNotUrgent(which < 3 ? markOf[which] : cursorMark);
        Picture* picture = marks[which];
        if (!picture || !picture->texture) return;
        drawPicture(renderer, picture->texture, nullptr,
                    SDL_FRect{fx - static_cast<float>(w) / 2, fy - static_cast<float>(h) / 2, static_cast<float>(w),
                              static_cast<float>(h)},
                    0);
    };
    // The margin of 8 keeps marks whose centre is just outside; the clip cuts off the rest.
    const auto inView = [&](float fx, float fy) {
        return !(fx < static_cast<float>(v.x - 8) || fx > static_cast<float>(v.x + v.w + 8) ||
                 fy < static_cast<float>(v.y - 8) || fy > static_cast<float>(v.y + v.h + 8));
    };
    std::vector<MinimapDot>& later1 = hud.minimapLater[0];
    std::vector<MinimapDot>& later2 = hud.minimapLater[1];
    // Clearing keeps the vectors' storage, so they can be refilled each frame without a new
    // allocation.
    later1.clear();
    later2.clear();
    for (const auto& [id, e] : entities) {
        if (id == ownId || e.kind > 2) continue;
        if (e.kind == 1 && outOfHp(e.hp)) continue;
        // At scale 16 and factor 1.05, k is about 3.81, so an entity 10 units to the right is
        // drawn about 38 to the right of the centre.
        const float fx = (e.drawnX - px) * k + cx;
        const float fy = cy - (e.drawnY - py) * k;
        // A look id with its top bit set is negative when read as signed. Such an NPC gets the 12
        // x 16 cursor mark and is tested by rect overlap, without the margin of 8.
        if (e.kind == 2 && static_cast<int32_t>(e.lookId) < 0) {
            const Rect cursor{static_cast<int32_t>(std::floor(fx - 6)), static_cast<int32_t>(std::floor(fy - 8)), 12, 16};
            if (cursor.x < v.x + v.w && v.x < cursor.x + cursor.w && cursor.y < v.y + v.h && v.y < cursor.y + cursor.h)
                mark(3, fx, fy, 12, 16);
            continue;
        }
        if (!inView(fx, fy)) continue;
        if (e.kind == 2)
            mark(0, fx, fy, 8, 8);
        else
            (e.kind == 1 ? later1 : later2).push_back(MinimapDot{fx, fy});
    }
    // Drawn after the walk so that monsters cover NPCs and other players cover both.
    for (const MinimapDot& at : later1) mark(1, at.x, at.y, 8, 8);
    for (const MinimapDot& at : later2) mark(2, at.x, at.y, 8, 8);

    // The player's arrow, turned to the own facing.
    const int32_t direction = own != entities.end() ? own->second.direction : 0;
    // Each direction step turns the picture by 45 degrees; direction 3 leaves it unturned and 0
    // gives -135.
    if (Picture* arrow = assets.textureNotUrgent("ui/cursor/c0.png"); arrow && arrow->texture)
        drawPicture(renderer, arrow->texture, nullptr, SDL_FRect{cx - 9, cy - 9, 18, 18},
                    static_cast<double>(direction) * 45 - 135);

    // A null rect switches clipping off. Setting savedClip when there was no clip before would
    // leave clipping on.
    if (hadClip)
        SDL_RenderSetClipRect(renderer, &savedClip);
    else
        SDL_RenderSetClipRect(renderer, nullptr);
    if (kitFrame) drawSkinPiece("hud_minimap_frame", r);
}

// Returns true when the tap was inside the minimap and has been used. Opening the map closes the
// inventory and the menu; closing it leaves them as they are.
bool Game::tapMinimap(Point p) {
    if (!hud::minimapRect().contains(p.x, p.y)) return false;
    travel.mapWindow.open = !travel.mapWindow.open;
    if (travel.mapWindow.open) items.inventoryWindow.open = travel.menuWindow.open = false;
    return true;
}

}  // namespace kovrane
