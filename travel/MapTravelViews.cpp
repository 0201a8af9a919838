
/*
 * Paints the panel and takes its taps. drawMapTravelViews finds the selected ground, loads its
 * map's geometry, settles the view, paints tiles, marks, pin and own arrow, and ends with
 * drawDropView, which can cover the map with the drop list. What has to outlast a frame sits in
 * MapTravelState: the last view and the drop cells are stored while drawing, and
 * onMapTravelViewClick tests taps against them. A press on the drop list is only noted by the
 * click; a later drawDropView decides whether it selects a cell.
 */
#include "assets/Draw.h"
#include "core/Language.h"
#include "core/Clock.h"
#include "core/Game.h"
#include "hud/Minimap.h"
#include "travel/MapTravel.h"
#include "travel/MapTravelView.h"
#include "ui/Fill.h"
#include "ui/Metrics.h"
#include "ui/Widgets.h"
#include "world/ContentFiles.h"
#include "world/WorldJson.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

// The map-travel window's right panel: the selected ground on its minimap, or its monsters' drops.
namespace kovrane {

namespace {

constexpr uint32_t mtvNearWhite = packTextColor(244, 247, 250);
constexpr uint32_t mtvGold = packTextColor(255, 210, 90);
constexpr uint32_t mtvLightBlue = packTextColor(143, 203, 255);
constexpr uint32_t mtvGrey = packTextColor(138, 148, 163);
constexpr uint32_t mtvRed = packTextColor(255, 77, 94);

// Narrows the clip to rect inside any clip already set and puts the old one back at the end.
struct MtvClip {
    SDL_Renderer* renderer;
    SDL_Rect saved{};
    bool had = false;
    MtvClip(SDL_Renderer* r, Rect rect) : renderer(r) {
        SDL_RenderGetClipRect(renderer, &saved);
        // The flag is kept apart from the rectangle because restoring needs to tell no clip from
        // an empty one.
        had = SDL_RenderIsClipEnabled(renderer) == SDL_TRUE;
        SDL_Rect clip{rect.x, rect.y, rect.w, rect.h};
        // With no overlap the clip becomes a zero-size rectangle; passing nullptr instead would
        // switch clipping off and let everything through.
        if (had && !SDL_IntersectRect(&saved, &clip, &clip)) clip = SDL_Rect{rect.x, rect.y, 0, 0};
        SDL_RenderSetClipRect(renderer, &clip);
    }
    ~MtvClip() { SDL_RenderSetClipRect(renderer, had ? &saved : nullptr); }
    // A copy would put the old clip back a second time, at the wrong moment.
    MtvClip(const MtvClip&) = delete;
    MtvClip& operator=(const MtvClip&) = delete;
};

// Null covers both a missing picture and one without a texture, so one test is enough before
// mtvDraw, which uses p->texture unchecked.
Picture* mtvReady(Assets& assets, const std::string& name) {
    Picture* p = assets.textureNotUrgent(name);
    return p && p->texture ? p : nullptr;
}

void mtvDraw(SDL_Renderer* renderer, Picture* p, float x, float y, float w, float h, double angle = 0) {
    drawPicture(renderer, p->texture, nullptr, SDL_FRect{x, y, w, h}, angle);
}

void mtvDrawCentred(SDL_Renderer* renderer, Picture* p, MapPoint at, float w, float h, double angle = 0) {
    mtvDraw(renderer, p, at.x - w / 2, at.y - h / 2, w, h, angle);
}

// The lines lie inside r and overlap at the corners, so a translucent colour would blend twice
// there.
void mtvFrame(SDL_Renderer* renderer, Rect r, uint32_t colour) {
    fillRectBlended(renderer, Rect{r.x, r.y, r.w, 1}, colour);
    fillRectBlended(renderer, Rect{r.x, r.y + r.h - 1, r.w, 1}, colour);
    fillRectBlended(renderer, Rect{r.x, r.y, 1, r.h}, colour);
    fillRectBlended(renderer, Rect{r.x + r.w - 1, r.y, 1, r.h}, colour);
}

// selectedGround holds a ground's id, not its index, so a re-sorted list keeps the selection. The
// pointer leads into m.grounds and is good until that vector changes; index is left alone when
// nothing matches.
const Ground* mtvSelected(const MapTravelState& m, int32_t* index = nullptr) {
    for (size_t i = 0; i < m.grounds.size(); ++i)
        if (static_cast<int32_t>(m.grounds[i].id) == m.selectedGround) {
            if (index) *index = static_cast<int32_t>(i);
            return &m.grounds[i];
        }
    return nullptr;
}

// The drop list being drawn: drawDropCell places the current monster's next cell from it.
struct MtvDropCursor {
    Rect list;
    int32_t scroll = 0, h = 0, columns = 1, monster = 0, k = 0;
};
// Shared between drawDropView, which sets it before each monster's cells, and drawDropCell, which
// advances k. Calling drawDropCell without setting it first would place the cell by stale values.
MtvDropCursor mtvCursor;

}  // namespace

void drawScaledNineSlice(SDL_Renderer* renderer, Picture* picture, int32_t corner, float scale, Rect rect) {
    if (!picture || !picture->texture) return;
    const float g = std::min({static_cast<float>(corner) * scale, static_cast<float>(rect.w) / 2,
                              static_cast<float>(rect.h) / 2});
    // The source is cut at corner but the target at g, which is how the corners shrink: corner 84
    // at scale 1/3 is drawn 28 wide, or less when rect is under 56 in either direction.
    const int32_t sx[4] = {0, corner, picture->width - corner, picture->width};
    const int32_t sy[4] = {0, corner, picture->height - corner, picture->height};
    const float dx[4] = {static_cast<float>(rect.x), rect.x + g, rect.x + rect.w - g, static_cast<float>(rect.x + rect.w)};
    const float dy[4] = {static_cast<float>(rect.y), rect.y + g, rect.y + rect.h - g, static_cast<float>(rect.y + rect.h)};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const SDL_Rect src{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
            const SDL_FRect dst{dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]};
            // A picture no wider than two corners has an empty or negative middle column.
            if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0) continue;
            drawPicture(renderer, picture->texture, &src, dst, 0);
        }
}

bool Game::loadMapInfo(int32_t map) {
    // The lookup creates an unloaded entry when there is none, so finding a map in mapInfos
    // doesn't mean it is usable: check loaded.
    MapInfo& info = travel.mapTravel.mapInfos[map];
    if (info.loaded) return true;
    const std::string infoName = mapInfoName(map), worldName = mapWorldName(map);
    // Both files have to be there before either is parsed, since readMapInfo needs the two
    // together.
    if (!worldfiles::available(assets, infoName) || !worldfiles::available(assets, worldName)) return false;
    // A file of the wrong shape reads as missing: the view stays black and is tried again next frame.
    info = readMapInfo(worldfiles::loadJsonOrMissing(assets, infoName),
                       worldfiles::loadJsonOrMissing(assets, worldName));
    return info.loaded;
}

// Takes the own entity's drawn position and direction when it is in entities, otherwise ownX and
// ownY with direction 0.
void Game::ownMapPosition(float& x, float& y, int32_t& direction) const {
    const auto own = entities.find(ownId);
    x = own != entities.end() ? own->second.drawnX : ownX;
    y = own != entities.end() ? own->second.drawnY : ownY;
    direction = own != entities.end() ? own->second.direction : 0;
}

void Game::drawMapTravelViews(bool justOpened) {
    MapTravelState& m = travel.mapTravel;
    const MapTravelViewRects r = mapTravelViewRects(ScreenMetrics::width);
    const bool chinese = language == 1;
    const Ground* sel = mtvSelected(m);
    // With nothing selected the panel shows the map the player is on.
    const int32_t map = sel ? sel->mapId : static_cast<int32_t>(world.map.mapId);
    const uint32_t now = clock::ticks();

    drawSectionPanel(r.panel, false);
    fillRectBlended(renderer, r.view, 0xFF000000u);
    if (loadMapInfo(map)) {
        const MapInfo& info = m.mapInfos[map];
        const int32_t gid = sel ? static_cast<int32_t>(sel->id) : -1;
        // A new target on the same map glides from the last drawn view, and another map fades in.
        // Just after opening, or when no map has been shown yet (viewMap -1), the view simply
        // appears. A zoom above 0 in viewLast means some view has been stored.
        if (gid != m.viewGround || map != m.viewMap) {
            m.viewAnimAt = 0;
            if (!justOpened) {
                if (m.viewMap == map && m.viewLast[0] > 0) {
                    m.viewFrom = m.viewLast;
                    // Setting bit 0 keeps the stamp from being 0, which means no glide; tick 1000
                    // is stored as 1001, and sinceStamp takes care of the millisecond ahead.
                    m.viewAnimAt = now | 1;
                } else if (m.viewMap >= 0) {
                    m.fadeAt = now | 1;
                }
            }
            m.viewGround = gid;
            m.viewMap = map;
        }
        float ownWx = 0, ownWy = 0;
        int32_t direction = 0;
        ownMapPosition(ownWx, ownWy, direction);
        MapView v = mapViewFor(info, sel, ownWx, ownWy, r.view);
        // The target is worked out afresh on each call and only the start is stored. At 125 of 250
        // ms t is 0.5, so 87.5% of the way is done.
        if (m.viewAnimAt != 0) {
            const float t = static_cast<float>(sinceStamp(now, m.viewAnimAt)) / static_cast<float>(viewGlideMs);
            if (t >= 1) {
                m.viewAnimAt = 0;
            } else {
                const auto at = glideStep(m.viewFrom, {v.zoom, v.centreX, v.centreY}, t);
                v.zoom = at[0];
                v.centreX = at[1];
                v.centreY = at[2];
            }
        }
        // Stored after the glide step, so it is what is really on screen: a selection changed in
        // mid-glide starts from there without a jump.
        m.viewLast = {v.zoom, v.centreX, v.centreY};

        MtvClip clip(renderer, r.view);
        // Both spans start empty (last before first), so the loops draw nothing unless
        // minimapTileSpan widens them.
        int32_t c0 = 0, c1 = -1, r0 = 0, r1 = -1;
        // The reach is half the view in minimap pixels: 544 screen pixels at zoom 2 is 544 to
        // either side of the centre.
        hud::minimapTileSpan(v.centreX, static_cast<float>(r.view.w) * v.zoom * 0.5f, info.tile, info.cols, c0, c1);
        hud::minimapTileSpan(v.centreY, static_cast<float>(r.view.h) * v.zoom * 0.5f, info.tile, info.rows, r0, r1);
        for (int32_t row = r0; row <= r1; ++row)
            for (int32_t col = c0; col <= c1; ++col) {
                Picture* tile = mtvReady(assets, hud::minimapTileName(static_cast<uint32_t>(map), col, row));
                if (!tile) continue;  // a missing tile leaves a black hole
                // The position comes from the grid step info.tile but the size from the picture
                // itself, so a smaller tile isn't stretched to a full one.
                mtvDraw(renderer, tile, (static_cast<float>(col * info.tile) - v.centreX) / v.zoom + v.screenX,
                        (static_cast<float>(row * info.tile) - v.centreY) / v.zoom + v.screenY,
                        static_cast<float>(tile->width) / v.zoom, static_cast<float>(tile->height) / v.zoom);
            }
        // Drawn after the tiles and before the marks, so only the map fades in while marks and pin
        // show at full strength.
        if (m.fadeAt != 0) {
            const int32_t alpha = fadeAlpha(sinceStamp(now, m.fadeAt));
            if (alpha < 0)
                m.fadeAt = 0;
            else
                fillRectBlended(renderer, r.view, packTextColor(0, 0, 0, static_cast<uint8_t>(alpha)));
        }
        for (const Ground& other : m.grounds) {
            // Comparing addresses works because sel points into this same vector.
            if (other.mapId != map || &other == sel) continue;
            if (Picture* mark = mtvReady(assets, other.boss ? "ui_cut/map_mark_red.png" : "ui_cut/map_mark_grey.png"))
                mtvDrawCentred(renderer, mark,
                               toScreen(v, projectCell(info, static_cast<float>(other.x), static_cast<float>(other.y))), 12, 12);
        }
        if (sel) {
            const MapPoint lo = toScreen(v, {v.minX, v.minY}), hi = toScreen(v, {v.maxX, v.maxY});
            const float vw = static_cast<float>(r.view.w), vh = static_cast<float>(r.view.h);
            // The ring gets some padding, then at least 70 by 46 and at most 80% of the view. An
            // area of 40 by 10 on screen becomes 68 by 30 and is raised to 70 by 46.
            float rw = hi.x - lo.x + 28, rh = hi.y - lo.y + 20;
            rw = rw > 0.8f * vw ? 0.8f * vw : std::max(rw, 70.0f);
            rh = rh > 0.8f * vh ? 0.8f * vh : std::max(rh, 46.0f);
            Picture* ring = mtvReady(assets, std::string(mapKitPrefix) + "map_area_ring.png");
            if (!ring) ring = mtvReady(assets, "ui_new/kitA2026/fx/ring.png");
            if (ring) mtvDrawCentred(renderer, ring, {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2}, rw, rh);
            const MapPoint marker = toScreen(v, projectCell(info, static_cast<float>(sel->x), static_cast<float>(sel->y)));
            if (Picture* pin = mtvReady(assets, std::string(mapKitPrefix) + "map_pin.png")) {
                // The pin is drawn at a third of its size with its tip at picture pixel (71, 189),
                // so it reaches 63 pixels above the tip. The limits keep its sides and top 2
                // pixels inside the view, so near those edges the tip leaves the marker.
                const float pw = static_cast<float>(pin->width) / 3, ph = static_cast<float>(pin->height) / 3;
                const float left = static_cast<float>(r.view.x) + 71.0f / 3 + 2;
                const float right = static_cast<float>(r.view.x + r.view.w) - (static_cast<float>(pin->width) - 71) / 3 - 2;
                const float tipX = std::max(left, std::min(marker.x, right));
                const float tipY = std::max(marker.y, static_cast<float>(r.view.y) + 63 + 2);
                mtvDraw(renderer, pin, tipX - 71.0f / 3, tipY - 189.0f / 3, pw, ph);
            } else if (Picture* mark = mtvReady(assets, "ui_cut/map_mark_red.png")) {
                mtvDrawCentred(renderer, mark, marker, 18, 18);
            }
        }
        // The own position is in the current map's coordinates and means nothing on another one.
        if (map == static_cast<int32_t>(world.map.mapId)) {
            const MapPoint at = toScreen(v, projectWorld(info, ownWx, ownWy));
            // Each direction step turns the arrow by 45 degrees, and direction 3 leaves the
            // picture unturned.
            if (Picture* arrow = mtvReady(assets, "ui/cursor/c0.png"))
                mtvDrawCentred(renderer, arrow, at, 22, 22, static_cast<double>(direction) * 45 - 135);
            else if (Picture* mark = mtvReady(assets, "ui_cut/map_mark_blue.png"))
                mtvDrawCentred(renderer, mark, at, 16, 16);
        }
    }
    // Outside the loaded block on purpose: the clip to the view has ended, which the larger frame
    // needs, and the frame shows even while the map is black.
    drawScaledNineSlice(renderer, mtvReady(assets, std::string(mapKitPrefix) + "map_view_frame.png"), 84, 1.0f / 3,
                        r.panel);
    drawTextFit(regionTitle(map, m.grounds, chinese), r.title, 15, mtvLightBlue, textAlignLeft, 12);
    drawDropView();
}

void Game::drawDropView() {
    MapTravelState& m = travel.mapTravel;
    const MapTravelViewRects r = mapTravelViewRects(ScreenMetrics::width);
    const bool chinese = language == 1;
    const auto pick = [this](const char* ko, const char* zh) { return std::string(pickLanguage(language, ko, zh)); };
    // The cells are gathered anew on each call, so a tap can't hit one left from an earlier list
    // or from the map view.
    m.dropCells.clear();
    const Ground* sel = mtvSelected(m);
    if (!m.dropsAvailable || !sel || sel->monsters.empty()) {
        m.dropView = false;
        return;
    }
    // Cell keys count places within one ground's list, so an old selection would point at some
    // other item here.
    if (m.dropGround != m.selectedGround) {
        m.dropGround = m.selectedGround;
        m.dropScroll = 0;
        m.selectedDropCell = -1;
        m.dropPressed = false;
    }
    if (m.dropView) {
        // The press is settled once it is no longer captured. A scroll of 10 pixels or more since
        // then makes it a drag; otherwise tapping the selected cell again, or a spot without a
        // cell (-1), clears the selection.
        if (m.dropPressed && !ui.press.captured) {
            if (std::abs(m.dropScroll - m.dropPressScroll) < dropTapSlop)
                m.selectedDropCell = m.pressedDropCell == m.selectedDropCell ? -1 : m.pressedDropCell;
            m.dropPressed = false;
        }
        const auto found = m.groundDrops.find(static_cast<uint16_t>(sel->id));
        const bool known = found != m.groundDrops.end() && found->second.known;
        // Runs on each call until the drops are known, so repeated calls for one ground are
        // normal.
        if (!known) requestGroundDrops(static_cast<uint16_t>(sel->id));
        const GroundDrops* drops = known ? &found->second : nullptr;

        fillRectBlended(renderer, r.view, packTextColor(8, 11, 17, 232));
        const std::string title = groundNameIn(*sel, chinese) + pick(" · 나오는 물건", " · 掉落物品");
        // The 192 held back end the title 22 pixels short of the toggle.
        drawTextShrunk(title, r.view.x + 16, r.view.y + 18, r.view.w - 192, 22, mtvGold, 14);

        const Rect& list = r.dropList;
        // Running content height, raised for hidden lines as well, since the scroll range is taken
        // from its final value.
        int32_t h = 0;
        {
            // The inner block ends this clip before the toggle is drawn, which lies above the
            // list.
            MtvClip clip(renderer, list);
            const int32_t columns = dropColumns(list.w);
            // True when any part would be visible; text that only touches the list's edge is
            // skipped.
            const auto shows = [&](int32_t height) {
                const int32_t y = list.y - m.dropScroll + h;
                return y < list.y + list.h && y + height > list.y;
            };
            const auto line = [&](const std::string& text, int32_t size, uint32_t colour) {
                if (shows(size + 8)) drawTextShrunk(text, list.x, list.y - m.dropScroll + h, list.w, size, colour, size);
                h += 22;
            };
            bool anyRare = false;
            for (size_t i = 0; i < sel->monsters.size(); ++i) {
                const GroundMonster& mon = sel->monsters[i];
                if (shows(30)) {
                    const std::string& name = chinese && !mon.nameZh.empty() ? mon.nameZh : mon.name;
                    const int32_t y = list.y - m.dropScroll + h;
                    drawTextShrunk(name, list.x, y, list.w, 18, mtvNearWhite, 18);
                    const int32_t wName = std::min(assets.measureText(name, 18), list.w);
                    // With own level 14 and a margin of 10, a level 25 monster is red and a level
                    // 24 one isn't.
                    const bool far = mon.level > items.level + m.levelMargin;
                    drawTextShrunk("Lv " + std::to_string(mon.level), list.x + wName + 12, y + 3, list.w, 15,
                                   far ? mtvRed : mtvLightBlue, 15);
                }
                h += 30;
                // A reply with fewer monsters than the ground leaves md null, which reads as no
                // drops further down.
                const MonsterDrops* md = drops && i < drops->monsters.size() ? &drops->monsters[i] : nullptr;
                if (!drops) {
                    if (shows(34)) drawTextShrunk(pick("불러오는 중…", "读取中…"), list.x, list.y - m.dropScroll + h, list.w, 14, mtvGrey, 14);
                    h += 34;
                } else if (md && (!md->rare.empty() || !md->common.empty())) {
                    anyRare = anyRare || !md->rare.empty();
                    mtvCursor = MtvDropCursor{list, m.dropScroll, h, columns, static_cast<int32_t>(i), 0};
                    // Rare and common cells share one running k, so the order of these loops fixes
                    // both the places and the keys.
                    for (int32_t id : md->rare) drawDropCell(id, true);
                    for (int32_t id : md->common) drawDropCell(id, false);
                    const int32_t cells = static_cast<int32_t>(md->rare.size() + md->common.size());
                    // Rows are rounded up: 10 cells in 9 columns take 2 rows, 2 * 56 + 12 = 124.
                    h += (cells + columns - 1) / columns * dropCellStep + 12;
                } else {
                    if (shows(34)) drawTextShrunk(pick("나오는 물건 없음", "没有掉落"), list.x, list.y - m.dropScroll + h, list.w, 14, mtvGrey, 14);
                    h += 34;
                }
            }
            if (drops) {
                if (anyRare) line(pick("금색 테두리 · 드물게 나오는 귀한 물건", "金色边框 · 稀有掉落"), 13, mtvGold);
                if (drops->levelGap > 0) {
                    char gap[160];
                    std::snprintf(gap, sizeof gap,
                                  chinese ? "与怪物等级相差超过 %d 时不会掉落" : "내 레벨과 %d 넘게 차이 나는 몬스터는 아무것도 안 떨궈요",
                                  drops->levelGap);
                    line(gap, 13, mtvGrey);
                }
                line(pick("그림을 누르면 물건 설명", "点击图标查看物品说明"), 13, mtvGrey);
            }
        }
        // Known only now that h is complete, so a scroll made here shows in the next drawing. A
        // height of 500 allows 192; whenever most is above 0 so is h, and the divisions for the
        // bar are sound.
        const int32_t most = std::max(0, h - dropListHeight);
        scrollRegion(list, &m.dropScroll, most, 1, 10, true);
        if (most > 0)
            drawScrollBar(r.dropBar, static_cast<float>(m.dropScroll) / static_cast<float>(h),
                          static_cast<float>(dropListHeight) / static_cast<float>(h));
    }
    button(r.toggle, m.dropView ? pick("지도 보기", "看地图") : pick("드랍 보기", "看掉落"), !m.dropView);
}

void Game::drawDropCell(int32_t itemId, bool rare) {
    MapTravelState& m = travel.mapTravel;
    MtvDropCursor& c = mtvCursor;
    // Counted before the visibility test, so cells scrolled out of sight still hold their place
    // and key.
    const int32_t k = c.k++;
    const Rect cell = dropCellRect(c.list, c.scroll, c.h, k, c.columns);
    if (cell.y + cell.h <= c.list.y || cell.y >= c.list.y + c.list.h) return;  // wholly outside the list
    // The key names the place, not the item, because several monsters may drop the same one: cell
    // 5 of monster 2 is 2005.
    const int32_t key = dropCellKey(c.monster, k);
    const bool selected = key == m.selectedDropCell;
    fillRectBlended(renderer, cell, packTextColor(22, 28, 40, 255));
    // An unknown item or one without a picture still gets its frame and can be tapped.
    if (const auto info = data.items.find(itemId); info != data.items.end() && info->second.pic >= 0) {
        Picture* p = itemPicture(itemPictureName(info->second.pic));
        if (p && p->texture && p->width > 0 && p->height > 0) {
            // Fits the picture into 42 by 42 with its proportions kept: 84 by 42 is halved to 42
            // by 21, then centred in the 50 pixel cell.
            const float s = std::min(42.0f / static_cast<float>(p->width), 42.0f / static_cast<float>(p->height));
            const float w = static_cast<float>(p->width) * s, h = static_cast<float>(p->height) * s;
            mtvDraw(renderer, p, static_cast<float>(cell.x) + (50 - w) / 2, static_cast<float>(cell.y) + (50 - h) / 2, w, h);
        }
    }
    const uint32_t frame = selected ? packTextColor(255, 255, 255, 255) : rare ? packTextColor(232, 184, 74, 255) : packTextColor(70, 84, 108, 255);
    mtvFrame(renderer, cell, frame);
    // A second frame one pixel further in makes the border of selected and rare cells 2 thick.
    if (selected || rare) mtvFrame(renderer, Rect{cell.x + 1, cell.y + 1, cell.w - 2, cell.h - 2}, frame);
    m.dropCells.push_back(DropCell{cell.x, cell.y, cell.w, cell.h, itemId, key});
    // A selected cell wholly outside the list has already returned above, so its tip goes away
    // until it is scrolled back.
    if (selected) showItemTip(cell, true, itemId, nullptr, Rect{});
}

// Returns true when the tap is used up, even if nothing came of it, and false only for taps
// outside the panel's area.
bool Game::onMapTravelViewClick(Point p) {
    MapTravelState& m = travel.mapTravel;
    const MapTravelViewRects r = mapTravelViewRects(ScreenMetrics::width);
    int32_t selIndex = -1;
    const Ground* sel = mtvSelected(m, &selIndex);
    // Tested before mapArea, which contains the toggle and would otherwise swallow the tap.
    if (m.dropsAvailable && sel && !sel->monsters.empty() && r.toggle.contains(p.x, p.y)) {
        m.dropView = !m.dropView;
        m.selectedDropCell = -1;
        m.dropPressed = false;
        return true;
    }
    if (!r.mapArea.contains(p.x, p.y)) return false;
    if (!sel) return true;
    if (m.dropView) {
        m.dropPressed = false;
        // A press that merely stopped a moving list must not select the cell that happened to be
        // under it.
        if (!ui.pressStoppedFling) {
            // Only noted here, together with the scroll at this moment, so that drawDropView can
            // tell a tap from a drag.
            m.dropPressed = true;
            m.dropPressScroll = m.dropScroll;
            m.pressedDropCell = -1;
            for (const DropCell& c : m.dropCells)
                if (Rect{c.x, c.y, c.w, c.h}.contains(p.x, p.y)) {
                    m.pressedDropCell = c.key;
                    break;
                }
        }
        return true;
    }
    const auto found = m.mapInfos.find(sel->mapId);
    if (found == m.mapInfos.end() || !found->second.loaded) return true;
    MapView v;
    // While the stored view belongs to this ground the tap is tested against it, even in
    // mid-glide; otherwise the view is worked out as the next drawing would.
    if (m.viewGround == static_cast<int32_t>(sel->id) && m.viewMap == sel->mapId && m.viewLast[0] > 0) {
        // Only screenX and screenY survive from this call. The 0, 0 own position has no effect
        // because a ground is given.
        v = mapViewFor(found->second, sel, 0, 0, r.view);  // for the screen centre
        v.zoom = m.viewLast[0];
        v.centreX = m.viewLast[1];
        v.centreY = m.viewLast[2];
    } else {
        float x = 0, y = 0;
        int32_t direction = 0;
        ownMapPosition(x, y, direction);
        v = mapViewFor(found->second, sel, x, y, r.view);
    }
    const int32_t hit = nearestMark(m.grounds, selIndex, found->second, v, p.x, p.y);
    if (hit >= 0) {
        const Ground& picked = m.grounds[static_cast<size_t>(hit)];
        // The pick is always on the same map, so the next drawing sees a changed ground there and
        // glides to it. Opening its band makes its row part of the region list.
        m.selectedGround = static_cast<int32_t>(picked.id);
        m.openBand(picked.band());
    }
    return true;
}

}  // namespace kovrane
