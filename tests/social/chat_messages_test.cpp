// The chat history and chat messages on a game without a window: lines and notices into the history
// (cap, serials, the chat log's offset, the repeat filter on the game clock), display rows and marks,
// ChatNotice forms fed to the dispatcher, typed lines read back as sent frames, and the channel button.

#include "support/LastOf.h"
#include "assets/Traditional.h"
#include "hud/HudChatRects.h"
#include "net/Messages.h"
#include "social/ChatRules.h"
#include "tests/ui/frame_support.h"

#include <gtest/gtest.h>

namespace kovrane::test {
namespace {

// Feeds ChatNotice messages, typed lines and taps to a game without a window and reads the results
// from its state and from the frames caught by the scripted link. Received messages go through
// onPacket into the history, the notice, the ticker and the speech bubbles; typed lines go through
// sendChatLine out to the link. Time is the game's own clock, set by hand, so limits such as half
// a second or 30 seconds are tested at chosen values. The link outlives the game because it is
// declared first, and a replaced game needs it installed again.
struct ChatMessages : ::testing::Test {
    ScriptedLink link;
    std::unique_ptr<Game> g = worldGame();
    ChatMessages() { link.install(*g); }

    void chat(const std::string& name, const std::string& text) {
        g->onPacket(MessageWriter(msg::ChatNotice).u32(77).str(name).str(text).bytes);
    }
    void chat(const std::string& name, const std::string& text, uint8_t channel) {
        g->onPacket(MessageWriter(msg::ChatNotice).u32(77).str(name).str(text).u8(channel).bytes);
    }
    const ChatLine& last() const { return test::lastOf(g->social.chatLog, "chat line"); }
    std::vector<std::vector<uint8_t>> sentPayloads() const {
        std::vector<std::vector<uint8_t>> out;
        for (const Packet& p : link.sent) out.emplace_back(p.begin() + 2, p.end());  // opcode first
        return out;
    }
};

// Puts a two-byte length, low byte first, between head and text: chatBytes({0, 1}, "src") gives 0,
// 1, 3, 0, 's', 'r', 'c'. The length counts bytes, not characters, and fits up to 65535.
std::vector<uint8_t> chatBytes(std::initializer_list<uint8_t> head, const std::string& s) {
    std::vector<uint8_t> out(head);
    out.push_back(static_cast<uint8_t>(s.size()));
    out.push_back(static_cast<uint8_t>(s.size() >> 8));
    out.insert(out.end(), s.begin(), s.end());
    return out;
}

// ---- History ----

TEST_F(ChatMessages, HistoryKeepsTheNewest300WithRisingSerials) {
    for (int32_t i = 0; i < 300; ++i) g->addChatLine("n", std::to_string(i), 0, "");
    ASSERT_EQ(g->social.chatLog.size(), 300u);
    EXPECT_EQ(g->social.chatLog.front().text, "0");
    const uint64_t firstSerial = g->social.chatLog.front().serial;
    g->addChatLine("n", "300", 0, "");
    ASSERT_EQ(g->social.chatLog.size(), 300u);
    EXPECT_EQ(g->social.chatLog.front().text, "1");
    EXPECT_EQ(last().text, "300");
    EXPECT_EQ(last().serial, firstSerial + 300);
    EXPECT_EQ(g->social.chatLog.front().serial, firstSerial + 1) << "a serial stays with its line";
}

TEST_F(ChatMessages, ChatLogOffsetRisesBy25PerLineOnlyWhileReadingOlderRows) {
    g->social.chatLogOpen = true;
    g->social.chatLogScroll = 0;
    g->addChatLine("", "a", 1, "");
    EXPECT_EQ(g->social.chatLogScroll, 0);
    g->social.chatLogScroll = 50;
    // The same text twice in a row still adds 25, since the repeat filter applies to notices and
    // not to addChatLine: 50 + 25 + 25 = 100.
    g->addChatLine("", "a", 1, "");
    g->addChatLine("", "b", 1, "");
    EXPECT_EQ(g->social.chatLogScroll, 100);
    g->social.chatLogOpen = false;
    g->addChatLine("", "c", 1, "");
    EXPECT_EQ(g->social.chatLogScroll, 100);
}

TEST_F(ChatMessages, RepeatedNoticeWithinHalfASecondAddsNothing) {
    // At clock 0 a filter that starts from time 0 could take the first notice for a repeat.
    g->now = 0;
    g->addChatNotice("first", 1);
    EXPECT_EQ(g->social.chatLog.size(), 1u) << "the first notice of a run is kept";
    g->social.chatLog.clear();

    g->now = 10.0f;
    g->notify("again", 2);
    g->now = 10.3f;
    g->notify("again", 2);
    EXPECT_EQ(g->social.chatLog.size(), 1u) << "notify and the repeat at 10.3 give one line";
    // 0.6 s after the kept notice at 10.0, though 0.3 s after the dropped repeat: a dropped notice
    // doesn't restart the half second.
    g->now = 10.6f;
    g->addChatNotice("again", 1);
    EXPECT_EQ(g->social.chatLog.size(), 2u);

    g->social.chatLog.clear();
    g->now = 20;
    g->addChatNotice("x", 1);
    g->addChatNotice("y", 2);
    // The filter remembers just the latest text: with y in between, x is kept again at the same
    // clock time.
    g->addChatNotice("x", 1);
    ASSERT_EQ(g->social.chatLog.size(), 3u);
    EXPECT_EQ(g->social.chatLog[1].kind, 2);
}

TEST_F(ChatMessages, NoticePrefixByLanguageTheFilterComparesTheBareText) {
    g->now = 5;
    g->language = 1;
    g->addChatNotice("好", 1);
    EXPECT_EQ(last().text, "[提示] 好");
    EXPECT_EQ(last().sender, "");
    EXPECT_EQ(g->lastNoticeText, "好");
    g->language = 0;
    g->addChatNotice("좋아", 1);
    EXPECT_EQ(last().text, "[알림] 좋아");
    // The clock hasn't moved, so this line is kept solely because its text differs from the
    // remembered bare one.
    g->addChatNotice("[알림] 좋아", 1);
    EXPECT_EQ(g->social.chatLog.size(), 3u) << "the prefixed text is another text";
}

// ---- Rows ----

TEST_F(ChatMessages, RowsShowSenderMarkAndTextByLanguage) {
    struct Case {
        int32_t language;
        bool source;
        const char* row;
    };
    // The Chinese marks stand right against the text, the Korean ones are followed by a space.
    for (const Case& c : {Case{1, false, "[队伍] 金: [译]hello"}, Case{0, false, "[队伍] 金: [번역] hello"},
                          Case{1, true, "[队伍] 金: [原文]안녕"}, Case{0, true, "[队伍] 金: [원문] 안녕"}}) {
        ChatLine line;
        line.sender = "[队伍] 金";
        line.text = "hello";
        line.sourceText = "안녕";
        line.showSource = c.source;
        g->language = c.language;
        const auto& rows = g->chatLineRows(line, 2000, 17);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0], c.row) << c.language << c.source;
    }
    ChatLine empty;
    // An empty line still takes one empty row, so a caller can rely on index 0.
    EXPECT_EQ(g->chatLineRows(empty, 300, 13), std::vector<std::string>{""});
    ChatLine system;
    system.text = "[提示] 好";
    EXPECT_EQ(g->chatLineRows(system, 2000, 13), std::vector<std::string>{"[提示] 好"}) << "no mark, no colon";
}

TEST_F(ChatMessages, TraditionalSwitchConvertsTagsAndSystemTextsNotPlayersWords) {
    g->language = 1;
    g->assets.traditionalOn = 1;
    const std::string tag = toTraditionalPiece("[军团]"), mark = toTraditionalPiece("[译]");
    // If the conversion left these as they are, the checks below would pass without it.
    ASSERT_NE(tag, "[军团]");
    ASSERT_NE(mark, "[译]");
    ChatLine said;
    said.sender = "[军团] 金";
    said.text = "军团";
    // The word in the tag and the spoken word are the same, so the row shows which of the two was
    // converted.
    EXPECT_EQ(g->chatLineRows(said, 2000, 13)[0], tag + " 金: 军团");
    ChatLine translated;
    translated.sender = said.sender;
    translated.text = said.text;
    translated.sourceText = "src";
    EXPECT_EQ(g->chatLineRows(translated, 2000, 13)[0], tag + " 金: " + mark + "军团");
    ChatLine system;
    system.text = "[军团]";
    EXPECT_EQ(g->chatLineRows(system, 2000, 13)[0], tag);
}

// Rows are kept for the line and reused without looking at its text, so code that changed the text
// of a laid-out line would go on showing the old one.
TEST_F(ChatMessages, RowsAreKeptUntilWidthSizeLookOrSourceChange) {
    ChatLine line;
    line.sender = "Kim";
    line.text = "one";
    line.sourceText = "uno";
    EXPECT_EQ(g->chatLineRows(line, 2000, 13)[0], "Kim: [번역] one");
    line.text = "two";  // lines never change their text: a changed one shows whether rows were rebuilt
    EXPECT_EQ(g->chatLineRows(line, 2000, 13)[0], "Kim: [번역] one") << "same request: the kept rows";
    EXPECT_EQ(g->chatLineRows(line, 2000, 16)[0], "Kim: [번역] two") << "another size wraps again";
    line.text = "three";
    line.showSource = 1;
    EXPECT_EQ(g->chatLineRows(line, 2000, 16)[0], "Kim: [원문] uno");
    line.showSource = 0;
    g->language = 1;
    EXPECT_EQ(g->chatLineRows(line, 2000, 16)[0], "Kim: [译]three");
}

// ---- ChatNotice ----

TEST_F(ChatMessages, ChatNoticeFormsMakeTheirLines) {
    struct Case {
        const char* what;
        std::vector<uint8_t> tail;  // after the text
        int32_t language;
        const char* sender;
        int32_t channel;
        const char* source;
    };
    // Behind the text come a channel byte, a form byte and, for form 1, the source text with its
    // length: 0, 1, 6, 0 and six bytes here.
    const std::vector<uint8_t> form1 = chatBytes({0, 1}, "원문");
    const std::vector<uint8_t> form1Party = chatBytes({1, 1}, "원문");
    for (const Case& c : {
             Case{"ends after the text", {}, 1, "金", 0, ""},
             Case{"party, Chinese", {1}, 1, "[队伍] 金", 1, ""},
             Case{"party, Korean", {1}, 0, "[버디] 김", 1, ""},
             Case{"guild and two bytes", {2, 1, 0}, 1, "[军团] 金", 2, ""},
             Case{"translated", form1, 1, "金", 0, "원문"},
             Case{"translated party", form1Party, 0, "[버디] 김", 1, "원문"},
             Case{"form 2 carries nothing", {3, 2, 0, 0}, 1, "[呐喊] 金", 3, ""},
             Case{"whisper", {4}, 1, "[密语] 金", 4, ""},
             Case{"whisper echo", {5}, 1, "[密语→金]", 5, ""},
             Case{"channel 9", {9}, 1, "金", 9, ""},
         }) {
        // Set before the packet, as the name "김|金" is cut to one half on arrival: left for
        // language 0, right for 1.
        g->language = c.language;
        std::vector<uint8_t> m = MessageWriter(msg::ChatNotice).u32(5).str("김|金").str("hello").bytes;
        m.insert(m.end(), c.tail.begin(), c.tail.end());
        g->onPacket(m);
        ASSERT_FALSE(g->social.chatLog.empty()) << c.what;
        EXPECT_EQ(last().sender, c.sender) << c.what;
        EXPECT_EQ(last().text, "hello") << c.what;
        EXPECT_EQ(last().kind, 0) << c.what;
        EXPECT_EQ(last().channel, c.channel) << c.what;
        EXPECT_EQ(last().sourceText, c.source) << c.what;
    }
}

// A message that breaks off leaves no line and no bubble, even when the missing part is just the
// end of the source text and the translation had arrived whole. The cut right behind the text is
// left out of the list, since that is a complete short form.
TEST_F(ChatMessages, ChatNoticeCutShortAddsNothing) {
    const std::vector<uint8_t> whole = [] {
        std::vector<uint8_t> m = MessageWriter(msg::ChatNotice).u32(5).str("Kim").str("hello").u8(1).bytes;
        const std::vector<uint8_t> form = chatBytes({1}, "src");
        m.insert(m.end(), form.begin(), form.end());
        return m;
    }();
    // id, name length, text length, inside the text, inside the announced source text
    for (size_t cut : {size_t{3}, size_t{6}, size_t{12}, size_t{15}, size_t{22}, whole.size() - 1}) {
        g->onPacket(std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut)));
        EXPECT_TRUE(g->social.chatLog.empty()) << cut;
        EXPECT_TRUE(g->social.chatBubbles.empty()) << cut;
    }
    g->onPacket(whole);
    ASSERT_EQ(g->social.chatLog.size(), 1u);
    EXPECT_EQ(last().sourceText, "src");
}

// With the switch off a normal system line gets kind 2 and time -100 while the clock reads 30,
// which makes it 130 s old by that clock. Channel 6 gets past the switch, and channel 7 reaches
// the ticker just when the switch is on, with its line filed under channel 0.
TEST_F(ChatMessages, SystemLinesFollowTheSwitchAndTheirChannel) {
    struct Case {
        const char* what;
        bool switchOn;
        uint8_t channel;
        int32_t kind;
        float time;
        int32_t lineChannel;
        const char* notice;
        bool centred, ticker;
        const char* sender;
    };
    for (const Case& c : {
             Case{"off, normal: brief, hidden", false, 0, 2, -100, 0, "", false, false, ""},
             Case{"off, ticker: brief too", false, 7, 2, -100, 0, "", false, false, ""},
             Case{"off, centred: still shown", false, 6, 1, 30, 6, "sys", true, false, ""},
             Case{"on, normal: over windows", true, 0, 1, 30, 0, "sys", false, false, ""},
             Case{"on, shout channel: the tag stays", true, 3, 1, 30, 3, "sys", false, false, "[외침] "},
             Case{"on, ticker", true, 7, 1, 30, 0, "", false, true, ""},
         }) {
        // A new game per case keeps notices and ticker entries from carrying over; the link was
        // installed on the old one, so it is installed again.
        g = worldGame();
        link.install(*g);
        g->now = 30;
        g->options.toggles[0] = c.switchOn;
        chat("", "sys", c.channel);
        ASSERT_EQ(g->social.chatLog.size(), 1u) << c.what;
        EXPECT_EQ(last().sender, c.sender) << c.what;
        EXPECT_EQ(last().kind, c.kind) << c.what;
        EXPECT_EQ(last().time, c.time) << c.what;
        EXPECT_EQ(last().channel, c.lineChannel) << c.what;
        EXPECT_EQ(g->noticeText, c.notice) << c.what;
        if (*c.notice) {
            EXPECT_EQ(g->noticeSeconds, 4) << c.what;
            EXPECT_EQ(g->noticeWorldOnly, !c.centred) << c.what;
        }
        EXPECT_EQ(g->hud.ticker.size(), c.ticker ? 1u : 0u) << c.what;
        EXPECT_TRUE(g->social.chatBubbles.empty()) << c.what;
    }
}

TEST_F(ChatMessages, SystemLineOverAWindowAddsTheLineButNoNotice) {
    g->social.chatLogOpen = true;
    chat("", "sys", 0);
    EXPECT_EQ(g->social.chatLog.size(), 1u);
    EXPECT_EQ(g->noticeText, "");
    chat("", "centre", 6);
    EXPECT_EQ(g->noticeText, "centre");
}

TEST_F(ChatMessages, BubblesForChannels0To3UnderTheKeptName) {
    g->now = 50;
    g->language = 1;
    g->onPacket(MessageWriter(msg::ChatNotice).u32(5).str("김|金").str("hi").u8(1).bytes);
    ASSERT_EQ(g->social.chatBubbles.count("金"), 1u);
    // The reference is held across the second message, so that message has to update the entry in
    // place and not erase and insert it.
    ChatBubble& b = g->social.chatBubbles["金"];
    EXPECT_EQ(b.text, "hi");
    EXPECT_EQ(b.saidAt, 50);
    // A made-up finished layout: new words must empty lines and unset laidOut, or the bubble would
    // go on showing the old words.
    b.lines = {"old"};
    b.laidOut = true;
    g->now = 52;
    std::vector<uint8_t> translated = MessageWriter(msg::ChatNotice).u32(5).str("김|金").str("译文").bytes;
    const std::vector<uint8_t> form = chatBytes({0, 1}, "원문");
    translated.insert(translated.end(), form.begin(), form.end());
    g->onPacket(translated);
    EXPECT_EQ(b.text, "译文") << "the bubble shows the translation";
    EXPECT_EQ(b.saidAt, 52);
    EXPECT_TRUE(b.lines.empty());
    EXPECT_FALSE(b.laidOut);
    for (uint8_t channel : {4, 5, 6, 9}) chat("Lee", "psst", channel);
    EXPECT_EQ(g->social.chatBubbles.count("Lee"), 0u) << "whispers and other channels get no bubble";
}

TEST_F(ChatMessages, MoreThan200BubblesDropThoseOlderThan30Seconds) {
    g->now = 100;
    for (int32_t i = 0; i < 200; ++i) g->social.chatBubbles["p" + std::to_string(i)].saidAt = 80;
    // At clock 100 this one is 31 s old and the next exactly 30, so just the first goes: 202 - 1 +
    // 1 new = 202.
    g->social.chatBubbles["old"].saidAt = 69;
    g->social.chatBubbles["edge"].saidAt = 70;
    ASSERT_EQ(g->social.chatBubbles.size(), 202u);
    chat("new", "hi", 0);
    EXPECT_EQ(g->social.chatBubbles.count("old"), 0u);
    EXPECT_EQ(g->social.chatBubbles.count("edge"), 1u) << "exactly 30 s is kept";
    EXPECT_EQ(g->social.chatBubbles.count("new"), 1u);
    EXPECT_EQ(g->social.chatBubbles.size(), 202u);

    // At 200 entries nothing is pruned.
    g->social.chatBubbles.clear();
    for (int32_t i = 0; i < 199; ++i) g->social.chatBubbles["p" + std::to_string(i)].saidAt = 80;
    g->social.chatBubbles["old"].saidAt = 0;
    // The count is taken before the new bubble is added: 200 isn't more than 200, so even an entry
    // 100 s old stays and the size becomes 201.
    chat("new", "hi", 0);
    EXPECT_EQ(g->social.chatBubbles.count("old"), 1u);
    EXPECT_EQ(g->social.chatBubbles.size(), 201u);
}

// Both strings contain the characters of the guild tag, which the Traditional switch converts. The
// name is entered as the half picked by the language, without the '|'.
TEST_F(ChatMessages, ReceivedNamesAndSourceTextsAreProtected) {
    g->language = 1;
    std::vector<uint8_t> m = MessageWriter(msg::ChatNotice).u32(5).str("김|军团长").str("hi").bytes;
    const std::vector<uint8_t> form = chatBytes({0, 1}, "军团万岁");
    m.insert(m.end(), form.begin(), form.end());
    g->onPacket(m);
    const auto& names = g->assets.traditionalState.protectedSet;
    EXPECT_EQ(names.count("军团长"), 1u);
    EXPECT_EQ(names.count("军团万岁"), 1u);
}

// ---- Typed lines ----

TEST_F(ChatMessages, TypedLinesGoOutByteForByte) {
    struct Case {
        const char* line;
        int32_t channel;
        std::vector<uint8_t> frame;  // opcode, payload; empty: nothing sent
    };
    const auto str = [](uint8_t op, std::initializer_list<uint8_t> head, const std::string& s) {
        std::vector<uint8_t> out{op};
        const std::vector<uint8_t> rest = chatBytes(head, s);
        out.insert(out.end(), rest.begin(), rest.end());
        return out;
    };
    // A whisper's text comes first, then channel 4, then the name with its own length; the
    // selected channel 3 plays no part.
    std::vector<uint8_t> whisper = str(msg::ChatRequest, {}, "see you");
    whisper.push_back(4);
    whisper.insert(whisper.end(), {3, 0, 'K', 'i', 'm'});
    std::vector<uint8_t> shout = str(msg::ChatRequest, {}, "hello");
    shout.push_back(3);
    std::vector<uint8_t> guild = str(msg::ChatRequest, {}, "/bank");
    guild.push_back(2);
    // The space after "/party" decides: with it the line is a party request, and with nothing
    // behind it nothing is sent; without it the word goes out as plain chat. Channel 0 adds no
    // channel byte, while 2 and 3 append theirs. Spaces around a text are kept.
    for (const Case& c : {
             Case{"/party hi all", 0, str(msg::PartyRequest, {7}, "hi all")},
             Case{"/组队 你好", 3, str(msg::PartyRequest, {7}, "你好")},
             Case{"/party ", 0, {}},
             Case{"/party", 0, str(msg::ChatRequest, {}, "/party")},
             Case{"@Kim see you", 3, whisper},
             Case{"hello", 3, shout},
             Case{"hello", 0, str(msg::ChatRequest, {}, "hello")},
             Case{"/bank", 2, guild},
             Case{" hi ", 0, str(msg::ChatRequest, {}, " hi ")},
             Case{"", 0, {}},
         }) {
        link.sent.clear();
        g->social.chatChannel = c.channel;
        g->sendChatLine(c.line);
        if (c.frame.empty()) {
            EXPECT_TRUE(link.sent.empty()) << c.line;
            continue;
        }
        ASSERT_EQ(link.sent.size(), 1u) << c.line;
        EXPECT_EQ(sentPayloads()[0], c.frame) << c.line;
        EXPECT_EQ(g->social.chatLog.size(), 0u) << "the server's echo adds the line, not the send";
    }
}

TEST_F(ChatMessages, MalformedWhisperShowsTheHintAndSendsNothing) {
    for (const char* line : {"@Kim", "@ hello", "@Kim ", "@"}) {
        for (int32_t language : {0, 1}) {
            g->language = language;
            g->now += 1;
            g->noticeText.clear();
            g->sendChatLine(line);
            EXPECT_TRUE(link.sent.empty()) << line;
            EXPECT_EQ(g->noticeText, language == 1 ? "密语: @名字 内容" : "귓속말: @이름 할 말") << line;
            EXPECT_EQ(g->noticeSeconds, 2.5f);
        }
    }
}

// ---- The channel button ----

struct ChatChannelButton : ChatMessages {
    void SetUp() override {
        hud::chatFolded = true;  // the strip: in use only by the input or a recent tab tap
        g->now = 100;
        g->hud.lastChatTabTap = -100;
    }
    // The fold flag lives outside the fixture, so it must be put back for tests that follow.
    void TearDown() override { hud::chatFolded = false; }
    Point button() const {
        const Rect r = hud::chatButtonRect();
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
};

TEST_F(ChatChannelButton, StepsWhileTheChatIsInUseOnly) {
    EXPECT_FALSE(g->cycleChatChannel(button())) << "folded, tabs idle, input closed";
    EXPECT_EQ(g->social.chatChannel, 0);
    g->hud.lastChatTabTap = 96.1f;
    EXPECT_TRUE(g->cycleChatChannel(button())) << "a tab tapped 3.9 s ago";
    // Without party or guild, channels 1 and 2 are passed over: 0 steps to 3.
    EXPECT_EQ(g->social.chatChannel, 3);
    // A step counts as use and renews the time, so further taps keep the button alive.
    EXPECT_EQ(g->hud.lastChatTabTap, 100);
    // The limit is strict: 100 - 96 = 4 is too old, where 3.9 was not.
    g->hud.lastChatTabTap = 96;
    EXPECT_FALSE(g->cycleChatChannel(button())) << "4 s ago";
    g->openChatInput();
    const Rect r = hud::chatButtonRect();
    EXPECT_FALSE(g->cycleChatChannel({r.x - 30, r.y + r.h / 2})) << "beside the button";
    EXPECT_EQ(g->social.chatChannel, 3);
    g->social.party.push_back(PartyMember{9});
    g->social.guildId = 4;
    std::vector<int32_t> seen;
    for (int32_t i = 0; i < 4; ++i) {
        ASSERT_TRUE(g->cycleChatChannel(button()));
        seen.push_back(g->social.chatChannel);
    }
    // With both memberships the round is 3, 1, 2, 0 and back to 3.
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 0, 3}));
}

TEST_F(ChatChannelButton, OpenInputPassesTheButtonsTapOn) {
    g->openChatInput();
    // tapChatInput hands the tap to the button, so the channel moves once, from 0 to 3.
    EXPECT_TRUE(g->tapChatInput(button()));
    EXPECT_EQ(g->social.chatChannel, 3);
}

}  // namespace
}  // namespace kovrane::test
