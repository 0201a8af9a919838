// The guild window's taps: rank-gated buttons, two-tap leave, dissolve and remove, member pages, the
// notice editor and the guild text entry with its byte limits, each request compared byte for byte.

#include "social/GuildRules.h"
#include "tests/ui/window_support.h"

#include <cstring>

namespace kovrane::test {
namespace {

// Drives the guild window through taps and key events and checks two results: the state left in
// g->social and the exact packets collected in link.sent. A request's payload starts with a code
// byte; those carrying text add a two-byte length, low byte first, and then the UTF-8 bytes. The
// fixture opens the window as the leader of a three-member guild and clears the packets, so a test
// sees only what its own taps send. Tests then change rank, members or entry mode directly in the
// state before tapping.
Packet guildFrame(std::vector<uint8_t> payload) { return makePacket(msg::GuildRequest, payload); }

// The event is zeroed first and at most size - 1 bytes are copied, so the text always ends in a
// zero byte.
SDL_Event guildEditing(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTEDITING;
    std::strncpy(e.edit.text, text, sizeof e.edit.text - 1);
    return e;
}

struct GuildWindowTest : WindowFixture {
    void SetUp() override {
        WindowFixture::SetUp();
        g->ownName = "Boss";
        SocialState& s = g->social;
        s.guildId = 7;
        s.guildRank = 2;
        s.guildLeader = "Boss";
        s.guildNotice = "Meet at dawn";
        // Row order matters to the tests: Boss is row 0, Kim row 1 and Lee row 2.
        s.guildMembers = {{"Boss", 2, 40, true}, {"Kim", 0, 12, true}, {"Lee", 0, 9, false}};
        g->openGuildWindow();
        // Opening the window sends a request of its own, which would otherwise show up in every
        // packet comparison.
        link.sent.clear();
    }
    // Taps 5 pixels inside the corner, clear of the edges, and expects the window to take the tap.
    // That also holds for places where no button is shown; such taps are swallowed without effect.
    void at(Rect r) { EXPECT_TRUE(click(r.x + 5, r.y + 5)); }
    int32_t w() const { return ScreenMetrics::width; }
};

TEST_F(GuildWindowTest, OpeningAsksForFreshDataAndResetsTheSelection) {
    // Each field gets a value other than its reset value, so the checks below can tell a reset
    // from a field that was never touched.
    g->social.guildSelected = 2;
    g->social.guildPage = 1;
    g->social.guildConfirm = 2;
    g->social.playerMenuTarget = 9;
    g->openGuildWindow();
    EXPECT_EQ(link.sent, std::vector<Packet>{guildFrame({11})});
    EXPECT_EQ(g->social.guildSelected, -1);
    EXPECT_EQ(g->social.guildPage, 0);
    EXPECT_EQ(g->social.guildConfirm, 0);
    EXPECT_EQ(g->social.playerMenuTarget, 0u);
    EXPECT_TRUE(g->socialPanelOpen());
}

TEST_F(GuildWindowTest, DissolveNeedsTwoTapsInARow) {
    const Rect dissolve = guildBottomButtonRect(w(), 1);  // after the leader's notice button
    at(dissolve);
    EXPECT_EQ(g->social.guildConfirm, 2);
    EXPECT_TRUE(link.sent.empty());
    at(guildMemberRowRect(w(), 1));  // a row between the taps clears the question
    EXPECT_EQ(g->social.guildConfirm, 0);
    // The question was cleared, so this tap counts as a first one again and only asks. Had the
    // earlier tap still counted, the request would go out here.
    at(dissolve);
    EXPECT_TRUE(link.sent.empty());
    at(dissolve);
    EXPECT_EQ(link.sent, std::vector<Packet>{guildFrame({9})});
    EXPECT_TRUE(g->social.guildWindowOpen);  // the server's answer closes it
}

TEST_F(GuildWindowTest, AMemberLeavesWithTheOnlyBottomButtonAndTheWindowCloses) {
    g->social.guildRank = 0;
    g->ownName = "Kim";
    // No notice button: the leave button takes the first place; the notice button's place is dead.
    at(guildBottomButtonRect(w(), 1));
    // Tapped twice, because a leave button at this place would only ask on the first tap and send
    // on the second.
    at(guildBottomButtonRect(w(), 1));
    EXPECT_EQ(g->social.guildEntryMode, 0);
    EXPECT_TRUE(link.sent.empty());
    at(guildBottomButtonRect(w(), 0));
    EXPECT_EQ(g->social.guildConfirm, 1);
    at(guildBottomButtonRect(w(), 0));
    EXPECT_EQ(link.sent, std::vector<Packet>{guildFrame({5})});
    // Unlike dissolving, leaving closes the window at once and does not wait for an answer.
    EXPECT_FALSE(g->social.guildWindowOpen);
}

TEST_F(GuildWindowTest, TheLeaderRemovesWithTwoTapsAndAppointsWithOne) {
    at(guildMemberRowRect(w(), 1));
    EXPECT_EQ(g->social.guildSelected, 1);
    at(guildActionRect(w(), 0));
    // 3 is the question for removing a member, apart from 1 for leaving and 2 for dissolving.
    EXPECT_EQ(g->social.guildConfirm, 3);
    EXPECT_TRUE(link.sent.empty());
    at(guildActionRect(w(), 0));
    EXPECT_EQ(link.sent, std::vector<Packet>{guildFrame({6, 3, 0, 'K', 'i', 'm'})});
    EXPECT_EQ(g->social.guildSelected, -1);

    link.sent.clear();
    // The request does not change the list locally, so Lee is still in row 2 after Kim's removal
    // was asked for. Appointing needs no second tap and, unlike removing, keeps the member
    // selected.
    at(guildMemberRowRect(w(), 2));
    at(guildActionRect(w(), 1));
    EXPECT_EQ(link.sent, std::vector<Packet>{guildFrame({7, 3, 0, 'L', 'e', 'e'})});
    // A second tap on the same row clears the selection; no action shows then.
    at(guildMemberRowRect(w(), 2));
    EXPECT_EQ(g->social.guildSelected, -1);
    link.sent.clear();
    at(guildActionRect(w(), 0));
    EXPECT_TRUE(link.sent.empty());
}

TEST_F(GuildWindowTest, RevokeShowsAloneOnTheViceLeader) {
    // The vice leader's name and the member's rank are separate pieces of state, so both are set
    // to agree.
    g->social.guildViceLeader = "Kim";
    g->social.guildMembers[1].rank = 1;
    at(guildMemberRowRect(w(), 1));
    // Revoke takes the first place and nothing is shown in the second. The request carries no
    // name, and a single tap sends it.
    at(guildActionRect(w(), 1));
    EXPECT_TRUE(link.sent.empty());
    at(guildActionRect(w(), 0));
    EXPECT_EQ(link.sent, std::vector<Packet>{guildFrame({8})});
}

TEST_F(GuildWindowTest, TheNoticeEditorStartsFromTheNoticeAndSavesOnTheSameButton) {
    g->social.guildRank = 1;
    // Chat is typing when the editor opens, to show that the notice field takes the keyboard over
    // from it.
    g->openChatInput();
    const Rect notice = guildBottomButtonRect(w(), 0);
    at(notice);
    EXPECT_EQ(g->social.guildEntryMode, 2);
    EXPECT_TRUE(g->social.guildNameField.focused);
    EXPECT_FALSE(g->social.chatInputActive);
    EXPECT_EQ(g->social.guildNameField.text, "Meet at dawn");
    EXPECT_TRUE(g->onGuildTextEvent(textInput("!")));
    at(notice);
    // The length is 13: twelve bytes of the old notice plus the added "!".
    EXPECT_EQ(link.sent, std::vector<Packet>{guildFrame({10, 13, 0, 'M', 'e', 'e', 't', ' ', 'a', 't', ' ', 'd', 'a', 'w',
                                                         'n', '!'})});
    // The editor stays until the server reports the notice saved.
    EXPECT_EQ(g->social.guildEntryMode, 2);
    EXPECT_FALSE(g->social.guildNameField.focused);
    // A tap in the field types again; Escape goes back to the notice view.
    at(guildNoticeEntryRect(w()));
    EXPECT_TRUE(g->social.guildNameField.focused);
    EXPECT_TRUE(g->onGuildTextEvent(keyDown(SDLK_ESCAPE)));
    EXPECT_EQ(g->social.guildEntryMode, 0);
    // Once editing has ended, the event is reported as not handled, which leaves it to others.
    EXPECT_FALSE(g->onGuildTextEvent(textInput("x")));
}

TEST_F(GuildWindowTest, AnEmptyNoticeIsSentEmptyByEnter) {
    g->social.guildNotice.clear();
    at(guildBottomButtonRect(w(), 0));
    // The keypad's Enter saves as well. An empty notice is a valid request with length 0, whereas
    // an empty name is not sent.
    EXPECT_TRUE(g->onGuildTextEvent(keyDown(SDLK_KP_ENTER)));
    EXPECT_EQ(link.sent, std::vector<Packet>{guildFrame({10, 0, 0})});
}

TEST_F(GuildWindowTest, TheNoticeHoldsAHundredAndTwentyBytes) {
    g->social.guildNotice = std::string(118, 'n');
    at(guildBottomButtonRect(w(), 0));
    // Text that does not fit is refused as a whole, never cut, so a character of several bytes
    // cannot end up split. The field then still has room for the two single bytes that follow.
    g->onGuildTextEvent(textInput("가"));  // 3 bytes: 121, dropped whole
    EXPECT_EQ(g->social.guildNameField.text.size(), 118u);
    g->onGuildTextEvent(textInput("ab"));
    EXPECT_EQ(g->social.guildNameField.text.size(), 120u);
    g->onGuildTextEvent(textInput("c"));
    EXPECT_EQ(g->social.guildNameField.text.size(), 120u);
}

TEST_F(GuildWindowTest, TheNameEntryHoldsThirtyBytesAndEnterNeedsAName) {
    g->social.guildEntryMode = 1;
    g->startGuildEntry();
    // The key is handled but nothing is sent, and the field stays focused so that a name can still
    // be typed.
    EXPECT_TRUE(g->onGuildTextEvent(keyDown(SDLK_RETURN)));
    EXPECT_TRUE(link.sent.empty());
    EXPECT_TRUE(g->social.guildNameField.focused);

    g->social.guildNameField.text = std::string(28, 'a');
    // Text still being composed is kept apart from the field's text and is not held to the limit.
    // Only the commit is measured: 28 + 3 = 31 bytes is over 30, so it is dropped, and the
    // composition is cleared all the same.
    EXPECT_TRUE(g->onGuildTextEvent(guildEditing("한")));
    EXPECT_EQ(g->social.guildNameField.composition, "한");
    EXPECT_TRUE(g->onGuildTextEvent(textInput("한")));  // 31 bytes: dropped
    EXPECT_EQ(g->social.guildNameField.text, std::string(28, 'a'));
    EXPECT_EQ(g->social.guildNameField.composition, "");
    EXPECT_TRUE(g->onGuildTextEvent(textInput("é")));  // 30 bytes exactly
    EXPECT_EQ(g->social.guildNameField.text, std::string(28, 'a') + "é");

    // Two characters of three bytes each; Backspace must remove the last three bytes together.
    g->social.guildNameField.text = "길드";
    EXPECT_TRUE(g->onGuildTextEvent(keyDown(SDLK_BACKSPACE)));
    EXPECT_EQ(g->social.guildNameField.text, "길");
    EXPECT_TRUE(g->onGuildTextEvent(keyDown(SDLK_ESCAPE)));  // ends typing only
    EXPECT_EQ(g->social.guildEntryMode, 1);
    EXPECT_FALSE(g->social.guildNameField.focused);
    // Starting the name entry again keeps the text already there, so Enter sends the one character
    // left.
    g->startGuildEntry();
    EXPECT_TRUE(g->onGuildTextEvent(keyDown(SDLK_RETURN)));
    EXPECT_EQ(link.sent, std::vector<Packet>{guildFrame({1, 3, 0, 0xEA, 0xB8, 0xB8})});
    EXPECT_FALSE(g->social.guildNameField.focused);
    EXPECT_EQ(g->social.guildEntryMode, 1);
}

TEST_F(GuildWindowTest, TheTenthMemberOpensASecondPage) {
    auto& list = g->social.guildMembers;
    while (list.size() < 9) list.push_back({"M" + std::to_string(list.size()), 0, 1, false});
    // Nine members fill exactly one page, so the tap finds no button; the tenth brings the second
    // page into being.
    at(guildNextPageRect(w()));  // one page: no page buttons
    EXPECT_EQ(g->social.guildPage, 0);
    list.push_back({"Tenth", 0, 1, true});
    at(guildNextPageRect(w()));
    EXPECT_EQ(g->social.guildPage, 1);
    // Already on the last page, so the page number must not run past it.
    at(guildNextPageRect(w()));
    EXPECT_EQ(g->social.guildPage, 1);
    at(guildMemberRowRect(w(), 0));
    // The selection is an index into the whole member list, not a row on the page: page 1 x 9 rows
    // + row 0 = 9.
    EXPECT_EQ(g->social.guildSelected, 9);
    at(guildMemberRowRect(w(), 1));  // no eleventh member
    EXPECT_EQ(g->social.guildSelected, 9);
    at(guildPrevPageRect(w()));
    EXPECT_EQ(g->social.guildPage, 0);
}

TEST_F(GuildWindowTest, CloseButtonEdgesAtTheNarrowestView) {
    ScreenMetrics::width = 960;
    g->social.guildEntryMode = 2;
    g->social.guildConfirm = 2;
    // The close button starts at L + 831 = 743.
    EXPECT_TRUE(click(742, 60));
    EXPECT_TRUE(g->social.guildWindowOpen);
    // Set again so that the reset on closing is visible, whatever the first tap did to the entry
    // mode.
    g->social.guildEntryMode = 2;
    EXPECT_TRUE(click(743, 60));
    EXPECT_FALSE(g->social.guildWindowOpen);
    EXPECT_EQ(g->social.guildEntryMode, 0);
    EXPECT_EQ(g->social.guildConfirm, 0);
}

TEST_F(GuildWindowTest, BackKeyClosesTheWindowWithItsQuestion) {
    at(guildBottomButtonRect(w(), 1));
    ASSERT_EQ(g->social.guildConfirm, 2);
    EXPECT_TRUE(g->onBackKey());
    EXPECT_FALSE(g->social.guildWindowOpen);
    EXPECT_EQ(g->social.guildConfirm, 0);
    g->social.guildWindowOpen = true;  // a toggle reopens without resetting; no question waits
    // Had the dissolve question survived the closing, this single tap would send the request.
    at(guildBottomButtonRect(w(), 1));
    EXPECT_TRUE(link.sent.empty());
}

TEST_F(GuildWindowTest, WithoutAGuildEveryTapIsSwallowed) {
    g->social.guildId = 0;
    EXPECT_TRUE(click(guildBottomButtonRect(w(), 0).x + 5, 530));
    // This point is outside the window, and it is swallowed too, so nothing behind the window
    // reacts.
    EXPECT_TRUE(click(5, 5));
    EXPECT_TRUE(link.sent.empty());
    EXPECT_EQ(g->social.guildEntryMode, 0);
}

}  // namespace
}  // namespace kovrane::test
