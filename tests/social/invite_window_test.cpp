// The friend invitation window: its layout and table rules as plain functions, its taps (modal, copy and share
// through the clipboard, the code entry and the enter button with the bytes it sends, the friends pages), and
// its drawing headless at widths 960 and 1600 (texts, sizes, colours and tap boxes).

#include "assets/TextFit.h"
#include "social/FriendInvite.h"
#include "social/InviteWindow.h"
#include "tests/assets/picture_fixture.h"
#include "tests/hud/window_frame_fixture.h"
#include "tests/support/DrawnGame.h"
#include "tests/ui/window_support.h"
#include "ui/Widgets.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace kovrane::test {
namespace {

// --- Layout and rules ---

TEST(InviteWindowLayout, FollowsTheSafeAreaAndStopsGrowingAtOneThousand) {
    // Each row lists the two safe edges and the six numbers wanted. M is the distance between the
    // edges, capped at 1000, and the window is centred in what remains: edges 48 and 1552 leave
    // 1504, so X0 = 48 + 504 / 2 = 300. In every row B is X0 + 28, RR is X0 + M - 28 and XR is B +
    // C + 24. The pair 999 and 1000 sits on both sides of the cap, where C still moves from 433 to
    // 434.
    struct Case {
        int32_t left, right;
        InviteLayout want;  // X0, M, C, B, XR, RR
    } cases[] = {
        {48, 912, {48, 864, 371, 76, 471, 884}},     // a 960 view
        {48, 1552, {300, 1000, 434, 328, 786, 1272}},  // a 1600 view
        {0, 999, {0, 999, 433, 28, 485, 971}},
        {0, 1000, {0, 1000, 434, 28, 486, 972}},
        {0, 1010, {5, 1000, 434, 33, 491, 977}},  // the inner width stays 944
    };
    for (const Case& c : cases) {
        // The overload with explicit edges keeps these cases independent of ScreenMetrics, which
        // other tests change.
        const InviteLayout l = inviteLayout(c.left, c.right);
        SCOPED_TRACE(std::to_string(c.left) + ".." + std::to_string(c.right));
        EXPECT_EQ(l.X0, c.want.X0);
        EXPECT_EQ(l.M, c.want.M);
        EXPECT_EQ(l.C, c.want.C);
        EXPECT_EQ(l.B, c.want.B);
        EXPECT_EQ(l.XR, c.want.XR);
        EXPECT_EQ(l.RR, c.want.RR);
        // Only x and width follow the layout; the top stays at 20 and the height at 600, so the
        // bottom is at 620 for every width.
        EXPECT_EQ(inviteWindowRect(l), (Rect{c.want.X0, 20, c.want.M, 600}));
    }
}

// The expected numbers tile. The left column runs from 76 to 76 + 371 = 447, where share (351 +
// 96) and enter (327 + 120) both end, with gaps of 8 between neighbours. The two ticket columns
// end at 446, since each is a whole 111 wide. The page controls touch one another and end at 884,
// which is RR. Friend rows step by 64 and are 58 high, so row 4 starts at 146 + 4 x 64 = 402.
TEST(InviteWindowLayout, TheRectsAtWidth960) {
    const InviteLayout l = inviteLayout(48, 912);
    const struct {
        const char* name;
        Rect got, want;
    } cases[] = {
        {"code box", inviteCodeBoxRect(l), {76, 114, 163, 56}},
        {"copy", inviteButtonRect(l, 0), {247, 114, 96, 56}},
        {"share", inviteButtonRect(l, 1), {351, 114, 96, 56}},
        {"code field", inviteCodeFieldRect(l), {76, 204, 243, 56}},
        {"enter", inviteEnterButtonRect(l), {327, 204, 120, 56}},
        {"entered row", inviteEnteredRowRect(l), {76, 204, 371, 56}},
        {"result", inviteResultRect(l), {76, 264, 371, 26}},
        {"inviter column", inviteTicketColumnRect(l, 0), {224, 300, 111, 26}},
        {"invited column", inviteTicketColumnRect(l, 1), {335, 300, 111, 26}},
        {"previous", invitePageButtonRect(l, 0), {680, 86, 64, 52}},
        {"page text", invitePageButtonRect(l, 1), {744, 86, 76, 52}},
        {"next", invitePageButtonRect(l, 2), {820, 86, 64, 52}},
        {"friend 0", inviteFriendRowRect(l, 0), {471, 146, 413, 58}},
        {"friend 4", inviteFriendRowRect(l, 4), {471, 402, 413, 58}},
        {"earned", inviteTotalRowRect(l, 0), {471, 474, 413, 46}},
        {"owned", inviteTotalRowRect(l, 1), {471, 526, 413, 46}},
        {"close", closeButtonRect(inviteWindowRect(l)), {840, 28, 56, 56}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
    // At 1600 the code box ends 8 before the copy button, which the share button follows.
    const InviteLayout wide = inviteLayout(48, 1552);
    // Here the column ends at 328 + 434 = 762, so counting back from there gives share at 762 - 96
    // = 666, copy at 666 - 8 - 96 = 562 and a code box ending at 554.
    EXPECT_EQ(inviteCodeBoxRect(wide), (Rect{328, 114, 226, 56}));
    EXPECT_EQ(inviteButtonRect(wide, 0), (Rect{562, 114, 96, 56}));
    EXPECT_EQ(inviteButtonRect(wide, 1), (Rect{666, 114, 96, 56}));
}

// The entry row comes on top of the milestones, so the 264 units are divided by milestones + 1 and
// then held between 30 and 64. Three milestones give 264 / 4 = 66, cut to 64; four give 264 / 5 =
// 52, rounded down; eight give 264 / 9 = 29, raised to 30. Rows start at y 330 and row 0 is the
// entry row, so with four milestones row 2 is at 330 + 2 x 52 = 434.
TEST(InviteWindowRules, TicketRowsShare264UnitsBetween30And64High) {
    const struct {
        size_t milestones;
        int32_t height;
    } cases[] = {{0, 64}, {3, 64}, {4, 52}, {7, 33}, {8, 30}, {255, 30}};
    for (const auto& c : cases) EXPECT_EQ(inviteTicketRowHeight(c.milestones), c.height) << c.milestones;
    EXPECT_EQ(inviteTicketRowY(0, 0), 330);
    EXPECT_EQ(inviteTicketRowY(4, 2), 434);
    // Nine rows at the minimum of 30 take 270 units, six more than the 264 shared out; the last
    // one runs from 570 to 600, still above the window's foot at 620.
    EXPECT_EQ(inviteTicketRowY(8, 8), 570);
}

// The count is rounded up, so a sixth friend opens a second page, while an empty list has no page
// at all, not one empty page. 255 friends fill 51 pages exactly.
TEST(InviteWindowRules, FriendPagesHoldFive) {
    const struct {
        size_t friends;
        int32_t pages;
    } cases[] = {{0, 0}, {1, 1}, {5, 1}, {6, 2}, {10, 2}, {11, 3}, {255, 51}};
    for (const auto& c : cases) EXPECT_EQ(inviteFriendPages(c.friends), c.pages) << c.friends;
}

// The measuring function is passed in, so the search runs without a font. The text may take the
// box width less 24: at 303 that leaves 279, where size 28 (280 wide) is one unit too wide and 27
// is chosen.
TEST(InviteWindowRules, TheCodeShrinksFrom28To16AndStaysAt16) {
    // 10 units a size step: 280 wide at 28.
    const auto tenPerSize = [](int32_t size) { return 10 * size; };
    EXPECT_EQ(inviteCodeTextSize(tenPerSize, 304), 28) << "280 is not wider than 304 - 24";
    EXPECT_EQ(inviteCodeTextSize(tenPerSize, 303), 27);
    // 184 - 24 = 160 is exactly the width at size 16; one unit less and the lower limit decides,
    // not the fit.
    EXPECT_EQ(inviteCodeTextSize(tenPerSize, 184), 16);
    EXPECT_EQ(inviteCodeTextSize(tenPerSize, 183), 16) << "drawn at 16 even though it does not fit";
    EXPECT_EQ(inviteCodeTextSize([](int32_t) { return 5000; }, 100), 16);
}

// The right end of the labels is RR, less the tickets text's width or 44 if that is larger, less
// 30. The minimum keeps labels in one line down the list when ticket texts are short: widths 20
// and 44 both give 810, and 45 is the first to push it left, to 809.
TEST(InviteWindowRules, MilestoneLabelsStartLeftOfTheTicketsText) {
    const InviteLayout l = inviteLayout(48, 912);  // RR 884
    EXPECT_EQ(inviteMilestoneLabelsRight(l, 20), 884 - 44 - 30) << "at least 44 kept for the tickets";
    EXPECT_EQ(inviteMilestoneLabelsRight(l, 44), 810);
    EXPECT_EQ(inviteMilestoneLabelsRight(l, 45), 809);
}

// --- Taps ---

SDL_Event inviteWinTyped(const char* text) {
    // The event starts zeroed and at most size - 1 bytes are copied, so the text stays terminated
    // even when strncpy fills the whole space. A longer string is cut by bytes, possibly inside a
    // UTF-8 character, so keep the typed samples short.
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, text, sizeof e.text.text - 1);
    return e;
}

// Builds the packet expected for a sent code: the byte 2 comes first in the payload, then the
// string with its length. The literal bytes in the enter button test check this form
// independently, so that a change in the packet helpers cannot go unnoticed on both sides.
Packet inviteWinCodeFrame(const std::string& code) {
    std::vector<uint8_t> payload{2};
    packetPutString(payload, code);
    return makePacket(msg::FriendInviteRequest, payload);
}

// Many tests rely on these exact values: the 30 and 7 appear in the entry hint, enterTickets as
// \"+3\", and ticketsOwned is large enough to need grouping commas. Each friend has reached the
// first milestone only (bits 1) and has 2 tickets. The function appends to the friends and does
// not clear them, so calling it twice on one object would add a second set.
void fillInviteWinData(FriendInvite& f, size_t friends) {
    f.open = true;
    f.myCode = "K7-ABCD";
    f.canEnter = true;
    f.enterTickets = 3;
    f.levelLimit = 30;
    f.dayLimit = 7;
    f.milestones = {{10, 2, 1}, {20, 5, 3}};
    f.friendLimit = 20;
    // The count is a field of its own beside the list, so a test that changes the list has to set
    // it too where the \"friends n / limit\" text matters.
    f.friendCount = static_cast<int32_t>(friends);
    for (size_t i = 0; i < friends; ++i) f.friends.push_back({"F" + std::to_string(i), 1, 2});
    f.ticketsEarned = 12;
    f.ticketsOwned = 1234567;
    f.shareUrl = "https://kv.example/i";
    f.shareTemplateKo = "{code} 코드 {url}";
    f.shareTemplateZh = "请用 {code} {url}";
}

struct InviteWindowTaps : WindowFixture {
    InviteLayout l;
    void SetUp() override {
        WindowFixture::SetUp();  // 1136 wide, safe edges 48: the window at 68, 1000 wide
        fillInviteWinData(inv(), 0);
        g->now = 50;
        // The refresh is timed from this moment. Tests that move the clock stay well within the 50
        // seconds (the furthest goes to 60), so a refresh request does not slip into link.sent and
        // upset the packet counts.
        inv().requestedAt = 50;  // no 50-s refresh within the test
        // Computed once from the current ScreenMetrics: 1136 less two edges of 48 leaves 1040, so
        // the window is 1000 wide at 48 + 20 = 68. A test that changed the width would have to
        // compute it again.
        l = inviteLayout();
    }
    FriendInvite& inv() { return g->social.invite; }
    TextField& field() { return g->social.inviteCodeField; }
    // Taps the middle of the rect and returns whether the window took the tap, which is also true
    // where the tap has no effect.
    bool tap(Rect r) { return click(r.x + r.w / 2, r.y + r.h / 2); }
    // SDL hands over an allocated string that has to be released with SDL_free, so it is copied
    // first; a null result reads as empty text.
    std::string clipboard() {
        char* text = SDL_GetClipboardText();
        std::string out = text ? text : "";
        SDL_free(text);
        return out;
    }
};

TEST_F(InviteWindowTaps, TheWindowIsModalAndItsCloseButtonHalfOpen) {
    EXPECT_EQ(l.X0, 68);
    EXPECT_TRUE(click(5, 5)) << "a tap beside the window is still taken";
    EXPECT_TRUE(click(1130, 630));
    EXPECT_TRUE(inv().open);
    const Rect close = closeButtonRect(inviteWindowRect(l));  // 996, 28, 56, 56
    // The button covers x 996 to 1051 and y 28 to 83. The first four points each miss it by one
    // unit on a different side, and the last two are its first and last units.
    const struct {
        int32_t x, y;
        bool closes;
    } cases[] = {{995, 40, false}, {1052, 40, false}, {1000, 27, false}, {1000, 84, false},
                 {996, 28, true},  {1051, 83, true}};
    for (const auto& c : cases) {
        // Opened again for each point, because a closing tap would otherwise leave the next one to
        // a closed window.
        inv().open = true;
        EXPECT_TRUE(click(c.x, c.y));
        EXPECT_EQ(!inv().open, c.closes) << c.x << "," << c.y;
    }
    EXPECT_EQ(close, (Rect{996, 28, 56, 56}));
    EXPECT_TRUE(link.sent.empty());
    // The last point of the loop closed the window, so this tap falls where the close button was
    // and must be left for whatever lies below.
    EXPECT_FALSE(g->onInviteClick(packClick(1000, 40))) << "a closed window takes nothing";
}

// Closing resets what belongs to the visit: the focus, the waiting code and the pending request.
// If submitting survived, the enter button would be blocked on the next opening. The typed text
// and the received data are kept.
TEST_F(InviteWindowTaps, ClosingEndsTheEntryAndAWaitingCode) {
    giveKeys(*g, TextEntry::inviteCode);
    field().text = "AB";
    inv().submitting = true;
    inv().requested = true;
    tap(closeButtonRect(inviteWindowRect(l)));
    EXPECT_FALSE(inv().open);
    EXPECT_FALSE(inv().submitting);
    EXPECT_FALSE(inv().requested);
    EXPECT_FALSE(field().focused);
    EXPECT_EQ(field().text, "AB");
    EXPECT_EQ(inv().myCode, "K7-ABCD") << "the data stays for the next opening";
}

TEST_F(InviteWindowTaps, CopyPutsTheCodeOnTheClipboardWithAGreenToast) {
    // The SDL clipboard works through the video subsystem, so it is started here and stopped at
    // the end of the test; without it neither the placed text nor the read one would mean
    // anything.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    SDL_SetClipboardText("before");
    EXPECT_TRUE(tap(inviteButtonRect(l, 0)));
    EXPECT_EQ(clipboard(), "K7-ABCD");
    EXPECT_EQ(inv().resultText, "복사됨");
    EXPECT_TRUE(inv().resultOk);
    EXPECT_FLOAT_EQ(inv().resultAt, 50);

    // The toast follows the game's own language settings: it comes out in Traditional Chinese
    // although the converter's traditionalOn is not set in this test.
    g->language = 1;
    g->traditional = true;
    g->now = 60;
    tap(inviteButtonRect(l, 0));
    EXPECT_EQ(inv().resultText, "已複製");

    // Without a code nothing is copied and no toast shows.
    SDL_SetClipboardText("before");
    inv().myCode.clear();
    // The earlier toast has to go first, or its text would still be there and hide whether the tap
    // set a new one.
    inv().resultText.clear();
    tap(inviteButtonRect(l, 0));
    EXPECT_EQ(clipboard(), "before");
    EXPECT_EQ(inv().resultText, "");
    EXPECT_TRUE(link.sent.empty());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The share text is the template of the current language with {code} and {url} filled in. When it
// cannot be built, the tap is still taken, but neither the clipboard nor the toast changes.
TEST_F(InviteWindowTaps, ShareCopiesTheConvertedShareTextOrNothingWhenItCannotBeBuilt) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    tap(inviteButtonRect(l, 1));
    EXPECT_EQ(clipboard(), "K7-ABCD 코드 https://kv.example/i");
    EXPECT_EQ(inv().resultText, "복사됨");

    g->language = 1;
    g->traditional = true;
    // The template is stored in Simplified form and passes through the converter, which needs this
    // switch as well as the language settings; the address and the code come out unchanged.
    g->assets.traditionalState.traditionalOn = 1;
    tap(inviteButtonRect(l, 1));
    EXPECT_EQ(clipboard(), "請用 K7-ABCD https://kv.example/i") << "the Traditional form is shared";

    SDL_SetClipboardText("before");
    inv().resultText.clear();
    inv().shareUrl = "https://kv.example/a b";  // a space: no share text
    EXPECT_TRUE(tap(inviteButtonRect(l, 1)));
    EXPECT_EQ(clipboard(), "before");
    EXPECT_EQ(inv().resultText, "");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(InviteWindowTaps, TheFieldTakesFocusFromTheChatAndLosesItToAnyOtherTap) {
    // The chat holds the keyboard first, so the next tap has to take it away; with both active,
    // one typed text would have two receivers.
    g->openChatInput();
    tap(inviteCodeFieldRect(l));
    EXPECT_TRUE(field().focused);
    EXPECT_FALSE(g->social.chatInputActive);

    // Typed through the window's entry: Hangul and CJK are dropped, ASCII upper-cased; the composition shows.
    SDL_Event editing{};
    editing.type = SDL_TEXTEDITING;
    std::strcpy(editing.edit.text, "한");
    EXPECT_TRUE(g->onInviteTextEvent(editing));
    EXPECT_EQ(field().composition, "한");
    // Of the mixed input only a, b, the hyphen and 1 remain. The full-width letters are dropped
    // too and not turned into plain ones, otherwise the result would be ABAB-1. Committed text
    // also ends the running composition.
    EXPECT_TRUE(g->onInviteTextEvent(inviteWinTyped("ab한글中文ＡＢ-1")));
    EXPECT_EQ(field().text, "AB-1");
    EXPECT_EQ(field().composition, "");

    // Losing the focus discards an unfinished composition but keeps the committed text. The
    // composition is set directly, so the check does not depend on the event path above.
    field().composition = "ㄱ";
    tap(inviteFriendRowRect(l, 2));
    EXPECT_FALSE(field().focused);
    EXPECT_EQ(field().composition, "");
    EXPECT_EQ(field().text, "AB-1") << "the typed code stays";

    // Once entry has closed, the field's place is dead and a focused field still loses its focus there.
    tap(inviteCodeFieldRect(l));
    EXPECT_TRUE(field().focused);
    inv().canEnter = false;
    tap(inviteCodeFieldRect(l));
    EXPECT_FALSE(field().focused);
    // The tap before this one only took the focus away; a second tap on the same place shows that
    // it does not give it back.
    tap(inviteCodeFieldRect(l));
    EXPECT_FALSE(field().focused);
    EXPECT_TRUE(link.sent.empty());
}

// The button works only with a typed code, an open entry period and no code waiting. The waiting
// state ends with the server's result or when tickInvite finds more than three seconds gone since
// submittedAt. The typed text survives both sending and a refusal, which is why the same code can
// be sent again without typing.
TEST_F(InviteWindowTaps, TheEnterButtonSendsTheCodeOnceUntilItsResultOrThreeSeconds) {
    tap(inviteEnterButtonRect(l));
    EXPECT_TRUE(link.sent.empty()) << "nothing typed";

    tap(inviteCodeFieldRect(l));
    g->onInviteTextEvent(inviteWinTyped("k7 ab"));
    tap(inviteEnterButtonRect(l));
    ASSERT_EQ(link.sent, std::vector<Packet>{inviteWinCodeFrame("K7 AB")});
    // The first two bytes are the length, low byte first, counting what follows them: type 205,
    // kind 2, two bytes of string length and five characters make 9.
    EXPECT_EQ(link.sent[0], (Packet{9, 0, 205, 2, 5, 0, 'K', '7', ' ', 'A', 'B'}));
    EXPECT_TRUE(inv().submitting);
    EXPECT_FLOAT_EQ(inv().submittedAt, 50);
    EXPECT_FALSE(field().focused) << "the button's tap lies outside the field";

    tap(inviteEnterButtonRect(l));
    EXPECT_EQ(link.sent.size(), 1u) << "one code waits";
    g->onPacket(MessageWriter(206).u8(2).u16(2).u32(0).bytes);  // no such code
    EXPECT_FALSE(inv().submitting);
    tap(inviteEnterButtonRect(l));
    EXPECT_EQ(link.sent.size(), 2u) << "the result frees the button";

    // The second code was sent at 50 as well, so exactly three seconds have passed. The limit is
    // strict: 53.0 still waits and 53.01 is free.
    g->now = 53.0f;
    g->tickInvite();
    tap(inviteEnterButtonRect(l));
    EXPECT_EQ(link.sent.size(), 2u);
    g->now = 53.01f;
    g->tickInvite();
    tap(inviteEnterButtonRect(l));
    EXPECT_EQ(link.sent.size(), 3u) << "three seconds without a result free it too";

    // The third sending has set the waiting flag again. It is cleared by hand so that canEnter
    // alone can be what blocks the button.
    inv().submitting = false;
    inv().canEnter = false;
    tap(inviteEnterButtonRect(l));
    EXPECT_EQ(link.sent.size(), 3u) << "no entry, no button";
}

TEST_F(InviteWindowTaps, FriendPagesTurnWithinTheList) {
    // The fixture starts with no friends, so these six make two pages, numbered 0 and 1 in
    // friendsPage. Taps past either end leave the number as it is.
    for (int i = 0; i < 6; ++i) inv().friends.push_back({"F" + std::to_string(i), 0, 0});
    tap(invitePageButtonRect(l, 0));
    EXPECT_EQ(inv().friendsPage, 0);
    tap(invitePageButtonRect(l, 2));
    EXPECT_EQ(inv().friendsPage, 1);
    tap(invitePageButtonRect(l, 2));
    EXPECT_EQ(inv().friendsPage, 1) << "the last page";
    tap(invitePageButtonRect(l, 1));
    EXPECT_EQ(inv().friendsPage, 1) << "the page text takes no tap";
    tap(invitePageButtonRect(l, 0));
    EXPECT_EQ(inv().friendsPage, 0);

    inv().friends.resize(5);  // one page: no buttons
    inv().friendsPage = 0;
    tap(invitePageButtonRect(l, 2));
    EXPECT_EQ(inv().friendsPage, 0);
}

// --- Drawing, headless ---

// The colours of the window's texts as the window pixels hold them (ARGB, no alpha).
constexpr uint32_t inviteWinGold = 0xFFBE28, inviteWinGreen = 0x82EB8C, inviteWinRed = 0xFF786E,
                   inviteWinGrey = 0xB2BCCA;

// Draws the window alone and reads the result in three ways: tap boxes for the buttons, the text
// probe's records for wording, size and place, and the pixels for colour. The probe is shared by
// the whole process, so its earlier state is kept in probeWas and put back at the end.
struct InviteWindowDraw : WindowFixture {
    PictureContent content;
    bool probeWas = fitProbe().on;
    std::unique_ptr<HeadlessSdl> sdl;
    InviteLayout l;

    void SetUp() override {
        WindowFixture::SetUp();
        fillInviteWinData(g->social.invite, 3);
        // Fixes the clock at 50, from which the result line's age is counted.
        g->now = 50;
        fitProbe().on = true;
    }
    void TearDown() override {
        fitProbe().records.clear();
        fitProbe().on = probeWas;
        WindowFixture::TearDown();
    }
    FriendInvite& inv() { return g->social.invite; }
    // The surface is 1600 wide for both widths, and a 960 view uses its left part. The layout is
    // taken after the width is set, because the tests find the boxes through it.
    void drawAt(int32_t width) {
        if (!sdl) sdl = std::make_unique<HeadlessSdl>(1600, 640);  // one renderer: the text cache stays valid
        ScreenMetrics::width = width;
        l = inviteLayout();
        drawWindowsOn(*g, sdl->renderer);
        startWindowFrame(*g, sdl->renderer);
        // Cleared after the frame has been set up and just before the window draws, so the records
        // hold only this window's texts. It also ends the life of any record pointer from an
        // earlier drawing: ask text() again after each drawAt.
        fitProbe().records.clear();
        g->drawInvite();
    }
    // Returns the first text record that matches exactly, or null. Where the same wording is drawn
    // twice, only the first is seen, so tests choose texts that occur once or where any occurrence
    // will do.
    const FitProbeRecord* text(const std::string& t) const {
        for (const FitProbeRecord& r : fitProbe().records)
            if (r.kind == 'T' && r.text == t) return &r;
        return nullptr;
    }
    // Pixels of the record's ink box within 8 per channel of the colour.
    int32_t inkOf(const FitProbeRecord& r, uint32_t colour) const {
        // Smoothed glyph edges blend with the background, so only the solid inner pixels come
        // within 8 of the colour; tests ask for more than zero, not for an amount. The record's
        // units are used as pixels, which holds at a UI scale of 1.
        int32_t n = 0;
        for (int32_t y = static_cast<int32_t>(r.y); y < static_cast<int32_t>(r.y + r.h); ++y)
            for (int32_t x = static_cast<int32_t>(r.x); x < static_cast<int32_t>(r.x + r.w); ++x) {
                const uint32_t p = sdl->pixel(x, y);
                bool near = true;
                for (int shift : {0, 8, 16})
                    near = near && std::abs(static_cast<int>((p >> shift) & 0xFF) -
                                            static_cast<int>((colour >> shift) & 0xFF)) <= 8;
                n += near;
            }
        return n;
    }
    float inkRight(const FitProbeRecord& r) const { return r.x + r.w; }
};

TEST_F(InviteWindowDraw, ButtonsSitOnTheirRectsAtBothWidths) {
    for (int32_t width : {960, 1600}) {
        SCOPED_TRACE(width);
        drawAt(width);
        ASSERT_NE(boxAt(inviteButtonRect(l, 0)), nullptr);
        ASSERT_NE(boxAt(inviteButtonRect(l, 1)), nullptr);
        // The Passive flag marks a button that is drawn but disabled; a missing box means that it
        // is not drawn at all. The test keeps these two cases apart.
        EXPECT_EQ(boxAt(inviteButtonRect(l, 1))->flags & Passive, 0) << "a share text exists";
        ASSERT_NE(boxAt(inviteEnterButtonRect(l)), nullptr);
        EXPECT_NE(boxAt(inviteEnterButtonRect(l))->flags & Passive, 0) << "nothing typed";
        EXPECT_NE(boxAt(closeButtonRect(inviteWindowRect(l))), nullptr);
        EXPECT_EQ(boxAt(invitePageButtonRect(l, 2)), nullptr) << "three friends: one page";
        // The window's whole rect has to be registered as a blocker, separately from the buttons
        // that lie on it.
        bool blocker = false;
        for (const TapBox& b : g->ui.tapBoxes) blocker = blocker || (b.blocker && b.rect == inviteWindowRect(l));
        EXPECT_TRUE(blocker);
    }
    // A typed code enables the enter button; a bad address disables the share button; a sent code, the enter one.
    g->social.inviteCodeField.text = "AB";
    inv().shareUrl = "javascript:x";
    drawAt(960);
    EXPECT_EQ(boxAt(inviteEnterButtonRect(l))->flags & Passive, 0);
    EXPECT_NE(boxAt(inviteButtonRect(l, 1))->flags & Passive, 0);
    inv().submitting = true;
    drawAt(960);
    EXPECT_NE(boxAt(inviteEnterButtonRect(l))->flags & Passive, 0);
    // No entry: no field and no enter button.
    inv().canEnter = false;
    drawAt(960);
    EXPECT_EQ(boxAt(inviteEnterButtonRect(l)), nullptr);
}

TEST_F(InviteWindowDraw, NothingWhileClosed) {
    inv().open = false;
    drawAt(960);
    EXPECT_TRUE(g->ui.tapBoxes.empty());
    EXPECT_TRUE(fitProbe().records.empty());
}

TEST_F(InviteWindowDraw, TheOwnCodeIsGoldAndShrinksTo16AtMost) {
    drawAt(960);
    const FitProbeRecord* code = text("K7-ABCD");
    // Checked before the record is used, since every later line would read through a null pointer.
    ASSERT_NE(code, nullptr) << "no font for the probe to see";
    EXPECT_EQ(code->size, 28);
    EXPECT_GT(inkOf(*code, inviteWinGold), 0);
    const Rect box = inviteCodeBoxRect(l);
    EXPECT_NEAR(code->x + code->w / 2, box.x + box.w / 2, 2) << "centred in the box";

    inv().myCode = "WWWWWWWWWWWW";  // wider than the box even at 16
    drawAt(960);
    const FitProbeRecord* wide = text("WWWWWWWWWWWW");
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->size, 16);
    // The box is 163 wide at this view, leaving 139 for the text; at size 16 the code is drawn
    // wider than that, not cut or shrunk further.
    EXPECT_GT(wide->w, box.w - 24);
}

// The row has three states, tried in this order: the entry field while canEnter is set, then the
// earlier code if there is one, then the notice that the period is over.
TEST_F(InviteWindowDraw, EntryRowShowsTheEarlierCodeOrTheEntryPeriodOver) {
    inv().canEnter = false;
    drawAt(960);
    const FitProbeRecord* over = text("입력 기한 지남");
    ASSERT_NE(over, nullptr);
    EXPECT_GT(inkOf(*over, inviteWinGrey), 0);
    EXPECT_EQ(text("입력한 코드"), nullptr);

    inv().enteredCode = "QX-12";
    drawAt(960);
    EXPECT_EQ(text("입력 기한 지남"), nullptr);
    ASSERT_NE(text("입력한 코드"), nullptr);
    const FitProbeRecord* earlier = text("QX-12");
    ASSERT_NE(earlier, nullptr);
    EXPECT_EQ(earlier->size, 20);
    // X0 + C + 12 = 48 + 371 + 12 = 431, which is 16 inside the row's right edge at 447.
    EXPECT_NEAR(inkRight(*earlier), l.X0 + l.C + 12, 3) << "ends at X0 + C + 12";

    inv().canEnter = true;
    drawAt(960);
    EXPECT_EQ(text("QX-12"), nullptr) << "the field takes the row while a code may be entered";
    EXPECT_NE(text("레벨 30 미만 · 7일 안"), nullptr);
}

TEST_F(InviteWindowDraw, TheResultLineIsGreenOrRedForFourSeconds) {
    inv().resultText = "복사됨";
    inv().resultOk = true;
    // 3.99 seconds old at a clock of 50, so still shown. At exactly 46.0 the age is 4 and the line
    // is gone.
    inv().resultAt = 46.01f;
    drawAt(960);
    const FitProbeRecord* ok = text("복사됨");
    ASSERT_NE(ok, nullptr);
    EXPECT_GT(inkOf(*ok, inviteWinGreen), 0);
    EXPECT_EQ(inkOf(*ok, inviteWinRed), 0);

    inv().resultText = "없는 코드";
    inv().resultOk = false;
    drawAt(960);
    const FitProbeRecord* refused = text("없는 코드");
    ASSERT_NE(refused, nullptr);
    EXPECT_GT(inkOf(*refused, inviteWinRed), 0);

    inv().resultAt = 46.0f;  // four seconds ago
    drawAt(960);
    EXPECT_EQ(text("없는 코드"), nullptr);
}

TEST_F(InviteWindowDraw, TheTicketTableHasARowPerMilestoneAfterTheEntryRow) {
    // Without milestones the entry row is alone and takes the full 64 units. It also makes \"+3\"
    // unique: the fixture's second milestone carries a 3 of its own, which could be found instead.
    inv().milestones.clear();
    drawAt(960);
    const FitProbeRecord* entryRow = text("코드 입력");
    ASSERT_NE(entryRow, nullptr);
    EXPECT_GE(entryRow->y, 330);
    EXPECT_LT(entryRow->y + entryRow->h, 330 + 58);
    const FitProbeRecord* dash = text("-");
    const FitProbeRecord* three = text("+3");
    ASSERT_NE(dash, nullptr);
    ASSERT_NE(three, nullptr);
    EXPECT_GT(inkOf(*dash, inviteWinGrey), 0) << "the inviter gets nothing for an entered code";
    EXPECT_GT(inkOf(*three, inviteWinGold), 0);
    const Rect inviter = inviteTicketColumnRect(l, 0), invited = inviteTicketColumnRect(l, 1);
    EXPECT_NEAR(dash->x + dash->w / 2, inviter.x + inviter.w / 2, 2);
    EXPECT_NEAR(three->x + three->w / 2, invited.x + invited.w / 2, 2);

    // Eight milestones: rows 30 high, the last at 570.
    inv().milestones.clear();
    // Ticket numbers 101 to 108 differ from row to row, so \"+108\" can only belong to the last
    // milestone.
    for (int i = 1; i <= 8; ++i) inv().milestones.push_back({10 * i, 0, 100 + i});
    drawAt(960);
    const FitProbeRecord* last = text("레벨 80");
    ASSERT_NE(last, nullptr);
    EXPECT_GE(last->y, 570);
    EXPECT_LE(last->y + last->h, 600);
    const FitProbeRecord* lastTickets = text("+108");
    ASSERT_NE(lastTickets, nullptr);
    // The ticket text may start a few units above its row, so the bound is 566 and not 570; the
    // row before starts at 540, which still keeps the two apart.
    EXPECT_GE(lastTickets->y, 566) << "in the last row, not the one before";
    EXPECT_LE(lastTickets->y + lastTickets->h, 598);
    // The first milestone is row 1, below the entry row, so its label lies between 330 + 30 = 360
    // and 390.
    ASSERT_NE(text("레벨 10"), nullptr);
    EXPECT_GE(text("레벨 10")->y, 360);
    EXPECT_LE(text("레벨 10")->y + text("레벨 10")->h, 390);
}

// The reached bits are a single byte on the wire, one bit for each of the first eight milestones.
// The ninth has no bit there, so it stays grey even when the local field has bit 8 set.
TEST_F(InviteWindowDraw, MilestonesPastTheEighthAreNeverShownReached) {
    inv().milestones.clear();
    for (int i = 1; i <= 9; ++i) inv().milestones.push_back({10 * i, 1, 1});
    inv().friends = {{"Mira", 0x1FF, 7}};  // bit 8 cannot come in the wire's byte
    drawAt(1600);
    const FitProbeRecord* ninth = text("Lv 90");
    const FitProbeRecord* eighth = text("Lv 80");
    const FitProbeRecord* first = text("Lv 10");
    ASSERT_NE(ninth, nullptr);
    ASSERT_NE(eighth, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(inkOf(*ninth, inviteWinGreen), 0);
    EXPECT_GT(inkOf(*ninth, inviteWinGrey), 0);
    EXPECT_GT(inkOf(*eighth, inviteWinGreen), 0);
    EXPECT_GT(inkOf(*first, inviteWinGreen), 0);
    // Right to left from the tickets text, the last milestone first, 12 apart.
    const FitProbeRecord* tickets = text("+7");
    ASSERT_NE(tickets, nullptr);
    EXPECT_NEAR(inkRight(*tickets), l.RR - 16, 3);
    EXPECT_GT(inkOf(*tickets, inviteWinGold), 0);
    // The expected places come from the same font measure the labels depend on: size 20 for
    // tickets, 15 for labels. The tolerance of 3 covers the difference between a text's advance
    // width and its ink.
    const int32_t ticketsWidth = g->assets.measureText("+7", 20);
    EXPECT_NEAR(inkRight(*ninth), inviteMilestoneLabelsRight(l, ticketsWidth), 3);
    const int32_t ninthWidth = g->assets.measureText("Lv 90", 15);
    // The ninth label ends at the common right limit, and each earlier one ends 12 left of the
    // start of the one after it, so the first milestone is leftmost.
    EXPECT_NEAR(inkRight(*eighth), inviteMilestoneLabelsRight(l, ticketsWidth) - ninthWidth - 12, 3);
    EXPECT_LT(inkRight(*first), ninth->x);

    // Two milestones, none reached, no tickets: all grey, and the name keeps left of the labels.
    inv().milestones.resize(2);
    inv().friends = {{"Mira", 0x00, 0}};
    drawAt(1600);
    ASSERT_NE(text("Lv 10"), nullptr);
    EXPECT_EQ(inkOf(*text("Lv 10"), inviteWinGreen), 0);
    ASSERT_NE(text("+0"), nullptr);
    EXPECT_GT(inkOf(*text("+0"), inviteWinGrey), 0) << "no tickets: grey";
    const FitProbeRecord* name = text("Mira");
    ASSERT_NE(name, nullptr);
    EXPECT_GE(name->x, l.XR + 16);
    EXPECT_LT(inkRight(*name), text("Lv 10")->x);
}

TEST_F(InviteWindowDraw, SixFriendsMakeTwoPagesAndTheSecondShowsOne) {
    inv().friends.clear();
    for (int i = 0; i < 6; ++i) inv().friends.push_back({"Friend" + std::to_string(i), 0, 0});
    // Set by hand with the list, since the fixture left it at 3.
    inv().friendCount = 6;
    drawAt(960);
    ASSERT_NE(boxAt(invitePageButtonRect(l, 0)), nullptr);
    ASSERT_NE(boxAt(invitePageButtonRect(l, 2)), nullptr);
    EXPECT_NE(boxAt(invitePageButtonRect(l, 0))->flags & Passive, 0) << "no page before the first";
    EXPECT_EQ(boxAt(invitePageButtonRect(l, 2))->flags & Passive, 0);
    EXPECT_NE(text("1 / 2"), nullptr);
    EXPECT_NE(text("Friend4"), nullptr);
    EXPECT_EQ(text("Friend5"), nullptr);
    EXPECT_NE(text("친구 6 / 20"), nullptr);

    // The second page starts again at row 0, so friend 5 stands where friend 0 was.
    inv().friendsPage = 1;
    drawAt(960);
    EXPECT_NE(text("2 / 2"), nullptr);
    const FitProbeRecord* sixth = text("Friend5");
    ASSERT_NE(sixth, nullptr);
    const Rect row0 = inviteFriendRowRect(l, 0);
    EXPECT_GE(sixth->y, row0.y);
    EXPECT_LE(sixth->y + sixth->h, row0.y + row0.h);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(text("Friend" + std::to_string(i)), nullptr);
    EXPECT_NE(boxAt(invitePageButtonRect(l, 2))->flags & Passive, 0) << "no page after the last";

    // friendsPage is still 1 here, so this also covers a page number left over from a longer list:
    // the empty notice shows and the page buttons disappear.
    inv().friends.clear();
    drawAt(960);
    const FitProbeRecord* none = text("아직 없음");
    ASSERT_NE(none, nullptr);
    EXPECT_GT(inkOf(*none, inviteWinGrey), 0);
    EXPECT_EQ(boxAt(invitePageButtonRect(l, 0)), nullptr);
}

// Counts are bytes on the wire, so 255 is the most of either list. Page index 50 holds friends 250
// to 254. The milestone rows stay 30 high and run far past the window's foot, and one matching
// level label is enough here.
TEST_F(InviteWindowDraw, TheMostTheWireCarriesStillDrawsTheLastPage) {
    inv().milestones.assign(255, InviteMilestone{5, 1, 1});
    inv().friends.clear();
    for (int i = 0; i < 255; ++i) inv().friends.push_back({"P" + std::to_string(i), 0xFF, 1});
    inv().friendsPage = 50;
    drawAt(960);
    EXPECT_NE(text("51 / 51"), nullptr);
    EXPECT_NE(text("P254"), nullptr);
    EXPECT_EQ(text("P249"), nullptr);
    EXPECT_NE(text("레벨 5"), nullptr);
}

TEST_F(InviteWindowDraw, TicketTotalsEndAtTheRightEdgeAndChineseTextsShow) {
    drawAt(1600);
    const FitProbeRecord* owned = text("1,234,567");
    ASSERT_NE(owned, nullptr);
    // Both columns of numbers in the right half keep 16 free before RR, here 1272 - 16 = 1256.
    EXPECT_NEAR(inkRight(*owned), l.RR - 16, 3);
    EXPECT_GT(inkOf(*owned, inviteWinGold), 0);
    EXPECT_GE(owned->y, 526);
    EXPECT_LE(owned->y + owned->h, 526 + 46);
    EXPECT_NE(text("12"), nullptr);
    EXPECT_NE(text("받은 뽑기권"), nullptr);

    g->language = 1;
    drawAt(1600);
    for (const char* t : {"邀请好友", "我的邀请码", "复制", "分享", "好友邀请码", "30级以下 · 7天内", "输入", "抽取券",
                          "邀请人", "被邀请人", "输入邀请码", "等级 20", "好友 3 / 20", "获得的抽取券", "我的抽取券"})
        EXPECT_NE(text(t), nullptr) << t;
}

// A code is an identifier, so converting its characters would show something the player did not
// enter. It therefore bypasses the converter that the window's own texts go through.
TEST_F(InviteWindowDraw, InTraditionalChineseTheEnteredCodeStaysAsSent) {
    g->language = 1;
    g->traditional = true;
    g->assets.traditionalState.traditionalOn = 1;
    inv().canEnter = false;
    inv().enteredCode = "请进";
    drawAt(960);
    EXPECT_NE(text("请进"), nullptr) << "the code as the server sent it";
    EXPECT_EQ(text("請進"), nullptr);
    EXPECT_NE(text("已輸入的邀請碼"), nullptr) << "the window's own texts are converted";
    EXPECT_NE(text("複製"), nullptr);

    inv().enteredCode.clear();
    drawAt(960);
    EXPECT_NE(text("已過輸入期限"), nullptr);
}

// --- Whole frames, as the program draws them with the generated kit ---

struct InviteWindowScreens : WindowFrame {
    void save(const std::string& name) {
        // The pictures go into a folder beside the tested program, created if needed; a file of
        // the same name is replaced by the next run.
        const std::filesystem::path folder = std::filesystem::path(KOVRANE_PROGRAM).parent_path() / "artefacts";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(sdl->savePng((folder / name).string())) << name;
    }
    // Looks in the boxes kept from the last rendered frame and skips blockers, so a panel cannot
    // pass for a button. The pointer is good only until the next render.
    const TapBox* boxAt(Rect r) const {
        for (const TapBox& b : g->ui.lastTapBoxes)
            if (!b.blocker && b.rect == r) return &b;
        return nullptr;
    }
};

struct InviteWindowScreensAtWidth : InviteWindowScreens, ::testing::WithParamInterface<int> {};

TEST_P(InviteWindowScreensAtWidth, TheWindowTakesItsTapsThroughTheProgramsEvents) {
    const int width = GetParam();
    // A fatal failure inside open would only leave that function; the macro stops this test as
    // well, before it uses a game that did not start.
    ASSERT_NO_FATAL_FAILURE(open(width, 640, true));
    fillInviteWinData(g->social.invite, 7);
    g->social.invite.friends[0].reachedBits = 3;
    g->social.invite.enteredCode = "";
    render();
    render();
    const InviteLayout l = inviteLayout(safeLeftEdge(), safeRightEdge());
    ASSERT_NE(boxAt(inviteButtonRect(l, 0)), nullptr) << "the copy button";
    ASSERT_NE(boxAt(invitePageButtonRect(l, 2)), nullptr) << "seven friends: two pages";
    save("invite_" + std::to_string(width) + ".png");

    clickWindow(windowPixelOf(*boxAt(invitePageButtonRect(l, 2))));
    EXPECT_EQ(g->social.invite.friendsPage, 1);
    const Rect field = inviteCodeFieldRect(l);
    // The click position comes from the field's rect in UI units and is converted to window
    // pixels, so the program's own event scaling is tested on the way back.
    clickWindow(windowPixelOfUnits(static_cast<float>(field.x + field.w / 2), static_cast<float>(field.y + field.h / 2)));
    EXPECT_TRUE(g->social.inviteCodeField.focused);
    g->handleEvent(inviteWinTyped("ab12"));
    render();
    ASSERT_NE(boxAt(inviteEnterButtonRect(l)), nullptr);
    EXPECT_EQ(boxAt(inviteEnterButtonRect(l))->flags & Passive, 0);
    save("invite_entry_" + std::to_string(width) + ".png");
    // Drops whatever the program sent before this point, so the comparison below sees the code
    // packet alone.
    link.sent.clear();
    clickWindow(windowPixelOf(*boxAt(inviteEnterButtonRect(l))));
    EXPECT_EQ(link.sent, std::vector<Packet>{inviteWinCodeFrame("AB12")});

    clickWindow(windowPixelOf(*boxAt(closeButtonRect(inviteWindowRect(l)))));
    EXPECT_FALSE(g->social.invite.open);
    render();
    EXPECT_EQ(boxAt(inviteButtonRect(l, 0)), nullptr) << "closed: nothing drawn";
}
// 960 is narrower than the window's limit and 1600 wider, so both the stretched and the centred
// layout run through the program's events.
INSTANTIATE_TEST_SUITE_P(Widths, InviteWindowScreensAtWidth, ::testing::Values(960, 1600));

}  // namespace
}  // namespace kovrane::test
