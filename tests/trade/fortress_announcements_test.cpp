/*
 * Follows a war announcement from its server message to the screen. Hand-built FortressNotice
 * messages go through Game::onPacket, which takes the fortress name from the list loaded
 * beforehand, builds the sentence in the current language and passes it to the chat and to either
 * the banner queue or the centred notice. The sentence builder, the fade, the queue step and the
 * name filler are also called directly with inputs and expected results.
 */
#include "trade/FortressState.h"
#include "ui/frame_support.h"

#include <gtest/gtest.h>

// War announcements: their sentences, where they show, the banner queue and its fade, and the
// names NPC dialogue inserts.
namespace kovrane::test {
namespace {

TEST(FortressAnnouncement, SentencesInBothLanguages) {
    // Rows put kind before language, while fortressAnnouncementText takes language first. Language
    // 0 gives Korean and 1 Chinese. The two may use different arguments: kind 17 inserts s1 in
    // Chinese but not in Korean.
    struct Case {
        int32_t kind;
        int32_t language;
        std::string name;
        int32_t a, b;
        std::string s1, s2;
        std::string expect;
    };
    // Kind 32 takes the year in a, the hour in s1 and month * 100 + day in b: 105 is month 1, day
    // 5, and -105 gives -1 and -5, as both parts keep the sign. Kind 33 chooses its wording by a.
    // Kinds 0, 37, 38 and 44 have no sentence and give an empty string.
    const Case cases[] = {
        {1, 0, "", 10, 0, "", "", " 포트리스전이 10분 뒤에 시작돼요!"},
        {1, 1, "甲", 10, 0, "", "", "甲要塞战将在 10 分钟后开始."},
        {4, 0, "북", -3, 0, "", "", "북 포트리스전이 -3분 뒤에 끝나요"},
        {5, 0, "북", 0, 0, "Lions", "", "포트리스전이 끝났어요. [Lions] 길드가 이겨서 포트리스를 가졌어요"},
        {11, 1, "", 40, 0, "", "", "只有40级以上才能申请."},
        {16, 0, "북", 0, 0, "", "", "이미 북 포트리스전을 신청했어요"},
        {17, 1, "", 0, 0, "Lions", "", "Lions 必须有足够的成员."},
        {17, 0, "", 0, 0, "Lions", "", "신청한 길드가 가득 찼어요"},
        {21, 1, "", 0, 0, "", "", "最高税率是30%."},
        {21, 0, "", 0, 0, "", "", "세율은 1에서 30(천분율)까지예요"},
        {22, 1, "", 25, 0, "Lions", "Kim", "Lions 军团 Kim 要塞团长将税率调整为 25%"},
        {22, 0, "", 25, 0, "Lions", "Kim", "[Lions] 길드 Kim 길드장이 포트리스 세율을 25(천분율)로 바꿨어요"},
        {32, 0, "", 2027, 105, "21", "", "포트리스전 날짜를 2027년 1월 5일 21시로 정했어요"},
        {32, 1, "", 2027, -105, "21", "", "日程确定为2027年 -1月 -5日 21时."},
        {33, 1, "", 2, 0, "", "", "月份无效."},
        {33, 1, "", 9, 0, "", "", "小时无效."},
        {33, 0, "", 2, 0, "", "", "날짜가 잘못됐어요"},
        {39, 1, "", 10, 0, "", "", "交易所税率须在1~10%之间。"},
        {42, 0, "", 7, 0, "L", "K", "[L] 길드 K 길드장이 상점 세율을 7%로 바꿨어요"},
        {43, 0, "", 1234567, 0, "", "", "요새 세금 1,234,567 DN이 군단 창고에 들어왔어요"},
        {43, 1, "", -1000, 0, "", "", "要塞税金 -1,000 DN 已存入军团仓库"},
        {36, 1, "", 0, 0, "", "", "军团战争中无法使用."},
        {0, 0, "", 0, 0, "", "", ""},
        {37, 0, "", 0, 0, "", "", ""},
        {38, 1, "", 0, 0, "", "", ""},
        {44, 0, "", 0, 0, "", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fortressAnnouncementText(c.language, c.kind, c.name, c.a, c.b, c.s1, c.s2), c.expect)
            << "kind " << c.kind << " language " << c.language;
}

// A server name is an argument, never the format.
TEST(FortressAnnouncement, NamesWithPercentSignsStayText) {
    EXPECT_EQ(fortressAnnouncementText(0, 7, "", 0, 0, "%s%d%n", ""), "[%s%d%n] 길드가 포트리스전을 신청했어요");
}

// Writes sub-type 2 in the order it is read: kind, banner byte, fortress id, two numbers (the
// second fixed at 0) and two strings.
std::vector<uint8_t> announcementMessage(uint16_t kind, uint8_t banner, int16_t fortress, int32_t a,
                                         const std::string& s1 = "", const std::string& s2 = "") {
    MessageWriter w(msg::FortressNotice);
    w.u8(2).u16(kind).u8(banner).u16(static_cast<uint16_t>(fortress)).u32(static_cast<uint32_t>(a)).u32(0);
    return w.str(s1).str(s2).bytes;
}

// Loads a list with one fortress, id 8, whose name the announcements pick up. The zeros and empty
// strings must stay, because a record cut short makes the game refuse the list.
std::unique_ptr<Game> announcementGame() {
    auto g = worldGame();
    MessageWriter list(msg::FortressNotice);
    list.u8(1).u16(0).u8(1).u16(8).str("북쪽").str("北").u32(0).str("").str("");
    list.u8(0).u32(0).u16(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0);
    list.u32(0).u32(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u32(0);
    g->onPacket(list.bytes);
    return g;
}

TEST(FortressAnnouncement, BannerKindGoesToChatAndQueueOfAtMostSix) {
    auto g = announcementGame();
    // The minutes run from 10 to 16, so the text tells which banners were kept: the queue ends at
    // 15, which means a full queue refuses the newest and keeps the oldest.
    for (int i = 0; i < 7; ++i) {
        g->now = static_cast<float>(i);  // past the chat's repeat filter
        g->onPacket(announcementMessage(1, 1, 8, 10 + i));
    }
    const auto& banners = g->trade.fortress.banners;
    ASSERT_EQ(banners.size(), 6u) << "the seventh banner is dropped";
    EXPECT_EQ(banners[0].text, "북쪽 포트리스전이 10분 뒤에 시작돼요!");
    EXPECT_EQ(banners[0].flag, 1);
    // -1 marks a banner that has not been drawn yet; its time starts with the first
    // advanceFortressBanners call that shows it.
    EXPECT_EQ(banners[0].startedAt, -1.0f);
    EXPECT_EQ(banners[5].text, "북쪽 포트리스전이 15분 뒤에 시작돼요!");
    ASSERT_EQ(g->social.chatLog.size(), 7u) << "the dropped banner still reaches the chat";
    EXPECT_EQ(g->social.chatLog.back().text, "[알림] 북쪽 포트리스전이 16분 뒤에 시작돼요!");
    EXPECT_EQ(g->social.chatLog.back().kind, 1);
    EXPECT_TRUE(g->noticeText.empty());
}

TEST(FortressAnnouncement, NoBannerShowsTheCentredNoticeUnlessAWindowIsOpen) {
    auto g = announcementGame();
    g->language = 1;
    g->onPacket(announcementMessage(2, 0, 8, 0));
    EXPECT_EQ(g->noticeText, "北要塞战已开始.");
    EXPECT_EQ(g->noticeSeconds, 3.0f);
    EXPECT_TRUE(g->noticeCentred);
    EXPECT_TRUE(g->trade.fortress.banners.empty());
    ASSERT_EQ(g->social.chatLog.size(), 1u);

    auto h = announcementGame();
    // A page other than 0 counts as an open window.
    h->trade.fortress.page = 3;
    h->onPacket(announcementMessage(2, 0, 8, 0));
    EXPECT_TRUE(h->noticeText.empty()) << "the centred notice keeps quiet over a window";
    EXPECT_EQ(h->social.chatLog.size(), 1u);
}

TEST(FortressAnnouncement, NoTextOrCutMessageShowsNothing) {
    auto g = announcementGame();
    g->onPacket(announcementMessage(37, 1, 8, 0));
    std::vector<uint8_t> cut = announcementMessage(1, 1, 8, 0, "ab");
    cut.resize(cut.size() - 1);  // the second string's length lost its high byte
    g->onPacket(cut);
    EXPECT_TRUE(g->social.chatLog.empty());
    EXPECT_TRUE(g->trade.fortress.banners.empty());
}

TEST(FortressBanner, AlphaFadesInAndOut) {
    // The fade in lasts 0.25 s, so 0.125 s gives 0.125 / 0.25 = 0.5. The fade out starts at 5.5 s
    // and is halfway at 5.75 s.
    const std::pair<float, float> cases[] = {{0.0f, 0.0f}, {0.125f, 0.5f}, {0.25f, 1.0f}, {3.0f, 1.0f},
                                             {5.5f, 1.0f}, {5.75f, 0.5f}};
    for (const auto& [t, alpha] : cases) EXPECT_FLOAT_EQ(fortressBannerAlpha(t), alpha) << t;
}

TEST(FortressBanner, EachShowsSixSecondsFromItsFirstFrame) {
    std::vector<FortressBanner> banners{{"one", 1, -1}, {"two", 1, -1}};
    const FortressBanner* shown = advanceFortressBanners(banners, 10.0f);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text, "one");
    EXPECT_EQ(banners[0].startedAt, 10.0f);
    ASSERT_NE(advanceFortressBanners(banners, 16.0f), nullptr) << "still shown at 6 s";
    // 16 - 10 is exactly 6 and still shows; 16.01 is past the limit. The removing call returns
    // null, so the second banner starts at 16.02 and loses none of its time.
    EXPECT_EQ(advanceFortressBanners(banners, 16.01f), nullptr) << "removed after 6 s, nothing drawn that frame";
    ASSERT_EQ(banners.size(), 1u);
    shown = advanceFortressBanners(banners, 16.02f);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text, "two");
    EXPECT_EQ(shown->startedAt, 16.02f);
    banners.clear();
    EXPECT_EQ(advanceFortressBanners(banners, 20.0f), nullptr);
}

// A placeholder is %SG, any one character and a closing %. That character does not choose the
// name: names are used up in order of appearance, and a placeholder without a name left becomes
// empty. In "x%SG%%y" the first % after SG is the free character and the second closes it.
// Incomplete placeholders stay as text.
TEST(FortressNames, PlaceholdersFilledInOrder) {
    struct Case {
        std::string text;
        std::vector<std::string> names;
        std::string expect;
    };
    const Case cases[] = {
        {"%SG1% and %SG1%", {"A", "B"}, "A and B"},
        {"%SG1% and %SG1%", {}, " and "},
        {"%SG9% %SG0%", {"A", "B", "C"}, "A B"},
        {"%SG1% and %SG2%", {"A"}, "A and "},
        {"ends in %SG", {"A"}, "ends in %SG"},
        {"%SG1x", {"A"}, "%SG1x"},
        {"%SG1", {"A"}, "%SG1"},
        {"%S", {"A"}, "%S"},
        {"plain", {"A"}, "plain"},
        {"x%SG%%y", {"A"}, "xAy"},
    };
    for (const Case& c : cases) EXPECT_EQ(fillFortressNames(c.text, c.names), c.expect) << c.text;
}

TEST(FortressNames, GameFillsFromItsDialogueNames) {
    auto g = worldGame();
    g->trade.fortress.dialogueNames = {"Lions", "Kim"};
    EXPECT_EQ(g->fillFortressNames("[%SG1%] %SG2%"), "[Lions] Kim");
}

}  // namespace
}  // namespace kovrane::test
