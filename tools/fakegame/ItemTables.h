#pragma once
// The items the fake world names: the rows of its item tables (each sent in an ItemTableNotice), the goods of its
// exchange and what lies on its floor. The content generator draws a picture for each, and the tests check the
// generated world against these very tables: an item added here without its picture fails them.

#include <cstdint>

namespace fakegame {

// Class mask of an item every class may use.
inline constexpr uint8_t kEveryClass = 15;

// The supplies: id, picture (the content's), HP, PP, stamina restored, wear, count, bag cell (-1 worn); the weapon
// is worn in slot 4. The counts are what a hunter takes along for half an hour and more.
struct Supply {
    int16_t id, pic;
    int16_t hp, pp, stamina;
    uint8_t wear;
    int32_t count;
    int cell;
};
inline constexpr Supply kSupplies[] = {
    {901, 22, 60, 0, 0, 101, 30, 0},   // small HP potion
    {902, 23, 200, 0, 0, 101, 10, 1},  // big HP potion
    {903, 24, 0, 40, 0, 101, 15, 2},   // PP potion
    {904, 5, 0, 0, 30, 101, 10, 3},    // SP food
    {905, 6, 0, 0, 0, 1, 1, -1},       // the worn sword
    {702, 7, 0, 0, 0, 1, 1, -1},       // the worn charm, counted by its uses (Boosts.cpp)
};

// The inventory scenario's own items: id, picture (the content's), wear, defence, the worn slot it goes to (-1
// none), the bag cell it starts in, count.
struct Piece {
    int16_t id, pic;
    uint8_t wear;
    int16_t defence;
    int slot;
    int cell;
    int32_t count;
};
inline constexpr Piece kPieces[] = {
    {910, 8, 3, 5, 1, 5, 1},   // leather armour, worn in slot 1
    {911, 9, 0, 0, -1, 6, 7},  // plain stones: nothing to use them for
};

// The bag tools' junk: id, picture, sell category, price, the bag cells it starts in.
struct Junk {
    int16_t id, pic;
    int category;
    uint32_t price;
    int cells[3];
};
inline constexpr Junk kJunk[] = {
    {940, 40, 0, 40, {8, 9, 10}},     // worn-out cloth
    {941, 41, 1, 250, {11, 12, -1}},  // cracked gems
};

// The shop's goods: id, wear, class mask, level, base price, durability (0: bought by the stack), strength and
// dexterity needed. The picture is the content's, id - 895.
struct Goods {
    int16_t id;
    uint8_t wear, cls;
    int16_t level;
    uint32_t price;
    int16_t durability;
    uint8_t needStr, needDex;
};
inline constexpr Goods kGoods[] = {
    {931, 101, kEveryClass, 1, 15, 0, 0, 0},  // antidote: the stepper offers 100
    {920, 1, 8, 5, 300, 100, 0, 0},           // fighter's gauntlets
    {921, 1, 4, 5, 300, 100, 0, 0},           // apprentice's staff
    {922, 1, 2, 20, 1200, 100, 30, 0},        // steel sword
    {923, 1, 1, 5, 350, 100, 0, 0},           // training pistol
    {924, 3, kEveryClass, 1, 150, 80, 0, 0},  // traveller's cloak
    {925, 2, 8, 60, 9000, 100, 0, 0},         // legendary helmet: above the level and the money
    {926, 5, kEveryClass, 3, 180, 80, 0, 0},  // leather boots
    {927, 3, 4, 10, 700, 100, 0, 0},          // psionic robe
    {928, 3, 8, 10, 700, 100, 0, 0},          // fighter's gi
    {929, 1, 1, 30, 2500, 100, 0, 40},        // sniper rifle
    {930, 7, kEveryClass, 1, 90, 60, 0, 0},   // iron ring
    {932, 0, kEveryClass, 1, 40, 0, 0, 0},    // whetstone
};
constexpr int16_t goodsPicture(int16_t id) { return static_cast<int16_t>(id - 895); }

// The exchange's goods, ids of the generated item table (tools/contentgen/items.cpp).
struct MarketItem {
    int32_t id;
    uint8_t category;  // 1 weapon, 2 armour, 3 accessory, 4 E-BODY and guardian, 5 potions and food, 6 other
    int16_t level;
    uint8_t classes;   // bit 8 >> class (class 0 fighter .. 3 gunner); 0 every class
    uint32_t unitPrice;
    int32_t stack;     // count of one listing
    const char* name;
    const char* nameZh;
};
inline constexpr MarketItem kMarketItems[] = {
    {920, 1, 5, 8, 300, 1, "수련자 권갑", "修炼者拳套"},
    {921, 1, 5, 4, 300, 1, "견습 지팡이", "见习法杖"},
    {922, 1, 20, 2, 1200, 1, "강철 장검", "钢制长剑"},
    {923, 1, 5, 1, 350, 1, "훈련용 권총", "训练手枪"},
    {929, 1, 30, 1, 2500, 1, "저격 소총", "狙击步枪"},
    {924, 2, 1, 15, 150, 1, "여행자 망토", "旅行者斗篷"},
    {925, 2, 60, 8, 9000, 1, "전설의 투구", "传说头盔"},
    {926, 2, 3, 15, 180, 1, "가죽 장화", "皮靴"},
    {927, 2, 10, 4, 700, 1, "사이오닉 로브", "灵能长袍"},
    {928, 2, 10, 8, 700, 1, "격투 도복", "格斗道服"},
    {910, 2, 1, 0, 400, 1, "가죽 갑옷", "皮甲"},
    {930, 3, 1, 15, 90, 1, "철 반지", "铁戒指"},
    {702, 3, 1, 0, 600, 1, "행운의 부적", "幸运护符"},
    {908, 4, 1, 0, 2000, 1, "E-BODY 베이스", "未鉴定机械身体"},
    {987, 4, 1, 0, 3000, 1, "E-BODY 팔", "机械臂"},
    {964, 4, 1, 0, 500, 5, "수호 결정", "守护结晶"},
    {901, 5, 1, 0, 6, 20, "작은 HP 물약", "小HP药水"},
    {902, 5, 1, 0, 20, 10, "큰 HP 물약", "大HP药水"},
    {903, 5, 1, 0, 15, 10, "PP 물약", "PP药水"},
    {904, 5, 1, 0, 12, 10, "말린 고기", "肉干"},
    {931, 5, 1, 0, 15, 20, "해독제", "解毒剂"},
    {911, 6, 1, 0, 2, 50, "돌멩이", "石头"},
    {2, 6, 1, 0, 8, 10, "낡은 톱니", "旧齿轮"},
    {4, 6, 1, 0, 30, 5, "에너지 셀", "能量电池"},
    {845, 6, 1, 0, 100, 5, "하급 강화석", "初级强化石"},
    {932, 6, 1, 0, 40, 3, "숫돌", "磨刀石"},
};

// What lies on the floor, sent as the floor item's look: the item id, which is also the number of the picture the
// client draws it with. The item beside the entry, and what the hunt's monsters drop in turn.
inline constexpr int32_t kEntryFloorItem = 1;
inline constexpr int32_t kDropItems[] = {2, 3, 4};

}  // namespace fakegame
