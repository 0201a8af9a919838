// The HUD mail button in whole frames as the program draws them with the generated kit, at two window widths:
// shown with mail, hidden under windows and while the mailbox is open, its badge from the kit's pieces.
// Frames are saved as PNG files for review in the build tree's "artefacts" folder.

#include "tests/hud/window_frame_fixture.h"
#include "trade/MailboxWindow.h"

#include <filesystem>
#include <string>

namespace kovrane::test {
namespace {

struct MailButtonFrame : WindowFrame {
    void save(const std::string& name) {
        const std::filesystem::path folder = std::filesystem::path(KOVRANE_PROGRAM).parent_path() / "artefacts";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(sdl->savePng((folder / name).string())) << name;
    }
    Rect mailRect() const { return unitsRect([] { return hud::mailButtonRect(); }); }
    bool mailBoxShown() const {
        const Rect r = mailRect();
        for (const TapBox& b : g->ui.lastTapBoxes)
            if (!b.blocker && b.inUnits && b.rect == r) return true;
        return false;
    }
    // The window pixels of a rect in the last frame's UI units.
    std::vector<uint32_t> unitsPixels(Rect r) const {
        const Point a = windowPixelOfUnits(static_cast<float>(r.x), static_cast<float>(r.y));
        const Point b = windowPixelOfUnits(static_cast<float>(r.x + r.w), static_cast<float>(r.y + r.h));
        std::vector<uint32_t> out;
        for (int y = a.y; y < b.y; ++y)
            for (int x = a.x; x < b.x; ++x) out.push_back(sdl->pixel(x, y));
        return out;
    }
    void frame() {
        render();
        render();
    }
};

struct MailButtonAtWidth : MailButtonFrame, ::testing::WithParamInterface<int> {};

TEST_P(MailButtonAtWidth, ShownWithMailHiddenWithoutItUnderWindowsAndOverTheMailbox) {
    const int width = GetParam();
    open(width, 640, true);
    Mailbox& m = g->trade.mail;
    m.total = 0;
    frame();
    EXPECT_FALSE(mailBoxShown()) << "no mail";
    const std::vector<uint32_t> without = unitsPixels(mailRect());

    m.total = 12;
    m.unread = 150;
    frame();
    ASSERT_TRUE(mailBoxShown());
    EXPECT_NE(unitsPixels(mailRect()), without) << "the button is drawn";
    save("mail_button_" + std::to_string(width) + ".png");

    // The tap the world hands over, in UI units, opens the mailbox; the button then goes.
    const Rect r = mailRect();
    {
        UiScaleScope units;
        EXPECT_TRUE(g->onMailboxClick(Point{r.x + r.w / 2, r.y + r.h / 2}));
    }
    EXPECT_TRUE(m.open);
    frame();
    EXPECT_FALSE(mailBoxShown()) << "the mailbox is open";

    m.open = false;
    g->social.chatLogOpen = true;
    frame();
    EXPECT_FALSE(mailBoxShown()) << "under a window";
    g->social.chatLogOpen = false;
    frame();
    EXPECT_TRUE(mailBoxShown());
}

INSTANTIATE_TEST_SUITE_P(Widths, MailButtonAtWidth, ::testing::Values(960, 1600));

TEST_F(MailButtonFrame, TheKitsBadgeCarriesTheCountOnlyWhileUnread) {
    open(1136, 640, true);
    // Stand-in pictures for the kit's mail pieces, borrowed from pieces the generated kit has.
    KitPiece plate = *g->ui.kit.find("hud_more_item"), icon = *g->ui.kit.find("hud_potion_slot"),
             badge = *g->ui.kit.find("hud_menu_btn_on");
    plate.fromKit = icon.fromKit = badge.fromKit = 1;
    g->ui.kit.pieces["hud_mail_btn"] = plate;
    g->ui.kit.pieces["hud_icon_mail"] = icon;
    g->ui.kit.pieces["hud_badge_num"] = badge;
    Mailbox& m = g->trade.mail;
    m.total = 3;
    m.unread = 0;
    frame();
    ASSERT_TRUE(mailBoxShown());
    const Rect r = mailRect();
    const Rect badgeRect{r.x + r.w - 15, r.y - 7, 20, 20};
    const std::vector<uint32_t> badgeRead = unitsPixels(badgeRect);

    m.unread = 150;
    frame();
    save("mail_button_badge_1136.png");
    const std::vector<uint32_t> badge150 = unitsPixels(badgeRect);
    EXPECT_NE(badge150, badgeRead) << "the badge shows while unread";
    m.unread = 7;
    frame();
    EXPECT_NE(unitsPixels(badgeRect), badge150) << "another count on it";

    g->ui.kit.pieces.erase("hud_badge_num");
    frame();
    EXPECT_EQ(unitsPixels(badgeRect), badgeRead) << "no badge piece: no badge";
}

}  // namespace
}  // namespace kovrane::test
