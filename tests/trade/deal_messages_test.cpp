// Person-to-person trade at the packet seam: the incoming request and its countdown, the trade window's
// state read whole, the result routing to notice, chat, centred notice and legion storage status line,
// the trade switch answers and the requests they send byte for byte.

#include "trade/Deal.h"
#include "tests/ui/window_support.h"

#include <algorithm>

namespace kovrane::test {
namespace {

// A TradeNotice under construction, opcode first, as Game::onPacket takes it.
struct DealMsg {
    // Builder calls append behind the opcode, so index 1 holds the sub-type and the fields start
    // at index 2.
    std::vector<uint8_t> bytes{102};
    DealMsg& u8(uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    // Low byte first: 1001 is 0x03E9 and goes out as E9 03. The chained calls run left to right,
    // which fixes the byte order.
    DealMsg& u16(uint16_t v) { return u8(static_cast<uint8_t>(v)).u8(static_cast<uint8_t>(v >> 8)); }
    DealMsg& u32(uint32_t v) { return u16(static_cast<uint16_t>(v)).u16(static_cast<uint16_t>(v >> 16)); }
    DealMsg& str(const std::string& s) {
        // The prefix counts bytes, not characters: "李" in UTF-8 becomes 3, 0 and then its three
        // bytes.
        u16(static_cast<uint16_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    // The 17-byte item wire form: id, count, durability, charge, grade, six option bytes.
    DealMsg& item(uint32_t id, uint16_t count) {
        // Id and count vary, the rest is fixed filler. 4 + 2 + 2 + 2 + 1 + 6 gives the 17 bytes on
        // which the cut points in TruncatedStateChangesNothing depend.
        u32(id).u16(count).u16(100).u16(0).u8(2);
        for (int i = 0; i < 6; ++i) u8(static_cast<uint8_t>(i));
        return *this;
    }
};

// The chain returns an lvalue reference to a temporary. std::move lets its byte vector move into
// the returned message before the temporary dies, where a plain return would copy it.
DealMsg dealRequestMsg(uint32_t id, const std::string& name) { return std::move(DealMsg().u8(1).u32(id).str(name)); }
// The sub-type is a parameter because the same code acts differently under 3 and 4. Nothing
// follows the name, so a test that wants the trailing value appends it itself.
DealMsg dealResultMsg(uint8_t sub, uint16_t code, const std::string& name) {
    return std::move(DealMsg().u8(sub).u16(code).str(name));
}

// Narrow link: partner "李", own side confirmed, 500 and 700 DN, own offers from bag cells 4 and 9,
// one partner item.
DealMsg dealStateMsg() {
    DealMsg m;
    // Each pair lists the own side first. The two halves differ (1 and 0, 500 and 700), so a
    // reader that swaps them fails the checks.
    m.u8(2).u32(55).str("李").u8(1).u8(0).u32(500).u32(700);
    // Own offers carry their bag cell before the item; partner offers are bare items, since their
    // bag cell is not sent.
    m.u8(2).u8(4).item(1001, 3).u8(9).item(1002, 1);
    m.u8(1).item(2001, 7);
    return m;
}

// Lines of the chat history holding the notice, with the system prefix of the language.
int dealChatCount(const Game& g, const std::string& text) {
    // The prefix follows the game's current language, so a test must set g->language before it
    // counts lines.
    const std::string line = (g.language == 1 ? "[提示] " : "[알림] ") + text;
    // Counting instead of searching lets a test that expects 1 also catch a notice logged twice.
    return static_cast<int>(std::count_if(g.social.chatLog.begin(), g.social.chatLog.end(),
                                          [&](const ChatLine& l) { return l.text == line; }));
}

struct DealMessages : WindowFixture {
    // The message enters through Game::onPacket, so the opcode dispatch is exercised together with
    // the parsing.
    void feed(const DealMsg& m) { g->onPacket(m.bytes); }
    void feed(const std::vector<uint8_t>& m) { g->onPacket(m); }
};

TEST(DealRules, CentredNoticeAndStatusLineCodes) {
    for (uint16_t code : {4, 5, 14, 15, 17, 18, 20, 21, 24, 40, 41, 44, 64, 65})
        EXPECT_TRUE(dealResultSkipsCentredNotice(code)) << code;
    // These include the direct neighbours of the codes above, such as 13 and 16 around 14 and 15,
    // so a range drawn one too wide fails.
    for (uint16_t code : {0, 1, 3, 6, 13, 16, 19, 22, 23, 25, 39, 42, 43, 45, 63, 66, 69})
        EXPECT_FALSE(dealResultSkipsCentredNotice(code)) << code;
    for (uint16_t code : {26, 31, 32, 33, 34, 70, 71, 73, 74})
        EXPECT_TRUE(dealResultIsStorageStatus(code)) << code;
    // 72 is a hole between 71 and 73, so 70 to 74 cannot be treated as one range.
    for (uint16_t code : {25, 27, 30, 35, 69, 72, 75, 1})
        EXPECT_FALSE(dealResultIsStorageStatus(code)) << code;
}

TEST(DealRules, KeptTradeCellDropsOnlyVanishedOffers) {
    // A trade cell is -1 for none, an index for an own offer, or 100 plus an index for a partner
    // offer. 104 with five partner offers is index 4 and stays; 105 is index 5 and falls to -1,
    // although there are nine own offers.
    struct Case {
        int32_t cell;
        size_t mine, partners;
        int32_t kept;
    } cases[] = {
        {-1, 3, 3, -1}, {0, 1, 0, 0}, {0, 0, 5, -1}, {2, 3, 0, 2}, {3, 3, 9, -1},
        {100, 0, 1, 100}, {100, 5, 0, -1}, {104, 0, 5, 104}, {105, 9, 5, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keptTradeCell(c.cell, c.mine, c.partners), c.kept) << c.cell << " " << c.mine << " " << c.partners;
}

TEST(DealRules, DeclinedTextKeepsTheNameOutOfTheFormat) {
    EXPECT_EQ(dealDeclinedText(1, "王"), "已拒绝 王 的交易请求");
    EXPECT_EQ(dealDeclinedText(0, "王"), "王님의 거래 요청을 거절했어요");
    // A name that looks like printf conversions must come out unchanged, which holds as long as it
    // is passed as text and not as part of the format.
    EXPECT_EQ(dealDeclinedText(0, "%s%n"), "%s%n님의 거래 요청을 거절했어요");
}

TEST(DealRules, ResultValueOnlyForSubTypeFourWithFourBytes) {
    // The value is a little-endian signed 32-bit tail: 10 27 00 00 is 0x2710, so 10000, and four
    // FF bytes are -1. A short tail or another sub-type gives 0 while code and name are still
    // read.
    struct Case {
        uint8_t sub;
        std::vector<uint8_t> tail;
        int32_t value;
    } cases[] = {
        {4, {0x10, 0x27, 0, 0}, 10000},
        {4, {0x10, 0x27, 0}, 0},  // three bytes after the name: no value
        {4, {}, 0},
        {4, {0xFF, 0xFF, 0xFF, 0xFF}, -1},
        {5, {0x10, 0x27, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        DealMsg m = dealResultMsg(c.sub, 17, "安");
        m.bytes.insert(m.bytes.end(), c.tail.begin(), c.tail.end());
        // The reader starts behind opcode and sub-type, because readDealResult gets the sub-type
        // as an argument.
        PacketReader r(m.bytes.data() + 2, m.bytes.size() - 2);
        const DealResult d = readDealResult(r, c.sub);
        EXPECT_EQ(d.code, 17);
        EXPECT_EQ(d.name, "安");
        EXPECT_EQ(d.value, c.value) << int(c.sub) << " with " << c.tail.size() << " bytes";
    }
}

TEST_F(DealMessages, RequestWaitsOrIsDeclinedAtOnceWhenTheSwitchIsOff) {
    struct Case {
        uint8_t tradeSwitch;
        int32_t language;
        bool waits;
        std::string chat;
    } cases[] = {
        {1, 0, true, ""},
        {0, 0, false, "王님의 거래 요청을 거절했어요"},
        {0, 1, false, "已拒绝 王 的交易请求"},
    };
    for (const Case& c : cases) {
        // A new game for each case keeps the earlier request, notice and chat lines out of the
        // checks. The link has to be installed again because it was attached to the game just
        // replaced.
        g = worldGame();
        link.install(*g);
        link.sent.clear();
        g->options.toggles[3] = c.tradeSwitch;
        g->language = c.language;
        feed(dealRequestMsg(0x01020304, "王"));
        // The requester's name enters the protected set in both branches, whether the request
        // waits or is declined.
        EXPECT_TRUE(g->assets.traditionalState.protectedSet.count("王"));
        if (c.waits) {
            EXPECT_EQ(g->trade.deal.requesterId, 0x01020304);
            EXPECT_EQ(g->trade.deal.requesterName, "王");
            EXPECT_FLOAT_EQ(g->trade.deal.requestSeconds, 30.0f);
            EXPECT_TRUE(link.sent.empty());
        } else {
            EXPECT_EQ(g->trade.deal.requesterId, 0);
            ASSERT_EQ(link.sent.size(), 1u);
            // A decline is sub-type 3 followed by the requester's id, low byte first.
            EXPECT_EQ(link.sent[0], frameOf(42, {3, 0x04, 0x03, 0x02, 0x01}));
            EXPECT_EQ(dealChatCount(*g, c.chat), 1);
            EXPECT_TRUE(g->noticeText.empty()) << "no on-screen notice";
        }
    }
}

TEST_F(DealMessages, WaitingRequestIsDeclinedWhenThirtySecondsRunOut) {
    feed(dealRequestMsg(77, "王"));
    g->tickTradeRequest(29.5f);
    EXPECT_TRUE(link.sent.empty());
    EXPECT_EQ(g->trade.deal.requesterId, 77);
    // 29.5 and 0.5 are exact in binary, so the countdown lands on exactly zero. The decline must
    // go out at zero, not first below it.
    g->tickTradeRequest(0.5f);
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0], frameOf(42, {3, 77, 0, 0, 0}));
    EXPECT_EQ(g->trade.deal.requesterId, 0);
    // With the requester id back at 0 a further tick has nothing to decline, which keeps the
    // answer from being sent again.
    g->tickTradeRequest(1.0f);
    EXPECT_EQ(link.sent.size(), 1u) << "declined once";
}

TEST_F(DealMessages, WithdrawalDropsTheRequestOnlyForItsOwnName) {
    // The first pass withdraws the waiting name, the second a different one. The game is not
    // renewed between passes, so window and request are set up again each time.
    for (const std::string& who : {std::string("王"), std::string("李")}) {
        g->trade.deal.windowOpen = true;
        feed(dealRequestMsg(77, "王"));
        feed(dealResultMsg(3, 15, who));
        EXPECT_EQ(g->trade.deal.requesterId, who == "王" ? 0 : 77) << who;
        EXPECT_TRUE(g->trade.deal.windowOpen) << "a withdrawal leaves the window";
        // The notice appears in both passes; the name match decides just whether the waiting
        // request is dropped.
        EXPECT_EQ(g->noticeText, who + "님이 거래 요청을 거뒀어요");
    }
}

TEST_F(DealMessages, FirstStateOpensTheWindowAndClosesWhatItCovers) {
    // Leftovers that the opening state must clear: an open inventory, a player menu, a typed
    // amount and a bag pick.
    g->items.inventoryWindow.open = true;
    g->social.playerMenuTarget = 9;
    g->trade.deal.dnAmount = 40;
    g->trade.deal.selectedBagCell = 3;
    // The waiting request comes from 王 while the trade starts with 李, so opening the window drops
    // a request from somebody else too.
    feed(dealRequestMsg(77, "王"));
    feed(dealStateMsg());
    const DealState& d = g->trade.deal;
    EXPECT_TRUE(d.windowOpen);
    EXPECT_EQ(d.partnerName, "李");
    EXPECT_TRUE(d.myConfirmed);
    EXPECT_FALSE(d.partnerConfirmed);
    EXPECT_EQ(d.myDn, 500);
    EXPECT_EQ(d.partnerDn, 700);
    ASSERT_EQ(d.myOffers.size(), 2u);
    EXPECT_EQ(d.myOffers[0].bagCell, 4);
    EXPECT_EQ(d.myOffers[0].item.itemId, 1001);
    EXPECT_EQ(d.myOffers[0].item.count, 3);
    EXPECT_EQ(d.myOffers[1].bagCell, 9);
    EXPECT_EQ(d.myOffers[1].item.itemId, 1002);
    ASSERT_EQ(d.partnerOffers.size(), 1u);
    EXPECT_EQ(d.partnerOffers[0].itemId, 2001);
    EXPECT_EQ(d.partnerOffers[0].count, 7);
    EXPECT_EQ(d.requesterId, 0);
    // Picks and amount are reset because this state opens the window;
    // LaterStateKeepsPicksButDropsAVanishedOfferCell covers a state that arrives while it is open.
    EXPECT_EQ(d.dnAmount, 0);
    EXPECT_EQ(d.selectedBagCell, -1);
    EXPECT_FALSE(g->items.inventoryWindow.open);
    EXPECT_EQ(g->social.playerMenuTarget, 0u);
}

TEST_F(DealMessages, LaterStateKeepsPicksButDropsAVanishedOfferCell) {
    feed(dealStateMsg());
    // A reference, not a copy, so the checks below see what each further message writes.
    DealState& d = g->trade.deal;
    d.dnAmount = 40;
    d.selectedBagCell = 3;
    // Index 1 is the second own offer, from bag cell 9, which the next state no longer lists.
    d.selectedTradeCell = 1;
    DealMsg one;  // only the first own offer is left, the partner's is gone
    one.u8(2).u32(55).str("李").u8(0).u8(1).u32(0).u32(9).u8(1).u8(4).item(1001, 3).u8(0);
    feed(one);
    // One own offer remains, so index 1 is out of range and becomes -1. The amount and the bag
    // pick do not point into the offer lists and survive.
    EXPECT_EQ(d.selectedTradeCell, -1);
    EXPECT_EQ(d.dnAmount, 40);
    EXPECT_EQ(d.selectedBagCell, 3);
    EXPECT_EQ(d.myOffers.size(), 1u);
    EXPECT_TRUE(d.partnerOffers.empty());
    EXPECT_TRUE(d.partnerConfirmed);
    d.selectedTradeCell = 0;
    feed(one);
    EXPECT_EQ(d.selectedTradeCell, 0) << "an offer still there stays picked";
}

TEST_F(DealMessages, WideLinkReadsCellsAndCountsAsU16) {
    // The flag must be set before the message arrives, since it decides the width of the counts
    // and bag cells.
    g->net.link.wideProtocol = true;
    DealMsg m;
    m.u8(2).u32(55).str("李").u8(0).u8(0).u32(0).u32(0);
    // 420 does not fit in one byte: it is 0x01A4, so a narrow read would not give it back. The
    // item itself keeps its 17 bytes.
    m.u16(1).u16(420).item(1001, 3).u16(1).item(2001, 1);
    feed(m);
    ASSERT_EQ(g->trade.deal.myOffers.size(), 1u);
    EXPECT_EQ(g->trade.deal.myOffers[0].bagCell, 420);
    ASSERT_EQ(g->trade.deal.partnerOffers.size(), 1u);
    EXPECT_EQ(g->trade.deal.partnerOffers[0].itemId, 2001);
}

// A cut anywhere in a state message leaves the last whole state: no half-read offer can be confirmed.
TEST_F(DealMessages, TruncatedStateChangesNothing) {
    feed(dealStateMsg());
    DealMsg next;
    // Flags, money and items differ from the first state wherever the loop checks them, so a
    // partial write shows.
    next.u8(2).u32(55).str("李").u8(1).u8(1).u32(900).u32(800);
    next.u8(1).u8(6).item(1003, 2).u8(2).item(2002, 1).item(2003, 1);
    const DealState before = g->trade.deal;
    // With a three-byte name the cuts fall after the sub-type (2), after the name length (8),
    // between the two confirm flags (12), before the own offer count (21), between bag cell and
    // item (23), inside the item (30) and one byte before the end (74 of 75).
    for (size_t keep : {size_t{2}, size_t{8}, size_t{12}, size_t{21}, size_t{23}, size_t{30}, next.bytes.size() - 1}) {
        feed(std::vector<uint8_t>(next.bytes.begin(), next.bytes.begin() + static_cast<long>(keep)));
        const DealState& d = g->trade.deal;
        EXPECT_TRUE(d.myConfirmed) << keep;
        EXPECT_FALSE(d.partnerConfirmed) << keep;
        EXPECT_EQ(d.myDn, before.myDn) << keep;
        EXPECT_EQ(d.partnerDn, before.partnerDn) << keep;
        ASSERT_EQ(d.myOffers.size(), 2u) << keep;
        EXPECT_EQ(d.myOffers[1].item.itemId, 1002) << keep;
        ASSERT_EQ(d.partnerOffers.size(), 1u) << keep;
        EXPECT_EQ(d.partnerOffers[0].itemId, 2001) << keep;
    }
    // The same message uncut is accepted, so the cut alone caused the refusals above.
    feed(next);
    EXPECT_TRUE(g->trade.deal.partnerConfirmed);
    EXPECT_EQ(g->trade.deal.partnerOffers.size(), 2u);
}

TEST_F(DealMessages, TruncatedFirstStateLeavesTheWindowClosed) {
    g->items.inventoryWindow.open = true;
    feed(dealRequestMsg(77, "王"));
    const DealMsg m = dealStateMsg();
    // One missing byte at the very end must hold back the side effects as well: the inventory
    // stays open and the request keeps waiting, so both may change only after the whole state has
    // been read.
    feed(std::vector<uint8_t>(m.bytes.begin(), m.bytes.end() - 1));
    EXPECT_FALSE(g->trade.deal.windowOpen);
    EXPECT_TRUE(g->trade.deal.myOffers.empty());
    EXPECT_TRUE(g->items.inventoryWindow.open);
    EXPECT_EQ(g->trade.deal.requesterId, 77);
}

TEST_F(DealMessages, EndOfTradeClosesTheWindowAndKeepsTheFigures) {
    feed(dealStateMsg());
    g->trade.deal.selectedTradeCell = 100;
    g->trade.deal.selectedBagCell = 2;
    // Sub-type 3 with code 14 ends the trade. Code 15 under the same sub-type is a withdrawal and
    // leaves the window open.
    feed(dealResultMsg(3, 14, "李"));
    const DealState& d = g->trade.deal;
    EXPECT_FALSE(d.windowOpen);
    EXPECT_TRUE(d.myOffers.empty());
    EXPECT_TRUE(d.partnerOffers.empty());
    // A pick must go together with the lists it points into; 100 would otherwise name a partner
    // offer that no longer exists.
    EXPECT_EQ(d.selectedTradeCell, -1);
    EXPECT_EQ(d.selectedBagCell, -1);
    EXPECT_TRUE(d.myConfirmed);
    EXPECT_EQ(d.myDn, 500);
    EXPECT_EQ(d.partnerName, "李");
    EXPECT_EQ(dealChatCount(*g, "李님과 거래했어요"), 1);
}

// Notice 3 s, one chat line, the centred 2.5 s notice only for the codes and windows that get it.
TEST_F(DealMessages, ResultsGoWhereTheirCodeRoutesThem) {
    struct Case {
        const char* what;
        uint8_t sub;
        uint16_t code;
        bool tradeOpen, mailOpen;
        float seconds;
    } cases[] = {
        {"code 1, mailbox open", 4, 1, false, true, 2.5f},
        {"code 1, nothing open", 4, 1, false, false, 3.0f},
        {"code 3, trade open", 3, 3, true, false, 3.0f},  // the result closes the trade window first
        {"code 3 as sub-type 4, trade open", 4, 3, true, false, 2.5f},
        {"code 14, trade open", 4, 14, true, false, 3.0f},
        {"code 15, mailbox open", 4, 15, false, true, 3.0f},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh game, because the chat count and the notice timer would carry
        // over.
        g = worldGame();
        link.install(*g);
        g->trade.deal.windowOpen = c.tradeOpen;
        g->trade.mail.open = c.mailOpen;
        feed(dealResultMsg(c.sub, c.code, "李"));
        // The expected text comes from the game itself, so this test checks where a result goes,
        // not its wording. The assertion below keeps an empty text from matching an empty notice.
        const std::string text = g->tradeResultText(c.code, "李", 0);
        ASSERT_FALSE(text.empty()) << c.what;
        EXPECT_EQ(g->noticeText, text) << c.what;
        // The duration tells the routes apart: 2.5 means the centred notice was shown, 3.0 that
        // the plain one stayed.
        EXPECT_FLOAT_EQ(g->noticeSeconds, c.seconds) << c.what;
        EXPECT_EQ(dealChatCount(*g, text), 1) << c.what;
    }
}

TEST_F(DealMessages, CodesWithoutTextShowNothing) {
    // With the trade window open a centred notice would be possible, so the silence comes from the
    // codes having no text.
    g->trade.deal.windowOpen = true;
    feed(dealResultMsg(4, 0, "李"));
    feed(dealResultMsg(4, 66, "李"));
    EXPECT_TRUE(g->noticeText.empty());
    EXPECT_TRUE(g->social.chatLog.empty());
}

TEST_F(DealMessages, LegionBankResultsBecomeTheStorageStatusLineWhileItIsOpen) {
    g->now = 12.5f;
    g->trade.legionStorage.open = true;
    feed(dealResultMsg(4, 26, ""));
    EXPECT_EQ(g->trade.legionStorage.statusText, "DN이 너무 많아 받을 수 없어요");
    // The status line is stamped with the game clock at the moment the result arrives.
    EXPECT_FLOAT_EQ(g->trade.legionStorage.statusAt, 12.5f);
    feed(dealResultMsg(4, 69, "王"));  // shown, but not a status line
    EXPECT_EQ(g->trade.legionStorage.statusText, "DN이 너무 많아 받을 수 없어요");
    EXPECT_EQ(g->noticeText, "王님이 군단 창고를 쓰고 있어요");
    g->trade.legionStorage.open = false;
    // Emptied first, so that a status line written while the storage is closed would be noticed.
    g->trade.legionStorage.statusText.clear();
    feed(dealResultMsg(4, 26, ""));
    EXPECT_TRUE(g->trade.legionStorage.statusText.empty());
}

// Codes 20 and 21 set the trade switch; options.txt is rewritten only when the switch changes.
TEST_F(DealMessages, TradeSwitchAnswersSaveOnlyOnAChange) {
    struct Case {
        uint8_t before;
        uint16_t code;
        uint8_t after;
        bool saved;
    } cases[] = {{0, 21, 1, true}, {1, 21, 1, false}, {1, 20, 0, true}, {0, 20, 0, false}};
    for (const Case& c : cases) {
        // A new folder per case starts without options.txt, so an empty read means that nothing
        // was saved.
        PrefsFolder prefs;
        g->options.toggles[3] = c.before;
        feed(dealResultMsg(4, c.code, ""));
        EXPECT_EQ(g->options.toggles[3], c.after) << c.code;
        const std::string file = prefs.read("options.txt");
        if (c.saved)
            EXPECT_NE(file.find(c.after ? "trade 1" : "trade 0"), std::string::npos) << c.code << ": " << file;
        else
            EXPECT_TRUE(file.empty()) << c.code << " with the switch already so";
    }
}

TEST_F(DealMessages, TradeChoiceAsksOnlyAPlayerStillInView) {
    // An entry in entities stands for a player in view; 32 has none, so the second choice sends
    // nothing.
    g->entities[31].id = 31;
    g->onPlayerMenuChoice(31, 3);
    ASSERT_EQ(link.sent.size(), 1u);
    // Menu choice 3 becomes sub-type 1, the request to trade, followed by the player's id.
    EXPECT_EQ(link.sent[0], frameOf(42, {1, 31, 0, 0, 0}));
    g->onPlayerMenuChoice(32, 3);
    EXPECT_EQ(link.sent.size(), 1u) << "a player who left the view is not asked";
}

}  // namespace
}  // namespace kovrane::test
