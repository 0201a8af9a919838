// The chat strip, the unfolded box and the buttons around them.

#include "hud/HudChatRects.h"
#include "tests/hud/geometry_fixture.h"

namespace kovrane {
namespace {

using ChatRects = HudGeometry;

// Pins where the chat's rectangles land for the folded strip, the unfolded box and layouts in
// which another control is in the way. Each test changes the fixture's layout or hud::chatFolded
// first and then asks the hud functions, which answer from the state at that moment. Expected
// values are literals, or are built from the rects of neighbouring controls where the distance
// between them is the point.
struct Around {
    Rect area, fold, history, text, channel;
};

void expectAround(const Around& want, const char* form) {
    EXPECT_EQ(hud::chatFoldRect(), want.fold) << form;
    EXPECT_EQ(hud::chatHistoryRect(), want.history) << form;
    EXPECT_EQ(hud::chatTextRect(), want.text) << form;
    EXPECT_EQ(hud::chatButtonRect(), want.channel) << form;
}

TEST_F(ChatRects, FoldedStripAndUnfoldedBox) {
    EXPECT_EQ(hud::chatLogRect(), (Rect{287, 379, 248, 30}));
    EXPECT_EQ(hud::chatStripRect(), (Rect{287, 379, 248, 30}));
    EXPECT_EQ(hud::chatSideRect(), (Rect{541, 377, 34, 34}));
    EXPECT_FALSE(hud::chatUnfolded());
    // Text, history and fold tile the strip with no gap: 162 + 46 + 40 = 248, ending at 287 + 248
    // = 535.
    expectAround({{}, {495, 379, 40, 30}, {449, 379, 46, 30}, {287, 379, 162, 30}, {541, 379, 38, 38}}, "strip");

    hud::chatFolded = false;
    EXPECT_TRUE(hud::chatUnfolded());
    EXPECT_EQ(hud::chatBoxRect(), (Rect{287, 240, 248, 169})) << "169 tall at most";
    // Unfolded, fold and history ride up to the box's top row, while text and channel stay at its
    // bottom. The text ends at 291 + 200 = 491, 4 short of the channel button.
    expectAround({{}, {495, 240, 40, 30}, {449, 240, 46, 30}, {291, 376, 200, 30}, {495, 372, 36, 36}}, "box");
    EXPECT_EQ(hud::chatSideRect(), (Rect{541, 377, 34, 34})) << "the side button stays with the strip";
}

TEST_F(ChatRects, StripWithoutQuickSlotsSitsAboveTheSafeBottom) {
    gone("qslots");
    EXPECT_EQ(hud::chatStripRect(), (Rect{296, 433, 230, 30}));
}

TEST_F(ChatRects, ShortScreenKeepsTheBox101Tall) {
    touch(862, 260);
    hud::chatFolded = false;
    const Rect strip = hud::chatStripRect(), box = hud::chatBoxRect();
    EXPECT_EQ(box.h, 101);
    // Strip and box share their bottom edge, so a change of height moves the top only.
    EXPECT_EQ(box.y + box.h, strip.y + strip.h);
    EXPECT_LT(box.y, 7 + 114) << "reaches above the usual top";
}

TEST_F(ChatRects, ButtonRightOfTheBoxPullsItsRightEdge) {
    hud::chatFolded = false;
    moveTo("skill0", 463, 293);  // at (500, 300): inside the box's rows, clear of the strip
    const Rect skill = hud::skillButtonRect(0);
    ASSERT_EQ(skill.x, 500);
    ASSERT_EQ(skill.y, 300);
    const int32_t tapLeft = hud::growToTap(skill).x;
    EXPECT_EQ(hud::chatStripRect(), (Rect{287, 379, 248, 30}));
    EXPECT_EQ(hud::chatBoxRect(), (Rect{287, 240, tapLeft - 8 - 287, 169})) << "8 left of its tap box";

    moveTo("skill0", 343, 293);  // at 380: less than 120 left, so the box moves left
    // A right edge of at most 380 - 8 = 372 would leave 85 units from 287, so the width holds at
    // 120 and the left edge gives way.
    const int32_t right = hud::growToTap(hud::skillButtonRect(0)).x - 8;
    EXPECT_EQ(hud::chatBoxRect(), (Rect{right - 120, 240, 120, 169}));
}

TEST_F(ChatRects, StripDodgesAnAttackButtonButNotPastTheStick) {
    moveTo("attack", 413, 315);  // (450, 322, 100, 100): in the strip's path
    const Rect a = hud::attackRect();
    ASSERT_EQ(a, (Rect{450, 322, 100, 100}));
    const Rect stick = hud::stickRect();
    ASSERT_EQ(stick, (Rect{67, 269, 160, 160}));
    // The stick's limit wins: 67 + 160 + 8 = 235, although the strip then ends at 483, beyond the
    // attack button's left edge at 450.
    EXPECT_EQ(hud::chatStripRect(), (Rect{stick.x + stick.w + 8, 379, 248, 30}));

    // Without the stick the strip with its side button ends 4 units left of the attack
    // button's tap box.
    gone("stick");
    // The side button's tap box (40 wide about its 34) ends at 446.
    EXPECT_EQ(hud::chatStripRect(), (Rect{155, 379, 248, 30}));
    // The strip ends at 155 + 248 = 403 and the side button follows 6 units later; its tap box
    // adds 3 on each side, hence 446.
    EXPECT_EQ(hud::chatSideRect().x, 409);
}

TEST_F(ChatRects, PcLayoutHasNoSideButtonAndNeverUnfolds) {
    pc(1920, 1080);
    hud::chatFolded = false;
    EXPECT_FALSE(hud::chatUnfolded());
    EXPECT_EQ(hud::chatSideRect(), hiddenRect);
    EXPECT_EQ(hud::chatStripRect(), hud::pcChatLogRect(false)) << "the taller unfolded pc strip";
    const Rect c = hud::chatStripRect();
    EXPECT_EQ(hud::chatTextRect(), (Rect{c.x, c.y + 30, c.w, c.h - 30})) << "below a 30-unit top row";
}

}  // namespace
}  // namespace kovrane
