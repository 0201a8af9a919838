// Customer support at the packet seam: the entry's debounce, reply window and page opening, and the
// conversation's polling, queued send, token reset, late replies, unread notice and reset off-world.

#include "content/Http.h"
#include "content/Module.h"
#include "social/SupportChat.h"
#include "tests/ui/window_support.h"

#include <SDL.h>

namespace kovrane::test {
namespace {

// A server message under construction, opcode first.
struct SupportMsg {
    std::vector<uint8_t> bytes;
    explicit SupportMsg(uint8_t opcode) { bytes.push_back(opcode); }
    // Returns the message itself so that fields can be chained in wire order.
    SupportMsg& u8(uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    // Low byte first: 0x1234 goes out as 34 12. u32 builds on this with the low half first, which
    // makes the whole number little-endian.
    SupportMsg& u16(uint16_t v) { return u8(static_cast<uint8_t>(v)).u8(static_cast<uint8_t>(v >> 8)); }
    SupportMsg& u32(uint32_t v) { return u16(static_cast<uint16_t>(v)).u16(static_cast<uint16_t>(v >> 16)); }
    SupportMsg& str(const std::string& s) {
        // The length counts bytes, not characters, so a Hangul syllable in UTF-8 adds 3.
        u16(static_cast<uint16_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
};

// SupportChatReply sub-type 1 with the given (id, from agent) records.
std::vector<uint8_t> supportConversationMsg(uint8_t flags, const std::string& token, uint32_t lastId,
                                            std::initializer_list<std::pair<uint32_t, bool>> records) {
    // The count is taken from the records and so cannot disagree with them. Each record is its id,
    // the author (1 for the agent, 2 for the player), a 64-bit time sent as two zero halves, and a
    // text made from the id, such as "m3".
    SupportMsg m(210);
    m.u8(1).u8(flags).str(token).u32(lastId).u16(static_cast<uint16_t>(records.size()));
    for (const auto& [id, agent] : records) m.u32(id).u8(agent ? 1 : 2).u32(0).u32(0).str("m" + std::to_string(id));
    return m.bytes;
}

// Sub-type 2 is an error. The mode tells what failed, 1 for a fetch and 2 for a send, and the code
// picks the text and the reaction.
std::vector<uint8_t> supportErrorMsg(uint8_t mode, uint8_t code) { return SupportMsg(210).u8(2).u8(mode).u8(code).bytes; }

// Exactly 20 characters, the shortest token the page address check accepts.
const std::string supportChatToken = "0123456789abcdef0123";

// Drives the support chat without a network or a real clock. at() only moves g->now, so nothing
// happens until tickSupport, a user action or feed() looks at the time; packets the game sends
// pile up in link.sent, where the tests count and compare them.
struct SupportChatTest : WindowFixture {
    SupportChat& chat() { return g->social.supportChat; }
    void at(float t) { g->now = t; }
    void feed(const std::vector<uint8_t>& m) { g->onPacket(m); }
    // The packet a poll should send: mode 1 with the token and last id held so far, and no text.
    Packet fetch(const std::string& token, uint32_t lastId) {
        return makePacket(209, supportChatPayload(1, token, static_cast<int32_t>(lastId), ""));
    }
};

// The limit is inclusive: 2.99 s after the first tap is refused, 3 s is accepted. The refused taps
// at 102 and 102.99 do not restart the wait, or the one at 103 would fail too.
TEST_F(SupportChatTest, EntryDebounceOfThreeSeconds) {
    at(100);
    g->requestSupport();
    at(102);
    g->requestSupport();
    ASSERT_EQ(link.sent.size(), 1u) << "a tap 2 s later sends nothing";
    EXPECT_EQ(link.sent[0], makeEmptyPacket(207));
    at(102.99f);
    g->requestSupport();
    EXPECT_EQ(link.sent.size(), 1u);
    at(103);
    g->requestSupport();
    EXPECT_EQ(link.sent.size(), 2u) << "3 s after the first a second goes";

    g->screen = 1;
    // Long past the debounce, so only the screen can be what holds this request back.
    at(200);
    g->requestSupport();
    EXPECT_EQ(link.sent.size(), 2u) << "only in the world";
}

// A reply is taken up to and including 10 s after its request, 40 - 30 here, and only once.
TEST_F(SupportChatTest, EntryReplyWindowAndSingleAnswer) {
    at(10);
    g->requestSupport();
    at(21);
    feed(SupportMsg(208).u8(3).bytes);
    EXPECT_FALSE(chat().open) << "11 s after the request the reply is ignored";

    at(30);
    g->requestSupport();
    at(40);
    feed(SupportMsg(208).u8(3).bytes);
    EXPECT_TRUE(chat().open) << "10 s is still in time";
    g->closeSupportWindow();
    // The clock still stands at 40, so this reply is in time; it is refused because the request
    // has already been answered.
    feed(SupportMsg(208).u8(3).bytes);
    EXPECT_FALSE(chat().open) << "a second reply to the same request does nothing";
}

TEST_F(SupportChatTest, EntryPageOpensOnlyOnTheContentServerAndKeepsTheTokenOffTheClipboard) {
    phone::setRemoteContent(true);
    phone::setContentServer({"127.0.0.1"}, 8080, "");
    std::vector<std::string> opened;
    bool browserWorks = true;
    // Stands in for the browser: records each address it is asked to open and reports success or
    // failure by browserWorks, which is captured by reference so that a later step can switch it.
    g->social.supportEntry.openUrl = [&](const std::string& a) {
        opened.push_back(a);
        return browserWorks;
    };
    const std::string good = "http://127.0.0.1:8080/kf?t=" + supportChatToken;
    float t = 0;
    // Each reply needs its own request, since a request is answered once, and the 5 s step carries
    // that request past the 3 s debounce.
    auto reply = [&](const std::vector<uint8_t>& m) {
        t += 5;
        at(t);
        g->requestSupport();
        feed(m);
    };

    reply(SupportMsg(208).u8(1).str(good).bytes);
    ASSERT_EQ(opened, std::vector<std::string>{good});
    ASSERT_FALSE(g->social.chatLog.empty());
    // The token opens the conversation page, so the chat line must not show it.
    EXPECT_EQ(g->social.chatLog.back().text.find(supportChatToken), std::string::npos);
    EXPECT_NE(g->social.chatLog.back().text.find("고객센터를 인터넷 창으로 열었어요"), std::string::npos);

    reply(SupportMsg(208).u8(1).str("http://127.0.0.1:8081/kf?t=" + supportChatToken).bytes);
    EXPECT_EQ(opened.size(), 1u) << "another port is never opened";
    ASSERT_FALSE(g->social.chatLog.empty());
    EXPECT_NE(g->social.chatLog.back().text.find("고객센터는 아직 준비 중이에요"), std::string::npos);

    // The message ends after its sub-type, with no address string at all, and must be survived
    // without opening anything.
    reply(SupportMsg(208).u8(1).bytes);
    EXPECT_EQ(opened.size(), 1u) << "no address";

    // With the browser failing, the address is still offered to it once, so the count rises to 2,
    // and the game then falls back to the clipboard.
    browserWorks = false;
    HeadlessSdl sdl;  // the clipboard lives in the video subsystem
    // A known earlier value shows whether the game really replaced the clipboard.
    SDL_SetClipboardText("before");
    reply(SupportMsg(208).u8(1).str(good).bytes);
    EXPECT_EQ(opened.size(), 2u);
    // SDL hands over an allocated string that the caller must release with SDL_free, so it is
    // copied before being freed.
    char* clip = SDL_GetClipboardText();
    const std::string copied = clip ? clip : "";
    SDL_free(clip);
    EXPECT_EQ(copied, "http://127.0.0.1:8080/kf");
    ASSERT_FALSE(g->social.chatLog.empty());
    EXPECT_NE(g->social.chatLog.back().text.find("고객센터 주소를 복사했어요"), std::string::npos);

    phone::setRemoteContent(false);
    // The browser works again, so the missing content server is the only thing left that can stop
    // the opening.
    browserWorks = true;
    reply(SupportMsg(208).u8(1).str(good).bytes);
    EXPECT_EQ(opened.size(), 2u) << "no content server: nothing opens";

    g->language = 1;
    reply(SupportMsg(208).u8(2).bytes);
    ASSERT_FALSE(g->social.chatLog.empty());
    EXPECT_NE(g->social.chatLog.back().text.find("请稍后再试"), std::string::npos);
}

// The 4 s run from the reply, not from the request: the reply at 51 makes the next fetch due at
// 55. Counted from the opening at 50 it would be due at 54, and the tick at 54.99 would already
// have sent it.
TEST_F(SupportChatTest, OpeningFetchesAtOnceThenEveryFourSecondsAfterAReply) {
    at(50);
    g->openSupportWindow();
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0], fetch("", 0));
    at(51);
    // Flag bit 1 says an agent is online. The last id, 3, is what the next fetch must carry, so
    // that only newer messages are asked for.
    feed(supportConversationMsg(1, supportChatToken, 3, {{1, false}, {3, true}}));
    EXPECT_TRUE(chat().loaded);
    EXPECT_TRUE(chat().agentOnline);
    EXPECT_EQ(chat().lastId, 3);
    EXPECT_FALSE(chat().unread) << "an answer read in the open window is no news";
    at(54.99f);
    g->tickSupport();
    EXPECT_EQ(link.sent.size(), 1u);
    at(55);
    g->tickSupport();
    ASSERT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(link.sent[1], fetch(supportChatToken, 3));
}

// Two separate limits are at work: after more than 8 s a request stops blocking others, but its
// reply is still accepted until 10 s have passed.
TEST_F(SupportChatTest, PendingRequestTimesOutAndLateRepliesWithinTenSeconds) {
    at(0);
    g->openSupportWindow();
    at(8);
    g->tickSupport();
    EXPECT_TRUE(chat().pending) << "8 s is not yet given up";
    at(8.01f);
    g->tickSupport();
    EXPECT_FALSE(chat().pending);
    // Giving up sends nothing by itself; the next fetch has its own due time.
    EXPECT_EQ(link.sent.size(), 1u);
    at(9);
    feed(supportConversationMsg(0, supportChatToken, 5, {{5, true}}));
    EXPECT_EQ(chat().lastId, 5) << "9 s after the request is still taken";

    // The next fetch 4 s after that reply; its reply comes 11 s later, after the time-out.
    at(13);
    g->tickSupport();
    ASSERT_EQ(link.sent.size(), 2u);
    // 8.5 s after the fetch at 13, so it is given up. No tick follows before the late reply, so no
    // newer request exists that the reply could be matched to.
    at(21.5f);
    g->tickSupport();
    EXPECT_FALSE(chat().pending);
    at(24);
    feed(supportConversationMsg(0, supportChatToken, 9, {{9, true}}));
    EXPECT_EQ(chat().lastId, 5) << "11 s after the request is ignored";
}

// Closing the window does not cancel a request on its way, so reopening must not send a second.
// Given up at 8.5, the next fetch is due at 8.5 + 2 = 10.5.
TEST_F(SupportChatTest, OpeningWhileARequestWaitsSendsNothingUntilItsTimeOut) {
    at(0);
    g->openSupportWindow();
    g->closeSupportWindow();
    at(1);
    g->openSupportWindow();
    EXPECT_EQ(link.sent.size(), 1u) << "the first fetch still waits";
    at(8.5f);
    g->tickSupport();
    EXPECT_EQ(link.sent.size(), 1u) << "given up, the next fetch is 2 s away";
    at(10.4f);
    g->tickSupport();
    EXPECT_EQ(link.sent.size(), 1u);
    at(10.5f);
    g->tickSupport();
    EXPECT_EQ(link.sent.size(), 2u);
}

TEST_F(SupportChatTest, SendQueuedBehindAFetchAndAcceptedSendClearsOnlyUnchangedInput) {
    at(0);
    g->openSupportWindow();
    g->social.supportInput.text = "hello";
    g->sendSupportMessage();
    // A second press while the first is still queued must not add another send.
    g->sendSupportMessage();
    EXPECT_EQ(link.sent.size(), 1u) << "only the fetch is out; the send waits";
    EXPECT_TRUE(chat().sendQueued);
    at(1);
    feed(supportConversationMsg(0, supportChatToken, 0, {}));
    // The reply at 1 would put the next poll at 5, but a queued send does not wait for that and
    // goes with the first tick after the reply.
    g->tickSupport();
    ASSERT_EQ(link.sent.size(), 2u);
    // The send was queued while no token was known; it goes out with the one the fetch has just
    // brought.
    EXPECT_EQ(link.sent[1], makePacket(209, supportChatPayload(2, supportChatToken, 0, "hello")));
    g->sendSupportMessage();
    EXPECT_EQ(link.sent.size(), 2u) << "a send under way takes no second";

    at(2);
    // Flag 4 marks the send as accepted. The input still equals the text that was sent, so it is
    // cleared.
    feed(supportConversationMsg(4, supportChatToken, 1, {{1, false}}));
    EXPECT_FALSE(chat().sending);
    EXPECT_EQ(g->social.supportInput.text, "");
    EXPECT_EQ(chat().sendingText, "");

    // Typed on after pressing send: the accepted send leaves the new text.
    at(10);
    g->social.supportInput.text = "second";
    // No request is waiting now, so this send goes out at once, and the text changes only after it
    // has left.
    g->sendSupportMessage();
    g->social.supportInput.text = "second and more";
    feed(supportConversationMsg(4, supportChatToken, 2, {{2, false}}));
    EXPECT_EQ(g->social.supportInput.text, "second and more");
    EXPECT_EQ(chat().sendingText, "");
}

TEST_F(SupportChatTest, SendErrorsShowTheirToastAndTooFastRetriesInTwoSeconds) {
    at(0);
    g->openSupportWindow();
    feed(supportConversationMsg(0, supportChatToken, 0, {}));
    // Whitespace alone counts as nothing to send: the player gets a toast and no packet leaves.
    g->social.supportInput.text = "   \t\r\n";
    g->sendSupportMessage();
    EXPECT_EQ(chat().statusText, "보낼 글을 써 주세요");
    EXPECT_EQ(link.sent.size(), 1u);

    g->social.supportInput.text = "fast";
    at(1);
    g->sendSupportMessage();
    ASSERT_EQ(link.sent.size(), 2u);
    feed(supportErrorMsg(2, 3));
    EXPECT_EQ(chat().statusText, "너무 빨라요. 잠시 후 보내 주세요");
    EXPECT_FALSE(chat().sending);
    EXPECT_EQ(g->social.supportInput.text, "fast") << "the text stays to be sent again";
    // The refusal came at 1, so the next poll is due at 1 + 2 = 3, ahead of the 4 that the earlier
    // reply had set.
    EXPECT_FLOAT_EQ(chat().nextPoll, 3);

    // A send that gets no answer is given up with the try-later text.
    at(4);
    g->sendSupportMessage();
    // 8.5 s after the send at 4, past the 8 s limit. The toast differs from the one before, so it
    // shows that this send was given up.
    at(12.5f);
    g->tickSupport();
    EXPECT_EQ(chat().statusText, "잠시 후 다시 해 주세요");
    EXPECT_FALSE(chat().sending);
}

// With the window closed the interval is 60 s, counted here from the reply at 0. Message 2 is an
// agent's answer already seen while the window was open, so closing must not announce it.
TEST_F(SupportChatTest, ClosedWindowPollsEveryMinuteAndNotifiesOncePerAnswer) {
    at(0);
    g->openSupportWindow();
    feed(supportConversationMsg(0, supportChatToken, 2, {{1, false}, {2, true}}));
    g->closeSupportWindow();
    const size_t before = link.sent.size();
    at(59.9f);
    g->tickSupport();
    EXPECT_EQ(link.sent.size(), before);
    at(60);
    g->tickSupport();
    ASSERT_EQ(link.sent.size(), before + 1);
    EXPECT_EQ(link.sent.back(), fetch(supportChatToken, 2));
    const size_t chatLines = g->social.chatLog.size();
    feed(supportConversationMsg(0, supportChatToken, 3, {{3, true}}));
    EXPECT_TRUE(chat().unread);
    ASSERT_EQ(g->social.chatLog.size(), chatLines + 1);
    EXPECT_NE(g->social.chatLog.back().text.find("고객센터에서 답장이 왔어요"), std::string::npos);
    // The next closed poll brings record 3 again. It was announced a minute ago and must not add a
    // second chat line.
    at(120);
    g->tickSupport();
    feed(supportConversationMsg(0, supportChatToken, 3, {{3, true}}));
    EXPECT_EQ(g->social.chatLog.size(), chatLines + 1) << "the same answer tells once";

    g->now = 200;
    g->openSupportWindow();
    EXPECT_FALSE(chat().unread);
}

// Background polling ends 7200 s after the window closes, which for a close at 10 is 7210. The
// tick at 7209.9 therefore still fetches.
TEST_F(SupportChatTest, ClosedPollingStopsAfterTwoHoursOrErrorOne) {
    at(0);
    g->openSupportWindow();
    feed(supportConversationMsg(0, supportChatToken, 0, {}));
    at(10);
    g->closeSupportWindow();
    at(7209.9f);
    g->tickSupport();
    const size_t polled = link.sent.size();
    EXPECT_GT(polled, 1u) << "just inside two hours a fetch still goes";
    feed(supportConversationMsg(0, supportChatToken, 0, {}));
    // The minute since the last reply, 7209.9 + 60 = 7269.9, is over, so a fetch would be due;
    // only the two-hour limit holds it back.
    at(7300);
    g->tickSupport();
    EXPECT_EQ(link.sent.size(), polled) << "past 7200 s of quiet no fetch";
    g->openSupportWindow();
    EXPECT_EQ(link.sent.size(), polled + 1) << "opening resumes at once";

    feed(supportErrorMsg(1, 1));
    EXPECT_TRUE(chat().notOpenYet);
    g->closeSupportWindow();
    // The window closed at 7300, so the minute is over and the two hours have barely begun. Only
    // error 1 can be what stops this fetch.
    at(7400);
    g->tickSupport();
    EXPECT_EQ(link.sent.size(), polled + 1) << "error 1 stops background polling";
}

TEST_F(SupportChatTest, LeavingTheWorldForgetsEverything) {
    at(0);
    g->openSupportWindow();
    feed(supportConversationMsg(0, supportChatToken, 1, {{1, true}}));
    g->social.supportInput.text = "typed";
    g->screen = 1;
    // The reset happens in the tick that first sees another screen, not when the screen changes.
    // The typed text lives outside the chat state and is checked separately.
    g->tickSupport();
    EXPECT_FALSE(chat().open);
    EXPECT_TRUE(chat().token.empty());
    EXPECT_TRUE(chat().messages.empty());
    EXPECT_TRUE(g->social.supportInput.text.empty());
}

}  // namespace
}  // namespace kovrane::test
