// The text rows of the four upgrade boards and the bag-side line, in Chinese, one case per row of their tables.

#include "improve/Boards.h"
#include "tests/ui/window_support.h"

namespace kovrane::test {
namespace {

// Fixture for the row tests. SetUp names a handful of items, then each test builds a bag with put,
// points at cells with target and material, and compares the text the game gives back. The tables
// share one Game across their rows, so each loop resets the fields its rows touch before it runs
// the row's setup. A new table has to do the same, or its rows would depend on their order.
struct BoardRowsTest : ::testing::Test {
    // GoogleTest builds a new fixture for each TEST_F, so nothing carries over from one test to
    // the next, only from row to row inside a test.
    std::unique_ptr<Game> g = worldGame();
    void SetUp() override {
        // Language 1 gives the Chinese texts that the tables expect.
        g->language = 1;
        g->items.bagRows = 5;
        // Levels 40 and 60 sit on either side of the limit of 50 for the small stones 1012 and
        // 1013. Of the weapons 100 and 105, only the first takes a small stone; the armour pair
        // 101 and 106 splits the same way.
        info(100, 1, "剑", 40);
        info(105, 1, "大剑", 60);
        info(101, 3, "甲", 40);
        info(106, 3, "重甲", 60);
        info(102, 6, "戒指", 1);
        info(103, 130, "守护", 1);
        // The level-100 armour that the restore, slot and stone rows work on.
        info(1060, 3, "百级甲", 100);
        // Materials are named after their ids, so an expected text shows which item's name was
        // filled in. "需要M10941个" reads as the name M1094 followed by "1个".
        for (int32_t id : {798, 799, 800, 801, 802, 845, 846, 847, 848, 861, 964, 1006, 1012, 1013, 1051, 1093, 1094,
                           1096, 1144})
            info(id, 0, "M" + std::to_string(id), 1);
    }
    // Writes the name to both name fields, so a row gets the same item name whichever one the code
    // reads.
    void info(int32_t id, int32_t wear, const std::string& name, int32_t level) {
        ItemInfo& i = g->data.items[id];
        i.sid = id;
        i.wear = wear;
        i.name = i.nameZh = name;
        i.level = level;
    }
    // Replaces the whole record, so grade, state and options go back to their defaults. The
    // returned reference points into the bag itself, which lets a row set those fields afterwards.
    // The cell index is not checked.
    ItemRecord& put(int32_t cell, int32_t id, int32_t count = 1) {
        g->items.bag[static_cast<size_t>(cell)] = ItemRecord{id, count};
        return g->items.bag[static_cast<size_t>(cell)];
    }
    void target(int32_t cell) { g->items.selectedBagCell = cell; }
    // Copies the item id out of the bag at the moment of the call, so put must come first. Called
    // earlier, it would store the id of whatever the cell held before.
    void material(int32_t cell) {
        g->improve.targetUseCell = cell;
        g->improve.targetUseItem = g->items.bag[static_cast<size_t>(cell)].itemId;
    }
};

// Gold marks a row that can go ahead, red a refusal or too little money, light blue a prompt to
// pick something, and pink the finished remodel.
constexpr uint32_t rowsGold = packTextColor(255, 190, 40), rowsRed = packTextColor(255, 120, 110),
                   rowsHint = packTextColor(190, 230, 255), rowsPink = packTextColor(255, 140, 220);

// Covers what the row says with a target and a material, with only one of them, and with neither.
// With only a material, the text also depends on whether some bag cell suits it: stone 847 asks
// for a weapon when cell 4 holds item 100, while stone 845 says there is none when that cell holds
// armour.
TEST_F(BoardRowsTest, EnhancementInfoRows) {
    struct Case {
        const char* what;
        // Takes the fixture as an argument, so the lambdas need no capture and can call put,
        // target and material on it.
        std::function<void(BoardRowsTest&)> setup;
        std::string text;
        uint32_t colour;
    };
    // Some rows sit right on a limit. The remodel costs 2,000,000, so 1,999,999 turns it red,
    // while 500 DN against a cost of 500 stays gold. A non-zero options[4] raises the lines kept
    // by a restore from 3 to 4. Stone 1012 is free even with enhanceCost at 500, and a grade 4
    // piece shows 0/9 although its options[5] is 6.
    const std::vector<Case> cases = {
        {"restore, three lines", [](BoardRowsTest& t) { auto& r = t.put(0, 1060); r.grade = 12; t.target(0); t.put(1, 1144); t.material(1); },
         "保留前3条属性，清除强化和幻石", rowsGold},
        {"restore, four lines", [](BoardRowsTest& t) { auto& r = t.put(0, 1060); r.grade = 12; r.options[4] = 7; t.target(0); t.put(1, 1144); t.material(1); },
         "保留前4条属性，清除强化和幻石", rowsGold},
        {"remodel short of money", [](BoardRowsTest& t) { auto& r = t.put(0, 100); r.grade = 2; r.options[0] = 1; r.options[1] = 2; t.target(0); t.put(1, 861); t.material(1); t.g->items.money = 1999999; },
         "改造成粉色3排（新属性随机）  费用 2,000,000 DN", rowsRed},
        {"small stone", [](BoardRowsTest& t) { t.put(0, 100).options[5] = 3; t.target(0); t.put(1, 1012); t.material(1); t.g->improve.enhanceCost = 500; },
         "强化 3/9   免费", rowsGold},
        {"stone with its cost, grade 4 shows level 0", [](BoardRowsTest& t) { auto& r = t.put(0, 101); r.grade = 4; r.options[5] = 6; t.target(0); t.put(1, 846); t.material(1); t.g->improve.enhanceCost = 500; t.g->items.money = 500; },
         "强化 0/9   费用 500 DN", rowsGold},
        {"remodel finished", [](BoardRowsTest& t) { t.put(0, 100).grade = 1; t.target(0); t.put(1, 861); t.material(1); },
         "粉色3排属性 完成！", rowsPink},
        {"remodel of another grade", [](BoardRowsTest& t) { t.put(0, 100).grade = 3; t.target(0); t.put(1, 861); t.material(1); },
         "只有蓝色2排属性的武器和防具可以改造", rowsRed},
        {"small weapon stone on a level-60 weapon", [](BoardRowsTest& t) { t.put(0, 105); t.target(0); t.put(1, 1012); t.material(1); t.g->improve.enhanceCost = 5; },
         "袖珍石头只能强化50级以下的装备", rowsRed},
        {"small armour stone on a level-60 weapon", [](BoardRowsTest& t) { t.put(0, 105); t.target(0); t.put(1, 1013); t.material(1); t.g->improve.enhanceCost = 5; },
         "袖珍灵石用于武器，袖珍晶石用于防具", rowsRed},
        {"restore without a target", [](BoardRowsTest& t) { t.put(1, 1144); t.material(1); },
         "请选择背包里的百级防具", rowsHint},
        {"target, no material", [](BoardRowsTest& t) { t.put(0, 100); t.target(0); },
         "请点背包里的灵石（武器）或晶石（防具）", rowsHint},
        {"stone without its cost", [](BoardRowsTest& t) { t.put(0, 100); t.target(0); t.put(1, 845); t.material(1); },
         "灵石用于武器，晶石用于防具", rowsRed},
        {"nothing picked", [](BoardRowsTest&) {}, "请点背包里的装备和灵石·晶石", rowsHint},
        {"remodel, a cell suits", [](BoardRowsTest& t) { auto& r = t.put(4, 101); r.grade = 2; r.options[0] = 1; r.options[3] = 1; t.put(1, 861); t.material(1); },
         "请点背包里要改造的装备", rowsHint},
        {"weapon stone, a cell suits", [](BoardRowsTest& t) { t.put(4, 100); t.put(1, 847); t.material(1); },
         "请点背包里要强化的武器", rowsHint},
        {"armour stone, a cell suits", [](BoardRowsTest& t) { t.put(4, 101); t.put(1, 846); t.material(1); },
         "请点背包里要强化的防具", rowsHint},
        {"small weapon stone, none suits", [](BoardRowsTest& t) { t.put(4, 105); t.put(1, 1012); t.material(1); },
         "背包里没有50级以下的武器", rowsRed},
        {"small armour stone, none suits", [](BoardRowsTest& t) { t.put(4, 106); t.put(1, 1013); t.material(1); },
         "背包里没有50级以下的防具", rowsRed},
        {"remodel, none suits", [](BoardRowsTest& t) { t.put(4, 100); t.put(1, 861); t.material(1); },
         "背包里没有蓝色2排属性的装备", rowsRed},
        {"weapon stone, no weapon", [](BoardRowsTest& t) { t.put(4, 101); t.put(1, 845); t.material(1); },
         "背包里没有武器 · 穿着的请先卸下", rowsRed},
        {"armour stone, only weapons", [](BoardRowsTest& t) { t.put(4, 100); t.put(1, 846); t.material(1); },
         "背包里没有防具 · 穿着的请先卸下", rowsRed},
    };
    for (const Case& c : cases) {
        g->items.bag = {};
        // -1 means nothing is picked. The rows that set no target or no material rely on it.
        g->items.selectedBagCell = g->improve.targetUseCell = g->improve.targetUseItem = -1;
        // The row "stone without its cost" leaves this at 0 and expects the usage hint in place of
        // a price.
        g->improve.enhanceCost = 0;
        // Well above the 2,000,000 of a remodel, so only a row that lowers the money itself can
        // run short.
        g->items.money = 10000000;
        g->items.bagToolKind = -1;
        // Runs after the resets, so whatever a row sets here wins over the defaults above.
        c.setup(*this);
        const BoardRow row = enhanceInfoRow(*g);
        // EXPECT lets the loop go on after a mismatch, and the row's label tells which one failed.
        EXPECT_EQ(row.text, c.text) << c.what;
        EXPECT_EQ(row.colour, c.colour) << c.what;
    }
}

// Slot 0 holds the accessory to improve, slots 1 and 2 the merge materials and slot 3 the stone.
// Each row fills some of them and checks the line, the returned state and the short flag together.
TEST_F(BoardRowsTest, AccessoryCostLines) {
    struct Case {
        const char* what;
        // A 2 in m2 is not used as a level: it stands for a material of the base's level with a
        // different attribute.
        int32_t level, stone, m1, m2;  // levels of the materials, -1 none
        int32_t money;
        std::string text;
        // 1 for a merge, 2 for stones 799 and 802, 11 for stone 1006, and 0 when nothing can be
        // done. Lack of money does not change it: stone 802 with 100 DN still gives 2.
        int32_t state;
        // Set for a refusal as well as for too little money, so it has to be read together with
        // the state. A lone +6 gives state 0 with the flag clear.
        bool isShort;
    };
    const Case cases[] = {
        {"merge of three +0", 0, -1, 0, 0, 100000, "+0 → +2   费用 3,000 DN", 1, false},
        {"merge of three +3", 3, -1, 3, 3, 100000, "+3 → +4   费用 3,000 DN", 1, false},
        {"merge with another level", 3, -1, 3, 2, 100000, "相同属性 · 相同阶段 3个", 0, true},
        {"merge from +5", 5, -1, 5, 5, 100000, "+5以后 魔法石 · 碎片", 0, true},
        {"stone 799 on +6", 6, 799, -1, -1, 100000, "+6 → +7   成功率 40%   费用 3,000 DN", 2, false},
        {"stone 799 past the table", 7, 799, -1, -1, 100000, "+8 最高", 0, true},
        {"stone 798 below +5", 4, 798, -1, -1, 100000, "需要+5", 0, true},
        {"stone 802 on +6", 6, 802, -1, -1, 100000, "需要+5", 0, true},
        {"stone 802 on +5", 5, 802, -1, -1, 100, "+5 → +8   成功率 12%   费用 3,000 DN", 2, true},
        {"stone 1006 on +8 with 0 DN", 8, 1006, -1, -1, 0, "+8   费用 9,000 DN", 11, true},
        {"stone 1006 on +7", 7, 1006, -1, -1, 100000, "需要+8", 0, true},
        {"a +6 alone", 6, -1, -1, -1, 100000, "+5以后 魔法石 · 碎片", 0, false},
    };
    for (const Case& c : cases) {
        g->items.bag = {};
        // Empties all four slots. accessoryItems is not cleared; pick writes it along with the
        // cell for each slot a row uses.
        g->improve.accessoryCells.fill(-1);
        g->improve.accessoryCost = 3000;
        // Stone 1006 on a +8 shows this price; the merges and the other stones show the 3,000 of
        // accessoryCost.
        g->improve.accessoryPlus8Cost = 9000;
        // In hundredths of a percent and shown without the fraction: 1250 is 12.5% and appears as
        // 12%.
        g->improve.accessoryLeapRate = 1250;
        // The first entry belongs to +5, the second to +6. Stone 799 on +6 therefore reads 4000
        // and shows 40%, and a +7 is past the end, which gives "+8 最高".
        g->improve.accessoryRates = {5000, 4000};
        g->items.money = c.money;
        // Fills a slot directly and not through pickAccessoryCell, so a row can set up
        // combinations without going through the picking rules, which AccessoryPicks tests. It
        // reads c from the loop, so it has to be made anew for each row.
        auto pick = [&](size_t i, int32_t cell, int32_t id, int32_t level) {
            ItemRecord& r = put(cell, id);
            r.options[5] = static_cast<uint8_t>(level);
            // options[0] is the attribute, 4 for all pieces except the third one in a row whose m2
            // is 2, which gets 9. The merge is then refused for the attribute alone.
            r.options[0] = static_cast<uint8_t>(c.m2 == 2 && i == 2 ? 9 : 4);
            g->improve.accessoryCells[i] = cell;
            g->improve.accessoryItems[i] = id;
        };
        pick(0, 0, 102, c.level);
        if (c.stone >= 0) pick(3, 3, c.stone, 0);
        if (c.m1 >= 0) pick(1, 1, 102, c.m1);
        // For an m2 of 2 this passes the base's own level. In the row with base +3 all three
        // pieces are +3 and only options[0] differs.
        if (c.m2 >= 0) pick(2, 2, 102, c.m2 == 2 ? c.level : c.m2);
        std::string text;
        bool isShort = false;
        // Has to come before the two checks below, because the call fills text and isShort.
        EXPECT_EQ(g->accessoryCostLine(text, isShort), c.state) << c.what;
        EXPECT_EQ(text, c.text) << c.what;
        EXPECT_EQ(isShort, c.isShort) << c.what;
    }
}

// One sequence on a single bag, where each step builds on the slots the previous one left, so the
// steps cannot be reordered.
TEST_F(BoardRowsTest, AccessoryPicks) {
    g->items.bagToolKind = -3;
    g->improve.boardKind = 1;
    g->improve.accessoryCost = 10;
    // Four equal accessories, one more than a merge takes, so the last pick has no free slot.
    for (int32_t c = 0; c < 4; ++c) put(c, 102);
    put(4, 799);
    put(5, 102, 2);
    // Tried while all slots are still empty, so the refusal can only come from the count of 2.
    g->pickAccessoryCell(5);
    EXPECT_EQ(g->improve.accessoryCells[0], -1) << "a stack of two is not picked";
    // Cell 0 becomes the base and cells 1 and 2 the materials. Cell 3 finds both material slots
    // taken and replaces the second, which gives 0, 1, 3.
    for (int32_t c = 0; c < 4; ++c) g->pickAccessoryCell(c);
    EXPECT_EQ(g->improve.accessoryCells, (std::array<int32_t, 4>{0, 1, 3, -1})) << "the third replaces material 2";
    // Merging and using a stone exclude each other: the stone goes to slot 3, the base stays and
    // slots 1 and 2 are emptied.
    g->pickAccessoryCell(4);
    EXPECT_EQ(g->improve.accessoryCells, (std::array<int32_t, 4>{0, -1, -1, 4})) << "a stone clears both materials";
    // Swaps the item under the picked cell. The slot still points at cell 4, but the id noted when
    // it was picked was 799.
    g->items.bag[4] = ItemRecord{798, 1};
    g->validateUpgradeSelection();
    EXPECT_EQ(g->improve.accessoryCells[3], -1) << "another item in the stone's cell";
}

// Runs armourBoardHint for board kinds 16 to 23, each with its own conditions on target, material
// and cost.
TEST_F(BoardRowsTest, ArmourHints) {
    struct Case {
        const char* what;
        // Picks the board, and with it the rules and the entries of armourBoardValues that apply.
        int32_t kind;
        std::function<void(BoardRowsTest&)> setup;
        std::string text, note;
        bool error;
        // Whether the action could go ahead: a non-zero kind came back and no error was raised.
        bool ready;
    };
    // In armourBoardValues, entries 0 and 1 are the money and battle experience of board 16,
    // entries 3, 4 and 6 the money for boards 18, 19 and 21, and entry 7 the lowest level for
    // board 21. A stone for board 18 must be exactly one level up: 15 fits state 14 but not state
    // 12. A grade 4 piece counts as +0 even with options[5] at 9.
    const std::vector<Case> cases = {
        {"need 9 against +8", 21, [](BoardRowsTest& t) { t.g->improve.armourBoardValues[7] = 9; auto& r = t.put(0, 101); r.grade = 3; r.options[5] = 8; t.target(0); },
         "需要+9以上（现在+8）", "", true, false},
        {"conversion material of count 2", 16, [](BoardRowsTest& t) { t.put(0, 101).options[5] = 7; t.target(0); auto& m = t.put(1, 106, 2); m.grade = 3; m.state = 2; m.options[5] = 7; t.material(1); },
         "材料只能是已材料化的金色+7防具", "", true, false},
        {"conversion ready", 16, [](BoardRowsTest& t) { t.put(0, 101).options[5] = 7; t.target(0); auto& m = t.put(1, 106); m.grade = 3; m.state = 2; m.options[5] = 7; t.material(1); t.put(2, 1093); t.g->improve.armourBoardValues[0] = 5000; t.g->improve.armourBoardValues[1] = 300; },
         "5,000 DN · 战斗经验 300 · 冰魂1个", "材料防具和冰魂会消失 · 强化从+0重新开始", false, true},
        {"slot opener missing", 17, [](BoardRowsTest& t) { auto& r = t.put(0, 1060); r.grade = 12; r.options[5] = 7; t.target(0); },
         "需要M10941个", "", true, false},
        {"increaser one level up", 18, [](BoardRowsTest& t) { auto& r = t.put(0, 1060); r.grade = 12; r.state = 14; t.target(0); t.put(1, 1096).options[0] = 15; t.material(1); t.g->improve.armourBoardValues[3] = 800; },
         "800 DN · 成功率约75%", "失败时幻石也会消失1个", false, true},
        {"increaser two levels up", 18, [](BoardRowsTest& t) { auto& r = t.put(0, 1060); r.grade = 12; r.state = 12; t.target(0); t.put(1, 1096).options[0] = 15; t.material(1); },
         "只能放同种类、高一级的幻石", "", true, false},
        {"change with code 23", 19, [](BoardRowsTest& t) { auto& r = t.put(0, 1060); r.grade = 12; r.state = 5; t.target(0); auto& m = t.put(1, 1096); m.options[0] = 23; m.options[5] = 1; t.material(1); t.g->improve.armourBoardValues[4] = 100; },
         "100 DN · 成功率约82%", "失败时幻石也会消失1个", false, true},
        {"merge of level 10", 20, [](BoardRowsTest& t) { auto& r = t.put(0, 1096); r.options[0] = 12; r.options[5] = 10; t.target(0); auto& m = t.put(1, 1096); m.options[0] = 12; m.options[5] = 10; t.material(1); },
         "不能再升级了", "", true, false},
        {"materialise a blue +7", 21, [](BoardRowsTest& t) { auto& r = t.put(0, 101); r.grade = 2; r.options[5] = 7; t.target(0); t.g->improve.armourBoardValues[6] = 50; },
         "50 DN", "百级转换的材料只能用金色防具", false, true},
        {"undo on a plain piece", 22, [](BoardRowsTest& t) { t.put(0, 101).options[5] = 7; t.target(0); },
         "只有已材料化的防具可以解除", "", true, false},
        {"restore of 1093", 23, [](BoardRowsTest& t) { auto& r = t.put(0, 1093); r.grade = 12; t.target(0); },
         "请选择可还原的百级防具", "", true, false},
        {"restore ready", 23, [](BoardRowsTest& t) { auto& r = t.put(0, 1060); r.grade = 12; t.target(0); t.put(1, 1144); t.material(1); },
         "保留前3条属性 · 消耗1个还原道具", "强化归零，清除幻石和已开启的孔位", false, true},
        {"grade 4 counts as +0", 22, [](BoardRowsTest& t) { auto& r = t.put(0, 101); r.grade = 4; r.state = 2; r.options[5] = 9; t.target(0); },
         "需要+7以上（现在+0）", "", true, false},
    };
    for (const Case& c : cases) {
        g->items.bag = {};
        g->items.selectedBagCell = g->improve.targetUseCell = g->improve.targetUseItem = -1;
        // With all entries zero, the last row, for board 22, still asks for +7, so that limit does
        // not need a value here.
        g->improve.armourBoardValues = {};
        g->items.money = 100000;
        g->items.bagToolKind = 3;
        g->improve.boardKind = c.kind;
        c.setup(*this);
        std::string text, note;
        bool error = false;
        const int32_t kind = g->armourBoardHint(text, note, error);
        EXPECT_EQ(text, c.text) << c.what;
        EXPECT_EQ(note, c.note) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
        // The kind itself is not compared, only whether it is zero, so ready stands for the pair
        // of kind and error.
        EXPECT_EQ(kind != 0 && !error, c.ready) << c.what;
    }
}

// The two text lines, the error flag and the returned action code of the guardian board.
TEST_F(BoardRowsTest, GuardianHints) {
    struct Case {
        const char* what;
        std::function<void(BoardRowsTest&)> setup;
        std::string first, second;
        // Independent of the result: with 1,999 DN against a cost of 2,000 the code is still 8 and
        // only this flag stops the action.
        bool error;
        // 15 to add an attribute, 8 to raise the stage, 0 when neither can start.
        int32_t result;
    };
    // Makes a guardian that already has an attribute and puts it in cell 0 as the target.
    // options[0] is what counts as having one: a guardian without it is told that it cannot be
    // upgraded.
    auto guardian = [](BoardRowsTest& t, int32_t stage) {
        auto& r = t.put(0, 103);
        r.grade = 9;
        r.options[0] = 5;
        r.options[5] = static_cast<uint8_t>(stage);
        t.target(0);
    };
    // The rate table is read by the current stage: stage 1 with rates 9000, 5000 and 100 shows
    // 50%, stage 0 shows 90%. A stage without an entry counts as the highest, so an empty table
    // gives that text even at stage 0. A missing material leaves the text as it is but makes the
    // result 0.
    const std::vector<Case> cases = {
        {"worn guardian", [](BoardRowsTest& t) { t.g->items.bodySlots[4] = ItemRecord{103, 1}; }, "佩戴中的守护要先卸下", "", false, 0},
        {"no target", [](BoardRowsTest&) {}, "请点背包里的守护", "", false, 0},
        {"not a guardian", [](BoardRowsTest& t) { t.put(0, 100); t.target(0); }, "这不是守护", "", true, 0},
        {"attribute first", [](BoardRowsTest& t) { t.put(0, 103); t.target(0); t.put(1, 1051); t.material(1); },
         "使用M10511个 · 追加属性", "失败时M1051也会消失", false, 15},
        {"no attributes", [](BoardRowsTest& t) { t.put(0, 103); t.target(0); }, "没有属性的守护不能升级", "", true, 0},
        {"stage 2 of 2", [&](BoardRowsTest& t) { guardian(t, 2); }, "已经是2阶段（最高）", "", true, 0},
        {"stage 1 with three rates", [&](BoardRowsTest& t) { guardian(t, 1); t.g->improve.guardianStageRates = {9000, 5000, 100}; t.g->improve.guardianMaxStage = 3; t.put(1, 964); t.material(1); },
         "阶段 1/3   成功率 50%   费用 2,000 DN", "失败会降回0阶段 · 消耗M9641个", false, 8},
        {"stage 0 without a material", [&](BoardRowsTest& t) { guardian(t, 0); t.g->improve.guardianStageRates = {9000}; },
         "阶段 0/2   成功率 90%   费用 2,000 DN", "1阶段失败会降回0阶段 · 消耗M9641个", false, 0},
        {"stage 0 with no rate table", [&](BoardRowsTest& t) { guardian(t, 0); }, "已经是0阶段（最高）", "", true, 0},
        {"short of money", [&](BoardRowsTest& t) { guardian(t, 0); t.g->improve.guardianStageRates = {9000}; t.g->items.money = 1999; t.put(1, 964); t.material(1); },
         "阶段 0/2   成功率 90%   费用 2,000 DN", "1阶段失败会降回0阶段 · 消耗M9641个", true, 8},
    };
    for (const Case& c : cases) {
        g->items.bag = {};
        // The first row wears a guardian, and without this reset the row after it, with no target,
        // would still find it on the body.
        g->items.bodySlots = {};
        g->items.selectedBagCell = g->improve.targetUseCell = g->improve.targetUseItem = -1;
        g->improve.guardianStageRates.clear();
        g->improve.guardianMaxStage = 2;
        g->improve.guardianStageCost = 2000;
        g->items.money = 100000;
        g->items.bagToolKind = -2;
        c.setup(*this);
        std::string first, second;
        bool error = false;
        EXPECT_EQ(g->guardianBoardHint(first, second, error), c.result) << c.what;
        EXPECT_EQ(first, c.first) << c.what;
        EXPECT_EQ(second, c.second) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
    }
}

// The shorter form of the boards beside the bag: a title, one line and the label of the button.
TEST_F(BoardRowsTest, BagSideLines) {
    // These three items are needed only here, so they are added on top of the fixture's own.
    info(110, 123, "臂", 1);
    info(111, 126, "锆", 1);
    info(1236, 0, "利", 1);
    struct Case {
        const char* what;
        std::function<void(BoardRowsTest&)> setup;
        // Empty when the action cannot start. The line does not change with it: a part at +6 needs
        // two of item 1236, and with one the text is the same but the button is blank.
        std::string title, line, button;
    };
    // The zircon row counts the non-zero entries among the part's options: 1, 2 and 4 are set, so
    // it shows 3/4. Board 37 needs a stack of 5, so 4 leaves the button blank. Once armed, the
    // button asks for confirmation.
    const std::vector<Case> cases = {
        {"part level 6 with two 1236", [](BoardRowsTest& t) { t.g->improve.boardKind = 7; t.put(0, 110).options[5] = 6; t.target(0); t.put(1, 1236, 2); t.material(1); },
         "机械身体强化", "+6→+7  成功率60%  700 DN  利塔鳞2个", "强化"},
        {"part level 6 with one 1236", [](BoardRowsTest& t) { t.g->improve.boardKind = 7; t.put(0, 110).options[5] = 6; t.target(0); t.put(1, 1236, 1); t.material(1); },
         "机械身体强化", "+6→+7  成功率60%  700 DN  利塔鳞2个", ""},
        {"three fitted and a zircon", [](BoardRowsTest& t) { t.g->improve.boardKind = 7; auto& r = t.put(0, 110); r.options[1] = r.options[2] = r.options[4] = 1; t.target(0); t.put(1, 111); t.material(1); },
         "机械身体强化", "锆石 3/4  成功率2%  700 DN  战斗经验40", "强化"},
        {"guardian without a material", [](BoardRowsTest& t) { t.put(0, 103).options[5] = 1; t.target(0); },
         "守护升级", "阶段 1/2   2,000 DN", ""},
        {"plain enhancement", [](BoardRowsTest& t) { t.put(0, 100); t.target(0); t.g->improve.weaponEnhanceCost = 5000; },
         "强化", "强化 0/9   费用 5,000 DN", "强化"},
        {"stone on the bag side", [](BoardRowsTest& t) { t.put(0, 100).options[5] = 2; t.target(0); t.put(1, 845); t.material(1); t.g->improve.enhanceCost = 800; },
         "强化", "强化 2/9   M845   费用 800 DN", "强化"},
        {"a stack of 4", [](BoardRowsTest& t) { t.g->improve.boardKind = 37; t.put(0, 964, 4); t.target(0); }, "合成", "", ""},
        {"a stack of 5, armed", [](BoardRowsTest& t) { t.g->improve.boardKind = 37; t.put(0, 964, 5); t.target(0); t.g->improve.targetUseArmed = true; },
         "合成", "", "确定吗？"},
    };
    for (const Case& c : cases) {
        g->items.bag = {};
        // weaponEnhanceCost is not among these resets. The row with stone 845 still runs with the
        // 5,000 set by the row before it and expects the stone's own 800.
        g->items.selectedBagCell = g->improve.targetUseCell = g->improve.targetUseItem = -1;
        g->improve.boardKind = 0;
        g->improve.enhanceCost = 0;
        g->improve.ebodyEnhanceCost = 700;
        g->improve.ebodyEnhanceExp = 40;
        g->improve.guardianStageCost = 2000;
        // Only the last row arms the button; a value left over would turn another row's label into
        // the question.
        g->improve.targetUseArmed = false;
        g->items.bagToolKind = 5;
        c.setup(*this);
        const BagUpgradeView v = bagUpgradeView(*g);
        EXPECT_EQ(v.title, c.title) << c.what;
        EXPECT_EQ(v.line, c.line) << c.what;
        EXPECT_EQ(v.button, c.button) << c.what;
    }
}

}  // namespace
}  // namespace kovrane::test
