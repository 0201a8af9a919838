// The psionics window: its geometry in both modes, the description table, the clicks (learning only
// when the requirements hold, byte for byte on the link; slot assignment and its files; close and use)
// and what the drawer shows (compact cells, the first 16 only, red requirements, descriptions).

#include "assets/Draw.h"
#include "assets/Json.h"
#include "combat/PsionicWindow.h"
#include "net/Messages.h"
#include "support/Harness.h"
#include "tests/ui/kit_fixture.h"
#include "ui/WindowManager.h"

#include <nlohmann/json.hpp>

#include <cstdio>

namespace kovrane::test {
namespace {

// A text was asked of the text cache in that colour (drawn, or tried without a font).
bool shownIn(const Assets& assets, const std::string& text, uint32_t colour) {
    // Eight hex digits, the bar and the terminator take 10 of the 16 bytes. The digits go out
    // lowest byte of the colour first, and the order must match the cache's keys.
    char hex[16];
    std::snprintf(hex, sizeof hex, "%02x%02x%02x%02x|", colour & 0xFF, colour >> 8 & 0xFF, colour >> 16 & 0xFF,
                  colour >> 24);
    const std::string tail = hex + text;
    // Keys are compared by their end, so whatever precedes the colour does not matter. Entries
    // stay from earlier draws, so a test that expects a text to be absent has to clear
    // textTextures first.
    for (const auto& [key, entry] : assets.textTextures)
        if (key.size() >= tail.size() && key.compare(key.size() - tail.size(), tail.size(), tail) == 0) return true;
    return false;
}
bool shown(const Assets& assets, const std::string& text) {
    // The bar in front makes the match cover the whole text: a key ending in another word plus
    // this text is not taken for it.
    const std::string tail = "|" + text;
    for (const auto& [key, entry] : assets.textTextures)
        if (key.size() >= tail.size() && key.compare(key.size() - tail.size(), tail.size(), tail) == 0) return true;
    return false;
}

constexpr uint32_t kRedText = packTextColor(255, 120, 110), kWhiteText = packTextColor(255, 255, 255);

// ---- Geometry ----

TEST(PsiWindowGeometry, ListHeightsAndWindowPlaces) {
    // Learn lists have 4 cells a row, so 13 rows of data need 4 lines: 4 x 114 + 22 = 478. The
    // window adds 104 to that and is centred in a height of 640: (640 - 582) / 2 = 29. The own
    // list has a fixed height of 404 and adds 196, which leaves room for the slot panel, unless it
    // is empty.
    struct Case {
        bool learn;
        int32_t n;
        int32_t listHeight, height, y;
    } cases[] = {
        {true, 9, 364, 468, 86},   // rows 3: max(364, 364)
        {true, 13, 478, 582, 29},  // rows 4: 4 x 114 + 22
        {true, 17, 592, 696, 14},  // would start above 15
        {true, 0, 130, 234, 203},
        {false, 0, 130, 234, 203},
        {false, 1, 404, 600, 20},
        {false, 20, 404, 600, 20},
    };
    for (const Case& c : cases) {
        const PsiWindowGeometry g = psiWindowGeometry(c.learn, c.n, 1000);
        EXPECT_EQ(g.listHeight, c.listHeight) << c.learn << " " << c.n;
        // The window is 860 wide and centred: (1000 - 860) / 2 = 70.
        EXPECT_EQ(g.window, (Rect{70, c.y, 860, c.height})) << c.learn << " " << c.n;
        EXPECT_EQ(g.list, (Rect{94, c.y + 74, 452, c.listHeight}));
        EXPECT_EQ(g.detail, (Rect{558, c.y + 74, 348, c.listHeight}));
        EXPECT_EQ(g.header, (Rect{98, c.y + 13, 296, 42}));
        EXPECT_EQ(g.close, (Rect{790, c.y + 14, 118, 50}));
        // The button hangs from the bottom of the list area, so it moves with listHeight.
        EXPECT_EQ(g.action, (Rect{576, c.y + 74 + c.listHeight - 70, 312, 56}));
    }
}

TEST(PsiWindowGeometry, CellsCompactListsAndTheSlotRow) {
    // The own list turns compact above 12 psionics and stops at 16 cells. A learn list keeps full
    // cells at the same counts, as its window grows instead.
    struct Case {
        bool learn;
        int32_t n;
        bool compact;
        int32_t visible;
    } cases[] = {{false, 12, false, 12}, {false, 13, true, 13}, {false, 17, true, 16}, {false, 40, true, 16},
                 {true, 13, false, 13},  {true, 9, false, 9},    {true, 30, false, 30}};
    for (const Case& c : cases) {
        const PsiWindowGeometry g = psiWindowGeometry(c.learn, c.n, 960);
        EXPECT_EQ(g.compact, c.compact) << c.n;
        EXPECT_EQ(psiVisibleCells(g), c.visible) << c.learn << " " << c.n;
    }
    const PsiWindowGeometry plain = psiWindowGeometry(false, 5, 960);  // window (50, 20, 860, 600)
    // Cell 5 is column 1 of row 1: x is 74 + 106 + 14 and y is 94 + 12 + 114.
    EXPECT_EQ(psiCellRect(plain, 5), (Rect{74 + 106 + 14, 94 + 12 + 114, 102, 110}));
    const PsiWindowGeometry compact = psiWindowGeometry(false, 13, 960);
    // Compact rows are 95 apart instead of 114, so cell 12 in row 3 starts 285 down.
    EXPECT_EQ(psiCellRect(compact, 12), (Rect{74 + 14, 94 + 12 + 3 * 95, 102, 92}));
    EXPECT_EQ(plain.slotPanel, (Rect{74, 620 - 112, 812, 96}));
    EXPECT_EQ(psiSlotCellRect(plain, 0), (Rect{286, 518, 76, 76}));
    EXPECT_EQ(psiSlotCellRect(plain, 4), (Rect{286 + 4 * 98, 518, 76, 76}));
    // The attack cell stands 12 further right than the even spacing of 98 would put it: 286 + 5 x
    // 98 is 776, not 788.
    EXPECT_EQ(psiSlotCellRect(plain, 5), (Rect{788, 518, 76, 76}));
}

TEST(PsiWindowGeometry, ThousandsSeparators) {
    EXPECT_EQ(withThousands(0), "0");
    EXPECT_EQ(withThousands(999), "999");
    EXPECT_EQ(withThousands(1000), "1,000");
    EXPECT_EQ(withThousands(1234567), "1,234,567");
    // The minus sign must not count as a digit when the groups are formed.
    EXPECT_EQ(withThousands(-45000), "-45,000");
}

// ---- The description table ----

TEST(PsiText, RowsByIdLaterWinsAndWrongTypesReadAsMissing) {
    // Each item breaks one rule: a target of the wrong type, an id given as a string, no id, an
    // item that is no object, and a second row for id 3. Only ids 3 and 4 may survive.
    const auto doc = nlohmann::json::parse(R"({"items": [
        {"id": 3, "target": 1, "hold": 12, "range": 4, "timeMs": 800, "descKo": "가", "descZh": "甲"},
        {"id": 4, "target": "x", "hold": 5, "descKo": 7},
        {"id": "5", "descKo": "no id"},
        {"descKo": "no id at all"},
        7,
        {"id": 3, "target": 2, "descZh": "乙"}]})");
    const std::map<int32_t, PsiTextRow> rows = readPsiText(doc);
    ASSERT_EQ(rows.size(), 2u);
    const PsiTextRow& three = rows.at(3);
    EXPECT_EQ(three.target, 2);
    // The second row for id 3 has no hold, so the 12 from the first row must not shine through.
    EXPECT_EQ(three.hold, 0) << "a later row replaces the whole row";
    EXPECT_EQ(three.descKo, "");
    EXPECT_EQ(three.descZh, "乙");
    const PsiTextRow& four = rows.at(4);
    EXPECT_EQ(four.target, 0);
    EXPECT_EQ(four.hold, 5);
    EXPECT_EQ(four.descKo, "");
    // A document of the wrong shape gives an empty table and throws nothing, so the window can
    // still draw without descriptions.
    for (const char* bad : {"[]", "{\"items\": {}}", "{\"items\": 3}", "null", "{}"})
        EXPECT_TRUE(readPsiText(nlohmann::json::parse(bad)).empty()) << bad;
}

// ---- Clicks and drawing ----

struct PsiWindow : KitFixture {
    PsiWindow() : KitFixture(960, 640) {}
    ScriptedLink link;
    PrefsFolder prefs;
    void SetUp() override {
        KitFixture::SetUp();
        // Requests made by the clicks end up in link.sent, where the tests read them.
        link.install(*game);
        // The same 960 is written into geometry(); change both together or the clicks miss their
        // targets.
        ScreenMetrics::width = 960;
        ScreenMetrics::height = 640;
        game->ownName = "Mira";
        game->now = 50;
        // Level 20, 1000 money and 40 combat experience are the exact limits that the learning
        // cases step over by one.
        game->items.level = 20;
        game->items.money = 1000;
        game->items.pp = game->items.maxPp = 100;
        game->combat.combatXp = 40;
        // Four different bytes, so the packet check also proves their order on the link.
        game->combat.teacherId = 0x01020304;
    }
    // The reference points into the psionics vector and is invalid once another psionic is added.
    Psionic& know(int32_t id, int32_t targetType = 1) {
        Psionic p;
        p.id = id;
        p.targetType = targetType;
        p.ppCost = 5;
        p.cooldownMs = 1500;
        p.range = 3;
        game->combat.psionics.push_back(p);
        return game->combat.psionics.back();
    }
    // The row is stored unchecked, which lets tests hand in one that is out of range.
    void ownList(int32_t selected) {
        game->combat.psiWindowOpen = 1;
        game->combat.selectedPsiRow = selected;
    }
    void learnList(std::vector<LearnablePsionic> rows, int32_t selected) {
        game->combat.learnList = std::move(rows);
        game->combat.learnListShown = 1;
        game->combat.selectedLearnRow = selected;
    }
    PsiWindowGeometry geometry() const {
        // The learn list takes precedence when both are open, as it does in the window. Call this
        // again after changing lists or modes, since the rectangles depend on both.
        const bool learn = game->combat.learnListShown != 0;
        const size_t n = learn ? game->combat.learnList.size() : game->combat.psionics.size();
        return psiWindowGeometry(learn, static_cast<int32_t>(n), 960);
    }
    // Clicks the middle of the rectangle and returns whether the window took the click.
    bool click(Rect r) { return game->onPsionicWindowClick(packClick(r.x + r.w / 2, r.y + r.h / 2)); }
    std::vector<Packet> sentOf(uint8_t opcode) const {
        std::vector<Packet> out;
        // Two length bytes come first, so the opcode is at index 2 and the body starts at 3.
        for (const Packet& p : link.sent)
            if (p.size() >= 3 && p[2] == opcode) out.push_back(p);
        return out;
    }
};

TEST_F(PsiWindow, LearnSendsTheTeacherAndPsionicOnlyWhenTheRequirementsHold) {
    struct Case {
        const char* what;
        LearnablePsionic row;
        bool sends;
    } cases[] = {
        {"all met", {33, 20, 40, 1000, 5}, true},
        {"price 1 DN above the money", {33, 20, 40, 1001, 5}, false},
        {"level short", {33, 21, 0, 0, 5}, false},
        {"combat experience short", {33, 1, 41, 0, 5}, false},
    };
    for (const Case& c : cases) {
        link.sent.clear();
        // The tested row is the second one, so sending the first row's psionic 7 by mistake would
        // fail the byte check.
        learnList({LearnablePsionic{7, 1, 0, 0, 1}, c.row}, 1);
        // A refused click is still taken by the window; it just sends nothing.
        EXPECT_TRUE(click(geometry().action)) << c.what;
        const std::vector<Packet> sent = sentOf(msg::LearnPsionicRequest);
        if (!c.sends) {
            EXPECT_TRUE(link.sent.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(sent.size(), 1u) << c.what;
        // Length 6 covers opcode 20, the four teacher bytes lowest first, and psionic 33.
        EXPECT_EQ(sent[0], (Packet{6, 0, 20, 0x04, 0x03, 0x02, 0x01, 33})) << c.what;
        EXPECT_EQ(game->combat.learnList.size(), 2u) << "the list waits for the server";
    }
}

TEST_F(PsiWindow, CloseCellsAndClicksOutsideAreAllTaken) {
    learnList({LearnablePsionic{7, 1, 0, 0, 1}, LearnablePsionic{8, 1, 0, 0, 1}}, 0);
    const PsiWindowGeometry g = geometry();
    EXPECT_TRUE(click(psiCellRect(g, 1)));
    EXPECT_EQ(game->combat.selectedLearnRow, 1);
    // The window starts at x 50, so this click lies outside it. It is swallowed without closing
    // the window or changing the selection.
    EXPECT_TRUE(game->onPsionicWindowClick(packClick(2, 2)));
    EXPECT_EQ(game->combat.selectedLearnRow, 1);
    EXPECT_TRUE(link.sent.empty());
    game->combat.psiWindowOpen = 1;  // the own list under it stays
    EXPECT_TRUE(click(g.close));
    EXPECT_FALSE(game->combat.learnListShown);
    EXPECT_EQ(game->combat.selectedLearnRow, -1);
    EXPECT_TRUE(game->isPsionicWindowOpen());

    game->combat.selectedPsiRow = 0;
    know(12);
    // The geometry is taken anew because the window now shows the own list, which has a different
    // height and so a different close button.
    EXPECT_TRUE(click(geometry().close));
    EXPECT_FALSE(game->combat.psiWindowOpen);
    EXPECT_EQ(game->combat.selectedPsiRow, -1);
    EXPECT_FALSE(game->isPsionicWindowOpen());
}

TEST_F(PsiWindow, SlotCellsHoldAPsionicOnceAndSaveTheFiles) {
    know(12);
    know(14);
    ownList(0);  // psionic 12
    const PsiWindowGeometry g = geometry();
    // Psionic 12 starts in slot 3 with its automatic flag on, and 14 in slot 4 must come through
    // the moves untouched.
    game->combat.psiSlots = {-1, -1, -1, 12, 14};
    game->combat.psiAuto[3] = 1;

    // Slot cell 1 while 12 sits in slot 3: it moves.
    EXPECT_TRUE(click(psiSlotCellRect(g, 1)));
    EXPECT_EQ(game->combat.psiSlots, (std::array<int32_t, 5>{-1, 12, -1, -1, 14}));
    // The line is the character name, the five slots and the attack psionic, with -1 for an empty
    // place.
    EXPECT_EQ(prefs.read("psi_slots.txt"), "Mira -1 12 -1 -1 14 -1\n");
    EXPECT_EQ(game->combat.psiAuto[3], 1) << "only pressing the slot that holds it clears its flag";

    // Slot cell 1 again: emptied, its automatic use off and saved.
    game->combat.psiAuto[1] = 1;
    EXPECT_TRUE(click(psiSlotCellRect(g, 1)));
    EXPECT_EQ(game->combat.psiSlots, (std::array<int32_t, 5>{-1, -1, -1, -1, 14}));
    EXPECT_EQ(game->combat.psiAuto[1], 0);
    // The 1 left at slot 3 is the flag that stayed behind when 12 moved away; clearing slot 1
    // touches its own flag alone.
    EXPECT_EQ(prefs.read("psi_auto.txt"), "Mira 0 0 0 1 0 0\n");
    EXPECT_EQ(prefs.read("psi_slots.txt"), "Mira -1 -1 -1 -1 14 -1\n");

    // The attack cell toggles.
    EXPECT_TRUE(click(psiSlotCellRect(g, 5)));
    EXPECT_EQ(game->combat.attackPsionicId, 12);
    EXPECT_EQ(prefs.read("psi_slots.txt"), "Mira -1 -1 -1 -1 14 12\n");
    EXPECT_TRUE(click(psiSlotCellRect(g, 5)));
    EXPECT_EQ(game->combat.attackPsionicId, -1);
    // Slots live in the local files, so none of these clicks may produce a packet.
    EXPECT_TRUE(link.sent.empty());
}

TEST_F(PsiWindow, UseClosesTheListAndCasts) {
    // With target type 1 the cast request goes out on the click itself.
    know(12, 1);
    ownList(0);
    EXPECT_TRUE(click(geometry().action));
    EXPECT_FALSE(game->combat.psiWindowOpen);
    EXPECT_EQ(game->combat.selectedPsiRow, -1);
    ASSERT_EQ(sentOf(msg::CastRequest).size(), 1u);
    EXPECT_EQ(sentOf(msg::CastRequest)[0][3], 12);
}

TEST_F(PsiWindow, CompactListShowsTheFirstSixteen) {
    for (int32_t id = 1; id <= 17; ++id) {
        // Each psionic gets a picture, so a seventeenth cell would be drawn as one more fan and be
        // noticed in the count.
        know(id);
        ASSERT_NO_FATAL_FAILURE(solid("psi_round/psi" + std::to_string(id) + ".png", 16, 16, argb(0, 200, 0)));
    }
    ownList(40);  // repaired to the first row
    std::vector<size_t> fans;
    geometryWatchContext = &fans;
    // The lambda captures nothing; the vector reaches it as self through geometryWatchContext. It
    // records the width of each drawn shape, rounded to whole pixels.
    geometryWatch = [](void* self, SDL_Texture*, const SDL_Vertex* v, int n) {
        float minX = 1e9f, maxX = -1e9f;
        for (int i = 0; i < n; ++i) minX = std::min(minX, v[i].position.x), maxX = std::max(maxX, v[i].position.x);
        static_cast<std::vector<size_t>*>(self)->push_back(static_cast<size_t>(std::lround(maxX - minX)));
    };
    game->drawPsionicWindow();
    // Both are reset because fans is local to this test and a later draw would write into it after
    // it is gone.
    geometryWatch = nullptr;
    geometryWatchContext = nullptr;
    EXPECT_EQ(game->combat.selectedPsiRow, 0);
    // 16 cells of 56 (the inset icon: 37), then the 96 of the detail pane (64).
    ASSERT_EQ(fans.size(), 17u);
    for (size_t i = 0; i < 16; ++i) EXPECT_EQ(fans[i], 37u) << i;
    EXPECT_EQ(fans[16], 64u);
}

TEST_F(PsiWindow, LearnModeColoursWhatFallsShort) {
    // Against level 20, experience 40 and money 1000, this row falls short in level and price but
    // not in experience, so one draw shows both colours.
    learnList({LearnablePsionic{33, 25, 10, 5000, 9}}, 0);
    game->drawPsionicWindow();
    EXPECT_TRUE(shownIn(game->assets, "Lv 25", kRedText));
    EXPECT_TRUE(shownIn(game->assets, "경험 10", kWhiteText));
    EXPECT_TRUE(shownIn(game->assets, "5,000 DN", kRedText));
    EXPECT_TRUE(shown(game->assets, "PP 9"));
}

TEST_F(PsiWindow, RefusedLearnButtonLooksDisabledInEveryKit) {
    ASSERT_NO_FATAL_FAILURE(solid("ui_new/mobile/btn_disabled.png", 30, 30, argb(200, 0, 0)));
    ASSERT_NO_FATAL_FAILURE(solid("ui_new/mobile/btn_normal.png", 30, 30, argb(0, 0, 200)));
    learnList({LearnablePsionic{33, 99, 0, 0, 1}}, 0);
    const Rect b = geometry().action;
    game->drawPsionicWindow();
    // Sampled 4 pixels inside the left edge at half height, away from the centred label.
    EXPECT_EQ(px(b.x + 4, b.y + b.h / 2), argb(200, 0, 0)) << "the older disabled picture";
    EXPECT_TRUE(shownIn(game->assets, "배우기", packTextColor(178, 188, 202)));
    game->items.level = 99;
    // The second frame is drawn on a wiped target, so the pixel read next cannot come from the
    // first.
    clear();
    game->drawPsionicWindow();
    EXPECT_EQ(px(b.x + 4, b.y + b.h / 2), argb(0, 0, 200)) << "learnable: the plain button";
}

TEST_F(PsiWindow, KoreanWithoutItsDescriptionShowsTheChineseOne) {
    // Psionic 12 has no Korean text and 14 has no Chinese one, so each language meets a gap. The
    // line break must split the description into two separately drawn texts.
    content.dir.write("Data/psi_text.json",
                      R"({"items": [{"id": 12, "hold": 6, "descZh": "第一行\n第二行"}, {"id": 14, "descKo": "둘"}]})");
    know(12);
    know(14);
    ownList(0);
    game->drawPsionicWindow();
    EXPECT_TRUE(shown(game->assets, "第一行"));
    EXPECT_TRUE(shown(game->assets, "第二行"));
    EXPECT_TRUE(shown(game->assets, "6초"));
    game->combat.selectedPsiRow = 1;
    game->drawPsionicWindow();
    EXPECT_TRUE(shown(game->assets, "둘"));
    game->language = 1;
    // The Korean text is still cached from the draw before and would be found even if this frame
    // did not ask for it.
    game->assets.textTextures.clear();
    game->drawPsionicWindow();
    EXPECT_FALSE(shown(game->assets, "둘")) << "Chinese shows descZh only";
}

TEST_F(PsiWindow, EmptyListsSayWhyAndClosedWindowsDrawNothing) {
    game->drawPsionicWindow();
    EXPECT_TRUE(game->assets.textTextures.empty());
    ownList(3);
    game->drawPsionicWindow();
    // Row 3 of an empty list is repaired while drawing, to -1 because there is no first row to
    // fall back on.
    EXPECT_EQ(game->combat.selectedPsiRow, -1);
    EXPECT_TRUE(shown(game->assets, "아직 배운 사이오닉이 없어요"));
    // The empty window still takes clicks, so they do not reach what lies under it.
    EXPECT_TRUE(game->onPsionicWindowClick(packClick(500, 300)));
}

}  // namespace
}  // namespace kovrane::test
