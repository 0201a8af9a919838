#include "WorldLinkFixture.h"

#include "net/Messages.h"

#include <gtest/gtest.h>

#include <algorithm>

// The HUD chat against the fake game server through the real link and dispatcher: the entry's chat
// lines, announcement and centre text reach the chat, the ticker and the centre notices; a typed line
// goes out byte for byte on its channel and comes back; an empty one sends nothing.
namespace kovrane {
namespace {

using test::FakeGameProcess;

struct ChatLink : test::WorldLinkFixture {
    bool hasLine(const std::string& text, int32_t kind) const {
        return std::any_of(g.social.chatLog.begin(), g.social.chatLog.end(),
                           [&](const ChatLine& l) { return l.text == text && l.kind == kind; });
    }
};

TEST_F(ChatLink, EntryTextsReachTheChatTickerAndCentreNoticesATypedLineGoesOut) {
    FakeGameProcess fake;
    ASSERT_NO_FATAL_FAILURE(enter(fake));
    ASSERT_TRUE(updateUntil([&] { return !g.hud.ticker.empty(); }));
    EXPECT_EQ(g.hud.ticker[0].text, "오늘 저녁 8시에 요새 전쟁이 열려요");
    EXPECT_TRUE(hasLine("안녕하세요! 같이 사냥해요", 0));
    EXPECT_TRUE(hasLine("서버에 오신 것을 환영해요", 1));
    ASSERT_FALSE(g.hud.centreNotices.empty());
    EXPECT_EQ(g.hud.centreNotices[0].text, "전쟁 지역에 들어왔어요");

    g.openChatInput();
    g.closeChatInput();
    g.openChatInput();
    g.social.chatInput.text = "hello";
    g.social.chatChannel = 3;
    g.closeChatInput();
    EXPECT_EQ(fake.waitFor("request 11 ", 1), std::vector<std::string>{"request 11 050068656c6c6f03"})
        << "the empty line before it sent nothing";
    EXPECT_EQ(fake.waitFor("event chat ", 1), std::vector<std::string>{"event chat 3 5"});
    ASSERT_TRUE(updateUntil([&] { return hasLine("hello", 0); }));
    EXPECT_EQ(g.social.chatLog.back().channel, 3);
    ASSERT_NO_FATAL_FAILURE(requestsTaken(fake));
    EXPECT_EQ(fake.waitFor("request 11 ", 2, 0).size(), 1u);
}

}  // namespace
}  // namespace kovrane
