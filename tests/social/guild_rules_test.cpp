// The guild window's plain rules: rects at three view widths, rank-gated buttons, the entry's byte
// limits, digit grouping and the request payloads.

#include "social/GuildRules.h"

#include <gtest/gtest.h>

namespace kovrane::test {
namespace {

TEST(GuildLayout, WindowAndItsRectsFollowTheCentredDesignArea) {
    struct Case {
        int32_t width, left;
    };
    for (const Case& c : {Case{960, -88}, Case{1136, 0}, Case{1600, 232}}) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(guildLeft(c.width), c.left);
        EXPECT_EQ(guildWindowRect(c.width), (Rect{c.left + 166, 43, 805, 554}));
        EXPECT_EQ(guildMarkButtonRect(c.width), (Rect{c.left + 416, 107, 108, 46}));
        EXPECT_EQ(guildNoticeRect(c.width), (Rect{c.left + 194, 335, 330, 168}));
        EXPECT_EQ(guildCloseRect(c.width), (Rect{c.left + 831, 57, 118, 50}));
        EXPECT_EQ(guildMemberRowRect(c.width, 8), (Rect{c.left + 548, 423, 396, 34}));
        EXPECT_EQ(guildBottomButtonRect(c.width, 1), (Rect{c.left + 366, 523, 158, 54}));
        EXPECT_EQ(guildActionRect(c.width, 1), (Rect{c.left + 682, 523, 126, 54}));
    }
    // At 960 the window spans x 78..882; an odd width rounds toward zero.
    const Rect at960 = guildWindowRect(960);
    EXPECT_EQ(at960.x, 78);
    EXPECT_EQ(at960.x + at960.w - 1, 882);
    EXPECT_EQ(guildLeft(961), -87);
}

TEST(GuildLayout, NineMembersAPage) {
    EXPECT_EQ(guildPages(0), 1);
    EXPECT_EQ(guildPages(9), 1);
    EXPECT_EQ(guildPages(10), 2);
    EXPECT_EQ(guildPages(18), 2);
    EXPECT_EQ(guildPages(19), 3);
}

TEST(GuildRanks, NamesAndBottomButtonsByRank) {
    EXPECT_EQ(guildEntryLimit(1), 30);
    EXPECT_EQ(guildEntryLimit(2), 120);
    EXPECT_EQ(guildRankName(0, 0), "길드원");
    EXPECT_EQ(guildRankName(1, 0), "부길드장");
    EXPECT_EQ(guildRankName(2, 1), "团长");
    EXPECT_EQ(guildRankName(7, 0), "길드장");
    EXPECT_EQ(guildRankName(-3, 1), "团员");
    // Vice leader and leader edit the notice; the leader dissolves, everybody else leaves.
    EXPECT_FALSE(guildShowsNoticeButton(0));
    EXPECT_TRUE(guildShowsNoticeButton(1));
    EXPECT_TRUE(guildShowsNoticeButton(2));
    EXPECT_EQ(guildLeaveConfirm(0), 1);
    EXPECT_EQ(guildLeaveConfirm(1), 1);
    EXPECT_EQ(guildLeaveConfirm(2), 2);
}

TEST(GuildRanks, ActionsOnTheSelectedMember) {
    using A = GuildAction;
    const std::string me = "Boss";
    struct Case {
        int32_t ownRank;
        bool hasVice;
        GuildMember member;
        std::vector<A> want;
    };
    const Case cases[] = {
        {2, false, {"Kim", 0}, {A::remove, A::appoint}},
        {2, true, {"Kim", 0}, {A::remove}},            // a vice leader exists: nobody is appointed
        {2, true, {"Vice", 1}, {A::revoke}},            // revoke shows alone
        {2, false, {"Boss", 2}, {}},                    // himself
        {1, false, {"Kim", 0}, {A::remove}},            // the vice leader never appoints
        {1, true, {"Vice", 1}, {A::revoke}},
        {1, true, {"Boss", 2}, {}},
        {0, false, {"Kim", 0}, {}},
        {0, true, {"Vice", 1}, {}},
        {2, false, {"Boss", 0}, {A::appoint}},          // a rank-0 row with the own name is never removed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ownRank * 100 + c.member.rank * 10 + c.hasVice);
        EXPECT_EQ(guildMemberActions(c.ownRank, me, c.hasVice, c.member), c.want) << c.member.name;
    }
}

TEST(GuildPayloads, ByteForByte) {
    EXPECT_EQ(textRequestPayload(6, "Kim"), (std::vector<uint8_t>{6, 3, 0, 'K', 'i', 'm'}));
    EXPECT_EQ(textRequestPayload(10, ""), (std::vector<uint8_t>{10, 0, 0}));
    EXPECT_EQ(textRequestPayload(1, "길"), (std::vector<uint8_t>{1, 3, 0, 0xEA, 0xB8, 0xB8}));
    EXPECT_EQ(guildBarePayload(9), (std::vector<uint8_t>{9}));
    EXPECT_EQ(guildInvitePayload(0x01020304), (std::vector<uint8_t>{2, 4, 3, 2, 1}));
    EXPECT_EQ(guildMarkPayload(0x0102), (std::vector<uint8_t>{12, 2, 1}));
}

}  // namespace
}  // namespace kovrane::test
