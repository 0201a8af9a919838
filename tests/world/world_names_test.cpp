// The generated world's names and pictures as the local world's player meets them: the names and icons of
// what the fake server hands out and drops, the money pictures, and the psionics' names and icons.
#include "support/GeneratedWorld.h"
#include "tests/ui/kit_fixture.h"
#include "combat/PsiNames.h"
#include "world/NameLabels.h"
#include "tools/fakegame/ItemTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace kovrane::test {
namespace {

// The generator's coin colours.
constexpr uint32_t kGenCoinFace = argb(0xF0, 0xC0, 0x30), kGenCoinRim = argb(0x8A, 0x5A, 0x10);

struct GeneratedData : KitFixture {
    GeneratedData() : KitFixture(320, 240) {}
    void SetUp() override {
        KitFixture::SetUp();
        ASSERT_TRUE(copyGeneratedWorld(content.dir.path));
        game->assets.forgetMissing();
        game->data.load();
    }
    int countIn(Rect r, uint32_t colour) const {
        int n = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) n += px(x, y) == colour;
        return n;
    }
};

// Every item the fake server names (tools/fakegame/ItemTables.h: its item tables' rows, the exchange's goods and
// what lies on its floor) has a name and a picture in the generated world. A table row's picture is the content's,
// so the bag shows the same picture before and after the table comes; a floor item is drawn by its id, which must
// be its own picture.
TEST_F(GeneratedData, WhatTheFakeServerNamesHasANameAndItsPicture) {
    struct Named {
        int32_t id, pic;  // pic -1: the content's own
        const char* where;
    };
    std::vector<Named> named;
    for (const auto& s : fakegame::kSupplies) named.push_back({s.id, s.pic, "supplies"});
    for (const auto& p : fakegame::kPieces) named.push_back({p.id, p.pic, "inventory"});
    for (const auto& j : fakegame::kJunk) named.push_back({j.id, j.pic, "bag tools"});
    for (const auto& g : fakegame::kGoods) named.push_back({g.id, fakegame::goodsPicture(g.id), "shop"});
    for (const auto& m : fakegame::kMarketItems) named.push_back({m.id, -1, "exchange"});
    std::vector<int32_t> floor(std::begin(fakegame::kDropItems), std::end(fakegame::kDropItems));
    floor.push_back(fakegame::kEntryFloorItem);
    for (int32_t id : floor) named.push_back({id, id, "floor"});
    ASSERT_GT(named.size(), 40u);
    for (const Named& n : named) {
        SCOPED_TRACE(std::string(n.where) + " item " + std::to_string(n.id));
        const ItemInfo* info = game->data.findItem(n.id);
        ASSERT_NE(info, nullptr);
        EXPECT_FALSE(info->name.empty());
        EXPECT_FALSE(info->nameZh.empty());
        if (n.pic >= 0) {
            EXPECT_EQ(info->pic, n.pic);
        }
        EXPECT_NE(game->itemPicture(itemPictureName(info->pic)), nullptr);
    }
    // A drop's label: the floor item's name is its id.
    EXPECT_EQ(game->itemName(2), "낡은 톱니");
    game->language = 1;
    EXPECT_EQ(game->itemName(4), "能量电池");
}

// Every item of the generated table has a picture of its own (none drawn for two items, none missing) and names the
// classes that may use it, so that its popup's class line is never left empty.
TEST_F(GeneratedData, EveryItemHasAPictureOfItsOwnAndItsClasses) {
    ASSERT_GT(game->data.items.size(), 80u);
    std::map<int32_t, int32_t> itemOfPicture;
    for (const auto& [id, info] : game->data.items) {
        EXPECT_NE(info.cls & 15, 0) << id;
        EXPECT_NE(game->itemPicture(itemPictureName(info.pic)), nullptr) << id;
        const auto [at, fresh] = itemOfPicture.emplace(info.pic, id);
        EXPECT_TRUE(fresh) << "items " << at->second << " and " << id << " share picture " << info.pic;
    }
}

// The blacksmith's dialogues the fake server answers with (tools/fakegame/Travel.cpp: the greeting, the grounds
// and the quest service) exist in both languages.
TEST_F(GeneratedData, TheBlacksmithsDialoguesExistInBothLanguages) {
    for (int32_t id : {100, 101, 104}) {
        const Dialogue* d = game->data.dialogue(id);
        ASSERT_NE(d, nullptr) << id;
        EXPECT_FALSE(d->text.empty()) << id;
        EXPECT_FALSE(d->textZh.empty()) << id;
    }
}

// Money on the floor has a picture for each amount band, and the coin beside an amount is drawn.
TEST_F(GeneratedData, MoneyHasItsPictures) {
    for (const char* label : {"DN999", "DN1000", "DN9999", "DN10000"}) {
        Picture* p = game->itemPicture(moneyPicture(label));
        ASSERT_NE(p, nullptr) << label;
        EXPECT_GT(p->width, 0) << label;
    }
    game->setShownMoney(1500);
    game->drawMoney(10, 100, 17, 0, 0, true, "");
    // The coin box: (10, 100 - 17/6, 17*29/17 + 3 - 3, 17*22/17 + 2) = (10, 98, 29, 24).
    EXPECT_GT(countIn(Rect{10, 98, 29, 24}, kGenCoinFace), 60);
    EXPECT_GT(countIn(Rect{10, 98, 29, 24}, kGenCoinRim), 10);
    for (const std::string& line : content.log()) EXPECT_EQ(line.find("no icon"), std::string::npos) << line;
}

// The psionics the fake character knows and can learn: the name table's name where it has a row, the
// record's own name where not, never the stand-in "PSI n"; each with its round icon.
TEST_F(GeneratedData, PsionicsHaveNamesAndIcons) {
    struct Case {
        int32_t id;
        const char* korean;
        const char* chinese;
        uint32_t colour;
    } cases[] = {
        {30, "GREAT SHIELD", "超级防护", argb(0xFF, 0xC0, 0x40)},
        {12, "MAX HP UP", "生命之光", argb(0x60, 0xE0, 0x70)},
        {5, "PYROKINESIS", "灼焰", argb(0xF0, 0x50, 0x20)},
        {7, "TELEPORT", "传送", argb(0xA0, 0x70, 0xF0)},
        {14, "무기 강화", "武器强化", argb(0xE0, 0xE0, 0xE0)},
        {8, "LIGHTING FIELD", "狂雷", argb(0x40, 0xA0, 0xFF)},
    };
    // Each has a row in the name table, so the Korean list never shows a record's Chinese name.
    ASSERT_EQ(game->data.psiRows.size(), std::size(cases));
    for (const PsiRow& row : game->data.psiRows) EXPECT_NE(findPsiName(row.id), nullptr) << row.id;
    for (const Case& c : cases) {
        game->language = 0;
        EXPECT_EQ(game->psiLabel(c.id), c.korean);
        game->language = 1;
        EXPECT_EQ(game->psiLabel(c.id), c.chinese);
        clear();
        game->drawPsiIcon(c.id, Rect{100, 100, 48, 48}, false);
        EXPECT_EQ(px(124, 124), c.colour) << c.id;
    }
    // A buff of a psionic cast on oneself is no debuff: its row gives the target.
    const auto shield = std::find_if(game->data.psiRows.begin(), game->data.psiRows.end(),
                                     [](const PsiRow& row) { return row.id == 12; });
    ASSERT_NE(shield, game->data.psiRows.end());
    EXPECT_EQ(shield->target, 1);
}

}  // namespace
}  // namespace kovrane::test
