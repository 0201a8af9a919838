// The mailbox window and the HUD mail button: the paging, attachment, DN and action rules as tables, the
// taps through Game::onMailboxClick at two view widths with the requests they send byte for byte, typing
// into the compose entries after a tap, and drawn frames checked by their tap boxes and pixels.

#include "content/Module.h"
#include "hud/HudRects.h"
#include "tests/support/GeneratedWorld.h"
#include "tests/support/ItemPayload.h"
#include "tests/ui/window_support.h"
#include "trade/Mail.h"
#include "trade/MailboxWindow.h"
#include "trade/PostTime.h"
#include "ui/Scopes.h"

#include <SDL.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace kovrane::test {
namespace {

// --- Plain rules ---

TEST(MailboxRules, PlacesAtBothEdgesOfTheView) {
    // Rows start 76 units apart and are 68 high, which leaves a gap of 8: row 4 begins at 84 + 4 *
    // 76 = 388. The list is placed from the left edge, so its rects take no width.
    EXPECT_EQ(mailRowRect(0), (Rect{63, 84, 379, 68}));
    EXPECT_EQ(mailRowRect(4), (Rect{63, 388, 379, 68}));
    // The right side hangs on the view's right edge: 424 is 960 - 536. The recipient entry
    // likewise sits at the width less 506, which is 1094 at 1600.
    EXPECT_EQ(mailSideRect(960), (Rect{424, 4, 439, 632}));
    EXPECT_EQ(mailRecipientRect(1600), (Rect{1094, 74, 379, 46}));
    EXPECT_EQ(mailBodyRect(960), (Rect{454, 128, 379, 100}));
    EXPECT_EQ(mailBagCellRect(960, 0), (Rect{464, 236, 54, 54}));
    // Six cells to a row, 60 units apart across and 58 down: cell 23 is column 5 of row 3, at 464
    // + 300 and 236 + 174.
    EXPECT_EQ(mailBagCellRect(960, 23), (Rect{764, 410, 54, 54}));
    EXPECT_EQ(mailDnButtonRect(1600, 3), (Rect{1352, 504, 80, 46}));
    EXPECT_EQ(mailSendRect(960), (Rect{454, 570, 379, 54}));
    EXPECT_EQ(mailActionRect(960), (Rect{454, 564, 182, 56}));
    EXPECT_EQ(mailDeleteRect(960), (Rect{650, 564, 182, 56}));
    EXPECT_EQ(mailConfirmBoxRect(1600), (Rect{1088, 304, 391, 130}));
    EXPECT_EQ(mailAttachSlotRect(960), (Rect{458, 444, 56, 56}));
}

TEST(MailboxRules, PagesAndThePagerButtons) {
    // Pages hold five mails and starts are mail indexes. With start 10 of 12 the page is 10 / 5 +
    // 1 = 3, and the next start of 15 would be past the end, so 10 is kept. An empty mailbox still
    // counts as one page. In the last row both the next start and a rounded-up page count would
    // pass 31 bits if added in 32.
    struct Case {
        int32_t pageStart, total;
        const char* page;
        uint32_t previous, next;
    } cases[] = {
        {10, 12, "3 / 3", 5, 10},  // the last page asks for itself again
        {0, 0, "1 / 1", 0, 0},
        {0, 5, "1 / 1", 0, 0},
        {0, 6, "1 / 2", 0, 5},
        {5, 12, "2 / 3", 0, 10},
        {5, 10, "2 / 2", 0, 5},
        {INT32_MAX - 2, INT32_MAX, "429496730 / 429496730", 2147483640, 2147483645},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mailPageText(c.pageStart, c.total), c.page) << c.pageStart << " of " << c.total;
        EXPECT_EQ(mailPrevIndex(c.pageStart), c.previous) << c.pageStart << " of " << c.total;
        EXPECT_EQ(mailNextIndex(c.pageStart, c.total), c.next) << c.pageStart << " of " << c.total;
    }
}

TEST(MailboxRules, BagCellTapsCountUpThenTakeTheAttachmentOff) {
    MailAttach a;
    // Cell and count after each tap on a stack of three: the fourth tap finds no further piece and
    // takes the attachment off, which is cell -1 with the count back at 1.
    const int32_t expected[][2] = {{7, 1}, {7, 2}, {7, 3}, {-1, 1}};
    for (const auto& e : expected) {
        a = mailAttachTap(a, 7, 500, 3);
        EXPECT_EQ(a.cell, e[0]);
        EXPECT_EQ(a.count, e[1]);
    }
    // The arguments after the current attachment are the tapped cell, the item in it (-1 for none)
    // and how many pieces it holds.
    a = mailAttachTap(MailAttach{7, 2}, 9, 501, 5);
    EXPECT_EQ(a.cell, 9) << "another cell starts at one";
    EXPECT_EQ(a.count, 1);
    a = mailAttachTap(MailAttach{7, 2}, 9, -1, 0);
    EXPECT_EQ(a.cell, 7) << "an empty cell changes nothing";
    EXPECT_EQ(a.count, 2);
    a = mailAttachTap(MailAttach{7, 2}, 7, -1, 0);
    EXPECT_EQ(a.cell, -1) << "the attached cell was emptied: the tap takes it off";
}

TEST(MailboxRules, DnButtonsStopAtTheMoneyHeld) {
    struct Case {
        int32_t dn;
        // 64 bits wide, since a purse may hold more than an int32_t can.
        int64_t money;
        // Buttons 0 to 2 add 10,000, 100,000 and 1,000,000; button 3 sets the amount back to 0.
        // The sum is cut to the money held: 20,000 + 10,000 with 25,000 in the purse gives 25,000.
        // With a larger purse it stops at INT32_MAX.
        int32_t k, after;
    } cases[] = {
        {0, 25000, 0, 10000},        {20000, 25000, 0, 25000}, {0, 5000000, 1, 100000},
        {0, 5000000, 2, 1000000},    {4500000, 5000000, 2, 5000000}, {123, 5000000, 3, 0},
        {INT32_MAX - 5, INT32_MAX, 2, INT32_MAX},  // added in 64 bits, no wrap
        {0, 2147483648LL, 0, 10000},               // a purse past 31 bits is no negative cap
        {INT32_MAX - 5, 4294967295LL, 2, INT32_MAX},
    };
    for (const Case& c : cases) EXPECT_EQ(mailDnTap(c.dn, c.money, c.k), c.after) << c.dn << " +" << c.k;
}

TEST(MailboxRules, TheActionButtonFollowsTheAllowedActions) {
    using B = MailActionButton;
    // Bit 1 allows take, 2 return and 8 discard, and the button offers the first of these that is
    // set, in that order: 2 | 8 gives return. Bit 4 alone gives no button. A mail without an
    // attachment, or with one already taken, has none whatever its bits say.
    struct Case {
        bool has, taken;
        int32_t actions;
        B button;
    } cases[] = {
        {true, false, 1, B::take},     {true, false, 1 | 2 | 8, B::take}, {true, false, 2 | 8, B::giveBack},
        {true, false, 8, B::discard},  {true, false, 4 | 8, B::discard},  {true, false, 4, B::none},
        {true, true, 1, B::none},      {false, false, 1, B::none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mailActionButton(c.has, c.taken, c.actions), c.button) << c.has << c.taken << c.actions;
}

TEST(MailboxRules, Texts) {
    // The last argument picks the language: true gives Chinese, false Korean.
    EXPECT_EQ(mailTitleText(3, true), "邮件（新 3）");
    EXPECT_EQ(mailTitleText(0, false), "우편 (새 우편 0)");
    // Cell -1 decides that nothing is attached, so the count of 1 does not show; cell 0 further
    // down is a real attachment.
    EXPECT_EQ(mailComposeLine(-1, 1, 0, true), "无附件 · DN 0");
    EXPECT_EQ(mailComposeLine(4, 3, 1234567, false), "물건 3개 · DN 1,234,567");
    EXPECT_EQ(mailComposeLine(0, 2, 10000, true), "附件 2个 · DN 10,000");
    // Bit 4 is set here too, but a taken attachment is labelled as taken; the next line has the
    // same bit untaken and gets the returned label.
    EXPECT_EQ(mailReadLine(2500, true, 4, true), "DN 2,500  （已领取）");
    EXPECT_EQ(mailReadLine(0, false, 4 | 8, false), "DN 0  (돌아온 물건)");
    EXPECT_EQ(mailReadLine(0, false, 1, true), "DN 0  ");
    EXPECT_EQ(mailButtonLabel(150, true), "邮件 150") << "the plain button carries the full number";
    EXPECT_EQ(mailButtonLabel(0, false), "우편");
    EXPECT_EQ(mailBadgeText(150), "99+");
    // 100 is the first count that no longer shows in full.
    EXPECT_EQ(mailBadgeText(100), "99+");
    EXPECT_EQ(mailBadgeText(99), "99");
    EXPECT_STREQ(mailDnLabel(2, true), "+100万");
    EXPECT_STREQ(mailDnLabel(0, false), "+1만");
}

TEST(MailboxRules, TheHudButtonShowsOnlyInTheWorldWithMailAndNoWindow) {
    // In order: whether the mailbox is open, the number of mails, the screen (3 is the world) and
    // whether a window covers the HUD. Each line below changes one of them from this shown case.
    EXPECT_TRUE(mailButtonShown(false, 1, 3, false));
    EXPECT_FALSE(mailButtonShown(true, 1, 3, false)) << "the mailbox is open";
    EXPECT_FALSE(mailButtonShown(false, 0, 3, false)) << "no mail";
    EXPECT_FALSE(mailButtonShown(false, 1, 1, false)) << "character select";
    EXPECT_FALSE(mailButtonShown(false, 1, 3, true)) << "under a window";
}

// --- Taps ---

struct MailboxTapsBase : WindowFixture {
    int32_t w = 960;
    Mailbox& mb() { return g->trade.mail; }
    // Keeps w, from which the tests compute their rects, equal to the width the game lays its view
    // out with; if they differed, taps on the right side would miss.
    void setWidth(int32_t width) {
        w = width;
        ScreenMetrics::width = width;
    }
    // Expects the tap to be taken, so it suits an open mailbox; taps on a closed one call
    // onMailboxClick directly.
    void at(int32_t x, int32_t y) { EXPECT_TRUE(g->onMailboxClick(Point{x, y})) << "an open mailbox takes every tap"; }
    void tap(Rect r) { at(r.x + r.w / 2, r.y + r.h / 2); }
    // The last of three pages: mails 10 and 11 of 12, so rows 0 and 1 are filled and rows 2 to 4
    // are empty. Mail 71 is unread with an attachment, 72 is read without one.
    void openList() {
        mb().open = true;
        mb().pageStart = 10;
        mb().total = 12;
        mb().entries = {MailEntry{71, "가", 0, false, true}, MailEntry{72, "나", 0, true, false}};
    }
    // Puts a mail on the right side without a server message. It also takes down the discard
    // question, so a test can call it again for its next case.
    void reading(uint32_t id, bool attached, int32_t actions, bool taken = false) {
        mb().selectedId = id;
        mb().composing = false;
        mb().hasAttachment = attached;
        mb().taken = taken;
        mb().actions = actions;
        mb().discardConfirm = false;
    }
};

struct MailboxTaps : MailboxTapsBase, ::testing::WithParamInterface<int> {
    void SetUp() override {
        MailboxTapsBase::SetUp();
        setWidth(GetParam());
        openList();
    }
};

TEST_P(MailboxTaps, CloseButtonAndRowsAreHalfOpen) {
    // The button covers x 332 to 449 and y 18 to 67. The misses each lie one unit past an edge,
    // with the other coordinate inside.
    struct Case {
        int32_t x, y;
        bool closes;
    } closeCases[] = {{332, 18, true}, {449, 67, true}, {331, 40, false}, {450, 40, false}, {400, 17, false}, {400, 68, false}};
    for (const Case& c : closeCases) {
        // A hit in the previous case has closed the window, and a closed mailbox would not take
        // the tap.
        mb().open = true;
        at(c.x, c.y);
        EXPECT_EQ(!mb().open, c.closes) << c.x << "," << c.y;
    }
    mb().open = true;
    link.sent.clear();

    // Row 1 spans y 160..227; rows 2..4 have no entry.
    struct RowCase {
        int32_t x, y;
        int32_t opens;  // mail id, 0 none
    } rowCases[] = {{63, 84, 71}, {441, 151, 71}, {62, 100, 0}, {442, 100, 0}, {63, 152, 0}, {63, 159, 0},
                    {100, 160, 72}, {100, 227, 72}, {100, 228, 0}, {100, 240, 0}};
    for (const RowCase& c : rowCases) {
        link.sent.clear();
        at(c.x, c.y);
        if (c.opens == 0) {
            EXPECT_TRUE(link.sent.empty()) << c.x << "," << c.y;
        } else {
            ASSERT_EQ(link.sent.size(), 1u) << c.x << "," << c.y;
            // The tap asks the server for the mail and does not show it by itself. The id fits in
            // one byte, so the other three are zero.
            EXPECT_EQ(link.sent[0], frameOf(44, {3, static_cast<uint8_t>(c.opens), 0, 0, 0})) << c.x << "," << c.y;
        }
    }
}

TEST_P(MailboxTaps, AnEntryTapStartsTextInputAndClosingStopsIt) {
    // Text input may already be on, so it is stopped first; otherwise the check after the tap
    // would prove nothing.
    SDL_StopTextInput();
    tap(mailWriteRect());
    tap(mailRecipientRect(w));
    EXPECT_TRUE(SDL_IsTextInputActive());
    tap(mailCloseRect());
    EXPECT_FALSE(mb().open);
    EXPECT_FALSE(mb().recipientField.focused);
    EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_P(MailboxTaps, PagerOnTheLastOfThreePages) {
    // From start 10 of 12, next asks for 10 again and previous for 5. No answer arrives in this
    // test, so the start stays 10 and the second previous tap asks for 5 too, not 0.
    tap(mailNextRect());
    tap(mailPrevRect());
    at(158, 517);  // the previous button's last unit
    at(159, 500);  // just right of it: nothing
    at(346, 474);  // the next button's first unit
    at(346, 518);  // just below it: nothing
    EXPECT_EQ(link.sent, (std::vector<Packet>{frameOf(44, {2, 10, 0, 0, 0}), frameOf(44, {2, 5, 0, 0, 0}),
                                               frameOf(44, {2, 5, 0, 0, 0}), frameOf(44, {2, 10, 0, 0, 0})}));
}

TEST_P(MailboxTaps, WriteThenAttachDnAndSendByteForByte) {
    // Starts from a shown mail so that the write button has something to leave.
    reading(71, true, 1);
    tap(mailWriteRect());
    EXPECT_TRUE(mb().composing);
    EXPECT_EQ(mb().selectedId, 0u);

    // The chat entry has the keys first; the tap on the recipient must take them away from it, or
    // typing would reach two places.
    g->openChatInput();
    tap(mailRecipientRect(w));
    EXPECT_TRUE(mb().recipientField.focused);
    EXPECT_FALSE(g->social.chatInputActive);
    tap(mailBodyRect(w));
    EXPECT_TRUE(mb().bodyField.focused);
    EXPECT_FALSE(mb().recipientField.focused) << "every tap first leaves both entries";

    g->items.bag[2] = itemCell(3001, 3);
    g->items.bag[5] = itemCell(3002, 1);
    for (int i = 0; i < 4; ++i) tap(mailBagCellRect(w, 2));
    EXPECT_EQ(mb().attachCell, -1) << "1, 2, 3, then off";
    tap(mailBagCellRect(w, 2));
    tap(mailBagCellRect(w, 2));
    // A tap on an empty cell leaves the two pieces from cell 2 attached.
    tap(mailBagCellRect(w, 4));  // empty
    EXPECT_EQ(mb().attachCell, 2);
    EXPECT_EQ(mb().attachCount, 2);

    // Three taps give 1,000,000 + 100,000 + 10,000 = 1,110,000; one more 100,000 would make
    // 1,210,000 and is cut to the 1,150,000 held.
    g->items.money = 1150000;
    tap(mailDnButtonRect(w, 2));
    tap(mailDnButtonRect(w, 1));
    tap(mailDnButtonRect(w, 0));
    EXPECT_EQ(mb().composeDn, 1110000);
    tap(mailDnButtonRect(w, 1));
    EXPECT_EQ(mb().composeDn, 1150000) << "never above the money held";

    tap(mailSendRect(w));
    EXPECT_TRUE(link.sent.empty()) << "no recipient yet";
    mb().recipientField.text = "Bo";
    mb().bodyField.text = "hi";
    tap(mailSendRect(w));
    ASSERT_EQ(link.sent.size(), 1u);
    // Cell 2, count 2, then 1,150,000, which is 0x118C30, low byte first.
    EXPECT_EQ(link.sent[0], frameOf(44, {5, 2, 0, 'B', 'o', 2, 0, 'h', 'i', 2, 0, 2, 0, 0x30, 0x8C, 0x11, 0}));
    EXPECT_EQ(mb().attachCell, -1);
    EXPECT_EQ(mb().composeDn, 0);
    tap(mailSendRect(w));  // a second tap: the text again, no item, no DN
    ASSERT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(link.sent[1], frameOf(44, {5, 2, 0, 'B', 'o', 2, 0, 'h', 'i', 0xFF, 0xFF, 0, 0, 0, 0, 0, 0}));
}

TEST_P(MailboxTaps, BagCellsFollowTheScrolledRowAndTheOpenRows) {
    tap(mailWriteRect());
    // Six cells to a row, so cells 0 to 29 are open. Cell 31 is filled as well, to show that the
    // tap is refused for its place and not for being empty.
    g->items.bagRows = 5;  // 30 open cells
    g->items.bag[26] = itemCell(3001, 1);
    g->items.bag[31] = itemCell(3001, 1);
    g->items.bagScroll.rowHeight = 58;
    // Three rows of six are scrolled away, so the visible cell 8 is bag cell 18 + 8 = 26.
    g->items.bagScroll.scroll = 58 * 3;  // row 3 at the top
    tap(mailBagCellRect(w, 8));
    EXPECT_EQ(mb().attachCell, 26);
    tap(mailBagCellRect(w, 13));  // bag cell 31: past the open rows
    EXPECT_EQ(mb().attachCell, 26);
}

TEST_P(MailboxTaps, TakeReturnAndDelete) {
    // Take and return are both allowed; the button takes, which is request 6. With 2 | 8 the same
    // place returns, request 7.
    reading(71, true, 1 | 2);
    tap(mailActionRect(w));
    reading(71, true, 2 | 8);
    tap(mailActionRect(w));
    EXPECT_EQ(mb().selectedId, 71u) << "take and return leave the mail shown";
    tap(mailDeleteRect(w));
    EXPECT_EQ(link.sent.size(), 2u) << "a mail with a live attachment has no plain delete";

    reading(71, true, 1, true);  // taken
    tap(mailActionRect(w));
    EXPECT_EQ(link.sent.size(), 2u) << "no action button once taken";
    // The action button ends before w - 324 and the delete button covers w - 310 to w - 129, so
    // this tap falls in the gap and the next on the last unit that counts.
    at(w - 311, 590);  // between the two buttons
    at(w - 129, 590);  // the delete button's last unit
    // Deleting leaves the mail at once, without waiting for an answer from the server.
    EXPECT_EQ(mb().selectedId, 0u);
    EXPECT_EQ(link.sent, (std::vector<Packet>{frameOf(44, {6, 71, 0, 0, 0}), frameOf(44, {7, 71, 0, 0, 0}),
                                               frameOf(44, {4, 71, 0, 0, 0})}));
}

TEST_P(MailboxTaps, DiscardTakesTwoTapsAndTheCancelInBetween) {
    reading(72, true, 8);
    // The first tap only puts the question up and sends nothing.
    tap(mailActionRect(w));
    EXPECT_TRUE(mb().discardConfirm);
    EXPECT_TRUE(link.sent.empty());
    // While the question is up, this place means cancel. Tapped again without the question it does
    // nothing, because a mail with its attachment still in it cannot be deleted plainly.
    tap(mailDeleteRect(w));
    EXPECT_FALSE(mb().discardConfirm) << "cancelled";
    tap(mailDeleteRect(w));
    EXPECT_FALSE(mb().discardConfirm);
    EXPECT_TRUE(link.sent.empty()) << "no plain delete in the discard case";

    tap(mailActionRect(w));
    at(w - 317, 357);                // the box
    // The compose entries share the right side with the reading view. The tap must not focus one
    // that is not shown.
    tap(mailRecipientRect(w));       // where compose's entry would be
    at(w - 100, 600);                // right of the buttons
    EXPECT_TRUE(mb().discardConfirm) << "other taps leave the question up";
    EXPECT_TRUE(link.sent.empty());
    EXPECT_FALSE(mb().recipientField.focused);

    tap(mailActionRect(w));
    // The trailing 1 is what sets discard and delete apart from the plain delete request.
    EXPECT_EQ(link.sent, (std::vector<Packet>{frameOf(44, {4, 72, 0, 0, 0, 1})}));
    EXPECT_FALSE(mb().discardConfirm);
    EXPECT_EQ(mb().selectedId, 0u);
}

INSTANTIATE_TEST_SUITE_P(Widths, MailboxTaps, ::testing::Values(960, 1600));

// Typing after a tap on an entry, through the game's event chain.
struct MailboxTyping : MailboxTapsBase {
    void SetUp() override {
        MailboxTapsBase::SetUp();
        setWidth(1136);
        openList();
        tap(mailWriteRect());
    }
    void type(const char* text) { g->handleEvent(textInput(text)); }
};

TEST_F(MailboxTyping, HangulAndChineseAtBothLimits) {
    tap(mailRecipientRect(w));
    // Twelve syllables of three bytes each fill the 36 bytes.
    for (int i = 0; i < 12; ++i) type("한");
    EXPECT_EQ(mb().recipientField.text.size(), 36u);
    type("글");
    EXPECT_EQ(mb().recipientField.text.size(), 36u) << "a 13th syllable is dropped whole";
    g->handleEvent(keyDown(SDLK_BACKSPACE));
    EXPECT_EQ(mb().recipientField.text.size(), 33u) << "Backspace takes one syllable";
    // 33 + 6 = 39 is over 36. The first character alone would fit, but a piece goes in whole or
    // not at all.
    type("中文");  // 6 bytes over 33: dropped whole, never cut
    EXPECT_EQ(mb().recipientField.text.size(), 33u);
    type("中");
    EXPECT_EQ(mb().recipientField.text.size(), 36u);

    tap(mailBodyRect(w));
    EXPECT_FALSE(mb().recipientField.focused);
    // Set directly to get near the limit; the entry keeps the keys from the tap. 994 + 6 is
    // exactly 1000, while 995 + 6 below is one too many.
    mb().bodyField.text = std::string(994, 'x');
    type("中文");
    EXPECT_EQ(mb().bodyField.text.size(), 1000u) << "up to 1000 bytes";
    mb().bodyField.text = std::string(995, 'x');
    type("中文");
    EXPECT_EQ(mb().bodyField.text.size(), 995u) << "1001 bytes: the piece goes whole";
    mb().bodyField.text = std::string(998, 'x');
    type("한");
    EXPECT_EQ(mb().bodyField.text.size(), 998u);
    // Text still being composed is held apart from the body and does not count against its limit
    // here: 998 bytes plus the syllable would be over.
    g->handleEvent(textEditing("ㅎ"));
    EXPECT_EQ(mb().bodyField.composition, "ㅎ");
    mb().bodyField.text = std::string(997, 'x');
    type("한");
    EXPECT_EQ(mb().bodyField.text, std::string(997, 'x') + "한");
    EXPECT_EQ(mb().bodyField.composition, "");
}

// --- The HUD mail button's taps (a closed mailbox) ---

struct MailButtonTaps : MailboxTapsBase {
    // The mailbox stays closed, with a draft and a selected mail left over, so that opening it by
    // the button has something to clear.
    void SetUp() override {
        MailboxTapsBase::SetUp();
        setWidth(1136);
        mb().total = 4;
        mb().unread = 2;
        mb().composing = true;
        mb().selectedId = 9;
    }
    // The scope makes the rect come out in UI units, the units in which onMailboxClick expects a
    // tap on the HUD button. It ends on return.
    Rect buttonUnits() {
        UiScaleScope units;
        return hud::mailButtonRect();
    }
    Point centre(Rect r) { return Point{r.x + r.w / 2, r.y + r.h / 2}; }
};

TEST_F(MailButtonTaps, ATapOnTheButtonOpensTheListAndAsksForTheFirstPage) {
    // With the mailbox closed, a tap elsewhere is reported as not taken, so it stays free for
    // whatever lies below.
    EXPECT_FALSE(g->onMailboxClick(Point{5, 5})) << "off the button";
    EXPECT_FALSE(mb().open);
    EXPECT_TRUE(g->onMailboxClick(centre(buttonUnits())));
    EXPECT_TRUE(mb().open);
    EXPECT_FALSE(mb().composing);
    EXPECT_EQ(mb().selectedId, 0u);
    EXPECT_EQ(link.sent, (std::vector<Packet>{frameOf(44, {2, 0, 0, 0, 0})}));
}

TEST_F(MailButtonTaps, NotTakenWithoutMailUnderAWindowOrOutsideTheWorld) {
    mb().total = 0;
    EXPECT_FALSE(g->onMailboxClick(centre(buttonUnits())));
    mb().total = 4;
    // The total is back at 4, so the chat log alone hides the button here; it is closed again
    // before the screen is changed for the third case.
    g->social.chatLogOpen = true;
    EXPECT_FALSE(g->onMailboxClick(centre(buttonUnits())));
    g->social.chatLogOpen = false;
    g->screen = 1;
    EXPECT_FALSE(g->onMailboxClick(centre(buttonUnits())));
    EXPECT_FALSE(mb().open);
    EXPECT_TRUE(link.sent.empty());
}

TEST_F(MailButtonTaps, TheTapComesInUiUnits) {
    ScreenMetrics::uiScale = 2.0f;
    pcLayout = 1;  // the rect as drawn, no touch growth
    const Rect r = buttonUnits();
    // The right and bottom edges are exclusive: x + w is outside, while x + w - 1 with y + h - 1
    // is the last corner that counts.
    EXPECT_FALSE(g->onMailboxClick(Point{r.x + r.w, r.y + r.h / 2})) << "one unit past its right edge";
    EXPECT_FALSE(mb().open);
    EXPECT_TRUE(g->onMailboxClick(Point{r.x + r.w - 1, r.y + r.h - 1}));
    EXPECT_TRUE(mb().open);
}

// --- Drawn frames ---

constexpr uint32_t mailArgb(uint32_t r, uint32_t g, uint32_t b) { return 0xFF000000u | r << 16 | g << 8 | b; }

struct MailboxDrawnBase : MailboxTapsBase {
    // Read when the fixture is built, before start points the module at the generated world, and
    // put back in TearDown because the module outlives the test.
    std::string savedAssetsFolder = phone::module().assetsFolder;
    std::unique_ptr<HeadlessSdl> sdl;

    // Call it once before drawing. The renderer gets the same width as the view, which ink relies
    // on to find its pixels.
    void start(int32_t width) {
        setWidth(width);
        phone::module().assetsFolder = generatedWorld();  // its fonts and slot pictures
        sdl = std::make_unique<HeadlessSdl>(width, 640);
        drawWindowsOn(*g, sdl->renderer);
        openList();
    }
    void TearDown() override {
        // Done while sdl is still there: it is a member and goes after TearDown, and the text
        // textures were made for its renderer.
        g->assets.dropTextTextures();
        phone::module().assetsFolder = savedAssetsFolder;
    }
    void draw() {
        startWindowFrame(*g, sdl->renderer);
        g->drawMailbox();
    }
    // Counts the pixels of a rect that have exactly this colour. Blended edges of letters do not
    // count, so the tests ask for a few matches, not a fixed number. The rect must lie inside the
    // view, since the index is not checked.
    int32_t ink(uint32_t argbColour, Rect r) const {
        const std::vector<uint32_t> px = sdl->readPixels();
        int32_t n = 0;
        // Pixels are stored row by row, w to a row.
        for (int32_t y = r.y; y < r.y + r.h; ++y)
            for (int32_t x = r.x; x < r.x + r.w; ++x) n += px[static_cast<size_t>(y * w + x)] == argbColour;
        return n;
    }
    void save(const std::string& name) {
        const std::filesystem::path folder = std::filesystem::path(KOVRANE_PROGRAM).parent_path() / "artefacts";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(sdl->savePng((folder / name).string())) << name;
    }
};

struct MailboxDrawn : MailboxDrawnBase, ::testing::WithParamInterface<int> {
    void SetUp() override {
        MailboxDrawnBase::SetUp();
        start(GetParam());
        g->items.bag[0] = itemCell(3001, 3);
        g->items.bag[7] = itemCell(3002, 1);
    }
    // Keeps the pictures of the two widths from overwriting each other.
    std::string suffix() const { return "_" + std::to_string(w) + ".png"; }
};

// The exact text colours the window draws with; a change of colour there has to be made here too.
const uint32_t mailInkWhite = mailArgb(255, 255, 255), mailInkGrey = mailArgb(178, 188, 202),
               mailInkGreen = mailArgb(130, 235, 140), mailInkGold = mailArgb(255, 190, 40);

TEST_P(MailboxDrawn, TheListMarksUnreadMailAndTheShownRow) {
    // Mail 72 is in row 1, so the shown row is the read one and row 0 serves as the unread,
    // unshown one.
    mb().selectedId = 72;
    mb().composing = false;
    mb().sender = "나";
    mb().body = "";
    draw();
    save("mailbox_list" + suffix());
    // The same strip in both rows, 8 units below the row's top: 84 + 8 and 160 + 8.
    const Rect senders0{77, 92, 200, 24}, senders1{77, 168, 200, 24};
    EXPECT_GT(ink(mailInkWhite, senders0), 5) << "unread: white";
    // The zero checks matter as much as the others: they show that each row uses one sender colour
    // and not both.
    EXPECT_EQ(ink(mailInkGrey, senders0), 0);
    EXPECT_GT(ink(mailInkGrey, senders1), 5) << "read: grey";
    EXPECT_EQ(ink(mailInkWhite, senders1), 0);
    EXPECT_GT(ink(mailInkGreen, Rect{300, 122, 129, 22}), 5) << "the new mark on the unread row";
    EXPECT_EQ(ink(mailInkGreen, Rect{300, 198, 129, 22}), 0);
    EXPECT_GT(ink(mailInkGold, Rect{300, 92, 129, 22}), 5) << "the attachment mark";
    EXPECT_EQ(ink(mailInkGold, Rect{300, 168, 129, 22}), 0);
    // The shown row's plain background is gold, the other's black.
    const uint32_t shown = sdl->pixel(66, 160 + 64), other = sdl->pixel(66, 84 + 64);
    // Compares the red channel at the same spot near each row's lower left corner, away from the
    // text. A margin of 20 is enough, so the exact blend may change.
    EXPECT_GT((shown >> 16) & 0xFF, ((other >> 16) & 0xFF) + 20);
    for (int32_t k = 0; k < 2; ++k) EXPECT_NE(boxAt(mailRowRect(k)), nullptr) << k;
    EXPECT_EQ(boxAt(mailRowRect(2)), nullptr);
    EXPECT_NE(boxAt(mailCloseRect()), nullptr);
    EXPECT_NE(boxAt(mailPrevRect()), nullptr);
    EXPECT_NE(boxAt(mailNextRect()), nullptr);
    EXPECT_NE(boxAt(mailWriteRect()), nullptr);
    EXPECT_NE(boxAt(mailDeleteRect(w)), nullptr) << "the reading view's delete button";

    mb().entries.clear();
    // No mail selected and not composing: the right side has nothing to draw, so its delete button
    // must leave no tap box either.
    mb().selectedId = 0;
    draw();
    EXPECT_GT(ink(mailInkGrey, Rect{152, 204, 200, 26}), 10) << "the empty-list text";
    EXPECT_EQ(boxAt(mailRowRect(0)), nullptr);
    EXPECT_EQ(boxAt(mailDeleteRect(w)), nullptr) << "nothing on the right";
}

TEST_P(MailboxDrawn, ReadingShowsThirteenLinesTheAttachmentAndTheDiscardQuestion) {
    reading(72, true, 8);
    mb().sender = "나";
    mb().time = 0;
    mb().attachment = itemCell(3001, 2);
    mb().attachedDn = 2500;
    mb().body.clear();
    // More lines than fit, and short ones, so that the place of the question stays free of white
    // text until it is asked.
    for (int i = 0; i < 20; ++i) mb().body += "line\n";
    draw();
    save("mailbox_read" + suffix());
    // Lines are 25 units apart. The second rect is 14 high and ends at 443, just above the
    // attachment slot at 444.
    const Rect line13{w - 502, 404, 120, 20}, line14{w - 502, 429, 120, 14};
    EXPECT_GT(ink(mailInkWhite, line13), 5) << "the 13th line";
    EXPECT_EQ(ink(mailInkWhite, line14), 0) << "no 14th line";
    EXPECT_GT(ink(mailInkGold, Rect{w - 432, 460, 200, 24}), 5) << "the attachment line";
    EXPECT_NE(boxAt(mailActionRect(w)), nullptr);
    const Rect question{w - 420, 357, 206, 26};
    EXPECT_EQ(ink(mailInkWhite, question), 0);

    mb().discardConfirm = true;
    draw();
    save("mailbox_discard" + suffix());
    EXPECT_GT(ink(mailInkWhite, question), 10) << "the question over the body";
    EXPECT_NE(boxAt(mailDeleteRect(w)), nullptr) << "cancel in the delete button's place";

    // The item and the 2,500 DN are still stored; the attachment flag alone must keep the button
    // and the gold line away. The call also takes the question down.
    reading(72, false, 1);
    draw();
    EXPECT_EQ(boxAt(mailActionRect(w)), nullptr) << "no attachment: no action button";
    EXPECT_EQ(ink(mailInkGold, Rect{w - 432, 460, 200, 24}), 0);
}

TEST_P(MailboxDrawn, ComposeShowsTheBagTheLineAndTheButtons) {
    mb().composing = true;
    mb().selectedId = 0;
    mb().attachCell = 0;
    mb().attachCount = 2;
    mb().composeDn = 110000;
    mb().recipientField.text = "Bo";
    draw();
    save("mailbox_compose" + suffix());
    EXPECT_NE(boxAt(mailBagCellRect(w, 0)), nullptr);
    // The last of the 24 cells in view, six across and four down.
    EXPECT_NE(boxAt(mailBagCellRect(w, 23)), nullptr);
    for (int32_t k = 0; k < 4; ++k) EXPECT_NE(boxAt(mailDnButtonRect(w, k)), nullptr) << k;
    EXPECT_NE(boxAt(mailSendRect(w)), nullptr);
    EXPECT_GT(ink(mailInkGold, Rect{w - 502, 474, 300, 22}), 10) << "the attachment and DN line";
    EXPECT_EQ(boxAt(mailActionRect(w)), nullptr);

    // More rows than the view holds: cells past 23 are reached by scrolling and must leave no tap
    // box below the grid.
    g->items.bagRows = 10;
    draw();
    EXPECT_NE(boxAt(mailBagCellRect(w, 23)), nullptr);
    EXPECT_EQ(boxAt(mailBagCellRect(w, 24)), nullptr) << "no fifth row at rest";
}

INSTANTIATE_TEST_SUITE_P(Widths, MailboxDrawn, ::testing::Values(960, 1600));

struct MailboxDrawnTraditional : MailboxDrawnBase {};

TEST_F(MailboxDrawnTraditional, TheBodyIsDrawnAsWrittenTheWindowsOwnTextsConverted) {
    start(1136);
    const std::string simplified = "\xE8\xBF\x99\xE6\x98\xAF\xE6\xB8\xB8\xE6\x88\x8F";   // 这是游戏
    const std::string traditional = "\xE9\x80\x99\xE6\x98\xAF\xE9\x81\x8A\xE6\x88\xB2";  // 這是遊戲
    g->language = 1;
    g->assets.setTextLanguage(1);
    g->assets.traditionalOn = 1;
    // Without an attachment the delete button is drawn, which supplies the window's own text for
    // the last check.
    reading(72, false, 1);
    mb().sender = "Bo";
    mb().body = simplified;
    draw();
    // Looks in the text texture cache instead of at pixels. A key ends in '|' and the drawn text,
    // so the check for '|' rules out a longer text that merely ends the same way; the size test
    // keeps the index of that '|' in range.
    const auto drawnAs = [&](const std::string& text) {
        for (const auto& entry : g->assets.textTextures) {
            const std::string& key = entry.first;
            if (key.size() > text.size() && key.compare(key.size() - text.size(), text.size(), text) == 0 &&
                key[key.size() - text.size() - 1] == '|')
                return true;
        }
        return false;
    };
    EXPECT_TRUE(drawnAs(simplified)) << "the sender's words as written";
    // The same sentence in traditional characters must not turn up: conversion is for the window's
    // own texts, not for what a player wrote.
    EXPECT_FALSE(drawnAs(traditional));
    EXPECT_TRUE(drawnAs("\xE5\x88\xAA\xE9\x99\xA4")) << "删除 shown as 刪除";
}


}  // namespace
}  // namespace kovrane::test
