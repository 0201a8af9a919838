/*
 * Keeps the fixed display names in a single id-keyed table, built on the first call and shared by
 * every later one. A lookup hands out a pointer into that table, or null when the id has no entry.
 */
#include "combat/PsiNames.h"

namespace kovrane {

const std::map<int32_t, PsiNameEntry>& psiNameTable() {
    // The ids have gaps, such as 21, 22 and 27 to 29, so a miss is normal.
    static const std::map<int32_t, PsiNameEntry> table = {
        {0, {"RECOVERY", "体力回复"}},
        {1, {"HASTE", "加速"}},
        {2, {"TELEKINESIS", "鬼火"}},
        {3, {"HEALING", "治疗"}},
        {4, {"CRYOKINESIS", "冰魄"}},
        {5, {"PYROKINESIS", "灼焰"}},
        {6, {"SHIELD", "防护"}},
        {7, {"TELEPORT", "传送"}},
        {8, {"LIGHTING FIELD", "狂雷"}},
        {9, {"EVASION", "闪避"}},
        {10, {"VITAL SWORD", "神之剑"}},
        {11, {"DEX UP", "疾风之雨"}},
        {12, {"MAX HP UP", "生命之光"}},
        {13, {"금강 방패", "金刚护盾"}},
        {14, {"무기 강화", "武器强化"}},
        {15, {"버서커", "狂暴攻击"}},
        {16, {"패스트 런", "神行"}},
        {17, {"마인드쇼크", "心灵风暴"}},
        {18, {"마인드가드", "心灵守护"}},
        {19, {"사이오닉 쉴드", "抗魔护盾"}},
        {20, {"피어싱 쉴드", "力场穿刺"}},
        {23, {"파이어 크래쉬", "拳师必杀"}},
        {24, {"크로스 라이팅", "法师必杀"}},
        {25, {"어스 컷트", "剑师必杀"}},
        {26, {"쿠르져샷", "枪手必杀"}},
        {30, {"GREAT SHIELD", "超级防护"}},
        {35, {"베이드 블레이즈", "爆裂攻击"}},
        {36, {"카르타 슬레쉬", "爆裂剑气"}},
        {60, {"기절 일격", "眩晕一击"}},
        {61, {"기절 강타", "眩晕重拳"}},
        {62, {"기절 파동", "眩晕波"}},
        {63, {"기절탄", "眩晕弹"}},
    };
    return table;
}

const PsiNameEntry* findPsiName(int32_t id) {
    const auto& table = psiNameTable();
    auto it = table.find(id);
    // The pointer stays valid until program exit, because the static map is const and its nodes
    // never move.
    return it == table.end() ? nullptr : &it->second;
}

}  // namespace kovrane
