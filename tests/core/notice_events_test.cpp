/*
 * Drives Game::showEventMessage and checks what an event leaves behind in the game: the notice and
 * its position, chat lines, floating texts, and the state of bag, storage and options. Time comes
 * from two sources that the tests set by hand: g->now in seconds for notices and chat, and the
 * driven clock's ticks for item use and flashes. Calls within a test build on each other, so their
 * order matters.
 */
#include "core/Game.h"
#include "core/Notices.h"
#include "tests/support/Harness.h"

#include <gtest/gtest.h>

#include <memory>

namespace kovrane::test {
namespace {

// Each test gets a new Game, so the chat log starts empty and line counts can be absolute.
struct NoticeFixture : ::testing::Test {
    std::unique_ptr<Game> g = std::make_unique<Game>();
    size_t chatLines() const { return g->social.chatLog.size(); }
};

TEST_F(NoticeFixture, TheSameTextWithinHalfASecondGivesOneChatLine) {
    g->now = 10.0f;
    g->showEventMessage(5, 0);
    g->now = 10.3f;
    g->showEventMessage(5, 0);
    ASSERT_EQ(chatLines(), 1u);
    EXPECT_EQ(g->social.chatLog.back().text, "[알림] 인벤토리가 가득 찼어요");
    EXPECT_EQ(g->social.chatLog.back().kind, 1);
    EXPECT_EQ(g->noticeText, "인벤토리가 가득 찼어요");
    g->now = 10.85f;  // 0.55 s after the accepted one
    g->showEventMessage(5, 0);
    EXPECT_EQ(chatLines(), 2u);
    g->language = 1;
    g->now = 10.9f;
    // Only 0.05 s after the last call, yet this line goes in: the half-second rule holds back a
    // repeated text, not a different one.
    g->showEventMessage(42, 0);
    ASSERT_FALSE(g->social.chatLog.empty());
    EXPECT_EQ(g->social.chatLog.back().text, "[提示] 太重了，拿不动");
}

TEST_F(NoticeFixture, RoutesSetTheNoticeAndChatAsTheirRowsSay) {
    g->now = 1.0f;
    g->showEventMessage(2, 0);  // centred, no chat
    EXPECT_EQ(g->noticeText, "쓰러졌어요");
    EXPECT_TRUE(g->noticeCentred);
    EXPECT_EQ(chatLines(), 0u);
    g->showEventMessage(88, 12);  // centred with a chat line
    EXPECT_EQ(chatLines(), 1u);
    // Cleared by hand, so that the empty text after the next calls shows that they set no notice.
    g->noticeText.clear();
    g->showEventMessage(3, 250);  // float: no notice, a brief chat line
    EXPECT_TRUE(g->noticeText.empty());
    ASSERT_FALSE(g->combat.floatingTexts.empty());
    EXPECT_EQ(g->combat.floatingTexts.back().text, "경험치 +250");
    EXPECT_EQ(g->combat.floatingTexts.back().size, 18);
    ASSERT_FALSE(g->social.chatLog.empty());
    EXPECT_EQ(g->social.chatLog.back().kind, 2);
    g->showEventMessage(31, 4);
    EXPECT_TRUE(g->noticeText.empty()) << "code 31 only says something for 5";
    g->showEventMessage(999, 1);
    EXPECT_TRUE(g->noticeText.empty());
}

TEST_F(NoticeFixture, UseWordingOnlyRightAfterAUse) {
    DrivenClock clock;
    // Keeps ticks() - 1000 well above 0, the value that stands for no use waiting for an answer.
    clock.advanceMs(50000);
    g->items.useTicks = clock.ticks() - 1000;
    g->showEventMessage(6, 20);
    EXPECT_EQ(g->noticeText, "레벨 20 이상만 쓸 수 있어요");
    EXPECT_EQ(g->items.useTicks, 0u);
    g->showEventMessage(6, 20);
    EXPECT_EQ(g->noticeText, "레벨 20 이상만 착용할 수 있어요") << "a second event says wear";
    g->items.useTicks = clock.ticks();
    clock.advanceMs(3000);
    g->showEventMessage(6, 20);
    EXPECT_EQ(g->noticeText, "레벨 20 이상만 착용할 수 있어요") << "3 s later";
}

TEST_F(NoticeFixture, ABagToolPutsTheNoticeAsideUnlessAWindowRecentresIt) {
    g->items.bagToolKind = 2;
    g->showEventMessage(5, 0);
    EXPECT_FALSE(g->noticeCentred);
    g->improve.boardKind = 18;
    g->showEventMessage(42, 0);
    EXPECT_TRUE(g->noticeCentred) << "boards 16..23 keep it centred";
    // The board is closed first, so that only the shop can be what centres the next notice.
    g->improve.boardKind = 0;
    g->items.shopWindow.open = true;
    g->showEventMessage(5, 0);
    EXPECT_TRUE(g->noticeCentred) << "the shop recentres code 5";
    g->showEventMessage(40, 7);
    EXPECT_FALSE(g->noticeCentred) << "40 is not in the shop's list";
}

TEST_F(NoticeFixture, ExpansionEventsSetTheirState) {
    DrivenClock clock;
    clock.advanceMs(7000);
    g->items.bagExpandGuardTicks = 5;
    g->showEventMessage(170, 9);
    EXPECT_EQ(g->items.bagRows, 9);
    EXPECT_EQ(g->items.bagExpandGuardTicks, 0u);
    // Nine rows of six cells: the new row begins at cell (9 - 1) * 6 = 48.
    EXPECT_EQ(g->items.bagFlash.firstCell, 48);
    EXPECT_EQ(g->items.bagFlash.ticks, clock.ticks());
    g->showEventMessage(170, 500);
    EXPECT_EQ(g->items.bagRows, 100);

    g->items.expandSentAt = 99;
    // The top byte holds the kind of storage, 3, and the rest the new total of 30 cells. The flash
    // starts at 30 - 6 = 24, the first of the six added.
    g->showEventMessage(175, (3 << 24) | 30);
    EXPECT_EQ(g->items.expandSentAt, 0u);
    EXPECT_EQ(g->items.slotFlash.kind, 3);
    EXPECT_EQ(g->items.slotFlash.firstCell, 24);
    EXPECT_EQ(g->noticeText, "군단 창고를 6칸 넓혔어요 · 30칸");
    EXPECT_TRUE(g->noticeCentred);
}

TEST_F(NoticeFixture, WhisperSwitchSavesOnlyWhenItChanges) {
    TempDir prefs;
    ScopedEnv env("KOVRANE_PREFS", (prefs.path + "/").c_str());
    g->showEventMessage(150, 0);
    EXPECT_EQ(g->options.toggles[1], 0);
    EXPECT_NE(prefs.read("options.txt").find("whisper 0"), std::string::npos);
    // With the file gone, a second save would show by bringing it back.
    std::remove(prefs.file("options.txt").c_str());
    g->showEventMessage(150, 0);
    EXPECT_TRUE(prefs.read("options.txt").empty()) << "unchanged: not saved again";
    EXPECT_EQ(g->noticeText, "귓속말을 받지 않아요");
}

TEST_F(NoticeFixture, LegionStorageTakesFullBagNotices) {
    g->trade.legionStorage.open = 1;
    g->now = 4.0f;
    // With the legion storage open, the text also goes to its status line, stamped with g->now.
    g->showEventMessage(42, 0);
    EXPECT_EQ(g->trade.legionStorage.statusText, "너무 무거워서 더 들 수 없어요");
    EXPECT_FLOAT_EQ(g->trade.legionStorage.statusAt, 4.0f);
}

TEST_F(NoticeFixture, WorldOnlyNoticesWaitForNoWindow) {
    g->setWorldOnlyNotice("fortress", 3);
    EXPECT_TRUE(g->noticeWorldOnly);
    g->noticeText.clear();
    g->items.shopWindow.open = true;
    g->setWorldOnlyNotice("fortress", 3);
    // The call made while the shop is open sets no text at all.
    EXPECT_TRUE(g->noticeText.empty());
}

}  // namespace
}  // namespace kovrane::test
