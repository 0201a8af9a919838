// The rune window on the software renderer: the icon's drawn fallback and picture, the cell frames, the grid's
// pages and dimming, the synthesis target, and the confirmation dialog that closes itself or refuses.

#include "improve/RuneLayout.h"
#include "tests/ui/kit_fixture.h"
#include "ui/TapBox.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace kovrane::test {
namespace {

// Draws rune icons, cells and the whole window into a 440 by 640 picture, then checks single
// pixels and press boxes. A test fills the RuneState, calls a draw method and reads px for colours
// or boxes for what takes a press. Drawing also changes state: the page is clamped and stored
// back, and a confirmation whose rune or slot no longer matches is dropped. Where a test must tell
// a second draw from the first, it clears the picture or the boxes in between.
bool runeDrawNear(uint32_t argbPixel, int r, int g, int b, int tolerance = 3) {
    const int pr = static_cast<int>(argbPixel >> 16 & 255), pg = static_cast<int>(argbPixel >> 8 & 255),
              pb = static_cast<int>(argbPixel & 255);
    return std::abs(pr - r) <= tolerance && std::abs(pg - g) <= tolerance && std::abs(pb - b) <= tolerance;
}
int runeDrawRed(uint32_t p) { return static_cast<int>(p >> 16 & 255); }
int runeDrawGreen(uint32_t p) { return static_cast<int>(p >> 8 & 255); }

RuneRecord runeDrawRune(int32_t kind, int32_t grade) {
    RuneRecord r;
    r.kind = kind;
    r.grade = grade;
    return r;
}

constexpr Rect runeDrawWin{0, 4, 439, 632};

struct RuneWindowDraw : KitFixture {
    RuneWindowDraw() : KitFixture(440, 640) {}
    RuneState& runes() { return game->improve.runes; }
    void SetUp() override {
        KitFixture::SetUp();
        game->now = 20;
        runes().loaded = runes().enabled = true;
    }
};

TEST_F(RuneWindowDraw, AnIconWithoutItsPictureIsATypeSquareInAGradeFrame) {
    // The square starts at 10 + 60/6 = 20 and is 2 * 60/3 = 40 wide, so it covers x 20 to 59. The
    // frame takes x 20 to 22, which makes x 23 the first fill column and x 60 the first one
    // outside.
    game->drawRuneIcon(Rect{10, 10, 60, 60}, runeDrawRune(1, 4), false);
    EXPECT_TRUE(runeDrawNear(px(24, 55), 230, 70, 60)) << std::hex << px(24, 55) << " attack fill";
    EXPECT_TRUE(runeDrawNear(px(20, 40), 178, 107, 255)) << "hero frame, 3 wide";
    EXPECT_TRUE(runeDrawNear(px(22, 40), 178, 107, 255));
    EXPECT_TRUE(runeDrawNear(px(23, 55), 230, 70, 60));
    EXPECT_EQ(px(19, 40), kBlack) << "the square starts at w/6";
    EXPECT_EQ(px(60, 40), kBlack) << "and is 2w/3 wide";
    clear();
    // Black at alpha 150 leaves 105/255 of each channel, so the frame's red of 105 comes from a
    // full 255. Grade 9 takes the colour of the last grade, 6.
    game->drawRuneIcon(Rect{10, 10, 60, 60}, runeDrawRune(4, 9), true);
    EXPECT_TRUE(runeDrawNear(px(24, 55), 29, 53, 99)) << std::hex << px(24, 55) << " defence under black at 150";
    EXPECT_TRUE(runeDrawNear(px(20, 40), 105, 26, 26)) << "grade 9 clamps to myth";
    clear();
    game->drawRuneIcon(Rect{10, 10, 60, 60}, runeDrawRune(0, 3), false);
    EXPECT_EQ(px(40, 40), kBlack) << "a kind without type draws nothing";
    EXPECT_EQ(px(24, 55), kBlack);
}

TEST_F(RuneWindowDraw, AnIconPictureByTypeAndClampedGradeIsDrawnFitted) {
    // Kind 8 asks for the sup picture and grade 7 is clamped to 6, which gives this path. The 16
    // pixel picture is scaled up to the 60 pixel rectangle, so x 12 and x 68 are green, where the
    // fallback square would only reach from 20 to 59.
    ASSERT_NO_FATAL_FAILURE(solid("ui_new/rune/rune_sup_6.png", 16, 16, kGreen));
    game->drawRuneIcon(Rect{10, 10, 60, 60}, runeDrawRune(8, 7), false);
    EXPECT_EQ(px(12, 12), kGreen);
    EXPECT_EQ(px(68, 68), kGreen);
    EXPECT_EQ(px(9, 40), kBlack);
}

TEST_F(RuneWindowDraw, CellFramesSelectedGoldThenTheGradeInsetByTwo) {
    const RuneRecord rune = runeDrawRune(1, 2);
    // Two frames are nested: gold on x 100 and 101, then the grade's colour on 102 and 103. The
    // right edge is 100 + 56 - 1 = 155.
    game->drawRuneCell(Rect{100, 100, 56, 56}, &rune, true, false);
    EXPECT_EQ(px(100, 120), argb(255, 196, 70));
    EXPECT_EQ(px(101, 120), argb(255, 196, 70));
    EXPECT_EQ(px(102, 120), argb(94, 220, 106)) << "advanced grade";
    EXPECT_EQ(px(103, 120), argb(94, 220, 106));
    EXPECT_EQ(px(155, 150), argb(255, 196, 70));
    clear();
    game->drawRuneCell(Rect{100, 100, 56, 56}, &rune, false, true);
    EXPECT_NE(px(102, 120), argb(94, 220, 106)) << "dimmed: the grey frame";
    EXPECT_NE(px(100, 120), argb(255, 196, 70));
    ASSERT_FALSE(boxes().empty());
    EXPECT_EQ(boxes().back().rect, (Rect{100, 100, 56, 56})) << "the cell is a press box";
}

TEST_F(RuneWindowDraw, TheGridShowsThePageClampedAndEmptySlotsPastTheBag) {
    // A page holds 24 cells, so 25 runes make pages 0 and 1, the last with a single rune. Page 5
    // must fall back to 1, where cell 0 shows index 1 * 24 + 0 = 24.
    runes().bag.assign(25, runeDrawRune(1, 1));
    runes().page = 5;
    game->drawRuneWindow(runeDrawWin);
    EXPECT_EQ(runes().page, 1) << "clamped and stored back";
    // cell 0 shows index 24: its icon's square (52, 174, 30, 30); cell 1 is an empty slot
    EXPECT_TRUE(runeDrawNear(px(56, 200), 230, 70, 60)) << std::hex << px(56, 200);
    EXPECT_FALSE(runeDrawNear(px(116, 200), 230, 70, 60));
}

TEST_F(RuneWindowDraw, SynthesisDimsOtherGradesAndFramesTheNextGrade) {
    runes().bag = {runeDrawRune(1, 2), runeDrawRune(1, 3), runeDrawRune(1, 6)};
    runes().tab = 1;
    runes().picks = {0};
    game->drawRuneWindow(runeDrawWin);
    // The attack fill 230, 70, 60 times 105/255 gives 95, 29, 25, again black at alpha 150. Cells
    // lie 60 pixels apart, so index 1 is read at x 116 and index 2 at x 176.
    EXPECT_TRUE(runeDrawNear(px(116, 200), 95, 29, 25)) << std::hex << px(116, 200) << " grade 3 dimmed";
    EXPECT_TRUE(runeDrawNear(px(176, 200), 95, 29, 25)) << "grade 6 dimmed";
    // The result's frame in the rare colour at (238, 414, 46, 46), three wide.
    EXPECT_EQ(px(238, 437), argb(79, 163, 255));
    EXPECT_EQ(px(240, 437), argb(79, 163, 255));
    EXPECT_EQ(px(283, 437), argb(79, 163, 255));
}

TEST_F(RuneWindowDraw, AConfirmationClosesItselfWhenItsRuneChanges) {
    runes().bag = {runeDrawRune(1, 2), runeDrawRune(1, 3)};
    runes().tab = 2;
    // Mode 7 concerns a bag rune alone. The index says where the rune was and the fingerprint
    // which rune it was, so both must be set together for the dialog to survive a draw.
    runes().confirmMode = 7;
    runes().confirmBagIndex = 1;
    runes().confirmFingerprint = runeFingerprint(runes().bag[1]);
    game->drawRuneWindow(runeDrawWin);
    EXPECT_EQ(runes().confirmMode, 7);
    runes().bag[1].mainValue = 5;  // the server carried out something: another rune now at index 1
    game->drawRuneWindow(runeDrawWin);
    EXPECT_EQ(runes().confirmMode, 0);

    runes().confirmMode = 7;
    runes().confirmBagIndex = 2;  // past the bag
    game->drawRuneWindow(runeDrawWin);
    EXPECT_EQ(runes().confirmMode, 0);

    RuneSlot filled;
    filled.hasRune = true;
    filled.state = 2;
    filled.rune = runeDrawRune(1, 4);
    runes().slots = {filled};
    runes().confirmMode = 2;
    runes().confirmBagIndex = 0;
    runes().confirmSlot = 0;
    // The bag rune matches here and stays unchanged, so the close below can only come from the
    // slot.
    runes().confirmFingerprint = runeFingerprint(runes().bag[0]);
    game->drawRuneWindow(runeDrawWin);
    EXPECT_EQ(runes().confirmMode, 2);
    runes().slots[0].hasRune = false;  // the slot emptied
    game->drawRuneWindow(runeDrawWin);
    EXPECT_EQ(runes().confirmMode, 0);
}

TEST_F(RuneWindowDraw, TheDialogDimsTheWindowAndAShortMoneyConfirmIsPassive) {
    runes().bag = {runeDrawRune(1, 2)};
    RuneSlot filled;
    filled.hasRune = true;
    filled.state = 2;
    filled.rune = runeDrawRune(1, 4);
    runes().slots = {filled};
    // The price is looked up by the grade of the rune in the slot, at grade - 1: grade 4 reads
    // entry 3, which is 5000. The other entries are 0, so reading a wrong one would make 4999
    // enough.
    runes().removalCost = {0, 0, 0, 5000, 0, 0};
    game->items.money = 4999;
    game->drawRuneWindow(runeDrawWin);
    const uint32_t under = px(20, 20);
    runes().confirmMode = 2;
    runes().confirmBagIndex = 0;
    runes().confirmSlot = 0;
    runes().confirmFingerprint = runeFingerprint(runes().bag[0]);
    clear();
    boxes().clear();
    game->drawRuneWindow(runeDrawWin);
    // Alpha 120 leaves 255 - 120 = 135 parts in 255 of the colour below.
    const int dimmedRed = runeDrawRed(under) * 135 / 255;
    EXPECT_NEAR(runeDrawRed(px(20, 20)), dimmedRed, 2) << "black at alpha 120 over the window";
    EXPECT_NEAR(runeDrawGreen(px(20, 20)), runeDrawGreen(under) * 135 / 255, 2);
    const Rect ok = runeConfirmOkRect(runeDrawWin);
    auto okBox = std::find_if(boxes().begin(), boxes().end(), [&](const TapBox& b) { return b.rect == ok; });
    ASSERT_NE(okBox, boxes().end());
    EXPECT_EQ(okBox->flags & Passive, Passive) << "the refused confirm takes no press";

    game->items.money = 5000;
    clear();
    boxes().clear();
    game->drawRuneWindow(runeDrawWin);
    okBox = std::find_if(boxes().begin(), boxes().end(), [&](const TapBox& b) { return b.rect == ok; });
    ASSERT_NE(okBox, boxes().end());
    EXPECT_EQ(okBox->flags & Passive, 0);
}

// A button's press box: absent, passive (drawn but refusing) or active.
enum class RuneBoxState { none, passive, active };

TEST_F(RuneWindowDraw, ButtonsShowAndTakePressesByState) {
    struct ButtonCase {
        const char* what;
        std::function<void(RuneState&, Game&)> setUp;
        RuneBoxState action, identify;
    };
    const std::vector<ButtonCase> cases = {
        {"nothing selected: no action", [](RuneState&, Game&) {}, RuneBoxState::none, RuneBoxState::passive},
        {"a bag rune selected", [](RuneState& s, Game&) { s.selection = 0; }, RuneBoxState::active,
         RuneBoxState::passive},
        {"unidentified runes", [](RuneState& s, Game&) { s.unidentifiedCount = 1; }, RuneBoxState::none,
         RuneBoxState::active},
        {"busy",
         [](RuneState& s, Game& g) {
             s.unidentifiedCount = 1;
             s.selection = 0;
             s.pendingSub = 4;
             // With now at 20 this is 17.1, so the request is 2.9 s old, still counts and holds
             // both buttons. The next case is exactly 3.0 s old and no longer counts: the limit
             // itself is already free.
             s.pendingSince = g.now - 2.9f;
         },
         RuneBoxState::passive, RuneBoxState::passive},
        {"a request older than 3 s no longer holds",
         [](RuneState& s, Game& g) {
             s.unidentifiedCount = 1;
             s.pendingSub = 4;
             s.pendingSince = g.now - 3.0f;
         },
         RuneBoxState::none, RuneBoxState::active},
        {"an empty open slot selected: no action",
         [](RuneState& s, Game&) {
             RuneSlot open;
             open.state = 2;
             // Selection 100 is ring slot 0. State 2 is an open slot, and with no rune in it the
             // action button is absent; the slot in state 1 in the next case can still be opened
             // and gets an active button.
             s.slots = {open};
             s.selection = 100;
         },
         RuneBoxState::none, RuneBoxState::passive},
        {"a slot to open", [](RuneState& s, Game&) {
             RuneSlot closed;
             closed.state = 1;
             s.slots = {closed};
             s.selection = 100;
         },
         RuneBoxState::active, RuneBoxState::passive},
        {"synthesis with two picks",
         [](RuneState& s, Game&) {
             s.tab = 1;
             s.picks = {0, 1};
         },
         RuneBoxState::passive, RuneBoxState::passive},
        {"synthesis with three picks",
         [](RuneState& s, Game&) {
             s.tab = 1;
             s.picks = {0, 1, 2};
         },
         RuneBoxState::active, RuneBoxState::passive},
        {"hero choice: identify refuses",
         [](RuneState& s, Game&) {
             s.tab = 2;
             s.heroChoice = 0;
             // Five unidentified runes would make identify active, so its refusal here comes from
             // heroChoice.
             s.unidentifiedCount = 5;
         },
         RuneBoxState::active, RuneBoxState::passive},
    };
    // Finds a button by its exact rectangle, so the layout functions used below must be the ones
    // the window draws with. No box at that place means no button.
    auto stateOf = [&](Rect r) {
        auto it = std::find_if(boxes().begin(), boxes().end(), [&](const TapBox& b) { return b.rect == r; });
        if (it == boxes().end()) return RuneBoxState::none;
        return (it->flags & Passive) ? RuneBoxState::passive : RuneBoxState::active;
    };
    for (const ButtonCase& c : cases) {
        RuneState& s = runes();
        // Wipes what the previous case left, and with it the loaded and enabled flags from SetUp,
        // which is why they are raised again.
        s = RuneState{};
        s.loaded = s.enabled = true;
        s.bag = {runeDrawRune(1, 2), runeDrawRune(1, 2), runeDrawRune(1, 2)};
        c.setUp(s, *game);
        boxes().clear();
        game->drawRuneWindow(runeDrawWin);
        EXPECT_EQ(stateOf(runeActionRect(runeDrawWin)), c.action) << c.what;
        EXPECT_EQ(stateOf(runeIdentifyRect(runeDrawWin)), c.identify) << c.what;
    }
}

TEST_F(RuneWindowDraw, TheHeroChoiceDrawsNoConfirmation) {
    runes().bag = {runeDrawRune(1, 2)};
    runes().tab = 2;
    runes().heroChoice = 0;
    // This confirmation is valid, so only heroChoice can suppress it; the second half shows that
    // by setting heroChoice back to -1 and finding the button.
    runes().confirmMode = 7;
    runes().confirmBagIndex = 0;
    runes().confirmFingerprint = runeFingerprint(runes().bag[0]);
    game->drawRuneWindow(runeDrawWin);
    const Rect ok = runeConfirmOkRect(runeDrawWin);
    EXPECT_TRUE(std::none_of(boxes().begin(), boxes().end(), [&](const TapBox& b) { return b.rect == ok; }));
    boxes().clear();
    runes().heroChoice = -1;
    game->drawRuneWindow(runeDrawWin);
    EXPECT_TRUE(std::any_of(boxes().begin(), boxes().end(), [&](const TapBox& b) { return b.rect == ok; }));
}

}  // namespace
}  // namespace kovrane::test
