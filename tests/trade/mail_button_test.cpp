// The HUD mail button in whole frames as the program draws them with the generated kit, at two window widths:
// shown with mail, hidden under windows and while the mailbox is open, its badge from the kit's pieces.
// Frames are saved as PNG files for review in the build tree's "artefacts" folder. And mail with DN from a purse
// past 31 bits, from that button through the window with clicks given to Game::handleEvent: the DN that goes
// out is what the compose line shows, never a wrapped amount.

#include "hud/HudRects.h"
#include "net/Messages.h"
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
    ASSERT_NO_FATAL_FAILURE(open(width, 640, true));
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
    ASSERT_NO_FATAL_FAILURE(open(1136, 640, true));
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

// --- DN from a large purse, through the window ---

struct MailMoney : WindowFrame {
    Mailbox& mb() { return g->trade.mail; }
    int32_t W() const { return g->logicalW; }

    // The server's status message with this purse (its money field is a u32).
    void purse(uint32_t money) {
        g->onPacket(MessageWriter(msg::CharacterStatusNotice)
                        .u16(30).u32(100).u32(1000).u32(100).u32(100).u32(0).u32(5).u32(money)
                        .bytes);
    }
    // A click on the middle of the last frame's tap box with exactly this rect (or of this rect of the view,
    // for an entry, which leaves no box), then a frame.
    void clickBox(Rect r) {
        const TapBox* box = tapBoxAt(r);
        clickWindow(windowPixelOf(box ? *box : TapBox{r, {}, 0, 0, 0}));
        render();
    }
    // From the world to the compose view with a recipient typed.
    void composeTo(const char* name) {
        mb().total = 3;
        mb().unread = 1;
        render();
        render();
        ASSERT_NO_FATAL_FAILURE(clickBox(unitsRect([] { return hud::mailButtonRect(); })));
        ASSERT_TRUE(mb().open);
        ASSERT_NO_FATAL_FAILURE(clickBox(mailWriteRect()));
        ASSERT_TRUE(mb().composing);
        ASSERT_NO_FATAL_FAILURE(clickBox(mailRecipientRect(W())));
        g->handleEvent(textInput(name));
        ASSERT_EQ(mb().recipientField.text, name);
        render();
    }
    // The DN field of the last mail request sent (its last four bytes).
    uint32_t sentDn() const {
        if (link.sent.empty()) {
            ADD_FAILURE() << "nothing sent";
            return 0;
        }
        const Packet& p = link.sent.back();
        EXPECT_EQ(p[2], msg::MailRequest);
        EXPECT_EQ(p[3], 5) << "a send";
        const size_t n = p.size();
        return static_cast<uint32_t>(p[n - 4]) | static_cast<uint32_t>(p[n - 3]) << 8 |
               static_cast<uint32_t>(p[n - 2]) << 16 | static_cast<uint32_t>(p[n - 1]) << 24;
    }
};

TEST_F(MailMoney, APursePast31BitsSendsTheAmountTapped) {
    ASSERT_NO_FATAL_FAILURE(open(1136, 640, true));
    purse(3000000000u);
    ASSERT_EQ(g->items.money, 3000000000LL);
    ASSERT_NO_FATAL_FAILURE(composeTo("하람"));

    ASSERT_NO_FATAL_FAILURE(clickBox(mailDnButtonRect(W(), 0)));  // +1만
    ASSERT_NO_FATAL_FAILURE(clickBox(mailDnButtonRect(W(), 1)));  // +10만
    EXPECT_EQ(mb().composeDn, 110000);
    link.sent.clear();
    ASSERT_NO_FATAL_FAILURE(clickBox(mailSendRect(W())));
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(sentDn(), 110000u);
}

// The +100만 button held to the end: the amount climbs to the most its 32 bits carry and stays there,
// never wrapping below zero on the way.
TEST_F(MailMoney, TheDnButtonsStopAtTheLargestAmountAMailCarries) {
    ASSERT_NO_FATAL_FAILURE(open(1136, 640, true));
    purse(2500000000u);
    ASSERT_NO_FATAL_FAILURE(composeTo("하람"));
    const TapBox* plusMillion = tapBoxAt(mailDnButtonRect(W(), 2));
    ASSERT_NE(plusMillion, nullptr);
    const Point at = windowPixelOf(*plusMillion);
    int32_t last = 0;
    for (int i = 0; i < 2200; ++i) {
        clickWindow(at);
        ASSERT_GE(mb().composeDn, last) << "tap " << i;
        last = mb().composeDn;
    }
    EXPECT_EQ(mb().composeDn, INT32_MAX);
    render();
    link.sent.clear();
    ASSERT_NO_FATAL_FAILURE(clickBox(mailSendRect(W())));
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(sentDn(), static_cast<uint32_t>(INT32_MAX));
}

}  // namespace
}  // namespace kovrane::test
