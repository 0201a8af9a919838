/*
 * Draws the attack button and the picker that binds a psionic to it, and answers taps on that
 * picker. The picker's geometry comes from plain functions of the entry count and index. Both
 * drawing and tap handling rebuild entries and rectangles from combat.psionics, so what is seen
 * and what is hit agree without a stored layout. A tap on an entry writes combat.attackPsionicId
 * and saves it, while hud.attackPickerOpen is the flag the two picker methods share.
 */
#include "hud/AttackButton.h"
#include "core/Language.h"

#include "assets/Draw.h"
#include "assets/Text.h"
#include "core/Game.h"
#include "hud/HudRects.h"
#include "hud/HudWidgets.h"
#include "ui/Kit.h"
#include "ui/Metrics.h"
#include "ui/Scopes.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

// The touch HUD's attack button (its psionic, weapon or plain face, and the spare-weapon button), the pulsing sun
// glow behind switched-on buttons, and the attack-key picker that binds a known psionic to the attack button.
namespace kovrane {

namespace hud {

std::vector<int32_t> attackPickerEntries(const std::vector<Psionic>& known) {
    std::vector<int32_t> out{-1};
    for (const Psionic& p : known) {
        // The clear entry already counts towards the limit, so the loop stops after 18 psionics
        // and later ones in the list get no cell.
        if (out.size() >= attackPickerMaxEntries) break;
        out.push_back(p.id);
    }
    return out;
}

// Rows are rounded up: 7 entries give (7 + 5) / 6 = 2 rows and a height of 252, at the full width
// of 6 * 84 + 24 = 528. Two entries give 192 by 152.
Rect attackPickerRect(size_t n) {
    const auto count = static_cast<int32_t>(n);
    const int32_t width = std::min(count, 6) * 84 + 24;
    const int32_t height = (count + 5) / 6 * 100 + 52;
    const Rect attack = attackRect();
    // The outer max lets the left edge win when the picker is too wide, and the top inset win when
    // it is too tall. In the second case it may reach down over the attack button.
    const int32_t x = std::max(safeLeftEdge() + 8, safeRightEdge() - width - 8);
    const int32_t y = std::max(topInset(), attack.y - height - 8);
    return {x, y, width, height};
}

// Cells fill row by row: entry 7 is column 1 of row 1, so its corner lies 84 right of and 100
// below the picker's.
Point attackPickerCell(Rect picker, size_t i) {
    const auto k = static_cast<int32_t>(i);
    return {picker.x + k % 6 * 84, picker.y + k / 6 * 100};
}

// The box is smaller than the 84 by 100 cell pitch, which leaves gaps of 8 and 4 between
// neighbours, so a point never falls in two boxes. The 44 above the first row leaves room for the
// title bar.
Rect attackPickerBox(Rect picker, size_t i) {
    const Point c = attackPickerCell(picker, i);
    return {c.x + 12, c.y + 44, 76, 96};
}

// The slot shares the box's centre line at cell x + 50, where the caption is centred too.
Rect attackPickerSlot(Rect picker, size_t i) {
    const Point c = attackPickerCell(picker, i);
    return {c.x + 20, c.y + 44, 60, 60};
}

}  // namespace hud

namespace {

// A worn slot counts only with an item of the item table in it.
const ItemRecord* wornItem(const Game& g, size_t slot) {
    // The result points into the worn list itself, so it holds only while that list stays
    // unchanged. Null stands for an empty, zero-count or unknown item.
    const ItemRecord& r = g.items.worn[slot];
    return r.itemId >= 0 && r.count > 0 && g.data.findItem(r.itemId) ? &r : nullptr;
}

constexpr size_t weaponSlot = 4, spareSlot = 5;

}  // namespace

void Game::drawAttackButton(Rect rect) {
    const ItemRecord* weapon = wornItem(*this, weaponSlot);
    {
        PressScope press(*this, rect, 5);
        // Each skin piece is tried in turn, and the next one is drawn only when the one before
        // reports that it drew nothing.
        const auto face = [&] {
            if (!drawSkinPiece("hud_attack_empty", rect) && !drawSkinPiece("hud_btn_target", rect))
                drawKitPiece("attack_base", rect);
        };
        // A bound psionic takes the face even when a weapon is worn; the weapon then shows only as
        // the small tile.
        if (const int32_t psionic = attackButtonPsionic(); psionic >= 0) {
            face();
            const Rect icon = skinInnerRect("hud_attack_empty", rect, 0.72f);
            drawPsiIcon(psionic, icon, false);
            drawCooldownOverlay(psionic, icon, rect);
            if (weapon) {
                // The weapon moves to a small button at the lower left.
                const Rect small{rect.x - 2, rect.y + rect.h - 36, 38, 38};
                if (!drawSkinPiece("hud_spare_btn", small)) drawMobilePicture("skill_slot", small);
                drawItemTile(*weapon, skinInnerRect("hud_spare_btn", small, 0.68f));
            }
        } else if (weapon) {
            face();
            // The side comes from the width alone to keep the tile square: a width of 100 gives
            // 72, set in by 14.
            const int32_t s = rect.w * 72 / 100;
            drawItemTile(*weapon, Rect{rect.x + (rect.w - s) / 2, rect.y + (rect.h - s) / 2, s, s});
        } else if (drawSkinPiece("hud_attack", rect)) {
            const int32_t s = rect.w * 9 / 16;
            drawKitPiece("hud_icon_attack", Rect{rect.x + (rect.w - s) / 2, rect.y + (rect.h - s) / 2, s, s});
        } else {
            drawKitPiece("attack_base", rect);
            const KitPiece* base = ui.kit.find("attack_base");
            // The text top depends on where the base piece came from: for a height of 100 it is 59
            // down with fromBase set, else 36, also when the piece is not found.
            const int32_t top = rect.y + rect.h / 2 + (base && base->fromBase ? 9 : -14);
            assets.drawText(pickLanguage(language, "공격", "攻击"), rect.x + rect.w / 2, top, hud::white, 22, true, true);
        }
    }

    // The spare button does not depend on which face was drawn above. The block above ends the
    // attack button's press scope before this one begins.
    const ItemRecord* spare = wornItem(*this, spareSlot);
    if (!spare) return;
    const Rect small = hud::spareRect();
    PressScope press(*this, small, 5);
    drawShadow(small, true, 255);
    if (drawSkinPiece("hud_spare_btn", small)) {
        drawItemTile(*spare, skinInnerRect("hud_spare_btn", small, 0.68f));
        return;
    }
    if (!drawSkinPiece("hud_btn_target", small)) drawMobilePicture("skill_slot", small);
    drawItemTile(*spare, Rect{small.x + 4, small.y + 4, 25, 25});
}

void Game::drawSunGlow(Rect rect) {
    Picture* glow = assets.textureNotUrgent("ui_new/fx/sun_glow.png");
    if (!glow || !glow->texture) return;
    const float side = static_cast<float>(rect.w) * 1.75f;
    const SDL_FRect dst{static_cast<float>(rect.x) + static_cast<float>(rect.w) / 2 - side / 2,
                        static_cast<float>(rect.y) + static_cast<float>(rect.h) / 2 - side / 2, side, side};
    // The sine keeps the factor between 0.44 and 1, so alpha runs from about 112 to 255 and one
    // pulse lasts about 1.6 s.
    const float alpha = (std::sin(4 * now) * 0.28f + 0.72f) * 255;
    SDL_SetTextureAlphaMod(glow->texture, static_cast<uint8_t>(std::clamp(alpha, 0.0f, 255.0f)));
    SDL_SetTextureBlendMode(glow->texture, SDL_BLENDMODE_ADD);
    drawPicture(renderer, glow->texture, nullptr, dst, std::fmod(now * 50, 360.0f));
    // Alpha and blend mode stay on an SDL texture after the draw, so they are put back for the
    // next user of this texture.
    SDL_SetTextureAlphaMod(glow->texture, 255);
    SDL_SetTextureBlendMode(glow->texture, SDL_BLENDMODE_BLEND);
}

void Game::drawAttackPsiPicker() {
    if (!hud.attackPickerOpen) return;
    if (anyWindowOpen()) {
        // The flag is cleared and not just passed over, so the picker does not come back when the
        // window closes.
        hud.attackPickerOpen = false;
        return;
    }
    const std::vector<int32_t> entries = hud::attackPickerEntries(combat.psionics);
    const Rect picker = hud::attackPickerRect(entries.size());
    panel(picker);
    titleBar(picker, pickLanguage(language, "공격 버튼", "攻击键"));
    const int32_t current = attackButtonPsionic();
    const bool kitMark = kitHasPiece(ui.kit, "hud_potion_slot_sel");
    for (size_t i = 0; i < entries.size(); ++i) {
        const int32_t id = entries[i];
        const bool chosen = id == current;
        const Point cell = hud::attackPickerCell(picker, i);
        const Rect slot = hud::attackPickerSlot(picker, i);
        PressScope press(*this, hud::attackPickerBox(picker, i), 0);
        std::string caption;
        if (id >= 0) {
            // The mark goes down before the skill slot, so the psionic's picture lies on top of
            // it.
            if (chosen && !drawSkinPiece("hud_potion_slot_sel", slot)) drawMobilePicture("slot_square", slot);
            drawSkillSlot(id, slot, false);
            const auto row = std::find_if(data.psiRows.begin(), data.psiRows.end(),
                                          [&](const PsiRow& r) { return r.id == id; });
            caption = row != data.psiRows.end() ? psionicName(*row) : "PSI " + std::to_string(id);
            caption = fitWithEllipsis(assets, caption, 76, 12);
        } else {
            const bool face = chosen && drawSkinPiece("hud_potion_slot_sel", slot);
            if (!face && !drawSkinPiece("hud_potion_slot", slot)) drawMobilePicture("item_slot", slot);
            if (chosen && !kitMark) drawMobilePicture("slot_square", slot);
            caption = pickLanguage(language, "비우기", "清空");
        }
        assets.drawText(caption, cell.x + 50, cell.y + 110, chosen ? hud::gold : hud::white, 12, true, true);
    }
}

bool Game::tapAttackPsiPicker(Point p) {
    if (!hud.attackPickerOpen) return false;
    const std::vector<int32_t> entries = hud::attackPickerEntries(combat.psionics);
    const Rect picker = hud::attackPickerRect(entries.size());
    if (picker.contains(p.x, p.y)) {
        for (size_t i = 0; i < entries.size(); ++i) {
            if (!hud::attackPickerBox(picker, i).contains(p.x, p.y)) continue;
            // The clear entry needs no case of its own: its -1 is stored like an id, and the save
            // must follow the assignment to include it.
            combat.attackPsionicId = entries[i];
            savePsiSlots();
            break;
        }
    }
    // Any tap while the picker is open is taken: it closes the picker and reaches nothing else.
    hud.attackPickerOpen = false;
    return true;
}

}  // namespace kovrane
