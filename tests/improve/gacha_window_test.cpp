// The gacha window on the software renderer: its clicks and the requests they send byte for byte, the
// keep-look guard, the HUD button, and what it draws: tab bars, grid tints, tap boxes, the collection
// warning, the message line, the probability sheet and the collection page.

#include "improve/GachaLayout.h"
#include "tests/ui/kit_fixture.h"
#include "tests/ui/window_support.h"
#include "hud/HudMenuRects.h"
#include "ui/Scopes.h"
#include "ui/TapBox.h"
#include "ui/WindowManager.h"
#include "ui/Widgets.h"

#include <gtest/gtest.h>

namespace kovrane::test {
namespace {

// Drives the gacha window of a Game with clicks and checks state, sent packets and pixels. The
// fixture opens the window directly, without a state reply, with three grades and five entries;
// clicks go to onGachaWindowClick, the scripted link collects the packets, and frame() redraws so
// that tap boxes and colours can be read. Click tests draw no frame first, as hits do not depend
// on boxes from an earlier draw. The two edges here must agree with the screen metrics set in
// SetUp, or the rectangles computed from them miss.
constexpr int32_t kGachaL = 0, kGachaR = 1088;  // 1136 wide with a 48 right inset

// Both names get the same text, so the language setting cannot change what is drawn; look is left
// at its default.
TransformKind gachaWindowKind(int32_t id, int32_t grade, int32_t owned, const char* name) {
    TransformKind k;
    k.id = id;
    k.grade = grade;
    k.owned = owned;
    k.nameKo = k.nameZh = name;
    return k;
}

Point gachaMiddle(Rect r) { return Point{r.x + r.w / 2, r.y + r.h / 2}; }

struct GachaWindowView : KitFixture {
    GachaWindowView() : KitFixture(1136, 640) {}
    ScriptedLink link;
    DrivenClock clock;

    // The metrics are shared statics, so they are set anew for each test; one test narrows the
    // width, and a later one would otherwise inherit it.
    void SetUp() override {
        KitFixture::SetUp();
        ScreenMetrics::width = 1136;
        ScreenMetrics::height = 640;
        ScreenMetrics::safeLeft = 0;
        ScreenMetrics::safeRight = 48;
        ScreenMetrics::uiScale = 1;
        game->screen = 3;
        game->world.worldGate.alpha = 0;
        game->ui.appearFactor = 1;
        link.install(*game);
        // Two times are in play: game->now dates messages and their three seconds, while the
        // keep-look test moves this clock.
        clock.advanceMs(100000);
        game->now = 50;
        GachaState& s = gacha();
        s.open = 1;
        s.gradeCount = 3;
        s.tickets = 5;
        s.multiDrawCount = 10;
        s.synthesisCount = 4;
        // Grade 3 keeps a synthesis rate of 0, and the adding test expects its entry to be turned
        // away.
        s.synthesisRate = {0, 1000000, 1000000, 0, 0, 0, 0};
        // The owned counts matter: three copies of 11, none of 12 and one of 13 decide how far the
        // selection can grow and which sets are complete.
        s.catalogue = {gachaWindowKind(11, 1, 3, "Cat"), gachaWindowKind(12, 1, 0, "Owl"),
                       gachaWindowKind(13, 1, 1, "Fox"), gachaWindowKind(21, 2, 2, "Wolf"),
                       gachaWindowKind(31, 3, 1, "Drake")};
    }
    GachaState& gacha() { return game->improve.gacha; }
    // Goes straight to the window's click handler in packed screen coordinates, past the HUD and
    // the tap boxes.
    bool clickAt(Point p) { return game->onGachaWindowClick(packClick(p.x, p.y)); }
    bool clickIn(Rect r) { return clickAt(gachaMiddle(r)); }
    // Empties the link as it reads, so a check sees what was sent since the last call; a packet
    // left untaken shows up in the next one.
    std::vector<Packet> takeSent() {
        std::vector<Packet> out = link.sent;
        link.sent.clear();
        return out;
    }
    Rect panel() const { return gachaDetailPanelRect(kGachaL, kGachaR); }

    // Old boxes and pixels are wiped first, otherwise something from the frame before could
    // satisfy a check. Pointers from boxAt do not survive this call.
    void frame() {
        boxes().clear();
        clear();
        game->drawGachaWindow();
    }
    // Needs the exact rectangle, not an overlap, and skips blockers; null means the frame laid no
    // such box.
    const TapBox* boxAt(Rect r) {
        for (const TapBox& b : boxes())
            if (!b.blocker && b.rect == r) return &b;
        return nullptr;
    }
    bool blockedAt(Rect r) {
        for (const TapBox& b : boxes())
            if (b.blocker && b.rect == r) return true;
        return false;
    }
    // Counts pixels within a colour band, so blended text edges can count too. The grade colour
    // (255, 96, 84) falls in it as well, so the rectangle must stay clear of those bars.
    int redPixels(Rect r) const {
        int n = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) {
                const uint32_t c = px(x, y);
                n += ((c >> 16) & 0xFF) > 200 && ((c >> 8) & 0xFF) < 130 && (c & 0xFF) < 150;
            }
        return n;
    }
};

TEST_F(GachaWindowView, DrawButtonsSendTheirCountOrSayTheTicketsAreShort) {
    const Rect P = panel();
    clickIn(gachaDrawButtonRect(P, 0));
    EXPECT_EQ(takeSent(), (std::vector<Packet>{frameOf(msg::GachaRequest, {2, 1})}));

    game->now = 60;
    clickIn(gachaDrawButtonRect(P, 1));
    EXPECT_TRUE(takeSent().empty()) << "five tickets do not pay for ten draws";
    EXPECT_EQ(gacha().message, "뽑기권 부족");
    EXPECT_EQ(gacha().messageTime, 60);

    gacha().tickets = 10;
    const Rect tap = gachaDrawTapRect(P, 1);
    clickAt({tap.x + 3, tap.y + tap.h - 1});  // the cost row under the button still counts
    EXPECT_EQ(takeSent(), (std::vector<Packet>{frameOf(msg::GachaRequest, {2, 10})}));
    // Rectangles are half open: y + h is the first row outside, so no draw goes out though the
    // tickets suffice.
    clickAt({tap.x + 3, tap.y + tap.h});
    EXPECT_TRUE(takeSent().empty());
}

TEST_F(GachaWindowView, WearButtonWearsTakesOffOrDoesNothing) {
    const Rect wear = gachaWearButtonRect(panel());
    gacha().selectedId = 11;
    clickIn(wear);
    EXPECT_EQ(takeSent(), (std::vector<Packet>{frameOf(msg::GachaRequest, {4, 11, 0})}));
    gacha().currentTransform = 11;
    clickIn(wear);
    EXPECT_EQ(takeSent(), (std::vector<Packet>{frameOf(msg::GachaRequest, {4, 0, 0})})) << "the worn one comes off";
    gacha().selectedId = 12;  // not owned
    clickIn(wear);
    EXPECT_TRUE(takeSent().empty());
    gacha().selectedId = 77;  // not in the catalogue: no detail buttons
    clickIn(wear);
    EXPECT_TRUE(takeSent().empty());
}

TEST_F(GachaWindowView, AddToSynthesisFillsTheSelectionAndSlotsTakeIdsOut) {
    GachaState& s = gacha();
    const Rect add = gachaAddToSynthesisRect(panel());
    s.selectedId = 11;
    // The fourth click must be refused, since a selection may hold no more copies than are owned.
    for (int i = 0; i < 4; ++i) clickIn(add);
    EXPECT_EQ(s.selection, (std::vector<int32_t>{11, 11, 11})) << "three owned copies";
    s.selectedId = 13;
    clickIn(add);
    EXPECT_EQ(s.selection, (std::vector<int32_t>{11, 11, 11, 13}));
    // A full selection refuses even an id of another grade; below, with a slot freed, the same id
    // 21 replaces everything.
    s.selectedId = 21;
    clickIn(add);
    EXPECT_EQ(s.selection, (std::vector<int32_t>{11, 11, 11, 13})) << "full: the click falls through to nothing";

    // Takes out by position, not by id: slot 1 goes and the ids behind it move up.
    clickIn(gachaSynthesisSlotRect(kGachaL, 1));
    EXPECT_EQ(s.selection, (std::vector<int32_t>{11, 11, 13}));
    clickIn(add);
    EXPECT_EQ(s.selection, (std::vector<int32_t>{21})) << "another grade starts the selection again";
    clickIn(gachaSynthesisSlotRect(kGachaL, 1));
    EXPECT_EQ(s.selection, (std::vector<int32_t>{21})) << "slot 1 is empty";
    s.selectedId = 31;
    clickIn(add);
    EXPECT_EQ(s.selection, (std::vector<int32_t>{21})) << "the top grade cannot be synthesised";
    EXPECT_TRUE(takeSent().empty());
}

TEST_F(GachaWindowView, SynthesisButtonSendsTheSelectionInOrderWhenItIsFull) {
    GachaState& s = gacha();
    const Rect button = gachaSynthesisButtonRect(kGachaL, kGachaR);
    s.selection = {11, 13, 11};
    clickIn(button);
    EXPECT_TRUE(takeSent().empty());
    s.selection = {11, 13, 11, 11};
    clickIn(button);
    EXPECT_EQ(takeSent(), (std::vector<Packet>{frameOf(msg::GachaRequest, {3, 4, 11, 0, 13, 0, 11, 0, 11, 0})}));
    EXPECT_EQ(s.selection.size(), 4u) << "the selection waits for the result";
}

TEST_F(GachaWindowView, SlotsBeyondTheFourthNeverCoverTheSynthesisButton) {
    GachaState& s = gacha();
    // Raised past the four slots that are drawn; the selection and the button must still work with
    // six.
    s.synthesisCount = 6;
    s.catalogue[0].owned = 6;
    s.selection = {11, 11, 11, 11, 11, 11};
    // Slot 5 would lie at x 480..543, over the button's left end (504..635).
    clickAt({510, 500});
    // A hit on a slot would have left five ids and sent nothing.
    EXPECT_EQ(s.selection.size(), 6u);
    EXPECT_EQ(takeSent(),
              (std::vector<Packet>{frameOf(msg::GachaRequest, {3, 6, 11, 0, 11, 0, 11, 0, 11, 0, 11, 0, 11, 0})}));
}

TEST_F(GachaWindowView, KeepLookSwitchesAtOnceAndOnlyOnceASecond) {
    GachaState& s = gacha();
    const Rect row = gachaKeepLookRowRect(kGachaR);
    clickIn(row);
    EXPECT_TRUE(takeSent().empty()) << "not offered";
    s.keepLookOffered = true;
    clickIn(row);
    EXPECT_TRUE(s.keepLook) << "before any answer";
    EXPECT_EQ(takeSent(), (std::vector<Packet>{frameOf(msg::GachaRequest, {5, 1})}));
    // One millisecond short of the limit. The refused click does not restart the wait, as the next
    // one passes 1000 ms after the accepted click.
    clock.advanceMs(999);
    clickAt({row.x, row.y + row.h - 1});
    EXPECT_TRUE(s.keepLook);
    EXPECT_TRUE(takeSent().empty()) << "999 ms later";
    clock.advanceMs(1);
    clickAt({row.x + row.w - 1, row.y});
    EXPECT_FALSE(s.keepLook);
    EXPECT_EQ(takeSent(), (std::vector<Packet>{frameOf(msg::GachaRequest, {5, 0})}));
}

TEST_F(GachaWindowView, TabsGridAndTheCollectionPage) {
    GachaState& s = gacha();
    // The last argument is the number of tabs laid out: three grades now, four once the collection
    // tab joins, so tab 1 is asked for with 4 further down.
    clickIn(gachaTabRect(kGachaL, kGachaR, 2, 3));
    EXPECT_EQ(s.tab, 2);
    clickIn(gachaCellRect(kGachaL, kGachaR, 0));
    EXPECT_EQ(s.selectedId, 21);
    clickIn(gachaCellRect(kGachaL, kGachaR, 1));
    EXPECT_EQ(s.selectedId, 21) << "grade 2 has one entry";
    clickIn(gachaTabRect(kGachaL, kGachaR, 4, 4));
    EXPECT_EQ(s.tab, 2) << "no collection tab without sets or count bonuses";

    // One count bonus is enough to bring the tab up. It sits in fourth place but its page number
    // is 9.
    s.countBonuses.push_back(CountBonus{2, {{33, 10}}});
    clickIn(gachaTabRect(kGachaL, kGachaR, 4, 4));
    EXPECT_EQ(s.tab, 9);
    clickIn(gachaCellRect(kGachaL, kGachaR, 0));
    clickIn(gachaDrawButtonRect(panel(), 0));
    clickIn(gachaProbabilityButtonRect(kGachaR));
    EXPECT_EQ(s.selectedId, 21);
    EXPECT_FALSE(s.probabilityOpen);
    EXPECT_TRUE(takeSent().empty()) << "the collection page reacts to nothing but tabs and close";
    clickIn(gachaTabRect(kGachaL, kGachaR, 1, 4));
    EXPECT_EQ(s.tab, 1);
    // Cells follow catalogue order within the grade, and unowned entries take a cell too, so the
    // third one is 13.
    clickIn(gachaCellRect(kGachaL, kGachaR, 2));
    EXPECT_EQ(s.selectedId, 13);
}

TEST_F(GachaWindowView, TheFourteenthEntryOfAGradeCannotBePicked) {
    GachaState& s = gacha();
    s.catalogue.clear();
    // Ids follow the cell index, so cell 11 must pick 111; twelve cells are the most a page
    // offers.
    for (int32_t i = 0; i < 14; ++i) s.catalogue.push_back(gachaWindowKind(100 + i, 1, 1, "Imp"));
    clickIn(gachaCellRect(kGachaL, kGachaR, 11));
    EXPECT_EQ(s.selectedId, 111);
    s.selectedId = -1;
    clickIn(gachaCellRect(kGachaL, kGachaR, 12));  // where a thirteenth cell would be: nothing
    EXPECT_EQ(s.selectedId, -1);
}

TEST_F(GachaWindowView, ProbabilitySheetCloseButtonAndWaitingCards) {
    GachaState& s = gacha();
    clickIn(gachaProbabilityButtonRect(kGachaR));
    EXPECT_TRUE(s.probabilityOpen);
    // While the sheet is open this click must not draw, although it lands on the draw button and
    // the tickets suffice.
    clickIn(gachaDrawButtonRect(panel(), 0));
    EXPECT_FALSE(s.probabilityOpen) << "any click closes the sheet";
    EXPECT_TRUE(takeSent().empty()) << "and does nothing else";

    // A waiting card swallows clicks even on the close button, so the window can close only after
    // the cards are cleared.
    s.revealCards.push_back(RevealCard{11, 1, true, -1, false});
    clickIn(gachaDrawButtonRect(panel(), 0));
    clickIn(closeButtonRect(gachaWindowRect(kGachaL, kGachaR)));
    EXPECT_TRUE(takeSent().empty()) << "the reveal takes every click";
    EXPECT_EQ(s.open, 1);
    s.revealCards.clear();
    EXPECT_TRUE(clickIn(closeButtonRect(gachaWindowRect(kGachaL, kGachaR))));
    EXPECT_EQ(s.open, 0);
}

TEST_F(GachaWindowView, TheMenuButtonAsksForTheStateAndClosesAnOpenWindow) {
    GachaState& s = gacha();
    s.open = 0;
    const Rect button = hud::menuButtonRect(5);
    game->control.pressPoint[0] = button.x + button.w / 2;
    game->control.pressPoint[1] = button.y + button.h / 2;
    EXPECT_TRUE(game->tapMenuButtons(true));
    EXPECT_EQ(takeSent(), (std::vector<Packet>{frameOf(msg::GachaRequest, {1})}));
    EXPECT_TRUE(s.openOnState);
    EXPECT_EQ(s.open, 0) << "the state reply opens it";

    s.open = 1;
    // The flag is still up from the request above, as no reply came; it is lowered so that the
    // last check shows the refused toggle did not set it.
    s.openOnState = false;
    game->toggleGachaWindow();
    EXPECT_EQ(s.open, 0);
    EXPECT_TRUE(takeSent().empty());

    game->screen = 1;
    game->toggleGachaWindow();
    EXPECT_TRUE(takeSent().empty()) << "only in the world";
    EXPECT_FALSE(s.openOnState);
}

TEST_F(GachaWindowView, TabBarsAndGridCellsAreTintedByGrade) {
    // A white piece takes on the tint unchanged, so a pixel read from it is the tint itself; the
    // piece is put in place before loadKit reads the kit.
    ASSERT_NO_FATAL_FAILURE(kitPiece("hud_more_panel", kWhite));
    loadKit();
    GachaState& s = gacha();
    s.selectedId = 13;
    frame();
    const Rect tab1 = gachaTabRect(kGachaL, kGachaR, 1, 3), tab2 = gachaTabRect(kGachaL, kGachaR, 2, 3);
    auto barPixel = [&](Rect tab) { return px(tab.x + tab.w / 2, tab.y + tab.h - 6); };
    EXPECT_EQ(barPixel(tab1), argb(235, 235, 235)) << "the selected grade's bar at full alpha";
    EXPECT_NE(barPixel(tab2), argb(255, 96, 84)) << "the others at 150";
    auto cellPixel = [&](int32_t i) {
        const Rect c = gachaCellRect(kGachaL, kGachaR, i);
        return px(c.x + 2, c.y + 40);
    };
    EXPECT_EQ(cellPixel(0), kWhite) << "grade 1, owned";
    EXPECT_NE(cellPixel(1), kWhite) << "not owned: alpha 150";
    EXPECT_EQ(cellPixel(2), argb(255, 220, 160)) << "the selected cell";

    s.tab = 2;
    frame();
    EXPECT_EQ(barPixel(tab2), argb(255, 96, 84));
    EXPECT_NE(barPixel(tab1), argb(235, 235, 235));
    EXPECT_EQ(cellPixel(0), argb(255, 170, 160)) << "grade 2 of three stands for the fourth";
}

TEST_F(GachaWindowView, TapBoxesOfCellsSlotsAndDrawButtons) {
    GachaState& s = gacha();
    s.selection = {11};
    frame();
    for (int32_t i = 0; i < 3; ++i) {
        const TapBox* cell = boxAt(gachaCellRect(kGachaL, kGachaR, i));
        ASSERT_NE(cell, nullptr) << i;
        EXPECT_EQ(cell->flags & Passive, 0);
    }
    EXPECT_EQ(boxAt(gachaCellRect(kGachaL, kGachaR, 3)), nullptr);
    const TapBox* filled = boxAt(gachaSynthesisSlotRect(kGachaL, 0));
    const TapBox* empty = boxAt(gachaSynthesisSlotRect(kGachaL, 3));
    ASSERT_TRUE(filled && empty);
    EXPECT_EQ(filled->flags & Passive, 0);
    EXPECT_NE(empty->flags & Passive, 0) << "an empty slot has no press";
    EXPECT_EQ(boxAt(gachaSynthesisSlotRect(kGachaL, 4)), nullptr) << "four slots at most";
    const TapBox* one = boxAt(gachaDrawTapRect(panel(), 0));
    const TapBox* ten = boxAt(gachaDrawTapRect(panel(), 1));
    ASSERT_TRUE(one && ten);
    EXPECT_EQ(one->flags & Passive, 0);
    EXPECT_NE(ten->flags & Passive, 0) << "ten draws cost more than the five tickets";
    EXPECT_EQ(boxAt(gachaKeepLookRowRect(kGachaR)), nullptr);
    s.keepLookOffered = true;
    // The redraw clears the boxes, so the pointers taken above are dead from here on.
    frame();
    EXPECT_NE(boxAt(gachaKeepLookRowRect(kGachaR)), nullptr);
}

TEST_F(GachaWindowView, TheCollectionWarningShowsWhenTheSelectionTakesABonusAway) {
    GachaState& s = gacha();
    CollectionSet pair;
    pair.members = {11, 13};
    s.sets = {pair};
    const Rect warning = gachaCollectionWarningRect(kGachaL, kGachaR);
    // Two of three copies leave one, so the set stays whole; giving up the single 13 would break
    // it.
    s.selection = {11, 11};
    frame();
    EXPECT_EQ(redPixels(warning), 0);
    s.selection = {11, 13};  // the only copy of 13
    frame();
    EXPECT_GT(redPixels(warning), 20);
}

TEST_F(GachaWindowView, TheMessageLineShowsForThreeSeconds) {
    GachaState& s = gacha();
    s.message = "뽑기권 부족";
    // With now at 50 this message is 2.9 seconds old and shows; at 47.0 it is exactly 3 seconds
    // old and must be gone.
    s.messageTime = 47.1f;
    const Rect line = gachaMessageLineRect(kGachaL, kGachaR);
    frame();
    EXPECT_GT(redPixels(line), 20);
    s.messageTime = 47.0f;
    frame();
    EXPECT_EQ(redPixels(line), 0);
}

TEST_F(GachaWindowView, TheProbabilitySheetIsNarrowerOnANarrowScreen) {
    ASSERT_NO_FATAL_FAILURE(kitPiece("hud_more_panel", kWhite));
    loadKit();
    GachaState& s = gacha();
    s.gradeCount = 6;
    s.probabilityOpen = true;
    frame();
    // Centred on the full 1136 without regard to the inset: (1136 - 1060) / 2 is 38.
    const Rect wide{38, 24, 1060, 592};
    EXPECT_TRUE(blockedAt(wide));
    const Rect box5 = gachaProbabilityBoxRect(wide, 5, 6);
    EXPECT_EQ(px(box5.x + 2, box5.y + box5.h - 3), kWhite) << "six grades: a second row";

    // Only the metric shrinks, the canvas does not. At 800 the sheet keeps 16 on either side, so
    // 800 - 32 gives 768.
    ScreenMetrics::width = 800;
    frame();
    EXPECT_TRUE(blockedAt(Rect{16, 24, 768, 592}));
    // probabilityOpen is still true here; the empty set just makes the collection page exist.
    s.tab = 9;
    s.sets.push_back(CollectionSet{});
    frame();
    EXPECT_FALSE(blockedAt(Rect{16, 24, 768, 592})) << "the collection page has no sheet";
}

TEST_F(GachaWindowView, CompleteSetsAreHighlightedOnTheCollectionPage) {
    ASSERT_NO_FATAL_FAILURE(kitPiece("hud_more_panel", kWhite));
    loadKit();
    GachaState& s = gacha();
    CollectionSet done, open;
    done.members = {11, 13};
    open.members = {11, 12};
    s.sets = {done, open};
    s.tab = 9;
    frame();
    const Rect first = gachaCollectionRowRect(kGachaL, kGachaR, 0, 2), second = gachaCollectionRowRect(kGachaL, kGachaR, 1, 2);
    EXPECT_EQ(px(first.x + 4, first.y + 2), argb(255, 220, 160));
    EXPECT_EQ(px(second.x + 4, second.y + 2), kWhite);
    EXPECT_EQ(boxAt(gachaCellRect(kGachaL, kGachaR, 0)), nullptr) << "no grid on the collection page";
}

TEST_F(GachaWindowView, OwnedTransformationsStandInTheirCellsAndOthersAsSilhouettes) {
    file("looks/looks.json", R"([{"id": 40, "dir": "stag"}])");
    // With one frame per direction the frame number is the direction, which is why f001 is the
    // picture needed for direction 1.
    file("looks/stag/look.json", R"({"pivotX": 20, "pivotY": 50, "w": 40, "h": 50, "top": 100,
        "actions": {"idle": {"frames": 8, "perDir": 1}}})");
    ASSERT_NO_FATAL_FAILURE(solid("looks/stag/idle/f001.png", 40, 50, kGreen));  // direction 1
    game->world.looks.loadIndex(game->assets);
    ASSERT_NO_FATAL_FAILURE(kitPiece("hud_more_panel", kWhite));  // light cells, so a silhouette shows against them
    loadKit();
    GachaState& s = gacha();
    // Both entries share the picture, so the difference between cells 0 and 1 comes from
    // ownership.
    s.catalogue[0].look = s.catalogue[1].look = 40;
    frame();
    // Cell 0's look box is (28, 132, 142, 78): scale 0.624 puts the figure at x 86..111, y 171..202.
    EXPECT_EQ(px(98, 190), kGreen) << "owned";
    EXPECT_EQ(px(98, 168), px(60, 168)) << "nothing above the figure";
    // Cells repeat every 158 pixels, so the same two spots are read again one cell to the right,
    // and the figure is judged by its contrast with the cell beside it.
    const uint32_t unowned = px(98 + 158, 190), beside = px(60 + 158, 190);
    EXPECT_LT((unowned >> 8) & 0xFF, 60u) << "not owned: a dark silhouette, " << std::hex << unowned;
    EXPECT_GT((beside >> 8) & 0xFF, 120u) << "on its lighter cell, " << std::hex << beside;
    EXPECT_EQ(px(98 + 2 * 158, 190), px(60 + 2 * 158, 190)) << "cell 2 has no look";
}

TEST_F(GachaWindowView, TheTicketIconIsItsKitPieceOrAGoldWord) {
    const Rect icon{40, 40, 38, 38};
    auto goldIn = [&](Rect r) {
        int n = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) {
                const uint32_t c = px(x, y);
                n += ((c >> 16) & 0xFF) > 200 && ((c >> 8) & 0xFF) > 150 && (c & 0xFF) < 140;
            }
        return n;
    };
    clear();
    // Runs before the kit piece exists, since that piece replaces the word. The word is
    // right-aligned to 40 + 38 = 78 and may reach left of the rectangle.
    game->drawTicketIcon(icon, "Ticket", 255);
    EXPECT_GT(goldIn(Rect{0, 40, 78, 38}), 10) << "the word ends at the rect's right edge";
    EXPECT_EQ(goldIn(Rect{78, 0, 200, 120}), 0);

    ASSERT_NO_FATAL_FAILURE(kitPiece("gacha_ticket", kBlue));
    loadKit();
    clear();
    game->drawTicketIcon(icon, "Ticket", 255);
    EXPECT_EQ(px(41, 41), kBlue);
    EXPECT_EQ(px(39, 41), kBlack);
    clear();
    game->drawTicketIcon(icon, "Ticket", 120);
    // Full blue at alpha 120 over black: 255 * 120 / 255 = 120.
    EXPECT_EQ(px(59, 59), argb(0, 0, 120));
}

}  // namespace
}  // namespace kovrane::test
