/*
 * Draws the HUD's buttons anew on each call from rectangles given by the hud:: layout functions,
 * so no position is stored here. The small functions in namespace hud turn state into plain
 * numbers, texts and places, and the Game methods draw with them. A typical method opens a
 * UiFadeScope and a PressScope, tries a skin or kit piece, and falls back to a picture or text
 * when that is absent. Colour and alpha changes on a shared texture are set back right after the
 * draw, because the next user of that texture relies on it.
 */
#include "assets/Draw.h"
#include "core/Language.h"
#include "core/Game.h"
#include "hud/HudFrame.h"
#include "hud/HudRects.h"
#include "hud/HudWidgets.h"
#include "ui/Kit.h"
#include "ui/Metrics.h"
#include "ui/Present.h"
#include "ui/Scopes.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

// The HUD buttons the frame draws itself: the menu row with its badge, the quick menu, the chat
// side button, the quick-slot row, the skill buttons, the lock, talk and system buttons and the stick.
namespace kovrane {

namespace {

struct FrameButtonText {
    const char* korean;
    const char* chinese;
    const char* icon;
};

// The index is the button number that menuButtonRect and menuBadge take, so the order matters: 0
// carries the quest badge, 2 stays visible on touch, and 6 opens the rest.
constexpr FrameButtonText frameMenuRow[7] = {
    {"퀘스트", "任务", "hud_icon_quest"},  {"기술", "技能", "hud_icon_skill"},
    {"인벤토리", "背包", "hud_icon_bag"},  {"캐릭", "角色", "hud_icon_char"},
    {"길드", "军团", "hud_icon_guild"},    {"변신", "变身", "hud_icon_transform"},
    {"···", "···", "hud_icon_more"},
};
constexpr FrameButtonText frameQuickMenu[4] = {
    {"지도", "地图", "hud_icon_map"},
    {"거래소", "交易所", "hud_icon_exchange"},
    {"도움말", "帮助", "hud_icon_help"},
    {"순위", "排行", ""},
};
struct FrameSysButton {
    const char* korean;
    const char* chinese;
    const char* face;
    const char* icon;
};
// Indexed by the number sysButtonRect takes. drawSysButtons starts at 1, so entry 0 only keeps the
// numbering aligned.
constexpr FrameSysButton frameSysButtons[4] = {
    {"홈", "主页", "", ""},
    {"설정", "设置", "hud_menu_btn", "hud_sym_settings"},
    {"자동", "自动", "hud_btn_auto", "hud_sym_auto"},
    {"타겟", "目标", "hud_btn_target", "hud_sym_target"},
};

constexpr const char* frameChatSheet = "ui_windows/ChatHistoryN.png";
// Pixel cells in frameChatSheet. They are all 27 by 25, which is why the drawing code derives a
// height as width * 25 / 27.
constexpr SDL_Rect frameUnfoldCell{2, 548, 27, 25}, frameFoldCell{1, 577, 27, 25}, frameLockCell{39, 485, 27, 25};

// Button labels under round buttons: kind 2, size 12, outline 2 px of (5, 7, 10, 191), centred.
TextStyle frameLabelStyle(uint32_t colour) {
    TextStyle s;
    s.fontKind = 2;
    s.size = 12;
    s.color = unpackTextColor(colour);
    s.outlineWidth = 2;
    s.outlineColor = TextColor{5, 7, 10, 191};
    s.align = textAlignCentre;
    return s;
}

// Adds 16 units below the button so that the fade area also covers the label drawn at its lower
// edge.
Rect frameLabelRoom(Rect r) { return Rect{r.x, r.y, r.w, r.h + 16}; }

// Integer halves push an odd leftover to the right and bottom: 19 wide in 34 leaves 7 units on the
// left and 8 on the right.
Rect frameCentred(Rect r, int32_t w, int32_t h) { return Rect{r.x + (r.w - w) / 2, r.y + (r.h - h) / 2, w, h}; }

}  // namespace

namespace hud {

// Alpha of a darkening layer: brightness 1 gives 0, 0.5 gives 90, and 0 or less gives 180. The
// negated comparison also sends NaN to 0, so it never reaches the integer cast.
int32_t dimAlpha(float bright) {
    if (!(bright < 0.999f)) return 0;
    return static_cast<int32_t>((1.0f - std::max(bright, 0.0f)) * 180.0f);
}

// Keeps 48 units free beside the text: in a span of 300, a width of 252 stays at size 22 and 253
// drops to 17.
int32_t noticeTextSize(int32_t widthAt22, int32_t span) { return widthAt22 + 48 > span ? 17 : 22; }

bool badgeBright(float now) { return std::fmod(now, 1.2f) < 0.9f; }

// On touch the closed menu hides the quest button, so "more" carries its badge as well as the
// daily one. Once the menu is open, only button 0 can show a badge.
bool menuBadge(int32_t i, bool quest, bool daily, bool pc, bool moreOpen) {
    if (i == 0) return quest;
    return i == 6 && !pc && !moreOpen && (quest || daily);
}

// Slots 0 to 2 leave a zero count blank, while slots 3 to 5 print "0". A negative count is blank
// in both.
std::string quickSlotCountText(int32_t slot, int32_t n) {
    if (n >= 1 || (slot >= 3 && n == 0)) return std::to_string(n);
    return std::string();
}

// Sizes scale from a 170-unit stick: at that width the knob is 70 wide and travels 52 units. A
// negative origin.x means there is no touch origin, so the stick rests at s even when held.
StickPlace stickPlace(Rect s, bool held, Point origin, float dx, float dy, int32_t width, int32_t height) {
    const int32_t knobSide = s.w * 70 / 170;
    const float travel = static_cast<float>(s.w * 52 / 170);
    StickPlace out;
    int32_t kx = 0, ky = 0;
    if (held && origin.x >= 0) {
        const int32_t k = s.w / 2 + 2;
        // A held stick centres on the touch but stays 2 units inside the screen: with s.w 170 and
        // width 1280, x is held to 87..1193, so a touch at 40 moves to 87. The inner max keeps the
        // upper bound from falling below the lower one on a very small screen, which std::clamp
        // does not allow.
        const int32_t cx = std::clamp(origin.x, k, std::max(k, width - s.w / 2 - 2));
        const int32_t cy = std::clamp(origin.y, k, std::max(k, height - s.w / 2 - 2));
        out.base = Rect{cx - s.w / 2, cy - s.h / 2, s.w, s.h};
        kx = cx + static_cast<int32_t>(std::lround(dx * travel));
        ky = cy + static_cast<int32_t>(std::lround(dy * travel));
    } else {
        out.base = s;
        kx = s.x + s.w / 2 + static_cast<int32_t>(dx * travel);
        ky = s.y + s.h / 2 + static_cast<int32_t>(dy * travel);
    }
    out.knob = Rect{kx - knobSide / 2, ky - knobSide / 2, knobSide, knobSide};
    return out;
}

}  // namespace hud

void Game::drawBadgeDot(Rect r) {
    const bool bright = hud::badgeBright(now);
    // The dot sticks out 2 units past the button's top and right edges. It pulses by alpha, while
    // the "!" used without the skin piece pulses by colour.
    if (drawSkinPiece("hud_badge_dot", Rect{r.x + r.w - 10, r.y - 2, 12, 12}, bright ? 255 : 150)) return;
    TextStyle s;
    s.fontKind = 3;
    s.size = 18;
    s.color = bright ? TextColor{255, 45, 35, 255} : TextColor{150, 25, 20, 255};
    s.outlineWidth = 2;
    s.outlineColor = TextColor{0, 0, 0, 255};
    s.align = textAlignLeft;
    assets.drawStyledText("!", r.x + r.w - 6, r.y - 6, s);
}

// Touch layouts show the bag and "more" until the menu opens; the pc layout shows 1 to 6.
void Game::drawHudMenuRow() {
    const bool quest = questGoalReached();
    const bool daily = dailyBadge();
    for (int32_t i = 0; i < 7; ++i) {
        const bool shown = i == 6 || hud.moreMenuOpen || (pcLayout ? i >= 1 && i <= 5 : i == 2);
        if (!shown) continue;
        const Rect r = hud::menuButtonRect(i);
        // Both scopes last until the end of the iteration, so the badge drawn last still falls
        // within them.
        UiFadeScope fade(*this, frameLabelRoom(r));
        PressScope press(*this, r, 4);
        const FrameButtonText& t = frameMenuRow[i];
        drawHudButton("hud_menu_btn", t.icon, r, pickLanguage(language, t.korean, t.chinese), false, 11, false);
        if (hud::menuBadge(i, quest, daily, pcLayout != 0, hud.moreMenuOpen)) drawBadgeDot(r);
    }
}

void Game::drawHudQuickMenu() {
    for (int32_t j = 0; j < 4; ++j) {
        const Rect r = hud::quickMenuButtonRect(j);
        UiFadeScope fade(*this, frameLabelRoom(r));
        const FrameButtonText& t = frameQuickMenu[j];
        const std::string label = pickLanguage(language, t.korean, t.chinese);
        // The last entry has no icon: "#1" takes the place of the label inside the button call, so
        // the real label is drawn separately below.
        if (j == 3) {
            drawHudButton("hud_menu_btn", "", r, "#1", true, 14, false);
            drawOutlinedText(label, r.x + r.w / 2, r.y + r.h, hud::white, 12);
        } else {
            drawHudButton("hud_menu_btn", t.icon, r, label, j == 0 && travel.mapWindow.open, 10, false);
        }
    }
}

void Game::drawChatSideButton() {
    const Rect r = hud::chatSideRect();
    // A coordinate of -9000 or lower marks a button that is not laid out, so the method leaves
    // before any scope opens.
    if (r.x <= -9000 || r.y <= -9000) return;
    const bool boxShown = !pcLayout && !hud::chatFolded;
    UiFadeScope fade(*this, r);
    PressScope press(*this, r, 4);
    drawHudButton("hud_chat_btn", "", r, "", boxShown, 12, false);
    Picture* sheet = assets.texture(frameChatSheet);
    if (sheet && sheet->texture) {
        // The symbol takes 9/16 of the button's width: a 34-unit button gets a cell 19 wide and 17
        // high.
        const int32_t d = r.w * 9 / 16, dh = d * 25 / 27;
        const Rect dst = frameCentred(r, d, dh);
        const SDL_Rect src = boxShown ? frameFoldCell : frameUnfoldCell;
        drawPicture(renderer, sheet->texture, &src,
                    SDL_FRect{static_cast<float>(dst.x), static_cast<float>(dst.y), static_cast<float>(dst.w),
                              static_cast<float>(dst.h)},
                    0);
        return;
    }
    const char* text = boxShown ? (pickLanguage(language, "접기", "收起")) : (pickLanguage(language, "채팅", "聊天"));
    assets.drawText(text, r.x + r.w / 2, r.y + r.h / 2 - 7, hud::lightBlue, 11, true, true);
}

void Game::drawQuickSlotRow() {
    const Rect s0 = hud::quickSlotRect(0), s5 = hud::quickSlotRect(5);
    // Taking the minimum and maximum of the first and last slots gives the row's bounds whichever
    // way it runs, even right to left or vertically.
    const int32_t ux = std::min(s0.x, s5.x), uy = std::min(s0.y, s5.y);
    const Rect u{ux, uy, std::max(s0.x + s0.w, s5.x + s5.w) - ux, std::max(s0.y + s0.h, s5.y + s5.h) - uy};
    UiFadeScope fade(*this, Rect{u.x - 9, u.y - 6, u.w + 18, u.h + 12});
    const KitPiece* tray = ui.kit.find("hud_qslot_tray");
    // The tray picture is drawn only behind a level row that runs left to right; any other
    // arrangement shows the bare slots.
    if (tray && tray->fromKit && s0.y == s5.y && s0.x < s5.x) {
        const Rect t{s0.x - 9, s0.y - 6, s5.x + s5.w - s0.x + 18, s0.h + 12};
        drawShadow(t, false, 255);
        ui.kit.draw("hud_qslot_tray", t, 255, hud::white);
    }
    for (int32_t i = 0; i < 6; ++i) {
        const Rect r = hud::quickSlotRect(i);
        PressScope press(*this, r, 1);
        if (!drawSkinPiece("hud_potion_slot", r, 255, hud::white)) drawMobilePicture("item_slot", r);
        assets.drawText(std::to_string(i + 1), r.x + 4, r.y + 1, hud::grey, 10, false, true);
        // Runs before the slot's item is read, so a change it makes to the slot shows in the same
        // frame.
        refillPotionSlot(i);
        const int32_t id = hud.quickSlotItems[static_cast<size_t>(i)];
        const ItemInfo* info = id >= 0 ? data.findItem(id) : nullptr;
        if (!info) continue;
        const int32_t n = bagItemCount(id);
        const bool item = i >= 3;
        if (info->pic >= 0) {
            const std::string name = itemPictureName(info->pic);
            // Only slots 3 to 5 are darkened at a zero count. SDL keeps a colour mod on the
            // texture until it is changed, so without the reset to 255 this picture would stay
            // dark wherever else it is drawn.
            Picture* picture = item && n == 0 ? itemPicture(name) : nullptr;
            if (picture && picture->texture) SDL_SetTextureColorMod(picture->texture, 90, 90, 90);
            drawIcon(name, r.x + 5, r.y + 5, r.w - 10, r.h - 10);
            if (picture && picture->texture) SDL_SetTextureColorMod(picture->texture, 255, 255, 255);
        }
        if (const std::string count = hud::quickSlotCountText(i, n); !count.empty()) {
            // Right-aligns the count by its measured width, 3 units from the edge: a slot at 100,
            // 40 wide, with a 12-unit text starts it at 125.
            const int32_t x = r.x + r.w - assets.measureText(count, 10) - 3;
            assets.drawText(count, x, r.y + r.h - 14, n == 0 ? hud::grey : hud::white, 10, false, true);
        }
    }
}

void Game::drawSkillButtons() {
    for (int32_t u = 0; u < 5; ++u) {
        const Rect r = hud::skillButtonRect(u);
        UiFadeScope fade(*this, r);
        PressScope press(*this, r, 5);
        drawSkillRing(u, r);
    }
}

void Game::drawLockButton() {
    const Rect r = hud::lockRect();
    UiFadeScope fade(*this, r);
    PressScope press(*this, r, 5);
    const bool on = control.targetLocked;
    drawHudButton("hud_chat_btn", "", r, "", on, 12, false);
    const int32_t s1 = r.w * 9 / 16, s2 = s1 * 25 / 27;
    const char* symbol = on ? "hud_sym_lock" : "hud_sym_lock_open";
    const KitPiece* piece = ui.kit.find(symbol);
    if (piece && piece->fromKit) {
        // The two symbols differ in width at the same height: on a 64-unit button s2 is 33, so the
        // closed lock is 22 wide and the open one 24.
        ui.kit.draw(symbol, frameCentred(r, (on ? 30 : 32) * s2 / 44, s2), 255, hud::white);
        return;
    }
    if (on) {
        Picture* closed = assets.texture("ui_new/mobile/lock_closed.png");
        // The height check guards the division below, which keeps the picture's own proportions at
        // height s2.
        if (closed && closed->texture && closed->height > 0) {
            const SDL_Rect dst = [&] {
                const Rect c = frameCentred(r, s2 * closed->width / closed->height, s2);
                return SDL_Rect{c.x, c.y, c.w, c.h};
            }();
            drawPictureRect(renderer, closed->texture, nullptr, dst);
            return;
        }
    }
    Picture* sheet = assets.texture(frameChatSheet);
    if (sheet && sheet->texture) {
        const float x = static_cast<float>(r.x) + static_cast<float>(r.w - s1) / 2;
        const float y = static_cast<float>(r.y) + static_cast<float>(r.h - s2) / 2;
        // The sheet has one lock cell for both states, so the unlocked one is told apart by its
        // lower alpha. The reset matters because drawChatSideButton draws from the same sheet.
        if (!on) SDL_SetTextureAlphaMod(sheet->texture, 170);
        drawPicture(renderer, sheet->texture, &frameLockCell,
                    SDL_FRect{x, y, static_cast<float>(s1), static_cast<float>(s2)}, 0);
        SDL_SetTextureAlphaMod(sheet->texture, 255);
        return;
    }
    assets.drawText(pickLanguage(language, "잠금", "锁定"), r.x + r.w / 2, r.y + r.h / 2 - 8, on ? hud::gold : hud::lightBlue,
                    12, true, true);
}

void Game::drawTalkButton() {
    const Rect r = hud::talkButtonRect();
    const bool entrance = control.talkTargetIsEntrance;
    UiFadeScope fade(*this, frameLabelRoom(r));
    PressScope press(*this, r, 5);
    drawShadow(r, true, 255);
    const bool face = drawSkinPiece("hud_talk_btn", r);
    Rect area;
    // The area is where the cursor picture goes: the skin's inner part, or the middle three fifths
    // of the plain slot picture.
    if (face) {
        area = skinInnerRect("hud_talk_btn", r, 0.68f);
    } else {
        drawMobilePicture("skill_slot", r);
        area = Rect{r.x + r.w / 5, r.y + r.h / 5, 3 * r.w / 5, 3 * r.h / 5};
    }
    const char* symbol = entrance ? "hud_sym_enter" : "hud_sym_talk";
    const KitPiece* piece = ui.kit.find(symbol);
    if (face && piece && piece->fromKit) {
        const int32_t side = r.w * 9 / 16;
        ui.kit.draw(symbol, ui.kit.fitRect(symbol, frameCentred(r, side, side)), 255, hud::white);
    } else {
        // The entrance cursor cycles through c91 to c97 at ten pictures a second: at now = 1.25,
        // 12 % 7 is 5, which gives c96.
        const std::string cursor =
            entrance ? "ui/cursor/c" + std::to_string(91 + static_cast<int32_t>(now * 10) % 7) + ".png"
                     : std::string("ui/cursor/c75.png");
        drawIcon(cursor, area.x, area.y, area.w, area.h);
    }
    const char* label = entrance ? (pickLanguage(language, "들어가기", "进入")) : (pickLanguage(language, "대화", "对话"));
    assets.drawStyledText(label, r.x + r.w / 2, r.y + r.h, frameLabelStyle(hud::white));
}

void Game::drawSysButtons() {
    for (int32_t l = 1; l <= 3; ++l) {
        const Rect r = hud::sysButtonRect(l);
        // Settings lights up while its window is open and auto follows its option toggle; the
        // target button is never shown as selected.
        const bool sel = l == 1 ? travel.menuWindow.open : l == 2 ? options.toggles[4] != 0 : false;
        UiFadeScope fade(*this, frameLabelRoom(r));
        // Drawn before the button so that the glow lies underneath it, and before the PressScope
        // opens.
        if (l == 2 && sel) drawSunGlow(r);
        PressScope press(*this, r, l == 3 ? 5 : 4);
        const FrameSysButton& b = frameSysButtons[l];
        const KitPiece* icon = ui.kit.find(b.icon);
        const bool ownIcon = icon && icon->fromKit;
        const std::string label = pickLanguage(language, b.korean, b.chinese);
        drawHudButton(b.face, ownIcon ? b.icon : "", r, label, sel, 11, false);
        if (ownIcon) assets.drawStyledText(label, r.x + r.w / 2, r.y + r.h, frameLabelStyle(sel ? hud::gold : hud::white));
    }
}

void Game::drawStick() {
    const Rect s = hud::stickRect();
    const bool held = control.stickHeld;
    const hud::StickPlace place = hud::stickPlace(s, held, Point{control.stickOrigin[0], control.stickOrigin[1]},
                                                  control.stickX, control.stickY, ScreenMetrics::width,
                                                  ScreenMetrics::height);
    // The fade area is the resting place s, even while a held stick's base has moved to the touch.
    UiFadeScope fade(*this, s);
    if (control.mouseInUse) return;
    const uint8_t baseAlpha = held ? 150 : 85;
    drawShadow(place.base, true, baseAlpha);
    if (!drawSkinPiece("hud_stick_base", place.base, baseAlpha)) {
        if (Picture* base = mobileImage("stick_base"); base && base->texture) {
            // The image's alpha is put back to 255 after the copy, since SDL keeps it on the
            // texture for later draws.
            SDL_SetTextureAlphaMod(base->texture, baseAlpha);
            const SDL_Rect dst{place.base.x, place.base.y, place.base.w, place.base.h};
            renderCopy(renderer, base->texture, nullptr, &dst);
            SDL_SetTextureAlphaMod(base->texture, 255);
        }
    }
    const uint8_t knobAlpha = held ? 225 : 120;
    if (!drawSkinPiece("hud_stick_knob", place.knob, knobAlpha)) drawKitPiece("stick_knob", place.knob, knobAlpha);
}

}  // namespace kovrane
