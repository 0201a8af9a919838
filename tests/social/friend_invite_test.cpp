// The friend invitation: its reply reader, code filter, share text and result texts as plain functions, then the
// requests, answers, timers and code entry of a world game with a scripted link and a driven clock.

#include "net/PacketReader.h"
#include "social/FriendInvite.h"
#include "tests/ui/window_support.h"

#include <SDL.h>

#include <cstring>

namespace kovrane::test {
namespace {

// One friend record in the order it is written to the message: name, reached milestone bits,
// tickets.
struct InviteFriendSpec {
    std::string name;
    uint8_t bits;
    uint16_t tickets;
};

// A FriendInviteReply type 1, status 1, opcode first; tail adds the share address and templates.
std::vector<uint8_t> inviteDataMessage(const std::vector<InviteFriendSpec>& friends, bool tail = true,
                                       const std::string& code = "K7-ABCD") {
    // The opcode takes one byte, so with type and status the header is three bytes long; the
    // reader tests skip exactly that much.
    MessageWriter w(206);
    // After type and status come the own code, the flag that a code may be entered, the code
    // already entered (empty), the tickets for entering, the level limit and the day limit.
    w.u8(1).u8(1).str(code).u8(1).str("").u16(3).u16(30).u16(7);
    // A count of two milestones, each with its level, the inviter's tickets and the invitee's
    // tickets: 10, 2, 1 and then 20, 5, 3.
    w.u8(2).u16(10).u16(2).u16(1).u16(20).u16(5).u16(3);
    // The friend limit is followed by the total as 16 bits and then the number of records as 8
    // bits. Both come from the same list, so a spec list must stay within 255 entries.
    w.u16(20).u16(static_cast<uint16_t>(friends.size())).u8(static_cast<uint8_t>(friends.size()));
    for (const InviteFriendSpec& f : friends) w.str(f.name).u8(f.bits).u16(f.tickets);
    // Tickets earned, then tickets owned as two 32-bit halves with the low one first: 5 and 1 make
    // 0x100000005.
    w.u32(12).u32(0x00000005).u32(0x00000001);
    if (tail) w.str("https://kv.example/i").str("{code} 코드 {url}").str("{code} 邀请 {url}");
    return w.bytes;
}

// A status other than 1 travels without any data behind it; the tests send 0, 2 and 3 this way.
std::vector<uint8_t> inviteStatusMessage(uint8_t status) { return MessageWriter(206).u8(1).u8(status).bytes; }

// Type 2 carries the outcome of an entered code: a 16-bit result code and a 32-bit value, such as
// the tickets won or the seconds to wait.
std::vector<uint8_t> inviteResultMessage(uint16_t code, uint32_t value) {
    return MessageWriter(206).u8(2).u16(code).u32(value).bytes;
}

// The frame expected on the link for a typed code: a leading 2 and the code string, where the
// request for data has a single 1.
Packet inviteCodeFrame(const std::string& code) {
    std::vector<uint8_t> payload{2};
    packetPutString(payload, code);
    return makePacket(msg::FriendInviteRequest, payload);
}

SDL_Event inviteTyped(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The event was zeroed and one byte is held back, so the text stays terminated even when it is
    // cut to fit.
    std::strncpy(e.text.text, text, sizeof e.text.text - 1);
    return e;
}

SDL_Event inviteKey(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    return e;
}

// --- Plain functions ---

TEST(FriendInviteReader, ReadsEveryFieldInOrderWithTheShareTail) {
    const std::vector<uint8_t> message = inviteDataMessage({{"Mira", 0x81, 9}});
    PacketReader r(message.data() + 3, message.size() - 3);  // after opcode, type and status
    const FriendInvite f = readFriendInviteData(r);
    EXPECT_EQ(f.myCode, "K7-ABCD");
    EXPECT_TRUE(f.canEnter);
    EXPECT_EQ(f.enteredCode, "");
    EXPECT_EQ(f.enterTickets, 3);
    EXPECT_EQ(f.levelLimit, 30);
    EXPECT_EQ(f.dayLimit, 7);
    // A fatal check, because the lines below index into the list and would read past its end if
    // the count were wrong.
    ASSERT_EQ(f.milestones.size(), 2u);
    EXPECT_EQ(f.milestones[1].level, 20);
    EXPECT_EQ(f.milestones[1].inviterTickets, 5);
    EXPECT_EQ(f.milestones[1].inviteeTickets, 3);
    EXPECT_EQ(f.friendLimit, 20);
    EXPECT_EQ(f.friendCount, 1);
    ASSERT_EQ(f.friends.size(), 1u);
    EXPECT_EQ(f.friends[0].name, "Mira");
    EXPECT_EQ(f.friends[0].reachedBits, 0x81);
    EXPECT_EQ(f.friends[0].tickets, 9);
    EXPECT_EQ(f.ticketsEarned, 12);
    // The value does not fit in 32 bits, so it proves that the high half is shifted in and not
    // dropped.
    EXPECT_EQ(f.ticketsOwned, 0x100000005LL);
    EXPECT_EQ(f.shareUrl, "https://kv.example/i");
    EXPECT_EQ(f.shareTemplateKo, "{code} 코드 {url}");
    EXPECT_EQ(f.shareTemplateZh, "{code} 邀请 {url}");
    // Nothing may be left over; a field read with the wrong width would show up here.
    EXPECT_EQ(r.remaining(), 0u);
}

// Three strings with a two-byte length each need at least six bytes, so six is the point from
// which a tail is read. Anything shorter is ignored without an error, and the address and
// templates stay empty.
TEST(FriendInviteReader, FiveBytesLeftAreNoShareTailAndAShortRecordThrows) {
    std::vector<uint8_t> message = inviteDataMessage({}, false);
    const std::vector<uint8_t> five = {0, 0, 0, 0, 0};
    message.insert(message.end(), five.begin(), five.end());
    PacketReader r(message.data() + 3, message.size() - 3);
    const FriendInvite f = readFriendInviteData(r);
    EXPECT_TRUE(f.shareUrl.empty());
    EXPECT_TRUE(f.shareTemplateKo.empty());

    std::vector<uint8_t> six = inviteDataMessage({}, false);
    // The first string is "x", the second is empty, and a single byte is left for the third one's
    // two-byte length, so the reader throws.
    six.insert(six.end(), {1, 0, 'x', 0, 0, 0});  // six bytes: the tail is read, and its last string is cut
    PacketReader cut(six.data() + 3, six.size() - 3);
    EXPECT_THROW(readFriendInviteData(cut), PacketError);

    const std::vector<uint8_t> whole = inviteDataMessage({{"Mira", 1, 2}}, false);
    // Three of the four bytes subtracted account for the skipped header, and the fourth shortens
    // the message itself.
    PacketReader shortOne(whole.data() + 3, whole.size() - 4);  // the owned tickets lack a byte
    EXPECT_THROW(readFriendInviteData(shortOne), PacketError);
}

TEST(FriendInviteRules, MilestoneBitsBeyondTheWireByteAreNeverReached) {
    EXPECT_TRUE(inviteMilestoneReached(0x01, 0));
    EXPECT_FALSE(inviteMilestoneReached(0x01, 1));
    EXPECT_TRUE(inviteMilestoneReached(0x80, 7));
    // Bit 8 is set in 0x1FF and still does not count, since the wire carries eight bits. The index
    // has to be checked before shifting: a shift by 40 is undefined for a 32-bit integer.
    EXPECT_FALSE(inviteMilestoneReached(0x1FF, 8));
    EXPECT_FALSE(inviteMilestoneReached(-1, 31));
    EXPECT_FALSE(inviteMilestoneReached(-1, 40));
}

// Page numbers start at zero, so the sixth friend opens page 1 and the eleventh page 2. An empty
// list still has page 0, not -1.
TEST(FriendInviteRules, FriendsPagesHoldFive) {
    EXPECT_EQ(lastInviteFriendsPage(0), 0);
    EXPECT_EQ(lastInviteFriendsPage(5), 0);
    EXPECT_EQ(lastInviteFriendsPage(6), 1);
    EXPECT_EQ(lastInviteFriendsPage(11), 2);
}

TEST(FriendInviteRules, CodeFilterKeepsCodeCharactersAndUpperCases) {
    // A result of 0 means the character is refused. The input is unsigned so that 0xEA, a byte of
    // a multi-byte character, does not turn negative; '[' and '{' sit directly behind 'Z' and 'z'
    // and test the ends of the letter ranges.
    const struct {
        unsigned char in;
        char out;
    } cases[] = {{'a', 'A'}, {'z', 'Z'}, {'Q', 'Q'}, {'0', '0'}, {'9', '9'}, {' ', ' '}, {'-', '-'},
                 {'_', 0},   {'.', 0},   {'@', 0},   {'[', 0},   {'{', 0},   {0xEA, 0},  {'\t', 0}};
    for (const auto& c : cases) EXPECT_EQ(inviteCodeChar(c.in), c.out) << int(c.in);
}

TEST(FriendInviteRules, ShareAddressCheck) {
    const struct {
        std::string url;
        bool ok;
    } cases[] = {
        {"http://", false},
        {"http://a", true},
        {"https://", false},
        {"https://a", true},
        {"ftp://host/x", false},
        {"HTTPS://host", false},
        {"https://host/a b", false},
        {"https://host/\"x", false},
        {"https://host/'x", false},
        {"https://host/<x>", false},
        {"https://host/\\x", false},
        {"https://host/\x7f", false},
        {"https://host/\t", false},
        {"https://host/\xE4\xBD\xA0", true},
        {"https://" + std::string(292, 'a'), true},   // 300 bytes
        {"https://" + std::string(293, 'a'), false},  // 301 bytes
    };
    for (const auto& c : cases) EXPECT_EQ(inviteShareUrlAllowed(c.url), c.ok) << c.url;
}

TEST(FriendInviteRules, ShareTextFillsTheTemplateOnce) {
    FriendInvite f;
    // The code itself contains a placeholder. It must come out unchanged, which holds as long as
    // inserted text is not searched again.
    f.myCode = "AB{url}";
    f.shareUrl = "http://x.y/z";
    f.shareTemplateKo = "{code}+{code} @ {url}";
    EXPECT_EQ(buildInviteShareText(f, false), "AB{url}+AB{url} @ http://x.y/z");
    EXPECT_EQ(buildInviteShareText(f, true), "AB{url}+AB{url} @ http://x.y/z") << "Chinese falls back to Korean";
    f.shareTemplateZh = "{url}{code}";
    EXPECT_EQ(buildInviteShareText(f, true), "http://x.y/zAB{url}");
    f.shareTemplateKo.clear();
    EXPECT_EQ(buildInviteShareText(f, false), "http://x.y/zAB{url}") << "Korean falls back to Chinese";

    // The limit applies to the template, not to the finished text: 1994 plus the 6 bytes of
    // "{code}" is exactly 2000 and passes, though the seven-byte code makes a result of 2001.
    f.shareTemplateZh = std::string(1994, 'x') + "{code}";  // 2000 bytes
    EXPECT_EQ(buildInviteShareText(f, true).size(), 1994u + f.myCode.size());
    f.shareTemplateZh += "x";
    EXPECT_EQ(buildInviteShareText(f, true), "");
    f.shareTemplateZh = "{code}";
    // An unusable address or an empty code gives an empty text even when the template is fine, and
    // shareInvite depends on that to refuse.
    f.shareUrl = "https://";
    EXPECT_EQ(buildInviteShareText(f, true), "");
    f.shareUrl = "https://ok";
    f.myCode.clear();
    EXPECT_EQ(buildInviteShareText(f, true), "");
}

// Codes 1 and 9 put the value into their text, as tickets or seconds. Codes 0, 12 and 14 get the
// general "try later" text. The traditional flag changes that general text in Chinese and has no
// effect on the Korean one.
TEST(FriendInviteRules, ResultTexts) {
    const struct {
        int32_t code, value, language;
        bool traditional;
        std::string text;
    } cases[] = {
        {1, 3, 1, false, "抽取券 +3"},
        {1, 3, 0, false, "뽑기권 +3"},
        {9, 45, 1, false, "请等待 45 秒"},
        {9, 45, 0, false, "기다림 45초"},
        {2, 0, 1, false, "邀请码不存在"},
        {8, 0, 0, false, "친구 자리 없음"},
        {10, 0, 1, false, "好友邀请未开放"},
        {11, 0, 0, false, "오늘 한도 · 내일 다시"},
        {13, 0, 1, false, "不能互相邀请"},
        {0, 0, 1, false, "请稍后再试"},
        {12, 0, 1, true, "請稍後再試"},
        {14, 0, 0, true, "잠시 뒤 다시"},
        {2, 0, 1, true, "邀请码不存在"},  // converted when drawn, not here
    };
    for (const auto& c : cases)
        EXPECT_EQ(inviteResultText(c.code, c.value, c.language, c.traditional), c.text) << c.code;
}

// --- The game's requests, answers and timers ---

struct FriendInviteGame : WindowFixture {
    // The request for invitation data, kept ready to compare with what the link has sent.
    const Packet ask = frameOf(msg::FriendInviteRequest, {1});
    FriendInvite& inv() { return g->social.invite; }
    TextField& field() { return g->social.inviteCodeField; }
    void feed(const std::vector<uint8_t>& message) { g->onPacket(message); }
    // Moves the clock and runs the invitation timers once, so nothing expires or is resent between
    // two calls.
    void at(float t) {
        g->now = t;
        g->tickInvite();
    }
    // Open as a game-menu tap and its answer would.
    void openWith(const std::vector<InviteFriendSpec>& friends) {
        // openInvite works as a toggle, so the window must be closed beforehand. The window opens
        // when the answer arrives, not on the request. An ASSERT here leaves just this helper,
        // which is why callers wrap it in ASSERT_NO_FATAL_FAILURE. The sent list is emptied last,
        // so tests count their own packets from zero.
        g->openInvite();
        feed(inviteDataMessage(friends));
        ASSERT_TRUE(inv().open);
        link.sent.clear();
    }
    std::vector<InviteFriendSpec> friendsNamed(int n) {
        std::vector<InviteFriendSpec> out;
        for (int i = 0; i < n; ++i) out.push_back({"F" + std::to_string(i), 0, 0});
        return out;
    }
};

TEST_F(FriendInviteGame, OneRequestWhileOneWaitsAndTheButtonClosesAnOpenWindow) {
    g->now = 4;
    g->openInvite();
    // A second tap while the first request is still waiting neither sends again nor cancels it.
    g->openInvite();
    EXPECT_EQ(link.sent, std::vector<Packet>{ask});
    EXPECT_TRUE(inv().requested);
    EXPECT_FALSE(inv().open) << "the window waits for the data";
    EXPECT_FLOAT_EQ(inv().requestedAt, 4);

    feed(inviteDataMessage({{"Mira", 1, 2}}));
    EXPECT_TRUE(inv().open);
    EXPECT_FALSE(inv().requested);
    EXPECT_EQ(inv().friends.size(), 1u);
    EXPECT_FLOAT_EQ(inv().requestedAt, 4) << "kept from the request";

    // With the window open the same call closes it, and no packet goes out.
    g->openInvite();
    EXPECT_FALSE(inv().open);
    EXPECT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(inv().myCode, "K7-ABCD") << "closing keeps the last data";
}

TEST_F(FriendInviteGame, TheButtonDoesNothingOffTheWorldScreen) {
    g->screen = 1;
    g->openInvite();
    EXPECT_TRUE(link.sent.empty());
    EXPECT_FALSE(inv().requested);
}

TEST_F(FriendInviteGame, DataNobodyWaitsForChangesNothing) {
    ASSERT_NO_FATAL_FAILURE(openWith({{"Mira", 1, 2}}));
    // Ends the window as well as the entry. With the window closed and no request waiting, the
    // data that follows has no taker and is dropped whole.
    g->endInviteCodeEntry();
    feed(inviteDataMessage({}, true, "OTHER"));
    EXPECT_FALSE(inv().open);
    EXPECT_EQ(inv().myCode, "K7-ABCD");
    EXPECT_EQ(inv().friends.size(), 1u);
}

TEST_F(FriendInviteGame, OpeningClosesOtherWindowsAndClearsTheEntryButARefreshKeepsIt) {
    g->travel.menuWindow.open = true;
    g->items.inventoryWindow.open = true;
    g->items.classicStatusWindow.open = true;
    g->travel.mapWindow.open = true;
    g->hud.moreMenuOpen = true;
    // Leftovers of an earlier visit, including a half-composed character, which a fresh opening
    // has to wipe.
    inv().resultText = "old";
    field().text = "AB";
    field().composition = "c";
    g->openInvite();
    feed(inviteDataMessage({}));
    EXPECT_FALSE(g->travel.menuWindow.open);
    EXPECT_FALSE(g->items.inventoryWindow.open);
    EXPECT_FALSE(g->items.classicStatusWindow.open);
    EXPECT_FALSE(g->travel.mapWindow.open);
    EXPECT_FALSE(g->hud.moreMenuOpen);
    EXPECT_EQ(inv().resultText, "");
    EXPECT_EQ(field().text, "");
    EXPECT_EQ(field().composition, "");

    // The same kind of message now meets an open window. It must leave the result line, the
    // pending code, the typed text and other windows alone, or a timed refresh would wipe what the
    // player is typing.
    inv().resultText = "뽑기권 +3";
    inv().submitting = true;
    field().text = "XY";
    g->items.inventoryWindow.open = true;
    feed(inviteDataMessage({}));  // a refresh of the open window
    EXPECT_EQ(inv().resultText, "뽑기권 +3");
    EXPECT_TRUE(inv().submitting);
    EXPECT_EQ(field().text, "XY");
    EXPECT_TRUE(g->items.inventoryWindow.open);
}

TEST_F(FriendInviteGame, FriendsPageStaysAcrossARefreshIsClampedAndStartsAtZeroOnOpening) {
    ASSERT_NO_FATAL_FAILURE(openWith(friendsNamed(12)));
    inv().friendsPage = 2;
    // Eleven friends still reach page 2, ten end at page 1 and none leave page 0, so the page
    // moves back just as far as the shorter list demands.
    feed(inviteDataMessage(friendsNamed(11)));
    EXPECT_EQ(inv().friendsPage, 2);
    feed(inviteDataMessage(friendsNamed(10)));
    EXPECT_EQ(inv().friendsPage, 1);
    feed(inviteDataMessage({}));
    EXPECT_EQ(inv().friendsPage, 0);

    // Page 1 would be valid for the twelve friends that follow, so clamping alone would keep it;
    // the zero below proves that opening resets the page.
    inv().friendsPage = 1;
    g->endInviteCodeEntry();
    g->openInvite();
    feed(inviteDataMessage(friendsNamed(12)));
    EXPECT_EQ(inv().friendsPage, 0);
}

TEST_F(FriendInviteGame, ABusyAnswerIsRetriedOnceAfterASecondThenGivesUp) {
    g->now = 10;
    g->openInvite();
    // Status 2 means busy: the request stays alive and a retry is set for one second later, 10 + 1
    // = 11.
    feed(inviteStatusMessage(2));
    EXPECT_EQ(inv().retries, 1);
    EXPECT_FLOAT_EQ(inv().retryAt, 11);
    at(10.99f);
    EXPECT_EQ(link.sent.size(), 1u);
    // The retry fires at exactly 11, not just after it. Its time then returns to -1, meaning none
    // is planned, and requestedAt moves to the time of the resend.
    at(11.0f);
    EXPECT_EQ(link.sent, (std::vector<Packet>{ask, ask}));
    EXPECT_FLOAT_EQ(inv().retryAt, -1);
    EXPECT_FLOAT_EQ(inv().requestedAt, 11);
    EXPECT_TRUE(inv().requested);

    const size_t lines = g->social.chatLog.size();
    // The single retry is used up, so this answer ends the request with a notice and one chat
    // line.
    feed(inviteStatusMessage(2));  // busy again
    EXPECT_FALSE(inv().requested);
    EXPECT_EQ(g->noticeText, "잠시 뒤 다시");
    ASSERT_EQ(g->social.chatLog.size(), lines + 1) << "one chat line, not two";
    EXPECT_EQ(g->social.chatLog.back().text, "[알림] 잠시 뒤 다시");
}

TEST_F(FriendInviteGame, RefusalsCloseWithTheirTextOnlyWhenSomeoneWaited) {
    g->language = 1;
    // The open menu selects the centred notice, which stays 2.5 seconds; the timeout test, without
    // the menu, gets 3.
    g->travel.menuWindow.open = true;
    g->openInvite();
    feed(inviteStatusMessage(0));
    EXPECT_FALSE(inv().requested);
    EXPECT_EQ(g->noticeText, "好友邀请未开放");
    EXPECT_FLOAT_EQ(g->noticeSeconds, 2.5f) << "the centred notice while the game menu is open";

    g->noticeText.clear();
    const size_t lines = g->social.chatLog.size();
    // No request waits and no window is open, so refusals of either status stay silent in both the
    // notice and the chat.
    feed(inviteStatusMessage(0));
    feed(inviteStatusMessage(3));
    EXPECT_EQ(g->noticeText, "");
    EXPECT_EQ(g->social.chatLog.size(), lines);

    ASSERT_NO_FATAL_FAILURE(openWith({}));
    g->traditional = true;
    // An open window counts as waiting even without a request, so status 3 closes it and tells the
    // player, here in traditional characters.
    feed(inviteStatusMessage(3));
    EXPECT_FALSE(inv().open);
    EXPECT_EQ(g->noticeText, "請稍後再試");
}

TEST_F(FriendInviteGame, NoAnswerWithinThreeSecondsForgetsTheRequest) {
    g->now = 20;
    g->openInvite();
    // Exactly three seconds is still in time; the request is dropped once more than three have
    // passed.
    at(23.0f);
    EXPECT_TRUE(inv().requested);
    at(23.01f);
    EXPECT_FALSE(inv().requested);
    EXPECT_EQ(g->noticeText, "잠시 뒤 다시");
    EXPECT_FLOAT_EQ(g->noticeSeconds, 3.0f);
    g->openInvite();
    EXPECT_EQ(link.sent.size(), 2u) << "a new tap asks again";
}

TEST_F(FriendInviteGame, AnOpenWindowRefreshesEveryFiftySeconds) {
    g->now = 100;
    ASSERT_NO_FATAL_FAILURE(openWith({}));
    // The window was filled at 100, and the refresh goes out once more than 50 seconds have
    // passed, so not yet at 150.
    at(150.0f);
    EXPECT_TRUE(link.sent.empty());
    at(150.01f);
    EXPECT_EQ(link.sent, std::vector<Packet>{ask});
    EXPECT_FLOAT_EQ(inv().requestedAt, 150.01f);
    // A refresh is not marked as requested, as the window is already open to take the answer.
    // Moving requestedAt is what keeps the tick at 160 from sending another.
    EXPECT_FALSE(inv().requested);
    at(160.0f);
    EXPECT_EQ(link.sent.size(), 1u);
}

TEST_F(FriendInviteGame, LeavingTheWorldClosesTheWindowAndTheEntry) {
    ASSERT_NO_FATAL_FAILURE(openWith({}));
    giveKeys(*g, TextEntry::inviteCode);
    inv().submitting = true;
    g->screen = 1;
    // The change of screen alone does nothing; the next tick notices it and ends the window, the
    // pending code and the entry.
    at(1);
    EXPECT_FALSE(inv().open);
    EXPECT_FALSE(inv().submitting);
    EXPECT_FALSE(field().focused);
}

TEST_F(FriendInviteGame, TypingFiltersTheCodeAndEnterSendsItOnce) {
    ASSERT_NO_FATAL_FAILURE(openWith({}));
    giveKeys(*g, TextEntry::inviteCode);
    EXPECT_TRUE(g->onInviteTextEvent(inviteTyped("ab-12 cd")));
    EXPECT_EQ(field().text, "AB-12 CD");
    // The filter works byte by byte, so all three bytes of the syllable are refused and no broken
    // character is left behind.
    g->onInviteTextEvent(inviteTyped("_\xED\x95\x9C"));  // underscore and a Hangul syllable
    EXPECT_EQ(field().text, "AB-12 CD");
    // Eight characters plus four make twelve, the most the field takes; spaces and hyphens count
    // too.
    g->onInviteTextEvent(inviteTyped("efgh"));
    EXPECT_EQ(field().text, "AB-12 CDEFGH");
    g->onInviteTextEvent(inviteTyped("i"));
    EXPECT_EQ(field().text, "AB-12 CDEFGH") << "the thirteenth character is not added";
    g->onInviteTextEvent(inviteKey(SDLK_BACKSPACE));
    EXPECT_EQ(field().text, "AB-12 CDEFG");

    g->now = 30;
    // A line feed inside typed text acts like Enter. The x fills the twelfth place, the code is
    // sent at once, and the y behind the line feed is lost because the entry has ended.
    g->onInviteTextEvent(inviteTyped("x\ny"));
    EXPECT_EQ(link.sent, std::vector<Packet>{inviteCodeFrame("AB-12 CDEFGX")});
    EXPECT_TRUE(inv().submitting);
    EXPECT_FALSE(field().focused);
    EXPECT_EQ(field().text, "AB-12 CDEFGX") << "nothing after the line feed";

    // Giving the field the keys again does not lift the block, because submitting is still set
    // from the first code.
    giveKeys(*g, TextEntry::inviteCode);
    g->onInviteTextEvent(inviteKey(SDLK_RETURN));
    EXPECT_EQ(link.sent.size(), 1u) << "no second code while one waits";
    at(33.0f);
    EXPECT_TRUE(inv().submitting);
    // Sent at 30, the code counts as unanswered after more than three seconds. The text was kept,
    // so the keypad's Enter below can send it again without retyping.
    at(33.01f);
    EXPECT_FALSE(inv().submitting);
    giveKeys(*g, TextEntry::inviteCode);
    g->onInviteTextEvent(inviteKey(SDLK_KP_ENTER));
    EXPECT_EQ(link.sent.size(), 2u);
}

TEST_F(FriendInviteGame, EntryEventsAreTakenOnlyWhileTheFieldIsActive) {
    ASSERT_NO_FATAL_FAILURE(openWith({}));
    // The window is open but the field has no keys, so the event is left for other handlers.
    EXPECT_FALSE(g->onInviteTextEvent(inviteTyped("a")));
    giveKeys(*g, TextEntry::inviteCode);
    SDL_Event editing{};
    editing.type = SDL_TEXTEDITING;
    std::strcpy(editing.edit.text, "ㄱ");
    // Text still being composed goes to composition, apart from the typed text, and skips the code
    // filter, which would refuse this character.
    EXPECT_TRUE(g->onInviteTextEvent(editing));
    EXPECT_EQ(field().composition, "ㄱ");
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    // Even with the field active, events that are not text or keys are passed on, so the mouse
    // keeps working.
    EXPECT_FALSE(g->onInviteTextEvent(motion));
    field().text = "AB";
    // Escape gives up the keys and the unfinished composition but keeps what was typed, and sends
    // nothing.
    EXPECT_TRUE(g->onInviteTextEvent(inviteKey(SDLK_ESCAPE)));
    EXPECT_FALSE(field().focused);
    EXPECT_EQ(field().composition, "");
    EXPECT_EQ(field().text, "AB");
    EXPECT_TRUE(link.sent.empty());
    giveKeys(*g, TextEntry::inviteCode);
    g->endInviteCodeEntry();
    EXPECT_FALSE(g->onInviteTextEvent(inviteTyped("a")));
}

TEST_F(FriendInviteGame, NoCodeGoesOutWhenEntryIsClosedOrTheFieldEmpty) {
    ASSERT_NO_FATAL_FAILURE(openWith({}));
    // The field is empty while entering is allowed; the second half turns this round, with text
    // present and canEnter false. Either one alone must stop the send.
    g->submitInviteCode();
    EXPECT_TRUE(link.sent.empty());
    field().text = "AB";
    inv().canEnter = false;
    g->submitInviteCode();
    EXPECT_TRUE(link.sent.empty());
}

TEST_F(FriendInviteGame, AnAcceptedCodeShowsItsTicketsAndClearsTheField) {
    ASSERT_NO_FATAL_FAILURE(openWith({}));
    g->language = 1;
    field().text = "AB12";
    giveKeys(*g, TextEntry::inviteCode);
    inv().submitting = true;
    g->now = 40;
    // Code 1 with value 3: the value goes into the text, the pending flag falls, and the field is
    // emptied and loses the keys.
    feed(inviteResultMessage(1, 3));
    EXPECT_FALSE(inv().submitting);
    EXPECT_EQ(inv().resultText, "抽取券 +3");
    EXPECT_TRUE(inv().resultOk);
    EXPECT_FLOAT_EQ(inv().resultAt, 40);
    EXPECT_EQ(field().text, "");
    EXPECT_FALSE(field().focused);
    ASSERT_FALSE(g->social.chatLog.empty());
    EXPECT_EQ(g->social.chatLog.back().text, "[提示] 邀请好友：抽取券 +3");
}

TEST_F(FriendInviteGame, ARefusedCodeStaysTypedAndResultsArriveWithTheWindowClosed) {
    field().text = "AB12";
    // The window was never opened here, yet the outcome is stored and written to the chat. The
    // typed code stays so that the player can correct it.
    feed(inviteResultMessage(2, 0));
    EXPECT_EQ(inv().resultText, "없는 코드");
    EXPECT_FALSE(inv().resultOk);
    EXPECT_EQ(field().text, "AB12");
    ASSERT_FALSE(g->social.chatLog.empty());
    EXPECT_EQ(g->social.chatLog.back().text, "[알림] 친구 초대: 없는 코드");
}

TEST_F(FriendInviteGame, ShortOrUnknownRepliesChangeNothing) {
    ASSERT_NO_FATAL_FAILURE(openWith({{"Mira", 1, 2}}));
    std::vector<uint8_t> cut = inviteDataMessage({}, true, "NEW");
    // Thirty bytes remove the last template and cut into the one before it. By then the code "NEW"
    // has already been read, so the unchanged state shows that a reply is taken over after it was
    // read in full, not field by field.
    cut.resize(cut.size() - 30);
    feed(cut);
    EXPECT_EQ(inv().myCode, "K7-ABCD");
    EXPECT_EQ(inv().friends.size(), 1u);
    feed(MessageWriter(206).u8(2).u16(1).bytes);  // result without its value
    EXPECT_EQ(inv().resultText, "");
    // Type 3 is not a known reply and is ignored; the window stays open with its data.
    feed(MessageWriter(206).u8(3).u8(1).bytes);
    EXPECT_TRUE(inv().open);
    EXPECT_EQ(inv().myCode, "K7-ABCD");
}

TEST_F(FriendInviteGame, CopyAndSharePutTheirTextOnTheClipboard) {
    // SDL's clipboard belongs to its video subsystem, so that has to run before any copy.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    ASSERT_NO_FATAL_FAILURE(openWith({}));
    g->now = 5;
    ASSERT_TRUE(g->copyInviteCode());
    // SDL hands out an allocated string that the caller must release with SDL_free.
    char* copied = SDL_GetClipboardText();
    EXPECT_STREQ(copied, "K7-ABCD");
    SDL_free(copied);
    EXPECT_EQ(inv().resultText, "복사됨");
    EXPECT_TRUE(inv().resultOk);
    EXPECT_FLOAT_EQ(inv().resultAt, 5);

    // The language picks the Chinese template, which is filled with the code and address of the
    // last data.
    g->language = 1;
    ASSERT_TRUE(g->shareInvite());
    char* shared = SDL_GetClipboardText();
    EXPECT_STREQ(shared, "K7-ABCD 邀请 https://kv.example/i");
    SDL_free(shared);
    EXPECT_EQ(inv().resultText, "已复制");

    // A marker that shows whether a refused copy touches the clipboard. The blank makes the
    // address unusable, so sharing has no text, and the emptied code leaves nothing to copy; both
    // return false and set no result text.
    SDL_SetClipboardText("before");
    inv().shareUrl = "https://bad url";
    inv().resultText.clear();
    EXPECT_FALSE(g->shareInvite());
    inv().myCode.clear();
    EXPECT_FALSE(g->copyInviteCode());
    char* kept = SDL_GetClipboardText();
    EXPECT_STREQ(kept, "before");
    SDL_free(kept);
    EXPECT_EQ(inv().resultText, "");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace kovrane::test
