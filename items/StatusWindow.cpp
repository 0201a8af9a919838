// The character status window: basic values, combat values, the five stats with their "+" buttons, the
// skills with the level-100 choice and the super-abilities. Immediate mode: the drawer and the click handler
// compute the same layout from this frame's values.

#include "items/StatusWindow.h"
#include "core/Language.h"

#include "assets/Assets.h"
#include "assets/Draw.h"
#include "control/PkRules.h"
#include "core/Game.h"
#include "ui/Fill.h"
#include "ui/Kit.h"
#include "ui/Metrics.h"
#include "ui/Scopes.h"
#include "ui/WindowManager.h"
#include "ui/Widgets.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

namespace kovrane {

namespace {

// Colours are single packed 32-bit values, so they can be compared, passed and replaced as plain
// integers; colourOf unpacks them where a text style needs separate channels.
constexpr uint32_t white = packTextColor(255, 255, 255);
constexpr uint32_t gold = textGold;
constexpr uint32_t lightBlue = textPaleBlue;
constexpr uint32_t grey = textGrey;
constexpr uint32_t red = textRed;
constexpr uint32_t green = packTextColor(140, 230, 120);
constexpr uint32_t blue = packTextColor(120, 120, 255);
constexpr uint32_t paleGrey = packTextColor(182, 190, 204);

// The lowest byte becomes the first channel and the highest the last. Each cast keeps only the low
// eight bits of the shifted value, so no masks are needed.
TextColor colourOf(uint32_t c) {
    return TextColor{static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c >> 16),
                     static_cast<uint8_t>(c >> 24)};
}

// The alignment decides what the x of a later draw call means: the left edge by default, the right
// edge for textAlignRight, the middle for textAlignCentre. The outline colour is filled in
// although the width of 0 leaves the outline off.
TextStyle makeTextStyle(int32_t kind, int32_t size, uint32_t colour, int32_t align = textAlignLeft) {
    TextStyle s;
    s.fontKind = kind;
    s.size = size;
    s.color = colourOf(colour);
    s.outlineWidth = 0;
    s.outlineColor = TextColor{5, 7, 10, 191};
    s.align = align;
    return s;
}

// The bar rows both measure and draw their labels with this style; the two must agree, or the bars
// would start at the wrong place.
TextStyle labelStyle() { return makeTextStyle(1, 15, lightBlue); }

// A rectangle without width or height is never hit, so an empty entry of the layout cannot take a
// click.
bool hit(Rect r, Point p) { return r.w > 0 && r.h > 0 && r.contains(p.x, p.y); }

// Lowers the size by one while the text is too wide and above 12, then cuts it; drawn lower by what the size
// lost, so the line keeps its place. Returns the drawn width.
int32_t drawShrunkText(Game& g, const std::string& text, int32_t x, int32_t y, int32_t width, TextStyle style) {
    // The starting size is kept because the vertical shift below depends on how much was lost. The
    // style is a copy, so the caller's own size does not change.
    const int32_t start = style.size;
    while (g.assets.measureStyledText(text, style) > width && style.size > 12) --style.size;
    std::string shown = text;
    // Reached with a text that is still too wide at the smallest size the loop allows; only then
    // are characters given up.
    if (g.assets.measureStyledText(shown, style) > width) shown = fitWithEllipsis(g.assets, text, width, style.size);
    // An empty text reports width 0, which the skill rows use to leave out the gap between name
    // and level.
    if (shown.empty()) return 0;
    // Two thirds of the lost size is added to y: a text shrunk from 18 to 12 is drawn 6 * 2 / 3 =
    // 4 units lower.
    g.assets.drawStyledText(shown, x, y + (start - style.size) * 2 / 3, style);
    return g.assets.measureStyledText(shown, style);
}

void drawSectionTitle(Game& g, Rect r, const char* ko, const char* zh, const std::string& note, uint32_t noteColour) {
    g.assets.drawStyledText(pickLanguage(g.language, ko, zh), r.x + 4, r.y + 3, makeTextStyle(2, 15, gold));
    if (!note.empty()) g.assets.drawStyledText(note, r.x + r.w - 6, r.y + 4, makeTextStyle(1, 14, noteColour, textAlignRight));
}

// The value is measured first and drawn whole at the right edge; the label gets what remains less
// a gap of 12 and shrinks if it must. In a row 200 wide with a value of 60, the label may take
// 128.
void drawValueRow(Game& g, Rect r, const std::string& label, const std::string& value, uint32_t colour) {
    const TextStyle valueStyle = makeTextStyle(2, 16, colour, textAlignRight);
    const int32_t valueWidth = g.assets.measureStyledText(value, valueStyle);
    g.assets.drawStyledText(value, r.x + r.w, r.y + (r.h - 21) / 2, valueStyle);
    drawShrunkText(g, label, r.x, r.y + (r.h - 20) / 2, r.w - valueWidth - 12, labelStyle());
}

void drawPlusButton(Game& g, Rect r) {
    // The scope object lives to the end of the function, so it covers both the button picture and
    // the plus sign.
    PressScope press(g, r);
    if (g.hasWinPanel())
        g.drawKitPiece("hud_more_item", r);
    else
        g.drawMobilePicture("btn_normal", r);
    g.assets.drawStyledText("+", r.x + r.w / 2, r.y + 8, makeTextStyle(2, 28, gold, textAlignCentre));
}

// Appends the transformation or collection bonus of that index and turns the value gold.
void addStatusBonus(const StatusSheet& sheet, std::string& text, int32_t index, uint32_t& colour) {
    const int32_t bonus = sheet.bonuses[static_cast<size_t>(index)];
    if (bonus == 0) return;
    // A negative number brings its own minus sign, so only a positive one gets a sign added: "120"
    // becomes "120  (+15)" or "120  (-5)".
    text += "  (" + std::string(bonus > 0 ? "+" : "") + std::to_string(bonus) + ")";
    colour = gold;
}

// The value passed in already contains the bonus, which is only shown beside it. With a bonus,
// blue or red replaces the given colour, so the gold of a stat at its cap appears only when the
// bonus is 0.
void drawStatValue(Game& g, int32_t value, int32_t bonus, int32_t cx, int32_t y, uint32_t colour, int32_t size) {
    const std::string text = std::to_string(value);
    if (bonus == 0) {
        g.assets.drawStyledText(text, cx, y, makeTextStyle(2, size, colour, textAlignCentre));
        return;
    }
    // The longest int32_t takes 11 characters; with the brackets and the terminator that is 14,
    // well within the buffer.
    char extra[24];
    std::snprintf(extra, sizeof extra, "(%+d)", bonus);
    const uint32_t c = bonus > 0 ? blue : red;
    // The bonus is written at three fifths of the main size but never below 12; the stat row's
    // size of 20 gives exactly 12.
    const int32_t bonusSize = std::max(size * 3 / 5, 12);
    const TextStyle main = makeTextStyle(2, size, c), small = makeTextStyle(2, bonusSize, c);
    const int32_t w1 = g.assets.measureStyledText(text, main), w2 = g.assets.measureStyledText(extra, small);
    // Number, gap of 3 and bonus are centred as one block. Widths of 24 and 31 make 58, so the
    // block starts 29 units left of cx.
    const int32_t left = cx - (w1 + 3 + w2) / 2;
    g.assets.drawStyledText(text, left, y, main);
    // The smaller text is lowered towards the foot of the number: sizes 20 and 12 give 8 * 2 / 3 =
    // 5 units.
    g.assets.drawStyledText(extra, left + w1 + 3, y + (size - bonusSize) * 2 / 3, small);
}

void drawStatusPicture(Game& g, const std::string& path, Rect r) {
    Picture* p = g.assets.textureNotUrgent(path);
    // Without a picture or its texture nothing is drawn, and the slot beneath stays visible; the
    // next draw asks for the picture again.
    if (p && p->texture) drawPictureRect(g.renderer, p->texture, nullptr, SDL_Rect{r.x, r.y, r.w, r.h});
}

// Rings one unit wide, each one unit further out.
void drawPickFrame(Game& g, Rect r, int32_t grow) {
    if (!g.renderer) return;
    for (int32_t i = 1; i <= grow; ++i) {
        // Ring i reaches i units beyond the rectangle on every side: for a slot at x 100 that is
        // 54 wide, ring 3 starts at 97 and is 60 wide.
        const Rect box{r.x - i, r.y - i, r.w + 2 * i, r.h + 2 * i};
        for (const Rect edge : {Rect{box.x, box.y, box.w, 1}, Rect{box.x, box.y + box.h - 1, box.w, 1},
                                Rect{box.x, box.y, 1, box.h}, Rect{box.x + box.w - 1, box.y, 1, box.h}})
            fillRectBlended(g.renderer, edge, gold);
    }
}

}  // namespace

// The drawer and the click handler both take their rectangles from here. Only the windowed form
// depends on the screen width and the safe edges.
StatusLayout statusLayout(const Game& g, bool sidePanel) {
    const ItemsState& it = g.items;
    if (sidePanel) return statusPanelLayout(it.statusSheet, it.abilityPoints, it.level);
    return statusWindowLayout(it.statusSheet, it.abilityPoints, it.level, ScreenMetrics::width, ScreenMetrics::safeLeft,
                              ScreenMetrics::safeRight);
}

// Gives the side-panel form's rectangle, whichever form is being shown.
Rect Game::statusWindowRect() const { return statusLayout(*this, true).panel; }

void Game::drawStaminaBar(Rect rect) {
    // A maximum of 0 or less gives an empty bar instead of a division by zero, and the clamp holds
    // the fill inside the track when the stamina exceeds its maximum.
    const float fraction =
        items.maxStamina <= 0 ? 0.0f
                              : std::clamp(static_cast<float>(items.stamina) / static_cast<float>(items.maxStamina), 0.0f, 1.0f);
    // The kit bar needs both its track and its fill. If either is absent, or drawBar reports
    // false, the plain gauge below is drawn instead.
    if (ui.kit.find("hud_bar_sp") && ui.kit.find("hud_exp_line_fill")) {
        KitBarStyle style;
        style.track = "hud_bar_sp";
        style.fill = "hud_exp_line_fill";
        style.tip = "glow_bar_tip";
        if (ui.kit.drawBar(style, rect, fraction, -1)) return;
    }
    // Low means under one fifth: of 100, 19 is low (95 < 100) and 20 is not. The product is formed
    // in 64 bits so that it cannot overflow.
    const bool low = static_cast<int64_t>(items.stamina) * 5 < items.maxStamina;
    drawGauge(rect, fraction, low ? packTextColor(230, 175, 45) : packTextColor(240, 205, 70));
}

// Draws from the top down out of one layout and the current status sheet, and sends nothing. The
// running y serves the basic section only; the later sections start from their own rectangles in
// the layout.
void Game::drawStatusWindow() {
    reportWindowDraw("status");
    const bool side = items.statusAsSidePanel;
    const StatusSheet& sheet = items.statusSheet;
    const StatusLayout l = statusLayout(*this, side);
    const std::string title = pickLanguage(language, "상태", "状态");
    if (side) {
        // Beside the world: no backdrop and no tap block over the rest of the screen.
        panel(l.panel);
        if (hasWinPanel())
            drawGlassTitle(l.panel, title, 80, packTextColor(244, 247, 250));
        else
            titleBar(l.panel, title);
        closeButton(l.closeButton);
    } else {
        drawModalWindow(l.panel, title, 80);
    }

    // Basic section.
    drawSectionTitle(*this, l.basicTitle, "기본", "基本", "", white);
    drawSectionPanel(l.basicBody, false);
    const int32_t x0 = l.basicBody.x + 14, iw = l.basicBody.w - 28;
    int32_t y = l.basicBody.y + 10;
    {
        const int32_t h = l.infoRowHeight;
        const TextStyle classStyle = makeTextStyle(1, 15, lightBlue, textAlignRight);
        const std::string className = statusClassName(items.charClass, language);
        // The row is fitted from the right: class name, then level, then the character's name in
        // the space left over.
        const int32_t classWidth = assets.measureStyledText(className, classStyle);
        assets.drawStyledText(className, x0 + iw, y + (h - 20) / 2, classStyle);
        const TextStyle levelStyle = makeTextStyle(2, 16, gold, textAlignRight);
        const std::string level = "Lv " + std::to_string(items.level);
        const int32_t levelWidth = assets.measureStyledText(level, levelStyle);
        assets.drawStyledText(level, x0 + iw - classWidth - 12, y + (h - 21) / 2, levelStyle);
        // The 28 is the gap of 12 between level and class plus 16 before the level. With iw 400, a
        // class of 60 and a level of 50, the name may take 262 and the level starts at 278.
        drawShrunkText(*this, ownName, x0, y + (h - 24) / 2, iw - classWidth - levelWidth - 28, makeTextStyle(2, 18, white));
        y += h;
    }
    {
        struct BarRow {
            const char *ko, *zh;
            int64_t value, maximum;
            int32_t kind;  // the stat bar's kind; -1 the stamina bar
        };
        const BarRow bars[4] = {{"경험치", "经验", items.exp, items.expNext, 2},
                                {"생명", "生命", hp, maxHp, 0},
                                {"정신", "精神", items.pp, items.maxPp, 1},
                                {"스테미너", "体力", items.stamina, items.maxStamina, -1}};
        const TextStyle valueStyle = makeTextStyle(2, 15, white, textAlignRight);
        // The widest label and the widest value are found before anything is drawn, so that all
        // four bars share the same left and right ends.
        int32_t widestLabel = 0, widestValue = 0;
        for (const BarRow& b : bars) {
            widestLabel = std::max(widestLabel, assets.measureStyledText(pickLanguage(language, b.ko, b.zh), labelStyle()));
            widestValue = std::max(widestValue, assets.measureStyledText(pairText(b.value, b.maximum), valueStyle));
        }
        const int32_t h = l.barRowHeight;
        for (const BarRow& b : bars) {
            assets.drawStyledText(pickLanguage(language, b.ko, b.zh), x0, y + (h - 20) / 2, labelStyle());
            assets.drawStyledText(pairText(b.value, b.maximum), x0 + iw, y + (h - 21) / 2, valueStyle);
            // The bar keeps 14 units clear of the texts on both sides. With iw 400, labels of 50
            // and values of 100, it runs from 64 to 286 and the value starts at 300.
            const Rect bar{x0 + widestLabel + 14, y + (h - 14) / 2, iw - widestValue - widestLabel - 28, 14};
            // Long numbers can leave little or even negative room; the bar is then dropped while
            // the label and the value remain.
            if (bar.w > 20) {
                if (b.kind < 0) {
                    drawStaminaBar(bar);
                } else {
                    // A maximum of 0 or less shows an empty bar rather than dividing by zero.
                    const float f = b.maximum <= 0 ? 0.0f
                                                   : std::clamp(static_cast<float>(b.value) / static_cast<float>(b.maximum), 0.0f, 1.0f);
                    drawStatBar(bar, f, b.kind);
                }
            }
            y += h;
        }
    }
    const int32_t colW = (iw - 24) / 2;
    // Two equal columns with 24 units between them: iw 400 gives columns of 188, the second
    // starting at 212. The combat section uses this too with another top, so its rows also take
    // their x and width from the basic body.
    auto cell = [&](int32_t column, int32_t row, int32_t top) {
        return Rect{x0 + column * (colW + 24), top + row * l.infoRowHeight, colW, l.infoRowHeight};
    };
    drawValueRow(*this, cell(0, 0, y), pickLanguage(language, "XP", "战斗经验"), std::to_string(sheet.combatExp), gold);
    drawValueRow(*this, cell(1, 0, y), pickLanguage(language, "시민등급", "市民等级"),
                 citizenGradeName(sheet.citizenGrade, language) + "  " + std::to_string(sheet.citizenPoints),
                 levelDiffColour(sheet.citizenGrade, white));
    // A negative count is shown as a dash in white, 0 as a plain white number, and anything above
    // as red.
    drawValueRow(*this, cell(0, 1, y), pickLanguage(language, "PK 수", "PK值"),
                 sheet.pkCount < 0 ? "-" : std::to_string(sheet.pkCount), sheet.pkCount > 0 ? red : white);

    // Combat section.
    bool anyBonus = false;
    // These are the same six indexes the combat rows use below; one bonus other than 0 is enough
    // to show the legend in the title.
    for (int32_t i = 0; i < 6; ++i) anyBonus = anyBonus || sheet.bonuses[static_cast<size_t>(i)] != 0;
    drawSectionTitle(*this, l.combatTitle, "전투", "战斗", anyBonus ? pickLanguage(language, "(+) 변신·도감", "(+) 变身·图鉴") : "", gold);
    drawSectionPanel(l.combatBody, false);
    {
        const int32_t top = l.combatBody.y + 10;
        // The value and the colour are taken by copy because addStatusBonus changes both. An index
        // of -1 marks a row that has no bonus entry.
        auto row = [&](int32_t column, int32_t r, const char* ko, const char* zh, std::string value, uint32_t colour,
                       int32_t bonus) {
            if (bonus >= 0) addStatusBonus(sheet, value, bonus, colour);
            drawValueRow(*this, cell(column, r, top), pickLanguage(language, ko, zh), value, colour);
        };
        row(0, 0, "공격력", "伤害力", std::to_string(items.attackMin) + " ~ " + std::to_string(items.attackMax), white, 0);
        row(1, 0, "방어력", "防御力", std::to_string(sheet.defence), white, 1);
        row(0, 1, "명중", "命中", signedText(sheet.hit), white, 2);
        row(1, 1, "회피", "回避", signedText(sheet.evade), white, 3);
        row(0, 2, "치명타", "暴击", std::to_string(sheet.critPercent) + "%", sheet.critPercent >= 1 ? gold : white, -1);
        row(1, 2, "최종 대미지", "最终伤害", signedText(sheet.finalDamage), white, -1);
        // An override of 0 or more replaces the computed attack, so 0 counts as a real value and
        // only a negative number means none.
        row(0, 3, "사이오닉 공격력", "魔法攻击力",
            std::to_string(sheet.psionicAttackOverride >= 0 ? sheet.psionicAttackOverride : sheet.psionicAttack), white, 4);
        row(1, 3, "사이오닉 저항", "魔法抵抗", std::to_string(sheet.psionicResist), white, 5);
    }

    // Attributes section.
    char note[64];
    // The buffer is reused for the skill and super-ability points. That works because
    // drawSectionTitle receives a std::string, a copy of its own.
    std::snprintf(note, sizeof note, pickLanguage(language, "남은 점수 %d", "剩余属性点 %d"), items.abilityPoints);
    drawSectionTitle(*this, l.attributesTitle, "능력치", "属性", note, items.abilityPoints > 0 ? gold : grey);
    drawSectionPanel(l.attributesBody, false);
    for (int32_t i = 0; i < 5; ++i) {
        // The button's rectangle also places the stat's name and value, so the layout has to
        // supply it even when no plus is drawn.
        const Rect button = l.statButtons[static_cast<size_t>(i)];
        const int32_t cx = button.x + button.w / 2;
        assets.drawStyledText(statusStatName(i, language), cx, l.attributesBody.y + 10,
                              makeTextStyle(1, 15, lightBlue, textAlignCentre));
        const int32_t base = items.stats[i];
        // The first combat value stands for the whole set: while it is 0, the base stats are shown
        // and the difference is 0. A base of 50 with a combat value of 57 shows 57 with (+7).
        const int32_t shown = items.combatValues[0] != 0 ? items.combatValues[i] : base;
        drawStatValue(*this, shown, shown - base, cx, l.attributesBody.y + 34, base >= sheet.statCap ? gold : white, 20);
        // The cap is tested against the base stat without bonuses. onStatusClick repeats both
        // conditions; change them together, or a visible button would do nothing or a hidden one
        // would react.
        if (l.hasAbilityPoints && base < sheet.statCap) drawPlusButton(*this, button);
    }

    // Skills section.
    std::snprintf(note, sizeof note, pickLanguage(language, "남은 점수 %d", "剩余技能点 %d"), sheet.skillPoints);
    drawSectionTitle(*this, l.skillsTitle, "기술", "技能", note, sheet.skillPoints > 0 ? gold : grey);
    drawSectionPanel(l.skillsBody, false);
    const int32_t h = l.skillRowHeight;
    // The same index reads the sheet's skills and the layout's rows, so the row count must not
    // exceed either.
    for (int32_t j = 0; j < l.skillRowsShown; ++j) {
        const SkillEntry& skill = sheet.skills[static_cast<size_t>(j)];
        const Rect row = l.skillRows[static_cast<size_t>(j)];
        {
            PressScope press(*this, row);
            if (j == items.statusSheet.selectedSkillRow) drawListRow(row, true);
            const bool showPlus = skillCanRaise(sheet, skill);
            // Skills below id 20 share the cap in the sheet; the level-100 skills from 20 up end
            // at 20.
            const int32_t maxLevel = skill.id < 20 ? sheet.skillLevelCap : 20;
            // This is null for an id outside the table, so the icon, the name and the description
            // below each depend on it.
            const StatusSkillInfo* info = statusSkillInfo(skill.id);
            // The icon box leaves 4 units above and below and stops growing at 54: a row 60 high
            // gives 52, a row 70 high gives 54.
            const int32_t s = std::min(h - 8, 54);
            const Rect box{row.x + 6, row.y + (h - s) / 2, s, s};
            Rect icon;
            if (hasWinPanel()) {
                drawKitPiece("hud_potion_slot", box);
                const Rect inner = skinInnerRect("hud_potion_slot", box, 0.92f);
                const int32_t inset = inner.w / 14;
                icon = Rect{inner.x + inset, inner.y + inset, inner.w - 2 * inset, inner.h - 2 * inset};
            } else {
                drawMobilePicture("item_slot", box);
                icon = Rect{box.x + 7, box.y + 7, box.w - 14, box.h - 14};
            }
            if (info) drawStatusPicture(*this, statusSkillIconPath(info->icon), icon);
            // A skill not yet learned keeps its icon, darkened by a translucent black layer.
            if (skill.level == 0 && renderer) fillRectBlended(renderer, icon, packTextColor(0, 0, 0, 140));
            const int32_t tx = row.x + s + 18;
            // Without a plus the text gains the button's 62 units. In a row 400 wide with a box of
            // 52, the text starts at 70 and ends at 330 beside a button, or at 392 without one.
            const int32_t tw = row.w - s - 88 + (showPlus ? 0 : 62);
            const bool described = info && skill.level > 0;
            // One or two lines of 22 units are centred in the row: at height 60 a described skill
            // starts 8 down, one without a description 19 down.
            const int32_t top = std::max(0, (h - 22 - (described ? 22 : 0)) / 2);
            const int32_t bonus = skill.level > 0 ? skill.bonusLevels : 0;
            const TextStyle levelStyle = makeTextStyle(1, 14, bonus > 0 ? blue : lightBlue);
            const std::string levelText = skillLevelText(skill, maxLevel);
            const int32_t levelWidth = assets.measureStyledText(levelText, levelStyle);
            // An id outside the table is shown as its number. Some ids inside it have an empty
            // name, and then the level text moves to the start of the line.
            const std::string name = info ? pickLanguage(language, info->nameKo, info->nameZh) : std::to_string(skill.id);
            const uint32_t nameColour = skill.level < 1 ? paleGrey : skill.id < 20 ? white : gold;
            // The level text is measured first and keeps its full size, so a long name is what
            // shrinks or is cut.
            const int32_t nameWidth =
                drawShrunkText(*this, name, tx, row.y + top + 2, tw - levelWidth - 12, makeTextStyle(2, 16, nameColour));
            assets.drawStyledText(levelText, tx + nameWidth + (nameWidth > 0 ? 12 : 0), row.y + top + 4, levelStyle);
            if (described)
                drawShrunkText(*this, skillDescriptionText(pickLanguage(language, info->descKo, info->descZh), skill), tx,
                               row.y + top + 25, tw, makeTextStyle(1, 14, green));
            if (showPlus) drawPlusButton(*this, l.skillButtons[static_cast<size_t>(j)]);
        }
    }

    // The level-100 choice.
    if (sheet.level100Open) {
        for (int32_t j = 0; j < 4; ++j) {
            const Rect slot = l.level100Slots[static_cast<size_t>(j)];
            // The pick is only a local mark made by the first click; nothing has been sent for it
            // yet.
            const bool picked = sheet.level100Pick == 20 + j;
            PressScope press(*this, slot);
            if (hasWinPanel()) {
                // The selected-slot skin is tried for the picked slot alone; if it cannot be
                // drawn, the ordinary slot is used with a golden tint.
                if (!picked || !drawSkinPiece("win_slot_sel", slot))
                    drawKitPiece("hud_potion_slot", slot, 255, picked ? packTextColor(255, 210, 120) : 0xFFFFFFFFu);
            } else {
                drawMobilePicture("item_slot", slot);
            }
            // Ids 20 to 23 all lie inside the table, so the pointer needs no check here.
            drawStatusPicture(*this, statusSkillIconPath(statusSkillInfo(20 + j)->icon), Rect{slot.x + 7, slot.y + 7, 40, 40});
            if (picked) drawPickFrame(*this, slot, 3);
        }
        const Rect row = l.level100Row;
        const int32_t tx = l.level100Slots[3].x + 66, tw = row.x + row.w - 8 - tx;
        // The range check keeps the table pointer valid, since the pick may also hold a value that
        // names no level-100 skill.
        if (sheet.level100Pick >= 20 && sheet.level100Pick <= 23) {
            const StatusSkillInfo* info = statusSkillInfo(sheet.level100Pick);
            drawShrunkText(*this, pickLanguage(language, info->nameKo, info->nameZh), tx, row.y + (row.h - 44) / 2, tw,
                           makeTextStyle(2, 16, gold));
            drawShrunkText(*this, pickLanguage(language, "정말 고를까요?", "确定选择？"), tx, row.y + (row.h - 44) / 2 + 24, tw,
                           makeTextStyle(1, 14, white));
        } else {
            drawShrunkText(*this, pickLanguage(language, "100레벨 기술 고르기", "选择100级技能"), tx, row.y + (row.h - 22) / 2, tw,
                           makeTextStyle(2, 16, gold));
        }
    }

    // The super-abilities.
    if (l.superRowShown) {
        if (renderer)
            fillRectBlended(renderer, Rect{l.superRow.x + 4, l.superRow.y, l.superRow.w - 8, 1}, packTextColor(255, 255, 255, 40));
        // The layout has three cells, so a larger count from the sheet must be cut to stay inside
        // the arrays.
        for (int32_t k = 0; k < std::min(sheet.superCount, 3); ++k) {
            const SuperAbility& e = sheet.superAbilities[static_cast<size_t>(k)];
            const Rect c = l.superCells[static_cast<size_t>(k)];
            const bool canRaise = superCanRaise(sheet, e);
            PressScope press(*this, c);
            const int32_t top = std::max(0, (h - 44) / 2);
            // Margins of 8 on both sides, and 54 more when there is a plus: a cell 200 wide leaves
            // 184 or 130 for the text.
            const int32_t cw = c.w - 16 - (canRaise ? 54 : 0);
            drawShrunkText(*this, superAbilityName(e.kind, language) + " Lv " + std::to_string(e.level), c.x + 8,
                           c.y + top + 2, cw, makeTextStyle(2, 15, e.level < 1 ? paleGrey : gold));
            // At level 0 the effect of the next level is shown in grey as a preview; from level 1
            // the current value is shown in green.
            drawShrunkText(*this, superAbilityEffectText(e.kind, e.level < 1 ? e.nextValue : e.value, language), c.x + 8,
                           c.y + top + 24, cw, makeTextStyle(1, 14, e.level < 1 ? grey : green));
            if (canRaise) drawPlusButton(*this, l.superButtons[static_cast<size_t>(k)]);
        }
        std::snprintf(note, sizeof note, pickLanguage(language, "초능 점수 %d", "超能点 %d"), sheet.superPoints);
        assets.drawStyledText(note, l.skillsTitle.x + l.skillsTitle.w / 2, l.skillsTitle.y + 4,
                              makeTextStyle(1, 14, sheet.superPoints > 0 ? gold : grey, textAlignCentre));
    }

    // An empty skill list is taken as data that has not arrived, so a waiting text fills the
    // section.
    if (sheet.skills.empty())
        assets.drawStyledText(pickLanguage(language, "기술 정보를 받는 중…", "正在读取技能…"), l.skillsBody.x + 16, l.skillsBody.y + 20,
                              makeTextStyle(0, 15, grey));
}

// Tests the buttons in a fixed order and acts on the first one hit. Each path returns true, so a
// click that meets nothing is consumed as well. Raising a stat or skill only sends a request; the
// numbers on the sheet are not changed here.
bool Game::onStatusClick(uint64_t packed) {
    reportWindowClick("status", true);
    const Point p = unpackClick(packed);
    // The side panel is the only form drawn while side panels are allowed, and its host passes panel units.
    const bool side = items.statusAsSidePanel || sidePanelsAllowed();
    StatusSheet& sheet = items.statusSheet;
    const StatusLayout l = statusLayout(*this, side);
    if (hit(l.closeButton, p)) {
        items.classicStatusWindow.open = false;
        // Clearing the selected row makes the window open without a highlight next time.
        items.statusSheet.selectedSkillRow = -1;
        return true;
    }
    if (l.hasAbilityPoints)
        for (int32_t i = 0; i < 5; ++i)
            if (items.stats[i] < sheet.statCap && hit(l.statButtons[static_cast<size_t>(i)], p)) {
                send(raiseStatRequest(i));
                return true;
            }
    for (int32_t j = 0; j < l.skillRowsShown; ++j) {
        const SkillEntry& skill = sheet.skills[static_cast<size_t>(j)];
        // The plus is tested before its row, so that pressing it sends the request without also
        // changing the selection.
        if (skillCanRaise(sheet, skill) && hit(l.skillButtons[static_cast<size_t>(j)], p)) {
            send(raiseSkillRequest(skill.id));
            return true;
        }
        if (hit(l.skillRows[static_cast<size_t>(j)], p)) {
            // A click on the selected row clears the selection with -1; a click on another row
            // moves it there.
            items.statusSheet.selectedSkillRow = items.statusSheet.selectedSkillRow == j ? -1 : j;
            return true;
        }
    }
    if (l.superRowShown)
        for (int32_t k = 0; k < std::min(sheet.superCount, 3); ++k) {
            const SuperAbility& e = sheet.superAbilities[static_cast<size_t>(k)];
            if (superCanRaise(sheet, e) && hit(l.superButtons[static_cast<size_t>(k)], p)) {
                // The request carries the cell's position, not the ability's kind: the third cell
                // sends 202.
                send(raiseSkillRequest(200 + k));
                return true;
            }
            // A cell without a usable plus, or a click beside the plus, explains the ability in a
            // notice. Cells of kind 0 or below hold nothing to explain and let the click fall
            // through.
            if (e.kind > 0 && hit(l.superCells[static_cast<size_t>(k)], p)) {
                notify(superAbilityNotice(e, language), 2.5f);
                return true;
            }
        }
    if (sheet.level100Open)
        for (int32_t j = 0; j < 4; ++j) {
            if (!hit(l.level100Slots[static_cast<size_t>(j)], p)) continue;
            // Choosing takes two clicks: the first marks the slot and brings up the confirming
            // question, the second on the same slot sends the request. A click on a different slot
            // only moves the mark.
            if (sheet.level100Pick != 20 + j)
                sheet.level100Pick = 20 + j;
            else
                send(chooseSkillRequest(20 + j));
            return true;
        }
    return true;
}

}  // namespace kovrane
