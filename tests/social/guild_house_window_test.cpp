// The guild house window's taps and texts: six rows of a longer list, selection, rent and renew after a
// confirmation with their requests byte for byte, the buttons' half-open rects, the reasons, the countdown and
// prices at the 64-bit edges.

#include "net/Messages.h"
#include "social/GuildHouse.h"
#include "social/GuildHouseWindow.h"
#include "tests/ui/window_support.h"

#include <climits>

namespace kovrane::test {
namespace {

// Drives the guild house window by taps and checks its state, requests and texts. HouseWinMsg
// builds a list message, feed() hands it to g->onPacket, and at() or tap() passes a point straight
// to onGuildHouseClick; results are read from g->social.guildHouse and link.sent. A request takes
// three steps: a row selects, the action button asks, the confirm button sends. A list that finds
// the window closed opens it and selects an own house, while one that finds it open keeps the
// selection, so several loops set open to false between cases.
Packet houseWinFrame(std::vector<uint8_t> payload) { return makePacket(msg::GuildHouseRequest, payload); }

// A guild house reply, opcode first.
struct HouseWinMsg {
    std::vector<uint8_t> bytes{228};
    HouseWinMsg& u8(uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    // Low byte first; u32 builds on this by sending its low half before its high half.
    HouseWinMsg& u16(uint16_t v) { return u8(static_cast<uint8_t>(v)).u8(static_cast<uint8_t>(v >> 8)); }
    HouseWinMsg& u32(uint32_t v) { return u16(static_cast<uint16_t>(v)).u16(static_cast<uint16_t>(v >> 16)); }
    HouseWinMsg& str(const std::string& s) {
        u16(static_cast<uint16_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    // The list header: guild flags, "호랑이", funds in two words, 7 of 28 days, the house count.
    HouseWinMsg& head(uint8_t guildFlags, uint32_t fundsLo, uint32_t fundsHi, uint8_t count) {
        // The count is written as given, so it has to match the number of house() calls chained
        // after it.
        return u8(1).u8(guildFlags).str("호랑이").u32(fundsLo).u32(fundsHi).u16(7).u16(28).u8(count);
    }
    // Flags come second here although they go out after the price, so that a test can leave price,
    // renter and time at their defaults. The size is fixed at 1.
    HouseWinMsg& house(uint8_t id, uint8_t flags, uint32_t priceLo = 1500, uint32_t priceHi = 0,
                       const std::string& by = "", uint32_t left = 0) {
        return u8(id).u8(1).str("집 " + std::to_string(id)).u32(priceLo).u32(priceHi).u8(flags).str(by).u32(left);
    }
};

constexpr uint8_t houseLeader = 3;  // in a guild and its leader

struct HouseWindowTaps : WindowFixture {
    GuildHouse& h() { return g->social.guildHouse; }
    int32_t w() const { return ScreenMetrics::width; }
    void feed(const HouseWinMsg& m) { g->onPacket(m.bytes); }
    // The result tells whether the window took the tap, not whether a button reacted.
    bool at(int32_t x, int32_t y) { return g->onGuildHouseClick(Point{x, y}); }
    bool tap(Rect r) { return at(r.x + r.w / 2, r.y + r.h / 2); }
    // A leader's list of free houses 4 and 5 and another guild's house 6; 5,000 DN.
    void freeHouses(uint8_t guildFlags = houseLeader) {
        feed(HouseWinMsg().head(guildFlags, 5000, 0, 3).house(4, 0).house(5, 0).house(6, 1, 1500, 0, "용"));
        // Emptied so that tests can compare link.sent as a whole, without packets from before.
        link.sent.clear();
    }
};

TEST_F(HouseWindowTaps, ClosedTakesNothingOpenTakesEverything) {
    EXPECT_FALSE(at(100, 100));
    freeHouses();
    EXPECT_TRUE(at(0, 0));
    EXPECT_TRUE(at(w() - 1, 639));
    EXPECT_TRUE(link.sent.empty());
}

TEST_F(HouseWindowTaps, TheCloseButtonIsHalfOpenAndClosesEvenWhileConfirming) {
    // The points lie on both sides of each edge: x 332..449 and y 18..67 are inside; 331, 450, 17
    // and 68 are outside.
    struct Case {
        int32_t x, y;
        bool closes;
    } cases[] = {{332, 18, true}, {449, 67, true}, {331, 40, false}, {450, 40, false}, {400, 17, false}, {400, 68, false}};
    for (const Case& c : cases) {
        freeHouses();
        tap(houseRowRect(0));
        tap(houseActionRect(w()));
        ASSERT_TRUE(h().confirming);
        EXPECT_TRUE(at(c.x, c.y));
        EXPECT_EQ(!h().open, c.closes) << c.x << "," << c.y;
        if (c.closes) {
            EXPECT_FALSE(h().confirming);
        }
        EXPECT_EQ(link.sent, c.closes ? std::vector<Packet>{houseWinFrame({0})} : std::vector<Packet>{})
            << c.x << "," << c.y;
        // After a miss the window is still open; shutting it directly, without a request, makes
        // the next list open it anew.
        h().open = false;
    }
}

TEST_F(HouseWindowTaps, OnlySixRowsAreTappableButAnOwnSeventhIsSelectedOnOpening) {
    HouseWinMsg m;
    m.head(houseLeader, 5000, 0, 8);
    // Houses 10..16 and then 17 make the eight that head() announced. 17 sits at index 7, beyond
    // the six rows, so no row tap can reach it and the selection has to come from the opening.
    for (uint8_t id = 10; id < 17; ++id) m.house(id, 0);
    m.house(17, 3, 1500, 0, "", 3600);  // the eighth, the guild's own
    feed(m);
    EXPECT_EQ(h().selectedId, 17);
    ASSERT_NE(selectedHouse(h()), nullptr) << "its panel shows";
    tap(houseActionRect(w()));
    tap(houseConfirmRect(w()));
    EXPECT_EQ(link.sent, std::vector<Packet>{houseWinFrame({3, 17})});

    for (int32_t i = 0; i < 6; ++i) {
        tap(houseRowRect(i));
        EXPECT_EQ(h().selectedId, 10 + i) << i;
    }
    // houseRowRect still gives a place for rows 6 and 7, but taps there must leave the selection
    // at 15, set by the loop's last row.
    at(200, houseRowRect(6).y + 2);
    at(200, houseRowRect(7).y + 2);
    EXPECT_EQ(h().selectedId, 15);
    // Row edges: the last unit of row 0 and the gap under it.
    at(441, 175);
    EXPECT_EQ(h().selectedId, 10);
    // 176 is the first unit below row 0. The gap belongs to no row, so the selection neither moves
    // to 11 nor clears.
    at(200, 176);
    at(442, 150);
    EXPECT_EQ(h().selectedId, 10);
}

TEST_F(HouseWindowTaps, RentAndRenewGoOutOnlyAfterTheConfirmation) {
    freeHouses();
    EXPECT_EQ(h().selectedId, 0) << "no own house: nothing selected";
    tap(houseActionRect(w()));
    EXPECT_FALSE(h().confirming) << "no selection, no action";
    tap(houseRowRect(1));
    tap(houseActionRect(w()));
    EXPECT_TRUE(h().confirming);
    EXPECT_TRUE(link.sent.empty());
    tap(houseCancelRect(w()));
    EXPECT_FALSE(h().confirming);
    EXPECT_TRUE(link.sent.empty());
    tap(houseActionRect(w()));
    tap(houseRowRect(0));  // choosing a row ends the question
    EXPECT_FALSE(h().confirming);
    tap(houseActionRect(w()));
    tap(houseConfirmRect(w()));
    // Sub-type 2 rents. Id 4 instead of 5 shows that the later row tap moved the selection as well
    // as ending the question.
    EXPECT_EQ(link.sent, std::vector<Packet>{houseWinFrame({2, 4})});
    EXPECT_FALSE(h().confirming);
    EXPECT_TRUE(h().open) << "the server's list or close answers";

    // The guild's own house renews.
    link.sent.clear();
    // The window is still open, so this list doesn't select house 9 by itself; the row tap does,
    // and its flags 3 turn the same two buttons into a renewal, sub-type 3.
    feed(HouseWinMsg().head(houseLeader, 5000, 0, 2).house(4, 0).house(9, 3, 1500, 0, "", 100));
    tap(houseRowRect(1));
    tap(houseActionRect(w()));
    tap(houseConfirmRect(w()));
    EXPECT_EQ(link.sent, std::vector<Packet>{houseWinFrame({3, 9})});
}

TEST_F(HouseWindowTaps, TheButtonsReactInTheirHalfOpenBands) {
    freeHouses();
    tap(houseRowRect(0));
    const int32_t W = w();
    struct Case {
        int32_t x, y;
        bool asks;
    } ask[] = {{W - 506, 564, true}, {W - 128, 619, true}, {W - 507, 590, false}, {W - 127, 590, false},
               {W - 300, 563, false}, {W - 300, 620, false}};
    for (const Case& c : ask) {
        // Set back by hand, since a hit in the case before leaves the question open, and confirm
        // and cancel then take the place of the action button.
        h().confirming = false;
        at(c.x, c.y);
        EXPECT_EQ(h().confirming, c.asks) << c.x - W << "," << c.y;
    }
    // While confirming, the band is split: confirm covers W - 506 to W - 325, a gap of 14 units
    // follows, and cancel covers W - 310 to W - 129. W - 128 still hit the action button above but
    // misses cancel, so the question stays.
    struct Confirming {
        int32_t x, y;
        bool sends, stays;
    } confirm[] = {
        {W - 506, 564, true, false}, {W - 325, 619, true, false},   // the confirm button's corners
        {W - 324, 590, false, true}, {W - 311, 590, false, true},   // the gap between the buttons
        {W - 310, 590, false, false}, {W - 129, 590, false, false},  // cancel
        {W - 128, 590, false, true}, {W - 400, 563, false, true}, {W - 400, 620, false, true},
    };
    for (const Confirming& c : confirm) {
        // Setting the flag directly skips the action tap; house 4, selected before the loops, is
        // still the one to rent.
        h().confirming = true;
        link.sent.clear();
        at(c.x, c.y);
        EXPECT_EQ(h().confirming, c.stays) << c.x - W << "," << c.y;
        EXPECT_EQ(link.sent.size(), c.sends ? 1u : 0u) << c.x - W << "," << c.y;
    }
}

TEST_F(HouseWindowTaps, APriceAboveTheFundsStillRents) {
    feed(HouseWinMsg().head(houseLeader, 1000, 0, 1).house(4, 0, 1500));
    tap(houseRowRect(0));
    // 1500 against 1000 isn't affordable, but that doesn't hold the request back: whether renting
    // is offered depends on the flags, not on the funds.
    EXPECT_FALSE(houseAffordable(h(), *selectedHouse(h())));
    tap(houseActionRect(w()));
    tap(houseConfirmRect(w()));
    EXPECT_EQ(link.sent, std::vector<Packet>{houseWinFrame({2, 4})});
}

TEST_F(HouseWindowTaps, ASelectionGoneFromTheListHasNoActionButRowsStillWork) {
    feed(HouseWinMsg().head(houseLeader, 5000, 0, 1).house(9, 3));
    ASSERT_EQ(h().selectedId, 9);
    // This list finds the window open, so 9 stays selected though only house 4 is listed, and the
    // action button has no house to ask about.
    feed(HouseWinMsg().head(houseLeader, 5000, 0, 1).house(4, 0));
    EXPECT_EQ(h().selectedId, 9);
    EXPECT_EQ(selectedHouse(h()), nullptr);
    tap(houseActionRect(w()));
    EXPECT_FALSE(h().confirming);
    tap(houseRowRect(0));
    EXPECT_EQ(h().selectedId, 4);
}

TEST_F(HouseWindowTaps, OnlyTheLeaderOfAGuildWithoutHouseOrFortressMayRent) {
    // Reason 1 goes before 2 and 3: without a guild, even another guild's house gives 1. The
    // fortress case adds 4 to the leader's 3, and the resulting 7 gives reason 4 although the
    // house is free.
    struct Case {
        const char* what;
        uint8_t guildFlags;
        bool ownElsewhere;
        int32_t row;  // 0 free house 4, 2 another guild's house 6
        int32_t reason;  // 0: rent offered
    } cases[] = {
        {"leader, free house", houseLeader, false, 0, 0},
        {"not in a guild", 0, false, 0, 1},
        {"another guild's house", houseLeader, false, 2, 2},
        {"another guild's house, not in a guild", 0, false, 2, 1},
        {"a member", 1, false, 0, 3},
        {"leader holding a fortress", houseLeader | 4, false, 0, 4},
        {"leader with a house", houseLeader, true, 0, 5},
    };
    for (const Case& c : cases) {
        h().open = false;
        HouseWinMsg m;
        m.head(c.guildFlags, 5000, 0, c.ownElsewhere ? 4 : 3).house(4, 0).house(5, 0).house(6, 1, 1500, 0, "용");
        if (c.ownElsewhere) m.house(7, 3);
        feed(m);
        tap(houseRowRect(c.row));
        // Refers into the stored list, which the next feed() replaces, so it is fetched again for
        // each case.
        const GuildHouseEntry& e = *selectedHouse(h());
        const bool offered = guildHouseCanRent(h(), e) || guildHouseCanRenew(h(), e);
        EXPECT_EQ(offered, c.reason == 0) << c.what;
        if (c.reason != 0) {
            EXPECT_EQ(houseRefusal(h(), e), c.reason) << c.what;
        }
        tap(houseActionRect(w()));
        EXPECT_EQ(h().confirming, c.reason == 0) << c.what;
    }
}

TEST(HouseWindowTexts, ReasonsSizesAndLabelsInBothLanguages) {
    const std::pair<int32_t, const char*> reasons[] = {
        {1, "加入军团后才能租用"}, {2, "其他军团已租用"}, {3, "只有军团长可以租用或续租"},
        {4, "占领要塞的军团不能租用"}, {5, "本军团已有基地"}};
    for (const auto& [reason, text] : reasons) EXPECT_EQ(houseRefusalText(reason, true), text);
    EXPECT_EQ(houseRefusalText(5, false), "우리 길드는 이미 하우스가 있어요");
    // Size 0 has no label, 1 is large and 2 medium; 3 and the out-of-range 9 both read as small.
    EXPECT_EQ(houseSizeLabel(0, true), "");
    EXPECT_EQ(houseSizeLabel(1, false), "큰 하우스");
    EXPECT_EQ(houseSizeLabel(2, true), "中型基地");
    EXPECT_EQ(houseSizeLabel(3, true), "小型基地");
    EXPECT_EQ(houseSizeLabel(9, false), "작은 하우스");

    GuildHouse house;
    house.rentDays = 7;
    house.maxDays = 28;
    // The first flag means renewing, the last picks Chinese over Korean. The renewal label names
    // the days it adds, the rent label doesn't.
    EXPECT_EQ(houseActionLabel(house, false, true), "租用");
    EXPECT_EQ(houseActionLabel(house, true, true), "续租（+7天）");
    EXPECT_EQ(houseActionLabel(house, true, false), "기간 늘리기 (+7일)");
    EXPECT_EQ(houseConfirmLabel(true, false), "늘리기");
    EXPECT_EQ(houseConfirmQuestion(house, false, true), "7天，确定租用吗？");
    EXPECT_EQ(houseConfirmQuestion(house, true, false), "7일 늘릴까요?");
    GuildHouseEntry e;
    e.price = 1500;
    EXPECT_EQ(houseConfirmPrice(e, false), "길드 창고 돈 1,500 DN으로");
    EXPECT_EQ(houseConfirmPrice(e, true), "用军团仓库资金 1,500 DN");
    house.rentDays = -3;  // shown as sent
    e.size = 2;
    EXPECT_EQ(housePanelPriceLine(house, e, false), "중간 하우스  ·  -3일에 1,500 DN");

    // Without the in-a-guild bit the header shows the text of reason 1 in place of the guild's
    // name and funds.
    EXPECT_EQ(houseHeaderText(house, true), "加入军团后才能租用");
    house.guildFlags = 1;
    house.ownGuild = "狮子";
    house.funds = 1234567;
    EXPECT_EQ(houseHeaderText(house, true), "本军团：狮子  ·  仓库 1,234,567 DN");
    EXPECT_EQ(houseHeaderText(house, false), "우리 길드: 狮子  ·  창고 1,234,567 DN");
}

TEST(HouseWindowTexts, RowStatesAndTheCountdownFromTheListsArrival) {
    GuildHouse house;
    house.rentDays = 7;
    GuildHouseEntry freeOne, own, other;
    freeOne.price = 1500;
    own.flags = 3;
    own.secondsLeft = 90061;  // 1 day, 1 hour, 1 minute, 1 second
    other.flags = 1;
    other.rentedBy = "老虎";
    other.secondsLeft = 59;
    // The state is "free", "our guild" or, for a house rented by others, the renter's name itself.
    EXPECT_EQ(houseStateText(freeOne, true), "空闲");
    EXPECT_EQ(houseStateText(own, false), "우리 길드");
    EXPECT_EQ(houseStateText(other, true), "老虎");
    EXPECT_EQ(houseRowDetail(house, freeOne, 0, false), "7일에 1,500 DN");
    struct Case {
        const GuildHouseEntry* h;
        double elapsed;
        const char* chinese;
        const char* korean;
    } cases[] = {
        {&own, 0.9, "剩余 1天1小时", "남은 기간 1일 1시간"},
        {&own, 3600.0, "剩余 1天0小时", "남은 기간 1일 0시간"},
        {&own, 3662.0, "剩余 23小时59分钟", "남은 기간 23시간 59분"},
        {&other, 0.0, "剩余 0分钟", "남은 기간 0분"},
        {&other, 100.0, "剩余 0分钟", "남은 기간 0분"},  // run out
    };
    // Traced for the own house: 0.9 s counts as 0; 90061 - 3600 = 86461 is 1 day 0 hours; 90061 -
    // 3662 = 86399 is 23 hours 59 minutes. For the other, 59 - 100 = -41 reads as 0 minutes.
    for (const Case& c : cases) {
        const int64_t left = houseSecondsLeft(*c.h, 50.0, 50.0 + c.elapsed);
        EXPECT_EQ(houseRowDetail(house, *c.h, left, true), c.chinese) << c.elapsed;
        EXPECT_EQ(houseRowDetail(house, *c.h, left, false), c.korean) << c.elapsed;
    }
}

TEST_F(HouseWindowTaps, PricesAndFundsKeepAllSixtyFourBits) {
    // The first two cases differ by one DN at the top of the range, so the comparison has to stay
    // in integers: as doubles both amounts would round to 2^63. The next two fail if a high word
    // gets lost.
    struct Case {
        uint32_t fundsLo, fundsHi, priceLo, priceHi;
        const char* shown;
        bool affordable;
    } cases[] = {
        {0xFFFFFFFFu, 0x7FFFFFFFu, 0xFFFFFFFFu, 0x7FFFFFFFu, "7일에 9,223,372,036,854,775,807 DN", true},
        {0xFFFFFFFEu, 0x7FFFFFFFu, 0xFFFFFFFFu, 0x7FFFFFFFu, "7일에 9,223,372,036,854,775,807 DN", false},
        {0, 1, 1, 0, "7일에 1 DN", true},                      // 4,294,967,296 against 1
        {0xFFFFFFFFu, 0, 0, 1, "7일에 4,294,967,296 DN", false},  // one DN short
        {0, 0, 0, 0x80000000u, "7일에 0 DN", true},            // past i64: negative, shown as 0
    };
    for (const Case& c : cases) {
        h().open = false;
        feed(HouseWinMsg().head(houseLeader, c.fundsLo, c.fundsHi, 1).house(4, 0, c.priceLo, c.priceHi));
        tap(houseRowRect(0));
        const GuildHouseEntry& e = *selectedHouse(h());
        EXPECT_EQ(houseRowDetail(h(), e, 0, false), c.shown) << c.shown;
        // In the last case the price's top bit is set, which makes it the smallest int64, so funds
        // of 0 cover it.
        EXPECT_EQ(houseAffordable(h(), e), c.affordable) << c.shown;
    }
}

}  // namespace
}  // namespace kovrane::test
