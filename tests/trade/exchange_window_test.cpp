// The exchange window: the place line and tab labels, the buy tab's layout, the purchase figures at
// their bounds, the search text's edits, the frame's click dispatch and back key, the buy tab's taps
// as requests byte for byte, the search field's keys, and the drawn tabs on the software renderer.

#include "net/Messages.h"
#include "trade/ExchangeBuy.h"
#include "trade/ExchangeWindow.h"
#include "tests/ui/kit_fixture.h"
#include "tests/ui/window_support.h"
#include "ui/Widgets.h"

#include <cstdio>
#include <cstring>

namespace kovrane::test {
namespace {

using ExwinBytes = std::vector<uint8_t>;

// --- The place line and the tabs ---

ExchangeState exwinPlace(bool inTown, bool isTown, int32_t fortressId, const std::string& legion, int64_t tax) {
    // The rate of 7 and the 45 minutes are fixed so that the expected lines can be written out. A
    // negative tax means there is no figure to show.
    ExchangeState ex;
    ex.inTown = inTown;
    ex.placeIsTown = isTown;
    ex.placeFortressId = fortressId;
    ex.placeLegion = legion;
    ex.taxRate = 7;
    ex.accumulatedTax = tax;
    ex.settleMinutes = 45;
    return ex;
}

// The town test comes first and hides all the rest. A fortress id of 0 or an empty legion name
// gives the ownerless form. The tax part needs a fortress id other than 0 and a tax of 0 or more,
// but no legion name, so an ownerless place with a fortress still shows its 0.
TEST(ExchangePlaceLine, EveryFormInBothLanguages) {
    struct Case {
        const char* what;
        ExchangeState ex;
        std::string fortress;
        const char* chinese;
        const char* korean;
    };
    const Case cases[] = {
        {"outside a town, whatever the fortress", exwinPlace(false, true, 3, "雄狮", 1200), "黑石",
         "城镇外 · 仅可浏览", "마을 밖 · 구경만"},
        {"a held town", exwinPlace(true, true, 3, "雄狮", -1), "黑石", "本城镇：黑石要塞（军团 雄狮）· 税率 7%",
         "이 마을: 黑石 포트리스 (군단 雄狮) · 세율 7%"},
        {"a held place that is not a town", exwinPlace(true, false, 3, "雄狮", -1), "黑石",
         "此处：黑石要塞（军团 雄狮）· 税率 7%", "이곳: 黑石 포트리스 (군단 雄狮) · 세율 7%"},
        {"no fortress", exwinPlace(true, true, 0, "雄狮", -1), "黑石", "本城镇：无主 · 税率 7%",
         "이 마을: 주인 없음 · 세율 7%"},
        {"no legion name", exwinPlace(true, false, 3, "", -1), "黑石", "此处：无主 · 税率 7%",
         "이곳: 주인 없음 · 세율 7%"},
        {"a fortress the list lacks", exwinPlace(true, true, 9, "雄狮", -1), "", "本城镇：要塞（军团 雄狮）· 税率 7%",
         "이 마을:  포트리스 (군단 雄狮) · 세율 7%"},
        {"tax gathered", exwinPlace(true, true, 3, "雄狮", 1234567), "黑石",
         "本城镇：黑石要塞（军团 雄狮）· 税率 7% · 累计税金 1,234,567 DN（45分钟后结算）",
         "이 마을: 黑石 포트리스 (군단 雄狮) · 세율 7% · 쌓인 세금 1,234,567 DN (45분 뒤 정산)"},
        {"no tax gathered yet: 0 shows", exwinPlace(true, false, 3, "", 0), "黑石",
         "此处：无主 · 税率 7% · 累计税金 0 DN（45分钟后结算）", "이곳: 주인 없음 · 세율 7% · 쌓인 세금 0 DN (45분 뒤 정산)"},
        {"tax without a fortress", exwinPlace(true, true, 0, "雄狮", 500), "", "本城镇：无主 · 税率 7%",
         "이 마을: 주인 없음 · 세율 7%"},
    };
    for (const Case& c : cases) {
        // The fortress name is looked up by the caller and passed in, so an empty one stands for
        // an id the list does not have. The last argument picks Chinese when true and Korean when
        // false.
        EXPECT_EQ(exchangePlaceLine(c.ex, c.fortress, true), c.chinese) << c.what;
        EXPECT_EQ(exchangePlaceLine(c.ex, c.fortress, false), c.korean) << c.what;
    }
}

// Both names carry percent signs. Used as a format, the legion's %d would read an argument that
// was not passed and its %% would shrink to one sign; the line has to show each name letter for
// letter.
TEST(ExchangePlaceLine, ANameIsNeverReadAsAFormat) {
    const ExchangeState ex = exwinPlace(true, true, 3, "%s%d%%", -1);
    EXPECT_EQ(exchangePlaceLine(ex, "%d", true), "本城镇：%d要塞（军团 %s%d%%）· 税率 7%");
}

// The sell tab shows its count and maximum, while the box's number is left out at 0 and appears
// from 1 on.
TEST(ExchangeTabs, LabelsCarryTheCountsAndTheBoxOnlyANonZeroOne) {
    ExchangeState ex;
    ex.listingCount = 3;
    ex.listingMax = 12;
    EXPECT_EQ(exchangeTabLabel(ex, 0, true), "购买");
    EXPECT_EQ(exchangeTabLabel(ex, 0, false), "사기");
    EXPECT_EQ(exchangeTabLabel(ex, 1, true), "出售 3/12");
    EXPECT_EQ(exchangeTabLabel(ex, 1, false), "팔기 3/12");
    EXPECT_EQ(exchangeTabLabel(ex, 2, true), "结算箱");
    ex.settlementCount = 1;
    EXPECT_EQ(exchangeTabLabel(ex, 2, true), "结算箱 1");
    EXPECT_EQ(exchangeTabLabel(ex, 2, false), "정산함 1");
}

// --- The buy tab's layout ---

TEST(ExchangeBuyLayout, WidthsFollowTheSafeAreaWithinTheirBounds) {
    struct Case {
        int32_t L, R;
        int32_t F1, F2, B;
    };
    const Case cases[] = {
        {48, 1088, 105, 89, 399},   // 1136 wide
        {48, 912, 96, 84, 311},     // 960: both widths at their floors
        {48, 1552, 136, 116, 631},  // 1600: both at their ceilings
    };
    for (const Case& c : cases) {
        // The third argument is the screen's width, the right edge plus the 48 kept free beside
        // it: 1088 + 48 = 1136.
        const ExchangeBuyLayout l = exchangeBuyLayout(exchangeFrame(c.L, c.R, c.R + 48));
        EXPECT_EQ(l.F1, c.F1) << c.R;
        EXPECT_EQ(l.F2, c.F2) << c.R;
        EXPECT_EQ(l.B, c.B) << c.R;
    }
    // At 1136 the top line fills 250 to 1060 with gaps of 10: the field ends at 616, the filters
    // start at 626, 741 and 856, and the button runs from 971 to 1060. A change to one width has
    // to be taken up by another or the line no longer ends at 1060.
    const ExchangeBuyLayout l = exchangeBuyLayout(exchangeFrame(48, 1088, 1136));
    EXPECT_EQ(exchangeSearchFieldRect(l), (Rect{250, 166, 366, 54}));
    EXPECT_EQ(exchangeFilterRect(l, 0), (Rect{626, 166, 105, 54}));
    EXPECT_EQ(exchangeFilterRect(l, 2), (Rect{856, 166, 105, 54}));
    EXPECT_EQ(exchangeSearchButtonRect(l), (Rect{971, 166, 89, 54}));
    EXPECT_EQ(exchangeRowRect(l, 0), (Rect{250, 232, 399, 70}));
    // Row 9 is the last of ten, in the second column and the fifth line: 232 + 4 x 76 = 536, and
    // 250 + 399 + 12 = 661.
    EXPECT_EQ(exchangeRowRect(l, 9), (Rect{661, 536, 399, 70}));
    EXPECT_EQ(exchangeCategoryRect(l, 6), (Rect{76, 538, 160, 54}));
    EXPECT_EQ(exchangeTabRect(l.frame, 2), (Rect{432, 106, 170, 52}));
    EXPECT_EQ(exchangeCloseRect(l.frame), (Rect{1016, 16, 56, 56}));
    EXPECT_EQ(exchangeInfoBoxRect(l).w, 148);
}

// The box grows by one pixel with each pixel of the frame and is hidden below a width of 150, so
// 1042 shows it and 1041 does not. It also needs something to say: a daily limit, or a required
// level above the player's own. At level 40 of 40 there is nothing to warn of.
TEST(ExchangeBuyLayout, TheInformationBoxNeedsRoomAndSomethingToSay) {
    ExchangeState ex;
    ex.dailyLimit = 50000;
    const ExchangeBuyLayout wide = exchangeBuyLayout(exchangeFrame(48, 48 + 1042, 1138));  // a box 150 wide
    const ExchangeBuyLayout narrow = exchangeBuyLayout(exchangeFrame(48, 48 + 1041, 1137));
    EXPECT_EQ(exchangeInfoBoxRect(wide).w, 150);
    EXPECT_TRUE(exchangeInfoBoxShown(wide, ex, 10));
    EXPECT_FALSE(exchangeInfoBoxShown(narrow, ex, 10));
    ex.dailyLimit = 0;
    EXPECT_FALSE(exchangeInfoBoxShown(wide, ex, 10)) << "no limit and no level asked";
    ex.requiredLevel = 40;
    EXPECT_TRUE(exchangeInfoBoxShown(wide, ex, 39));
    EXPECT_FALSE(exchangeInfoBoxShown(wide, ex, 40));
}

// 255 stands for all classes and takes part in the cycle: from 255 the next is 0, then 1, 2, 3 and
// back to 255. Plain counting up would leave the four classes after 3.
TEST(ExchangeBuyLabels, FiltersCycleThroughTheirTables) {
    EXPECT_EQ(exchangeLevelFilterLabel(0, true), "全部等级");
    EXPECT_EQ(exchangeLevelFilterLabel(0, false), "레벨 전체");
    EXPECT_EQ(exchangeLevelFilterLabel(2, true), "Lv 31~60");
    EXPECT_EQ(exchangeLevelFilterLabel(5, false), "Lv 121+");
    EXPECT_EQ(exchangeClassLabel(255, false), "모든 직업");
    EXPECT_EQ(exchangeClassLabel(3, true), "枪手");
    EXPECT_EQ(exchangeSortLabel(2, false), "비싼 것부터");
    EXPECT_EQ(exchangeCategoryLabel(4, false), "E-BODY·가디언");
    int32_t cls = 255;
    std::vector<int32_t> seen;
    for (int i = 0; i < 5; ++i) seen.push_back(cls = nextExchangeClassFilter(cls));
    EXPECT_EQ(seen, (std::vector<int32_t>{0, 1, 2, 3, 255}));
}

// The server sends twenty results to a page and the window shows ten, so the count is results / 10
// rounded up, with at least one page. The page on show is serverPage x 2 + subPage, here 3 x 2 + 1
// = 7. A pending page takes its place, so the number does not jump back while the answer is
// awaited.
TEST(ExchangeBuyPages, ClientPagesAreHalvesOfServerPages) {
    ExchangeState ex;
    struct Case {
        int32_t total, pages;
    };
    for (const Case c : {Case{0, 1}, Case{10, 1}, Case{11, 2}, Case{40, 4}, Case{41, 5}}) {
        ex.totalResults = c.total;
        EXPECT_EQ(exchangePageCount(ex), c.pages) << c.total;
    }
    ex.serverPage = 3;
    ex.subPage = 1;
    EXPECT_EQ(exchangePageShown(ex), 7);
    ex.pendingPage = 2;
    EXPECT_EQ(exchangePageShown(ex), 2) << "the page on its way";
}

// --- Purchase figures ---

ExchangeListing exwinListing(int32_t count, int32_t price, const std::string& seller = "Kim") {
    // The price is for the whole stack, not for one item. The item id 1001 appears as 0xE9, 0x03
    // in the packets below.
    ExchangeListing l;
    l.id = 77;
    l.seller = seller;
    l.price = price;
    l.secondsLeft = 3600;
    l.item.itemId = 1001;
    l.item.count = count;
    return l;
}

// A part of a stack can be bought when unit prices are allowed, the stack has more than one item,
// and the price is above 0 and divides evenly. 15 for 5 is 3 each, so 2 cost 6. In the other rows
// the asked quantity of 2 is ignored and the figures are those of the whole listing.
TEST(PurchaseFigures, PartialOnlyForADivisiblePriceOfAStack) {
    ExchangeState ex;
    ex.unitPriceAllowed = true;
    ex.buyQuantity = 2;
    struct Case {
        const char* what;
        int32_t count, price;
        bool allowed, partial;
        int64_t unit, total;
        int32_t quantity;
    };
    const Case cases[] = {
        {"5 at 12: not divisible", 5, 12, true, false, 0, 12, 5},
        {"5 at 15: 3 each", 5, 15, true, true, 3, 6, 2},
        {"unit prices not allowed", 5, 15, false, false, 0, 15, 5},
        {"a single item", 1, 15, true, false, 0, 15, 1},
        {"free", 5, 0, true, false, 0, 0, 5},
    };
    for (const Case& c : cases) {
        ex.unitPriceAllowed = c.allowed;
        const PurchaseFigures f = purchaseFigures(ex, exwinListing(c.count, c.price), 1000, 50, false);
        EXPECT_EQ(f.partial, c.partial) << c.what;
        EXPECT_EQ(f.unitPrice, c.unit) << c.what;
        EXPECT_EQ(f.total, c.total) << c.what;
        EXPECT_EQ(f.quantity, c.quantity) << c.what;
    }
    ex.unitPriceAllowed = true;
    // The quantity is clamped to between 1 and the stack: 0 is taken as 1 and 6 as 5.
    for (const auto& [asked, used] : {std::pair{0, 1}, std::pair{5, 5}, std::pair{6, 5}}) {
        ex.buyQuantity = asked;
        EXPECT_EQ(purchaseFigures(ex, exwinListing(5, 15), 1000, 50, false).quantity, used) << asked;
    }
}

// The first row meets each bound exactly, and the others change one thing from it or show a
// special allowance. A dailyLeft of -1 means no limit, while 0 means it is used up, so the two
// must not be treated alike.
TEST(PurchaseFigures, CanBuyAtEachBound) {
    ExchangeState base;
    base.dailyLeft = 300;
    base.requiredLevel = 40;
    const ExchangeListing listing = exwinListing(1, 300);
    struct Case {
        const char* what;
        int64_t money;
        int32_t level, dailyLeft;
        bool mine, inTown;
        bool overLimit, levelTooLow, canBuy;
    };
    const Case cases[] = {
        {"every bound just met", 300, 40, 300, false, true, false, false, true},
        {"one DN short", 299, 40, 300, false, true, false, false, false},
        {"allowance one DN short", 300, 40, 299, false, true, true, false, false},
        {"no allowance limit", 300, 40, -1, false, true, false, false, true},
        {"allowance used up", 1000, 40, 0, false, true, true, false, false},
        {"one level short", 300, 39, 300, false, true, false, true, false},
        {"the own listing", 300, 40, 300, true, true, false, false, false},
        {"outside a town", 300, 40, 300, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        ExchangeState ex = base;
        ex.dailyLeft = c.dailyLeft;
        ex.inTown = c.inTown;
        const PurchaseFigures f = purchaseFigures(ex, listing, c.money, c.level, c.mine);
        EXPECT_EQ(f.overLimit, c.overLimit) << c.what;
        EXPECT_EQ(f.levelTooLow, c.levelTooLow) << c.what;
        EXPECT_EQ(f.canBuy, c.canBuy) << c.what;
        // The money left is worked out even when the purchase is refused, so one DN short gives
        // 299 - 300 = -1. The value has to be signed.
        EXPECT_EQ(f.moneyAfter, c.money - 300) << c.what;
    }
    base.requiredLevel = 0;
    EXPECT_FALSE(purchaseFigures(base, listing, 300, 1, false).levelTooLow) << "0: no level asked";
}

// The opening quantity is the most that both the money and the allowance pay for, capped at the
// stack: 1000 / 300 gives 3, and an allowance of 500 gives 1. With 299 DN the division gives 0,
// which is raised to 1, so the dialog opens with a quantity that canBuy then refuses. A listing
// that cannot be split opens with its full count.
TEST(PurchaseFigures, TheDialogOpensWithWhatTheMoneyAndAllowancePayFor) {
    ExchangeState ex;
    ex.unitPriceAllowed = true;
    const ExchangeListing ten = exwinListing(10, 3000);  // 300 DN each
    EXPECT_EQ(openingBuyQuantity(ex, ten, 1000, 1, false), 3);
    EXPECT_EQ(openingBuyQuantity(ex, ten, 100000, 1, false), 10) << "never more than the stack";
    ex.dailyLeft = 500;
    EXPECT_EQ(openingBuyQuantity(ex, ten, 1000, 1, false), 1);
    ex.dailyLeft = -1;
    EXPECT_EQ(openingBuyQuantity(ex, ten, 299, 1, false), 1);
    ex.buyQuantity = 1;
    EXPECT_FALSE(purchaseFigures(ex, ten, 299, 1, false).canBuy);
    EXPECT_EQ(openingBuyQuantity(ex, exwinListing(5, 12), 1000, 1, false), 5) << "bought whole";
}

// --- The search text ---

TEST(ExchangeSearchText, AnAdditionIsTakenWholeOrRefusedAndBackspaceTakesACharacter) {
    // The field is copied out of a fresh state to get the limits set up there, and is edited
    // directly without the window.
    TextField field = ExchangeState{}.search;  // its editing rules, whoever has the keys
    const auto type = [&](const char* piece) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // SDL's text buffer has a fixed size; snprintf cuts a longer piece and still ends it with
        // a zero.
        std::snprintf(e.text.text, sizeof e.text.text, "%s", piece);
        field.edit(e);
    };
    const auto backspace = [&] {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_BACKSPACE;
        field.edit(e);
    };
    std::string& text = field.text;
    // The limit is 30 bytes, not characters, and the Korean syllable takes three in UTF-8. At 29
    // it would need 32 and is refused whole, since a part of it would be broken text. At 27 it
    // fits exactly, and one backspace takes all three bytes off again.
    text.assign(29, 'a');
    type("검");
    EXPECT_EQ(text.size(), 29u);
    text.resize(27);
    type("검");
    EXPECT_EQ(text.size(), 30u);
    backspace();
    EXPECT_EQ(text, std::string(27, 'a'));
    backspace();
    EXPECT_EQ(text.size(), 26u);
    text.clear();
    // Backspace on an empty text has no last character to look for and must leave it empty.
    backspace();
    EXPECT_TRUE(text.empty());
}

// --- The window: dispatch, back key, taps and keys ---

ExwinBytes exwinListPayload(uint8_t category, const std::string& search, uint16_t minLevel, uint16_t maxLevel,
                            uint8_t cls, uint8_t sort, uint16_t page) {
    // The length is in bytes and goes first as two bytes, low byte first, because the text after
    // it has no terminator. One Chinese character therefore counts as 3.
    ExwinBytes p{2, category, static_cast<uint8_t>(search.size()), static_cast<uint8_t>(search.size() >> 8)};
    p.insert(p.end(), search.begin(), search.end());
    for (uint16_t v : {minLevel, maxLevel}) p.insert(p.end(), {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)});
    p.insert(p.end(), {cls, sort, static_cast<uint8_t>(page), static_cast<uint8_t>(page >> 8)});
    return p;
}

SDL_Event exwinText(uint32_t type, const char* text) {
    SDL_Event e{};
    e.type = type;
    // Composition and committed text sit in different members of the SDL event union, so the type
    // decides which buffer to fill. The event starts zeroed and the last byte is left alone, which
    // keeps the text terminated.
    if (type == SDL_TEXTEDITING) std::strncpy(e.edit.text, text, sizeof e.edit.text - 1);
    else std::strncpy(e.text.text, text, sizeof e.text.text - 1);
    return e;
}

SDL_Event exwinKey(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    return e;
}

// Sends packed clicks through the window's own dispatch, so overlays, dialogs and tabs are tried
// in their real order. Money 1000 and level 50 are enough for each of the default listings, which
// cost 100 to 119 DN, so a purchase is refused just where a test sets up a reason for it.
struct ExchangeWindowTest : WindowFixture {
    ExchangeBuyLayout l;
    void SetUp() override {
        WindowFixture::SetUp();
        ScreenMetrics::safeLeft = 48;  // L 48, R 1088
        g->screen = 3;
        g->now = 100;
        g->ownName = "我自己";
        g->items.money = 1000;
        g->items.level = 50;
        ExchangeState& e = ex();
        e.open = true;
        // Forty results are two server pages, of which the first twenty rows are loaded here.
        e.totalResults = 40;  // four client pages
        for (int32_t i = 0; i < 20; ++i) e.marketRows.push_back(exwinListing(1, 100 + i, "S" + std::to_string(i)));
        e.marketTime = 99;
        // exchangeFrame() reads the current screen metrics, so it has to come after safeLeft is
        // set. Taken earlier, the rects would not match those the clicks test.
        l = exchangeBuyLayout(exchangeFrame());
    }
    ExchangeState& ex() { return g->trade.exchange; }
    // Taps 3 pixels in from the top left corner and returns whether the window took the click.
    bool at(Rect r) { return g->onExchangeClick(packClick(r.x + 3, r.y + 3)); }
    // Payloads of opcode 49 since the index.
    std::vector<ExwinBytes> exchangeSent(size_t from = 0) const {
        // The opcode is the third byte of a frame and the payload starts behind it. A test passes
        // the number of requests it has already checked as from and sees the later ones alone.
        std::vector<ExwinBytes> out;
        for (size_t i = from; i < link.sent.size(); ++i)
            if (link.sent[i][2] == msg::ExchangeRequest) out.emplace_back(link.sent[i].begin() + 3, link.sent[i].end());
        return out;
    }
    // The list request's pacing lets the next one go.
    void later() { g->now += 1.0f; }
};

// Both clicks count as taken, although they change nothing in the exchange. Reporting them as not
// taken would let them through to whatever lies below.
TEST_F(ExchangeWindowTest, TheLegionStorageTakesEveryClickWhileBothAreOpen) {
    g->trade.legionStorage.open = true;
    EXPECT_TRUE(at(exchangeTabRect(l.frame, 1)));
    EXPECT_TRUE(at(exchangeCategoryRect(l, 3)));
    EXPECT_EQ(ex().tab, 0);
    EXPECT_EQ(ex().category, 0);
    EXPECT_TRUE(exchangeSent().empty());
    EXPECT_TRUE(g->trade.exchange.open);
}

// An open window takes clicks that hit no control, even one far off the screen. A closed one
// returns false, so the same points go on to the rest of the game.
TEST_F(ExchangeWindowTest, AnOpenWindowTakesAClickOnEmptySpaceAndAClosedOneNothing) {
    EXPECT_TRUE(g->onExchangeClick(packClick(60, 610)));
    EXPECT_TRUE(g->onExchangeClick(packClick(5000, 5000)));
    EXPECT_TRUE(link.sent.empty());
    EXPECT_TRUE(ex().open);
    EXPECT_EQ(ex().selectedRow, -1);

    ex().open = false;
    EXPECT_FALSE(at(exchangeTabRect(l.frame, 2)));
    EXPECT_FALSE(at(exchangeRowRect(l, 0)));
    EXPECT_EQ(ex().tab, 0);
    EXPECT_EQ(ex().selectedRow, -1);
    EXPECT_TRUE(link.sent.empty());
}

// The search field loses the keys before the dialog gets the click, so typing cannot go on behind
// the dialog. The three taps land where a tab, the close button and the purchase's cancel button
// would be, and none of those may react.
TEST_F(ExchangeWindowTest, TheListingDialogTakesClicksAloneAfterTheSearchFieldLetsGo) {
    giveKeys(*g, TextEntry::exchangeSearch);
    g->items.bag[3] = ItemRecord{501, 20};  // the dialog closes itself over an empty cell
    ex().listingCell = 3;
    ex().selectedRow = 1;
    EXPECT_TRUE(at(exchangeTabRect(l.frame, 1)));
    EXPECT_TRUE(at(exchangeCloseRect(l.frame)));
    EXPECT_TRUE(at(purchaseCancelRect(ScreenMetrics::width)));
    EXPECT_FALSE(ex().search.focused);
    EXPECT_EQ(ex().tab, 0);
    EXPECT_TRUE(ex().open);
    EXPECT_EQ(ex().selectedRow, 1) << "the confirmation under it gets nothing";
    EXPECT_EQ(ex().listingCell, 3);
    EXPECT_TRUE(exchangeSent().empty());
}

// 55 is the last pixel inside a button 56 wide. Closing also sends a payload of the single byte 0.
TEST_F(ExchangeWindowTest, TheCloseButtonClosesAndTellsTheServer) {
    EXPECT_TRUE(g->onExchangeClick(packClick(1016 + 55, 16 + 55)));
    EXPECT_FALSE(ex().open);
    EXPECT_EQ(exchangeSent(), std::vector<ExwinBytes>{{0}});
}

TEST_F(ExchangeWindowTest, TheCloseButtonsEdgesAreHalfOpen) {
    // Three points one step outside: right of the button at 1072, left of it at 1015 and below it
    // at 72. The window takes them as clicks on empty space and stays open.
    EXPECT_TRUE(g->onExchangeClick(packClick(1016 + 56, 40)));
    EXPECT_TRUE(g->onExchangeClick(packClick(1015, 40)));
    EXPECT_TRUE(g->onExchangeClick(packClick(1040, 72)));
    EXPECT_TRUE(ex().open);
    EXPECT_TRUE(exchangeSent().empty());
}

TEST_F(ExchangeWindowTest, SellAndBoxTabsAskForTheStateAtOnceAndTheBuyTabForItsPage) {
    ex().serverPage = 1;
    at(exchangeTabRect(l.frame, 0));
    EXPECT_TRUE(exchangeSent().empty()) << "the current tab does nothing";
    at(exchangeTabRect(l.frame, 1));
    // Both tab taps happen at the same time on the clock, so a pace of one request a second would
    // have held back the second one.
    at(exchangeTabRect(l.frame, 2));
    EXPECT_EQ(ex().tab, 2);
    EXPECT_EQ(exchangeSent(), (std::vector<ExwinBytes>{{1}, {1}})) << "not paced like the state request";
    // Going back to the buy tab starts the count of retries again and asks for the server page the
    // player was on, here 1, and not for the first page.
    ex().retries = 2;
    at(exchangeTabRect(l.frame, 0));
    EXPECT_EQ(ex().tab, 0);
    EXPECT_EQ(ex().retries, 0);
    EXPECT_EQ(exchangeSent(2), std::vector<ExwinBytes>{exwinListPayload(0, "", 0, 500, 255, 0, 1)});
}

TEST_F(ExchangeWindowTest, TheOtherTabsGetTheirClicks) {
    // The sell tab's handler is another file's; here only that the buy tab's controls are gone.
    ex().tab = 1;
    at(exchangeCategoryRect(l, 2));
    at(exchangeRowRect(l, 0));
    EXPECT_EQ(ex().category, 0);
    EXPECT_EQ(ex().selectedRow, -1);
}

// The order is listing dialog, purchase confirmation, window. Each press takes one layer and
// returns true, and just the last of them tells the server. Once the window is closed, the press
// is not taken and can serve something else.
TEST_F(ExchangeWindowTest, BackClosesOneLayerPerPress) {
    ex().listingCell = 4;
    ex().priceText = "500";
    ex().selectedRow = 2;  // not together in play; the order is what counts
    EXPECT_TRUE(g->exchangeBack());
    EXPECT_EQ(ex().listingCell, -1);
    EXPECT_EQ(ex().priceText, "");
    EXPECT_EQ(ex().selectedRow, 2);
    EXPECT_TRUE(g->exchangeBack());
    EXPECT_EQ(ex().selectedRow, -1);
    EXPECT_TRUE(ex().open);
    EXPECT_TRUE(link.sent.empty());
    EXPECT_TRUE(g->exchangeBack());
    EXPECT_FALSE(ex().open);
    EXPECT_EQ(exchangeSent(), std::vector<ExwinBytes>{{0}});
    EXPECT_FALSE(g->exchangeBack());
}

// The legion storage follows the same order with its own layers: first the money dialog together
// with its typed text, then the window, which sends 0 under the storage's own opcode.
TEST_F(ExchangeWindowTest, BackOnTheLegionStorageClosesItsMoneyDialogFirst) {
    ex().open = false;
    LegionStorage& s = g->trade.legionStorage;
    s.open = true;
    s.dnDialog = 3;
    s.dnText = "120";
    EXPECT_TRUE(g->exchangeBack());
    EXPECT_EQ(s.dnDialog, 0);
    EXPECT_EQ(s.dnText, "");
    EXPECT_TRUE(s.open);
    EXPECT_TRUE(link.sent.empty());
    EXPECT_TRUE(g->exchangeBack());
    EXPECT_FALSE(s.open);
    EXPECT_EQ(link.sent, std::vector<Packet>{frameOf(msg::LegionStorageRequest, {0})});
}

TEST_F(ExchangeWindowTest, TheBackKeyReachesTheWindowThroughTheWindowManager) {
    ex().selectedRow = 0;
    EXPECT_TRUE(g->onBackKey());
    EXPECT_EQ(ex().selectedRow, -1);
    EXPECT_TRUE(ex().open);
}

// Each change starts again at page 0, since a page number from the old results means nothing in
// the new ones. The level filter goes from 0 to 500 to its first band, 1 to 30, the class from 255
// to 0 and the sort from 0 to 1. The list request is paced, so each tap needs later() before it.
TEST_F(ExchangeWindowTest, FiltersAndTheSearchButtonAskFromTheFirstPage) {
    ex().search.text = "剑";
    ex().subPage = 1;
    ex().pendingPage = 5;
    at(exchangeCategoryRect(l, 4));
    EXPECT_EQ(ex().subPage, 0);
    EXPECT_EQ(ex().pendingPage, -1);
    later();
    at(exchangeFilterRect(l, 0));
    later();
    at(exchangeFilterRect(l, 1));
    later();
    at(exchangeFilterRect(l, 2));
    later();
    at(exchangeSearchButtonRect(l));
    EXPECT_EQ(exchangeSent(), (std::vector<ExwinBytes>{
                                  exwinListPayload(4, "剑", 0, 500, 255, 0, 0),
                                  exwinListPayload(4, "剑", 1, 30, 255, 0, 0),
                                  exwinListPayload(4, "剑", 1, 30, 0, 0, 0),
                                  exwinListPayload(4, "剑", 1, 30, 0, 1, 0),
                                  exwinListPayload(4, "剑", 1, 30, 0, 1, 0),
                              }));
}

// Client pages 0 and 1 are the halves of server page 0, so stepping between them needs no request.
// Page 2 is the first half of server page 1, which has to be asked for.
TEST_F(ExchangeWindowTest, PagingWithinAServerPageSendsNothingAndAcrossOneAsksForIt) {
    at(exchangePageBackRect(l));
    EXPECT_EQ(ex().subPage, 0) << "no page before the first";
    at(exchangePageForwardRect(l));
    EXPECT_EQ(ex().subPage, 1);
    EXPECT_TRUE(exchangeSent().empty());
    at(exchangePageForwardRect(l));
    EXPECT_EQ(ex().pendingPage, 2);
    EXPECT_EQ(exchangePageShown(ex()), 2) << "the page number moves at once";
    EXPECT_EQ(ex().marketRows.size(), 20u) << "the old rows stay until the answer";
    EXPECT_EQ(exchangeSent(), std::vector<ExwinBytes>{exwinListPayload(0, "", 0, 500, 255, 0, 1)});
    // The last page: nothing beyond it.
    ex().pendingPage = -1;
    ex().serverPage = 1;
    ex().subPage = 1;
    later();
    at(exchangePageForwardRect(l));
    EXPECT_EQ(exchangeSent().size(), 1u);
    EXPECT_EQ(ex().subPage, 1);
}

TEST_F(ExchangeWindowTest, ARowOnTheSecondHalfOpensTheConfirmationOnItsIndex) {
    ex().subPage = 1;
    at(exchangeRowRect(l, 3));
    // Row 3 of the second half is entry 10 + 3 of the server page. selectedRow holds that index
    // and not the place on the screen.
    EXPECT_EQ(ex().selectedRow, 13);
    EXPECT_EQ(ex().buyQuantity, 1);
    // While it is open the tab under it ignores clicks.
    at(exchangeCategoryRect(l, 2));
    EXPECT_EQ(ex().category, 0);
    EXPECT_EQ(ex().selectedRow, 13);
    at(purchaseCancelRect(ScreenMetrics::width));
    EXPECT_EQ(ex().selectedRow, -1);
    at(exchangeRowRect(l, 1));
    EXPECT_EQ(ex().selectedRow, 11);
    at(closeButtonRect(purchaseDialogRect(ScreenMetrics::width)));
    EXPECT_EQ(ex().selectedRow, -1);
    EXPECT_TRUE(exchangeSent().empty());
}

TEST_F(ExchangeWindowTest, ARowPastTheEndOfThePageIsNoListing) {
    // Row 3 is still a spot on the page, but entries end at index 2. Without the check, the
    // confirmation would read past the end of the list.
    ex().marketRows.resize(3);
    at(exchangeRowRect(l, 3));
    EXPECT_EQ(ex().selectedRow, -1);
}

TEST_F(ExchangeWindowTest, BuyingPartOfAStackSendsTheUnitPriceAndTheQuantity) {
    ExchangeListing& row = ex().marketRows[0];
    row = exwinListing(10, 3000);  // 300 each
    row.id = 0x0102030405060708;
    row.item.itemId = 0x12345;
    ex().unitPriceAllowed = true;
    at(exchangeRowRect(l, 0));
    // 1000 DN pay for three at 300 each, which is where the dialog opens.
    EXPECT_EQ(ex().buyQuantity, 3);
    const int32_t W = ScreenMetrics::width;
    at(purchaseStepRect(W, 0));
    EXPECT_EQ(ex().buyQuantity, 1) << "-10 stops at 1";
    at(purchaseStepRect(W, 3));
    EXPECT_EQ(ex().buyQuantity, 10) << "+10 stops at the stack";
    at(purchaseBuyRect(W));
    EXPECT_TRUE(exchangeSent().empty()) << "3000 DN is more than the money";
    // One tap and six more are seven steps of -1, from 10 down to 3.
    at(purchaseStepRect(W, 1));
    for (int i = 0; i < 6; ++i) at(purchaseStepRect(W, 1));
    EXPECT_EQ(ex().buyQuantity, 3);
    at(purchaseBuyRect(W));
    // The price sent is that of one item, 300, as 44 and 1 low byte first, followed by the
    // quantity. The item id is cut to its low 16 bits, 0x2345.
    EXPECT_EQ(exchangeSent(), (std::vector<ExwinBytes>{{5, 8, 7, 6, 5, 4, 3, 2, 1, 0x45, 0x23, 44, 1, 0, 0, 3, 0}}));
    EXPECT_EQ(ex().selectedRow, -1);
}

// 12 DN do not divide by 5, so the listing goes as a whole. The payload then carries the full
// price and ends there, two bytes shorter than the one for a part of a stack.
TEST_F(ExchangeWindowTest, BuyingAWholeListingSendsItsPriceWithoutAQuantity) {
    ExchangeListing& row = ex().marketRows[0];
    row = exwinListing(5, 12);
    row.id = 9;
    ex().unitPriceAllowed = true;
    at(exchangeRowRect(l, 0));
    EXPECT_EQ(ex().buyQuantity, 5);
    at(purchaseStepRect(ScreenMetrics::width, 1));
    EXPECT_EQ(ex().buyQuantity, 5) << "no stepper for a whole listing";
    at(purchaseBuyRect(ScreenMetrics::width));
    EXPECT_EQ(exchangeSent(), (std::vector<ExwinBytes>{{5, 9, 0, 0, 0, 0, 0, 0, 0, 0xE9, 0x03, 12, 0, 0, 0}}));
}

TEST_F(ExchangeWindowTest, TheOwnListingCannotBeBought) {
    // A listing counts as the player's own when its seller equals ownName. All else would allow
    // this purchase.
    ex().marketRows[0].seller = g->ownName;
    at(exchangeRowRect(l, 0));
    at(purchaseBuyRect(ScreenMetrics::width));
    EXPECT_TRUE(exchangeSent().empty());
    EXPECT_EQ(ex().selectedRow, 0) << "a disabled button leaves the dialog open";
}

// The buy button outside a town asks for the state in place of buying. The second tap comes at the
// same moment and is held back, and one second later the next goes out. The dialog stays open for
// the answer.
TEST_F(ExchangeWindowTest, OutsideATownBuyAsksForTheStateOncePerSecond) {
    ex().inTown = false;
    at(exchangeRowRect(l, 0));
    at(purchaseBuyRect(ScreenMetrics::width));
    at(purchaseBuyRect(ScreenMetrics::width));
    EXPECT_EQ(exchangeSent(), std::vector<ExwinBytes>{{1}});
    g->now += 1.0f;
    at(purchaseBuyRect(ScreenMetrics::width));
    EXPECT_EQ(exchangeSent(), (std::vector<ExwinBytes>{{1}, {1}}));
    EXPECT_EQ(ex().selectedRow, 0);
}

TEST_F(ExchangeWindowTest, TheConfirmationClosesWhenItsListingIsGone) {
    at(exchangeRowRect(l, 5));
    // The list shrinks to two entries while entry 5 is selected, as a new answer could make it.
    // The next click finds the index out of range and closes the confirmation before anything
    // reads the entry.
    ex().marketRows.resize(2);
    EXPECT_TRUE(at(exchangeCategoryRect(l, 1)));
    EXPECT_EQ(ex().selectedRow, -1);
    EXPECT_EQ(ex().category, 0) << "the closing click does nothing else";
}

TEST_F(ExchangeWindowTest, TheSearchFieldTakesTextUntilEnterAndSearches) {
    // The chat has the keys first, so the tap on the search field must take them away from it; two
    // active fields would both receive the text.
    g->openChatInput();
    at(exchangeSearchFieldRect(l));
    ASSERT_TRUE(ex().search.focused);
    EXPECT_FALSE(g->social.chatInputActive);
    EXPECT_TRUE(g->onExchangeKey(exwinText(SDL_TEXTEDITING, "거")));
    EXPECT_EQ(ex().search.composition, "거");
    EXPECT_TRUE(g->onExchangeKey(exwinText(SDL_TEXTINPUT, "검")));
    // The committed syllable replaces the half-typed one, so the composition must be emptied or
    // both would be on show.
    EXPECT_EQ(ex().search.composition, "");
    EXPECT_TRUE(g->onExchangeKey(exwinText(SDL_TEXTINPUT, "ab")));
    EXPECT_TRUE(g->onExchangeKey(exwinKey(SDLK_BACKSPACE)));
    // A focused field also takes keys it has no use for, so that typing a letter does not trigger
    // a shortcut in the game. The letter itself comes as a text event.
    EXPECT_TRUE(g->onExchangeKey(exwinKey(SDLK_a))) << "other keys are taken and ignored";
    EXPECT_EQ(ex().search.text, "검a");
    EXPECT_TRUE(exchangeSent().empty());
    EXPECT_TRUE(g->onExchangeKey(exwinKey(SDLK_RETURN)));
    EXPECT_FALSE(ex().search.focused);
    EXPECT_EQ(exchangeSent(), std::vector<ExwinBytes>{exwinListPayload(0, "검a", 0, 500, 255, 0, 0)});
    EXPECT_FALSE(g->onExchangeKey(exwinKey(SDLK_RETURN))) << "the field is no longer active";
}

// A piece with a line break counts as Enter. None of it is added, not even the x before the break,
// and the search goes out with the text already in the field.
TEST_F(ExchangeWindowTest, APastedLineBreakSearchesInsteadOfBeingAdded) {
    at(exchangeSearchFieldRect(l));
    ex().search.text = "gun";
    EXPECT_TRUE(g->onExchangeKey(exwinText(SDL_TEXTINPUT, "x\ny")));
    EXPECT_EQ(ex().search.text, "gun");
    EXPECT_FALSE(ex().search.focused);
    EXPECT_EQ(exchangeSent(), std::vector<ExwinBytes>{exwinListPayload(0, "gun", 0, 500, 255, 0, 0)});
}

// Escape gives up the keys without a request, so the one request at the end comes from the
// category tap. A tap outside the field ends the input and then still does its own work.
TEST_F(ExchangeWindowTest, EscapeEndsTheInputWithoutASearchAndAClickOutsideEndsItToo) {
    at(exchangeSearchFieldRect(l));
    EXPECT_TRUE(g->onExchangeKey(exwinKey(SDLK_ESCAPE)));
    EXPECT_FALSE(ex().search.focused);
    at(exchangeSearchFieldRect(l));
    ASSERT_TRUE(ex().search.focused);
    at(exchangeSearchFieldRect(l));
    EXPECT_TRUE(ex().search.focused) << "a click inside keeps it";
    at(exchangeCategoryRect(l, 2));
    EXPECT_FALSE(ex().search.focused);
    EXPECT_EQ(ex().category, 2) << "the click goes on to the category";
    EXPECT_EQ(exchangeSent(), std::vector<ExwinBytes>{exwinListPayload(2, "", 0, 500, 255, 0, 0)});
}

// Two conditions are needed for a key to be taken: the field has focus and the exchange is open.
// The second half leaves the focus in place and closes the window, as a close from elsewhere
// might.
TEST_F(ExchangeWindowTest, KeysAreNotTakenWhileTheExchangeIsClosedOrTheFieldIdle) {
    EXPECT_FALSE(g->onExchangeKey(exwinText(SDL_TEXTINPUT, "a")));
    giveKeys(*g, TextEntry::exchangeSearch);
    ex().open = false;
    EXPECT_FALSE(g->onExchangeKey(exwinText(SDL_TEXTINPUT, "a")));
    EXPECT_EQ(ex().search.text, "");
}

// --- Drawn on the software renderer ---

struct ExchangeWindowLooks : KitFixture {
    MetricsGuard exwinMetrics;
    ExchangeWindowLooks() : KitFixture(1136, 640) {}
    void SetUp() override {
        KitFixture::SetUp();
        ScreenMetrics::width = 1136;
        ScreenMetrics::height = 640;
        ScreenMetrics::safeLeft = ScreenMetrics::safeRight = 48;
        ScreenMetrics::uiScale = 1.0f;
        ASSERT_NO_FATAL_FAILURE(kitPiece("win_panel", argb(40, 40, 40)));
        // The button art is plain white, so a tint multiplied onto it shows as the tint itself and
        // a pixel can be compared with the colour directly. The pieces have to exist before
        // loadKit reads them.
        ASSERT_NO_FATAL_FAILURE(kitPiece("hud_more_item", kWhite));
        loadKit();
        game->screen = 3;
        game->trade.exchange.open = true;
    }
    void draw() {
        clear();
        // Drawing adds to the tap boxes, so those of the last frame must go first. Otherwise a
        // control that is no longer drawn would still be found.
        game->ui.tapBoxes.clear();
        game->drawExchangeWindow();
    }
    bool boxWith(Rect r) const {
        // Blockers are passed over because they stop taps without being a control. The rect must
        // match exactly, not merely overlap.
        for (const TapBox& b : game->ui.tapBoxes)
            if (!b.blocker && b.rect == r) return true;
        return false;
    }
};

// Samples a pixel 4 in from a control's edge, inside the art and away from the label. Tabs start
// at 28 from the frame's left and repeat every 178, so the second is at 28 + 178.
TEST_F(ExchangeWindowLooks, TheCurrentTabAndCategoryAreGold) {
    const ExchangeFrame f = exchangeFrame();
    const ExchangeBuyLayout l = exchangeBuyLayout(f);
    const uint32_t goldTint = argb(255, 236, 200);
    game->trade.exchange.tab = 0;
    draw();
    EXPECT_EQ(px(f.L + 28 + 4, 110), goldTint) << "the buy tab";
    EXPECT_EQ(px(f.L + 28 + 178 + 4, 110), kWhite) << "the sell tab";
    EXPECT_EQ(px(exchangeCategoryRect(l, 0).x + 4, exchangeCategoryRect(l, 0).y + 4), goldTint);
    EXPECT_EQ(px(exchangeCategoryRect(l, 1).x + 4, exchangeCategoryRect(l, 1).y + 4), kWhite);
    EXPECT_EQ(px(exchangeSearchButtonRect(l).x + 4, 170), goldTint) << "the search button is always gold";
    EXPECT_TRUE(boxWith(exchangeTabRect(f, 2)));

    game->trade.exchange.tab = 1;
    draw();
    EXPECT_EQ(px(f.L + 28 + 4, 110), kWhite);
    EXPECT_EQ(px(f.L + 28 + 178 + 4, 110), goldTint);
    EXPECT_FALSE(boxWith(exchangeCategoryRect(l, 0))) << "the buy tab's controls are gone";
}

// What is drawn is what is hit: the controls' tap boxes lie on the rects the clicks test, at three widths.
TEST_F(ExchangeWindowLooks, TheBuyTabsBoxesAreTheRectsItsClicksTest) {
    // Twelve rows are more than the ten places on a page, so each place has a listing and must
    // have its box.
    ExchangeState& ex = game->trade.exchange;
    for (int32_t i = 0; i < 12; ++i) ex.marketRows.push_back(exwinListing(1, 100 + i));
    ex.totalResults = 40;
    ex.subPage = 0;
    for (const int32_t width : {960, 1136, 1600}) {
        // The renderer keeps its width of 1136 and just the metrics change. That is enough here,
        // as the test compares boxes and reads no pixels.
        ScreenMetrics::width = width;
        draw();
        const ExchangeFrame f = exchangeFrame();
        EXPECT_EQ(f.R, width - 48);
        const ExchangeBuyLayout l = exchangeBuyLayout(f);
        for (int32_t i = 0; i < 3; ++i) {
            EXPECT_TRUE(boxWith(exchangeTabRect(f, i))) << width << " tab " << i;
            EXPECT_TRUE(boxWith(exchangeFilterRect(l, i))) << width << " filter " << i;
        }
        for (int32_t j = 0; j < exchangeCategories; ++j) EXPECT_TRUE(boxWith(exchangeCategoryRect(l, j))) << width;
        EXPECT_TRUE(boxWith(exchangeSearchButtonRect(l))) << width;
        EXPECT_TRUE(boxWith(exchangePageBackRect(l))) << width;
        EXPECT_TRUE(boxWith(exchangePageForwardRect(l))) << width;
        for (int32_t a = 0; a < exchangeRowsShown; ++a) EXPECT_TRUE(boxWith(exchangeRowRect(l, a))) << width << " row " << a;
        EXPECT_TRUE(boxWith(exchangeCloseRect(f))) << width;
    }
}

// The storage hides the exchange's controls as well as taking its clicks, so the two agree on
// which window is in front.
TEST_F(ExchangeWindowLooks, TheLegionStorageIsDrawnInsteadOfTheExchange) {
    game->trade.legionStorage.open = true;
    draw();
    const ExchangeFrame f = exchangeFrame();
    EXPECT_FALSE(boxWith(exchangeTabRect(f, 0)));
    EXPECT_FALSE(boxWith(exchangeCategoryRect(exchangeBuyLayout(f), 0)));
}

TEST_F(ExchangeWindowLooks, RowsAreTapBoxesAndTheConfirmationDimsTheBuyButtonForTheOwnListing) {
    ExchangeState& ex = game->trade.exchange;
    game->ownName = "Me";
    game->items.money = 1000;
    // The two listings differ in the seller alone, and the money covers both, so the dimmed button
    // can come from nothing but the name.
    ex.marketRows = {exwinListing(1, 100, "Kim"), exwinListing(1, 100, "Me")};
    ex.marketTime = 1;
    const ExchangeBuyLayout l = exchangeBuyLayout(exchangeFrame());
    draw();
    EXPECT_TRUE(boxWith(exchangeRowRect(l, 0)));
    EXPECT_TRUE(boxWith(exchangeRowRect(l, 1)));
    EXPECT_FALSE(boxWith(exchangeRowRect(l, 2)));

    const Rect buy = purchaseBuyRect(1136);
    ex.selectedRow = 0;
    draw();
    EXPECT_EQ(px(buy.x + 4, buy.y + 4), argb(255, 236, 200)) << "gold while it can buy";
    ex.selectedRow = 1;
    draw();
    EXPECT_NE(px(buy.x + 4, buy.y + 4), argb(255, 236, 200)) << "dimmed on the own listing";
}

}  // namespace
}  // namespace kovrane::test
