// The line lists of an item: the short tip (name, class and level, values, options, weight) and the detail
// popup's longer list with the enhancement, increaser, E-BODY, guardian, set and description lines.

#include "items/ItemTexts.h"
#include "core/Language.h"

#include "assets/Text.h"
#include "core/Game.h"
#include "items/ItemGrade.h"

#include <algorithm>

namespace kovrane {

namespace {

// Id 0 stands for no option, so entry 0 of a table is not used. While a table is still empty no id
// passes, and the lines that depend on it drop out instead of indexing past its end. With 100
// entries the ids 1 to 99 pass.
template <typename T>
bool validOptionId(const std::vector<T>& table, int32_t id) {
    return id > 0 && static_cast<size_t>(id) < table.size();
}

// Strength, dexterity and will: the effective values once the server sent them, else the base ones.
struct TipPlayerStats {
    int32_t str, dex, will;
};
// combatValues[0] alone decides for all three, so the values come from one array and are not
// mixed. Index 1 is passed over in both arrays.
TipPlayerStats tipPlayerStats(const Game& g) {
    const int32_t* s = g.items.combatValues[0] != 0 ? g.items.combatValues : g.items.stats;
    return {s[0], s[2], s[3]};
}

// Class bits run from high to low: charClass 0 tests bit 8, 1 tests 4, 2 tests 2 and 3 tests 1. An
// item with cls 12 is thus usable by classes 0 and 1. The clamp keeps the shift within range for
// other values.
bool tipClassUsable(const Game& g, int32_t cls) { return (cls & (8 >> std::clamp(g.items.charClass, 0, 3))) != 0; }
bool isEBodyPartWear(int32_t wear) { return wear >= 122 && wear <= 125; }

void addTipLine(TipLines& out, std::string text, uint32_t colour) { out.push_back(TipLine{std::move(text), colour}); }
void addBlankLine(TipLines& out) { out.push_back(TipLine{}); }

// Worn slots each set needs and its bonus option ids.
struct TipItemSet {
    std::vector<int32_t> slots;
    std::vector<int32_t> options;
};
// Indexed by setId, so entry 0 is an empty filler, and itemDetailLines checks for 1 to 6 before it
// looks here. The option ids go through appendOptionLine and therefore index itemOptions, not
// bonusOptions. An id listed three times prints its line three times.
const TipItemSet tipItemSets[7] = {
    {},
    {{2, 3, 6, 7}, {102, 6, 137}},
    {{2, 3, 6, 7}, {145, 191}},
    {{2, 4, 6}, {137, 141, 130, 128, 128, 128, 106, 106}},
    {{0, 3, 9}, {42, 64}},
    {{0, 2, 9}, {85, 128}},
    {{0, 3, 9}, {106, 91, 91}},
};

// Game::showItemTip compares with the same index, written there as a plain 4; the two have to
// change together.
constexpr int32_t wornWeaponSlot = 4;
constexpr size_t guardianBodySlot = 4;  // SlotNumber 38

}  // namespace

std::string Game::optionLineText(int32_t kind, int32_t value, int32_t lang) const {
    return optionKindText(kind, value, lang);
}

std::string Game::bonusOptionText(int32_t kind, int32_t value, int32_t lang) const {
    return bonusKindText(kind, value, lang);
}

// Callers may pass raw record options: an invalid id or a kind without text adds no line. A level
// above 0 raises the value through enhancedValue, level 0 shows it as the table has it.
void Game::bonusOptionLine(TipLines& out, int32_t optionId, uint32_t colour, int32_t level) const {
    if (!validOptionId(items.bonusOptions, optionId)) return;
    const ItemOption& o = items.bonusOptions[static_cast<size_t>(optionId)];
    const int32_t value = level > 0 ? enhancedValue(o.kind, o.value, level) : o.value;
    std::string text = bonusOptionText(o.kind, value, language);
    if (!text.empty()) addTipLine(out, std::move(text), colour);
}

// Returns true when the wear code belongs to this family and its lines are complete; itemTipLines
// then adds the weight and stops. On false no line has been added, so the common lines follow
// directly behind the name. Without a record the lines come from the item definition alone.
bool Game::eBodyItemLines(const ItemInfo& info, const ItemRecord* rec, TipLines& out) const {
    const int32_t wear = info.wear;
    const uint32_t grade2 = itemGradeColor(2);
    if (wear == 116) {
        if (info.sid == 965) addTipLine(out, pickLanguage(language, "가디언 에너지 +600 (최대 1800)", "守护能源 +600（最多1800）"), tipcolour::lightBlue);
        else if (info.sid == 1044) addTipLine(out, pickLanguage(language, "가디언프로텍터 30일", "守护天使30天"), tipcolour::lightBlue);
        else return false;
        return true;
    }
    if (isEBodyPartWear(wear)) {
        // Options 1 to 4 each raise the level by their second value and count as fitted; option 0
        // does neither. A level 50 part with two valid options worth 3 and 5 shows Lv 58 and 2 /
        // 4.
        int32_t level = info.level, fitted = 0;
        const bool graded = rec && rec->grade == 2;
        if (graded)
            for (int i = 1; i <= 4; ++i)
                if (validOptionId(items.bonusOptions, rec->options[i])) {
                    level += items.bonusOptions[rec->options[i]].second;
                    ++fitted;
                }
        static const char* const partsKo[4] = {"머리", "몸통", "팔", "다리"};
        static const char* const partsZh[4] = {"机械头", "机械衣", "机械臂", "机械裤"};
        // Wear 122 to 125 becomes index 0 to 3 of the name arrays, which is why both have exactly
        // four entries.
        const size_t part = static_cast<size_t>(wear - 122);
        addTipLine(out, formatCut(tipTextBuffer, "Lv %d   %s %s", level, pickLanguage(language, "E-BODY", "机械身体"), pickLanguage(language, partsKo[part], partsZh[part])),
            level > items.level ? tipcolour::red : tipcolour::lightBlue);
        if (graded) {
            // For sid 987 options[5] is not taken as an enhancement: the options show their table
            // values and the line with the level is left out.
            const int32_t e = info.sid == 987 ? 0 : rec->options[5];
            bonusOptionLine(out, rec->options[0], grade2, e);
            for (int i = 1; i <= 4; ++i) bonusOptionLine(out, rec->options[i], tipcolour::green, e);
            addTipLine(out, formatCut(tipTextBuffer, pickLanguage(language, "에이더 %d / 4", "锆石 %d / 4"), fitted), tipcolour::grey);
            if (e != 0) addTipLine(out, formatCut(tipTextBuffer, pickLanguage(language, "강화 +%d / 7", "强化 +%d / 7"), e), tipcolour::gold);
        }
        // Stands outside the graded block, so it does not depend on the grade; option 0 and the
        // item's set both have to be 59.
        if (rec && rec->options[0] == 59 && info.setId == 59)
            addTipLine(out, pickLanguage(language, "E-BODY 스킬 (E-BODY 4개)", "必杀（4个机械身体）"), tipcolour::gold);
        return true;
    }
    if (wear == 126) {
        addTipLine(out, pickLanguage(language, "E-BODY 강화 재료 (에이더)", "机械身体强化材料"), tipcolour::lightBlue);
        if (rec) bonusOptionLine(out, rec->options[0], grade2, 0);
        return true;
    }
    if (wear == 127) {
        addTipLine(out, pickLanguage(language, "미감정", "未鉴定"), tipcolour::lightBlue);
        return true;
    }
    if (wear == 130) {
        addTipLine(out, formatCut(tipTextBuffer, "Lv %d   %s", info.level, pickLanguage(language, "가디언", "守护")), info.level > items.level ? tipcolour::red : tipcolour::lightBlue);
        if (rec && rec->grade == 9) {
            bool dimmed = false;
            std::string attr = guardianAttributeText(rec->options[0], language, dimmed);
            if (!attr.empty()) addTipLine(out, std::move(attr), dimmed ? tipcolour::grey : itemGradeColor(9));
            // Values 1 to 18 form three groups of six, for defence, life and resistance. 4 gives
            // defence 3 x 4 = 12, 9 gives life (9 - 6) x 15 = 45 and 15 gives resistance (15 - 12)
            // x 5 = 15. Other values add no line. itemDetailLines works out the same amounts in
            // another form, so a change here belongs there too.
            for (int i = 1; i <= 3; ++i) {
                const int32_t v = rec->options[i];
                if (v >= 1 && v <= 6) addTipLine(out, formatCut(tipTextBuffer, pickLanguage(language, "방어 +%d", "防御 +%d"), 3 * v), tipcolour::green);
                else if (v >= 7 && v <= 12) addTipLine(out, formatCut(tipTextBuffer, pickLanguage(language, "최대 생명 +%d", "生命 +%d"), (v - 6) * 15), tipcolour::green);
                else if (v >= 13 && v <= 18)
                    addTipLine(out, formatCut(tipTextBuffer, pickLanguage(language, "사이오닉 저항 +%d", "魔法防御 +%d"), (v - 12) * 5), tipcolour::green);
            }
            addTipLine(out, formatCut(tipTextBuffer, pickLanguage(language, "단계 %d / 2", "阶段 %d / 2"), rec->options[5]), tipcolour::grey);
        }
        // Without a record the item is shown full. The upper figure is at least 1800, even when
        // the definition has a lower maximum.
        const int32_t current = rec ? rec->durability : info.maxDurability;
        addTipLine(out, formatCut(tipTextBuffer, pickLanguage(language, "에너지 %d / %d", "能源 %d / %d"), current, std::max(info.maxDurability, 1800)),
            current <= 0 ? tipcolour::red : tipcolour::white);
        return true;
    }
    if (wear == 131) {
        addTipLine(out, pickLanguage(language, "가디언 업그레이드 재료", "守护升级材料"), tipcolour::lightBlue);
        return true;
    }
    return false;
}

// Builds the short tip in a fixed order: name, then the lines of the item's family, then
// increasers, options and weight. The bonuses are summed before the first value line, because the
// name suffix, the printed values and their colours depend on them. An unknown item id leaves out
// as it was.
void Game::itemTipLines(int32_t itemId, const ItemRecord* rec, TipLines& out) const {
    const ItemInfo* found = data.findItem(itemId);
    if (!found) return;
    const ItemInfo& info = *found;
    const int32_t grade = rec ? rec->grade : 0;
    const bool eBody = items.eBodyEnabled;
    const uint32_t grade2 = itemGradeColor(2);
    // How many options are summed and listed, by grade. Grade 4 uses all six, so its options[5] is
    // an ordinary option id and not a level, which is why suffix leaves grade 4 out.
    const int32_t n = grade == 2 ? 2 : grade == 3 ? 4 : grade == 4 ? 6 : grade == 5 ? (eBody ? 4 : 1) : grade == 12 ? 5 : 3;
    const int32_t level5 = rec ? rec->options[5] : 0;
    // The level counts up to 11 with E-BODY enabled and up to 9 without. Level 10 without it gives
    // no suffix, and b stays 0.
    const bool suffix = rec && grade != 4 && grade != 9 && !isEBodyPartWear(info.wear) && level5 != 0 && level5 <= (eBody ? 11 : 9);
    const bool psionicWeapon = info.wear == 1 && info.cls == 4;
    int32_t b = 0;
    if (suffix) {
        // Level 5 is worth 16 x 5 = 80 on a weapon and 4 x 5 = 20 on other wear. A psionic weapon
        // gets 0 here; with E-BODY enabled its 4 x level has a line of its own below. In the
        // remaining case the amount is read from options[4].
        if (eBody || grade == 12) b = info.wear == 1 ? (psionicWeapon ? 0 : 16 * level5) : 4 * level5;
        else b = rec->options[4];
    }
    int32_t attackBonus = 0, defenceBonus = 0, durabilityBonus = 0;
    // These options are counted into the printed values and are listed again by their own text
    // further down.
    if (rec && grade >= 1)
        for (int i = 0; i < n; ++i) {
            if (!validOptionId(items.itemOptions, rec->options[i])) continue;
            const ItemOption& o = items.itemOptions[rec->options[i]];
            if (o.kind == 22) attackBonus += o.value;
            if (o.kind == 31) defenceBonus += o.value;
            if (o.kind == 32) durabilityBonus += o.value;
        }

    std::string name = itemName(itemId);
    if (suffix) name += "(" + std::to_string(level5) + ")";
    addTipLine(out, cutToBuffer(std::move(name), tipTextBuffer), itemGradeColor(grade));

    // A lambda because the E-BODY exit and the normal end both need it. The weight is that of the
    // whole stack: weight 3 with count 20 shows 60, while a count below 2 is taken as 1.
    auto weightLine = [&] {
        if (info.weight == 0) return;
        const int32_t count = rec && rec->count >= 2 ? rec->count : 1;
        addTipLine(out, formatCut(tipTextBuffer, pickLanguage(language, "무게 %d", "重量 %d"), info.weight * count), tipcolour::grey);
    };
    if (eBodyItemLines(info, rec, out)) {
        weightLine();
        return;
    }

    // Wear 1 to 8 is equipment with level, class and values; the rest shows what the item
    // restores. The stamina line appears when neither hp nor pp is set.
    if (info.wear < 1 || info.wear > 8) {
        if (info.hp != 0) addTipLine(out, formatCut(tipTextBuffer, pickLanguage(language, "생명 +%d", "生命 +%d"), info.hp), tipcolour::white);
        if (info.pp != 0) addTipLine(out, formatCut(tipTextBuffer, pickLanguage(language, "정신 +%d", "精神 +%d"), info.pp), tipcolour::white);
        if (info.stamina != 0 && info.hp == 0 && info.pp == 0)
            addTipLine(out, formatCut(tipTextBuffer, pickLanguage(language, "스테미너 +%d", "体力 +%d"), info.stamina), tipcolour::grey);
        if (info.charge != 0 && (info.wear == 102 || info.wear == 103))
            addTipLine(out, formatCut(tipTextBuffer, pickLanguage(language, "충전 %d", "充能 %d"), info.charge), tipcolour::white);
    } else {
        int32_t shownLevel = info.level;
        // The level has its own bound, four options or six for grade 4, and does not follow n.
        if (rec && grade >= 1)
            for (int i = 0; i < (grade == 4 ? 6 : 4); ++i)
                if (validOptionId(items.itemOptions, rec->options[i])) shownLevel += items.itemOptions[rec->options[i]].second;
        // A cls outside 1 to 15 counts as not usable, so the line turns red just as it does for a
        // level above the player's.
        const bool usable = info.cls >= 1 && info.cls <= 15 && tipClassUsable(*this, info.cls);
        addTipLine(out, cutToBuffer("Lv " + std::to_string(shownLevel) + "   " + tipClassText(info.cls, language), tipTextBuffer),
            shownLevel > items.level || !usable ? tipcolour::red : tipcolour::lightBlue);

        if (info.wear == 1 && info.diceCount > 0) {
            const int32_t bonus = b + attackBonus;
            // The low end has all dice showing 1, the high end all showing their last side. Base
            // 10, 3 dice of 6 sides and bonus 16 give 10 + 3 + 16 = 29 and 10 + 18 + 16 = 44.
            addTipLine(out,
                formatCut(tipTextBuffer, pickLanguage(language, "공격 %d~%d   속도 %d", "攻击 %d~%d   速度 %d"), info.attackBase + info.diceCount + bonus,
                          info.diceCount * info.diceSides + info.attackBase + bonus, info.speed),
                bonus > 0 ? grade2 : tipcolour::white);
            if (info.range > 1) addTipLine(out, formatCut(tipTextBuffer, pickLanguage(language, "사거리 %d", "射程 %d"), info.range), tipcolour::white);
            if (psionicWeapon && suffix && eBody)
                addTipLine(out, formatCut(tipTextBuffer, pickLanguage(language, "사이오닉 공격 +%d", "魔法攻击 +%d"), 4 * level5), grade2);
        } else if (info.wear != 1 && (info.def > 0 || b != 0 || defenceBonus != 0)) {
            // Reached for wear 2 to 8, also with a base defence of 0 when b or an option supplies
            // a value.
            addTipLine(out, formatCut(tipTextBuffer, pickLanguage(language, "방어 %d", "防御 %d"), info.def + defenceBonus + b),
                defenceBonus + b > 0 ? grade2 : tipcolour::white);
        }
        if (info.maxDurability > 1) {
            const int32_t current = rec ? rec->durability : info.maxDurability;
            // The durability options raise the maximum, not the current value. The line turns red
            // at a fifth of it or less: with a full value of 100 from 20 downwards.
            const int32_t full = info.maxDurability + durabilityBonus;
            addTipLine(out, formatCut(tipTextBuffer, pickLanguage(language, "내구 %d / %d", "耐久 %d / %d"), current, full),
                5 * current <= full ? tipcolour::red : durabilityBonus > 0 ? grade2 : tipcolour::white);
        }
        if (info.wear == 1 && (info.cls == 2 || info.cls == 1) && info.usesCharge > 0) {
            const int32_t charge = rec ? rec->charge : info.charge;
            const char* format = info.cls == 2 ? pickLanguage(language, "에너지 %d", "能量 %d") : pickLanguage(language, "탄알 %d", "子弹 %d");
            addTipLine(out, formatCut(tipTextBuffer, format, charge), rec && rec->charge <= 0 ? tipcolour::red : tipcolour::white);
        }
        if (info.needStr != 0 || info.needDex != 0 || info.needWill != 0) {
            const TipPlayerStats s = tipPlayerStats(*this);
            std::string text = pickLanguage(language, "필요", "需要");
            bool short_ = false;
            const int32_t needs[3] = {info.needStr, info.needDex, info.needWill};
            const int32_t have[3] = {s.str, s.dex, s.will};
            static const char* const namesKo[3] = {"힘", "민첩", "의지"};
            static const char* const namesZh[3] = {"力量", "敏捷", "智慧"};
            // Requirements of 0 are passed over, the others join one line. A single stat that
            // falls short turns the whole line red, whereas itemDetailLines colours one line per
            // stat.
            for (int i = 0; i < 3; ++i) {
                if (needs[i] == 0) continue;
                text += std::string(" ") + pickLanguage(language, namesKo[i], namesZh[i]) + " " + std::to_string(needs[i]);
                if (have[i] < needs[i]) short_ = true;
            }
            addTipLine(out, cutToBuffer(std::move(text), tipTextBuffer), short_ ? tipcolour::red : tipcolour::grey);
        }
    }

    if (rec && grade == 12) {
        // For grade 12 the two state bytes hold increaser values. One that has a text shows it,
        // and a 1 without text shows as an empty slot. The locked line depends on the first byte
        // alone.
        const int32_t slots[2] = {rec->state, rec->state2};
        for (int32_t slot : slots) {
            bool dimmed = false;
            std::string text = increaserText(slot, language, dimmed);
            if (!text.empty()) addTipLine(out, cutToBuffer(pickLanguage(language, "인크리져: ", "幻石：") + text, tipTextBuffer), dimmed ? tipcolour::grey : tipcolour::yellow);
            else if (slot == 1) addTipLine(out, pickLanguage(language, "인크리져 칸 (비어 있음)", "幻石栏（空）"), tipcolour::lightBlue);
        }
        if (rec->state == 0) addTipLine(out, pickLanguage(language, "인크리져 칸 잠김", "属性限制未解除"), tipcolour::grey);
    }
    if (rec && grade >= 1) {
        for (int i = 0; i < n; ++i) {
            if (!validOptionId(items.itemOptions, rec->options[i])) continue;
            const ItemOption& o = items.itemOptions[rec->options[i]];
            std::string text = optionLineText(o.kind, o.value, language);
            if (!text.empty()) addTipLine(out, std::move(text), grade2);
        }
        // Grade 12 is excluded because its state byte is an increaser value, where 2 would not
        // carry this meaning.
        if (grade != 12 && rec->state == 2) addTipLine(out, pickLanguage(language, "재료화됨: 100레벨 바꾸기 재료", "已材料化：可作为百级转换材料"), tipcolour::gold);
        // For this item options[0] is also looked up as an increaser value, in addition to the
        // option loop above.
        if (itemId == 1096) {
            bool dimmed = false;
            std::string text = increaserText(rec->options[0], language, dimmed);
            if (!text.empty()) addTipLine(out, std::move(text), dimmed ? tipcolour::grey : itemGradeColor(12));
        }
    }
    weightLine();
}

// In language 1 the text is found by option id; otherwise it is built from kind and value, with
// the text by id as the fallback for a kind that has none. The id has to be valid in the table in
// both cases. Text that is empty after trimming adds no line.
void Game::appendOptionLine(TipLines& out, int32_t optionId, uint32_t colour) const {
    if (!validOptionId(items.itemOptions, optionId)) return;
    std::string text;
    if (language == 1) {
        text = chineseOptionText(optionId);
    } else {
        const ItemOption& o = items.itemOptions[static_cast<size_t>(optionId)];
        text = optionLineText(o.kind, o.value, language);
        if (text.empty()) text = chineseOptionText(optionId);
    }
    text = trimRight(std::move(text));
    if (!text.empty()) addTipLine(out, std::move(text), colour);
}

// Fills the popup from top to bottom: name, values and requirements, class, options, description,
// with blank lines between the sections. wrapWidth applies to the description alone, so a long
// line above it can make the popup wider, and drawItemDetail measures the result. For an unknown
// id the list stays as it was, and drawItemDetail then draws nothing if it is empty.
void Game::itemDetailLines(int32_t itemId, const ItemRecord* rec, TipLines& out, int32_t wrapWidth, int32_t textSize) {
    const ItemInfo* found = data.findItem(itemId);
    if (!found) return;
    const ItemInfo& info = *found;
    const uint32_t grade2 = itemGradeColor(2);
    const int32_t grade = rec ? rec->grade : 0;
    const int32_t wear = info.wear;
    const bool weapon = wear == 1;

    // An item of this wear returns here, so that neither its values nor its options are shown.
    if (wear == 127) {
        addBlankLine(out);
        addTipLine(out, itemName(itemId), tipcolour::white);
        addBlankLine(out);
        addBlankLine(out);
        addTipLine(out, pickLanguage(language, "- 미확인 -", "- 未确认 -"), tipcolour::deepRed);
        addBlankLine(out);
        addBlankLine(out);
        return;
    }

    int32_t b = rec ? rec->options[5] : 0;
    // Grades 4 and 5 keep an ordinary option in options[5], which the loops below read as an id;
    // taking it as an enhancement level too would count it twice. With b at 0 the name suffix, the
    // level amounts and their lines all drop out.
    if (grade == 4 || grade == 5 || wear == 126 || (itemId == 987 && isEBodyPartWear(wear))) b = 0;
    // Class bit 4 has to be set, but not all four bits: cls 4 and 6 qualify, 15 does not.
    // psionicWeapon in itemTipLines is narrower and accepts cls 4 alone.
    const bool psionicCapable = weapon && (info.cls & 4) && (info.cls & 15) != 15;
    int32_t m = 0;
    // The popup passes its own copy of the record, whose address differs from the worn slot's; the
    // flag set by showItemTip stands in for the comparison. Callers that pass the live worn record
    // are caught by the first test.
    const bool wornWeapon = rec && (rec == &items.worn[wornWeaponSlot] || (rec == &ui.itemTip.record && ui.itemTip.isWornWeapon));
    if (weapon && wornWeapon) {
        const ItemRecord& guardian = items.bodySlots[guardianBodySlot];
        // The guardian has to be worn, of grade 9 and with energy left. Its options[0] of 4 to 6
        // becomes m 1 to 3: a 5 gives m 2, which adds +2 to the name and 16 x 2 = 32 to the
        // attack.
        if (!guardian.isEmpty() && guardian.grade == 9 && guardian.durability > 0 && guardian.options[0] >= 4 && guardian.options[0] <= 6)
            m = guardian.options[0] - 3;
    }

    addBlankLine(out);
    std::string name = itemName(itemId);
    if (b != 0) name += "(" + std::to_string(b) + ")";
    if (m != 0) name += " +" + std::to_string(m);
    addTipLine(out, cutToBuffer(std::move(name), tipTextBuffer), itemGradeColor(grade));
    addBlankLine(out);

    int32_t attack = 0, defence = 0, durability = 0, levelBonus = 0;
    if (rec) {
        // These wear codes take their ids from bonusOptions, and option 0 adds nothing to the
        // level. Wear 130 is left out of both branches, because its options are attribute and stat
        // numbers rather than table ids.
        if (wear >= 122 && wear <= 126) {
            for (int i = 1; i <= 4; ++i)
                if (validOptionId(items.bonusOptions, rec->options[i])) levelBonus += items.bonusOptions[rec->options[i]].second;
        } else if (grade != 0 && wear != 130) {
            // The last option index matches the loops that list the options below, so the totals
            // cover the same options as the lines. Keep the two in step.
            const int last = grade == 4 || grade == 5 ? 5 : grade >= 10 && grade <= 12 ? 4 : 3;
            for (int i = 0; i <= last; ++i) {
                if (!validOptionId(items.itemOptions, rec->options[i])) continue;
                const ItemOption& o = items.itemOptions[rec->options[i]];
                if (o.kind == 22) attack += o.value;
                if (o.kind == 31) defence += o.value;
                if (o.kind == 32) durability += o.value;
                levelBonus += o.second;
            }
        }
    }
    // Both amounts grow faster from level 10 on. The psionic one goes 36, 46, 56 for levels 9, 10
    // and 11, the other 144, 164, 184. They are used for weapons; other wear gets 4 per level.
    const int32_t psionicAmount = b < 10 ? 4 * b : 10 * b - 54;
    const int32_t weaponAmount = b < 10 ? 16 * b : 20 * b - 36;
    if (b != 0) {
        if (weapon) attack += psionicCapable ? psionicAmount : weaponAmount;
        else defence += 4 * b;
    }
    attack += 16 * m;

    if (weapon)
        addTipLine(out,
            formatCut(tipTextBuffer, pickLanguage(language, "공격력: %d - %d", "攻击力: %d - %d"), info.attackBase + info.diceCount + attack,
                      info.attackBase + info.diceCount * info.diceSides + attack),
            attack > 0 ? grade2 : tipcolour::white);
    // m is above 0 for weapons alone, so the else does not cost any armour its defence line.
    if (m != 0) addTipLine(out, formatCut(tipTextBuffer, pickLanguage(language, "가디언: 무기 등급 +%d", "守护: 武器等级 +%d"), m), tipcolour::cyan);
    else if (wear >= 2 && wear <= 5)
        addTipLine(out, formatCut(tipTextBuffer, pickLanguage(language, "방어력: %d", "防御力: %d"), info.def + defence), defence > 0 ? grade2 : tipcolour::white);
    if (info.maxDurability != 0) {
        // A negative durability is printed as 0, while the colour test uses the raw value and
        // treats both as broken.
        const int32_t current = rec ? rec->durability : info.maxDurability;
        addTipLine(out, formatCut(tipTextBuffer, pickLanguage(language, "내구도: %d/%d", "耐久度: %d/%d"), std::max(current, 0), info.maxDurability + durability),
            current <= 0 ? tipcolour::deepRed : durability > 0 ? grade2 : tipcolour::white);
    }
    // The line is left out for a total of 1 or less. The comparison with the player's level
    // includes what the options add.
    if (info.level + levelBonus > 1)
        addTipLine(out, formatCut(tipTextBuffer, pickLanguage(language, "레벨:%3d", "等级:%3d"), info.level + levelBonus),
            info.level + levelBonus > items.level ? tipcolour::deepRed : levelBonus > 0 ? grade2 : tipcolour::white);
    const TipPlayerStats s = tipPlayerStats(*this);
    if (info.needStr > 0)
        addTipLine(out, formatCut(tipTextBuffer, pickLanguage(language, "필요 힘:%3d", "要求 力量:%3d"), info.needStr), s.str < info.needStr ? tipcolour::deepRed : tipcolour::white);
    if (info.needDex > 0)
        addTipLine(out, formatCut(tipTextBuffer, pickLanguage(language, "필요 민첩:%3d", "要求 敏捷:%3d"), info.needDex), s.dex < info.needDex ? tipcolour::deepRed : tipcolour::white);
    if (info.needWill > 0)
        addTipLine(out, formatCut(tipTextBuffer, pickLanguage(language, "필요 의지:%3d", "要求 智慧:%3d"), info.needWill), s.will < info.needWill ? tipcolour::deepRed : tipcolour::white);

    addBlankLine(out);
    addTipLine(out, cutToBuffer(pickLanguage(language, "사용 직업 : ", "使用职业 : ") + detailClassText(info.cls, language), tipTextBuffer),
        tipClassUsable(*this, info.cls) ? tipcolour::white : tipcolour::deepRed);
    addBlankLine(out);

    // info.special is read in two ways: for a psionic capable weapon it is the reduction line, for
    // wear 2 to 5 of class bits 1 from level 80 it is HP. The level tested is that of the
    // definition, without the option bonus.
    if (psionicCapable) {
        addTipLine(out, formatCut(tipTextBuffer, pickLanguage(language, "정신 소모 감소 : %d", "魔法量减少  : %d"), info.special), tipcolour::white);
        addBlankLine(out);
    } else if ((info.cls & 15) == 1 && info.level >= 80 && wear >= 2 && wear <= 5) {
        addTipLine(out, formatCut(tipTextBuffer, "HP : %d", info.special), tipcolour::white);
        addBlankLine(out);
    }

    if (rec) {
        if (wear >= 122 && wear <= 126) {
            // Unlike the level sum above, the list starts at option 0.
            for (int i = 0; i <= 4; ++i) {
                const int32_t id = rec->options[i];
                if (!validOptionId(items.bonusOptions, id)) continue;
                const ItemOption& o = items.bonusOptions[static_cast<size_t>(id)];
                const int32_t raised = enhancedValue(o.kind, o.value, wear == 126 ? 0 : b);
                // The Chinese text is found by id and so knows the table value alone. Once the
                // enhancement has changed the number, the line has to be built from kind and value
                // in that language too.
                std::string text = language == 1 && raised == o.value ? chineseEBodyBonusText(id) : bonusOptionText(o.kind, raised, language);
                if (!text.empty()) addTipLine(out, std::move(text), grade2);
            }
            addBlankLine(out);
        } else if (wear == 130) {
            if (rec->options[0] != 0) {
                bool dimmed = false;
                std::string text = language == 1 ? chineseGuardianAttributeText(rec->options[0]) : guardianAttributeText(rec->options[0], language, dimmed);
                if (!text.empty()) addTipLine(out, std::move(text), grade2);
            }
            for (int i = 1; i <= 3; ++i) {
                const int32_t v = rec->options[i];
                if (v < 1 || v > 18) continue;
                std::string text;
                if (language == 1) text = chineseGuardianStatText(v);
                else if (v <= 6) text = formatCut(tipTextBuffer, "방어 +%d", 3 * v);
                else if (v <= 12) text = formatCut(tipTextBuffer, "최대 생명 +%d", 15 * v - 90);
                else text = formatCut(tipTextBuffer, "사이오닉 저항 +%d", 5 * v - 60);
                // Shows the position within the group of six and the highest one the stage allows.
                // Value 9 at stage 1 adds 45 life and gives (3/4): (9 - 1) % 6 + 1 = 3 and 2 x 1 +
                // 2 = 4. The text built before is already a std::string of its own, so this second
                // formatting is appended to it.
                text += formatCut(tipTextBuffer, " (%d/%d)", (v - 1) % 6 + 1, 2 * rec->options[5] + 2);
                addTipLine(out, cutToBuffer(std::move(text), tipTextBuffer), grade2);
            }
            addBlankLine(out);
        } else if (itemId == 1051) {
            const int32_t o0 = rec->options[0];
            // Maps options[0] to the first value of a guardian stat group, 1, 7 or 13, hence the
            // smallest amounts +3, +15 and +5. Another option leaves stat at 0 and adds no line.
            const int32_t stat = o0 == 5 ? 1 : o0 == 12 ? 7 : o0 == 6 ? 13 : 0;
            if (stat != 0) {
                std::string text;
                if (language == 1) text = chineseGuardianStatText(stat);
                else if (stat == 1) text = "방어 +3";
                else if (stat == 7) text = "최대 생명 +15";
                else text = "사이오닉 저항 +5";
                addTipLine(out, cutToBuffer(pickLanguage(language, "수호에 추가: ", "添加到守护: ") + trimRight(std::move(text)), tipTextBuffer), grade2);
                addBlankLine(out);
            }
        } else {
            const bool highGrade = grade >= 10 && grade <= 12;
            if (grade == 4 || grade == 5) {
                for (int i = 0; i <= 5; ++i) appendOptionLine(out, rec->options[i], grade2);
            } else {
                // Grade 1 shows its options in magenta, grade 8 just the third one.
                for (int i = 0; i <= (highGrade ? 4 : 3); ++i)
                    appendOptionLine(out, rec->options[i], grade == 1 || (grade == 8 && i == 2) ? tipcolour::magenta : grade2);
            }
            if (b != 0) {
                if (psionicCapable)
                    addTipLine(out, formatCut(tipTextBuffer, pickLanguage(language, "사이오닉 공격력 증가 %d", "魔法攻击力增加 %d"), psionicAmount), grade2);
                else if (weapon)
                    addTipLine(out, formatCut(tipTextBuffer, pickLanguage(language, "공격력 증가 %d", "攻击力增加 %d"), weaponAmount), grade2);
                else if (wear < 6) {
                    // The extra is 3 for each level above 7 for grades 10 to 12 and above 9 for
                    // the others. Level 9 gives 36 + 6 = 42 in the first case and 36 in the
                    // second, where level 10 gives 40 + 3 = 43.
                    const int32_t x = b > 7 && highGrade ? 3 * (b - 7) : b > 9 && !highGrade ? 3 * (b - 9) : 0;
                    addTipLine(out, formatCut(tipTextBuffer, pickLanguage(language, "방어력 증가 %d", "防御力增加 %d"), 4 * b + x), grade2);
                }
            }
            if (grade != 0 || b != 0) addBlankLine(out);
            if (highGrade || rec->state == 2) {
                const int32_t slots[2] = {rec->state, rec->state2};
                for (int k = 0; k < 2; ++k) {
                    const int32_t v = slots[k];
                    // Values outside 1 to 72 add no line, so an empty state byte of 0 is passed
                    // over here.
                    if (v < 1 || v > 72) continue;
                    bool dimmed = false;
                    std::string text = language == 1 ? chineseIncreaserText(v)
                                       : v == 1  ? std::string("속성 추가 가능")
                                       : v == 2  ? std::string("100레벨 방어구 전환 재료")
                                                 : increaserText(v, language, dimmed);
                    // The first slot lights up from level 3, the second from level 7. At level 5
                    // the first line is pale yellow and the second deep red.
                    const bool bright = b >= 7 || (k == 0 && b >= 3);
                    addTipLine(out, std::move(text), bright ? tipcolour::paleYellow : tipcolour::deepRed);
                }
                if (rec->state != 2 && b != 0)
                    addTipLine(out, formatCut(tipTextBuffer, pickLanguage(language, "사이오닉 저항 증가 %d", "魔法防御力增加 %d"), b <= 7 ? 3 * b : 5 * b - 14),
                        tipcolour::paleYellow);
            } else if (b >= 10 && wear >= 2 && wear <= 5) {
                // Starts at 2 for level 10 and rises by 2 per level, so level 12 gives 6.
                addTipLine(out, formatCut(tipTextBuffer, pickLanguage(language, "사이오닉 저항 증가 %d", "魔法防御力增加 %d"), 2 * b - 18), tipcolour::paleYellow);
            }
            if (grade == 5 && info.setId >= 1 && info.setId <= 6) {
                const TipItemSet& set = tipItemSets[info.setId];
                // The test is on what the player wears, not on the item shown: each slot of the
                // set needs a grade 5 item with the same setId, and an empty slot or an unknown
                // item breaks it. The set's options are listed either way, in dim grey while it is
                // incomplete.
                bool complete = true;
                for (int32_t slot : set.slots) {
                    const ItemRecord& w = items.worn[static_cast<size_t>(slot)];
                    const ItemInfo* wi = w.isEmpty() ? nullptr : data.findItem(w.itemId);
                    if (!wi || w.grade != 5 || wi->setId != info.setId) complete = false;
                }
                for (int32_t id : set.options) appendOptionLine(out, id, complete ? tipcolour::lightGreen : tipcolour::dimGrey);
            }
        }
    }

    std::string text = pickLanguage(language, info.text, info.textZh);
    const bool namedGuardian = (itemId >= 953 && itemId <= 963) || (itemId >= 988 && itemId <= 990);
    // Only fills in for a missing description; a text from the item data takes precedence.
    if (wear == 130 && namedGuardian && text.empty()) text = pickLanguage(language, "모든 계열", "全系列");
    // A text of -1 counts as no description, just like an empty one.
    if (text.empty() || text == "-1") return;
    size_t start = 0;
    // Splits at line breaks first and wraps each piece by itself, so breaks in the text are kept.
    // For "a\nb" the pieces start at 0 and 2, and start then becomes 4, past the size of 3, which
    // ends the loop. Without a further break find gives npos, and the min turns that into the end
    // of the text.
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        for (std::string& line : wrapText(assets, text.substr(start, end - start), wrapWidth, textSize)) addTipLine(out, std::move(line), tipcolour::white);
        start = end + 1;
    }
}

}  // namespace kovrane
