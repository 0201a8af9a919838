/*
 * Builds buff chips from game state set by hand, first as a plain list, then as a row drawn on a
 * headless screen and tapped. Chips gives a world game with a small item table; its tests write
 * worn items, boosts or buffs and compare what buildBuffChips returns, in order. ChipRow adds a
 * renderer, a link that records packets and a fixed layout. There drawBuffChips fills
 * hud.usedUpNotices with tap boxes and hud::buffOverflow with what did not fit, and presses and
 * taps work on those boxes, so a draw has to come before them. Time is g->now and moves only when
 * a test changes it.
 */
#include "core/Game.h"
#include "core/Prefs.h"
#include "hud/BuffChips.h"
#include "hud/HudBuffRows.h"
#include "hud/HudMenuRects.h"
#include "hud/HudPieceRects.h"
#include "hud/HudWidgets.h"
#include "net/Messages.h"
#include "tests/hud/geometry_fixture.h"
#include "tests/support/Harness.h"
#include "tests/ui/frame_support.h"
#include "ui/Scopes.h"

#include <gtest/gtest.h>

#include <algorithm>

// The buff chip list: its seven sources and their texts, colours and priorities; the short row with its "+N"
// chip; the hold request and the chip taps.
namespace kovrane::test {
namespace {

// chipRowOrder returns indexes into the list, not chips. With priorities {3, 3, 2, 0, 2, -1} and
// room 4, six chips do not fit, so 4 - 1 = 3 stay: index 5 (-1), index 3 (0) and index 2, the
// earlier of the two 2s. Put back in list order that is {2, 3, 5}. In the row of five the four
// kept are the -1, the 0 and the first two 2s.
TEST(ChipRowOrder, LowestPrioritiesStayInListOrderAndOneSlotIsLeftForThePlusChip) {
    const auto chipsOf = [](std::vector<int32_t> p) {
        std::vector<BuffChip> chips(p.size());
        for (size_t i = 0; i < p.size(); ++i) chips[i].priority = p[i];
        return chips;
    };
    struct Case {
        std::vector<int32_t> priorities;
        int32_t room;
        std::vector<size_t> row;
    } cases[] = {
        {{3, 2, 0}, 3, {0, 1, 2}},                   // all fit: nothing is sorted away
        {{3, 2, 0}, 5, {0, 1, 2}},
        {{3, 3, 2, 0, 2, -1}, 4, {2, 3, 5}},         // three stay, back in list order
        {{2, 2, 2, 2}, 3, {0, 1}},                   // equal priorities: the first in the list
        {{3, 0}, 1, {}},                             // one slot: only the "+N" chip
        {{3, 2, 3, 2, 3, 2, 3, 2, 3, 0, 3, -1, 3}, 5, {1, 3, 9, 11}},  // thirteen in a row of five
    };
    for (const Case& c : cases)
        EXPECT_EQ(hud::chipRowOrder(chipsOf(c.priorities), c.room), c.row) << c.room << " slots, " << c.priorities.size();
}

// Below 60 the clock is bare seconds, from 60 on minutes and two-digit seconds: 605 = 10 * 60 + 5
// gives "10:05", with the zero filled in.
TEST(ChipTimes, DebuffClockAndShortTexts) {
    EXPECT_EQ(hud::shortClock(0), "0");
    EXPECT_EQ(hud::shortClock(59), "59");
    EXPECT_EQ(hud::shortClock(60), "1:00");
    EXPECT_EQ(hud::shortClock(605), "10:05");
}

// Game and preferences folder shared by the chip tests. The reset runs in the constructor body,
// after prefs exists, and again in the destructor body, before prefs is destroyed, so neither call
// happens without the folder object.
struct Chips : ::testing::Test {
    PrefsFolder prefs;
    std::unique_ptr<Game> g = worldGame();
    Chips() {
        resetPrefsFolderForTest();
        g->ownName = "Hero";
        g->ownId = 7;
        g->now = 1000;
        // Item id, picture number, name. The picture number, not the id, ends up in the icon path:
        // 702 gives "items/pic12.png". 703 and 1453 are the two forms of one pair, which the list
        // merges into one chip.
        for (auto [id, pic, name] : {std::tuple{702, 12, "Charm"}, {703, 13, "Ring"}, {1453, 14, "Ring+"},
                                     {1044, 44, "Angel"}, {1028, 28, "Wolf card"}, {1030, 30, "Fox card"},
                                     {900, 90, "EXP scroll"}, {35, 35, "Antidote"}, {2001, 21, "Guardian"}}) {
            ItemInfo& info = g->data.items[id];
            info.pic = pic;
            info.name = name;
        }
    }
    ~Chips() override { resetPrefsFolderForTest(); }
    // The slot is emptied first so that no field of an earlier record survives. The remaining uses
    // are kept in durability; count stays 1 whatever the uses.
    void wear(size_t slot, int32_t id, int32_t uses) {
        g->items.worn[slot] = ItemRecord{};
        g->items.worn[slot].itemId = id;
        g->items.worn[slot].count = 1;
        g->items.worn[slot].durability = uses;
    }
    // The buff starts at g->now, so a negative secondsLeft makes one that is already over. A
    // second call for the same kind replaces the first.
    void buff(int32_t kind, float secondsLeft) { g->combat.buffs[g->ownId][kind] = BuffTimes{g->now, g->now + secondsLeft}; }
    // Only id and target vary. In the tests below target 1 makes the psionic a buff on oneself and
    // target 3 a debuff. Rows are appended, so two calls with one id leave two rows in the table.
    void psiRow(int32_t id, int32_t target) { g->data.psiRows.push_back(PsiRow{id, 0, 1, 5, target, ""}); }
};

// Uses are summed over the worn slots: 4 + 3 = 7 for the pair, with name and icon from the form
// worn in the first slot. One use left turns the text red and lowers the priority from 3 to 2,
// which keeps the chip longer in a short row. A durability of -5 adds 0; added as it stands it
// would make -4 of the last case.
TEST_F(Chips, CountedWornItemsShowTheirUsesAndAddBothFormsOfAPair) {
    struct Case {
        const char* what;
        std::vector<std::pair<int32_t, int32_t>> worn;  // item, uses
        const char* time;
        uint32_t colour;
        int32_t priority;
        const char* tooltip;
        const char* icon;
    } cases[] = {
        {"one use left", {{702, 1}}, "1", hud::chipRed, 2, "Charm - 남은 횟수 1번", "items/pic12.png"},
        {"two uses", {{702, 2}}, "2", hud::white, 3, "Charm - 남은 횟수 2번", "items/pic12.png"},
        {"both forms of a pair add up, named by the first", {{1453, 4}, {703, 3}}, "7", hud::white, 3,
         "Ring+ - 남은 횟수 7번", "items/pic14.png"},
        {"negative wear counts nothing", {{702, -5}, {702, 1}}, "1", hud::chipRed, 2, "Charm - 남은 횟수 1번",
         "items/pic12.png"},
    };
    for (const Case& c : cases) {
        // Cases fill one or two slots. Without the clearing, a one-item case placed after a
        // two-item one would still count the second slot.
        g->items.worn.fill(ItemRecord{});
        for (size_t i = 0; i < c.worn.size(); ++i) wear(i, c.worn[i].first, c.worn[i].second);
        const std::vector<BuffChip> chips = g->buildBuffChips();
        ASSERT_EQ(chips.size(), 1u) << c.what;
        EXPECT_EQ(chips[0].timeText, c.time) << c.what;
        EXPECT_EQ(chips[0].timeColour, c.colour) << c.what;
        EXPECT_EQ(chips[0].priority, c.priority) << c.what;
        EXPECT_EQ(chips[0].tooltip, c.tooltip) << c.what;
        EXPECT_EQ(chips[0].icon, c.icon) << c.what;
        // A non-zero itemId marks a used-up notice, the sort that a second tap clears. A counted
        // item that still has uses must not carry one.
        EXPECT_EQ(chips[0].itemId, 0) << c.what;
    }
}

// Bit 0 of the own gear record picks the guardian companion's look folder; it is no protector.
TEST_F(Chips, TheGearRecordsBitZeroIsNoProtector) {
    g->improve.gearMap[g->ownId].flags = 0x01;
    // Counts by short name, because the angel chip can come from the protector's days or from a
    // used-up notice, and only the days are set here.
    auto angels = [&] {
        int n = 0;
        for (const BuffChip& c : g->buildBuffChips()) n += c.shortName == "천사";
        return n;
    };
    EXPECT_EQ(angels(), 0);
    // The counter-check: the same count has to reach 1 for a real source, or the 0 above would
    // also hold if the chip were never built.
    g->items.guardianDays = 3;
    EXPECT_EQ(angels(), 1) << "the protector's days";
}

TEST_F(Chips, UsedUpNoticesAndTheGuardianAreRedDimmedBadgedAndFirstInAShortRow) {
    // usedUpItems is an ordered set and would yield 1044 before 1453, yet the chip of 1453 is
    // expected first: the list follows its own order of sources, not the order of the ids.
    g->hud.usedUpItems = {1453, 1044};
    g->hud.usedUpOwner = "Hero";
    // The guardian sits in body slot 4 and its durability is the energy shown in the tooltip. At 0
    // the chip looks like a used-up notice but keeps itemId 0, so a tap cannot clear it.
    g->items.bodySlots[4].itemId = 2001;
    g->items.bodySlots[4].count = 1;
    g->items.bodySlots[4].durability = 0;
    const std::vector<BuffChip> chips = g->buildBuffChips();
    ASSERT_EQ(chips.size(), 3u);
    EXPECT_EQ(chips[0].itemId, 1453) << "the second form, as the first is not noted";
    EXPECT_EQ(chips[0].timeText, "0");
    EXPECT_EQ(chips[0].tooltip, "Ring+ - 다 썼어요");
    EXPECT_EQ(chips[1].itemId, 1044);
    EXPECT_EQ(chips[1].shortName, "천사");
    EXPECT_EQ(chips[1].tooltip, "Angel - 끝났어요");
    EXPECT_EQ(chips[2].itemId, 0) << "the guardian is no notice";
    EXPECT_EQ(chips[2].tooltip, "Guardian - 에너지 0");
    for (const BuffChip& c : chips) {
        EXPECT_EQ(c.timeColour, hud::chipRed);
        EXPECT_TRUE(c.dim && c.badge);
        EXPECT_EQ(c.priority, 0);
    }

    // 1044 is still in usedUpItems, but one protector day takes the place of its notice, so the
    // count stays at three. The last day is red all the same, while 40 energy brings the guardian
    // back to priority 3 and undimmed.
    g->items.guardianDays = 1;
    g->items.bodySlots[4].durability = 40;
    const std::vector<BuffChip> renewed = g->buildBuffChips();
    ASSERT_EQ(renewed.size(), 3u);
    EXPECT_EQ(renewed[1].itemId, 0) << "protector days shown instead of the notice";
    EXPECT_EQ(renewed[1].timeText, "1일");
    EXPECT_EQ(renewed[1].timeColour, hud::chipRed);
    EXPECT_EQ(renewed[1].tooltip, "Angel - 1일 남음");
    EXPECT_EQ(renewed[2].priority, 3);
    EXPECT_FALSE(renewed[2].dim);
}

TEST_F(Chips, BoostsCountDownWhileRunningAndStandInSlateWhenPaused) {
    // A Boost holds item id, seconds left, the time that figure was taken, and whether it runs.
    // Kind 1 had 3700 s at 400; at 1000 it has 3100, which is 51 min 40 s, and the chip shows
    // whole minutes only. Kind 2 is paused, so the 10 s since 990 do not count and 100.5 rounds up
    // to 101 s. Kind 4 had 30 s at 900 and is gone.
    g->hud.boosts[2] = Boost{900, 100.5f, 990, 0};
    g->hud.boosts[1] = Boost{900, 3700, 400, 1};   // 600 s gone
    g->hud.boosts[4] = Boost{900, 30, 900, 1};     // over
    g->hud.boosts[3] = Boost{1028, 90, 1000, 1};
    g->language = 1;
    const std::vector<BuffChip> chips = g->buildBuffChips();
    ASSERT_EQ(chips.size(), 3u);
    EXPECT_EQ(chips[0].timeText, "51分") << "kind 1 first; ceil(3100) s left";
    EXPECT_EQ(chips[0].timeColour, hud::white);
    EXPECT_EQ(chips[0].tooltip, "EXP scroll: 经验两倍 - 剩 51分40秒");
    EXPECT_EQ(chips[1].timeText, "1分") << "paused: the whole 101 s";
    EXPECT_EQ(chips[1].timeColour, hud::chipSlate);
    EXPECT_EQ(chips[1].tooltip, "EXP scroll: 好装备掉率提高 - 剩 1分41秒（暂停）");
    EXPECT_EQ(chips[2].tooltip, "狼变身 - 剩 1分30秒");
    ASSERT_NE(chips[2].label, nullptr);
    EXPECT_STREQ(chips[2].label, "变身");
    // Below the 0 of debuffs and notices, so a transformation is the last chip to be pushed out of
    // a short row.
    EXPECT_EQ(chips[2].priority, -1);
    for (int32_t i = 0; i < 3; ++i) {
        // Category 2 with the boost's kind as id is what a hold on the chip sends. The chips are
        // kinds 1, 2 and 3 in that order, hence i + 1.
        EXPECT_EQ(chips[static_cast<size_t>(i)].holdCategory, 2);
        EXPECT_EQ(chips[static_cast<size_t>(i)].holdId, i + 1);
    }

    g->language = 0;
    // The same kind 3 with another card. In Korean the tooltip uses the item's own name, where the
    // Chinese one above has a short animal name instead of "Wolf card".
    g->hud.boosts = {{3, Boost{1030, 90, 1000, 0}}};
    const std::vector<BuffChip> korean = g->buildBuffChips();
    ASSERT_EQ(korean.size(), 1u);
    EXPECT_EQ(korean[0].tooltip, "변신 · Fox card - 1분 30초 남음 (멈춤)");
}

TEST_F(Chips, PsionicBuffsDebuffsStunAndPoison) {
    psiRow(12, 1);   // a buff on oneself
    psiRow(30, 3);   // at an enemy: on oneself it is a debuff
    psiRow(6, 2);
    psiRow(6, 3);    // the last row of an id counts
    buff(12, 8.2f);
    buff(30, 75);
    buff(6, 40);
    buff(40, endlessBuff);
    buff(stunBuff, 2.5f);
    buff(250, 61);
    buff(41, -1);  // over: no chip
    const std::vector<BuffChip> chips = g->buildBuffChips();
    ASSERT_EQ(chips.size(), 6u);
    struct Want {
        int32_t psionic;
        const char* time;
        // Red has more than one cause. Psionic 12 is red for having less than 10 s left; poison is
        // red with 61 s to go, while the debuff with 75 s stays white.
        uint32_t colour;
        int32_t priority;
        int32_t holdCategory;
    } want[] = {
        {6, "40", hud::white, 0, 0},          // debuff by its last row
        {12, "9", hud::chipRed, 2, 1},        // under 10 s; may be renewed
        {30, "1:15", hud::white, 0, 0},
        {40, "", hud::white, 3, 0},           // endless: no time, never red, no hold
        {60, "3", hud::chipRed, 0, 0},        // the stun
        {-1, "1:01", hud::chipRed, 0, 0},     // poison
    };
    for (size_t i = 0; i < chips.size(); ++i) {
        EXPECT_EQ(chips[i].psionicId, want[i].psionic) << i;
        EXPECT_EQ(chips[i].timeText, want[i].time) << i;
        EXPECT_EQ(chips[i].timeColour, want[i].colour) << i;
        EXPECT_EQ(chips[i].priority, want[i].priority) << i;
        EXPECT_EQ(chips[i].holdCategory, want[i].holdCategory) << i;
    }
    EXPECT_EQ(chips[1].holdId, 12);
    EXPECT_EQ(chips[3].tooltip, "PSI 40") << "no name in the tables";
    EXPECT_EQ(chips[5].icon, "items/pic35.png");
    EXPECT_EQ(chips[5].tooltip, "중독 - 1분 1초 남음 (몇 초마다 HP가 줄어요, 해독제로 풀려요)");

    // Kind 15 (needs another player) and psionic 17 are never renewed by a hold, and count as debuffs.
    g->combat.psionics.push_back(Psionic{12, 1, 15, 10, 1000, 3});
    // Only the learned psionic was added and the buff times are the same, so index 1 is still
    // psionic 12. It loses its hold and moves from priority 2 to 0.
    const std::vector<BuffChip> again = g->buildBuffChips();
    ASSERT_GE(again.size(), 2u);
    EXPECT_EQ(again[1].holdCategory, 0);
    EXPECT_EQ(again[1].priority, 0);
}

// The id in use alone makes no chip, since the name comes from the catalogue entry with that id.
// There is no time to show, so the time text holds the state word itself.
TEST_F(Chips, TheTransformationInUseComesWithItsName) {
    g->improve.gacha.currentTransform = 5;
    EXPECT_TRUE(g->buildBuffChips().empty()) << "not in the catalogue";
    TransformKind wolf;
    wolf.id = 5;
    wolf.nameKo = "늑대";
    wolf.nameZh = "狼";
    g->improve.gacha.catalogue.push_back(wolf);
    g->language = 1;
    g->traditional = true;
    const std::vector<BuffChip> chips = g->buildBuffChips();
    ASSERT_EQ(chips.size(), 1u);
    EXPECT_EQ(chips[0].timeText, "變身中");
    EXPECT_EQ(chips[0].tooltip, "變身中 · 狼");
    EXPECT_EQ(chips[0].priority, -1);
}

// The row on the phone screen (862 x 485 at 1.32, metrics in UI units), headless; the party rows gone and the
// PK button moved so that five chip slots fit.
struct ChipRow : Chips {
    MetricsGuard guard;
    HeadlessSdl sdl{862, 485};
    ScriptedLink link;
    DrivenClock clock;
    // The reset comes before the placements, which it would otherwise undo. Slots are 40 wide from
    // x 147, and the PK button moved to (315, 93) stands at x 352: slot 4 ends at 347 and is free,
    // slot 5 runs to 387 and meets the button. That leaves five.
    void SetUp() override {
        HudGeometry::resetAll();
        HudGeometry::touch(862, 485);
        HudGeometry::gone("party");
        HudGeometry::moveTo("pk", 315, 93);
        g->renderer = sdl.renderer;
        link.install(*g);
    }
    // sdl belongs to this struct and the game to its base, so the game is destroyed after the
    // screen. The renderer pointer has to be dropped here or the game would outlive what it points
    // to.
    void TearDown() override {
        g->renderer = nullptr;
        HudGeometry::resetAll();
    }
    // n timed buffs of psionics 100.. (priority 2), with the debuffs given (priority 0).
    void buffs(int32_t n) {
        for (int32_t i = 0; i < n; ++i) {
            psiRow(100 + i, 1);
            buff(100 + i, 600);
        }
    }
    void draw() { g->drawBuffChips(); }
    // Each draw refills this list with the tap boxes of all the chips drawn, the "+N" chip
    // included, not only the used-up ones its name suggests. The copy lets a test keep a box
    // across a later draw.
    std::vector<ChipTap> taps() const { return g->hud.usedUpNotices; }
};

TEST_F(ChipRow, AShortRowKeepsTheUrgentChipsAndCountsTheRestOnThePlusChip) {
    const int32_t room = hud::buffChipCount();
    ASSERT_EQ(room, 5);
    // Eight buffs of priority 2 and one notice of priority 0 make nine chips for five slots. Four
    // stay, the notice and the first three buffs, and the fifth slot is the "+N" chip. The
    // overflow list gets 9 - 4 = 5.
    buffs(room + 3);
    g->hud.usedUpItems = {702};
    g->hud.usedUpOwner = "Hero";
    draw();
    const std::vector<ChipTap> t = taps();
    ASSERT_EQ(t.size(), static_cast<size_t>(room));
    EXPECT_EQ(t[0].itemId, 702) << "the notice stays, first";
    for (int32_t i = 0; i + 1 < room; ++i) {
        EXPECT_EQ(t[static_cast<size_t>(i)].rect, hud::buffChipPlacedRect(i)) << "tap boxes are the slots";
        EXPECT_EQ(t[static_cast<size_t>(i)].kind, 0);
    }
    EXPECT_EQ(t.back().kind, 1);
    EXPECT_EQ(hud::buffOverflow.size(), static_cast<size_t>(room + 4 - (room - 1)));
    EXPECT_EQ(hud::buffRows, 1);

    // The list is marked open by hand and then both sources are emptied. The draw itself has to
    // close the list, or it would stand open with nothing in it.
    g->hud.buffOverflowOpen = true;
    g->combat.buffs.clear();
    g->hud.usedUpItems.clear();
    draw();
    EXPECT_TRUE(taps().empty());
    EXPECT_FALSE(g->hud.buffOverflowOpen) << "nothing overflows: the list closes";
    EXPECT_EQ(hud::buffRows, 0);
}

TEST_F(ChipRow, ThePcLayoutShowsFifteenInThreeRows) {
    HudGeometry::pc(1920, 1080);
    // Two more than the three rows of five hold. The PC layout has no "+N" chip and no overflow
    // list: the two extra chips are just left out.
    buffs(17);
    draw();
    EXPECT_EQ(taps().size(), 15u);
    EXPECT_EQ(hud::buffRows, 3);
    EXPECT_TRUE(hud::buffOverflow.empty());
}

// A press held on a chip: the wipe starts after 0.15 s, the request goes out at 0.6 s, once.
TEST_F(ChipRow, HoldingARenewableChipSendsOneRequestPerPress) {
    // The boost's chip comes before the psionic's, so press(0) below is the renewable one and
    // press(1) the debuff.
    g->hud.boosts[1] = Boost{900, 3600, g->now, 1};
    psiRow(30, 3);
    buff(30, 60);  // a debuff: no hold action
    draw();
    ASSERT_EQ(taps().size(), 2u);
    const auto press = [&](size_t chip) {
        const Rect slot = taps()[chip].rect;
        PressState& p = g->ui.press;
        // A fresh PressState for each press: longPressFired left over from the last one would keep
        // the new press from sending. The hit box is the slot of the latest draw, so a draw has to
        // come first.
        p = PressState{};
        p.captured = p.stillOver = 1;
        p.pressTime = g->now;
        p.box.rect = Rect{slot.x + 4, slot.y, 30, 30};
        p.box.hitRect = slot;
        p.box.inUnits = 1;
    };
    const auto sentActions = [&] {
        return std::count_if(link.sent.begin(), link.sent.end(), [](const Packet& p) { return p[2] == msg::SlotActionRequest; });
    };
    press(0);
    const float pressed = g->now;
    g->now = pressed + 0.59f;
    draw();
    EXPECT_EQ(sentActions(), 0) << "0.59 s is not yet the hold";
    // Counted from the stored press time, so that the two checks lie 0.01 s on either side of 0.6
    // s.
    g->now = pressed + 0.61f;
    draw();
    EXPECT_EQ(sentActions(), 1) << "0.61 s is";
    // Six more frames bring the press to 1.21 s, past a second stretch of 0.6 s, so a hold that
    // repeated would show as a second request.
    for (int i = 0; i < 6; ++i) {  // held on in 0.1 s frames
        g->now += 0.1f;
        draw();
    }
    ASSERT_EQ(sentActions(), 1);
    // Three bytes follow the first two: the message code, category 2 for a boost, and its kind 1.
    EXPECT_EQ(link.sent.back(), (Packet{3, 0, msg::SlotActionRequest, 2, 1}));
    EXPECT_TRUE(g->ui.press.longPressFired);
    EXPECT_FALSE(g->ui.press.stillOver) << "the release will not click as well";

    press(1);
    for (int i = 0; i < 12; ++i) {
        g->now += 0.1f;
        draw();
    }
    EXPECT_EQ(sentActions(), 1) << "a debuff has nothing to renew";
    EXPECT_FALSE(g->ui.press.longPressFired);
}

// Taps on the chips: the text as a notice; a second tap on a used-up notice within 4 s clears it in the file.
TEST_F(ChipRow, ASecondTapOnAUsedUpNoticeWithinFourSecondsClearsIt) {
    // A name and its item ids on each line. The notices are not set in memory: the draw inside
    // tapChip takes them from Hero's line. Taps then fall at 1000 (702), 1005 (702), 1005 (1044),
    // 1006 (702), 1010.05 (702) and 1014 (702). Only the last follows a tap on the same chip by
    // less than 4 s. A tap that clears nothing starts the 4 s again.
    ASSERT_TRUE(prefs.put("used_up.txt", "Aya 704\nHero 702 1044\n"));
    const auto tapChip = [&](int32_t itemId) {
        // Drawn before every tap, because the tap is looked up in the boxes of the latest draw and
        // a cleared notice must lose its box.
        draw();
        for (const ChipTap& t : taps()) {
            if (t.itemId != itemId) continue;
            return g->tapUsedUpNotice(Point{t.rect.x + t.rect.w / 2, t.rect.y + t.rect.h / 2});
        }
        return false;
    };
    ASSERT_TRUE(tapChip(702));
    EXPECT_EQ(g->noticeText, "Charm - 다 썼어요");
    g->now += 5;
    ASSERT_TRUE(tapChip(702));
    EXPECT_EQ(g->hud.usedUpItems.count(702), 1u) << "5 s apart: the text again";
    ASSERT_TRUE(tapChip(1044));
    g->now += 1;
    ASSERT_TRUE(tapChip(702));
    EXPECT_EQ(g->hud.usedUpItems.size(), 2u) << "two notices in turn clear neither";
    g->now += 4.05f;
    ASSERT_TRUE(tapChip(702));
    EXPECT_EQ(g->hud.usedUpItems.size(), 2u) << "4.05 s apart: the text again";
    g->now += 3.95f;
    ASSERT_TRUE(tapChip(702));
    EXPECT_EQ(g->hud.usedUpItems, (std::set<int32_t>{1044}));
    EXPECT_EQ(g->noticeText, "표시를 지웠어요");
    // Only 702 on Hero's line goes; his other notice and Aya's line are written back as they were.
    EXPECT_EQ(prefs.read("used_up.txt"), "Aya 704\nHero 1044\n");
    EXPECT_FALSE(g->tapUsedUpNotice(Point{-500, -500}));
}

// With the "more" menu open a chip is neither drawn nor tapped where it meets a menu button grown by 4
// units on each side and by 20 below (room for the button's label).
TEST_F(ChipRow, ChipsUnderTheOpenMoreMenuAreLeftOutTo20UnitsBelowItsButtons) {
    psiRow(100, 1);
    buff(100, 600);
    g->hud.moreMenuOpen = true;
    const Rect quest = hud::menuSlotRect(4);  // menu button 0's slot
    ASSERT_GT(quest.x, 0);
    struct Case {
        int32_t below;  // from the button's bottom to the chip's top
        bool drawn;
    } cases[] = {{19, false}, {20, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.below);
        // The layout adds 37 to x and 7 to y, so both are taken off here to put slot 0 exactly at
        // the wanted place. The assertion below confirms it.
        HudGeometry::moveTo("buffs", static_cast<float>(quest.x - 37), static_cast<float>(quest.y + quest.h + c.below - 7));
        ASSERT_EQ(hud::buffChipPlacedRect(0), (Rect{quest.x, quest.y + quest.h + c.below, 40, 46}));
        ASSERT_EQ(hud::menuSlotRect(4), quest);
        draw();
        // At 19 the chip's top line lies inside the button's box grown by 20. At 20 the two only
        // touch, which does not count as meeting.
        EXPECT_EQ(taps().size(), c.drawn ? 1u : 0u);
    }
    // Back to the 19 that hid the chip, now with the menu closed, to show that the open menu and
    // not the position was the cause.
    HudGeometry::moveTo("buffs", static_cast<float>(quest.x - 37), static_cast<float>(quest.y + quest.h + 19 - 7));
    g->hud.moreMenuOpen = false;
    draw();
    EXPECT_EQ(taps().size(), 1u) << "with the menu closed the chip is there";
}

TEST_F(ChipRow, ThePlusChipTogglesTheList) {
    const int32_t room = hud::buffChipCount();
    // One chip too many is enough for the "+N" chip, which is always the last tap box. Both taps
    // use the boxes of this one draw, as toggling needs no redraw in between.
    buffs(room + 1);
    draw();
    ASSERT_FALSE(taps().empty());
    const ChipTap plus = taps().back();
    ASSERT_EQ(plus.kind, 1);
    const Point centre{plus.rect.x + plus.rect.w / 2, plus.rect.y + plus.rect.h / 2};
    EXPECT_TRUE(g->tapUsedUpNotice(centre));
    EXPECT_TRUE(g->hud.buffOverflowOpen);
    EXPECT_TRUE(g->tapUsedUpNotice(centre));
    EXPECT_FALSE(g->hud.buffOverflowOpen);
    EXPECT_TRUE(g->noticeText.empty()) << "the +N chip has no text";
}

}  // namespace
}  // namespace kovrane::test
