// The guild window drawn headless at three view widths: its buttons' tap boxes by rank, the member
// rows and the online dots, and the empty window's text.

#include "social/GuildCreate.h"
#include "social/GuildRules.h"
#include "tests/assets/picture_fixture.h"
#include "tests/support/DrawnGame.h"
#include "tests/ui/window_support.h"
#include "ui/Scopes.h"

namespace kovrane::test {
namespace {

struct GuildDrawTest : WindowFixture {
    PictureContent content;

    void SetUp() override {
        WindowFixture::SetUp();
        g->ownName = "Boss";
        SocialState& s = g->social;
        s.guildId = 7;
        s.guildRank = 2;
        s.guildName = "Wolves";
        s.guildLeader = "Boss";
        s.guildMembers = {{"Boss", 2, 40, true}, {"Kim", 0, 12, true}, {"Lee", 0, 9, false}};
        s.guildWindowOpen = true;
    }
    void drawAt(HeadlessSdl& sdl, int32_t width) {
        ScreenMetrics::width = width;
        drawPanel(sdl);
    }
};

TEST_F(GuildDrawTest, ButtonsFollowTheRankAtEveryWidth) {
    for (int32_t width : {960, 1136, 1600}) {
        SCOPED_TRACE(width);
        HeadlessSdl sdl{width, 640};
        g->social.guildRank = 2;
        g->social.guildSelected = 1;  // Kim: remove and appoint
        drawAt(sdl, width);
        EXPECT_TRUE(boxAt(guildBottomButtonRect(width, 0)));  // notice
        EXPECT_TRUE(boxAt(guildBottomButtonRect(width, 1)));  // dissolve
        EXPECT_TRUE(boxAt(guildActionRect(width, 0)));
        EXPECT_TRUE(boxAt(guildActionRect(width, 1)));
        EXPECT_TRUE(boxAt(guildMemberRowRect(width, 2)));
        EXPECT_FALSE(boxAt(guildMemberRowRect(width, 3)));
        EXPECT_FALSE(boxAt(guildNextPageRect(width)));  // one page
        EXPECT_FALSE(boxAt(guildMarkButtonRect(width)));  // no mark table

        g->social.guildRank = 0;
        drawAt(sdl, width);
        EXPECT_TRUE(boxAt(guildBottomButtonRect(width, 0)));  // leave only
        EXPECT_FALSE(boxAt(guildBottomButtonRect(width, 1)));
        EXPECT_FALSE(boxAt(guildActionRect(width, 0)));
    }
}

TEST_F(GuildDrawTest, OnlineDotsAndASecondPage) {
    HeadlessSdl sdl{960, 640};
    auto& list = g->social.guildMembers;
    while (list.size() < 10) list.push_back({"M" + std::to_string(list.size()), 0, 1, false});
    g->social.guildPage = 5;  // clamped back to the last page while drawing
    drawAt(sdl, 960);
    EXPECT_EQ(g->social.guildPage, 1);
    EXPECT_TRUE(boxAt(guildPrevPageRect(960)));
    EXPECT_TRUE(boxAt(guildNextPageRect(960)));
    g->social.guildPage = 0;
    drawAt(sdl, 960);
    if (g->hasWinPanel()) GTEST_SKIP() << "the kit's list rows draw no dots";
    // Dots at (L + 560, 131 + 38 i) with L = -88: Kim online, Lee offline.
    EXPECT_EQ(sdl.pixel(477, 131 + 38 + 5) & 0xFFFFFF, 0x5ADC6Eu);
    EXPECT_EQ(sdl.pixel(477, 131 + 76 + 5) & 0xFFFFFF, 0x5A6068u);
    EXPECT_EQ(sdl.pixel(472, 131 + 38 + 5) & 0xFFFFFF, 0x5ADC6Eu);  // first column of the dot
    EXPECT_NE(sdl.pixel(471, 131 + 38 + 5) & 0xFFFFFF, 0x5ADC6Eu);
}

TEST_F(GuildDrawTest, TheCreationDialogTakesThePlaceOfThePickerAndLiesOverTheWindow) {
    HeadlessSdl sdl{960, 640};
    g->social.guildCreateOpen = 1;
    g->social.guildRank = 0;
    g->social.markPickerMode = 2;  // changing the mark without leadership: stale, closed by the drawer
    drawAt(sdl, 960);
    EXPECT_EQ(g->social.markPickerMode, 0);
    EXPECT_TRUE(boxAt(guildCreateOkRect(960)));
    EXPECT_TRUE(boxAt(guildCreateCancelRect(960)));
    EXPECT_FALSE(boxAt(guildCreateMarkRect(960)));  // no mark table: no mark cell
    EXPECT_EQ(guildCreateOkRect(960), (Rect{300, 448, 170, 56}));
}

}  // namespace
}  // namespace kovrane::test
