/*
 * Holds the rules and wording for runes apart from any drawing: reading a rune from a packet,
 * telling runes apart, packing a request, and turning grades, types, stats, prices and refusals
 * into colours and text in two languages. The functions work from their arguments and keep nothing
 * between calls. runeRequestPayload relies on runeFingerprint, and runeNameText is put together
 * from the type and grade helpers.
 */
#include "assets/Text.h"
#include "improve/Runes.h"
#include "core/Language.h"
#include "net/PacketReader.h"

#include <algorithm>
#include <cstdio>

namespace kovrane {

namespace {

constexpr int32_t defaultBlessingItem = 983;

const char* runeGradeNames[2][7] = {{"", "일반", "고급", "희귀", "영웅", "전설", "신화"},
                                    {"", "普通", "高级", "稀有", "英雄", "传说", "神话"}};
const char* runeTypeNames[2][3] = {{"공격", "방어", "보조"}, {"攻击", "防御", "辅助"}};

// format must take exactly one long long, as %lld does. Output past 127 bytes is cut.
std::string runeFormat(const char* format, long long value) {
    char buf[128];
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}

}  // namespace

// Reads in wire order, so the sequence of calls is the format: four bytes, the signed main value,
// a count, then that many pairs of stat byte and signed value.
RuneRecord readRuneRecord(PacketReader& r) {
    RuneRecord rune;
    rune.kind = r.readU8();
    rune.grade = r.readU8();
    rune.level = r.readU8();
    rune.bound = r.readU8();
    rune.mainValue = r.readI16();
    const int32_t n = r.readU8();
    for (int32_t i = 0; i < n; ++i) {
        // stat is read into a local first because the order in which call arguments are evaluated
        // is not fixed, and swapping the two reads would garble the record.
        const int32_t stat = r.readU8();
        rune.subOptions.emplace_back(stat, r.readI16());
    }
    return rune;
}

// FNV-1a over 16-bit units; `bound` stays out so binding a rune does not change which rune it is.
uint32_t runeFingerprint(const RuneRecord& rune) {
    uint32_t h = 2166136261u;
    auto unit = [&h](int32_t v) {
        // Masking to 16 bits keeps a negative value to its low half: -1 is mixed in as 65535.
        h ^= static_cast<uint32_t>(v) & 0xFFFFu;
        h *= 16777619u;
    };
    unit(rune.kind);
    unit(rune.grade);
    unit(rune.level);
    unit(rune.mainValue);
    unit(static_cast<int32_t>(rune.subOptions.size()));
    for (const auto& [stat, value] : rune.subOptions) {
        unit(stat);
        unit(value);
    }
    return h;
}

// Kinds 1 to 8 fall into three types; anything else gives -1, which callers must test before using
// it as an index.
int32_t runeTypeOfKind(int32_t kind) {
    if (kind == 1 || kind == 2) return 0;
    if (kind >= 3 && kind <= 5) return 1;
    if (kind >= 6 && kind <= 8) return 2;
    return -1;
}

bool runeFingerprintsWanted(const RuneState& s) { return s.removalCost[0] >= 0; }

// -1 means the cost is not known, which the window words differently from 0, a free removal.
int32_t runeRemovalCost(const RuneState& s, int32_t grade) {
    return grade >= 1 && grade <= 6 ? s.removalCost[static_cast<size_t>(grade - 1)] : -1;
}

int32_t runeEssenceOf(const RuneState& s, int32_t grade) {
    return grade >= 1 && grade <= 6 ? s.essenceByGrade[static_cast<size_t>(grade - 1)] : 0;
}

int32_t runeBlessingItem(const RuneState& s) { return s.blessingItem > 0 ? s.blessingItem : defaultBlessingItem; }

// One value outside 0 to 255 cancels the whole request. With fingerprints on, every index in
// fingerprintOf adds four bytes, lowest first, so 0x11223344 goes out as 44 33 22 11. An index not
// in the bag adds four zeros, which keeps later ones in place.
std::optional<std::vector<uint8_t>> runeRequestPayload(const std::vector<int32_t>& bytes,
                                                       const std::vector<int32_t>& fingerprintOf,
                                                       const std::vector<RuneRecord>& bag, bool withFingerprints) {
    std::vector<uint8_t> p;
    for (int32_t b : bytes) {
        if (b < 0 || b > 255) return std::nullopt;
        p.push_back(static_cast<uint8_t>(b));
    }
    if (!withFingerprints) return p;
    for (int32_t index : fingerprintOf) {
        const bool inBag = index >= 0 && static_cast<size_t>(index) < bag.size();
        const uint32_t fp = inBag ? runeFingerprint(bag[static_cast<size_t>(index)]) : 0;
        for (int i = 0; i < 4; ++i) p.push_back(static_cast<uint8_t>(fp >> (8 * i)));
    }
    return p;
}

uint32_t runeGradeColour(int32_t grade) {
    static constexpr uint8_t rgb[7][3] = {{150, 150, 150}, {230, 230, 230}, {94, 220, 106}, {79, 163, 255},
                                          {178, 107, 255}, {255, 154, 46},  {255, 64, 64}};
    const auto& c = rgb[std::clamp(grade, 1, 6)];
    return packTextColor(c[0], c[1], c[2]);
}

uint32_t runeTypeColour(int32_t type) {
    static constexpr uint32_t colours[3] = {packTextColor(230, 70, 60), packTextColor(70, 130, 240),
                                            packTextColor(70, 200, 100)};
    return colours[std::clamp(type, 0, 2)];
}

const char* runeTypeKey(int32_t type) {
    static const char* keys[3] = {"atk", "def", "sup"};
    return type >= 0 && type <= 2 ? keys[type] : "";
}

std::string runeTypeName(int32_t type, int32_t language) {
    return type >= 0 && type <= 2 ? pickLanguage(language, runeTypeNames[0][type], runeTypeNames[1][type]) : "";
}

std::string runeGradeName(int32_t grade, int32_t language) {
    return pickLanguage(language, runeGradeNames[0][std::clamp(grade, 0, 6)], runeGradeNames[1][std::clamp(grade, 0, 6)]);
}

// Shortens round sums and otherwise prints the plain number. 150000000 becomes 1.5 of the
// 100-million unit, 123450000 is not a multiple of 10000000 and becomes 12345 of the ten-thousand
// unit, and 12345 stays as it is, so no digits are lost to rounding.
std::string formatDn(int64_t amount, bool chinese) {
    std::string s;
    if (amount >= 100000000 && amount % 10000000 == 0) {
        char buf[64];
        std::snprintf(buf, sizeof buf, chinese ? "%.1f亿" : "%.1f억", static_cast<double>(amount) / 100000000.0);
        s = buf;
    } else if (amount < 10000) {
        s = runeFormat("%lld", amount);
    } else if (amount % 10000 == 0) {
        s = runeFormat(chinese ? "%lld万" : "%lld만", amount / 10000);
    } else {
        s = runeFormat("%lld", amount);
    }
    return s + " DN";
}

std::string runeNameText(const RuneRecord& rune, int32_t language) {
    const int32_t type = runeTypeOfKind(rune.kind);
    std::string s = runeGradeName(rune.grade, language);
    s += ' ';
    s += runeTypeName(type, language);
    s += pickLanguage(language, " 룬", "符文");
    if (rune.level > 0) s += " +" + std::to_string(rune.level);
    return s;
}

// For class 1 two stats are converted as well as renamed: stat 1 is multiplied by 1.5 and rounded
// up, so 5 shows as 8, and stat 2 by 5, so 4 shows as 20. An unknown stat shows a question mark
// with the raw value.
std::string runeStatLine(int32_t stat, int32_t value, int32_t charClass, int32_t language) {
    const bool zh = language == 1;
    const char* name = "?";
    int32_t shown = value;
    switch (stat) {
        case 1:
            if (charClass == 1) {
                name = zh ? "魔法攻击" : "사이오닉 공격";
                shown = (3 * value + 1) / 2;
            } else {
                name = zh ? "攻击力" : "공격력";
            }
            break;
        case 2:
            if (charClass == 1) {
                name = zh ? "精神值" : "최대 정신";
                shown = value * 5;
            } else {
                name = zh ? "命中" : "명중";
            }
            break;
        case 3: name = zh ? "防御力" : "방어력"; break;
        case 4: name = zh ? "生命值" : "최대 생명"; break;
        case 5: name = zh ? "魔法抗斥力" : "사이오닉 저항"; break;
        case 6: name = zh ? "回避" : "회피"; break;
        case 7: name = zh ? "精神值" : "최대 정신"; break;
        case 8:
            if (charClass == 1) name = zh ? "智力" : "지혜";
            else if (charClass == 3) name = zh ? "敏捷" : "민첩";
            else name = zh ? "力量" : "힘";
            break;
        default: break;
    }
    return std::string(name) + " +" + std::to_string(shown);
}

// The meaning of value depends on code: a level for 4, a DN amount for 5 and 7, a number for 8, an
// item for 9, and an item or a count for 14. Codes without a case get the general refusal.
std::string runeRefusalLine(int32_t code, int32_t value, int32_t language) {
    const bool zh = language == 1;
    auto pick = [language](const char* ko, const char* cn) { return std::string(pickLanguage(language, ko, cn)); };
    switch (code) {
        case 1: return pick("룬은 지금 쉬는 중", "符文暂未开放");
        case 2: return pick("앱 업데이트 필요", "请更新游戏");
        case 3: return pick("지금은 할 수 없음", "当前无法操作");
        case 4: return runeFormat(zh ? "%lld级开放" : "Lv%lld부터", value);
        case 5: return pick("DN 부족: ", "DN不足: ") + formatDn(value, zh);
        case 6: return pick("이 칸에 맞지 않는 룬", "符文类型不符");
        case 7: return pick("칸을 먼저 여세요: ", "请先开启: ") + formatDn(value, zh);
        case 8: return runeFormat(zh ? "符文背包已满 (%lld)" : "룬 가방이 꽉 참 (%lld)", value);
        case 9:
            if (value == 0 || value == unidentifiedRuneItem) return pick("미감정 룬이 없어요", "没有未鉴定符文");
            return pick("재료가 부족해요", "材料不足");
        case 10: return pick("같은 등급 3개가 필요해요", "需要3个同等级符文");
        case 11: return pick("최고 등급이에요", "已是最高等级");
        case 13: return pick("잠시 뒤 다시", "请稍后再试");
        case 14:
            // These item numbers are tested before the range below because 983 also lies within 1
            // to 999 and would otherwise read as a fragment shortage.
            if (value == 983) return pick("축복 보석이 없어요", "没有祝福宝石");
            if (value == rareRuneBoxItem) return pick("희귀 룬 상자가 없어요", "没有稀有符文箱");
            if (value == heroRuneBoxItem) return pick("영웅 룬 상자가 없어요", "没有英雄符文箱");
            if (value == runeCharmItem) return pick("보호부가 없어요", "没有符文保护符");
            if (value == runeFragmentItem || (value >= 1 && value <= 999))
                return runeFormat(zh ? "符文碎片不足 (%lld)" : "룬 조각이 부족해요 (%lld)", value);
            if (value > 0) return runeFormat(zh ? "材料不足 (%lld)" : "재료가 부족해요 (%lld)", value);
            return pick("재료가 부족해요", "材料不足");
        default: return pick("할 수 없음", "无法操作");
    }
}

}  // namespace kovrane
