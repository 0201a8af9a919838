// The status window's layout, tables and requests (plain functions; the drawer is StatusWindow.cpp).

#include "items/StatusWindow.h"
#include "core/Language.h"

#include "net/Messages.h"

#include <algorithm>
#include <cstdio>

namespace kovrane {

namespace {

// Rows shared by both forms: the skill rows and their buttons, the level-100 row, the super-ability row.
void placeSkillRows(StatusLayout& l) {
    // Uses skillsBody, the row height and the row counts, so both layout functions call this only
    // after setting them.
    const int32_t h = l.skillRowHeight;
    for (int32_t i = 0; i < 6; ++i) {
        // All six rects are filled even when fewer skills are shown; skillRowsShown says how many
        // of them count.
        const Rect row = statusSkillRow(l, i);
        l.skillRows[static_cast<size_t>(i)] = row;
        // The 54 square button sits 8 from the row's right edge and is centred in its height: a
        // row of 78 leaves 12 above and below.
        l.skillButtons[static_cast<size_t>(i)] = Rect{row.x + row.w - 62, row.y + (h - 54) / 2, 54, 54};
    }
    // The level-100 row follows the shown skills (with five skills it takes the sixth row, so its slots are
    // not under the fifth skill's row), and the super-ability row comes last.
    l.level100Row = statusSkillRow(l, l.skillRowsShown);
    for (int32_t j = 0; j < 4; ++j)
        l.level100Slots[static_cast<size_t>(j)] =
            Rect{l.level100Row.x + 8 + 60 * j, l.level100Row.y + (h - 54) / 2, 54, 54};
    // Without the row its rects keep their defaults, so check superRowShown before using them.
    if (!l.superRowShown) return;
    // Five skills with the level-100 row and this one make a rowCount of 7, which puts it at index
    // 6.
    l.superRow = statusSkillRow(l, l.rowCount - 1);
    // The division drops a remainder of up to 2 pixels, left free at the right end of the row.
    const int32_t third = l.superRow.w / 3;
    for (int32_t k = 0; k < 3; ++k) {
        const Rect cell{l.superRow.x + k * third, l.superRow.y, third, h};
        l.superCells[static_cast<size_t>(k)] = cell;
        l.superButtons[static_cast<size_t>(k)] = Rect{cell.x + third - 56, cell.y + (h - 54) / 2, 54, 54};
    }
}

// Every height below depends on these counts, so this runs first in both layouts. With three
// skills, the level-100 row open and the super row shown, rowCount is 5.
void countRows(StatusLayout& l, const StatusSheet& sheet, int32_t abilityPoints, int32_t level) {
    l.hasAbilityPoints = abilityPoints > 0;
    // At most five skills get a row; further entries in the sheet are not shown.
    l.skillRowsShown = static_cast<int32_t>(std::min<size_t>(sheet.skills.size(), 5));
    l.superRowShown = sheet.superCount > 0 && level >= sheet.superMinLevel;
    l.rowCount = l.skillRowsShown + (sheet.level100Open ? 1 : 0) + (l.superRowShown ? 1 : 0);
}

int32_t bottom(Rect r) { return r.y + r.h; }

}  // namespace

// Rows start 8 inside the body on each side. The index is not checked, and the level-100 and super
// rows use it past the skill rows.
Rect statusSkillRow(const StatusLayout& l, int32_t i) {
    return Rect{l.skillsBody.x + 8, l.skillsBody.y + 8 + i * l.skillRowHeight, l.skillsBody.w - 16, l.skillRowHeight};
}

// The two-column form: basic and combat values on the left, attributes and skills on the right.
// Each block is placed from the bottom of the one above, so the order of the assignments matters.
StatusLayout statusWindowLayout(const StatusSheet& sheet, int32_t abilityPoints, int32_t level, int32_t screenWidth,
                                int32_t safeLeft, int32_t safeRight) {
    StatusLayout l;
    countRows(l, sheet, abilityPoints, level);
    const int32_t avail = screenWidth - safeLeft - safeRight;
    const int32_t w = std::min(avail, 1100);
    // Centres the panel in the safe area, not the screen: a width of 1280 with 40 kept free on
    // each side gives w = 1100 and x = 40 + 50 = 90.
    const int32_t x = safeLeft + (avail - w) / 2;
    l.panel = Rect{x, 8, w, 618};
    l.closeButton = Rect{x + w - 140, 22, 118, 50};
    // The 64 is a margin of 22 on each side and 20 between the columns; a width of 1100 gives two
    // columns of 518.
    const int32_t half = (w - 64) / 2;
    const int32_t left = x + 22, right = left + half + 20;
    // Spare height is shared out among the rows: 72 / 11 gives 6, so info rows are 40 high and bar
    // rows 38.
    const int32_t gap = std::clamp((618 - 74 - 472) / 11, 0, 10);
    l.infoRowHeight = gap + 34;
    l.barRowHeight = gap + 32;
    const int32_t info = l.infoRowHeight, bar = l.barRowHeight;
    l.basicTitle = Rect{left, 74, half, 26};
    l.basicBody = Rect{left, 100, half, 3 * info + 4 * bar + 20};
    l.combatTitle = Rect{left, bottom(l.basicBody) + 10, half, 26};
    l.combatBody = Rect{left, l.combatTitle.y + 26, half, 4 * info + 20};
    l.attributesTitle = Rect{right, 74, half, 26};
    // The taller body makes room for the stat buttons, which start 70 down and end at 124.
    l.attributesBody = Rect{right, 100, half, l.hasAbilityPoints ? 136 : 74};
    // Five equal fields with the button centred in each: a column of 518 gives fields of 98 and 22
    // on either side of the button.
    const int32_t f = (half - 28) / 5, g2 = (f - 54) / 2;
    for (int32_t i = 0; i < 5; ++i)
        l.statButtons[static_cast<size_t>(i)] = Rect{right + 14 + g2 + i * f, l.attributesBody.y + 70, 54, 54};
    l.skillsTitle = Rect{right, bottom(l.attributesBody) + 10, half, 26};
    const int32_t rows = std::max(l.rowCount, 4);
    // The 54 taken off covers the title of 26, the body's padding of 16 and 12 below it. With
    // ability points, four rows would get 326 / 4 = 81 and are held to 78, while five get 65. The
    // lower limit is the height of the buttons.
    l.skillRowHeight = std::clamp((l.panel.y + l.panel.h - l.skillsTitle.y - 54) / rows, 54, 78);
    l.skillsBody = Rect{right, l.skillsTitle.y + 26, half, rows * l.skillRowHeight + 16};
    placeSkillRows(l);
    return l;
}

// The single-column form, 520 wide and measured from its own origin at 0, 0. Row heights are fixed
// and the panel grows with its content.
StatusLayout statusPanelLayout(const StatusSheet& sheet, int32_t abilityPoints, int32_t level) {
    StatusLayout l;
    countRows(l, sheet, abilityPoints, level);
    l.infoRowHeight = 34;
    l.barRowHeight = 32;
    l.skillRowHeight = 54;
    l.basicTitle = Rect{22, 66, 476, 26};
    l.basicBody = Rect{22, 92, 476, 3 * 34 + 4 * (32 + 5)};
    l.combatTitle = Rect{22, bottom(l.basicBody) + 10, 476, 26};
    l.combatBody = Rect{22, l.combatTitle.y + 26, 476, 4 * 34 + 20};
    l.attributesTitle = Rect{22, bottom(l.combatBody) + 10, 476, 26};
    l.attributesBody = Rect{22, l.attributesTitle.y + 26, 476, l.hasAbilityPoints ? 136 : 74};
    // The same centring as in the wide form worked out for 476: fields of 89, with the first
    // button at 22 + 14 + 17 = 53.
    for (int32_t i = 0; i < 5; ++i)
        l.statButtons[static_cast<size_t>(i)] = Rect{53 + 89 * i, l.attributesBody.y + 70, 54, 54};
    l.skillsTitle = Rect{22, bottom(l.attributesBody) + 10, 476, 26};
    l.skillsBody = Rect{22, l.skillsTitle.y + 26, 476, std::max(l.rowCount, 4) * 54 + 16};
    // Set after the last body because its height follows from it: with ability points and four
    // rows the skills end at 974 and the panel is 988 high.
    l.panel = Rect{0, 0, 520, bottom(l.skillsBody) + 14};
    l.closeButton = Rect{380, 14, 118, 50};
    placeSkillRows(l);
    return l;
}

namespace {

// The position in the table is the skill id, so the rows with empty names must stay to keep later
// ids in place. The %s, %i and %r marks are filled in by skillDescriptionText and must not be
// passed to printf.
constexpr StatusSkillInfo skillTable[24] = {
    {"아이언 스킨", "钢铁皮肤", 5, "기본 방어 +%i%%  (확률 %s%%)", "基本防御 +%i%%（成功率 %s%%）"},
    {"흥분", "兴奋", 3, "대미지 +%i%%  확률 %s%%  SP %r", "伤害 +%i%%  成功率 %s%%  体力 %r"},
    {"반격", "反击", 7, "받은 대미지의 %i%% 반격  확률 %s%%", "反击伤害 %i%%  成功率 %s%%"},
    {"HP 회복력 증가", "自我医疗", 1, "HP 회복 +%r%%  확률 %s%%", "生命恢复 +%r%%  成功率 %s%%"},
    {"", "", 9, "", ""},
    {"PP 회복률 증가", "冥想", 17, "PP 회복 +%r%%  확률 %s%%", "精神恢复 +%r%%  成功率 %s%%"},
    {"PP 소모량 감소", "精神强化", 13, "PP 소모 -%r%%", "精神消耗 -%r%%"},
    {"사이오닉 대미지 증가", "魔法精修", 11, "사이오닉 대미지 +%s%%", "魔法伤害 +%s%%"},
    {"캐스팅 시간 감소", "法术大师", 15, "캐스팅 시간 -%i%%", "施放时间 -%i%%"},
    {"", "", 19, "", ""},
    {"집중", "精神集中", 21, "명중 +%s", "命中 +%s"},
    {"크리티컬 가드", "闪避", 23, "받는 대미지 -%i%%  확률 %s%%", "伤害减少 %i%%  成功率 %s%%"},
    {"바이탈 크리티컬", "穿刺", 27, "관통 %i%%  확률 %s%%", "穿刺 %i%%  成功率 %s%%"},
    {"SP 회복력 증가", "回复", 25, "SP 회복 +%r%%  확률 %s%%", "体力恢复 +%r%%  成功率 %s%%"},
    {"", "", 29, "", ""},
    {"최소대미지 증가", "枪械大师", 33, "최소 대미지 +%i", "最少伤害 +%i"},
    {"연사", "连射", 31, "대미지 +%i%%  확률 %s%%", "伤害 +%i%%  成功率 %s%%"},
    {"명중률 증가", "狙击", 35, "명중 +%s", "命中 +%s"},
    {"회피율 증가", "灵动", 37, "회피 +%s", "回避 +%s"},
    {"", "", 39, "", ""},
    {"맹공", "怒击", 40, "대미지 +%i%%  확률 %s%%", "伤害 +%i%%  成功率 %s%%"},
    {"절대 방어", "绝对防御", 44, "방어 +%i%%  확률 %s%%", "防御 +%i%%  成功率 %s%%"},
    {"사이오닉 저항", "魔法抗斥", 45, "사이오닉 방어 +%i%%", "魔法防御 +%i%%"},
    {"방어력 증가", "超级防御", 46, "방어 +%i%%  확률 %s%%", "防御 +%i%%  成功率 %s%%"},
};

struct SuperKind {
    const char *nameKo, *nameZh, *effectKo, *effectZh;
};
// Kind 1 is at index 0. Each effect text needs its %d, because superAbilityEffectText cuts the
// string around it.
constexpr SuperKind superKinds[7] = {
    {"치명의 눈", "致命之聪", "PK 명중 +%d", "PK命中 +%d"},
    {"생명의 빛", "生命之光", "생명 +%d", "生命 +%d"},
    {"초강기", "超级罡气", "방어·저항 +%d", "防御·抗性 +%d"},
    {"지속 강화", "持久强化", "보조 지속 +%d초", "辅助持续 +%d秒"},
    {"민첩의 지혜", "灵敏之慧", "회피 +%d", "回避 +%d"},
    {"호신강기", "护体罡气", "방어 +%d", "防御 +%d"},
    {"마법 저항", "魔法抗斥", "사이오닉 저항 +%d", "魔法抗性 +%d"},
};

}  // namespace

// Callers must handle null for ids outside 0..23. The unnamed rows still return a record, with
// empty texts.
const StatusSkillInfo* statusSkillInfo(int32_t id) { return id >= 0 && id <= 23 ? &skillTable[id] : nullptr; }

std::string statusSkillIconPath(int32_t icon) {
    char path[48];
    std::snprintf(path, sizeof path, "ui_res/nRes/skill/f%03d.png", icon);
    return path;
}

// Replaces the marks byte by byte, which is sound for UTF-8 because a percent byte never occurs
// inside a longer character. With values 30 and 12, "+%i%% %s%%" becomes "+12% 30%".
std::string skillDescriptionText(const std::string& pattern, const SkillEntry& skill) {
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size()) {
            const char c = pattern[i + 1];
            const int32_t slot = c == 's' ? 0 : c == 'i' ? 1 : c == 'r' ? 2 : -1;
            if (slot >= 0 || c == '%') {
                out += slot >= 0 ? std::to_string(skill.values[static_cast<size_t>(slot)]) : "%";
                // Skips the mark's letter; the loop's own step skips the percent sign.
                ++i;
                continue;
            }
        }
        // An unknown mark or a percent sign at the very end is copied as it stands.
        out += pattern[i];
    }
    return out;
}

std::string superAbilityName(int32_t kind, int32_t language) {
    if (kind < 1 || kind > 7) return {};
    return pickLanguage(language, superKinds[kind - 1].nameKo, superKinds[kind - 1].nameZh);
}

std::string superAbilityEffectText(int32_t kind, int32_t value, int32_t language) {
    if (kind < 1 || kind > 7) return {};
    // The formats are the fixed ones above, each with one %d.
    const std::string f = pickLanguage(language, superKinds[kind - 1].effectKo, superKinds[kind - 1].effectZh);
    const size_t at = f.find("%d");
    return f.substr(0, at) + std::to_string(value) + f.substr(at + 2);
}

std::string skillLevelText(const SkillEntry& skill, int32_t maxLevel) {
    // Bonus levels count only once the skill itself has been learned.
    const int32_t bonus = skill.level > 0 ? skill.bonusLevels : 0;
    // Only the sum is capped: level 38 with 5 bonus levels and a maximum of 40 reads "Lv 40 (+5) /
    // 40".
    std::string text = "Lv " + std::to_string(std::min(skill.level + bonus, 40));
    if (bonus > 0) text += " (+" + std::to_string(bonus) + ")";
    return text + " / " + std::to_string(maxLevel);
}

std::string superAbilityNotice(const SuperAbility& e, int32_t language) {
    std::string text = superAbilityName(e.kind, language) + " Lv " + std::to_string(e.level) + ": ";
    text += e.level < 1 ? pickLanguage(language, "아직 안 배움", "尚未学习") : superAbilityEffectText(e.kind, e.value, language);
    // A next value below 1 marks the highest level. An ability not yet learned still shows what
    // its next level would bring.
    if (e.nextValue < 1)
        text += pickLanguage(language, " (최고)", " (已满)");
    else
        text += pickLanguage(language, " → 다음 ", " → 下一级 ") + superAbilityEffectText(e.kind, e.nextValue, language);
    if (e.kind == 1 || e.kind == 3 || e.kind == 5 || e.kind == 7)
        text += pickLanguage(language, " · 플레이어끼리 싸울 때는 명중·회피·저항이 일부만 적용돼요", " · 玩家之间战斗时命中·回避·抗性只生效一部分");
    return text;
}

std::string statusClassName(int32_t charClass, int32_t language) {
    static const char* const ko[4] = {"격투", "사이오닉", "도검", "총기"};
    static const char* const zh[4] = {"拳师", "法师", "剑师", "枪手"};
    // The mask wraps any class number into the four names, unlike statusStatName, which returns an
    // empty text outside its range.
    return pickLanguage(language, ko[charClass & 3], zh[charClass & 3]);
}

std::string statusStatName(int32_t stat, int32_t language) {
    static const char* const ko[5] = {"힘", "건강", "민첩", "의지", "지혜"};
    static const char* const zh[5] = {"力量", "体质", "敏捷", "智慧", "智力"};
    if (stat < 0 || stat > 4) return {};
    return pickLanguage(language, ko[stat], zh[stat]);
}

std::string citizenGradeName(int32_t grade, int32_t language) {
    static const char* const ko[11] = {"카오니스", "데스",   "이블",     "빌레인", "카인",  "커머너",
                                       "시티즌",   "비추어스", "워리어", "히어로", "세인트"};
    static const char* const zh[11] = {"霸王", "恶人", "土匪", "强盗", "坏人", "平民",
                                       "好人", "游侠", "英雄", "领袖", "圣人"};
    // Grades run from -5 to 5, so grade 0 is entry 5; values beyond either end take the name at
    // that end.
    const int32_t i = std::clamp(grade + 5, 0, 10);
    return pickLanguage(language, ko[i], zh[i]);
}

// Zero gets no sign, and a negative number brings its own minus.
std::string signedText(int64_t value) { return (value > 0 ? "+" : "") + std::to_string(value); }
std::string pairText(int64_t a, int64_t b) { return std::to_string(a) + " / " + std::to_string(b); }

bool skillCanRaise(const StatusSheet& sheet, const SkillEntry& skill) {
    // Ids from 20 up cannot be raised with skill points. The cap is compared with the learned
    // level, without bonus levels.
    return skill.id < 20 && sheet.skillPoints > 0 && skill.level < sheet.skillLevelCap;
}

bool superCanRaise(const StatusSheet& sheet, const SuperAbility& e) {
    // An empty entry has kind 0 and one at its highest level has no next value; neither can be
    // raised.
    return sheet.superPoints > 0 && e.nextValue > 0 && e.kind > 0;
}

// This and the two requests below carry a single byte, so an argument outside 0..255 would lose
// its upper bits without notice.
Packet raiseStatRequest(int32_t stat) {
    return makePacket(msg::RaiseStatRequest, std::vector<uint8_t>{static_cast<uint8_t>(stat)});
}
Packet raiseSkillRequest(int32_t code) {
    return makePacket(msg::RaiseSkillRequest, std::vector<uint8_t>{static_cast<uint8_t>(code)});
}
Packet chooseSkillRequest(int32_t skillId) {
    return makePacket(msg::ChooseSkillRequest, std::vector<uint8_t>{static_cast<uint8_t>(skillId)});
}

}  // namespace kovrane
