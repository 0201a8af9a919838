// The invitation dialog's look: its countdown rounded up, its buttons drawn where answerInvitation tests them
// at three view widths, and at a UI scale of 1.5, where the world tap that reaches the answers is in UI units.

#include "social/InvitationDialog.h"
#include "social/PartyGuild.h"
#include "tests/assets/picture_fixture.h"
#include "tests/support/DrawnGame.h"
#include "tests/ui/window_support.h"
#include "ui/Scopes.h"

namespace kovrane::test {
namespace {

TEST(InvitationCountdown, WholeSecondsRoundedUp) {
    struct Case {
        float seconds;
        int32_t shown;
    };
    for (const Case& c : {Case{30, 30}, Case{29.2f, 30}, Case{29.0f, 29}, Case{28.99f, 29}, Case{0.1f, 1}})
        EXPECT_EQ(invitationSecondsShown(c.seconds), c.shown) << c.seconds;
}

struct InvitationDialogGame : WindowFixture {
    PictureContent content;

    void SetUp() override {
        WindowFixture::SetUp();
        SocialState& s = g->social;
        s.invitationKind = 1;
        s.inviterId = 0x01020304;
        s.inviterName = "Ann";
        s.invitationSeconds = 29.2f;
    }
};

TEST_F(InvitationDialogGame, ButtonsLieWhereTheAnswersAreTestedAtEveryWidth) {
    HeadlessSdl sdl{1600, 640};  // one renderer: the text cache stays valid
    for (int32_t width : {960, 1136, 1600}) {
        SCOPED_TRACE(width);
        ScreenMetrics::width = width;
        const int32_t L = (width - 1136) / 2;
        for (int32_t kind : {1, 2}) {
            g->social.invitationKind = kind;
            drawPanel(sdl);
            ASSERT_NE(boxAt(Rect{L + 388, 332, 170, 54}), nullptr) << kind;
            EXPECT_NE(boxAt(Rect{L + 578, 332, 170, 54}), nullptr) << kind;
            bool blocker = false;
            for (const TapBox& b : g->ui.tapBoxes) blocker = blocker || (b.blocker && b.rect == Rect{L + 358, 190, 420, 214});
            EXPECT_TRUE(blocker) << kind;
            // The message is white, centred on L + 568 at y 248.
            bool white = false;
            for (int32_t y = 248; y < 270 && !white; ++y)
                for (int32_t x = L + 480; x < L + 656 && !white; ++x) white = (sdl.pixel(x, y) & 0xF0F0F0) == 0xF0F0F0u;
            EXPECT_TRUE(white) << kind;
        }
    }
    // With no invitation nothing is drawn.
    g->social.invitationKind = 0;
    ScreenMetrics::width = 1136;
    drawPanel(sdl);
    EXPECT_TRUE(g->ui.tapBoxes.empty());
}

// At UI scale 1.5 a 1600-wide view is 1067 units wide, L = -34: the answers test the accept button at
// (354, 332) units, which is (531, 498) in view pixels. The dialog is drawn there, and a world tap on it answers.
TEST_F(InvitationDialogGame, AtUiScaleOneAndAHalfTheDrawnButtonIsTheAnsweringOne) {
    HeadlessSdl sdl{1600, 640};
    ScreenMetrics::width = 1600;
    ScreenMetrics::uiScale = 1.5f;
    g->worldViewport = {0, 0, 1600, 640};  // the frame's view, which the UI pass scales and puts back
    drawPanel(sdl);
    const TapBox* accept = boxAt(Rect{354, 332, 170, 54});
    ASSERT_NE(accept, nullptr);
    EXPECT_EQ(accept->inUnits, 1);
    ASSERT_NE(boxAt(Rect{544, 332, 170, 54}), nullptr);
    // The panel covers the view pixels of the dialog: (-34 + 358) x 1.5 = 486 to (324 + 420) x 1.5 = 1116.
    EXPECT_NE(sdl.pixel(490, 290) & 0xFFFFFF, 0u);
    EXPECT_EQ(sdl.pixel(480, 290) & 0xFFFFFF, 0u);

    g->onWorldTap(Point{531 + 120, 498 + 40});
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0], frameOf(40, {2, 4, 3, 2, 1}));
    EXPECT_EQ(g->social.invitationKind, 0);
}

}  // namespace
}  // namespace kovrane::test
