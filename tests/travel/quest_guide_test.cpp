// The quest guide and help windows: the list of each tab, the tab, close, row and arrow clicks, the travel
// buttons with their 211 frames, the refusal strip, the description area and its scroll, drawn headless
// at two view widths; the help text's gold tags; the HUD quest button's opening.

#include "assets/TextFit.h"
#include "hud/HudMenuRects.h"
#include "tests/hud/window_frame_fixture.h"
#include "tests/ui/window_support.h"
#include "travel/QuestGuide.h"
#include "travel/Quests.h"
#include "ui/Metrics.h"
#include "ui/TapBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kovrane::test {
namespace {

// The same name and text fill both pairs of strings, so a label is found whichever pair is drawn;
// a test that needs one to differ overwrites koText afterwards.
QuestInfo quest(int32_t flag, int32_t min, int32_t max, const std::string& name, const std::string& text = "") {
    return QuestInfo{flag, min, max, name, text, name, text};
}

// Builds the reply that sets the chain's current quest. The fields are read by position, so their
// order and widths must stay: step 2 of 5, level 12, the monster, kills and goal, 1500 EXP, 200 DN
// and the weapon flag. ChainDetailsAndItsButton expects these numbers on screen.
MessageWriter hunt(int16_t kills, int16_t needed, uint8_t state = 1) {
    MessageWriter w(msg::QuestReply);
    w.u8(1).u8(state).u16(2).u16(5).u16(12).u16(0).str("Slime").u16(static_cast<uint16_t>(kills));
    w.u16(static_cast<uint16_t>(needed)).u16(0).u32(1500).u32(200).u8(1);
    return w;
}

// Each pair is a quest's index in the table and its travel kinds. Kinds 2 gives only the right
// button and 3 gives both, so the lower bit stands for the left one. The count goes into one byte,
// which limits the list to 255 pairs.
MessageWriter targets(std::initializer_list<std::pair<uint8_t, uint8_t>> pairs) {
    MessageWriter w(msg::QuestReply);
    w.u8(5).u8(static_cast<uint8_t>(pairs.size()));
    for (const auto& [index, kinds] : pairs) w.u8(index).u8(kinds);
    return w;
}

// The tests set the state, draw when they need pixels or boxes, and click in the coordinates of a
// 1136 wide layout. What a draw wrote is read back from the probe's records, what a click sent
// from link.sent.
struct QuestGuide : WindowFixture {
    DrivenClock clock;
    // Taken while the fixture is constructed, before SetUp turns the probe on, so TearDown can put
    // back the setting that was there.
    bool probeWas = fitProbe().on;
    std::unique_ptr<HeadlessSdl> sdl;
    int32_t x0 = 0;

    void SetUp() override {
        WindowFixture::SetUp();
        fitProbe().on = true;
        // The times in the tests count from this 50: a request at 50 blocks the next one for 0.8
        // s, and a refusal received at 50 is shown until 53.
        g->now = 50;
        // Level 10 lies inside 1 to 20 and below the 40 of Q2, which is what makes Q0 available
        // and Q2 too high.
        g->items.level = 10;
        // 0 available, 1 done (flag 7), 2 too high, 3 available without a minimum level.
        g->data.quests = {quest(5, 1, 20, "Q0", "one"), quest(7, 1, 20, "Q1"), quest(9, 40, 10000, "Q2"),
                          quest(0, 0, 10000, "Q3")};
        g->travel.doneQuestFlags = {7};
        g->travel.questWindow.open = true;
    }
    // The probe is shared beyond this fixture, so its records and its switch must not leak into
    // the next test.
    void TearDown() override {
        fitProbe().records.clear();
        fitProbe().on = probeWas;
    }
    // The layout is centred: x0 is 0 at width 1136 and (1300 - 1136) / 2 = 82 at 1300. Both values
    // have to change together, or the clicks would miss what is drawn.
    void useWidth(int32_t width) {
        ScreenMetrics::width = width;
        x0 = (width - 1136) / 2;
    }
    void draw(bool help = false) {
        // Created at the first draw, so tests that only click need no renderer. Its 1400 pixels
        // hold both widths used here.
        if (!sdl) sdl = std::make_unique<HeadlessSdl>(1400, 640);
        drawWindowsOn(*g, sdl->renderer);
        startWindowFrame(*g, sdl->renderer);
        // Without this, text() could find a label from an earlier frame and the checks for missing
        // text would fail.
        fitProbe().records.clear();
        if (help)
            g->drawHelp();
        else
            g->drawQuestGuide();
    }
    std::vector<int32_t> list() const {
        std::vector<int32_t> out;
        g->questGuideList(out);
        return out;
    }
    // Finds a drawn text by exact match. The pointer leads into the probe's records, so it is good
    // only until the next draw clears them.
    const FitProbeRecord* text(const std::string& t) const {
        for (const FitProbeRecord& r : fitProbe().records)
            if (r.kind == 'T' && r.text == t) return &r;
        return nullptr;
    }
    bool clickAt(int32_t x, int32_t y) { return click(x0 + x, y); }
    // Compares the whole pixel exactly, so the sampled points must lie on the strip's bare
    // background and not on its text.
    static bool isStrip(uint32_t argb) { return argb == 0xFF0C1016u; }
};

// The list holds indices into data.quests, with -2 for the chain. Tab 0 drops Q1, whose flag 7 is
// done, and Q2, which needs level 40; tab 1 takes all four and tab 2 only the done one.
TEST_F(QuestGuide, ListOfEachTab) {
    EXPECT_EQ(list(), (std::vector<int32_t>{0, 3})) << "available, without a current quest";
    g->travel.guideTab = 1;
    EXPECT_EQ(list(), (std::vector<int32_t>{0, 1, 2, 3}));
    g->travel.guideTab = 2;
    EXPECT_EQ(list(), (std::vector<int32_t>{1}));

    g->onPacket(hunt(3, 10).bytes);
    EXPECT_EQ(list(), (std::vector<int32_t>{1})) << "the completed tab never shows the chain";
    g->travel.guideTab = 0;
    EXPECT_EQ(list(), (std::vector<int32_t>{-2, 0, 3}));
    g->travel.guideTab = 1;
    EXPECT_EQ(list(), (std::vector<int32_t>{-2, 0, 1, 2, 3}));
    // A state 2 reply carries just the step and the number of steps, here 1 and 2. It replaces the
    // hunt, so the -2 row disappears again.
    g->onPacket(MessageWriter(msg::QuestReply).u8(1).u8(2).u16(1).u16(2).bytes);
    EXPECT_EQ(list(), (std::vector<int32_t>{0, 1, 2, 3})) << "a chain position is no current quest";
}

// The points sit on the edges of each area. Row 1 is hit at its last line, 87 + 50 + 49; x 506 is
// the last column of the 166 wide band and 507 is already outside. A click that hits nothing is
// still taken by the window but changes no selection.
TEST_F(QuestGuide, CloseTabsAndRowsByClick) {
    for (int32_t width : {1136, 1300}) {
        SCOPED_TRACE(width);
        useWidth(width);
        g->travel.guideTab = 1;
        g->travel.guideSelected = 2;
        g->travel.guideScroll = 0;
        // Rows: 0 Q0, 1 Q1, 2 Q2, 3 Q3; a row's band is 50 high from 87, 166 wide from x0 + 341.
        EXPECT_TRUE(clickAt(341, 87 + 50 + 49));
        EXPECT_EQ(g->travel.guideSelected, 1);
        EXPECT_TRUE(clickAt(506, 87 + 150));
        EXPECT_EQ(g->travel.guideSelected, 3);
        EXPECT_TRUE(clickAt(507, 87 + 50));
        EXPECT_TRUE(clickAt(341, 87 + 200)) << "below the last entry";
        EXPECT_EQ(g->travel.guideSelected, 3);

        const struct {
            int32_t x, y, tab;
        } tabs[] = {{216, 81, 0}, {329, 137, 0}, {216, 149, 1}, {300, 217 + 56, 2}};
        for (const auto& t : tabs) {
            // Values no tab click would leave behind, so the checks prove that the click writes
            // all three, even for tab 0.
            g->travel.guideTab = 9;
            g->travel.guideScroll = 4;
            g->travel.guideSelected = 3;
            EXPECT_TRUE(clickAt(t.x, t.y));
            EXPECT_EQ(g->travel.guideTab, t.tab) << t.x << "," << t.y;
            EXPECT_EQ(g->travel.guideScroll, 0);
            EXPECT_EQ(g->travel.guideSelected, -1);
        }
        g->travel.guideTab = 1;
        EXPECT_TRUE(clickAt(216, 138)) << "the gap between two tabs";
        EXPECT_EQ(g->travel.guideTab, 1);

        // Three near misses around the close button: one column left of it, one line above it and
        // one column right of it. The hits at (968, 77) and (851, 28) are its opposite corners.
        EXPECT_TRUE(clickAt(850, 50));
        EXPECT_TRUE(clickAt(900, 27));
        EXPECT_TRUE(clickAt(969, 50));
        EXPECT_TRUE(g->travel.questWindow.open);
        EXPECT_TRUE(clickAt(968, 77));
        EXPECT_FALSE(g->travel.questWindow.open);
        g->travel.questWindow.open = true;
        EXPECT_TRUE(clickAt(851, 28));
        EXPECT_FALSE(g->travel.questWindow.open);
        g->travel.questWindow.open = true;
    }
    EXPECT_TRUE(link.sent.empty());
}

// An arrow moves by 8, one less than the nine visible rows, so one row stays in view. With 12
// entries the step is cut to 12 - 9 = 3; with 20 the limit is 11 and the full 8 is taken.
TEST_F(QuestGuide, ListArrowsAndScrollClamp) {
    g->data.quests.assign(12, quest(0, 0, 10000, "Q"));
    g->travel.guideTab = 1;
    EXPECT_TRUE(clickAt(520, 510));
    EXPECT_EQ(g->travel.guideScroll, 3) << "12 entries: not beyond size - 9";
    EXPECT_TRUE(clickAt(552, 540));
    EXPECT_EQ(g->travel.guideScroll, 3);
    EXPECT_TRUE(clickAt(513, 87));
    EXPECT_EQ(g->travel.guideScroll, 0);
    g->data.quests.assign(20, quest(0, 0, 10000, "Q"));
    clickAt(520, 501);
    EXPECT_EQ(g->travel.guideScroll, 8);
    clickAt(520, 126);
    EXPECT_EQ(g->travel.guideScroll, 0);
    // A row tap counts from the scroll.
    g->travel.guideScroll = 8;
    // The tap is 410 below the list's top, which is visible row 8; with the scroll of 8 it selects
    // entry 16.
    clickAt(400, 87 + 50 * 8 + 10);
    EXPECT_EQ(g->travel.guideSelected, 16);

    // Nine entries or fewer: no arrows; the draw clamps a scroll left too far.
    g->data.quests.assign(9, quest(0, 0, 10000, "Q"));
    // A scroll that is out of range for nine entries. The click where the down arrow would be must
    // leave it at 5, which shows that the arrow is not active; only the draw brings it back to 0.
    g->travel.guideScroll = 5;
    clickAt(520, 510);
    EXPECT_EQ(g->travel.guideScroll, 5);
    draw();
    EXPECT_EQ(g->travel.guideScroll, 0);
    // The arguments are the scroll, the number of entries and whether the arrow points up. Five
    // entries give a negative limit, which must end as 0, and going up from 3 stops at 0 too.
    EXPECT_EQ(guideScrollAfterArrow(0, 5, false), 0);
    EXPECT_EQ(guideScrollAfterArrow(3, 12, true), 0);
}

TEST_F(QuestGuide, RowTapBoxesAndArrowsDrawnAtBothWidths) {
    g->data.quests.assign(12, quest(0, 0, 10000, "Q"));
    g->travel.guideTab = 1;
    for (int32_t width : {1136, 1300}) {
        SCOPED_TRACE(width);
        useWidth(width);
        draw();
        for (int32_t k = 0; k < 9; ++k) {
            const TapBox* row = boxAt(guideRowRect(x0, k));
            // A row is looked up by its drawn rectangle, but the area that takes the tap is a
            // separate one and is compared on its own.
            ASSERT_NE(row, nullptr) << k;
            EXPECT_EQ(row->hitRect, guideRowTapRect(x0, k)) << k;
        }
        EXPECT_EQ(boxAt(guideRowRect(x0, 9)), nullptr);
        EXPECT_NE(boxAt(guideArrowUpRect(x0)), nullptr);
        EXPECT_NE(boxAt(guideArrowDownRect(x0)), nullptr);
        EXPECT_NE(boxAt(guideCloseRect(x0)), nullptr);
    }
    g->data.quests.resize(3);
    draw();
    EXPECT_EQ(boxAt(guideArrowUpRect(x0)), nullptr) << "three entries: no arrows";
    g->data.quests.clear();
    draw();
    ASSERT_NE(text("없어요"), nullptr) << "no font for the probe to see";
}

TEST_F(QuestGuide, SelectedRowIsTintedAndEntriesNamed) {
    useWidth(1136);
    g->onPacket(hunt(10, 10).bytes);
    // The selection is an index into the quest table, not a row: quest 0 is drawn in the second
    // row because the chain stands above it.
    g->travel.guideSelected = 0;
    draw();
    // Rows: chain, Q0 (selected), Q3. The tint (255, 170, 0) at 70 over the black panel.
    const uint32_t tinted = sdl->pixel(x0 + 345 + 150, 87 + 50 + 40);
    const uint32_t plain = sdl->pixel(x0 + 345 + 150, 87 + 40);
    EXPECT_GT((tinted >> 16) & 0xFF, 60u);
    EXPECT_LT((plain >> 16) & 0xFF, 30u);
    ASSERT_NE(text("퀘스트 사슬"), nullptr);
    EXPECT_NE(text("받기"), nullptr) << "the goal reached";
    EXPECT_NE(text("Lv 1"), nullptr);

    g->onPacket(hunt(3, 10, 3).bytes);
    g->language = 1;
    draw();
    EXPECT_NE(text("Lv 12"), nullptr) << "state 3 shows the level";
    EXPECT_EQ(text("领取"), nullptr);
}

TEST_F(QuestGuide, ChainDetailsAndItsButton) {
    g->language = 1;
    g->onPacket(hunt(3, 10).bytes);
    g->travel.guideSelected = -2;
    // A leftover description area. The chain page has no description, so its draw must empty the
    // rectangle.
    g->travel.guideTextRect = Rect{1, 2, 3, 4};
    draw();
    EXPECT_EQ(g->travel.guideTextRect, Rect{});
    ASSERT_NE(text("第 2 / 5 步"), nullptr);
    EXPECT_NE(text("Slime"), nullptr);
    EXPECT_NE(text("3 / 10"), nullptr);
    EXPECT_NE(text("1500 EXP · 200 DN · 武器"), nullptr);
    EXPECT_NE(text("猎场"), nullptr);
    EXPECT_NE(boxAt(guideButtonRect(0, 1)), nullptr);
    EXPECT_EQ(boxAt(guideButtonRect(0, 0)), nullptr);

    // The two clicks are near opposite corners of the right button, both at time 50. The first
    // sends the request and the second falls under the 0.8 s guard, so a single frame is expected.
    EXPECT_TRUE(clickAt(772, 483));
    EXPECT_TRUE(clickAt(951, 532));
    EXPECT_EQ(link.sent, std::vector<Packet>{frameOf(211, {2})}) << "the second within 0.8 s";
    g->now = 52;
    g->onPacket(hunt(10, 10).bytes);
    draw();
    EXPECT_NE(text("领取"), nullptr);
    clickAt(800, 500);
    ASSERT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(link.sent.back(), frameOf(211, {2})) << "the claim sends the same request";

    // Eight seconds after the last request the guard has long passed, so only state 3 can be the
    // reason that the click sends nothing.
    g->now = 60;
    g->onPacket(hunt(3, 10, 3).bytes);
    draw();
    EXPECT_EQ(boxAt(guideButtonRect(0, 1)), nullptr) << "no button while waiting for a level";
    clickAt(800, 500);
    EXPECT_EQ(link.sent.size(), 2u);
}

// A listed quest's request holds 3, the quest's index and the kind: 0 for the left button, 1 for
// the right. The reply names the quests out of order, so buttons must be found by index and not by
// position.
TEST_F(QuestGuide, QuestButtonsByTargetKinds) {
    g->onPacket(targets({{0, 2}, {3, 3}, {1, 3}}).bytes);
    g->travel.guideSelected = 0;
    draw();
    EXPECT_EQ(boxAt(guideButtonRect(0, 0)), nullptr);
    EXPECT_NE(boxAt(guideButtonRect(0, 1)), nullptr) << "kinds 2: the hunting ground only, on the right";
    EXPECT_EQ(g->travel.guideTextRect, (Rect{570, 155, 396, 320}));
    // This is the left button's place. Kinds 2 leaves it empty, so a click there must not send the
    // other kind.
    clickAt(600, 500);
    EXPECT_TRUE(link.sent.empty());
    clickAt(772, 483);
    EXPECT_EQ(link.sent, std::vector<Packet>{frameOf(211, {3, 0, 1})});

    // One second later, so the 0.8 s guard does not swallow the next request.
    g->now = 51;
    g->travel.guideSelected = 3;
    draw();
    EXPECT_NE(boxAt(guideButtonRect(0, 0)), nullptr);
    EXPECT_NE(boxAt(guideButtonRect(0, 1)), nullptr);
    EXPECT_NE(text("찾아가기"), nullptr);
    clickAt(761, 532);
    ASSERT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(link.sent.back(), frameOf(211, {3, 3, 0}));
    clickAt(762, 500);
    EXPECT_EQ(link.sent.size(), 2u) << "the gap between the buttons";

    // Done (flag 7): the table's entry is ignored, and the text area is 66 taller.
    g->now = 52;
    g->travel.guideSelected = 1;
    draw();
    EXPECT_EQ(boxAt(guideButtonRect(0, 1)), nullptr);
    EXPECT_EQ(g->travel.guideTextRect, (Rect{570, 155, 396, 386}));
    clickAt(800, 500);
    EXPECT_EQ(link.sent.size(), 2u);
    ASSERT_NE(text("Lv 1 ~ 20   완료"), nullptr);
}

TEST_F(QuestGuide, RefusalStripCoversBothPlacesForThreeSeconds) {
    g->onPacket(targets({{0, 2}}).bytes);
    g->travel.guideSelected = 0;
    draw();
    EXPECT_FALSE(isStrip(sdl->pixel(590, 490)));
    // Refusal 7 arrives at time 50. The strip is still there at 52.9 and gone at exactly 53.
    g->onPacket(MessageWriter(msg::QuestReply).u8(3).u8(7).u32(0).bytes);
    g->now = 52.9f;
    draw();
    EXPECT_TRUE(isStrip(sdl->pixel(584, 486))) << "over the missing left button too";
    EXPECT_TRUE(isStrip(sdl->pixel(950, 530)));
    ASSERT_NE(text("잠시 뒤 다시"), nullptr);
    g->now = 53;
    draw();
    EXPECT_FALSE(isStrip(sdl->pixel(584, 486)));

    // Without travel kinds there is no strip.
    g->now = 50.5f;
    g->travel.guideSelected = 3;
    draw();
    EXPECT_FALSE(isStrip(sdl->pixel(584, 486)));
    // The chain shows it too.
    g->onPacket(hunt(1, 5).bytes);
    g->travel.guideSelected = -2;
    draw();
    EXPECT_TRUE(isStrip(sdl->pixel(584, 486)));
}

TEST_F(QuestGuide, DescriptionScrollStaysInsideItsText) {
    std::string longText;
    for (int i = 0; i < 300; ++i) longText += "word" + std::to_string(i) + " ";
    g->data.quests[0].koText = longText;
    g->data.quests[3].koText = "short";
    g->travel.guideSelected = 0;
    draw();
    // The area is set by the draw, so it can be read only after one. The arrow clicks below are
    // measured from its right edge.
    const Rect r = g->travel.guideTextRect;
    ASSERT_EQ(r, (Rect{570, 155, 396, 386}));
    int32_t last = -1;
    for (int i = 0; i < 30; ++i) {
        clickAt(r.x + r.w - 42, r.y + r.h - 42);
        draw();
        EXPECT_GE(g->travel.guideTextScroll, last);
        last = g->travel.guideTextScroll;
    }
    EXPECT_GT(last, 0);
    // Wraps the text with the guide's own width and size to get the true line count. At 25 per
    // line and 386 - 16 = 370 visible, the last offset is lines x 25 - 370.
    const std::vector<std::string> lines = wrapText(g->assets, reflowText(longText), guideTextWrap, guideTextSize);
    EXPECT_EQ(last, static_cast<int32_t>(lines.size()) * 25 - (r.h - 16)) << "kept at the text's end";
    clickAt(r.x + r.w - 4 - 1, r.y + 4);
    // 370 / 25 gives 14 whole lines, or 350; less one line kept in view, the step is 325.
    EXPECT_EQ(g->travel.guideTextScroll, last - 325) << "one page up: (386 - 16) / 25 x 25 - 25";
    // Another quest starts at the top; coming back does not restore the old offset.
    g->travel.guideSelected = 3;
    draw();
    EXPECT_EQ(g->travel.guideTextScroll, 0);
    g->travel.guideTextScroll = 50;
    g->travel.guideSelected = 0;
    draw();
    EXPECT_EQ(g->travel.guideTextScroll, 0);
}

// The button toggles the guide. With a current quest, opening resets the tab and the scroll and
// selects the chain; without one, the player's last place is kept.
TEST_F(QuestGuide, HudQuestButtonOpensOnTheChain) {
    const Rect button = hud::menuButtonRect(0);
    g->control.pressPoint[0] = button.x + button.w / 2;
    g->control.pressPoint[1] = button.y + button.h / 2;
    g->travel.questWindow.open = false;
    g->travel.guideTab = 2;
    g->travel.guideScroll = 4;
    g->travel.guideSelected = 1;
    ASSERT_TRUE(g->tapMenuButtons(true));
    EXPECT_TRUE(g->travel.questWindow.open);
    EXPECT_EQ(g->travel.guideTab, 2) << "no current quest: the guide keeps its place";
    EXPECT_EQ(g->travel.guideSelected, 1);
    g->tapMenuButtons(true);
    EXPECT_FALSE(g->travel.questWindow.open);

    g->onPacket(hunt(1, 5).bytes);
    g->tapMenuButtons(true);
    EXPECT_TRUE(g->travel.questWindow.open);
    EXPECT_EQ(g->travel.guideTab, 0);
    EXPECT_EQ(g->travel.guideScroll, 0);
    EXPECT_EQ(g->travel.guideSelected, -2);
    g->travel.guideSelected = 3;
    g->tapMenuButtons(true);
    EXPECT_FALSE(g->travel.questWindow.open);
    EXPECT_EQ(g->travel.guideSelected, 3) << "closing changes nothing";
}

// --- Help ---

TEST(HelpLines, GoldTagSplit) {
    const struct {
        const char *line, *head, *rest;
    } cases[] = {{"[이동] 걸어가요", "[이동]", " 걸어가요"}, {"[a]b]c", "[a]", "b]c"}, {"[no close", "", "[no close"},
                 {"x [a] y", "", "x [a] y"},               {"[]", "[]", ""},              {"", "", ""}};
    for (const auto& c : cases) {
        const auto [head, rest] = splitHelpLine(c.line);
        EXPECT_EQ(head, c.head) << c.line;
        EXPECT_EQ(rest, c.rest) << c.line;
    }
}

TEST_F(QuestGuide, HelpLinesWithGoldTagsAndClose) {
    g->travel.questWindow.open = false;
    g->travel.helpWindow.open = true;
    for (int32_t language : {0, 1}) {
        g->language = language;
        draw(true);
        const char* head = language == 1 ? "[移动]" : "[이동]";
        const FitProbeRecord* tag = text(head);
        ASSERT_NE(tag, nullptr) << "no font for the probe to see";
        // Gold ink inside the tag, none in the rest of its line.
        bool gold = false;
        for (int y = static_cast<int>(tag->y); y < tag->y + tag->h; ++y)
            for (int x = static_cast<int>(tag->x); x < tag->x + tag->w; ++x) {
                const uint32_t p = sdl->pixel(x, y);
                // One pixel in the gold range is enough, since the edges of the letters blend with
                // the background and fall outside it.
                gold |= ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) > 140 && ((p >> 8) & 0xFF) < 210 && (p & 0xFF) < 90;
            }
        EXPECT_TRUE(gold);
        EXPECT_GE(tag->x, 282);
        EXPECT_LT(tag->x, 290);
        EXPECT_GE(tag->y, 108);
        const std::string first = language == 1 ? helpText(1) : helpText(0);
        const std::string rest = splitHelpLine(first.substr(0, first.find('\n'))).second;
        // The rest of the first line (or its first wrapped piece) follows the tag on the same line.
        bool follows = false;
        // A long line may be wrapped, so only the first four bytes of each drawn piece are
        // searched for in the rest. The piece must also start right of the tag and above its lower
        // edge.
        for (const FitProbeRecord& r : fitProbe().records)
            if (r.kind == 'T' && !r.text.empty() && rest.find(r.text.substr(0, 4)) != std::string::npos &&
                r.x >= tag->x + tag->w && r.y < tag->y + tag->h)
                follows = true;
        EXPECT_TRUE(follows);
        EXPECT_NE(boxAt(helpCloseRect(0)), nullptr);
    }
    EXPECT_TRUE(click(800, 50));
    EXPECT_TRUE(g->travel.helpWindow.open);
    EXPECT_TRUE(click(918, 77));
    EXPECT_FALSE(g->travel.helpWindow.open);
}

// --- Whole frames with the generated kit: the guide over the world, tapped through the program's events ---

struct QuestGuideScreens : WindowFrame, ::testing::WithParamInterface<int> {
    // Blockers are passed over, so a match is a box that can be tapped. The pointer leads into the
    // frame's own list, which is why the test looks the boxes up again after rendering.
    const TapBox* boxAt(Rect r) const {
        for (const TapBox& b : g->ui.lastTapBoxes)
            if (!b.blocker && b.rect == r) return &b;
        return nullptr;
    }
};

TEST_P(QuestGuideScreens, ARowTapThenItsHuntingGround) {
    const int width = GetParam();
    ASSERT_NO_FATAL_FAILURE(open(width, 640, true));
    g->items.level = 10;
    g->data.quests = {quest(5, 1, 20, "들판 슬라임", "마을 동쪽 들판의 슬라임을 처치하세요."), quest(7, 1, 20, "첫 걸음"),
                      quest(9, 40, 10000, "깊은 동굴")};
    g->travel.doneQuestFlags = {7};
    g->onPacket(hunt(3, 10).bytes);
    g->onPacket(targets({{0, 3}}).bytes);
    g->travel.guideSelected = -2;
    g->travel.guideTab = 1;
    g->travel.questWindow.open = true;
    render();
    render();
    // Taken from the view's width in ScreenMetrics and not from the window's width in the
    // parameter; windowPixelOf turns a box into the point to click in the window.
    const int32_t x0 = (ScreenMetrics::width - 1136) / 2;
    const TapBox* row = boxAt(guideRowRect(x0, 1));
    ASSERT_NE(row, nullptr) << "the chain, then quest 0";
    saveArtefact("quest_guide_chain_" + std::to_string(width) + ".png");
    clickWindow(windowPixelOf(*row));
    EXPECT_EQ(g->travel.guideSelected, 0);
    render();
    render();
    const TapBox* ground = boxAt(guideButtonRect(x0, 1));
    ASSERT_NE(ground, nullptr);
    ASSERT_NE(boxAt(guideButtonRect(x0, 0)), nullptr);
    saveArtefact("quest_guide_quest_" + std::to_string(width) + ".png");
    // Drops whatever was sent before, so the comparison sees only the frame of the hunting ground
    // button.
    link.sent.clear();
    clickWindow(windowPixelOf(*ground));
    EXPECT_EQ(link.sent, std::vector<Packet>{frameOf(211, {3, 0, 1})});

    g->travel.questWindow.open = false;
    g->travel.helpWindow.open = true;
    render();
    render();
    ASSERT_NE(boxAt(helpCloseRect(x0)), nullptr);
    saveArtefact("help_" + std::to_string(width) + ".png");
    clickWindow(windowPixelOf(*boxAt(helpCloseRect(x0))));
    EXPECT_FALSE(g->travel.helpWindow.open);
}
INSTANTIATE_TEST_SUITE_P(Widths, QuestGuideScreens, ::testing::Values(1136, 960));

}  // namespace
}  // namespace kovrane::test
