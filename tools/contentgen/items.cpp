// The items of the local world:
//   <root>/items.json            the item table: the fake world's supplies and inventory items, and the ids the item
//                                rules name (E-BODY bases 908, magic stones 712, enhancement stones 845-848, target
//                                items 861, 1012, 1013, 1144, board materials 964 and 1051, the E-BODY arm 987, the
//                                rune items 1473-1482 and the level-100 armour 1053-1092)
//                                and the fake server's floor item 1 and drops 2-4, shop goods 920-932, bag-tool junk 940-941 and
//                                the gate stone 950
//   <root>/items/pic%d.png       each item's picture: a frame and a body of the item's own colour; an item that lies
//                                on the fake world's floor is drawn there by its id, so its picture number is its id
//   <root>/items/money%d.png     money: a coin (0, below 1000 DN), two coins (1) and a pile (2), each at the
//                                size it lies on the floor

#include "Canvas.h"
#include "../fakegame/ItemTables.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

struct Item {
    int sid, pic, level, wear;
    const char *name, *nameZh, *text, *textZh;
    uint32_t colour;  // ARGB of its picture
};

const Item kItems[] = {
    {901, 22, 1, 101, "작은 HP 물약", "小HP药水", "HP를 60 채워요", "恢复60点HP", 0xFFD03030u},
    {902, 23, 1, 101, "큰 HP 물약", "大HP药水", "HP를 200 채워요", "恢复200点HP", 0xFFF04040u},
    {903, 24, 1, 101, "PP 물약", "PP药水", "PP를 40 채워요", "恢复40点PP", 0xFF3050E0u},
    {904, 5, 1, 101, "말린 고기", "肉干", "SP를 30 채워요", "恢复30点SP", 0xFFA07040u},
    {905, 6, 1, 1, "연습용 검", "练习剑", "가벼운 검", "轻便的剑", 0xFFB0B0C0u},
    {702, 7, 1, 8, "행운의 부적", "幸运护符", "쓸 때마다 닳아요", "每次使用都会消耗", 0xFFE0C040u},
    {910, 8, 1, 3, "가죽 갑옷", "皮甲", "가벼운 갑옷", "轻便的盔甲", 0xFF806040u},
    {911, 9, 1, 0, "돌멩이", "石头", "흔한 돌멩이\n쓸 데가 없어요", "普通的石头\n没有用处", 0xFF808080u},
    {908, 10, 1, 0, "E-BODY 베이스", "未鉴定机械身体", "감정하면 E-BODY 부품이 돼요", "鉴定后成为机械身体部件",
     0xFF40C0C0u},
    {712, 11, 1, 107, "마석", "魔石", "열 개를 모아 정련해요", "集齐十个进行精炼", 0xFF9040D0u},
    {987, 12, 1, 124, "E-BODY 팔", "机械臂", "E-BODY 팔 부품", "机械身体的手臂部件", 0xFF3A9090u},
    {964, 13, 1, 0, "수호 결정", "守护结晶", "가디언 강화 재료", "守护强化材料", 0xFF80F0FFu},
    {1051, 14, 1, 0, "수호 정수", "守护精华", "가디언 강화 재료", "守护强化材料", 0xFFF0F080u},
    {861, 15, 1, 126, "속성석", "属性石", "방어구에 속성을 붙여요", "为防具附加属性", 0xFFE07020u},
    {1012, 16, 1, 126, "고급 강화석", "高级强化石", "강화 재료", "强化材料", 0xFF5080C0u},
    {1013, 17, 1, 126, "최상급 강화석", "顶级强化石", "강화 재료", "强化材料", 0xFF2040A0u},
    {1144, 18, 1, 126, "환원석", "还原石", "100레벨 방어구를 환원해요", "还原百级防具", 0xFFC0A0E0u},
    // What lies on the fake server's floor (item 1, beside the start) and what its monsters drop (2-4): the floor
    // draws them by their ids, so each one's picture number is its id.
    {1, 1, 1, 0, "빛나는 파편", "发光碎片", "어딘가에 쓸 수 있을 것 같아요", "好像能派上用场", 0xFF70D0F0u},
    {2, 2, 1, 0, "낡은 톱니", "旧齿轮", "고물상이 사 가요", "可以卖给废品商", 0xFF8A7F70u},
    {3, 3, 1, 0, "구리 코일", "铜线圈", "고물상이 사 가요", "可以卖给废品商", 0xFFC87533u},
    {4, 4, 1, 0, "에너지 셀", "能量电池", "아직 힘이 남아 있어요", "还剩一些能量", 0xFF40E0A0u},
    // The gate stone (wear 105): the fake server puts three in the starting bag; using one lists the saved places.
    {950, 39, 1, 105, "시공문", "时空门", "저장한 곳으로 이동해요", "传送到保存的地点", 0xFF7050E0u},
    // The junk the fake server's bag tools sell (white and pink).
    {940, 40, 1, 0, "낡은 천 조각", "旧布片", "팔아 치우면 좋아요", "可以卖掉", 0xFFE8E0D0u},
    {941, 41, 1, 0, "금 간 보석", "裂开的宝石", "팔아 치우면 좋아요", "可以卖掉", 0xFFE060E0u},
};

// The goods of the fake server's shop: its table (tools/fakegame/ItemTables.h) gives their wear, class masks,
// levels, prices and pictures, these their names and colours.
struct ShopGoods {
    int sid;
    const char *name, *nameZh;
    uint32_t colour;
};
const ShopGoods kShopGoods[] = {
    {931, "해독제", "解毒剂", 0xFF60C060u},
    {920, "수련자 권갑", "修炼者拳套", 0xFFC06040u},
    {921, "견습 지팡이", "见习法杖", 0xFF8060E0u},
    {922, "강철 장검", "钢制长剑", 0xFFC0C0D0u},
    {923, "훈련용 권총", "训练手枪", 0xFF606070u},
    {924, "여행자 망토", "旅行者斗篷", 0xFF407080u},
    {925, "전설의 투구", "传说头盔", 0xFFE0B030u},
    {926, "가죽 장화", "皮靴", 0xFF704020u},
    {927, "사이오닉 로브", "灵能长袍", 0xFF5040A0u},
    {928, "격투 도복", "格斗道服", 0xFFE0E0E0u},
    {929, "저격 소총", "狙击步枪", 0xFF405030u},
    {930, "철 반지", "铁戒指", 0xFF909090u},
    {932, "숫돌", "磨刀石", 0xFFA09070u},
};

// The enhancement stones 845-848, lightest to darkest.
struct Stone {
    const char *name, *nameZh;
    uint32_t colour;
};
const Stone kStones[] = {{"하급 강화석", "初级强化石", 0xFFB0C8E0u},
                         {"중급 강화석", "中级强化石", 0xFF80A8D0u},
                         {"상급 강화석", "上级强化石", 0xFF5078B8u},
                         {"특급 강화석", "特级强化石", 0xFF3050A0u}};

json row(int sid, int pic, int level, int wear, const std::string& name, const std::string& nameZh,
         const std::string& text, const std::string& textZh) {
    return json{{"sid", sid},   {"pic", pic},       {"level", level},   {"price", 10},
                {"wear", wear}, {"cls", fakegame::kEveryClass}, {"name", name},  {"nameZh", nameZh},
                {"text", text}, {"textZh", textZh}};
}

constexpr uint32_t kCoinRim = 0xFF8A5A10u, kCoinFace = 0xFFF0C030u;

// Coins with a dark rim, standing in a row or piled; transparent round them.
bool writeMoneyPictures(const std::string& root) {
    struct Coin {
        int x, y;
    };
    struct Money {
        int w, h;
        std::vector<Coin> coins;
    };
    const Money kinds[] = {
        {16, 16, {{0, 0}}},
        {26, 18, {{0, 2}, {10, 0}}},
        {32, 24, {{0, 8}, {16, 8}, {8, 0}}},
    };
    bool ok = true;
    for (int n = 0; n < 3; ++n) {
        const Money& m = kinds[n];
        Canvas c(m.w, m.h);
        c.fill(0, 0, m.w, m.h, 0x00000000u);
        for (const Coin& coin : m.coins) {
            c.fill(coin.x + 3, coin.y, 10, 16, kCoinRim);
            c.fill(coin.x, coin.y + 3, 16, 10, kCoinRim);
            c.fill(coin.x + 3, coin.y + 2, 10, 12, kCoinFace);
            c.fill(coin.x + 2, coin.y + 3, 12, 10, kCoinFace);
        }
        ok = c.save(root + "/items/money" + std::to_string(n) + ".png") && ok;
    }
    return ok;
}

// One colour of a family's run of pictures: the base colour, each channel moved by step x i (wrapping).
uint32_t shade(uint32_t base, int i, int step) {
    uint32_t out = base & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8)
        out |= ((((base >> shift) & 0xFFu) + static_cast<uint32_t>(step * i)) & 0xFFu) << shift;
    return out;
}

const fakegame::Goods* goodsOf(int sid) {
    for (const fakegame::Goods& g : fakegame::kGoods)
        if (g.id == sid) return &g;
    return nullptr;
}

}  // namespace

int writeItemContent(const std::string& root) {
    json items = json::array();
    std::map<int, std::pair<int, uint32_t>> pictureOf;  // item id -> its picture number and colour
    auto add = [&](json r, uint32_t colour) {
        pictureOf[r["sid"].get<int>()] = {r["pic"].get<int>(), colour};
        items.push_back(std::move(r));
    };
    for (const Item& it : kItems)
        add(row(it.sid, it.pic, it.level, it.wear, it.name, it.nameZh, it.text, it.textZh), it.colour);
    for (int i = 0; i < 4; ++i)
        add(row(845 + i, 42 + i, 1, 126, kStones[i].name, kStones[i].nameZh, "강화 재료", "强化材料"), kStones[i].colour);
    // The rune items, named where the fake world hands them out ("/runes"), and the blessing gem.
    const std::map<int, std::pair<const char*, const char*>> runeNames = {
        {1476, {"미감정 룬", "未鉴定符文"}},   {1477, {"룬 조각", "符文碎片"}},
        {1479, {"희귀 룬 상자", "稀有符文箱"}}, {1480, {"영웅 룬 상자", "英雄符文箱"}},
        {1481, {"룬 보호부", "符文保护符"}},   {983, {"축복 보석", "祝福宝石"}}};
    for (int sid = 1473; sid <= 1482; ++sid) {
        const auto named = runeNames.find(sid);
        add(row(sid, sid - 1427, 1, 101,
                named != runeNames.end() ? named->second.first : "룬 " + std::to_string(sid - 1472),
                named != runeNames.end() ? named->second.second : "符文 " + std::to_string(sid - 1472),
                "룬 창을 열어요", "打开符文窗口"),
            shade(0xFF6030A0u, sid - 1473, 12));
    }
    add(row(983, 56, 1, 101, runeNames.at(983).first, runeNames.at(983).second, "룬 합성을 도와요", "辅助符文合成"),
        0xFFF0A0C0u);
    // Level-100 armour: five parts (wear 1-5) in eight sets, each set in its own colour.
    for (int sid = 1053; sid <= 1092; ++sid) {
        const int part = (sid - 1053) % 5 + 1;
        add(row(sid, sid - 996, 100, part, "100레벨 방어구 " + std::to_string(sid), "百级防具 " + std::to_string(sid),
                "환원할 수 있어요", "可以还原"),
            shade(shade(0xFF705030u, (sid - 1053) / 5, 28), part, 6));
    }
    for (const ShopGoods& g : kShopGoods) {
        const fakegame::Goods* sold = goodsOf(g.sid);
        if (!sold) {
            std::fprintf(stderr, "item %d: not among the shop's goods\n", g.sid);
            return 1;
        }
        json r = row(g.sid, fakegame::goodsPicture(sold->id), sold->level, sold->wear, g.name, g.nameZh, "상점에서 팔아요",
                     "商店出售");
        r["cls"] = sold->cls;
        r["price"] = sold->price;
        add(std::move(r), g.colour);
    }
    const std::string text = json{{"items", items}}.dump(1) + "\n";
    kovrane::platform::makeDirectories(root);
    if (!kovrane::platform::writeFileAtomic(root + "/items.json", text)) {
        std::fprintf(stderr, "cannot write %s/items.json\n", root.c_str());
        return 1;
    }
    bool ok = true;
    // Each picture is one item's: a number drawn for two items would show one item in another's colour.
    std::map<int, int> drawnFor;  // picture number -> item id
    auto draw = [&](int pic, int sid, uint32_t colour) {
        const auto [at, fresh] = drawnFor.emplace(pic, sid);
        if (!fresh) {
            if (at->second == sid) return;
            std::fprintf(stderr, "items/pic%d.png drawn for two items\n", pic);
            ok = false;
            return;
        }
        Canvas c(40, 40);
        c.fill(0, 0, 40, 40, 0xFF202020u);
        c.fill(3, 3, 34, 34, colour);
        ok = c.save(root + "/items/pic" + std::to_string(pic) + ".png") && ok;
    };
    for (const auto& [sid, picture] : pictureOf) draw(picture.first, sid, picture.second);
    // A floor item is drawn by its id, the look the fake server sends for it.
    std::vector<int32_t> floorItems(std::begin(fakegame::kDropItems), std::end(fakegame::kDropItems));
    floorItems.push_back(fakegame::kEntryFloorItem);
    for (int32_t sid : floorItems) {
        const auto it = pictureOf.find(sid);
        if (it == pictureOf.end()) {
            std::fprintf(stderr, "floor item %d: not in the item table\n", sid);
            ok = false;
            continue;
        }
        draw(sid, sid, it->second.second);
    }
    ok = writeMoneyPictures(root) && ok;
    return ok ? 0 : 1;
}
