/*
 * Paints one frame of the map-travel window and answers its clicks, both from the state in
 * travel.mapTravel. A draw first settles that state (a fresh opening, the automatic bands, a
 * pending row press, the list's glide) and only then builds and paints the rows, so a frame shows
 * the outcome of its own steps. A click works out the same layout and rows again to find its
 * target. On a row it merely notes kind, value and scroll position for a later draw to pick up.
 * Without a link or a known ground list both return false.
 */
#include "assets/Draw.h"
#include "assets/Picture.h"
#include "core/Clock.h"
#include "core/Game.h"
#include "travel/MapTravel.h"
#include "travel/MapTravelWindow.h"
#include "ui/Metrics.h"
#include "ui/Scopes.h"
#include "ui/ValueWidgets.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

// The map-travel window inside the map window: the region list of bands and grounds on the left, the
// bottom bar with the selected ground, its fare and the go button. Row presses are two-phase: the click
// records them and the first draw after the pointer's release acts, so a drag of the list drops them.
namespace kovrane {

namespace {

constexpr uint32_t mtNearWhite = packTextColor(244, 247, 250), mtGoldText = packTextColor(255, 210, 90),
                   mtLightBlue = packTextColor(143, 203, 255), mtGreyText = packTextColor(138, 148, 163),
                   mtRedText = packTextColor(255, 77, 94), mtGreenText = packTextColor(124, 242, 154);


Picture* mtwKitPicture(Game& g, const char* file) { return g.assets.texture(std::string(mapKitPrefix) + file, false); }

// The size test matters because drawThreeSlice divides by the picture's height. Where a row's
// picture is not ready, the caller draws a plainer row instead.
bool mtwPictureReady(const Picture* p) { return p && p->texture && p->width > 0 && p->height > 0; }

void mtwShadowText(Game& g, const std::string& text, int32_t x, int32_t y, uint32_t colour, int32_t size) {
    g.assets.drawText(text, x, y, colour, size, false, true);
}

// Right edge at right.
int32_t mtwRightText(Game& g, const std::string& text, int32_t right, int32_t y, uint32_t colour, int32_t size) {
    const int32_t x = right - g.assets.measureText(text, size);
    mtwShadowText(g, text, x, y, colour, size);
    return x;
}

}  // namespace

// The rows are rebuilt on each call, for drawing and for clicks alike. Both pass regionListWidth,
// so a click is tested against the same geometry that the draw uses.
std::vector<MapTravelRow> Game::mapTravelRows(int32_t width) const {
    return buildMapTravelRows(travel.mapTravel.grounds, travel.mapTravel.openBands, width);
}

// The kovrane:: prefix is needed: inside the class the plain name would find this member and hide
// the free function.
SpawnText Game::bossSpawnText(const Ground& ground) const {
    return kovrane::bossSpawnText(ground, travel.mapTravel.listAt, clock::ticks(), language == 1);
}

// The ends scale with the height alone and the middle takes the remaining width, so the ends are
// not distorted on a wide row. A 200 by 104 picture with cap 60 on a 302 by 52 row gets ends of 60
// * 52 / 104 = 30 and a middle of 242, stretched from the 80 source columns between the caps.
void Game::drawThreeSlice(Picture* picture, Rect rect, int32_t cap) {
    if (!mtwPictureReady(picture) || rect.w <= 0 || rect.h <= 0) return;
    const int32_t W = picture->width, H = picture->height;
    // The caps may not pass half the picture, and the drawn ends may not pass half the target, or
    // left and right would overlap.
    const int32_t c = std::min(cap, W / 2);
    const int32_t end = std::min(rect.w / 2, c * rect.h / H);
    SDL_Rect leftSrc{0, 0, c, H}, midSrc{c, 0, W - 2 * c, H}, rightSrc{W - c, 0, c, H};
    drawPictureRect(renderer, picture->texture, &leftSrc, SDL_Rect{rect.x, rect.y, end, rect.h});
    // A picture no wider than its two caps has no middle to stretch, and a narrow target has no
    // room for one.
    if (midSrc.w > 0 && rect.w - 2 * end > 0)
        drawPictureRect(renderer, picture->texture, &midSrc, SDL_Rect{rect.x + end, rect.y, rect.w - 2 * end, rect.h});
    drawPictureRect(renderer, picture->texture, &rightSrc, SDL_Rect{rect.x + rect.w - end, rect.y, end, rect.h});
}

bool Game::drawMapTravel() {
    if (!linkConnected()) return false;
    MapTravelState& m = travel.mapTravel;
    const uint32_t t = clock::ticks();
    const int32_t pass = ui.presentFrame;
    const bool justOpened = m.lastDrawnPass != pass && m.lastDrawnPass != pass - 1;
    if (justOpened) {
        // Not drawn in the pass before: the window has just opened.
        requestGroundList();
        // A press or glide left over from the last time the window was open must not act on this
        // one.
        m.pressKind = 0;
        m.scrollAnimAt = 0;
    }
    // Set before the listKnown test on purpose: otherwise every frame spent waiting for the list
    // would count as an opening and ask for it again.
    m.lastDrawnPass = pass;
    if (!m.listKnown) return false;

    const bool chinese = language == 1;
    const int32_t ownLevel = items.level;
    autoOpenBands(m, ownLevel);
    if (bossRefreshDue(m, t)) requestGroundList();

    const MapTravelLayout l = mapTravelLayout(ScreenMetrics::width);
    drawModalWindow(l.window, chinese ? "地图" : "지도", 80);
    if (hasWinPanel())
        drawSectionPanel(l.left, false);
    else
        panel(l.left);

    // The order counts. The press may open a band and start a glide, the glide then moves
    // regionScroll, and the rows are built from the result. Building them earlier would draw the
    // old bands and give scrollRegion an outdated limit.
    resolveRegionPress(m, ui.press.captured != 0, t);
    const bool listDragged = ui.scrollDragTarget == &m.regionScroll || ui.flingTarget == &m.regionScroll;
    stepRegionGlide(m, t, listDragged);
    std::vector<MapTravelRow> rows = mapTravelRows(regionListWidth);
    const int32_t contentHeight = regionContentHeight(rows);
    const int32_t maxScroll = regionMaxScroll(rows);
    scrollRegion(l.list, &m.regionScroll, maxScroll, 1, 10, true);

    const int32_t ownBand = levelBand(ownLevel);
    {
        ClipScope clip(renderer, l.list);
        for (const MapTravelRow& row : rows) {
            const int32_t y = l.list.y + row.y - m.regionScroll;
            // Rows wholly outside the list are skipped, while those cut by its edge are drawn and
            // trimmed by the clip.
            if (y + row.height <= l.list.y || y >= l.list.y + l.list.h) continue;
            const Rect r{l.list.x + row.indent, y, row.width, row.height};
            PressScope press(*this, r, 0);
            if (row.kind == 1) {
                const bool open = std::find(m.openBands.begin(), m.openBands.end(), row.value) != m.openBands.end();
                Picture* head = mtwKitPicture(*this, open ? "map_band_head_on.png" : "map_band_head.png");
                if (mtwPictureReady(head))
                    drawThreeSlice(head, r, 60);
                else if (hasWinPanel())
                    drawKitPiece(open ? "win_row_on" : "win_row", r);
                else
                    drawListRow(r, open);
                const Rect chevron{r.x + 17, r.y + (r.h - 20) / 2, 20, 20};
                Picture* arrow = mtwKitPicture(*this, "map_chevron.png");
                if (mtwPictureReady(arrow)) {
                    // The alpha stays on the texture after the draw, so it is put back to 255 for
                    // whoever draws the picture next.
                    SDL_SetTextureAlphaMod(arrow->texture, 190);
                    const SDL_FRect dst{static_cast<float>(chevron.x), static_cast<float>(chevron.y),
                                        static_cast<float>(chevron.w), static_cast<float>(chevron.h)};
                    // One picture serves both states: unturned for an open band, turned by -90 for
                    // a closed one.
                    drawPicture(renderer, arrow->texture, nullptr, dst, open ? 0.0 : -90.0);
                    SDL_SetTextureAlphaMod(arrow->texture, 255);
                } else if (open) {
                    smallArrowButton(chevron, true);
                } else {
                    arrowButton(chevron, true);
                }
                const int32_t right = r.x + r.w - 24;
                if (row.value != bossBand) {
                    char text[32];
                    // The band number counts tens of levels: band 2 reads Lv 21~30.
                    std::snprintf(text, sizeof text, "Lv %d~%d", row.value * 10 + 1, row.value * 10 + 10);
                    mtwShadowText(*this, text, r.x + 48, r.y + (r.h - 20) / 2 - 1, row.value == ownBand ? mtGoldText : mtNearWhite,
                               20);
                    const auto count = std::count_if(m.grounds.begin(), m.grounds.end(),
                                                     [&row](const Ground& gr) { return gr.band() == row.value; });
                    mtwRightText(*this, std::to_string(count), right, r.y + (r.h - 16) / 2, mtGreyText, 16);
                    continue;
                }
                mtwShadowText(*this, chinese ? "BOSS" : "보스", r.x + 48, r.y + (r.h - 20) / 2 - 1, mtRedText, 20);
                // Counts grounds, not bosses: two boss grounds with 3 and 0 alive give 1 of 2.
                int32_t alive = 0, total = 0;
                for (const Ground& gr : m.grounds)
                    if (gr.band() == bossBand) total += 1, alive += gr.bossAlive > 0 ? 1 : 0;
                char text[64];
                std::snprintf(text, sizeof text, chinese ? "%d处有 / %d" : "%d곳 있음 / %d", alive, total);
                const uint32_t colour = alive > 0 ? mtGreenText : mtGreyText;
                // With a chest limit the header holds two small lines, one on each side of its
                // middle. Without one the boss count stands alone, larger and centred.
                if (m.chestsMax > 0) {
                    mtwRightText(*this, text, right, r.y + r.h / 2 - 16, colour, 13);
                    char chests[64];
                    std::snprintf(chests, sizeof chests, chinese ? "参与宝箱 今日 %d/%d" : "참여 상자 오늘 %d/%d", m.chestsToday,
                                  m.chestsMax);
                    mtwRightText(*this, chests, right, r.y + r.h / 2 + 1, m.chestsToday < m.chestsMax ? mtGoldText : mtGreyText,
                              13);
                } else {
                    mtwRightText(*this, text, right, r.y + (r.h - 15) / 2, colour, 15);
                }
                continue;
            }
            // For a ground row the value is an index into m.grounds, valid here because the rows
            // were built from that list earlier in this call.
            const Ground& gr = m.grounds[row.value];
            const bool selected = static_cast<int32_t>(gr.id) == m.selectedGround;
            Picture* back = mtwKitPicture(*this, selected ? "map_spot_row_sel.png" : "map_spot_row.png");
            if (mtwPictureReady(back))
                drawThreeSlice(back, r, 48);
            else
                drawListRow(r, selected);
            const std::string level = groundLevelText(gr);
            // Red starts one level past the margin: at own level 30 with a margin of 5, a ground
            // from level 36 is red and one from 35 is still blue.
            const uint32_t levelColour = gr.minLevel > ownLevel + m.levelMargin ? mtRedText : mtLightBlue;
            // The level goes first because its measured width decides the room for the name. The
            // 46 is 18 at either side plus a gap of 10, so a 292 wide row with a level text of 60
            // leaves 186.
            const int32_t levelX = mtwRightText(*this, level, r.x + r.w - 18, r.y + 11, levelColour, 15);
            const int32_t levelWidth = r.x + r.w - 18 - levelX;
            drawTextShrunk(groundName(gr, chinese), r.x + 18, r.y + 8, r.w - levelWidth - 46, 18,
                           selected ? mtGoldText : mtNearWhite, 13);
            int32_t namesX = r.x + 18;
            if (gr.boss) {
                const SpawnText spawn = bossSpawnText(gr);
                mtwShadowText(*this, spawn.text, r.x + 18, r.y + 36, spawn.colour, 14);
                namesX = r.x + 18 + assets.measureText(spawn.text, 14) + 10;
            }
            std::string names;
            for (const GroundMonster& mon : gr.monsters) {
                if (!names.empty()) names += " · ";
                names += chinese && !mon.nameZh.empty() ? mon.nameZh : mon.name;
            }
            // A long spawn text can use up the whole line, and then the monster names are left
            // out.
            const int32_t namesWidth = r.x + r.w - 18 - namesX;
            if (!names.empty() && namesWidth > 0) drawTextShrunk(names, namesX, r.y + 36, namesWidth, 14, mtGreyText, 11);
        }
    }
    // Past this test the content is taller than the list, so contentHeight is above zero and can
    // be divided by.
    if (maxScroll > 0)
        drawScrollBar(l.scrollBar, static_cast<float>(m.regionScroll) / static_cast<float>(contentHeight),
                      static_cast<float>(regionListHeight) / static_cast<float>(contentHeight));

    drawMapTravelViews(justOpened);

    // The bottom bar.
    drawSectionPanel(l.bottomBar, false);
    const Ground* sel = nullptr;
    for (const Ground& gr : m.grounds)
        if (static_cast<int32_t>(gr.id) == m.selectedGround) sel = &gr;
    // The selected id may be unset or absent from the present list. The bar then stays empty, but
    // the window still counts as drawn.
    if (!sel) return true;
    const int32_t x0 = l.x0, goX = l.goButton.x;
    // The width ends 158 before the go button, which leaves that strip for the fare. At window
    // width 940 the name gets 222.
    drawTextShrunk(groundName(*sel, chinese), x0 + 372, 522, l.w - 718, 21, mtGoldText, 14);
    const std::string level = groundLevelText(*sel);
    mtwShadowText(*this, level, x0 + 372, 558, sel->minLevel > ownLevel + m.levelMargin ? mtRedText : mtNearWhite, 17);
    if (sel->boss) {
        const SpawnText spawn = bossSpawnText(*sel);
        mtwShadowText(*this, spawn.text, x0 + 386 + assets.measureText(level, 17), 559, spawn.colour, 16);
    }
    mtwRightText(*this, chinese ? "费用" : "비용", goX - 18, 526, mtGreyText, 14);
    // Free travel wins over any fare, and a ground with no fare reads as free without the VIP
    // mark.
    if (!m.freeTravel && sel->fare > 0) {
        const int32_t valueX = mtwRightText(*this, formatNumber(sel->fare), goX - 18, 554,
                                         sel->fare > items.money ? mtRedText : mtNearWhite, 19);
        drawIcon("items/money1.png", valueX - 34, 553, 29, 22);
    } else {
        const char* free = m.freeTravel ? (chinese ? "VIP 免费" : "VIP 무료") : (chinese ? "免费" : "무료");
        mtwRightText(*this, free, goX - 18, 554, mtGoldText, 19);
    }
    button(l.goButton, chinese ? "前往" : "이동", goRequestDue(m.lastGoAt, t));
    return true;
}

// Once the list is known, each click is reported as taken, even one that meets nothing, so it does
// not pass on to what lies behind the window.
bool Game::onMapTravelClick(int32_t x, int32_t y) {
    MapTravelState& m = travel.mapTravel;
    if (!m.listKnown || !linkConnected()) return false;
    const MapTravelLayout l = mapTravelLayout(ScreenMetrics::width);
    if (l.closeButton.contains(x, y)) {
        travel.mapWindow.open = false;
        m.pressKind = 0;
        return true;
    }
    if (l.list.contains(x, y)) {
        // Cleared first, so a click in a gap between rows leaves no older press waiting.
        m.pressKind = 0;
        m.pressScroll = m.regionScroll;
        // The glide has to stop here. If it ran on, the list's own movement could reach
        // regionDragDrop and the press would be dropped as a drag.
        m.scrollAnimAt = 0;
        // A touch that halts a moving list is meant for the list, so no row is recorded.
        if (ui.pressStoppedFling) return true;
        const std::vector<MapTravelRow> rows = mapTravelRows(regionListWidth);
        const int32_t i = regionRowAt(rows, m.regionScroll, l.list.x, x, y);
        if (i >= 0) {
            m.pressKind = rows[i].kind;
            m.pressValue = rows[i].value;
        }
        return true;
    }
    if (onMapTravelViewClick(Point{x, y})) return true;
    if (l.goButton.contains(x, y) && m.selectedGround >= 0) requestMapTravelGo();
    return true;
}

}  // namespace kovrane
