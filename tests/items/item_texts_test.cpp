// The item texts: enhancement and the popup's numbers by item, record and language, the tip's rules, the
// UTF-8-safe cuts and spot checks of the fixed tables.

#include "items/ItemGrade.h"
#include "items/ItemTexts.h"
#include "tests/ui/frame_support.h"

#include <gtest/gtest.h>

namespace kovrane::test {
namespace {

using namespace tipcolour;

// Checks the structure only: the lead byte gives the length (0xEA >> 4 is 14, so three bytes),
// that many bytes must remain, and each one after the lead must be a continuation byte. A
// continuation byte in the lead's place gives length 0 and fails.
bool validUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

// Matches the whole text and returns the first hit, or null. The pointer goes into the list passed
// in, so with a temporary list it may be used only within the same expression.
const TipLine* findLine(const TipLines& lines, const std::string& text) {
    for (const TipLine& l : lines)
        if (l.text == text) return &l;
    return nullptr;
}
bool anyLineStarts(const TipLines& lines, const std::string& prefix) {
    // rfind with position 0 can match only at the start of the line, so the rest is not searched.
    for (const TipLine& l : lines)
        if (l.text.rfind(prefix, 0) == 0) return true;
    return false;
}

// Creates the item or reuses the one with this id. Both names carry the id, so an expected line
// also tells which language was used.
ItemInfo& addItem(Game& g, int32_t id, int32_t wear, int32_t cls) {
    ItemInfo& it = g.data.items[id];
    it.sid = id;
    it.wear = wear;
    it.cls = cls;
    it.name = "Item" + std::to_string(id);
    it.nameZh = "物品" + std::to_string(id);
    return it;
}

// Options not given keep the record's defaults, and each is narrowed to a byte. Pass no more than
// the six a record holds; the loop does not check.
ItemRecord record(int32_t id, int32_t grade, std::initializer_list<int> options = {}, int32_t durability = 50) {
    ItemRecord r;
    r.itemId = id;
    r.count = 1;
    r.grade = grade;
    r.durability = durability;
    int i = 0;
    for (int o : options) r.options[i++] = static_cast<uint8_t>(o);
    return r;
}

TipLines detail(Game& g, int32_t id, const ItemRecord* rec) {
    TipLines out;
    g.itemDetailLines(id, rec, out, 300, 20);
    return out;
}
TipLines tip(const Game& g, int32_t id, const ItemRecord* rec) {
    TipLines out;
    g.itemTipLines(id, rec, out);
    return out;
}

TEST(ItemTextRules, EnhancedValueRaisesTenPerCentALevelExceptThreeKinds) {
    struct Case {
        // Each level adds a tenth of the base and a fraction goes up: 12 at level 3 is 15.6 and
        // gives 16, 5 at level 1 is 5.5 and gives 6. Kinds 1, 2 and 13 keep their base, as does a
        // level of zero or less.
        int32_t kind, base, level, expected;
    } cases[] = {{4, 12, 3, 16}, {4, 7, 1, 8}, {2, 7, 5, 7}, {1, 7, 5, 7}, {13, 40, 9, 40}, {4, 7, 0, 7}, {4, 7, -2, 7}, {9, 5, 1, 6}};
    for (const Case& c : cases) EXPECT_EQ(enhancedValue(c.kind, c.base, c.level), c.expected) << c.kind << " " << c.base << " " << c.level;
}

TEST(ItemTextRules, CutsNeverSplitACharacter) {
    const std::string korean = "가";  // three bytes
    std::string text = "a";
    for (int i = 0; i < 80; ++i) text += korean;  // 241 bytes
    const std::string cut = cutToBuffer(text, tipTextBuffer);
    EXPECT_EQ(cut.size(), 157u) << "1 + 52 characters; the 53rd would end at byte 160, past the 159 a buffer of 160 holds";
    EXPECT_TRUE(validUtf8(cut));
    EXPECT_EQ(cutToBuffer("짧은", tipTextBuffer), "짧은");
    // One-byte characters can be cut anywhere, so they fill the buffer to its limit of 95.
    EXPECT_EQ(cutToBuffer(std::string(200, 'x'), shortTextBuffer).size(), 95u);

    // A long name through the tip and the popup: cut, still whole characters.
    auto g = worldGame();
    ItemInfo& it = addItem(*g, 700, 3, 15);
    it.name.clear();
    // 70 characters are 210 bytes, well past the limit of 159, which is exactly 53 of them.
    for (int i = 0; i < 70; ++i) it.name += korean;
    const ItemRecord rec = record(700, 0);
    for (const TipLines& lines : {tip(*g, 700, &rec), detail(*g, 700, &rec)}) {
        // The list may open with an empty line, in which case the name is on the second.
        const std::string& name = lines[0].text.empty() ? lines[1].text : lines[0].text;
        EXPECT_LE(name.size(), 159u);
        EXPECT_EQ(name.size() % 3, 0u);
        EXPECT_TRUE(validUtf8(name));
    }
}

TEST(ItemTextRules, GuardianAttributesAndIncreasers) {
    // Starts as true, so the first EXPECT_FALSE proves that the call writes the flag and does not
    // just leave it alone.
    bool dimmed = true;
    EXPECT_EQ(increaserText(25, 0, dimmed), "최대 생명 +30 (3단계)");
    EXPECT_FALSE(dimmed);
    EXPECT_EQ(increaserText(25, 1, dimmed), "生命 +30（3级）");
    EXPECT_EQ(increaserText(33, 0, dimmed), "회복 +4 (1단계)");
    EXPECT_TRUE(dimmed) << "kind 3 is dimmed";
    EXPECT_EQ(increaserText(53, 1, dimmed), "最终伤害减少 5（1级）");
    EXPECT_TRUE(dimmed) << "ids above 52";
    EXPECT_EQ(increaserText(52, 0, dimmed), "받는 사이오닉 대미지 -100 (10단계)");
    EXPECT_FALSE(dimmed);
    // Valid ids run from 3 to 72 in tens: (id - 3) / 10 is the kind and (id - 3) % 10 + 1 the
    // stage, so 25 is kind 2 at stage 3. 2 and 73 lie just outside.
    for (int32_t id : {2, 73, -1}) {
        EXPECT_EQ(increaserText(id, 0, dimmed), "") << id;
        EXPECT_FALSE(dimmed);
    }
    EXPECT_EQ(guardianAttributeText(9, 0, dimmed), "적 생명 10% 흡수");
    EXPECT_TRUE(dimmed);
    EXPECT_EQ(guardianAttributeText(1, 1, dimmed), "损伤 +2");
    EXPECT_FALSE(dimmed);
    EXPECT_EQ(guardianAttributeText(42, 0, dimmed), "최대 생명 +50");
    EXPECT_EQ(guardianAttributeText(43, 0, dimmed), "");
}

TEST(ItemTextRules, FixedTablesSpotChecks) {
    EXPECT_EQ(chineseOptionText(1), "力值 1 增加");
    EXPECT_EQ(chineseOptionText(40), "体力值  10 增加");
    EXPECT_EQ(chineseOptionText(197), "所有能力值增加10");
    // 197 is the table's last id; here and below, the id one past the end gives an empty text and
    // does not read beyond the table.
    EXPECT_EQ(chineseOptionText(198), "");
    EXPECT_EQ(chineseOptionText(0), "");
    EXPECT_EQ(chineseEBodyBonusText(11), "生命恢复量增加10%（使用恢复剂时)");
    EXPECT_EQ(chineseEBodyBonusText(59), "机械身体必杀技");
    EXPECT_EQ(chineseIncreaserText(72), "物理伤害力减少 100");
    EXPECT_EQ(chineseGuardianAttributeText(40), "最大 HP +20 ") << "kept with its blank";
    EXPECT_EQ(chineseGuardianStatText(6), "防御力 18增加");
    EXPECT_EQ(chineseGuardianStatText(7), "最大生命值15增加");
    EXPECT_EQ(chineseGuardianStatText(18), "魔法防御力 30增加");
    EXPECT_EQ(chineseGuardianStatText(19), "");
    EXPECT_EQ(optionKindText(27, 299, 0), "공격 속도 +1단계") << "299 / 150 is 1";
    EXPECT_EQ(optionKindText(27, 450, 1), "攻击速度 +3阶段");
    EXPECT_EQ(optionKindText(10, 2, 1), "魔法精修 +2");
    EXPECT_EQ(optionKindText(28, 5, 0), "명중 +5%");
    EXPECT_EQ(optionKindText(40, 5, 0), "");
    // This kind has a fixed text: the 99 does not appear in it.
    EXPECT_EQ(bonusKindText(1, 99, 0), "이동 속도 1단계 빨라짐");
    EXPECT_EQ(bonusKindText(16, 10, 1), "力量10%转伤害");
    EXPECT_EQ(bonusKindText(31, 10, 1), "");
    EXPECT_EQ(itemGradeColor(11), packTextColor(120, 120, 255));
    EXPECT_EQ(itemGradeColor(16), white);
}

// The popup's numbers by item, record and language.
TEST(ItemDetailNumbers, EnhancementLinesByItemRecordAndLanguage) {
    // The level goes into option byte 5 of the record. Classes 4, 6 and 12 share bit 4 and get the
    // psionic line; 15 has that bit too but counts as an ordinary weapon. For armour the grade
    // matters as well: +12 gives 57 at grade 3 and 63 at grade 11.
    struct Case {
        const char* what;
        int32_t wear, cls, grade, level;
        int32_t language;
        const char* line;
    } cases[] = {
        {"weapon +9", 1, 8, 3, 9, 0, "공격력 증가 144"},
        {"weapon +9", 1, 8, 3, 9, 1, "攻击力增加 144"},
        {"weapon +10", 1, 2, 3, 10, 0, "공격력 증가 164"},
        {"weapon +10", 1, 2, 3, 10, 1, "攻击力增加 164"},
        {"psionic +9", 1, 4, 3, 9, 0, "사이오닉 공격력 증가 36"},
        {"psionic +9", 1, 12, 3, 9, 1, "魔法攻击力增加 36"},
        {"psionic +10", 1, 4, 3, 10, 0, "사이오닉 공격력 증가 46"},
        {"psionic +10", 1, 6, 3, 10, 1, "魔法攻击力增加 46"},
        {"all-class weapon +10", 1, 15, 3, 10, 0, "공격력 증가 164"},
        {"armour +12 grade 3", 3, 15, 3, 12, 0, "방어력 증가 57"},
        {"armour +12 grade 3", 3, 15, 3, 12, 1, "防御力增加 57"},
        {"armour +12 grade 11", 2, 15, 11, 12, 0, "방어력 증가 63"},
        {"armour +12 grade 11", 5, 15, 11, 12, 1, "防御力增加 63"},
        {"armour +9 grade 3", 4, 15, 3, 9, 0, "방어력 증가 36"},
    };
    for (const Case& c : cases) {
        // A new game for each case, so no language or item carries over.
        auto g = worldGame();
        g->language = c.language;
        ItemInfo& it = addItem(*g, 500, c.wear, c.cls);
        it.diceCount = 2;
        it.diceSides = 5;
        it.attackBase = 3;
        it.def = 10;
        const ItemRecord rec = record(500, c.grade, {0, 0, 0, 0, 0, c.level});
        const TipLines lines = detail(*g, 500, &rec);
        const TipLine* l = findLine(lines, c.line);
        ASSERT_NE(l, nullptr) << c.what << " language " << c.language;
        // The line has the colour of grade 2 whatever the item's own grade is.
        EXPECT_EQ(l->colour, itemGradeColor(2)) << c.what;
        const std::string name = (c.language == 1 ? "物品500(" : "Item500(") + std::to_string(c.level) + ")";
        EXPECT_NE(findLine(lines, name), nullptr) << c.what;
    }
}

TEST(ItemDetailNumbers, AttackAndDefenceCarryTheEnhancement) {
    auto g = worldGame();
    ItemInfo& sword = addItem(*g, 501, 1, 2);
    sword.diceCount = 2;
    sword.diceSides = 5;
    sword.attackBase = 3;  // 5 - 13 plain
    ItemInfo& coat = addItem(*g, 502, 3, 15);
    coat.def = 10;
    // +10 adds 164 to both ends of the plain range: 5 + 164 = 169 and 13 + 164 = 177.
    const ItemRecord s10 = record(501, 3, {0, 0, 0, 0, 0, 10});
    EXPECT_NE(findLine(detail(*g, 501, &s10), "공격력: 169 - 177"), nullptr);
    const ItemRecord c12 = record(502, 11, {0, 0, 0, 0, 0, 12});
    EXPECT_NE(findLine(detail(*g, 502, &c12), "방어력: 58"), nullptr) << "10 + 4 x 12";
    // Without a record there is no enhancement, and the item's plain numbers are shown: two dice
    // of five sides plus 3.
    EXPECT_NE(findLine(detail(*g, 501, nullptr), "공격력: 5 - 13"), nullptr);
}

TEST(ItemDetailNumbers, IncreaserSlotsBrightenWithTheEnhancement) {
    struct Case {
        int32_t level;
        uint32_t slot26, slot27;
    } cases[] = {{2, deepRed, deepRed}, {3, paleYellow, deepRed}, {6, paleYellow, deepRed}, {7, paleYellow, paleYellow}};
    for (const Case& c : cases) {
        auto g = worldGame();
        addItem(*g, 503, 3, 15);
        ItemRecord rec = record(503, 12, {0, 0, 0, 0, 0, c.level});
        rec.state = 25;   // 최대 생명 +30
        rec.state2 = 4;   // 방어 +10
        const TipLines lines = detail(*g, 503, &rec);
        const TipLine* a = findLine(lines, "최대 생명 +30 (3단계)");
        const TipLine* b = findLine(lines, "방어 +10 (2단계)");
        ASSERT_TRUE(a && b) << c.level;
        EXPECT_EQ(a->colour, c.slot26) << "byte 26 at " << c.level;
        EXPECT_EQ(b->colour, c.slot27) << "byte 27 at " << c.level;
    }
}

TEST(ItemDetailNumbers, GuardianRaisesOnlyTheWornWeapon) {
    auto g = worldGame();
    ItemInfo& gun = addItem(*g, 504, 1, 1);
    gun.diceCount = 1;
    gun.diceSides = 4;
    gun.attackBase = 10;  // 11 - 14
    addItem(*g, 960, 130, 15);
    // Slot 4 of worn holds the weapon and slot 4 of bodySlots the guardian. The guardian's option
    // 5 gives two weapon grades, and its durability is the energy it needs to have any effect.
    g->items.worn[4] = record(504, 0);
    g->items.bodySlots[4] = record(960, 9, {5}, 100);
    // Holds the same values as the worn weapon, so comparing the records' contents cannot tell the
    // two apart; only the worn one may be raised.
    g->items.bag[0] = record(504, 0);

    TipLines worn = detail(*g, 504, &g->items.worn[4]);
    EXPECT_NE(findLine(worn, "Item504 +2"), nullptr);
    // Each of the two grades adds 16, so 11 - 14 becomes 43 - 46.
    EXPECT_NE(findLine(worn, "공격력: 43 - 46"), nullptr) << "16 x 2 more";
    EXPECT_NE(findLine(worn, "가디언: 무기 등급 +2"), nullptr);

    // The popup's copy of the worn weapon counts the same.
    g->showItemTip(Rect{0, 0, 10, 10}, true, 504, &g->items.worn[4], Rect{});
    // This copy has an address of its own, so recognising the worn weapon by its pointer into worn
    // alone would lose the bonus in the popup.
    EXPECT_NE(findLine(detail(*g, 504, &g->ui.itemTip.record), "Item504 +2"), nullptr);

    TipLines bag = detail(*g, 504, &g->items.bag[0]);
    EXPECT_NE(findLine(bag, "Item504"), nullptr);
    EXPECT_NE(findLine(bag, "공격력: 11 - 14"), nullptr);

    g->items.bodySlots[4].durability = 0;  // no energy left
    EXPECT_NE(findLine(detail(*g, 504, &g->items.worn[4]), "Item504"), nullptr);
}

TEST(ItemDetailNumbers, DescriptionBlocksAndTheNoTextMark) {
    auto g = worldGame();
    ItemInfo& it = addItem(*g, 505, 0, 15);
    // "-1" in the table means no description. It gives the line count that the later checks build
    // on, and an empty text must give the same count.
    it.text = "-1";
    TipLines lines = detail(*g, 505, nullptr);
    const size_t plain = lines.size();
    it.text = "first part\nsecond part";
    lines = detail(*g, 505, nullptr);
    // The line break splits the text into two lines, added after all the others.
    ASSERT_EQ(lines.size(), plain + 2);
    EXPECT_EQ(lines[plain].text, "first part");
    EXPECT_EQ(lines[plain + 1].text, "second part");
    it.text.clear();
    EXPECT_EQ(detail(*g, 505, nullptr).size(), plain);
    EXPECT_TRUE(detail(*g, 9999, nullptr).empty()) << "an unknown item has no lines";

    it.wear = 127;
    lines = detail(*g, 505, nullptr);
    ASSERT_EQ(lines.size(), 7u) << "the unidentified part: nothing but its mark";
    EXPECT_EQ(lines[4].text, "- 미확인 -");
    EXPECT_EQ(lines[4].colour, deepRed);
}

TEST(ItemDetailNumbers, SetLinesShowWhetherTheSetIsComplete) {
    auto g = worldGame();
    // Large enough for the highest option id the set uses here, 64. Items of set 4 take their
    // lines from entries 42 and 64.
    g->items.itemOptions.assign(200, ItemOption{});
    g->items.itemOptions[42] = {31, 7, 0};
    g->items.itemOptions[64] = {22, 15, 0};
    for (int32_t id : {600, 601, 602}) addItem(*g, id, 3, 15).setId = 4;
    g->items.worn[0] = record(600, 5);
    g->items.worn[3] = record(601, 5);
    // The third piece is looked at but not worn yet. Only worn pieces count, so the set is still
    // incomplete and its lines stay grey.
    const ItemRecord rec = record(602, 5);
    TipLines lines = detail(*g, 602, &rec);
    // An assertion, because the next line reads through the pointer found.
    ASSERT_NE(findLine(lines, "방어 +7"), nullptr);
    EXPECT_EQ(findLine(lines, "방어 +7")->colour, dimGrey);
    g->items.worn[9] = record(602, 5);
    lines = detail(*g, 602, &rec);
    EXPECT_EQ(findLine(lines, "방어 +7")->colour, lightGreen);
    EXPECT_EQ(findLine(lines, "공격력 +15")->colour, lightGreen);
    g->language = 1;
    EXPECT_NE(findLine(detail(*g, 602, &rec), "损伤15增加"), nullptr) << "Chinese reads its own table by id";
}

// The tip's rules.
TEST(ItemTipLines, OptionsCountByGradeAndEBody) {
    auto g = worldGame();
    g->items.itemOptions.assign(10, ItemOption{});
    g->items.itemOptions[1] = {1, 3, 0};
    g->items.itemOptions[2] = {3, 4, 0};
    addItem(*g, 510, 3, 15);
    // Option bytes are indexes into itemOptions: 1 leads to kind 1 with value 3, and 2 to kind 3
    // with value 4.
    const ItemRecord rec = record(510, 5, {1, 2});
    g->items.eBodyEnabled = false;
    TipLines lines = tip(*g, 510, &rec);
    EXPECT_NE(findLine(lines, "힘 +3"), nullptr);
    EXPECT_EQ(findLine(lines, "민첩 +4"), nullptr) << "grade 5 without E-BODY: option byte 0 only";
    g->items.eBodyEnabled = true;
    EXPECT_NE(findLine(tip(*g, 510, &rec), "민첩 +4"), nullptr);
}

TEST(ItemTipLines, EnhancementSuffixAndAttack) {
    // With E-BODY the level comes from option byte 5 and +10 adds 160, not the popup's 164, so the
    // numbers of the two displays are not interchangeable. Level 12 with E-BODY and level 10
    // without it show neither suffix nor bonus. A psionic weapon keeps its plain attack and gets a
    // line of its own.
    struct Case {
        int32_t cls, level;
        bool eBody;
        const char* name;
        const char* attack;
    } cases[] = {
        {8, 10, true, "Item511(10)", "공격 165~173   속도 0"},
        {8, 10, false, "Item511", "공격 5~13   속도 0"},
        {8, 9, false, "Item511(9)", "공격 12~20   속도 0"},  // option byte 4 (7) is the bonus without E-BODY
        {8, 12, true, "Item511", "공격 5~13   속도 0"},
        {4, 10, true, "Item511(10)", "공격 5~13   속도 0"},
    };
    for (const Case& c : cases) {
        auto g = worldGame();
        g->items.eBodyEnabled = c.eBody;
        ItemInfo& it = addItem(*g, 511, 1, c.cls);
        it.diceCount = 2;
        it.diceSides = 5;
        it.attackBase = 3;
        const ItemRecord rec = record(511, 3, {0, 0, 0, 0, 7, c.level});
        const TipLines lines = tip(*g, 511, &rec);
        // The tip has the name on its very first line, unlike the popup, where an empty line may
        // come before it.
        EXPECT_EQ(lines[0].text, c.name) << c.cls << " " << c.level;
        EXPECT_NE(findLine(lines, c.attack), nullptr) << c.name << " " << c.cls;
        EXPECT_EQ(findLine(lines, "사이오닉 공격 +40") != nullptr, c.cls == 4) << "the psionic weapon's own line";
    }
}

TEST(ItemTipLines, DurabilityClassAndRequirementColours) {
    auto g = worldGame();
    g->items.level = 10;
    g->items.charClass = 0;
    ItemInfo& it = addItem(*g, 512, 3, 8);
    it.maxDurability = 100;
    it.level = 5;
    it.needStr = 20;
    g->items.stats[0] = 25;
    // The limit lies at a fifth of the maximum: 20 of 100 is red and 21 is white.
    ItemRecord rec = record(512, 0, {}, 20);
    TipLines lines = tip(*g, 512, &rec);
    EXPECT_EQ(findLine(lines, "내구 20 / 100")->colour, red);
    EXPECT_EQ(findLine(lines, "Lv 5   격투")->colour, lightBlue);
    EXPECT_EQ(findLine(lines, "필요 힘 20")->colour, grey);
    rec.durability = 21;
    EXPECT_EQ(findLine(tip(*g, 512, &rec), "내구 21 / 100")->colour, white);
    // The base strength of 25 would still be enough for the 20 needed; the effective 19 is not.
    g->items.combatValues[0] = 19;  // the effective strength, once sent, decides
    EXPECT_EQ(findLine(tip(*g, 512, &rec), "필요 힘 20")->colour, red);
    it.cls = 0;
    EXPECT_EQ(findLine(tip(*g, 512, &rec), "Lv 5   ")->colour, red) << "no class: empty text, red";
    g->language = 1;
    // The class is a set of bits: 5 is 4 + 1, so both class names appear.
    it.cls = 5;
    EXPECT_NE(findLine(tip(*g, 512, &rec), "Lv 5   法师·枪手"), nullptr);
}

TEST(ItemTipLines, GoodsEBodyAndGuardianLines) {
    auto g = worldGame();
    ItemInfo& potion = addItem(*g, 513, 101, 15);
    potion.stamina = 30;
    potion.weight = 2;
    ItemRecord five = record(513, 0);
    // The weight shown is for the whole stack: 5 x 2 = 10.
    five.count = 5;
    TipLines lines = tip(*g, 513, &five);
    EXPECT_EQ(findLine(lines, "스테미너 +30")->colour, grey);
    EXPECT_NE(findLine(lines, "무게 10"), nullptr);

    // On an E-BODY part the first two option bytes point into bonusOptions and byte 5 is the
    // level. Level 2 raises 10 to 12 and 5 to 6, and the two lines differ in colour.
    g->items.bonusOptions.assign(5, ItemOption{});
    g->items.bonusOptions[1] = {4, 10, 3};
    g->items.bonusOptions[2] = {9, 5, 2};
    g->items.level = 20;
    ItemInfo& head = addItem(*g, 514, 122, 15);
    head.level = 16;
    const ItemRecord part = record(514, 2, {1, 2, 0, 0, 0, 2});
    lines = tip(*g, 514, &part);
    EXPECT_EQ(findLine(lines, "Lv 18   E-BODY 머리")->colour, lightBlue) << "16 + the fitted part's 2";
    EXPECT_EQ(findLine(lines, "방어 +12%")->colour, itemGradeColor(2)) << "10 raised by level 2";
    EXPECT_EQ(findLine(lines, "명중 +6%")->colour, green);
    EXPECT_NE(findLine(lines, "에이더 1 / 4"), nullptr);
    EXPECT_EQ(findLine(lines, "강화 +2 / 7")->colour, gold);
    EXPECT_EQ(lines[0].text, "Item514") << "no suffix on E-BODY parts";

    ItemInfo& guardian = addItem(*g, 515, 130, 15);
    guardian.maxDurability = 1200;
    // Option byte 0 is the attribute and the next three are stats. Stat 2 gives defence +6 and
    // stat 8 life +30, while 19 is past the last stat, 18, and is skipped.
    const ItemRecord gr = record(515, 9, {9, 2, 8, 19, 0, 1}, 0);
    g->language = 1;
    lines = tip(*g, 515, &gr);
    EXPECT_EQ(findLine(lines, "将对方生命10%转化成自己生命")->colour, grey);
    EXPECT_NE(findLine(lines, "防御 +6"), nullptr);
    EXPECT_NE(findLine(lines, "生命 +30"), nullptr);
    EXPECT_FALSE(anyLineStarts(lines, "魔法防御")) << "stat 19 gives no line";
    // The maximum shown is 1800, not the 1200 of the item table, and an empty store is red.
    EXPECT_EQ(findLine(lines, "能源 0 / 1800")->colour, red);
}

}  // namespace
}  // namespace kovrane::test
