// The social panel as one window: what opens it, the order its drawer stacks the picker, guild window,
// creation dialog, menus and invitation, the order its taps are offered, and one layer closed per back key.

#include "social/GuildCreate.h"
#include "social/GuildRules.h"
#include "social/MarkPicker.h"
#include "social/PartyGuild.h"
#include "social/PlayerMenu.h"
#include "tests/assets/picture_fixture.h"
#include "tests/support/DrawnGame.h"
#include "tests/ui/window_support.h"
#include "Marks.h"

#include <fstream>

namespace kovrane::test {
namespace {

// Puts the panel into a state where each layer has something to show: a guild of two led by the
// player, a party of two, and another player, entity 9, for the player menu to target. The tests
// then set the layer fields of g->social by hand or through the open calls, and drive them with a
// draw, a tap, a back key or a tick.
struct SocialPanelGame : WindowFixture {
    PictureContent content;

    void SetUp() override {
        WindowFixture::SetUp();
        ScreenMetrics::safeLeft = 48;
        g->ownId = 1;
        g->ownName = "Me";
        g->entities[9].id = 9;
        g->entities[9].kind = KindPlayer;
        g->entities[9].name = "Kim";
        SocialState& s = g->social;
        s.guildId = 7;
        // Rank 2 is the leader's rank here. The picker test lowers it to 1 to show that this is no
        // longer enough to keep the picker open.
        s.guildRank = 2;
        s.guildName = "Wolves";
        s.guildMembers = {{"Me", 2, 40, true}, {"Kim", 0, 12, true}};
        PartyMember me, ann;
        me.name = "Me";
        me.leader = true;
        ann.name = "Ann";
        s.party = {me, ann};
    }
    // Writes the mark table and its sheet where the game's content lookup finds them. Tests that
    // open the picker or load marks call it first, inside ASSERT_NO_FATAL_FAILURE, because a fatal
    // failure in a helper only returns from the helper.
    void markTable() {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before any code reads it.
        std::ofstream(content.prepare(guildMarkTableFile)) << R"({"cell": [16, 12], "cols": 10, "rows": 1, "ids": [1, 2, 3]})";
        // The sheet must agree with the table: 10 columns of 16 pixels give 160, one row gives 12.
        // Each pixel takes the colour of its cell, so x = 35 falls in cell 35 / 16 = 2.
        ASSERT_NO_FATAL_FAILURE(content.png(
            guildMarkSheetFile, 160, 12, [](int x, int y) { return contentgen::guildMarkCellColour(x / 16, y / 12); }));
    }
};

// Each opening state is put back to its idle value before the next is set, so a true result has
// one cause. The invitation stays set from its own check onward, which is harmless because that
// check shows it does not open the panel.
TEST_F(SocialPanelGame, OpenWhileTheWindowTheDialogOrAMenuIs) {
    SocialState& s = g->social;
    EXPECT_FALSE(g->socialPanelOpen());
    s.markPickerMode = 2;  // a picker without its host does not open the panel
    EXPECT_FALSE(g->socialPanelOpen());
    s.markPickerMode = 0;
    s.invitationKind = 1;  // nor does an invitation
    EXPECT_FALSE(g->socialPanelOpen());
    // Index 0 is the first member's row, so it counts as an open menu; the idle value is -1,
    // unlike the other fields, which rest at 0.
    s.memberMenuIndex = 0;
    EXPECT_TRUE(g->socialPanelOpen());
    s.memberMenuIndex = -1;
    s.playerMenuTarget = 9;
    EXPECT_TRUE(g->socialPanelOpen());
    s.playerMenuTarget = 0;
    s.guildCreateOpen = 3;
    EXPECT_TRUE(g->socialPanelOpen());
    s.guildCreateOpen = 0;
    s.guildWindowOpen = true;
    EXPECT_TRUE(g->socialPanelOpen());
}

TEST_F(SocialPanelGame, ThePickerTakesTheWindowsPlaceAndTheMenusStayOnTop) {
    ASSERT_NO_FATAL_FAILURE(markTable());
    HeadlessSdl sdl{960, 640};
    // The same 960 goes to the layout helpers below, so the rects they return can be compared for
    // equality with the boxes drawn.
    ScreenMetrics::width = 960;
    SocialState& s = g->social;
    s.guildWindowOpen = true;
    g->openMarkPicker(2);
    ASSERT_EQ(s.markPickerMode, 2);
    g->openPlayerMenu(9);
    s.invitationKind = 2;
    s.invitationSeconds = 10;
    // The draw fills the tap boxes and the player menu's button rects, so the checks below are
    // only meaningful after it.
    drawPanel(sdl);
    const MarkPickerLayout l = markPickerLayout(960, s.guildMarks.ids, 0);
    EXPECT_TRUE(boxAt(l.choose));
    EXPECT_FALSE(boxAt(guildMemberRowRect(960, 0))) << "no guild page under the picker";
    EXPECT_EQ(s.playerMenuButtonCount, 3);
    EXPECT_TRUE(boxAt(s.playerMenuButtons[0]));
    EXPECT_TRUE(boxAt(invitationButtonRect(960, 0)));
    // Later drawn is on top: the picker first, then the player menu, then the invitation.
    size_t picker = 0, menu = 0, invitation = 0;
    // Finds each layer's place in drawing order. An index left at 0 would mean its box was never
    // found, which is why the boxAt checks above come first.
    for (size_t i = 0; i < g->ui.tapBoxes.size(); ++i) {
        const Rect r = g->ui.tapBoxes[i].rect;
        if (r == l.choose) picker = i;
        if (r == s.playerMenuButtons[0]) menu = i;
        if (r == invitationButtonRect(960, 0)) invitation = i;
    }
    EXPECT_LT(picker, menu);
    EXPECT_LT(menu, invitation);

    // Without leadership the picker's mode is stale: closed, and the guild page shows.
    s.guildRank = 1;
    // Nothing but the rank changed since the last draw, so it is the draw itself that resets the
    // stale mode.
    drawPanel(sdl);
    EXPECT_EQ(s.markPickerMode, 0);
    // The first draw had no such box, so this one can only come from the second.
    EXPECT_TRUE(boxAt(guildMemberRowRect(960, 0)));
}

TEST_F(SocialPanelGame, TapsGoToThePickerTheDialogThePlayerMenuThenTheMemberMenu) {
    SocialState& s = g->social;
    s.guildWindowOpen = true;
    s.playerMenuTarget = 9;
    // Nothing is drawn in this test, so the menu's rect is set by hand. It covers y from 100 to
    // 269, which puts the tap at (600, 20) above it although x = 600 lies within its width.
    s.playerMenuRect = {400, 100, 210, 170};
    s.memberMenuIndex = 1;
    // The player menu goes first: a tap beside it closes it, and only it.
    EXPECT_TRUE(g->onSocialClick(packClick(600, 20)));
    EXPECT_EQ(s.playerMenuTarget, 0u);
    EXPECT_EQ(s.memberMenuIndex, 1);
    EXPECT_TRUE(s.guildWindowOpen);
    // Then the member menu.
    EXPECT_TRUE(g->onSocialClick(packClick(600, 20)));
    EXPECT_EQ(s.memberMenuIndex, -1);
    EXPECT_TRUE(s.guildWindowOpen);
    // Then the guild window: its close button.
    EXPECT_TRUE(g->onSocialClick(packClick(831 + 10, 57 + 10)));
    EXPECT_FALSE(s.guildWindowOpen);

    // The creation dialog comes before the menus.
    s.guildCreateOpen = 1;
    s.playerMenuTarget = 9;
    // Five units inside the cancel button's corner, with the rect asked for a view 1136 wide.
    g->onSocialClick(packClick(guildCreateCancelRect(1136).x + 5, guildCreateCancelRect(1136).y + 5));
    EXPECT_EQ(s.guildCreateOpen, 0u);
    // The menu is still open, so the dialog took the tap before the menu was offered it.
    EXPECT_EQ(s.playerMenuTarget, 9u);
}

// Opens five layers at once and presses back five times, comparing the whole state after each
// press, so a press that closes two layers or the wrong one fails at its own step.
TEST_F(SocialPanelGame, TheBackKeyClosesOneLayerAtATime) {
    ASSERT_NO_FATAL_FAILURE(markTable());
    SocialState& s = g->social;
    s.guildWindowOpen = true;
    s.guildConfirm = 2;
    s.guildCreateOpen = 1;
    s.guildEntryMode = 1;
    g->openMarkPicker(1);
    ASSERT_EQ(s.markPickerMode, 1);
    s.playerMenuTarget = 9;
    s.memberMenuIndex = 1;
    struct Step {
        int32_t picker;
        uint32_t create;
        uint32_t player;
        int32_t member;
        bool window;
    };
    // One row per press, each differing from the one before in a single field: the picker goes
    // first, then the creation dialog, the player menu, the member menu and last the window.
    const Step steps[] = {
        {0, 1, 9, 1, true}, {0, 0, 9, 1, true}, {0, 0, 0, 1, true}, {0, 0, 0, -1, true}, {0, 0, 0, -1, false},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        g->onBackKey();
        const Step& e = steps[i];
        EXPECT_EQ(s.markPickerMode, e.picker) << i;
        EXPECT_EQ(s.guildCreateOpen, e.create) << i;
        EXPECT_EQ(s.playerMenuTarget, e.player) << i;
        EXPECT_EQ(s.memberMenuIndex, e.member) << i;
        EXPECT_EQ(s.guildWindowOpen, e.window) << i;
    }
    // The entry mode and the pending confirmation are checked only after the last press; the steps
    // above do not say which press clears them.
    EXPECT_EQ(s.guildEntryMode, 0);
    EXPECT_EQ(s.guildConfirm, 0);
    EXPECT_FALSE(g->socialPanelOpen());
}

TEST_F(SocialPanelGame, TheSocialTickLoadsTheMarksOnlyInTheWorld) {
    ASSERT_NO_FATAL_FAILURE(markTable());
    HeadlessSdl sdl{200, 120};
    drawOn(*g, sdl.renderer);
    // The table is already on disk, so only the screen number can keep the marks from loading: 2
    // is not the world, 3 is.
    g->screen = 2;
    g->tickSocial(0.016f);
    EXPECT_EQ(g->social.guildMarks.state, 0);
    g->screen = 3;
    g->tickSocial(0.016f);
    EXPECT_EQ(g->social.guildMarks.state, 1);
    EXPECT_NE(g->social.guildMarks.sheet, nullptr) << "the sheet of the first mark is asked for";
}

}  // namespace
}  // namespace kovrane::test
