/*
 * Draws the six-slot rune ring for one frame and handles taps on its slots. drawRuneRing first
 * turns the rune state into a lit level per slot in improve.ringLit; the lines, glows, sparks and
 * nodes read that level, so it has to be filled before anything is painted. Painting runs back to
 * front: backdrop, lines, figure with its glows, slots, then the effect texts. Taps use the same
 * slot rectangles as the drawing: onRuneSlotClick finds the slot and onRingSlotTap changes
 * s.selection, which the next draw turns into the highlighted slot.
 */
#include "assets/Draw.h"
#include "core/Language.h"
#include "assets/Text.h"
#include "core/Game.h"
#include "improve/RingGlow.h"
#include "improve/RuneDraw.h"
#include "improve/RuneLayout.h"
#include "ui/Fill.h"
#include "ui/Present.h"
#include "ui/Scopes.h"
#include "ui/WindowManager.h"
#include "world/DrawList.h"
#include "world/Looks.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

// The resonance ring on the plate's rune page: the figure among six rune slots, lit lines, nodes and glows for
// filled slots, the effect texts under it, and the slot taps. It draws from the rune state alone, so another
// player's ring is drawn by swapping that state in for one call.
namespace kovrane {

namespace {

constexpr float ringFigureScale = 2.75f;
constexpr float ringOverlayScale = 2.3375f;
constexpr float ringNoticeSeconds = 2.5f;
constexpr uint32_t ringLightText = packTextColor(235, 238, 245);
constexpr uint32_t ringDimText = textGrey;
constexpr uint32_t ringGoldText = packTextColor(255, 196, 70);

// A lit level is 0 for an unlit slot and slot type + 1 otherwise, so type 0 glows red, type 1 cyan
// and type 2 gold. The clamp keeps an unexpected level inside the table.
uint32_t ringLitColour(int32_t lit) {
    static constexpr uint32_t colours[4] = {packTextColor(150, 158, 170), packTextColor(255, 70, 60),
                                            packTextColor(70, 225, 240), packTextColor(255, 196, 70)};
    return colours[std::clamp(lit, 0, 3)];
}

const char* ringNodePicture(int32_t lit) {
    static const char* names[4] = {"ui_new/rune/node_cyan.png", "ui_new/rune/node_red.png",
                                   "ui_new/rune/node_cyan.png", "ui_new/rune/node_gold.png"};
    return names[std::clamp(lit, 0, 3)];
}

const char* ringSlotLabel(int32_t slot, int32_t language) {
    static const char* labels[2][6] = {{"머리", "왼팔", "왼다리", "가슴", "오른팔", "오른다리"},
                                       {"头部", "左臂", "左腿", "胸部", "右臂", "右腿"}};
    return pickLanguage(language, labels[0][std::clamp(slot, 0, 5)], labels[1][std::clamp(slot, 0, 5)]);
}

// Positions in effectRaw and the first number of a resonance bonus both index this table, so its
// order must match theirs.
const char* ringEffectName(int32_t index, int32_t language) {
    static const char* names[2][10] = {
        {"공격", "사이오닉 공격", "명중", "회피", "방어", "생명", "정신", "사이오닉 저항", "주능력치", "모든 기술"},
        {"攻击", "魔法攻击", "命中", "回避", "防御", "生命", "精神", "魔抗", "主属性", "所有技术"}};
    return pickLanguage(language, names[0][std::clamp(index, 0, 9)], names[1][std::clamp(index, 0, 9)]);
}

// A picture drawn with normal blending, tinted and at an alpha; the texture's own values are put back.
void drawTintedPicture(Game& g, const std::string& name, const RectF& r, uint32_t tint, uint8_t alpha) {
    Picture* p = g.assets.texture(name, false);
    if (!p || !p->texture) return;
    uint8_t cr, cg, cb, ca;
    // Colour and alpha modulation belong to the SDL texture, not to one draw call, so leaving them
    // changed would tint the next use of the same picture.
    SDL_GetTextureColorMod(p->texture, &cr, &cg, &cb);
    SDL_GetTextureAlphaMod(p->texture, &ca);
    SDL_SetTextureColorMod(p->texture, tint & 0xFF, (tint >> 8) & 0xFF, (tint >> 16) & 0xFF);
    SDL_SetTextureAlphaMod(p->texture, alpha);
    drawPicture(g.renderer, p->texture, nullptr, SDL_FRect{r.x, r.y, r.w, r.h}, 0);
    SDL_SetTextureColorMod(p->texture, cr, cg, cb);
    SDL_SetTextureAlphaMod(p->texture, ca);
}

// The clamp comes before the cast because converting a float outside the byte's range is
// undefined.
uint8_t alphaByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f)); }

}  // namespace

bool Game::runeSlotRect(int32_t i, Point origin, Rect& out) const {
    if (i < 0 || i >= ringSlotCount) return false;
    out = runeSlotRectAt(i, origin.x, origin.y);
    return true;
}

void Game::drawRuneRing(Rect ring) {
    RuneState& s = improve.runes;
    const int32_t x = ring.x, y = ring.y, w = ring.w;
    const float fx0 = static_cast<float>(x), fy0 = static_cast<float>(y);
    const bool withData = runesEnabled();
    for (int32_t i = 0; i < ringSlotCount; ++i) {
        // The slot list may hold fewer than six entries, and a missing one counts as unlit. A slot
        // with a rune lights up whatever its state is; type 2 gives level 3, and a type outside 0
        // to 2 is pulled to the nearest end.
        const bool filled = withData && static_cast<size_t>(i) < s.slots.size() && s.slots[static_cast<size_t>(i)].hasRune;
        improve.ringLit[static_cast<size_t>(i)] = filled ? std::clamp(s.slots[static_cast<size_t>(i)].type, 0, 2) + 1 : 0;
    }
    // s.selection carries bag indexes below runeRingSelectionBase and ring slots from it upwards,
    // so base + 4 highlights slot 4 and a bag choice highlights none. Without data the value is
    // left alone, because onRuneSlotClick sets it directly then.
    if (withData) improve.ringSelected = s.selection >= runeRingSelectionBase ? s.selection - runeRingSelectionBase : -1;
    const bool anyLit = std::any_of(improve.ringLit.begin(), improve.ringLit.end(), [](int32_t v) { return v != 0; });
    const bool still = motionOff(ui.uiPresent, options.lessMotion, options.saver);

    const Point foot = ringFootPoint(x, y);
    bool figureShown = false;
    uint32_t look = 0;
    const int32_t* parts = nullptr;
    // When the own entity is not found the figure block below is skipped, and with it the body
    // glows and the sparks. parts stays null if the gear map has no entry.
    if (improve.ringForeign) {
        figureShown = true;
        look = static_cast<uint32_t>(improve.ringForeignLook);
        parts = improve.ringForeignParts.data();
    } else if (auto own = entities.find(ownId); own != entities.end()) {
        figureShown = true;
        look = own->second.lookId;
        if (auto gear = improve.gearMap.find(static_cast<int32_t>(ownId)); gear != improve.gearMap.end())
            parts = gear->second.parts;
    }

    drawRingBackdrop(renderer, Rect{x + 12, y + 70, w - 24, 480}, 120);
    drawRingBackdrop(renderer, Rect{x + 18, y + 76, w - 36, 468}, 190);
    const RectF picture = ringDesignRect(ringPictureBox(), fx0, fy0);
    drawAdditivePicture("ui_new/rune/ring.png", picture.x, picture.y, picture.w, picture.h, runeWhite,
                        anyLit ? 255 : 170);

    for (int32_t i = 0; i < ringSlotCount; ++i) {
        const RectF r = ringDesignRect(ringLineBox(i), fx0, fy0);
        const std::string name = "ui_new/rune/line" + std::to_string(i) + ".png";
        const int32_t lit = improve.ringLit[static_cast<size_t>(i)];
        if (lit == 0) {
            drawAdditivePicture(name, r.x, r.y, r.w, r.h, ringLitColour(0), 55);
            continue;
        }
        const uint32_t i32 = static_cast<uint32_t>(i);
        const float f = still ? 1.0f : ringFlicker(40503u * (i32 + 1), now);
        drawAdditivePicture(name, r.x, r.y, r.w, r.h, ringLitColour(lit), alphaByte(255 * f));
        drawAdditivePicture(name, r.x, r.y, r.w, r.h, runeWhite, alphaByte(45 * f));
        if (!still) {
            // The two axes use different seeds. A flicker value of 0.89 means no shift, and 1.0
            // moves the copy by (1.0 - 0.89) * 9, about 1 unit.
            const float jx = ringFlicker(324024u + 40503u * i32, now), jy = ringFlicker(567042u + 40503u * i32, now);
            drawAdditivePicture(name, r.x + (jx - 0.89f) * 9, r.y + (jy - 0.89f) * 9, r.w, r.h, ringLitColour(lit),
                                alphaByte(60 * f));
        }
    }

    if (figureShown) {
        RingFigure figure;
        figure.foot = foot;
        DrawItem suit[2];
        const int32_t n = world.looks.ebodyLayers(assets, look, now, suit);
        float overlayHeight = 0;
        for (int32_t k = 0; k < n; ++k) {
            if (!suit[k].texture) continue;
            // The first layer with a texture sets the height that places the glows: a layer 100
            // high gives 100 * 2.3375 * 0.62, about 145. A height above zero also marks the figure
            // as an overlay.
            if (overlayHeight == 0) overlayHeight = suit[k].h * ringOverlayScale * 0.62f;
            figure.layers.push_back(suit[k]);
        }
        figure.overlay = overlayHeight > 0;
        figure.scale = figure.overlay ? ringOverlayScale : ringFigureScale;
        drawAvatarPreview(look, foot.x, foot.y, figure.scale, parts, false);
        // The glow pass needs the figure's layers in both cases: an overlay already added its suit
        // layers above, otherwise the avatar parts are collected here at the scale of the preview.
        if (!figure.overlay) avatarPartLayers(look, figure.scale, parts, false, figure.layers);
        const bool overlay = figure.overlay;
        // The meaning of c depends on overlay: a height for a suit, a scale for a plain figure.
        // ringGlowBox and the anchors need both values from the same case.
        const float c = overlay ? overlayHeight : figure.scale;
        std::vector<RingGlow> glows;
        for (int32_t i = 0; i < ringSlotCount; ++i) {
            const int32_t lit = improve.ringLit[static_cast<size_t>(i)];
            if (lit == 0) continue;
            const float p = still ? 0.55f : ringPulse(i, now);
            const Rect box = ringGlowBox(i, overlay, c, foot.x, foot.y);
            const uint32_t colour = ringLitColour(lit);
            // A faint glow goes straight to the screen, and a stronger one is queued for
            // drawRingGlows, which gets the finished list together with the figure. With motion
            // off p is 0.55, so the alphas are 79 and 118.
            drawTintedGlow(renderer, ringGlowSquare(box), colour, alphaByte(30 + 90 * p));
            glows.push_back(RingGlow{box, colour, alphaByte(30 + 160 * p)});
            if (still) continue;
            // t runs from 0 to 1 every 1.1 units of now, and slots start 0.23 apart, so slot 2 is
            // 0.46 ahead of slot 0.
            const float t = std::fmod(0.23f * i + now / 1.1f, 1.0f);
            const RectF node = ringDesignRect(ringNodeBox(i), fx0, fy0);
            const RingAnchor a = ringAnchor(i, overlay);
            const float sx = node.x + node.w / 2, sy = node.y + node.h / 2;
            const float px = sx + (foot.x + c * a.tx - sx) * t, py = sy + (foot.y + c * a.ty - sy) * t;
            // Halving a channel and adding 127 pales the colour without overflow: 255 becomes 254
            // and 70 becomes 162.
            const uint32_t spark = packTextColor((colour & 0xFF) / 2 + 127, ((colour >> 8) & 0xFF) / 2 + 127,
                                                 ((colour >> 16) & 0xFF) / 2 + 127);
            // The sine is zero at both ends of the path, so the spark fades in and out instead of
            // jumping when t wraps.
            drawTintedGlow(renderer, Rect{static_cast<int32_t>(px) - 7, static_cast<int32_t>(py) - 7, 14, 14}, spark,
                           alphaByte(std::sin(t * 3.14159265f) * 170));
        }
        drawRingGlows(glows, figure);
    }

    for (int32_t i = 0; i < ringSlotCount; ++i) {
        const Rect R = runeSlotRectAt(i, x, y);
        PressScope press(*this, R);
        const int32_t lit = improve.ringLit[static_cast<size_t>(i)];
        const DesignBox nb = ringNodeBox(i);
        const RectF node = ringDesignRect(DesignBox{nb.x1 - 6, nb.y1 - 6, nb.x2 + 6, nb.y2 + 6}, fx0, fy0);
        if (lit == 0) {
            drawTintedPicture(*this, ringNodePicture(0), node, packTextColor(120, 128, 138), 130);
        } else {
            drawTintedPicture(*this, ringNodePicture(lit), node, runeWhite, 255);
            const float f = still ? 1.0f : ringFlicker(162012u + 40503u * static_cast<uint32_t>(i), now);
            drawAdditivePicture(ringNodePicture(lit), node.x, node.y, node.w, node.h, runeWhite, alphaByte(70 * f));
        }
        if (Picture* frame = assets.texture("ui_new/rune/rune_empty.png", false); frame && frame->texture) {
            const SDL_Rect dst{R.x, R.y, R.w, R.h};
            renderCopy(renderer, frame->texture, nullptr, &dst);
        } else {
            drawItemSlot(R, -1, 0, false);
        }
        const RuneSlot* slot =
            withData && static_cast<size_t>(i) < s.slots.size() ? &s.slots[static_cast<size_t>(i)] : nullptr;
        if (slot) {
            if (slot->hasRune) {
                const int32_t g = R.w * 22 / 100;
                drawRuneIcon(Rect{R.x + g, R.y + g, R.w - 2 * g, R.h - 2 * g}, slot->rune, slot->state != 2);
            }
            if (slot->state != 2) {
                const int32_t L = R.w * 28 / 100;
                drawIcon("ui_new/rune/slot_lock.png", R.x + (R.w - L) / 2, R.y + R.h / 2 - 3 * L / 4 + 4, L, 3 * L / 2);
                const std::string caption = slot->state == 1 ? pickLanguage(language, "DN 열기", "DN开启")
                                                             : "Lv" + std::to_string(slot->levelNeeded);
                // The caption's bottom sits 4 units above the slot's bottom edge.
                assets.drawText(caption, R.x + R.w / 2, R.y + R.h - 4 - 17, ringDimText,
                                13, true, true);
            }
        }
        if (lit != 0) {
            const float q = still ? 0.4f : ringPulse(i, now);
            drawTintedGlow(renderer, Rect{R.x + R.w / 6, R.y + R.h / 6, 2 * R.w / 3, 2 * R.h / 3}, ringLitColour(lit),
                           alphaByte(25 + 70 * q));
        } else if (slot && slot->state != 2) {
            // The lock takes the middle of the slot, so the label moves to the top edge; an open,
            // unlit slot has it centred.
            assets.drawText(ringSlotLabel(i, language), R.x + R.w / 2, R.y + 2, ringDimText, 12, true, true);
        } else {
            assets.drawText(ringSlotLabel(i, language), R.x + R.w / 2, R.y + R.h / 2 - 9, ringDimText, 13, true, true);
        }
        if (improve.ringSelected == i) {
            kovrane::drawFrame(renderer, Rect{R.x + 3, R.y + 3, R.w - 6, R.h - 6}, withAlpha(textGold, 220), 2);
        }
    }

    if (improve.ringForeign) return;
    if (!withData) {
        assets.drawText(pickLanguage(language, "룬 세트 효과:", "符文套装效果:"), x + 38, y + 452, ringLightText, 16,
                        false, true);
        assets.drawText(pickLanguage(language, "룬 기능 준비 중", "符文功能准备中"), x + 38, y + 479, ringDimText, 15,
                        false, true);
        return;
    }
    assets.drawText(pickLanguage(language, "룬 효과 (한도):", "符文效果 (上限):"), x + 34, y + 442, ringLightText, 15, false,
                    true);
    std::string resonance;
    // Grades 3 to 6 count as resonance and list their bonuses. Otherwise the line shows how many
    // slots are both open and filled, which is stricter than the lit test above.
    const bool resonant = s.resonanceGrade >= 3 && s.resonanceGrade <= 6;
    if (resonant) {
        resonance = pickLanguage(language, "공명 ", "共鸣 ") + runeGradeName(s.resonanceGrade, language) + ": ";
        for (size_t k = 0; k < s.resonanceBonuses.size(); ++k) {
            if (k > 0) resonance += ", ";
            resonance += std::string(ringEffectName(s.resonanceBonuses[k].first, language)) + " +" +
                         std::to_string(s.resonanceBonuses[k].second);
        }
    } else {
        int32_t filled = 0;
        for (const RuneSlot& slot : s.slots) filled += slot.state == 2 && slot.hasRune ? 1 : 0;
        resonance = runePrintf(pickLanguage(language, "공명: 6칸을 모두 끼우면 발동 (지금 %d/6)", "共鸣: 镶满6槽发动 (现在 %d/6)"),
                               filled);
    }
    const std::vector<std::string> lines = wrapText(assets, resonance, w - 68, 13);
    const int32_t shown = static_cast<int32_t>(std::min<size_t>(2, lines.size()));
    for (int32_t k = 0; k < shown; ++k)
        assets.drawText(lines[static_cast<size_t>(k)], x + 34, y + 462 + 16 * k, resonant ? ringGoldText : ringDimText,
                        13, false, true);
    // The effects start under the resonance text: y + 480 after one line, y + 496 after two.
    const int32_t c = y + 462 + 16 * shown + 2;
    std::vector<int32_t> entries;
    for (int32_t e = 0; e < 9; ++e)
        if (s.effectRaw[static_cast<size_t>(e)] >= 1) entries.push_back(e);
    const RingEffectLayout layout = ringEffectLayout(static_cast<int32_t>(entries.size()), y, c);
    for (size_t j = 0; j < entries.size(); ++j) {
        const size_t e = static_cast<size_t>(entries[j]);
        const std::string text = runePrintf("%s +%d / %d", ringEffectName(entries[j], language), s.effectNow[e],
                                            s.effectCap[e]);
        const Point at = ringEffectEntryPoint(static_cast<int32_t>(j), ring, c, layout.lineHeight);
        // The text shows effectNow, but the raw value picks the colour: raw 12 against a cap of 10
        // turns gold.
        assets.drawText(text, at.x, at.y, s.effectRaw[e] >= s.effectCap[e] ? ringGoldText : ringLightText,
                        fitText(text, layout.fontSize, (w - 68) / 2), false, true);
    }
    if (entries.empty() && s.resonanceGrade < 3)
        assets.drawText(pickLanguage(language, "끼운 룬이 없어요", "未镶嵌符文"), x + 34, c + 2, ringDimText, 15, false,
                        true);
}

// Returns true when the tap landed in a slot and false when it missed all six. origin must be the
// position the ring was drawn at, since the rectangles are rebuilt from it.
bool Game::onRuneSlotClick(uint64_t packed, Rect origin) {
    const Point p = unpackClick(packed);
    for (int32_t i = 0; i < ringSlotCount; ++i) {
        if (!runeSlotRectAt(i, origin.x, origin.y).contains(p.x, p.y)) continue;
        if (runesEnabled()) {
            onRingSlotTap(i);
        } else {
            // Without rune data s.selection is not used, so the highlight is toggled here and
            // drawRuneRing keeps it.
            improve.ringSelected = improve.ringSelected == i ? -1 : i;
            if (improve.ringLit[static_cast<size_t>(i)] == 0)
                notify(pickLanguage(language, "룬 기능은 준비 중이에요", "符文功能准备中"), ringNoticeSeconds);
        }
        return true;
    }
    return false;
}

// Decides what a tap on slot i means, in this order: close an open confirmation, fit the rune
// chosen in the bag, or select the slot itself.
void Game::onRingSlotTap(int32_t i) {
    RuneState& s = improve.runes;
    if (!runesEnabled() || i < 0 || static_cast<size_t>(i) >= s.slots.size()) return;
    // While a confirmation is open the tap just cancels it, so the same touch cannot also equip or
    // select.
    if (s.confirmMode != 0) {
        s.confirmMode = 0;
        return;
    }
    const RuneSlot& slot = s.slots[static_cast<size_t>(i)];
    // A bag rune is chosen. A wrong type leaves the choice in place for another try, and an open
    // slot goes to equipRune whether or not it is filled. A matching slot that is not open falls
    // through and is selected instead.
    if (s.selection >= 0 && s.selection < runeRingSelectionBase && static_cast<size_t>(s.selection) < s.bag.size()) {
        const int32_t type = runeTypeOfKind(s.bag[static_cast<size_t>(s.selection)].kind);
        if (type != slot.type) {
            notify(pickLanguage(language, "이 칸에 맞지 않는 룬", "符文类型不符"), ringNoticeSeconds);
            return;
        }
        if (slot.state == 2) {
            equipRune(s.selection, i);
            return;
        }
    }
    // No return here: a level-locked slot is still selected, so the window can show its level.
    if (slot.state == 0)
        notify(runePrintf(pickLanguage(language, "Lv%d부터", "%d级开放"), slot.levelNeeded), ringNoticeSeconds);
    s.tab = 0;
    s.picks.clear();
    s.heroChoice = -1;
    // The base offset keeps slots apart from bag indexes in the one selection value, and a second
    // tap on the same slot clears it.
    const int32_t mine = runeRingSelectionBase + i;
    s.selection = s.selection == mine ? -1 : mine;
}

}  // namespace kovrane
