// The generated world's names and pictures as the local world's player meets them: the names and icons of
// what the fake server hands out and drops, the money pictures, and the psionics' names and icons.
#include "support/GeneratedWorld.h"
#include "tests/ui/kit_fixture.h"
#include "combat/PsiNames.h"
#include "world/NameLabels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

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

// Every item id the fake server puts in the bag, wears, boosts with, lays on the floor or drops (tools/fakegame:
// supplies, inventory pieces, the charm, the boosts' items, the floor item 1 and the drops 2-4) has a name and a
// picture.
TEST_F(GeneratedData, WhatTheFakeServerHandsOutHasANameAndAPicture) {
    for (int32_t id : {1, 2, 3, 4, 901, 902, 903, 904, 905, 702, 910, 911}) {
        const ItemInfo* info = game->data.findItem(id);
        ASSERT_NE(info, nullptr) << id;
        EXPECT_FALSE(info->name.empty()) << id;
        EXPECT_FALSE(info->nameZh.empty()) << id;
        EXPECT_NE(game->itemName(id), "#" + std::to_string(id));
        EXPECT_NE(game->itemPicture("items/pic" + std::to_string(info->pic) + ".png"), nullptr) << id;
    }
    // A drop's label: the floor item's name is its id.
    EXPECT_EQ(game->itemName(2), "낡은 톱니");
    game->language = 1;
    EXPECT_EQ(game->itemName(4), "能量电池");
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
