// The HUD layout check: the rules on hand-made box lists, and the box list of the real layout.

#include "core/Game.h"
#include "hud/HudCheck.h"
#include "hud/HudCluster.h"
#include "hud/HudPkNear.h"
#include "tests/hud/geometry_fixture.h"
#include "tests/support/Found.h"
#include "ui/Scopes.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace kovrane {
namespace {

using LayoutCheck = HudGeometry;

// Tap boxes and labels differ only in the third field. Both shapes take part in the overlap and
// safe-area rules, but the touch-size rule wants two boxes built here.
hud::HudBox tap(const char* name, Rect r, bool round = false) { return {name, r, true, round}; }
hud::HudBox label(const char* name, Rect r) { return {name, r, false, false}; }

// The result points into the vector passed in, so the vector must outlive it. Given a temporary,
// it may only be used within the same statement, as the null checks on a fresh box list do. Names
// are matched whole, and the first match wins.
const hud::HudBox* find(const std::vector<hud::HudBox>& boxes, const std::string& name) {
    for (const hud::HudBox& b : boxes)
        if (b.name == name) return &b;
    return nullptr;
}
// The box a case reads: a missing one fails that case.
const hud::HudBox& listedBox(const std::vector<hud::HudBox>& boxes, const std::string& name) {
    return test::found(find(boxes, name), name);
}

// Keeps the list order, which the order test compares.
std::vector<std::string> names(const std::vector<hud::HudBox>& boxes) {
    std::vector<std::string> out;
    for (const hud::HudBox& b : boxes) out.push_back(b.name);
    return out;
}

// Metrics where the safe area is x 10..990, y 8..626 (scale 1: top 8, bottom 640 - 14).
void plainScreen(bool pc) {
    ScreenMetrics::width = 1000;
    ScreenMetrics::height = 640;
    ScreenMetrics::safeLeft = ScreenMetrics::safeRight = 10;
    ScreenMetrics::uiScale = 1.0f;
    // The layout flag decides whether the touch-size rule applies: the same pair of boxes fails
    // with false and passes with true.
    pcLayout = pc ? 1 : 0;
}

TEST_F(LayoutCheck, RulesOnBoxLists) {
    // The limits are hit exactly and then passed by one unit. A label at 890 and 100 wide ends at
    // 990 and passes; at 891 it ends at 991. Boxes of 40 grown to 53 gain 13, more than the gap of
    // 10. Circles of radius 20 centred at (120,120) and (144,152) are 24 and 32 apart, so exactly
    // 40, and pass; with 23 and 32 the distance is about 39.4 and they overlap. The rectangle at
    // (136,136) misses the true circle, its corner being about 22.6 from the centre, yet it is
    // reported because mixed shapes compare as rectangles.
    struct Case {
        const char* why;
        bool pc;
        std::vector<hud::HudBox> boxes;
        std::vector<std::string> want;
    } cases[] = {
        {"right edge on the bound passes", false, {label("a", {890, 100, 100, 20})}, {}},
        {"one unit further is reported with the numbers", false, {label("a", {891, 100, 100, 20})},
         {"a out of the safe area (891,100 100x20; safe x 10..990 y 8..626)"}},
        {"above the top inset", false, {label("a", {100, 7, 10, 10})},
         {"a out of the safe area (100,7 10x10; safe x 10..990 y 8..626)"}},
        {"below the bottom", false, {label("a", {100, 620, 10, 7})},
         {"a out of the safe area (100,620 10x7; safe x 10..990 y 8..626)"}},
        {"tap boxes 10 apart meet once grown to 53 in a touch layout", false,
         {tap("a", {100, 100, 40, 40}), tap("b", {150, 100, 40, 40})}, {"tap boxes a / b meet"}},
        {"the same pair passes in the pc layout", true, {tap("a", {100, 100, 40, 40}), tap("b", {150, 100, 40, 40})}, {}},
        {"a label is never tap-tested", false, {tap("a", {100, 100, 40, 40}), label("b", {150, 100, 40, 40})}, {}},
        {"overlap is reported once, earlier name first", false,
         {tap("a", {100, 100, 40, 40}), tap("b", {120, 100, 40, 40})}, {"a over b"}},
        {"touching rectangles do not overlap", true, {tap("a", {100, 100, 40, 40}), tap("b", {140, 100, 40, 40})}, {}},
        {"circles that just touch do not overlap though their rects meet", true,
         {tap("a", {100, 100, 40, 40}, true), tap("b", {124, 132, 40, 40}, true)}, {}},
        {"circles that touch exactly on one axis", true,
         {tap("a", {100, 100, 40, 40}, true), tap("b", {140, 100, 40, 40}, true)}, {}},
        {"circles one unit closer overlap", true,
         {tap("a", {100, 100, 40, 40}, true), tap("b", {123, 132, 40, 40}, true)}, {"a over b"}},
        {"a circle with a rectangle is a rectangle test", true,
         {tap("a", {100, 100, 40, 40}, true), tap("b", {136, 136, 40, 40})}, {"a over b"}},
        {"attack and spare never report each other", false,
         {tap("spare", {100, 100, 34, 34}, true), tap("attack", {80, 100, 100, 100}, true)}, {}},
        {"the chat strip never reports its controls", false,
         {label("chatlog", {100, 100, 300, 40}), tap("chathist", {110, 100, 30, 30}),
          tap("chatfold", {150, 100, 30, 30}), tap("chat", {200, 100, 100, 30})},
         {"tap boxes chathist / chatfold meet"}},
        {"neighbouring buff chips are not tap-tested", false,
         {tap("buff0", {100, 100, 30, 30}), tap("buff1", {131, 100, 30, 30})}, {}},
        {"overlapping buff chips are reported", false,
         {tap("buff0", {100, 100, 30, 30}), tap("buff1", {120, 100, 30, 30})}, {"buff0 over buff1"}},
        {"a buff chip and another box are tap-tested", false,
         {tap("buff0", {100, 100, 30, 30}), tap("buffy", {140, 100, 30, 30})}, {"tap boxes buff0 / buffy meet"}},
        {"safe-area problems come before the pairs", false,
         {tap("a", {100, 100, 40, 40}), tap("b", {980, 100, 40, 40}), tap("c", {120, 100, 40, 40})},
         {"b out of the safe area (980,100 40x40; safe x 10..990 y 8..626)", "a over c"}},
    };
    for (const Case& c : cases) {
        plainScreen(c.pc);
        // The whole list is compared, so an extra problem, a missing one or a different order
        // fails the case. An overlapping pair must therefore not also appear as a tap problem.
        EXPECT_EQ(hud::checkBoxes(c.boxes), c.want) << c.why;
    }
}

TEST_F(LayoutCheck, TextsStopAt199CharactersAndKeyByTheirFirstBracket) {
    plainScreen(false);
    const std::string longName(300, 'x');
    // A box at (0,0) lies left of 10 and above 8, which guarantees one problem text to cut. The
    // 300-character name fills all 199 places, so nothing of the message after the name survives.
    const std::vector<std::string> texts = hud::checkBoxes({label(longName.c_str(), {0, 0, 10, 10})});
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], std::string(199, 'x'));

    // The key drops the bracket with the numbers and the space before it, so one problem keeps its
    // key when only its coordinates change. Texts without a bracket are their own key.
    struct Case {
        const char* text;
        const char* key;
    } cases[] = {
        {"plate out of the safe area (1,2 3x4; safe x 0..9 y 0..9)", "plate out of the safe area"},
        {"skill3 over talk", "skill3 over talk"},
        {"tap boxes a / b meet", "tap boxes a / b meet"},
        {"a (b) (c)", "a"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(hud::problemKey(c.text), c.key);
}

TEST_F(LayoutCheck, BoxesAreTheRectFunctionsInTheCheckOrder) {
    hud::setPartySize(1);
    const std::vector<hud::HudBox> boxes = hud::collectBoxes();
    const std::vector<std::string> order = names(boxes);
    const std::vector<std::string> start{"minimap", "plate", "pk", "pkword", "buff0"};
    // Must stop the test when the list is too short: the comparison below walks the length of the
    // expected start and would read past the end of the collected names.
    ASSERT_GE(order.size(), start.size());
    EXPECT_TRUE(std::equal(start.begin(), start.end(), order.begin()));
    EXPECT_EQ(order.back(), "stick");
    for (const char* name : {"party0", "party1", "party2", "bag", "menu6", "bagword", "quick0", "quickword3",
                             "mail", "attack", "spare", "skill4", "qslot5", "sys3", "talk", "lock", "talkword"})
        EXPECT_NE(find(boxes, name), nullptr) << name << ": a party of 1 still lists three rows";
    // In this touch layout the bag stands in the list while menu0, menu2, menu5 and the daily
    // button do not; the pc test below expects the reverse.
    for (const char* name : {"party3", "menu0", "menu2", "menu5", "daily", "sys0"})
        EXPECT_EQ(find(boxes, name), nullptr) << name;

    // The expected rectangles are computed after the list was collected, so nothing between the
    // two may change the metrics, the layout flag or a placement.
    EXPECT_EQ(listedBox(boxes, "skill2").rect, hud::skillButtonRect(2));
    EXPECT_EQ(listedBox(boxes, "qslot4").rect, hud::quickSlotRect(4));
    EXPECT_EQ(listedBox(boxes, "sys1").rect, hud::sysButtonRect(1));
    EXPECT_EQ(listedBox(boxes, "talk").rect, hud::talkButtonRect());
    EXPECT_EQ(listedBox(boxes, "lock").rect, hud::lockRect());
    const Rect a = hud::attackRect(), p = hud::pkRect(), k = hud::talkButtonRect(), b = hud::bagRect();
    // The spare button straddles the attack button's top right: it starts 30 inside the right edge
    // and is 34 wide, so it sticks out by 4, and it begins 8 higher. The box rules exempt this
    // pair for that overlap.
    EXPECT_EQ(listedBox(boxes, "spare").rect, (Rect{a.x + a.w - 30, a.y - 8, 34, 34}));
    EXPECT_EQ(listedBox(boxes, "pkword").rect, (Rect{p.x, p.y + p.h + 1, p.w, 14}));
    EXPECT_EQ(listedBox(boxes, "talkword").rect, (Rect{k.x, k.y + k.h + 1, k.w, 14}));
    // Unlike the other two captions, which keep their button's width and leave a gap of 1, this
    // one starts right at the button's bottom edge and is 4 wider on each side.
    EXPECT_EQ(listedBox(boxes, "bagword").rect, (Rect{b.x - 4, b.y + b.h, b.w + 8, 16}));
    const hud::HudBox& stick = listedBox(boxes, "stick");
    EXPECT_TRUE(stick.round);
    // The stick is drawn round but is no tap box, so the touch-size rule skips it while the
    // overlap rule still sees a circle.
    EXPECT_FALSE(stick.tapBox);
    EXPECT_TRUE(listedBox(boxes, "attack").round && listedBox(boxes, "attack").tapBox);
    EXPECT_FALSE(listedBox(boxes, "qslot0").round);
}

TEST_F(LayoutCheck, PcLayoutListsTheWholeMenuRowAndTheDailyButton) {
    pc(1280, 640);
    // With two rows the chips run up to buff4, and buff5 must be missing.
    hud::buffRows = 2;
    const std::vector<hud::HudBox> boxes = hud::collectBoxes();
    for (const char* name : {"menu0", "menu1", "menu2", "menu5", "menu6", "daily", "buff4"})
        EXPECT_NE(find(boxes, name), nullptr) << name;
    for (const char* name : {"bag", "bagword", "buff5"}) EXPECT_EQ(find(boxes, name), nullptr) << name;
    const Rect a = hud::attackRect();
    // The pc lock button is right-aligned with the attack button. It starts 58 above it and is 44
    // high, which leaves a gap of 14.
    EXPECT_EQ(listedBox(boxes, "lock").rect, (Rect{a.x + a.w - 44, a.y - 58, 44, 44}));

    hud::buffRows = 0;
    EXPECT_EQ(find(hud::collectBoxes(), "buff0"), nullptr) << "no chip rows, no chips";
}

TEST_F(LayoutCheck, HiddenPiecesAreLeftOutAndTheChatIsListedFolded) {
    // The pieces must be hidden before the list is collected, because a list already returned does
    // not change.
    gone("minimap");
    gone("stick");
    const std::vector<hud::HudBox> boxes = hud::collectBoxes();
    EXPECT_EQ(find(boxes, "minimap"), nullptr);
    EXPECT_EQ(find(boxes, "stick"), nullptr);

    // The touch list must hold the folded chat even when the player has it open. Collecting may
    // switch the flag for that, but has to put it back.
    hud::chatFolded = false;
    const Rect unfoldedText = hud::chatTextRect();
    const std::vector<hud::HudBox> whileOpen = hud::collectBoxes();
    EXPECT_FALSE(hud::chatFolded) << "restored";
    hud::chatFolded = true;
    // If folding did not move the text, the next check would pass for either state, so the test
    // stops here.
    ASSERT_NE(unfoldedText, hud::chatTextRect()) << "the case shows nothing otherwise";
    // The flag is true by now, so the rectangle functions give the folded positions to compare
    // with the list taken while the chat was open.
    EXPECT_EQ(listedBox(whileOpen, "chat").rect, hud::chatTextRect());
    EXPECT_EQ(listedBox(whileOpen, "chan").rect, hud::chatButtonRect());
    EXPECT_EQ(listedBox(boxes, "chat").rect, hud::chatTextRect());

    pc(1280, 640);
    hud::chatFolded = false;
    // Here the flag stays false on both sides of the comparison: the pc list is not switched to
    // the folded chat.
    EXPECT_EQ(listedBox(hud::collectBoxes(), "chatlog").rect, hud::chatStripRect()) << "the pc layout as it is";
    EXPECT_FALSE(hud::chatFolded);
}

// The world input's test on the box list: view pixels in, touch targets only.
TEST_F(LayoutCheck, WorldClicksAreKeptOnlyFromTouchTargets) {
    pc(1600, 800);
    ScreenMetrics::uiScale = 1.25f;  // 1280 x 640 UI units
    auto g = std::make_unique<Game>();
    std::vector<hud::HudBox> boxes;
    Rect attack;
    {
        // The scope makes the rectangle functions answer in UI units. It ends before the clicks
        // below, which are handed over in view pixels.
        UiScaleScope units;
        boxes = hud::collectBoxes();
        attack = hud::attackRect();
    }
    const auto pixels = [](int32_t x, int32_t y) {
        // The extra pixel makes up for rounding down. UI 101 is 126.25 pixels, rounded to 126, and
        // 126 / 1.25 = 100.8 would truncate to 100; 127 gives 101.6 and truncates to 101.
        return Point{static_cast<int32_t>(std::lround(x * 1.25f)) + 1, static_cast<int32_t>(std::lround(y * 1.25f)) + 1};
    };
    EXPECT_TRUE(g->pointOverUi(pixels(attack.x + attack.w / 2, attack.y + attack.h / 2)));
    const Rect notice = listedBox(boxes, "notice").rect;
    const Point inNotice{notice.x + notice.w / 2, notice.y + notice.h / 2};
    // Makes sure that no tap box covers the chosen point. Otherwise the click would be kept
    // because of that box, and the check below would say nothing about the notice strip.
    for (const hud::HudBox& b : boxes)
        ASSERT_FALSE(b.tapBox && b.rect.contains(inNotice.x, inNotice.y)) << b.name;
    EXPECT_FALSE(g->pointOverUi(pixels(inNotice.x, inNotice.y))) << "the notice strip's place is no touch target";
    // (640,320) is half of 1280 x 640, a place in the open world view that has to let clicks
    // through.
    EXPECT_FALSE(g->pointOverUi(pixels(640, 320))) << "the middle of the view";
}

}  // namespace
}  // namespace kovrane
