// The upgrade board state: UpgradeWindowNotice with its optional groups, the request shapes of every operation,
// the material rules, the keep and re-pick after a send and the 1500 ms guard.

#include "improve/UpgradeRules.h"
#include "net/Messages.h"
#include "tests/support/Harness.h"
#include "tests/support/ItemPayload.h"
#include "tests/ui/window_support.h"

namespace kovrane::test {
namespace {

// Feeds UpgradeWindowNotice messages to the game and presses the confirm button, then checks the
// board state and the exact bytes of the UpgradeRequest that goes out. The notice's mode lands in
// bagToolKind and, with boardKind, decides which board opens; the target cell and the material
// cell then shape the request. Sending takes two presses, one to arm and one to send. On the
// enhancement board a send also stamps boardSentAt, which holds back further sends until an
// InventoryNotice or the guard time releases it. The last test checks the rule canUpgradeWith on
// its own.
MessageWriter upgradeNotice(int32_t mode) {
    MessageWriter w(msg::UpgradeWindowNotice);
    w.u32(static_cast<uint32_t>(mode)).u32(5000).u32(7000).u8(9);
    return w;
}

// The amounts are easy to tell apart: 100 and 200 land in ebodyEnhanceCost and ebodyEnhanceExp,
// 300 in guardianStageCost. Groups are known by position alone, so a later group can only be sent
// after this one.
void upgradeKindGroup(MessageWriter& w, uint8_t kind) { w.u8(kind).u32(100).u32(200).u32(300); }
void upgradeArmourGroup(MessageWriter& w) {
    for (uint32_t i = 0; i < 8; ++i) w.u32(10 + i);
}

struct UpgradeNoticeTest : WindowFixture {};

TEST_F(UpgradeNoticeTest, ThirteenBytesOpenTheEnhancementBoardWithTheDefaults) {
    // Stale values from an earlier board. The groups that would set them are missing from this
    // message, so they must fall back to the defaults. The head is 4 + 4 + 4 + 1 = 13 bytes.
    g->improve.boardKind = 16;
    g->improve.enhanceCost = 77;
    g->improve.guardianMaxStage = 5;
    g->improve.boardSentAt = 9;
    g->onPacket(upgradeNotice(-1).bytes);
    EXPECT_EQ(g->items.bagToolKind, -1);
    EXPECT_EQ(g->improve.weaponEnhanceCost, 5000);
    EXPECT_EQ(g->improve.armourEnhanceCost, 7000);
    EXPECT_EQ(g->improve.maxEnhanceLevel, 9);
    EXPECT_EQ(g->improve.boardKind, 0);
    EXPECT_EQ(g->improve.enhanceCost, 0);
    EXPECT_EQ(g->improve.guardianMaxStage, 2);
    EXPECT_EQ(g->improve.boardSentAt, 0u);
    EXPECT_TRUE(g->items.inventoryWindow.open);
    EXPECT_TRUE(g->sharedBoardOpen());
}

TEST_F(UpgradeNoticeTest, EveryGroupIsReadWhenItsBytesAreThere) {
    MessageWriter w = upgradeNotice(-2);
    upgradeKindGroup(w, 0);
    upgradeArmourGroup(w);
    w.u32(4000);                                     // enhancement cost
    w.u8(3).u8(4).u16(9000).u16(static_cast<uint16_t>(-1));  // stage rates: four announced, two sent
    // Rates are signed 16-bit numbers, so 0xFFFF comes out as -1. The count byte says 4 but the
    // list ends after 2, and those 2 stay.
    g->onPacket(w.bytes);
    EXPECT_EQ(g->improve.ebodyEnhanceCost, 100);
    EXPECT_EQ(g->improve.ebodyEnhanceExp, 200);
    EXPECT_EQ(g->improve.guardianStageCost, 300);
    EXPECT_EQ(g->improve.armourBoardValues[7], 17);
    EXPECT_EQ(g->improve.enhanceCost, 4000);
    EXPECT_EQ(g->improve.guardianMaxStage, 3);
    EXPECT_EQ(g->improve.guardianStageRates, (std::vector<int32_t>{9000, -1})) << "a cut list keeps what was read";
}

TEST_F(UpgradeNoticeTest, TheAccessoryGroupOpensOnlyKindOne) {
    for (uint8_t kind : {uint8_t{16}, uint8_t{1}}) {
        MessageWriter w = upgradeNotice(-3);
        upgradeKindGroup(w, kind);
        upgradeArmourGroup(w);
        w.u32(0);
        w.u32(3000).u32(9000).u16(static_cast<uint16_t>(-5)).u8(3).u16(5000).u16(4000);
        g->items.classicStatusWindow.open = true;
        g->onPacket(w.bytes);
        EXPECT_EQ(g->improve.accessoryCost, kind == 1 ? 3000 : 0);
        EXPECT_EQ(g->improve.accessoryPlus8Cost, 9000);
        EXPECT_EQ(g->improve.accessoryLeapRate, -5);
        EXPECT_EQ(g->improve.accessoryRates, (std::vector<int32_t>{5000, 4000}));
        EXPECT_EQ(g->accessoryBoardOpen(), kind == 1);
        EXPECT_EQ(g->items.classicStatusWindow.open, kind != 1) << "only the accessory board closes it on mode -3";
    }
    // Field 9 with kind 16 on a positive mode: the armour board.
    MessageWriter w = upgradeNotice(4);
    upgradeKindGroup(w, 16);
    upgradeArmourGroup(w);
    w.u32(0).u32(3000).u32(9000).u16(0).u8(0);
    g->onPacket(w.bytes);
    // The last round above left accessoryCost at 3000, so this 0 shows that a kind 16 message
    // resets it.
    EXPECT_EQ(g->improve.accessoryCost, 0);
    EXPECT_TRUE(g->sharedBoardOpen());
}

TEST_F(UpgradeNoticeTest, AMessageCutInsideItsHeadKeepsTheFieldsItRead) {
    // Closed beforehand, so that handling which went on past the missing byte would show by
    // opening it.
    g->items.inventoryWindow.open = false;
    MessageWriter w(msg::UpgradeWindowNotice);
    w.u32(static_cast<uint32_t>(-1)).u32(5000).u32(7000);  // the level byte is missing
    g->onPacket(w.bytes);
    EXPECT_EQ(g->items.bagToolKind, -1);
    EXPECT_EQ(g->improve.armourEnhanceCost, 7000);
    EXPECT_FALSE(g->items.inventoryWindow.open) << "the rest of the handling is abandoned";
}

TEST_F(UpgradeNoticeTest, TheCellWhoseUseAskedForTheBoardIsItsMaterial) {
    struct Case {
        int32_t mode;
        int32_t item;
        bool picked;
    } cases[] = {{-1, 845, true}, {-1, 1144, true}, {-1, 861, true}, {-1, 964, false}, {-2, 964, true},
                 {-2, 1051, true}, {-2, 845, false}};
    // The mode decides which items are taken: 845 is picked on -1 but not on -2, and 964 the other
    // way round. windowItemCell is used up in both outcomes, so a refused cell cannot be picked by
    // a later notice.
    for (const Case& c : cases) {
        g->items.bag[12] = ItemRecord{c.item, 1};
        g->improve.windowItemCell = 12;
        g->onPacket(upgradeNotice(c.mode).bytes);
        EXPECT_EQ(g->improve.targetUseCell, c.picked ? 12 : -1) << c.mode << " " << c.item;
        EXPECT_EQ(g->improve.targetUseItem, c.picked ? c.item : -1);
        EXPECT_EQ(g->improve.windowItemCell, -1);
    }
    // Kind 23 searches the bag itself instead of using windowItemCell, so the bag is emptied to
    // get the case without a match first.
    g->items.bag = {};
    // Kind 23 picks the first cell holding 1144; with none the material stays unpicked.
    MessageWriter w = upgradeNotice(2);
    upgradeKindGroup(w, 23);
    g->onPacket(w.bytes);
    EXPECT_EQ(g->improve.targetUseCell, -1);
    g->items.bag[20] = ItemRecord{1144, 2};
    g->onPacket(w.bytes);
    EXPECT_EQ(g->improve.targetUseCell, 20);
    EXPECT_EQ(g->improve.targetUseItem, 1144);
}

// The request of each operation, from the state a board leaves and two presses of its confirm.
struct UpgradeShapeTest : WindowFixture {
    DrivenClock clock;
    void SetUp() override {
        WindowFixture::SetUp();
        // Ten seconds is well past the 1500 ms guard, so a boardSentAt of 0 cannot read as a
        // recent send. The tests write 0 there to lift the guard between cases.
        clock.advanceMs(10000);
        g->items.inventoryWindow.open = true;
        g->items.bagRows = 5;
        info(100, 1);    // a weapon
        info(101, 3);    // armour
        info(102, 123);  // an E-BODY part
        info(103, 130);  // a guardian
        info(104, 126);  // a zircon
        for (int32_t id : {845, 846, 847, 848, 861, 964, 1012, 1013, 1051, 1096, 1144}) info(id, 0);
        info(1060, 3);   // level-100 armour
    }
    void info(int32_t id, int32_t wear) {
        ItemInfo& i = g->data.items[id];
        i.sid = id;
        i.wear = wear;
    }
    Point button() const {
        // Confirm sits in two places. A negative mode, or a positive one with a kind such as 16,
        // uses the board's button; mode 5 with kind 37 uses the one in the right column.
        const bool board = g->items.bagToolKind < 0 || (g->items.bagToolKind > 0 && idIn(g->improve.boardKind, 16, 23));
        return board ? Point{100, 550} : Point{rightColumnX() + 50, 530};
    }
    // The first press sets targetUseArmed and the second sends, so a test that expects one packet
    // needs both.
    std::vector<Packet> press2() {
        const size_t n = link.sent.size();
        g->confirmUpgrade(button());
        g->confirmUpgrade(button());
        return sentSince(n);
    }
};

TEST_F(UpgradeShapeTest, EachOperationSendsItsShape) {
    struct Case {
        const char* what;
        int32_t mode, kind, enhanceCost;
        ItemRecord target;
        ItemRecord material;  // itemId -1: none
        std::vector<uint8_t> payload;  // empty: nothing sent
    };
    ItemRecord none{};
    ItemRecord remodel{100, 1};
    // Remodelling wants grade 2 and two filled options, here 0 and 2; the empty one between them
    // does not count.
    remodel.grade = 2;
    remodel.options[0] = 3;
    remodel.options[2] = 4;
    ItemRecord level100{1060, 1};
    level100.grade = 12;
    // A payload is the target cell as a little-endian u16 (7, 0), then an operation byte if there
    // is one, then the material cell (9, 0). The operation comes from the board kind or the
    // material: 845 gives 2, 848 gives 3, 861 gives 40. A stack needs 5, so 4 alone sends nothing,
    // while 4 + 3 = 7 over two cells goes out. With enhanceCost 0 the stone 845 is left out and
    // the plain two bytes are sent.
    const Case cases[] = {
        {"plain enhancement", 5, 0, 0, {100, 1}, none, {7, 0}},
        {"attribute slot", 5, 17, 0, {1060, 1}, none, {7, 0, 17}},
        {"materialise", 5, 21, 0, {101, 1}, none, {7, 0, 21}},
        {"undo", 5, 22, 0, {101, 1}, none, {7, 0, 22}},
        {"stack of 5", 5, 37, 0, {964, 5}, none, {7, 0, 37}},
        {"stack of 4", 5, 37, 0, {964, 4}, none, {}},
        {"conversion without material", 5, 16, 0, {101, 1}, none, {}},
        {"stack of 4 with a second cell", 5, 37, 0, {964, 4}, {964, 3}, {7, 0, 37, 9, 0}},
        {"stone 845", -1, 0, 10, {100, 1}, {845, 1}, {7, 0, 2, 9, 0}},
        {"stone 848", -1, 0, 10, {101, 1}, {848, 1}, {7, 0, 3, 9, 0}},
        {"small stone", -1, 0, 10, {100, 1}, {1012, 1}, {7, 0, 12, 9, 0}},
        {"remodel", -1, 0, 0, remodel, {861, 1}, {7, 0, 40, 9, 0}},
        {"restore", -1, 0, 0, level100, {1144, 1}, {7, 0, 23, 9, 0}},
        {"E-BODY part", 5, 7, 0, {102, 1}, {104, 1}, {7, 0, 7, 9, 0}},
        {"guardian stage", 5, 0, 0, {103, 1}, {964, 1}, {7, 0, 8, 9, 0}},
        {"guardian attribute", 5, 0, 0, {103, 1}, {1051, 1}, {7, 0, 15, 9, 0}},
        {"stone on the bag side", 5, 0, 10, {100, 1}, {845, 1}, {7, 0, 2, 9, 0}},
        {"stone without its cost", 5, 0, 0, {100, 1}, {845, 1}, {7, 0}},
    };
    for (const Case& c : cases) {
        g->items.bag = {};
        g->items.bag[7] = c.target;
        if (c.material.itemId >= 0) g->items.bag[9] = c.material;
        g->items.bagToolKind = c.mode;
        g->improve.boardKind = c.kind;
        g->improve.enhanceCost = c.enhanceCost;
        // Lifts the guard that the previous case's send may have started, which would block this
        // one. Disarming likewise makes sure that this case needs both of its presses.
        g->improve.boardSentAt = 0;
        g->improve.targetUseArmed = false;
        g->items.selectedBagCell = 7;
        g->improve.targetUseCell = c.material.itemId >= 0 ? 9 : -1;
        g->improve.targetUseItem = c.material.itemId;
        const std::vector<Packet> sent = press2();
        if (c.payload.empty()) {
            EXPECT_TRUE(sent.empty()) << c.what;
            EXPECT_TRUE(g->improve.targetUseArmed) << c.what << ": nothing sent, the state stays";
        } else {
            Packet want = makePacket(msg::UpgradeRequest, c.payload);
            EXPECT_EQ(sent, (std::vector<Packet>{want})) << c.what;
            EXPECT_FALSE(g->improve.targetUseArmed) << c.what;
        }
    }
}

TEST_F(UpgradeShapeTest, AccessoryMergeAndStoneShapes) {
    const size_t n = link.sent.size();
    // 300 is 0x012C, so it goes out as 0x2C, 1, followed by the byte 1 and then 2 and 4 as u16. In
    // the stone calls the middle argument, 11 or 1, is the operation byte between two u16 values.
    g->sendAccessoryMerge(300, 2, 4);
    g->sendAccessoryStone(3, 11, 5);
    g->sendAccessoryStone(3, 1, 6);
    EXPECT_EQ(sentSince(n), (std::vector<Packet>{makePacket(msg::UpgradeRequest, {0x2C, 1, 1, 2, 0, 4, 0}),
                                                 makePacket(msg::UpgradeRequest, {3, 0, 11, 5, 0}),
                                                 makePacket(msg::UpgradeRequest, {3, 0, 1, 6, 0})}));
}

// Which operations keep the material picked after the send (and start the guard).
TEST_F(UpgradeShapeTest, RestoreKeepsTheMaterialOnlyOnTheEnhancementBoard) {
    ItemRecord level100{1060, 1};
    level100.grade = 12;
    struct Case {
        int32_t mode, kind;
        bool kept;
    } cases[] = {{-1, 0, true}, {5, 23, false}};
    for (const Case& c : cases) {
        g->items.bag = {};
        g->items.bag[7] = level100;
        // Three in the stack, so running out cannot be the reason that the second case drops the
        // pick.
        g->items.bag[9] = ItemRecord{1144, 3};
        g->items.bagToolKind = c.mode;
        g->improve.boardKind = c.kind;
        g->improve.boardSentAt = 0;
        g->items.selectedBagCell = 7;
        g->improve.targetUseCell = 9;
        g->improve.targetUseItem = 1144;
        ASSERT_EQ(press2().size(), 1u) << c.kind;
        EXPECT_EQ(g->improve.targetUseCell, c.kept ? 9 : -1) << c.kind;
        EXPECT_EQ(g->improve.boardSentAt != 0, c.kept) << c.kind;
    }
}

TEST_F(UpgradeShapeTest, TheLastStoneIsReplacedByTheNextStackOrLeftUnpicked) {
    g->items.bagToolKind = -1;
    g->improve.enhanceCost = 10;
    g->items.bag[7] = ItemRecord{100, 1};
    g->items.bag[9] = ItemRecord{845, 1};
    // Cell 20 is the only other stack of 845. Cell 9 holds a single stone, which the send uses, so
    // the pick moves from 9 to 20.
    g->items.bag[20] = ItemRecord{845, 3};
    g->items.selectedBagCell = 7;
    g->improve.targetUseCell = 9;
    g->improve.targetUseItem = 845;
    ASSERT_EQ(press2().size(), 1u);
    EXPECT_EQ(g->improve.targetUseCell, 20);
    // The guard holds until the server's InventoryNotice, which releases it at once.
    EXPECT_TRUE(press2().empty());
    // The test does not advance the clock after the send, so what releases the guard here is the
    // notice and not the time.
    InventoryNotice inv;
    inv.weight = std::make_pair(0u, 100u);
    inv.eBody = std::vector<SlotEntry>{};
    g->onPacket(inv.build(g->net.link.wideProtocol));
    EXPECT_EQ(g->improve.boardSentAt, 0u);
    // Target, stack and selection are set up again for a second send. Now cell 20 has the last
    // stone, and the -1 below also needs cell 9 to hold no 845 by this point.
    g->items.bag[7] = ItemRecord{100, 1};
    g->items.bag[20] = ItemRecord{845, 1};
    g->items.selectedBagCell = 7;
    g->improve.targetUseCell = 20;
    g->improve.targetUseItem = 845;
    ASSERT_EQ(press2().size(), 1u);
    EXPECT_EQ(g->improve.targetUseCell, -1) << "no other cell holds 845";
}

TEST(UpgradeRules, CanUpgradeWith) {
    ItemInfo weapon;
    weapon.sid = 100;
    weapon.wear = 1;
    weapon.level = 50;
    ItemInfo weapon51 = weapon;
    weapon51.level = 51;
    ItemInfo armour;
    armour.sid = 101;
    armour.wear = 5;
    ItemInfo ring;
    ring.sid = 102;
    ring.wear = 6;
    ItemInfo excluded;
    // Wear 1 would suit a weapon stone. The id 669 in the info is what refuses it, as the record
    // passed with it has the ordinary id 100.
    excluded.sid = 669;
    excluded.wear = 1;
    ItemRecord one{100, 1};
    ItemRecord blue{100, 1};
    blue.grade = 2;
    // Lines are counted wherever they stand: entries 1 and 3 make two, and adding entry 0 makes
    // three, one too many for 861.
    blue.options[1] = 5;
    blue.options[3] = 6;
    ItemRecord blueThree = blue;
    blueThree.options[0] = 1;
    // The range is checked on the record's id, as the info passed with it has sid 101. 1053 is the
    // lowest id that can be restored, and 1093 is the first one above the range.
    ItemRecord level100{1053, 1};
    level100.grade = 12;
    ItemRecord level100Outside{1093, 1};
    level100Outside.grade = 12;
    struct Case {
        const char* what;
        const ItemInfo* info;
        ItemRecord record;
        int32_t material;
        bool suits;
    } cases[] = {
        {"weapon stone on a weapon", &weapon, one, 845, true},
        {"armour stone on a weapon", &weapon, one, 846, false},
        {"armour stone on armour", &armour, one, 848, true},
        {"weapon stone on armour", &armour, one, 847, false},
        {"small stone at level 50", &weapon, one, 1012, true},
        {"small stone at level 51", &weapon51, one, 1012, false},
        {"small armour stone on a weapon", &weapon, one, 1013, false},
        {"an accessory", &ring, one, 845, false},
        {"an excluded id", &excluded, one, 845, false},
        {"no info", nullptr, one, 845, false},
        {"an empty cell", &weapon, ItemRecord{}, 845, false},
        {"remodel of two blue lines", &weapon, blue, 861, true},
        {"remodel of three lines", &weapon, blueThree, 861, false},
        {"restore of 1053", &armour, level100, 1144, true},
        {"restore of an id outside 1053-1092", &armour, level100Outside, 1144, false},
        {"restore of grade 2", &armour, blue, 1144, false},
    };
    for (const Case& c : cases) EXPECT_EQ(canUpgradeWith(c.info, c.record, c.material), c.suits) << c.what;
}

}  // namespace
}  // namespace kovrane::test
