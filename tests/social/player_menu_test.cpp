// The player menu's least form: its equipment view entry, there only while viewing is allowed, which asks for the
// menu's character and closes the menu.

#include "social/PlayerMenu.h"
#include "tests/support/DrawnGame.h"
#include "tests/assets/picture_fixture.h"
#include "tests/ui/window_support.h"
#include "ui/Scopes.h"

namespace kovrane::test {
namespace {

struct PlayerMenuStandIn : WindowFixture {
    PictureContent content;
    HeadlessSdl sdl{1136, 640};

    void SetUp() override {
        WindowFixture::SetUp();
        test::drawWindowsOn(*g, sdl.renderer);
        g->ownId = 1;
    }
    bool boxAt(Rect r) const {
        for (const TapBox& b : g->ui.tapBoxes)
            if (!b.blocker && b.rect == r) return true;
        return false;
    }
};

TEST_F(PlayerMenuStandIn, OffersTheEquipmentViewOnlyWhileItIsAllowed) {
    g->items.equipView = EquipView{};
    g->items.equipView.featureOn = true;
    g->entities[9].name = "Kim";
    g->openPlayerMenu(9);
    const Rect entry = playerMenuEntryRect(1136, 0);
    ASSERT_EQ(playerMenuEntries(*g).size(), 1u);
    EXPECT_EQ(playerMenuEntries(*g)[0].text, "장비 보기");
    g->language = 1;
    EXPECT_EQ(playerMenuEntries(*g)[0].text, "查看装备");
    g->language = 0;
    test::startWindowFrame(*g, sdl.renderer);
    {
        UiScaleScope units;
        g->drawGuildWindow();
    }
    EXPECT_TRUE(boxAt(entry));

    struct Case {
        bool featureOn, pkMode;
    };
    for (const Case& c : {Case{false, false}, Case{true, true}}) {
        g->items.equipView.featureOn = c.featureOn;
        g->control.pkMode = c.pkMode;
        g->openPlayerMenu(9);
        EXPECT_TRUE(playerMenuEntries(*g).empty()) << c.featureOn << c.pkMode;
        test::startWindowFrame(*g, sdl.renderer);
        {
            UiScaleScope units;
            g->drawGuildWindow();
        }
        EXPECT_FALSE(boxAt(entry));
        g->onSocialClick(packClick(entry.x + 10, entry.y + 10));
        EXPECT_TRUE(link.sent.empty());
    }

    g->openPlayerMenu(9);
    g->items.equipView.featureOn = true;
    g->control.pkMode = false;
    g->now = 50;
    EXPECT_TRUE(click(entry.x + 10, entry.y + 10));
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0], frameOf(233, {1, 9, 0, 0, 0}));
    EXPECT_EQ(g->social.playerMenuTarget, 0u) << "the tap closes the menu";

    // A tap beside the menu closes it and is not taken.
    g->openPlayerMenu(9);
    EXPECT_FALSE(g->onSocialClick(packClick(5, 5)));
    EXPECT_EQ(g->social.playerMenuTarget, 0u);
    EXPECT_EQ(link.sent.size(), 1u);
}

}  // namespace
}  // namespace kovrane::test
