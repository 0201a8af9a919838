// The pressable widgets: panel, button, tab, radio button, check box, toggle
// switch and the two arrow buttons, with the mobile picture lookup, the
// text-size fit and the nine-slice drawer they share. Each picks its look on
// every call: kit pieces, else the older mobile pictures, else plain fills.

#include "assets/Draw.h"
#include "core/FrameRecord.h"
#include "assets/TextFit.h"
#include "core/Game.h"
#include "ui/Fill.h"
#include "ui/Scopes.h"
#include "ui/Widgets.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kovrane {

namespace {

// Draws the border alone and leaves the inside as it is. The fallback look of panel nests three of
// these, inset by 0, 1 and 4 pixels.
void outlineBox(SDL_Renderer* r, Rect rect, uint8_t red, uint8_t green, uint8_t blue) {
    setDrawColor(r, red, green, blue, 255);
    SDL_Rect box{rect.x, rect.y, rect.w, rect.h};
    frameRecord::drawRect(r, &box);
}

void fillSolid(SDL_Renderer* r, Rect rect, uint8_t red, uint8_t green, uint8_t blue) {
    fillRectBlended(r, rect, packTextColor(red, green, blue));
}

// One horizontal line per row: the disc of radius r around (cx, cy).
void fillDisc(SDL_Renderer* renderer, int32_t cx, int32_t cy, int32_t r, uint8_t red, uint8_t green, uint8_t blue) {
    // A negative radius draws nothing, because the loop then starts above its end. radioButton
    // relies on this when a narrow rect makes its inner radius r - 5 negative.
    setDrawColor(renderer, red, green, blue, 255);
    for (int32_t dy = -r; dy <= r; ++dy) {
        // Half the width of the disc at this row, by Pythagoras: with r = 10 and dy = 6 it is
        // sqrt(100 - 36) = 8, so the line runs from cx - 8 to cx + 8. At the top and bottom rows
        // it is 0 and a single point remains.
        int32_t s = static_cast<int32_t>(std::sqrt(static_cast<double>(r) * r - static_cast<double>(dy) * dy));
        frameRecord::drawLine(renderer, cx - s, cy + dy, cx + s, cy + dy);
    }
}

// The last fallback of both arrow buttons. Without a texture the zero texture coordinates play no
// part, and without an index list the three vertices are taken in order; they share one colour, so
// the fill is flat.
void fillTriangle(SDL_Renderer* renderer, SDL_FPoint a, SDL_FPoint b, SDL_FPoint c) {
    SDL_Color gold{255, 170, 0, 255};
    SDL_Vertex v[3] = {{a, gold, {0, 0}}, {b, gold, {0, 0}}, {c, gold, {0, 0}}};
    renderGeometry(renderer, nullptr, v, 3, nullptr, 0);
}

float fl(int32_t v) { return static_cast<float>(v); }

}  // namespace

// The two numbers come first because they cannot contain the separator, so a text with its own "|"
// still gives a distinct key: size 20, width 100 and "A|B" give "20|100|A|B".
std::string fitTextKey(const std::string& text, int32_t size, int32_t width) {
    return std::to_string(size) + "|" + std::to_string(width) + "|" + text;
}

Picture* Game::mobileImage(const std::string& name) {
    char path[96];
    // snprintf cuts the path at 95 characters, and 18 of them are the fixed parts, so names up to
    // 77 characters fit whole.
    std::snprintf(path, sizeof path, "ui_new/mobile/%s.png", name.c_str());
    return assets.texture(path, false);
}

// Lowers the size one step at a time until the measured text fits the width or the size reaches
// 11. That floor is returned even if the text is still too wide, so a caller cannot take the
// result as proof of a fit.
int32_t Game::fitText(const std::string& text, int32_t size, int32_t width) {
    if (size <= 11) return size;
    // Built before the loop lowers size, because the key must hold the size asked for and not the
    // one found.
    std::string key = fitTextKey(text, size, width);
    if (auto it = ui.fitTextCache.find(key); it != ui.fitTextCache.end()) return it->second;
    while (size > 11 && assets.measureText(text, size) > width) --size;
    // Bounds the memory by dropping the whole cache rather than single entries. The test comes
    // before the insert, so the map holds at most 2001 entries; later calls simply measure again.
    if (ui.fitTextCache.size() > fitTextCacheMax) ui.fitTextCache.clear();
    ui.fitTextCache.emplace(std::move(key), size);
    return size;
}

// Here c is the corner size in picture pixels; on screen the corners shrink to a quarter of it.
// Corners and centre are stretched into their cells, while the four edges are tiled at quarter
// scale so that their pattern keeps its proportions.
void Game::drawNineSlice(Picture* picture, Rect rect, int32_t c) {
    if (!picture || !picture->texture) return;
    const int32_t W = picture->width, H = picture->height;
    // A corner of 40 picture pixels becomes 10 on screen, and small corners are kept at 2 or more.
    int32_t k = std::max(static_cast<int32_t>(c * 0.25), 2);
    // Keeps opposite corners from overlapping in a small rect: with k = 10 and a width of 14, k
    // becomes 7 and the middle column has no width. The height test then works on the reduced k,
    // so the tighter side decides for both.
    if (rect.w < 2 * k) k = rect.w / 2;
    if (rect.h < 2 * k) k = rect.h / 2;
    const int32_t sx[4] = {0, c, W - c, W}, sy[4] = {0, c, H - c, H};
    const int32_t dx[4] = {rect.x, rect.x + k, rect.x + rect.w - k, rect.x + rect.w};
    const int32_t dy[4] = {rect.y, rect.y + k, rect.y + rect.h - k, rect.y + rect.h};
    // SDL reports an empty rect when no clip is set, which is why the restore below tests the
    // width and passes null to switch clipping off again.
    SDL_Rect savedClip{};
    SDL_RenderGetClipRect(renderer, &savedClip);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            int32_t sw = sx[col + 1] - sx[col], sh = sy[row + 1] - sy[row];
            int32_t dw = dx[col + 1] - dx[col], dh = dy[row + 1] - dy[row];
            // Skips cells that collapsed, either on screen in a small rect or in the picture when
            // two corners take up its full width or height.
            if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) continue;
            SDL_Rect source{sx[col], sy[row], sw, sh};
            // across marks the top and bottom edges, tiled along x; down marks the left and right
            // edges, tiled along y.
            bool across = col == 1 && row != 1, down = row == 1 && col != 1;
            if (!across && !down) {
                drawPictureRect(renderer, picture->texture, &source, SDL_Rect{dx[col], dy[row], dw, dh});
                continue;
            }
            SDL_Rect cell{dx[col], dy[row], dw, dh};
            // Cuts off the last tile where it runs past the cell: a cell 50 wide with tiles of 16
            // has them start at 0, 16, 32 and 48, and the last would end at 64.
            SDL_RenderSetClipRect(renderer, &cell);
            if (across) {
                int32_t tile = static_cast<int32_t>(sw * 0.25);
                // The step must stay above zero or the loop would never end: an edge 3 pixels wide
                // in the picture gives 0 here and is raised to 1.
                if (tile < 2) tile = 1;
                for (int32_t p = dx[col]; p < dx[col + 1]; p += tile)
                    drawPictureRect(renderer, picture->texture, &source, SDL_Rect{p, dy[row], tile, dh});
            } else {
                int32_t tile = static_cast<int32_t>(sh * 0.25);
                if (tile < 2) tile = 1;
                for (int32_t p = dy[row]; p < dy[row + 1]; p += tile)
                    drawPictureRect(renderer, picture->texture, &source, SDL_Rect{dx[col], p, dw, tile});
            }
            // Restored after each edge cell, so that the corners and the centre are drawn under
            // the caller's clip and not under the previous edge's.
            SDL_RenderSetClipRect(renderer, savedClip.w > 0 ? &savedClip : nullptr);
        }
    }
}

void Game::panel(Rect rect) {
    fitProbeNoteText(renderer, 'B', "panel", rect.x, rect.y, rect.w, rect.h, 0);
    // Comes before the look is chosen, so that the early returns below cannot skip it.
    blockTaps(rect);
    if (hasWinPanel()) {
        // Both limits must be met for the flag: 300 x 400 passes true, 600 x 399 passes false.
        drawGlassPanel(rect, rect.w >= 300 && rect.h >= 400);
        return;
    }
    if (Picture* pic = mobileImage("panel"); pic && pic->texture) {
        // The corner is an eighth of the shorter picture side: a 256 x 128 picture gives 16, which
        // drawNineSlice shows as 4 pixels.
        drawNineSlice(pic, rect, std::min(pic->width, pic->height) / 8);
        return;
    }
    // The plain look is a slightly see-through body, a border two pixels thick made of two
    // adjoining outlines, and a darker line further in.
    fillRectBlended(renderer, rect, packTextColor(12, 16, 24, 230));
    outlineBox(renderer, rect, 120, 130, 140);
    outlineBox(renderer, Rect{rect.x + 1, rect.y + 1, rect.w - 2, rect.h - 2}, 120, 130, 140);
    outlineBox(renderer, Rect{rect.x + 4, rect.y + 4, rect.w - 8, rect.h - 8}, 50, 56, 64);
}

void Game::button(Rect rect, const std::string& text, bool gold) {
    Rect hit;
    // The scope object lives until the method returns, so the drawing of each look, early returns
    // included, happens while it is open.
    PressScope press(*this, rect, 0, hit);
    if (hasWinPanel()) {
        uint32_t colour;
        // The gold piece gets dark brown text. Without that piece the common one is tinted and the
        // text itself turns gold.
        if (gold && kitHasPiece(ui.kit, "win_btn_gold")) {
            ui.kit.draw("win_btn_gold", rect);
            colour = textDarkBrown;
        } else {
            ui.kit.draw("hud_more_item", rect, 255, gold ? packTextColor(255, 236, 200) : 0xFFFFFFFFu);
            colour = gold ? textGold : textPaleBlue;
        }
        // The text size asked for is two fifths of the height, capped at 20: a height of 40 gives
        // 16, a height of 60 gives 20 instead of 24.
        drawTextBlock(text, Rect{rect.x + 10, rect.y + 6, rect.w - 20, rect.h - 12}, std::min(2 * rect.h / 5, 20),
                      colour, textAlignCentre, rect.h < 50 ? 1 : 2, 11);
        return;
    }
    if (Picture* pic = mobileImage("btn_normal"); pic && pic->texture) {
        drawNineSlice(pic, rect, pic->height / 3);
    } else if (Picture* scene = assets.texture("ui/scene_newchar.png", false); scene && scene->texture) {
        // A fixed 133 x 50 cut-out of the scene picture, stretched to the button's rect.
        SDL_Rect source{163, 525, 133, 50};
        drawPictureRect(renderer, scene->texture, &source, SDL_Rect{rect.x, rect.y, rect.w, rect.h});
    } else {
        // With neither picture the button borrows the panel look, including its tap blocking; the
        // label below is drawn in all three cases.
        panel(rect);
    }
    int32_t size = fitText(text, std::min(2 * rect.h / 5, 26), rect.w - 12);
    // A text line is counted as 4/3 of its size for vertical centring: height 60 gives size 24, a
    // line of 32 and an offset of 14.
    assets.drawText(text, rect.x + rect.w / 2, rect.y + (rect.h - 4 * size / 3) / 2, gold ? textGold : textPaleBlue,
                    size, true, true);
}

void Game::tabButton(Rect rect, const std::string& text, bool selected) {
    Rect hit;
    PressScope press(*this, rect, 0, hit);
    uint32_t colour = selected ? textGold : textPaleBlue;
    // Just the "on" piece is looked up, yet the "off" piece is drawn on the strength of it, so a
    // kit has to bring the two together.
    if (hasWinPanel() && kitHasPiece(ui.kit, "win_tab_on")) {
        ui.kit.draw(selected ? "win_tab_on" : "win_tab_off", rect);
        drawTextBlock(text, Rect{rect.x + 8, rect.y + 2, rect.w - 16, rect.h - 8}, std::min(2 * rect.h / 5, 20),
                      colour, textAlignCentre, rect.h < 50 ? 1 : 2, 12);
        return;
    }
    if (Picture* pic = mobileImage(selected ? "tab_on" : "tab_off"); pic && pic->texture) {
        drawNineSlice(pic, rect, pic->height / 3);
    } else if (selected) {
        fillSolid(renderer, rect, 40, 36, 20);
        outlineBox(renderer, rect, 255, 170, 0);
    } else {
        fillSolid(renderer, rect, 24, 26, 30);
        outlineBox(renderer, rect, 90, 96, 104);
    }
    // Tabs take a larger share of the height than buttons, three fifths up to 22: a height of 30
    // gives 18.
    int32_t size = fitText(text, std::min(3 * rect.h / 5, 22), rect.w - 10);
    assets.drawText(text, rect.x + rect.w / 2, rect.y + (rect.h - 4 * size / 3) / 2, colour, size, true, true);
}

void Game::radioButton(Rect rect, bool selected, Rect hitRect) {
    PressScope press(*this, rect, 0, hitRect);
    // Both pieces are required before either is used, so that the selected and the unselected
    // state never come from different looks.
    if (hasWinPanel() && kitHasPiece(ui.kit, "win_radio_on") && kitHasPiece(ui.kit, "win_radio_off")) {
        const char* name = selected ? "win_radio_on" : "win_radio_off";
        ui.kit.draw(name, ui.kit.fitRect(name, rect));
        return;
    }
    if (hasWinPanel() && kitHasPiece(ui.kit, "hud_menu_btn_on")) {
        drawSkinPiece(selected ? "hud_menu_btn_on" : "hud_menu_btn", rect);
        return;
    }
    if (Picture* pic = mobileImage(selected ? "radio_on" : "radio_off"); pic && pic->texture) {
        SDL_Rect dst{rect.x, rect.y, rect.w, rect.h};
        renderCopy(renderer, pic->texture, nullptr, &dst);
        return;
    }
    // The radius comes from the width alone; the height merely places the centre. A width of 30
    // gives a disc of radius 15 with an inner one of 10, which leaves a ring of 5.
    int32_t r = rect.w / 2, cx = rect.x + r, cy = rect.y + rect.h / 2;
    fillDisc(renderer, cx, cy, r, 70, 70, 76);
    if (selected)
        fillDisc(renderer, cx, cy, r - 5, 255, 170, 0);
    else
        fillDisc(renderer, cx, cy, r - 5, 40, 40, 46);
}

void Game::checkBox(Rect rect, bool ticked, Rect hitRect) {
    // The fallback is taken before a PressScope exists here, because radioButton opens its own for
    // the same rect; the other order would nest two.
    if (!(hasWinPanel() && kitHasPiece(ui.kit, "win_check_on") && kitHasPiece(ui.kit, "win_check_off"))) {
        radioButton(rect, ticked, hitRect);
        return;
    }
    PressScope press(*this, rect, 0, hitRect);
    const char* name = ticked ? "win_check_on" : "win_check_off";
    ui.kit.draw(name, ui.kit.fitRect(name, rect));
}

void Game::toggleSwitch(Rect rect, bool on) {
    const char* name = on ? "win_toggle_on" : "win_toggle_off";
    const KitPiece* piece = ui.kit.find(name);
    // The order of these tests matters: piece is read last, behind both kit checks, and its height
    // must be above 0 because the width is divided by it.
    if (hasWinPanel() && kitHasPiece(ui.kit, "win_toggle_on") && kitHasPiece(ui.kit, "win_toggle_off") &&
        piece->screen[1] > 0) {
        // The row around the switch takes the click: no tap box here.
        int32_t width = rect.h * piece->screen[0] / piece->screen[1];
        // The width follows the piece's proportions and the switch sits at the right end of the
        // rect: a piece of 80 x 40 in a row 30 high is drawn 60 wide.
        ui.kit.draw(name, Rect{rect.x + rect.w - width, rect.y, width, rect.h});
        return;
    }
    // The fallback is a square as high as the row, also at the right end, so the control stays in
    // place whichever look is used.
    radioButton(Rect{rect.x + rect.w - rect.h, rect.y, rect.h, rect.h}, on, Rect{});
}

void Game::arrowButton(Rect rect, bool right, Rect hitRect, int32_t flags) {
    PressScope press(*this, rect, flags, hitRect);
    SDL_Rect dst{rect.x, rect.y, rect.w, rect.h};
    // The pictures point right, so the left arrow is the same picture mirrored.
    SDL_RendererFlip flip = right ? SDL_FLIP_NONE : SDL_FLIP_HORIZONTAL;
    // A passive arrow falls back to the normal piece when the kit has no "off" one.
    const char* kitPiece = (flags & Passive) && kitHasPiece(ui.kit, "win_arrow_off") ? "win_arrow_off" : "win_arrow";
    Picture* pic = kitHasPiece(ui.kit, kitPiece) ? ui.kit.texture(kitPiece) : nullptr;
    if (!pic || !pic->texture) pic = mobileImage("arrow_right");
    if (pic && pic->texture) {
        renderCopyEx(renderer, pic->texture, nullptr, &dst, 0, nullptr, flip);
        return;
    }
    // e is the x of the upright base and tip that of the point. For x = 10 and a width of 20, the
    // right arrow has its base at 10 and tip at 30, the left arrow the reverse.
    float e = fl(right ? rect.x : rect.x + rect.w), tip = fl(right ? rect.x + rect.w : rect.x);
    fillTriangle(renderer, {e, fl(rect.y)}, {tip, fl(rect.y + rect.h / 2)}, {e, fl(rect.y + rect.h)});
}

void Game::smallArrowButton(Rect rect, bool down, Rect hitRect) {
    PressScope press(*this, rect, 0, hitRect);
    SDL_Rect dst{rect.x, rect.y, rect.w, rect.h};
    Picture* pic = kitHasPiece(ui.kit, "win_arrow") ? ui.kit.texture("win_arrow") : nullptr;
    if (!pic || !pic->texture) pic = mobileImage("arrow_right");
    if (pic && pic->texture) {
        // SDL turns clockwise, so 90 degrees points the right-facing picture down and -90 points
        // it up. It turns about the middle of dst, whose width and height are not swapped, so a
        // square rect keeps the picture within its bounds.
        renderCopyEx(renderer, pic->texture, nullptr, &dst, down ? 90 : -90, nullptr, SDL_FLIP_NONE);
        return;
    }
    // The insets of 6 and 8 need a rect wider than 12 and higher than 16 to leave a triangle. A 40
    // x 30 rect at the origin gives x from 6 to 34 with the tip at 20, and y from 8 to 22.
    float left = fl(rect.x + 6), rightEdge = fl(rect.x + rect.w - 6), mid = fl(rect.x + rect.w / 2);
    float top = fl(rect.y + 8), bottom = fl(rect.y + rect.h - 8);
    if (down)
        fillTriangle(renderer, {left, top}, {rightEdge, top}, {mid, bottom});
    else
        fillTriangle(renderer, {left, bottom}, {rightEdge, bottom}, {mid, top});
}

}  // namespace kovrane
