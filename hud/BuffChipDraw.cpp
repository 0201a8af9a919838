/*
 * Draws one buff chip at a place its caller picks and handles presses on it. Drawing also runs the
 * hold: it reads the shared press state, sends the request once the wipe is full and records the
 * chip's tap area in hud.usedUpNotices. tapUsedUpNotice later searches that list, so it answers
 * for the chips as last drawn. The caller must empty the list before each round of drawing, since
 * this code only appends to it.
 */
#include "assets/Draw.h"
#include "assets/Text.h"
#include "core/Language.h"
#include "core/Game.h"
#include "hud/BuffChips.h"
#include "hud/HudWidgets.h"
#include "net/Messages.h"
#include "ui/Kit.h"
#include "ui/Present.h"
#include "ui/Scopes.h"
#include "ui/TapBox.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

// One buff chip: face, icon, label, time text and badge; the hold that asks the server to renew a buff or
// boost, and the taps that show a chip's text or clear a used-up notice.
namespace kovrane {

namespace {

// A full hold takes 0.15 + 0.45 = 0.6 s. The dead zone keeps a short tap from starting the wipe.
constexpr float chipHoldDeadZone = 0.15f;
constexpr float chipHoldWipe = 0.45f;

// The packed colour has red in its lowest byte, then green, blue and alpha.
TextStyle chipTextStyle(int32_t size, uint32_t colour) {
    TextStyle style;
    style.fontKind = 2;
    style.size = size;
    style.color = TextColor{static_cast<uint8_t>(colour), static_cast<uint8_t>(colour >> 8),
                            static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 24)};
    style.outlineWidth = 2;
    style.outlineColor = TextColor{5, 7, 10, 191};
    return style;
}

}  // namespace

// d is the square face and tap the larger area that reacts; time text and badge may lie outside d.
void Game::drawBuffChip(const BuffChip& chip, Rect d, Rect tap, int32_t kind) {
    UiFadeScope fade(*this, tap);
    Rect hit = tap;
    PressScope press(*this, d, 0, hit);

    // The hold: a dead zone, then the wipe; at its end one request for this press.
    float f = 0;
    if (chip.holdCategory != 0) {
        PressState& p = ui.press;
        // The press is matched to this chip by its face rect, and longPressFired keeps one press
        // from sending twice.
        if (p.captured && p.stillOver && !p.longPressFired && p.box.inUnits && rectsEqual(p.box.rect, d)) {
            // At 0.375 s into the press this gives (0.375 - 0.15) / 0.45 = 0.5, half of the wipe.
            f = std::clamp((now - p.pressTime - chipHoldDeadZone) / chipHoldWipe, 0.0f, 1.0f);
            if (f >= 1) {
                // The release must not click as well.
                p.longPressFired = 1;
                p.stillOver = 0;
                p.releasedRect = p.box.rect;
                p.releasedInUnits = p.box.inUnits;
                p.releasedTime = now;
                hud.lastChipHold = ChipHold{chip.holdCategory, chip.holdId, now};
                // Category 1 goes with a psionic id and category 2 with a boost kind, as
                // buildBuffChips sets them; each is sent as one byte.
                const uint8_t payload[2] = {static_cast<uint8_t>(chip.holdCategory), static_cast<uint8_t>(chip.holdId)};
                send(makePacket(msg::SlotActionRequest, payload, 2));
                playUiSound("ButtonSound");
            }
        }
        // Dark for a second after the request went out.
        const ChipHold& last = hud.lastChipHold;
        // The match is by category and id and not by place, so the chip stays dark even if it
        // moves in the row. Setting f to exactly 1 also keeps the sweep below from being drawn.
        if (last.category == chip.holdCategory && last.id == chip.holdId && now - last.time < 1.0f) f = 1;
    }
    const bool dark = chip.dim || f > 0;

    // Face, and the rect the icon goes in.
    const bool kitStyle = kitHasPiece(ui.kit, "hud_buff_chip");
    // A HUD-folder skin lies under the icon, any other over it.
    const bool skinUnder = kitStyle && hud::pieceFromHudFolder(ui.kit, chip.skin);
    Rect iconRect;
    if (kitStyle) {
        if (skinUnder) drawSkinPiece(chip.skin, d);
        iconRect = skinInnerRect(chip.skin, d, 0.74f);
    } else {
        drawMobilePicture("item_slot", d);
        iconRect = Rect{d.x + 3, d.y + 3, d.w - 6, d.w - 6};
    }
    // A label takes the lower part of the face: for a width of 30 the icon gets a height of 16
    // from y + 2, and the label starts at y + 17.
    if (chip.label) {
        iconRect.y = d.y + 2;
        iconRect.h = std::max(d.w - 14, 1);
    }

    Picture* picture = nullptr;
    const bool psionic = chip.psionicId >= 0;
    if (psionic) {
        const std::string number = std::to_string(chip.psionicId);
        picture = assets.textureNotUrgent("psi_round/psi" + number + ".png");
        // Without a loaded round picture the plain psionic picture is used, so the chip does not
        // wait for the first one.
        if (!picture || !picture->texture) picture = itemPicture("psi/psi" + number + ".png");
    } else if (!chip.icon.empty()) {
        picture = itemPicture(chip.icon);
    }
    const bool hasPicture = picture && picture->texture;
    if (hasPicture) {
        const bool round = psionic && kitStyle;
        Rect drawn = iconRect;
        if (round) {
            drawRoundPicture(picture, iconRect, dark ? packTextColor(80, 80, 80) : hud::white);
        } else if (picture->width > 0 && picture->height > 0) {
            // The smaller ratio keeps the picture's shape: 64 by 32 in a 24 by 24 rect scales by
            // 0.375 to 24 by 12 and sits 6 down.
            const float scale = std::min(static_cast<float>(iconRect.w) / static_cast<float>(picture->width),
                                         static_cast<float>(iconRect.h) / static_cast<float>(picture->height));
            const int32_t w = static_cast<int32_t>(std::lround(static_cast<float>(picture->width) * scale));
            const int32_t h = static_cast<int32_t>(std::lround(static_cast<float>(picture->height) * scale));
            drawn = Rect{iconRect.x + (iconRect.w - w) / 2, iconRect.y + (iconRect.h - h) / 2, w, h};
            const uint8_t mod = dark ? 80 : 255;
            SDL_SetTextureColorMod(picture->texture, mod, mod, mod);
            drawPictureRect(renderer, picture->texture, nullptr, SDL_Rect{drawn.x, drawn.y, drawn.w, drawn.h});
            // The colour mod stays on the texture, so without this reset later draws of the same
            // picture would come out dark.
            SDL_SetTextureColorMod(picture->texture, 255, 255, 255);
        }
        // While held, the bright part shrinks clockwise from 12 o'clock.
        if (f > 0 && f < 1 && !chip.dim) drawPictureSweep(picture, iconRect, 1 - f, round);
    }
    if (kitStyle && !skinUnder) drawSkinPiece(chip.skin, d);

    const auto centred = [&](const std::string& text, int32_t top, const TextStyle& style) {
        const int32_t width = assets.measureStyledText(text, style);
        assets.drawStyledText(text, d.x + (d.w - width) / 2, top, style);
    };
    if (chip.label)
        centred(chip.label, d.y + d.w - 13, chipTextStyle(10, hud::white));
    else if (!hasPicture && !chip.shortName.empty())
        centred(chip.shortName, d.y + (d.w - 15) / 2, chipTextStyle(11, chip.dim ? hud::chipSlate : hud::chipGold));
    if (!chip.timeText.empty()) centred(chip.timeText, d.y + d.w + 2, chipTextStyle(12, chip.timeColour));

    if (chip.badge) {
        // The badge is bright for 0.9 s of each 1.2 s.
        const bool bright = std::fmod(now, 1.2f) < 0.9f;
        if (ui.kit.find("hud_badge_dot")) {
            drawKitPiece("hud_badge_dot", Rect{d.x + d.w - 8, d.y - 4, 12, 12}, bright ? 255 : 150);
        } else {
            TextStyle style = chipTextStyle(20, bright ? packTextColor(255, 45, 35) : packTextColor(150, 25, 20));
            style.fontKind = 3;
            style.outlineColor = TextColor{0, 0, 0, 255};
            assets.drawStyledText("!", d.x + d.w - 9, d.y - 9, style);
        }
    }
    // Each chip drawn is added, not just used-up notices, so a tap on any of them can show its
    // text.
    hud.usedUpNotices.push_back(ChipTap{tap, chip.tooltip, chip.itemId, chip.holdCategory, kind});
}

bool Game::tapUsedUpNotice(Point p) {
    const auto& taps = hud.usedUpNotices;
    // The search runs from the last chip drawn, so where tap areas overlap the one on top wins.
    const auto hit = std::find_if(taps.rbegin(), taps.rend(), [&](const ChipTap& t) { return hitTapTarget(p, t.rect, false); });
    if (hit == taps.rend()) return false;
    // Kind 1 is the "+N" chip, which opens or closes the overflow list and has no text to show.
    if (hit->kind == 1) {
        hud.buffOverflowOpen = !hud.buffOverflowOpen;
        return true;
    }
    const int32_t item = hit->itemId;
    // Item 0 marks a chip that cannot be cleared, so it shows its text on every tap. Another item,
    // or a wait of 4 s or more, counts as a first tap again.
    if (item == 0 || item != hud.lastChipTapItem || now - hud.lastChipTapTime >= 4.0f) {
        notify(hit->text, 3.5f);
        hud.lastChipTapItem = item;
        hud.lastChipTapTime = now;
        return true;
    }
    // A second tap on the same notice within 4 s clears it, also in the file.
    hud.usedUpItems.erase(item);
    syncUsedUpFile(true);
    hud.lastChipTapItem = 0;
    notify(pickLanguage(language, "표시를 지웠어요", "已清除提示"), 2.5f);
    return true;
}

}  // namespace kovrane
