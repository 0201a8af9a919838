#include "LocalWorldFixture.h"

#include "hud/HudMenuRects.h"
#include "net/Messages.h"
#include "net/Packet.h"
#include "trade/ExchangeProtocol.h"
#include "ui/Scopes.h"

#include <algorithm>
#include <ctime>
#include <optional>

// The exchange, the legion storage, trade notices and the fortress war end to end against the fake game server: the
// quick menu's exchange entry goes out as the state request, the server's state opens the exchange and the first page
// is asked for; purchases, listings and the settlement box move DN and items as the server keeps them; the legion
// storage, Rowan's trade request and the war announcements reach the client's state and chat. Requests are compared
// byte for byte in the server's log.
namespace kovrane {
namespace {

using test::FakeGameProcess;

struct TradeWorld : test::LocalWorldFixture {
    std::optional<FakeGameProcess> fake;

    bool settle(const std::function<bool()>& done) { return worldFramesUntil(done, 15000); }
    void enter() {
        fake.emplace();
        ASSERT_NO_FATAL_FAILURE(enterWorld(*fake));
        ASSERT_TRUE(settle([&] {
            return g.entities.count(1001) && g.items.money == 5000 && g.items.bag[3].itemId == 904 &&
                   g.trade.fortress.fortresses.size() == 3;
        }));
    }
    std::vector<std::string> requests(const std::string& opcodeAndStart, size_t count) const {
        return fake->waitFor("request " + opcodeAndStart, count, 10000);
    }
    std::string lastEvent(const std::string& prefix) const {
        const std::vector<std::string> lines = fake->waitFor("event " + prefix, 1, 10000);
        return lines.empty() ? std::string() : lines.back();
    }
    bool chatHolds(const std::string& text) const {
        for (const ChatLine& l : g.social.chatLog)
            if (l.text.find(text) != std::string::npos) return true;
        return false;
    }
    // A finger tap on the centre of a HUD rect in UI units (laid out in the units' scope), touch layout.
    void fingerTap(const std::function<Rect()>& units, int64_t finger) {
        Rect r;
        {
            UiScaleScope scope;
            r = unitsToPixels(units());
        }
        const float x = (static_cast<float>(g.viewOffsetX) + static_cast<float>(r.x + r.w / 2) * g.uiScale) /
                        static_cast<float>(g.windowW);
        const float y = (static_cast<float>(g.viewOffsetY) + static_cast<float>(r.y + r.h / 2) * g.uiScale) /
                        static_cast<float>(g.windowH);
        g.handleEvent(test::finger(SDL_FINGERDOWN, finger, x, y));
        worldFrame();
        g.handleEvent(test::finger(SDL_FINGERUP, finger, x, y));
        worldFrame();

    }
    size_t logCount(const std::string& prefix) const {
        size_t n = 0;
        for (const std::string& l : fake->lines()) n += l.rfind(prefix, 0) == 0;
        return n;
    }
    int32_t bagCount(int32_t itemId) const {
        int32_t n = 0;
        for (const ItemRecord& r : g.items.bag) n += r.itemId == itemId ? r.count : 0;
        return n;
    }
};

TEST_F(TradeWorld, TheQuickMenuOpensTheExchangeAndABuyMovesMoneyAndItem) {
    ASSERT_NO_FATAL_FAILURE(enter());
    g.control.mouseInUse = false;
    worldFrame();
    ASSERT_EQ(pcLayout, 0) << "the touch layout";

    fingerTap([] { return hud::menuButtonRect(6); }, 7);
    ASSERT_TRUE(g.hud.moreMenuOpen);
    fingerTap([] { return hud::quickMenuButtonRect(1); }, 8);
    // The state request first; a slow frame may already have answered it with the first list request.
    const std::vector<std::string> first = requests("49 ", 1);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.front(), "request 49 01") << "the state request, nothing before it";
    ASSERT_TRUE(settle([&] { return g.trade.exchange.open && !g.trade.exchange.marketRows.empty(); }));
    EXPECT_FALSE(g.hud.moreMenuOpen);
    // The first page: every category, no search text, levels 0-500, every class, newest first, page 0.
    EXPECT_EQ(requests("49 02", 1), std::vector<std::string>{"request 49 020000000000f401ff000000"});
    EXPECT_EQ(lastEvent("exchange page"), "event exchange page 0 rows 20 of 52");

    const ExchangeState& ex = g.trade.exchange;
    EXPECT_EQ(ex.placeFortressId, 1);
    EXPECT_EQ(ex.placeLegion, "서리 군단");
    EXPECT_EQ(ex.taxRate, 5);
    EXPECT_TRUE(ex.inTown);
    EXPECT_EQ(ex.listingMax, 10);
    EXPECT_EQ(ex.dailyLimit, 200000);
    EXPECT_EQ(ex.dailyLeft, 200000);
    EXPECT_EQ(ex.accumulatedTax, 12500);
    EXPECT_EQ(ex.totalResults, 52);
    ASSERT_EQ(ex.marketRows.size(), 20u);
    EXPECT_GT(ex.marketRows[0].id, ex.marketRows[19].id) << "newest first";
    EXPECT_GE(ex.marketRows[0].id, int64_t{1} << 32) << "ids use the high half";
    EXPECT_EQ(g.fortressName(ex.placeFortressId), "빛의 요새");

    // A later page of potions only, cheapest first: every row is a potion and the prices rise.
    g.trade.exchange.category = 5;
    g.trade.exchange.sortOrder = 1;
    g.trade.exchange.requestPage = 0;
    g.refreshExchange();
    ASSERT_TRUE(settle([&] { return logCount("request 49 02") == 2 && !g.trade.exchange.requestPending; }));
    {
        const std::vector<std::string> lines = requests("49 02", 2);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines.back(), "request 49 020500000000f401ff010000");
    }
    ASSERT_FALSE(ex.marketRows.empty());
    for (size_t i = 0; i < ex.marketRows.size(); ++i) {
        const int32_t id = ex.marketRows[i].item.itemId;
        EXPECT_TRUE(id == 901 || id == 902 || id == 903 || id == 904 || id == 931) << id;
        if (i > 0) {
            EXPECT_LE(ex.marketRows[i - 1].price, ex.marketRows[i].price);
        }
    }

    // Buying the cheapest listing whole: its price leaves the purse and its items land in the bag.
    const ExchangeListing row = ex.marketRows[0];
    ASSERT_LE(row.price, 5000);
    const int32_t before = bagCount(row.item.itemId);
    g.sendExchangeBuy(msg::ExchangeRequest, row.id, row.item.itemId, static_cast<uint32_t>(row.price), false, 0);
    ASSERT_TRUE(settle([&] { return g.items.money == 5000 - row.price; }));
    ASSERT_TRUE(settle([&] { return bagCount(row.item.itemId) == before + row.item.count; }));
    EXPECT_TRUE(settle([&] { return g.trade.exchange.dailyLeft == 200000 - row.price; }));
    EXPECT_TRUE(chatHolds(row.seller + "님의 ")) << "the purchase's result text in the chat";
    EXPECT_NE(lastEvent("exchange bought").find(" for " + std::to_string(row.price) + " money " +
                                                std::to_string(5000 - row.price)),
              std::string::npos);
    // Code 15 asks for the page again; the bought listing is gone from it.
    ASSERT_TRUE(settle([&] { return logCount("request 49 02") == 3 && !g.trade.exchange.requestPending; }));
    for (const ExchangeListing& r : ex.marketRows) EXPECT_NE(r.id, row.id);

    // Two potions of the cheapest stack bought at its unit price: the purse pays for two, the listing keeps the rest.
    const ExchangeListing stack = ex.marketRows[0];
    ASSERT_GE(stack.item.count, 3);
    ASSERT_EQ(stack.price % stack.item.count, 0) << "stacks are priced by the unit";
    const int32_t unit = stack.price / stack.item.count;
    const int64_t moneyBefore = g.items.money;
    const int32_t stackBefore = bagCount(stack.item.itemId);
    const size_t pages = logCount("request 49 02");
    g.sendExchangeBuy(msg::ExchangeRequest, stack.id, stack.item.itemId, static_cast<uint32_t>(unit), true, 2);
    ASSERT_TRUE(settle([&] { return g.items.money == moneyBefore - 2 * unit; }));
    ASSERT_TRUE(settle([&] { return bagCount(stack.item.itemId) == stackBefore + 2; }));
    ASSERT_TRUE(settle([&] { return logCount("request 49 02") == pages + 1 && !g.trade.exchange.requestPending; }));
    const auto left = std::find_if(ex.marketRows.begin(), ex.marketRows.end(),
                                   [&](const ExchangeListing& r) { return r.id == stack.id; });
    ASSERT_NE(left, ex.marketRows.end());
    EXPECT_EQ(left->item.count, stack.item.count - 2);
    EXPECT_EQ(left->price, stack.price - 2 * unit);

    // Buying the whole listing again is refused as sold, and nothing moves.
    g.sendExchangeBuy(msg::ExchangeRequest, row.id, row.item.itemId, static_cast<uint32_t>(row.price), false, 0);
    EXPECT_EQ(lastEvent("exchange result 9 "), "event exchange result 9 0 0 0");
    EXPECT_TRUE(settle([&] { return chatHolds("이미 팔렸거나 내려간 물건이에요."); }));
    EXPECT_EQ(g.items.money, moneyBefore - 2 * unit);
}

TEST_F(TradeWorld, AListingIsSoldIntoTheSettlementBoxAndCollected) {
    ASSERT_NO_FATAL_FAILURE(enter());
    g.toggleExchange();
    ASSERT_TRUE(settle([&] { return g.trade.exchange.open; }));

    // Four of the ten dried meats in bag cell 3 for 1,000 DN: the stack shrinks and the listing counts.
    g.sendExchangeListing(msg::ExchangeRequest, 3, 904, 4, 1000);
    EXPECT_EQ(requests("49 03", 1), std::vector<std::string>{"request 49 030388030400e8030000"});
    ASSERT_TRUE(settle([&] { return g.trade.exchange.ownListings.size() == 1; }));
    EXPECT_TRUE(settle([&] { return g.items.bag[3].count == 6; }));
    EXPECT_EQ(g.trade.exchange.listingCount, 1);
    EXPECT_EQ(g.trade.exchange.ownListings[0].price, 1000);
    EXPECT_EQ(g.trade.exchange.ownListings[0].item.count, 4);
    EXPECT_EQ(g.trade.exchange.ownListings[0].taxRate, 5);

    // Sold to 하람: 5 % of 1,000 is the tax, 950 DN wait in the box; code 16 makes the client ask for the state.
    const size_t stateRequests = requests("49 01", 1).size();
    g.sendChatLine("/sold");
    ASSERT_TRUE(settle([&] { return g.trade.exchange.settlement.size() == 1; }));
    const SettlementRow entry = g.trade.exchange.settlement[0];
    EXPECT_EQ(entry.kind, 1);
    EXPECT_EQ(entry.price, 1000);
    EXPECT_EQ(entry.tax, 50);
    EXPECT_EQ(entry.amount, 950);
    EXPECT_EQ(entry.buyer, "하람");
    EXPECT_FALSE(entry.hasItem);
    EXPECT_TRUE(settle([&] { return g.trade.exchange.ownListings.empty() && g.trade.exchange.accumulatedTax == 12550; }));
    EXPECT_TRUE(chatHolds("세금 50 DN을 뺀 950 DN이 정산함에 있어요."));
    EXPECT_EQ(requests("49 01", stateRequests + 1).size(), stateRequests + 1) << "code 16 asked for the state";

    // Collecting the entry puts its 950 DN into the purse.
    g.send(exchangeIdRequest(6, entry.id));
    ASSERT_TRUE(settle([&] { return g.items.money == 5950; }));
    EXPECT_TRUE(settle([&] { return g.trade.exchange.settlement.empty(); }));
    EXPECT_EQ(lastEvent("exchange collected"), "event exchange collected 950 0 money 5950");
    EXPECT_TRUE(chatHolds("정산함에서 950 DN, 물건 0개를 찾았어요."));

    // While a bag-tool operation holds the item lock the link drops a listing; the server never hears of it.
    g.net.link.itemOpLock = true;
    g.sendExchangeListing(msg::ExchangeRequest, 3, 904, 1, 500);
    for (int i = 0; i < 30; ++i) worldFrame();
    g.net.link.itemOpLock = false;
    EXPECT_EQ(logCount("request 49 03"), 1u);
    EXPECT_EQ(g.items.bag[3].count, 6);

    // A server that leaves the market unanswered hears the request and its three repeats, then nothing more.
    g.sendChatLine("/nopages");
    ASSERT_EQ(lastEvent("exchange pages"), "event exchange pages silent");
    const size_t answered = logCount("request 49 02");
    g.trade.exchange.requestPage = 1;
    g.trade.exchange.retries = 0;
    g.refreshExchange();
    // Counted in game time (16 ms a frame), not wall time: a slow build takes as many frames.
    const auto givenUp = [&] { return g.trade.exchange.retries == 3 && !g.trade.exchange.requestPending; };
    for (int i = 0; i < 500 && !givenUp(); ++i) worldFrame();
    ASSERT_TRUE(givenUp());
    for (int i = 0; i < 120; ++i) worldFrame();  // two more seconds of game time
    EXPECT_EQ(logCount("request 49 02"), answered + 4);
    EXPECT_EQ(logCount("event exchange page unanswered 1"), 4u);
    g.sendChatLine("/nopages");
    {
        const std::vector<std::string> lines = fake->waitFor("event exchange pages", 2);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines.back(), "event exchange pages answered");
    }

    // A withdrawn listing waits in the settlement box with its item; collecting everything brings it back to the bag.
    g.sendExchangeListing(msg::ExchangeRequest, 3, 904, 2, 300);
    ASSERT_TRUE(settle([&] { return g.trade.exchange.ownListings.size() == 1 && g.items.bag[3].count == 4; }));
    g.send(exchangeIdRequest(4, g.trade.exchange.ownListings[0].id));
    ASSERT_TRUE(settle([&] { return g.trade.exchange.settlement.size() == 1 && g.trade.exchange.ownListings.empty(); }));
    EXPECT_EQ(g.trade.exchange.settlement[0].kind, 3);
    EXPECT_TRUE(g.trade.exchange.settlement[0].hasItem);
    EXPECT_EQ(g.trade.exchange.settlement[0].item.itemId, 904);
    EXPECT_EQ(g.trade.exchange.settlement[0].item.count, 2);
    EXPECT_EQ(g.trade.exchange.listingCount, 0);
    g.send(exchangeRequest(7));
    ASSERT_TRUE(settle([&] { return g.items.bag[3].count == 6 && g.trade.exchange.settlement.empty(); }));
    EXPECT_EQ(g.items.money, 5950);
    EXPECT_TRUE(settle([&] { return chatHolds("정산함에서 0 DN, 물건 1개를 찾았어요."); }));

    // Outside a town the state says so and a listing is refused with code 1; the bag keeps its items.
    g.sendChatLine("/notown");
    ASSERT_TRUE(settle([&] { return !g.trade.exchange.inTown; }));
    g.sendExchangeListing(msg::ExchangeRequest, 3, 904, 1, 500);
    EXPECT_EQ(lastEvent("exchange result 1 "), "event exchange result 1 0 0 0");
    EXPECT_TRUE(settle([&] { return chatHolds("거래소는 마을 안에서만 열 수 있어요."); }));
    EXPECT_EQ(g.items.bag[3].count, 6);
}

TEST_F(TradeWorld, LegionStorageTradeRequestAndTheWar) {
    ASSERT_NO_FATAL_FAILURE(enter());
    const std::vector<Fortress>& forts = g.trade.fortress.fortresses;
    EXPECT_EQ(forts[0].name, "빛의 요새");
    EXPECT_EQ(forts[0].ownerLegion, "서리 군단");
    EXPECT_EQ(forts[1].ownerLegion, "달빛");
    EXPECT_EQ(forts[2].ownerLegionId, 0);
    EXPECT_FALSE(forts[0].warActive);

    // A member's visit: contents, funds and name arrive; putting potions in moves them, taking out is refused.
    g.sendChatLine("/legion member");
    ASSERT_TRUE(settle([&] { return g.trade.legionStorage.open; }));
    const LegionStorage& ls = g.trade.legionStorage;
    EXPECT_EQ(ls.funds, 150000);
    EXPECT_EQ(ls.legionName, "서리 군단");
    EXPECT_EQ(ls.rank, 0);
    EXPECT_EQ(ls.cells[1].itemId, 901);
    EXPECT_EQ(ls.cells[1].count, 50);
    EXPECT_EQ(ls.size.openCells, 48) << "the narrow protocol's storage";
    g.sendLegionPut(msg::LegionStorageRequest, 0, 5);
    EXPECT_EQ(requests("37 01", 1), std::vector<std::string>{"request 37 01000500"});
    ASSERT_TRUE(settle([&] { return ls.cells[1].count == 55 && g.items.bag[0].count == 25; }));
    g.sendLegionTake(msg::LegionStorageRequest, 1, 5);
    EXPECT_EQ(lastEvent("legion take"), "event legion take refused 70 0");
    ASSERT_TRUE(settle([&] { return chatHolds("군단 창고에서 꺼내는 것은 군단장만 할 수 있어요"); }));
    EXPECT_EQ(ls.statusText, "군단 창고에서 꺼내는 것은 군단장만 할 수 있어요");
    EXPECT_EQ(ls.cells[1].count, 55);

    // A deposit through the money dialog: 1,200 DN leave the purse and join the funds.
    g.trade.legionStorage.dnDialog = 3;
    g.trade.legionStorage.dnText = "1200";
    g.confirmLegionMoney();
    EXPECT_EQ(requests("37 03", 1), std::vector<std::string>{"request 37 03b0040000"});
    ASSERT_TRUE(settle([&] { return ls.funds == 151200 && g.items.money == 3800; }));

    // Rowan's trade request while "trade" is off is declined at once, and the server hears it.
    g.options.toggles[3] = 0;
    g.sendChatLine("/traderq");
    ASSERT_TRUE(settle([&] { return chatHolds("Rowan님의 거래 요청을 거절했어요"); }));
    EXPECT_EQ(requests("42 ", 1), std::vector<std::string>{"request 42 03e9030000"});
    EXPECT_EQ(lastEvent("trade declined"), "event trade declined 1001");
    EXPECT_EQ(g.trade.deal.requesterId, 0);

    // The war: banners and chat lines, and the fortress's timer running down from 30 minutes.
    g.sendChatLine("/war");
    ASSERT_TRUE(settle([&] { return chatHolds("빛의 요새 포트리스전이 시작됐어요!"); }));
    EXPECT_TRUE(chatHolds("[달빛] 길드가 포트리스전을 신청했어요"));
    EXPECT_TRUE(chatHolds("빛의 요새 포트리스전이 10분 뒤에 시작돼요!"));
    ASSERT_TRUE(settle([&] { return forts[0].warActive; }));
    EXPECT_GT(forts[0].secondsLeft, 1790.0f);
    EXPECT_LE(forts[0].secondsLeft, 1800.0f);
    EXPECT_FALSE(g.trade.fortress.banners.empty());

    // Its end names the guild that holds the fortress (no "ends in 0 minutes") and pays the collected tax into the
    // legion storage, which the open window shows.
    g.sendChatLine("/war end");
    ASSERT_TRUE(settle([&] { return chatHolds("요새 세금 12,500 DN이 군단 창고에 들어왔어요"); }));
    EXPECT_TRUE(chatHolds("포트리스전이 끝났어요. [서리 군단] 길드가 이겨서 포트리스를 가졌어요"));
    EXPECT_FALSE(chatHolds("뒤에 끝나요"));
    EXPECT_TRUE(settle([&] { return ls.funds == 163700 && !forts[0].warActive; }));
}

// The fortress window's pages as the server opens them, and its requests answered as the owning guild's leader: the
// rates change the exchange's tax, an application for another fortress is refused, and a war date within the week
// is set in the list.
TEST_F(TradeWorld, FortressPagesRatesApplicationAndWarDate) {
    ASSERT_NO_FATAL_FAILURE(enter());
    g.sendChatLine("/guild");
    ASSERT_EQ(fake->waitFor("event guild data 301", 1, 10000).size(), 1u);

    g.sendChatLine("/fortress tax");
    ASSERT_TRUE(settle([&] { return g.trade.fortress.page == 4; }));
    const FortressState& f = g.trade.fortress;
    EXPECT_EQ(f.fortressId, 1);
    EXPECT_EQ(f.taxPermille, 10);
    EXPECT_EQ(f.exchangeRate, 5);
    EXPECT_EQ(f.legionFunds, 150000);
    EXPECT_EQ(f.shopRate, 5);
    EXPECT_EQ(f.shopRateMax, 10);
    EXPECT_EQ(f.pendingTax, 12500);
    EXPECT_EQ(f.pendingTaxMinutes, 90);

    // Shop rate 7 and exchange rate 8: both announced, and the exchange's tax follows.
    g.send(makePacket(msg::FortressRequest, std::vector<uint8_t>{5, 1, 0, 7, 0, 8, 0}));
    const std::string leader = "[서리 군단] 길드 " + g.ownName + " 길드장이 ";
    ASSERT_TRUE(settle([&] { return chatHolds(leader + "거래소 세율을 8%로 바꿨어요"); }));
    EXPECT_TRUE(chatHolds(leader + "상점 세율을 7%로 바꿨어요"));
    g.toggleExchange();
    ASSERT_TRUE(settle([&] { return g.trade.exchange.open; }));
    EXPECT_EQ(g.trade.exchange.taxRate, 8);
    // The blacksmith's shop stands in the same place: its goods now carry 7 %.
    g.sendChatLine("/shop");
    ASSERT_TRUE(settle([&] { return g.items.shopPrices.count(920) != 0; }));
    EXPECT_EQ(g.items.shopPrices.at(920), 321u) << "300 DN and the 7 % tax";
    EXPECT_EQ(g.trade.localFortressTax.rate, 7);
    EXPECT_EQ(g.trade.localFortressTax.fortress, 1);
    // An exchange rate above 10 is refused naming the highest.
    g.send(makePacket(msg::FortressRequest, std::vector<uint8_t>{5, 1, 0, 7, 0, 11, 0}));
    ASSERT_TRUE(settle([&] { return chatHolds("거래소 세율은 1~10% 사이예요"); }));

    // 서리 군단 holds a fortress, so it may not apply to attack 달빛 요새.
    g.sendChatLine("/fortress");
    ASSERT_TRUE(settle([&] { return g.trade.fortress.page == 3 && g.trade.fortress.ownerLegion == "달빛"; }));
    EXPECT_EQ(f.fortressId, 2);
    g.send(makePacket(msg::FortressRequest, std::vector<uint8_t>{1, 2, 0}));
    ASSERT_TRUE(settle([&] { return chatHolds("포트리스를 가진 길드는 신청할 수 없어요"); }));

    // The war date page starts from today; three days on at 21:00 is set, nine days on is too far.
    g.sendChatLine("/fortress date");
    ASSERT_TRUE(settle([&] { return g.trade.fortress.page == 5; }));
    std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    EXPECT_EQ(f.baseYear, today.tm_year + 1900);
    EXPECT_EQ(f.baseMonth, today.tm_mon + 1);
    EXPECT_EQ(f.baseDay, today.tm_mday);
    auto daysOn = [&](int days) {
        std::tm d = today;
        d.tm_mday += days;
        d.tm_hour = 12;
        d.tm_isdst = -1;
        std::mktime(&d);
        return d;
    };
    auto dateRequest = [](const std::tm& d) {
        const int year = d.tm_year + 1900;
        return makePacket(msg::FortressRequest,
                          std::vector<uint8_t>{3, 1, 0, static_cast<uint8_t>(year & 0xFF), static_cast<uint8_t>(year >> 8),
                                               static_cast<uint8_t>(d.tm_mon + 1), static_cast<uint8_t>(d.tm_mday), 21});
    };
    const std::tm inThree = daysOn(3);
    g.send(dateRequest(inThree));
    ASSERT_TRUE(settle([&] {
        return chatHolds("포트리스전 날짜를 " + std::to_string(inThree.tm_year + 1900) + "년 " +
                         std::to_string(inThree.tm_mon + 1) + "월 " + std::to_string(inThree.tm_mday) + "일 21시로 정했어요");
    }));
    ASSERT_TRUE(settle([&] {
        return f.fortresses[0].warMonth == inThree.tm_mon + 1 && f.fortresses[0].warDay == inThree.tm_mday;
    }));
    EXPECT_EQ(f.fortresses[0].warHour, 21);
    g.send(dateRequest(daysOn(9)));
    ASSERT_TRUE(settle([&] { return chatHolds("포트리스전은 최대 7일까지 미룰 수 있어요"); }));
}

// On the wide protocol the legion storage brings its size tail and takes 16-bit cell numbers; its "+" cells are
// bought from the funds.
TEST_F(TradeWorld, TheWideLegionStorageGrowsFromItsFunds) {
    fake.emplace(std::vector<std::string>{"--inventory", "wide"});
    ASSERT_NO_FATAL_FAILURE(enterWorld(*fake));
    ASSERT_TRUE(settle([&] { return g.net.link.wideProtocol && g.items.bag[6].itemId == 911; }));
    const int32_t stones = g.items.bag[6].count;
    ASSERT_EQ(stones, 7);

    g.sendChatLine("/legion");
    ASSERT_TRUE(settle([&] { return g.trade.legionStorage.open; }));
    const LegionStorage& ls = g.trade.legionStorage;
    EXPECT_EQ(ls.rank, 2);
    EXPECT_EQ(ls.size.openCells, 54);
    EXPECT_EQ(ls.size.cellLimit, 120);
    EXPECT_EQ(ls.size.expandPrice, 30000);
    EXPECT_TRUE(ls.size.expandable);

    g.sendLegionPut(msg::LegionStorageRequest, 6, stones);
    {
        const std::vector<std::string> lines = requests("37 01", 1);
        ASSERT_GE(lines.size(), 1u);
        EXPECT_EQ(lines.back(), "request 37 0106000700");
    }
    ASSERT_TRUE(settle([&] { return ls.cells[9].count == 99 + stones && g.items.bag[6].isEmpty(); }));

    g.send(makePacket(msg::BagExpandRequest, std::vector<uint8_t>{3}));
    ASSERT_TRUE(settle([&] { return ls.size.openCells == 60; }));
    EXPECT_EQ(ls.funds, 120000);
    EXPECT_EQ(ls.size.expandPrice, 40000);
    EXPECT_EQ(lastEvent("legion expand"), "event legion expand 60 funds 120000");

    // The leader takes the stones back out.
    g.sendLegionTake(msg::LegionStorageRequest, 9, 10);
    {
        const std::vector<std::string> lines = requests("37 02", 1);
        ASSERT_GE(lines.size(), 1u);
        EXPECT_EQ(lines.back(), "request 37 0209000a00");
    }
    ASSERT_TRUE(settle([&] { return ls.cells[9].count == 89 + stones && bagCount(911) == 10; }));
}

}  // namespace
}  // namespace kovrane
