// Clicks of the rune window: each button by tab to the RuneRequest bytes it sends or the refusal it shows, the
// confirmation dialog, and the ring's slot taps.

#include "improve/RuneLayout.h"
#include "net/Messages.h"
#include "tests/ui/window_support.h"

#include <functional>

namespace kovrane::test {
namespace {

// Taps the buttons, cells and slots and checks the bytes sent, the notice shown and the state left
// behind. The fixture sets up a bag of six runes, four slots and 100000 money; tap() goes straight
// to onRuneWindowClick and tapSlot() to onRuneSlotClick, while one test sends its clicks through
// the open inventory. Requests are read back from link.sent with sentPayload(n), where n is the
// count taken before the tap. The button positions follow from this window rectangle.
constexpr Rect runeClickWin{649, 4, 439, 632};

// The bag gives its grade-2 attack runes the main values 10, 11 and 12, so that no two of them are
// alike.
RuneRecord runeClickRune(int32_t kind, int32_t grade, int32_t mainValue = 10) {
    RuneRecord r;
    r.kind = kind;
    r.grade = grade;
    r.mainValue = mainValue;
    return r;
}

RuneSlot runeClickSlot(int32_t type, int32_t state, bool filled, int32_t grade = 3) {
    RuneSlot s;
    s.type = type;
    s.state = state;
    s.levelNeeded = 40 + type;
    s.openPrice = 50000;
    s.hasRune = filled;
    // The kind is chosen so that the rune fits its own slot: kinds 1, 3 and 6 belong to types 0, 1
    // and 2.
    if (filled) s.rune = runeClickRune(type == 0 ? 1 : type == 1 ? 3 : 6, grade);
    return s;
}

Point centreOf(Rect r) { return Point{r.x + r.w / 2, r.y + r.h / 2}; }

struct RuneWindowClickTest : WindowFixture {
    RuneState& runes() { return g->improve.runes; }
    void SetUp() override {
        WindowFixture::SetUp();
        g->now = 50;
        g->items.money = 100000;
        RuneState& s = runes();
        s.loaded = s.enabled = true;
        // bag: 0 attack g1, 1 attack g2, 2 defence g2, 3 attack g2, 4 attack g2, 5 support g6
        s.bag = {runeClickRune(1, 1), runeClickRune(2, 2), runeClickRune(3, 2), runeClickRune(1, 2, 11),
                 runeClickRune(1, 2, 12), runeClickRune(7, 6)};
        // slots: 0 attack open empty, 1 defence open filled (grade 3), 2 support openable, 3 attack locked
        s.slots = {runeClickSlot(0, 2, false), runeClickSlot(1, 2, true), runeClickSlot(2, 1, false),
                   runeClickSlot(0, 0, false)};
        // Indexed by grade minus 1, so three runes of grade 2 cost 2000.
        s.synthCost = {1000, 2000, 3000, 4000, 5000};
        s.essenceByGrade = {1, 2, 3, 4, 5, 6};
    }
    void tap(Point p) { g->onRuneWindowClick(packClick(p.x, p.y), runeClickWin); }
    void tap(Rect r) { tap(centreOf(r)); }
    // The request sent since n, as its payload bytes (empty: nothing sent).
    std::vector<uint8_t> sentPayload(size_t n) {
        // Two requests at once also give an empty result, which is why the button table compares
        // the count as well.
        if (link.sent.size() != n + 1) return {};
        const Packet& p = link.sent.back();
        // The first three bytes are the packet's header, ahead of the payload.
        return std::vector<uint8_t>(p.begin() + 3, p.end());
    }
};

struct RuneClickCase {
    const char* what;
    std::function<void(RuneState&, Game&)> setUp;
    Rect tapAt;
    std::vector<uint8_t> sent;  // payload; empty: nothing sent
    const char* notice;         // nullptr: none
};

TEST_F(RuneWindowClickTest, ButtonsSendTheirRequestOrRefuseFirst) {
    const Rect w = runeClickWin;
    const std::vector<RuneClickCase> cases = {
        {"identify", [](RuneState& s, Game&) { s.unidentifiedCount = 2; }, runeIdentifyRect(w), {4}, nullptr},
        {"identify without runes", [](RuneState& s, Game&) { s.unidentifiedCount = 0; }, runeIdentifyRect(w), {},
         "미감정 룬이 없어요"},
        {"take a rune out", [](RuneState& s, Game&) { s.selection = 101; }, runeActionRect(w), {3, 1}, nullptr},
        {"take out, cost above the money",
         [](RuneState& s, Game&) {
             // Slot 1 holds a grade-3 rune, so entry 2 is its removal cost, 200000 against 100000
             // held.
             s.selection = 101;
             s.removalCost = {0, 0, 200000, 0, 0, 0};
         },
         runeActionRect(w), {}, "DN 부족: 20만 DN"},
        {"open a slot", [](RuneState& s, Game&) { s.selection = 102; }, runeActionRect(w), {6, 2}, nullptr},
        {"open a slot, money short",
         [](RuneState& s, Game& g) {
             s.selection = 102;
             g.items.money = 49999;
         },
         runeActionRect(w), {}, "DN 부족: 5만 DN"},
        {"locked empty slot: nothing", [](RuneState& s, Game&) { s.selection = 103; }, runeActionRect(w), {},
         nullptr},
        {"put a bag rune into the free slot", [](RuneState& s, Game&) { s.selection = 0; }, runeActionRect(w),
         {2, 0, 0}, nullptr},
        {"no open slot of the type: the openable one's price",
         [](RuneState& s, Game&) { s.selection = 5; }, runeActionRect(w), {}, "칸을 먼저 여세요: 5만 DN"},
        {"only a locked slot: its level",
         [](RuneState& s, Game&) {
             // Both attack slots are now locked, slot 0 until level 60 and slot 3 until 40; the
             // refusal names the lower level.
             s.selection = 0;
             s.slots[0].state = 0;
             s.slots[0].levelNeeded = 60;
         },
         runeActionRect(w), {}, "Lv40부터"},
        {"no slots at all", [](RuneState& s, Game&) {
             // With no slot to take a level from, the refusal falls back to 999.
             s.selection = 0;
             s.slots.clear();
         },
         runeActionRect(w), {}, "Lv999부터"},
        {"synthesis with charm and blessing",
         [](RuneState& s, Game&) {
             // The last byte carries the options: 3 with both set, 0 with neither, as the
             // fingerprint test shows.
             s.tab = 1;
             s.picks = {1, 3, 4};
             s.useCharm = s.useBlessing = true;
         },
         runeActionRect(w), {5, 1, 3, 4, 3}, nullptr},
        {"synthesis, cost above the money",
         [](RuneState& s, Game& g) {
             s.tab = 1;
             s.picks = {1, 3, 4};
             g.items.money = 1999;
         },
         runeActionRect(w), {}, "DN 부족: 2000 DN"},
        {"synthesis with two picks: nothing", [](RuneState& s, Game&) {
             s.tab = 1;
             s.picks = {1, 3};
         },
         runeActionRect(w), {}, nullptr},
        {"decompose grade 1 at once",
         [](RuneState& s, Game&) {
             s.tab = 2;
             s.selection = 0;
         },
         runeActionRect(w), {7, 0}, nullptr},
        {"hero type 1", [](RuneState& s, Game&) {
             // heroChoice 0 means the type choice is open, -1 that it is closed; the tapped type
             // becomes the second byte.
             s.tab = 2;
             s.heroChoice = 0;
         },
         runeHeroTypeRect(w, 1), {10, 1}, nullptr},
        {"offer 1",
         [](RuneState& s, Game&) {
             // Both prices are met exactly, 30 fragments and 100000 money, and that must be
             // enough.
             s.tab = 2;
             s.fragments = 30;
             s.offers = {RuneOffer{10, 1000, 1476, 1}, RuneOffer{30, 100000, 1479, 1}};
         },
         runeOfferRect(w, 1), {8, 1}, nullptr},
        {"offer, fragments short",
         [](RuneState& s, Game&) {
             s.tab = 2;
             s.fragments = 29;
             s.offers = {RuneOffer{10, 1000, 1476, 1}, RuneOffer{30, 100, 1479, 1}};
         },
         runeOfferRect(w, 1), {}, "룬 조각이 부족해요 (30)"},
        {"offer, money short",
         [](RuneState& s, Game&) {
             s.tab = 2;
             s.fragments = 30;
             s.offers = {RuneOffer{10, 1000, 1476, 1}, RuneOffer{30, 100001, 1479, 1}};
         },
         runeOfferRect(w, 1), {}, "DN 부족: 100001 DN"},
        {"rare box", [](RuneState& s, Game&) {
             s.tab = 2;
             s.rareBoxCount = 1;
         },
         runeBoxButtonRect(w, false), {9}, nullptr},
        {"rare box button without boxes", [](RuneState& s, Game&) { s.tab = 2; }, runeBoxButtonRect(w, false), {},
         nullptr},
        {"offers hidden behind a fresh box result",
         [](RuneState& s, Game& g) {
             // Times are set back from g.now because the loop moves the clock on after each case;
             // 3.9 s is just inside the 4 s for which the result covers the offers.
             s.tab = 2;
             s.rareBoxCount = 1;
             s.lastResult.kind = 9;
             s.lastResult.ok = true;
             s.lastResult.time = g.now - 3.9f;
         },
         runeBoxButtonRect(w, false), {}, nullptr},
        {"a box result 4 s old no longer hides them",
         [](RuneState& s, Game& g) {
             // At exactly 4 s the result is gone, so the limit itself already counts as past.
             s.tab = 2;
             s.rareBoxCount = 1;
             s.lastResult.kind = 9;
             s.lastResult.ok = true;
             s.lastResult.time = g.now - 4.0f;
         },
         runeBoxButtonRect(w, false), {9}, nullptr},
    };
    for (const RuneClickCase& c : cases) {
        // The whole rune state is copied before each case and put back after it, so a sent
        // request's cleared picks or busy mark can't reach the next case; money lives outside that
        // state and is kept apart.
        RuneState fresh = runes();
        const int64_t money = g->items.money;
        c.setUp(runes(), *g);
        g->noticeText.clear();
        const size_t n = link.sent.size();
        tap(c.tapAt);
        EXPECT_EQ(sentPayload(n), c.sent) << c.what;
        EXPECT_EQ(link.sent.size(), n + (c.sent.empty() ? 0 : 1)) << c.what;
        EXPECT_EQ(g->noticeText, c.notice ? c.notice : "") << c.what;
        runes() = fresh;
        g->items.money = money;
        g->now += 0.5f;  // past the spacing guard
    }
}

TEST_F(RuneWindowClickTest, RequestsCarryFingerprintsWhenTheServerWantsThem) {
    // Filling removalCost is what turns the fingerprints on in these tests; the same synthesis in
    // the button table, where the list isn't filled, goes out without them.
    runes().removalCost = {0, 0, 0, 0, 0, 0};
    runes().tab = 1;
    runes().picks = {1, 3, 4};
    const size_t n = link.sent.size();
    tap(runeActionRect(runeClickWin));
    std::vector<uint8_t> want = {5, 1, 3, 4, 0};
    for (int32_t i : {1, 3, 4}) {
        const uint32_t fp = runeFingerprint(runes().bag[static_cast<size_t>(i)]);
        for (int b = 0; b < 4; ++b) want.push_back(static_cast<uint8_t>(fp >> (8 * b)));
    }
    EXPECT_EQ(sentPayload(n), want);
    EXPECT_TRUE(runes().picks.empty());
}

TEST_F(RuneWindowClickTest, ToggleAreasTabsAndPages) {
    RuneState& s = runes();
    s.tab = 1;
    s.picks = {1};
    tap(runeCharmArea(runeClickWin));
    EXPECT_FALSE(s.useCharm);
    EXPECT_EQ(g->noticeText, "보호부가 없어요");
    // The charm can be switched on only while one is owned; the first tap, with none, left a
    // notice instead.
    s.charmCount = 1;
    tap(runeCharmArea(runeClickWin));
    EXPECT_TRUE(s.useCharm);
    tap(runeCharmArea(runeClickWin));
    EXPECT_FALSE(s.useCharm);
    tap(runeBlessingArea(runeClickWin));
    EXPECT_EQ(g->noticeText, "축복 보석이 없어요");
    s.blessingCount = 2;
    tap(runeBlessingArea(runeClickWin));
    EXPECT_TRUE(s.useBlessing);

    tap(runePickCellRect(runeClickWin, 0));
    EXPECT_TRUE(s.picks.empty()) << "a pick cell holding a pick removes it";

    s.selection = 3;
    s.heroChoice = 0;
    tap(runeTabRect(runeClickWin, 0));
    EXPECT_EQ(s.tab, 0);
    EXPECT_EQ(s.selection, -1);
    EXPECT_EQ(s.heroChoice, -1);

    // A page has 24 cells, so 25 runes fill one page and leave a single rune on the second.
    s.bag.resize(25, runeClickRune(1, 1));
    tap(runePageButtonRect(runeClickWin, false));
    EXPECT_EQ(s.page, 0);
    tap(runePageButtonRect(runeClickWin, true));
    EXPECT_EQ(s.page, 1);
    tap(runePageButtonRect(runeClickWin, true));
    EXPECT_EQ(s.page, 1) << "no third page";
    tap(runeGridCellRect(runeClickWin, 0));
    EXPECT_EQ(s.selection, 24) << "cell 0 of the second page is bag index 24";
    tap(runeGridCellRect(runeClickWin, 1));
    EXPECT_EQ(s.selection, 24) << "an empty cell takes no tap";
}

TEST_F(RuneWindowClickTest, TheHeroChoiceHoldsEveryOtherClick) {
    RuneState& s = runes();
    s.tab = 2;
    s.heroChoice = 0;
    s.unidentifiedCount = 3;
    s.bag.resize(30, runeClickRune(1, 1));
    const size_t n = link.sent.size();
    // Each of these would work with the choice closed, as there are three unidentified runes and a
    // second page.
    tap(runeIdentifyRect(runeClickWin));
    tap(runeGridCellRect(runeClickWin, 2));
    tap(runePageButtonRect(runeClickWin, true));
    EXPECT_EQ(link.sent.size(), n);
    EXPECT_EQ(s.selection, -1);
    EXPECT_EQ(s.page, 0);
    // While the choice is open the action button serves as its cancel.
    tap(runeActionRect(runeClickWin));
    EXPECT_EQ(s.heroChoice, -1) << "cancel";
    s.heroBoxCount = 1;
    tap(runeBoxButtonRect(runeClickWin, true));
    EXPECT_EQ(s.heroChoice, 0) << "the hero box button opens the choice";
}

TEST_F(RuneWindowClickTest, NothingButTheTabsReactsWithoutRuneData) {
    // enabled stays true, so an unset loaded alone is enough to stop the identify button and the
    // grid.
    runes().loaded = false;
    runes().unidentifiedCount = 2;
    const size_t n = link.sent.size();
    tap(runeIdentifyRect(runeClickWin));
    tap(runeGridCellRect(runeClickWin, 0));
    EXPECT_EQ(link.sent.size(), n);
    EXPECT_EQ(runes().selection, -1);
    tap(runeTabRect(runeClickWin, 2));
    EXPECT_EQ(runes().tab, 2);
}

TEST_F(RuneWindowClickTest, DecomposeAsksFirstFromGradeTwoAndTheDialogTakesTheNextClick) {
    RuneState& s = runes();
    s.tab = 2;
    s.selection = 3;
    const size_t n = link.sent.size();
    tap(runeActionRect(runeClickWin));
    EXPECT_EQ(link.sent.size(), n) << "grade 2 asks";
    // confirmMode holds the number of the request it asks about: 7 for decompose, 2 for replace.
    EXPECT_EQ(s.confirmMode, 7);
    EXPECT_EQ(s.confirmBagIndex, 3);
    // The fingerprint is kept beside the index, because an index alone can't tell whether the bag
    // still holds the same rune there.
    EXPECT_EQ(s.confirmFingerprint, runeFingerprint(s.bag[3]));
    tap(runeConfirmCancelRect(runeClickWin));
    EXPECT_EQ(s.confirmMode, 0) << "any other click closes it";
    EXPECT_EQ(link.sent.size(), n);

    tap(runeActionRect(runeClickWin));
    ASSERT_EQ(s.confirmMode, 7);
    // pendingSub marks a request still waiting for its answer, and pendingSince is now, so the
    // wait has just begun.
    s.pendingSub = 4;
    s.pendingSince = g->now;
    tap(runeConfirmOkRect(runeClickWin));
    EXPECT_EQ(link.sent.size(), n) << "busy: nothing";
    EXPECT_EQ(s.confirmMode, 7) << "and the dialog stays";
    s.pendingSub = 0;
    tap(runeConfirmOkRect(runeClickWin));
    EXPECT_EQ(sentPayload(n), (std::vector<uint8_t>{7, 3}));
    EXPECT_EQ(s.confirmMode, 0);
    EXPECT_EQ(s.selection, -1);
}

TEST_F(RuneWindowClickTest, ReplaceConfirmationRefusesWhenTheRemovalCostIsAboveTheMoney) {
    RuneState& s = runes();
    s.selection = 2;  // a defence rune; the only defence slot holds a grade-3 rune
    // Entry 2 is the cost for the grade-3 rune in slot 1, one above the 100000 held. The dialog
    // opens all the same, as the cost is checked at the OK button.
    s.removalCost = {0, 0, 100001, 0, 0, 0};
    tap(runeActionRect(runeClickWin));
    ASSERT_EQ(s.confirmMode, 2);
    EXPECT_EQ(s.confirmSlot, 1);
    const size_t n = link.sent.size();
    tap(runeConfirmOkRect(runeClickWin));
    EXPECT_EQ(link.sent.size(), n);
    EXPECT_EQ(s.confirmMode, 2);
    g->items.money = 100001;
    // Set to another tab to show that sending the replacement goes back to tab 0.
    s.tab = 2;
    tap(runeConfirmOkRect(runeClickWin));
    // Sub-command 2, bag index 2, slot 1, then the fingerprint of the bag rune, not of the one
    // taken out.
    std::vector<uint8_t> want = {2, 2, 1};
    const uint32_t fp = runeFingerprint(s.bag[2]);
    for (int b = 0; b < 4; ++b) want.push_back(static_cast<uint8_t>(fp >> (8 * b)));
    EXPECT_EQ(sentPayload(n), want);
    EXPECT_EQ(s.tab, 0);
}

// ---- The ring's slot taps ----

struct RingSlotTapTest : RuneWindowClickTest {
    bool tapSlot(int32_t i) {
        const Rect r = runeSlotRectAt(i, 33, 4);
        return g->onRuneSlotClick(packClick(r.x + r.w / 2, r.y + r.h / 2), Rect{33, 4, 439, 632});
    }
};

TEST_F(RingSlotTapTest, ASelectedRuneOfTheRightTypeGoesInAtOnce) {
    runes().selection = 0;
    const size_t n = link.sent.size();
    EXPECT_TRUE(tapSlot(0));
    EXPECT_EQ(sentPayload(n), (std::vector<uint8_t>{2, 0, 0}));
}

TEST_F(RingSlotTapTest, AWrongTypeKeepsTheSelectionAndAClosedSlotIsExplained) {
    RuneState& s = runes();
    s.selection = 2;  // defence
    EXPECT_TRUE(tapSlot(0));
    EXPECT_EQ(g->noticeText, "이 칸에 맞지 않는 룬");
    EXPECT_EQ(s.selection, 2);
    // The type would fit slot 3, but the slot is locked until level 40: the tap explains it and
    // selects the slot as 103, dropping tab, picks and hero choice.
    s.selection = 0;  // attack, slot 3 attack and locked
    s.tab = 2;
    s.picks = {1};
    s.heroChoice = 0;
    EXPECT_TRUE(tapSlot(3));
    EXPECT_EQ(g->noticeText, "Lv40부터");
    EXPECT_EQ(s.selection, 103);
    EXPECT_EQ(s.tab, 0);
    EXPECT_TRUE(s.picks.empty());
    EXPECT_EQ(s.heroChoice, -1);
    EXPECT_TRUE(tapSlot(3));
    EXPECT_EQ(s.selection, -1) << "a second tap clears it";
    // The confirmation takes the tap before the slot does, so slot 1 must not become selected.
    s.confirmMode = 7;
    EXPECT_TRUE(tapSlot(1));
    EXPECT_EQ(s.confirmMode, 0) << "an open confirmation only closes";
    EXPECT_EQ(s.selection, -1);
    EXPECT_FALSE(g->onRuneSlotClick(packClick(40, 20), Rect{33, 4, 439, 632})) << "outside every slot";
}

TEST_F(RingSlotTapTest, WithoutRuneDataATapMovesTheHighlightAndTellsWhy) {
    runes().loaded = false;
    // The highlight here is ringSelected, kept apart from the selection the rune data uses;
    // tapping the same slot again clears it.
    EXPECT_TRUE(tapSlot(4));
    EXPECT_EQ(g->improve.ringSelected, 4);
    EXPECT_EQ(g->noticeText, "룬 기능은 준비 중이에요");
    g->language = 1;
    EXPECT_TRUE(tapSlot(4));
    EXPECT_EQ(g->improve.ringSelected, -1);
    EXPECT_EQ(g->noticeText, "符文功能准备中");
    EXPECT_EQ(link.sent.size(), 0u);
}

TEST_F(RingSlotTapTest, TheInventoryRoutesRingAndWindowClicks) {
    // All three are set because runePanelActive() must hold before the inventory passes clicks on
    // to the ring and window.
    g->items.inventoryWindow.open = true;
    g->items.eBodyEnabled = true;
    g->items.inventoryPage = 2;
    ASSERT_TRUE(g->runePanelActive());
    runes().selection = 0;
    const Rect slot = runeSlotRectAt(0, 33, 4);
    const size_t n = link.sent.size();
    EXPECT_TRUE(click(slot.x + 10, slot.y + 10));
    EXPECT_EQ(sentPayload(n), (std::vector<uint8_t>{2, 0, 0}));
    // The first request left its mark and its time, so both are moved past before a second one can
    // be sent.
    g->now += 1;
    runes().pendingSub = 0;
    runes().unidentifiedCount = 1;
    const Rect identify = runeIdentifyRect(runeClickWin);
    EXPECT_TRUE(click(identify.x + 5, identify.y + 5));
    EXPECT_EQ(sentPayload(n + 1), (std::vector<uint8_t>{4}));
}

TEST_F(RingSlotTapTest, NamedHitRectanglesNameTheSlotsOnTheRunePage) {
    Rect r;
    EXPECT_FALSE(g->hitRect("rune:0", r)) << "inventory closed";
    g->items.inventoryWindow.open = true;
    g->items.eBodyEnabled = true;
    g->items.inventoryPage = 2;
    ASSERT_TRUE(g->hitRect("rune:0", r));
    // These are absolute positions: slot 0 starts 37 right and 96 below the ring's origin (33, 4),
    // and the slots differ in size.
    EXPECT_EQ(r, (Rect{70, 100, 86, 84}));
    ASSERT_TRUE(g->hitRect("rune:5", r));
    EXPECT_EQ(r, (Rect{343, 333, 86, 86}));
    EXPECT_FALSE(g->hitRect("rune:6", r));
    g->items.inventoryPage = 0;
    EXPECT_FALSE(g->hitRect("rune:0", r)) << "another plate page";
}

}  // namespace
}  // namespace kovrane::test
