// The fortress window: its rects at several view widths, the pages' texts in both languages, the
// rate rows and their bounds, the war date under a pinned time zone, and the clicks with the
// requests they send, byte for byte; then the pages drawn headless with their tap boxes.

#include "tests/ui/window_support.h"
#include "trade/FortressWindow.h"
#include "ui/Widgets.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

namespace kovrane::test {
namespace {

// A time zone for the length of a test; the one before comes back at its end.
struct FortWinZone {
    // Empty when TZ was not set at all, which differs from TZ set to an empty text; the destructor
    // needs to tell the two apart. It holds a copy because setenv may invalidate the pointer from
    // getenv.
    std::optional<std::string> saved;
    // setenv changes the environment and tzset makes the C library read it again. Both act on the
    // whole process, so a test must not run beside others that use local time.
    explicit FortWinZone(const char* zone) {
        if (const char* tz = std::getenv("TZ")) saved = tz;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    // Runs also when a failed ASSERT returns from the test early, so the zone does not leak into
    // later tests.
    ~FortWinZone() {
        if (saved)
            ::setenv("TZ", saved->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
};

// With summer time (last Sunday of March to last Sunday of October), so noon dates cross it.
constexpr const char* fortWinCentral = "CET-1CEST,M3.5.0,M10.5.0/3";

// The frame expected in link.sent. The first payload byte is the request: 0 closes, 1 applies, 3
// sets the date, and 2, 4 and 5 are the three forms of the tax request.
Packet fortWinFrame(std::vector<uint8_t> payload) { return makePacket(msg::FortressRequest, payload); }

// The war date lies two days before the year's end, and each part has two digits, so swapped parts
// would show in the time line.
Fortress fortWinFortress(int32_t id, const char* name, const char* nameZh) {
    Fortress f;
    f.id = id;
    f.name = name;
    f.nameZh = nameZh;
    f.warMonth = 12;
    f.warDay = 30;
    f.warHour = 21;
    return f;
}

TEST(FortressWindowLayout, RectsFollowHalfTheViewWidth) {
    // 1136 and 1137 must give the same half, 568, as the division drops the remainder.
    struct Case {
        int32_t width;
        int32_t w2;
    } cases[] = {{960, 480}, {1136, 568}, {1137, 568}, {1600, 800}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const FortressWindowLayout l = fortressWindowLayout(c.width);
        // The expected half comes from the table and not from l.w2, so a wrong l.w2 cannot make
        // the rects below agree with themselves.
        const int32_t h = c.w2;
        EXPECT_EQ(l.w2, h);
        EXPECT_EQ(l.modal, (Rect{h - 250, 150, 500, 330}));
        EXPECT_EQ(l.modalClose, (Rect{h + 110, 164, 118, 50}));
        EXPECT_EQ(l.modalConfirm, (Rect{h - 210, 404, 200, 56}));
        EXPECT_EQ(l.modalCancel, (Rect{h + 10, 404, 200, 56}));
        EXPECT_EQ(l.dateMinus, (Rect{h - 190, 300, 80, 52}));
        EXPECT_EQ(l.datePlus, (Rect{h + 110, 300, 80, 52}));
        EXPECT_EQ(l.tax, (Rect{h - 330, 100, 660, 440}));
        EXPECT_EQ(l.taxClose, (Rect{h + 258, 108, 56, 56}));
        EXPECT_EQ(l.taxConfirm, (Rect{h - 302, 454, 292, 58}));
        EXPECT_EQ(l.taxCancel, (Rect{h + 10, 454, 292, 58}));
        // Rows are 80 apart, 206 and 286. The buttons sit 5 below a row's top and are 54 high,
        // which centres them in its 64.
        EXPECT_EQ(l.rateRow(0), (Rect{h - 302, 206, 604, 64}));
        EXPECT_EQ(l.rateMinus(0), (Rect{h + 46, 211, 64, 54}));
        EXPECT_EQ(l.ratePlus(0), (Rect{h + 230, 211, 64, 54}));
        EXPECT_EQ(l.rateRow(1), (Rect{h - 302, 286, 604, 64}));
        EXPECT_EQ(l.rateMinus(1), (Rect{h + 46, 291, 64, 54}));
        EXPECT_EQ(l.ratePlus(1), (Rect{h + 230, 291, 64, 54}));
    }
}

TEST(FortressWindowTexts, NamesOwnersAndWarTimeInBothLanguages) {
    const Fortress fort = fortWinFortress(3, "바위", "岩石");
    // Language is the last argument here but the first in fortressOwnerLine and the other line
    // functions. The id matters when there is no fortress to take a name from.
    EXPECT_EQ(fortressShownName(&fort, 3, 0), "바위");
    EXPECT_EQ(fortressShownName(&fort, 3, 1), "岩石");
    EXPECT_EQ(fortressShownName(nullptr, 12, 1), "12") << "an unlisted fortress shows its id";
    EXPECT_EQ(fortressShownName(nullptr, -7, 0), "-7");

    // An empty owner name means no owner here, unlike fortressWarOwner on the HUD panel, which
    // goes by the owner's id.
    EXPECT_EQ(fortressOwnerLine(1, "12", ""), "12要塞  无主");
    EXPECT_EQ(fortressOwnerLine(0, "12", ""), "12 포트리스  주인 없음");
    EXPECT_EQ(fortressOwnerLine(1, "岩石", "红队"), "岩石要塞  [红队]");
    EXPECT_EQ(fortressOwnerLine(0, "바위", "%s%n"), "바위 포트리스  [%s%n]") << "a name is never a format";

    EXPECT_EQ(fortressWarTimeLine(1, fort), "12月 30日 21时 开战");
    EXPECT_EQ(fortressWarTimeLine(0, fort), "12월 30일 21시");
}

TEST(FortressWindowTexts, FundsAndPendingTaxOnlyWhenSent) {
    // -1 stands for an amount that was not sent and gives an empty line, while 0 is a real amount
    // and is shown.
    EXPECT_EQ(fortressFundsLine(1, 1234567), "军团仓库资金  1,234,567 DN");
    EXPECT_EQ(fortressFundsLine(0, 0), "군단 창고 돈  0 DN");
    EXPECT_EQ(fortressFundsLine(0, -1), "");
    EXPECT_EQ(fortressPendingTaxLine(1, 25000, 45), "累计税金 25,000 DN · 45分钟后存入军团仓库");
    EXPECT_EQ(fortressPendingTaxLine(0, 0, 0), "쌓인 세금 0 DN · 0분 뒤 군단 창고로");
    // The amount alone decides: with -1 the line stays empty although 5 minutes were given.
    EXPECT_EQ(fortressPendingTaxLine(0, -1, 5), "");
}

TEST(FortressWindowRates, RowsByWhatThePageMessageOffered) {
    FortressState s;
    s.taxPermille = 7;
    // The two rates mark "not offered" differently: 0 for the exchange rate, -1 for the shop rate,
    // since a shop rate of 0 is a valid choice.
    s.exchangeRate = 0;
    s.shopRate = -1;
    std::vector<FortressRateRow> rows = fortressRateRows(s, 1);
    ASSERT_EQ(rows.size(), 1u) << "only the id and the tax: one row";
    EXPECT_EQ(rows[0].rate, FortressRate::permille);
    EXPECT_EQ(rows[0].label, "商店税率");
    EXPECT_EQ(rows[0].value, "7") << "per mille, no suffix";
    EXPECT_EQ(rows[0].low, 1);
    EXPECT_EQ(rows[0].high, 30);
    EXPECT_EQ(fortressRateRows(s, 0)[0].label, "상점 세율");

    s.exchangeRate = 4;
    rows = fortressRateRows(s, 0);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].rate, FortressRate::permille);
    EXPECT_EQ(rows[1].rate, FortressRate::exchange);
    EXPECT_EQ(rows[1].label, "거래소 세율 (판 사람 몫에서)");
    EXPECT_EQ(rows[1].value, "4%");
    EXPECT_EQ(rows[1].low, 1);
    EXPECT_EQ(rows[1].high, 10);

    // The shop rate takes the place of the per-mille row and does not add a third one. Its upper
    // bound comes from shopRateMax, here 8, while the bounds of the other two kinds are fixed.
    s.shopRate = 3;
    s.shopRateMax = 8;
    rows = fortressRateRows(s, 1);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].rate, FortressRate::shop);
    EXPECT_EQ(rows[0].label, "商店税率（加在买价上）");
    EXPECT_EQ(rows[0].value, "3%");
    EXPECT_EQ(rows[0].low, 0);
    EXPECT_EQ(rows[0].high, 8);
    EXPECT_EQ(rows[1].label, "交易所税率（从卖家所得扣除）");
    EXPECT_EQ(fortressRateRows(s, 0)[0].label, "상점 세율 (사는 값에 더함)");

    s.exchangeRate = 0;
    rows = fortressRateRows(s, 0);
    ASSERT_EQ(rows.size(), 1u) << "a shop rate without an exchange rate";
    EXPECT_EQ(rows[0].rate, FortressRate::shop);
}

TEST(FortressWindowRates, StepsStayWithinEachRowsBounds) {
    // row is the index among the rows on show: row 0 is the per-mille tax, or the shop rate once
    // that is offered, and row 1 the exchange rate. The three values after the step are all
    // compared, so a step that also changed another rate would fail. With a shop maximum of 0 the
    // range is 0 to 0 and a step up does nothing.
    struct Case {
        const char* what;
        int32_t permille, shop, shopMax, exchange;
        int32_t row, step;
        int32_t permilleAfter, shopAfter, exchangeAfter;
    } cases[] = {
        {"permille up", 29, -1, 10, 0, 0, 1, 30, -1, 0},
        {"permille at 30", 30, -1, 10, 0, 0, 1, 30, -1, 0},
        {"permille down", 2, -1, 10, 0, 0, -1, 1, -1, 0},
        {"permille at 1", 1, -1, 10, 0, 0, -1, 1, -1, 0},
        {"shop up to its max", 5, 9, 10, 3, 0, 1, 5, 10, 3},
        {"shop at its max", 5, 10, 10, 3, 0, 1, 5, 10, 3},
        {"shop max 0 stays 0", 5, 0, 0, 3, 0, 1, 5, 0, 3},
        {"shop at 0", 5, 0, 10, 3, 0, -1, 5, 0, 3},
        {"exchange up", 5, -1, 10, 9, 1, 1, 5, -1, 10},
        {"exchange at 10", 5, -1, 10, 10, 1, 1, 5, -1, 10},
        {"exchange at 1", 5, 4, 10, 1, 1, -1, 5, 4, 1},
        {"exchange down", 5, 4, 10, 2, 1, -1, 5, 4, 1},
    };
    for (const Case& c : cases) {
        FortressState s;
        s.taxPermille = c.permille;
        s.shopRate = c.shop;
        s.shopRateMax = c.shopMax;
        s.exchangeRate = c.exchange;
        // Built anew for each case, because the row tells stepFortressRate which rate to change
        // and so has to match the state it is given.
        const std::vector<FortressRateRow> rows = fortressRateRows(s, 0);
        // Guards the index below; reading past the end of the vector would be undefined.
        ASSERT_LT(static_cast<size_t>(c.row), rows.size()) << c.what;
        stepFortressRate(s, rows[static_cast<size_t>(c.row)], c.step);
        EXPECT_EQ(s.taxPermille, c.permilleAfter) << c.what;
        EXPECT_EQ(s.shopRate, c.shopAfter) << c.what;
        EXPECT_EQ(s.exchangeRate, c.exchangeAfter) << c.what;
    }
}

TEST(FortressWindowDate, BaseDatePlusOffsetNormalisedAtLocalNoon) {
    // Has to be a named object: an unnamed temporary would put the old zone back at the end of
    // this line, before any date is worked out.
    FortWinZone zone(fortWinCentral);
    // Days are added at noon, so the hour gained or lost with summer time leaves 11:00 or 13:00 on
    // the right day. From midnight, 24 hours added to 31 October 2027, which has 25, would end at
    // 23:00 on the same day. An offset may run past the month: 30 October + 7 is day 37, or 6
    // November.
    struct Case {
        int32_t year, month, day, offset;
        FortressDate shown;
    } cases[] = {
        {2026, 12, 30, 3, {2027, 1, 2}},    // over the year's end
        {2026, 12, 30, 1, {2026, 12, 31}},
        {2027, 1, 31, 1, {2027, 2, 1}},     // day 32
        {2028, 2, 28, 1, {2028, 2, 29}},    // a leap year
        {2027, 2, 28, 1, {2027, 3, 1}},
        {2027, 3, 27, 1, {2027, 3, 28}},    // the day summer time starts
        {2027, 10, 30, 1, {2027, 10, 31}},  // the day it ends
        {2027, 10, 30, 7, {2027, 11, 6}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fortressWarDate(c.year, c.month, c.day, c.offset), c.shown)
            << c.year << "-" << c.month << "-" << c.day << " + " << c.offset;
    // The hour is not passed in: 21 is a fixed part of the text, just as it is the last byte of
    // the date request. The year is not shown but is sent.
    EXPECT_EQ(fortressDateLine(0, {2027, 1, 2}), "1월 2일 21시");
    EXPECT_EQ(fortressDateLine(1, {2027, 1, 2}), "1月 2日 21时");
}

TEST(FortressWindowRequests, PayloadsByteForByte) {
    FortressState s;
    s.fortressId = -2;  // low 16 bits, little-endian
    s.taxPermille = 25;
    s.shopRate = -1;
    s.exchangeRate = 0;
    EXPECT_EQ(fortressTaxConfirmPayload(s), (std::vector<uint8_t>{2, 0xFE, 0xFF, 25, 0}));
    s.exchangeRate = 7;
    // An exchange rate above 0 changes the form from 2 to 4 and adds two bytes at the end.
    EXPECT_EQ(fortressTaxConfirmPayload(s), (std::vector<uint8_t>{4, 0xFE, 0xFF, 25, 0, 7, 0}));
    s.shopRate = 0;
    // A shop rate of 0 counts as offered, so form 5 is sent with 0 in the place where form 4 has
    // the per-mille tax, and the 25 is left out.
    EXPECT_EQ(fortressTaxConfirmPayload(s), (std::vector<uint8_t>{5, 0xFE, 0xFF, 0, 0, 7, 0}));
    s.exchangeRate = 0;  // a shop rate without an exchange rate still sends the per-mille form
    EXPECT_EQ(fortressTaxConfirmPayload(s), (std::vector<uint8_t>{2, 0xFE, 0xFF, 25, 0}));

    // 300 is 0x012C, so the low byte 0x2C goes first.
    EXPECT_EQ(fortressApplyPayload(300), (std::vector<uint8_t>{1, 0x2C, 0x01}));
    // Id and year take two bytes each, 2027 being 0x07EB; month, day and hour take one each.
    EXPECT_EQ(fortressDatePayload(9, {2027, 1, 2}), (std::vector<uint8_t>{3, 9, 0, 0xEB, 0x07, 1, 2, 21}));
}

// --- The window in a game: clicks, requests and the drawn pages ---

struct FortressWindowGame : WindowFixture {
    HeadlessSdl sdl{1136, 640};
    // Must use the same width as the view above, or clicks and pixel checks would miss the drawn
    // buttons.
    FortressWindowLayout l = fortressWindowLayout(1136);

    void SetUp() override {
        WindowFixture::SetUp();
        drawWindowsOn(*g, sdl.renderer);
        // The page messages below name fortress 9, so it has to be in the list.
        g->trade.fortress.fortresses.push_back(fortWinFortress(9, "바위", "岩石"));
    }
    FortressState& f() { return g->trade.fortress; }
    // Opens a page the way the server does, through onPacket, so the reading of the message is
    // tested too. The first byte ends up as the page number: 3 application, 4 tax, 5 date.
    void page(std::vector<uint8_t> message) {
        MessageWriter w(msg::FortressNotice);
        for (uint8_t b : message) w.u8(b);
        g->onPacket(w.bytes);
    }
    // Clicks 5 units inside a rect unless told otherwise and calls the window's handler directly,
    // past the game's routing. The result tells whether the window took the click, not whether a
    // button was hit.
    bool at(Rect r, int32_t dx = 5, int32_t dy = 5) { return g->onFortressClick(packClick(r.x + dx, r.y + dy)); }
    // Draws one whole new frame. Tests read its boxes and pixels afterwards and expect nothing to
    // remain from the page drawn before.
    void frame() {
        startWindowFrame(*g, sdl.renderer);
        g->drawFortressWindow();
    }
    bool boxed(Rect r) const { return boxAt(r) != nullptr; }
};

TEST_F(FortressWindowGame, TaxPageStepsLocallyAndConfirmsWithTheOfferedForm) {
    page({4, 9, 0, 30, 0, 3, 0});  // fortress 9, tax 30, exchange rate 3
    ASSERT_EQ(f().page, 4);
    EXPECT_TRUE(at(l.ratePlus(0)));
    EXPECT_EQ(f().taxPermille, 30) << "the upper bound holds";
    EXPECT_TRUE(at(l.rateMinus(0)));
    // Three steps down from 3 go to 2, 1 and 1, so the third one tests the lower bound.
    EXPECT_TRUE(at(l.rateMinus(1)));
    EXPECT_TRUE(at(l.rateMinus(1)));
    EXPECT_TRUE(at(l.rateMinus(1)));
    EXPECT_EQ(f().taxPermille, 29);
    EXPECT_EQ(f().exchangeRate, 1);
    // Nothing was cleared before this, so it also shows that opening the page sent no request.
    EXPECT_TRUE(link.sent.empty()) << "steps send nothing";
    // The last unit inside the button; the right and bottom edges at w and h are already outside.
    EXPECT_TRUE(at(l.taxConfirm, l.taxConfirm.w - 1, l.taxConfirm.h - 1));
    // Form 4, as an exchange rate was offered, with the stepped values 29 and 1 and not those the
    // page came with.
    EXPECT_EQ(link.sent, std::vector<Packet>{fortWinFrame({4, 9, 0, 29, 0, 1, 0})});
    EXPECT_EQ(f().page, 0) << "a confirm closes the window without request 0";
    EXPECT_FALSE(g->onFortressClick(packClick(10, 10))) << "closed: the click is not taken";
}

TEST_F(FortressWindowGame, TaxPageWithOnlyTheTaxHasOneRowAndSendsRequestTwo) {
    page({4, 9, 0, 12, 0});
    ASSERT_EQ(f().exchangeRate, 0);
    link.sent.clear();
    // The click falls where a second row would have its button. The tax staying at 12 shows that
    // it neither changes a rate nor reaches the first row.
    EXPECT_TRUE(at(l.ratePlus(1))) << "no second row: the page still takes the click";
    EXPECT_TRUE(at(l.rateMinus(1)));
    EXPECT_EQ(f().taxPermille, 12);
    EXPECT_TRUE(at(l.ratePlus(0)));
    EXPECT_TRUE(at(l.taxConfirm));
    EXPECT_EQ(link.sent, std::vector<Packet>{fortWinFrame({2, 9, 0, 13, 0})});
}

TEST_F(FortressWindowGame, TaxPageWithShopAndExchangeRatesSendsRequestFive) {
    // After the id come tax 5, exchange rate 6, the funds in four bytes (0x0F4240 is 1,000,000),
    // then the shop rate and its maximum.
    page({4, 9, 0, 5, 0, 6, 0, 0x40, 0x42, 0x0F, 0, 10, 0, 10, 0});  // shop 10 of at most 10
    ASSERT_EQ(f().shopRate, 10);
    EXPECT_TRUE(at(l.ratePlus(0)));
    EXPECT_EQ(f().shopRate, 10);
    EXPECT_TRUE(at(l.rateMinus(0)));
    EXPECT_TRUE(at(l.ratePlus(1)));
    EXPECT_TRUE(at(l.taxConfirm));
    // Shop 10 - 1 = 9 and exchange 6 + 1 = 7; the tax of 5 is not part of this form.
    EXPECT_EQ(link.sent, std::vector<Packet>{fortWinFrame({5, 9, 0, 9, 0, 7, 0})});
}

TEST_F(FortressWindowGame, TaxPageCloseAndCancelSendTheCloseStepAndEveryClickIsTaken) {
    // The page is opened anew in each round because closing sets it to 0, and the list of sent
    // packets is cleared so that it holds this round's request alone.
    for (const Rect close : {l.taxClose, l.taxCancel}) {
        page({4, 9, 0, 12, 0});
        link.sent.clear();
        EXPECT_TRUE(g->onFortressClick(packClick(0, 0))) << "outside the window";
        // An x offset of w is the first unit outside the button. The tax page takes the click but
        // does nothing, so the page stays open.
        EXPECT_TRUE(at(l.taxConfirm, l.taxConfirm.w, 5)) << "just right of the confirm button";
        EXPECT_TRUE(link.sent.empty());
        EXPECT_EQ(f().page, 4);
        EXPECT_TRUE(at(close, close.w - 1, close.h - 1));
        EXPECT_EQ(link.sent, std::vector<Packet>{fortWinFrame({0})});
        EXPECT_EQ(f().page, 0);
    }
}

TEST_F(FortressWindowGame, ApplicationPageConfirmsCancelsAndLetsOutsideClicksGo) {
    page({3, 9, 0, 2, 0, 'R', 'd'});
    ASSERT_EQ(f().page, 3);
    link.sent.clear();
    // Unlike the tax page, the modal pages let a click outside their rect go on to whatever lies
    // below.
    EXPECT_FALSE(at(l.modal, -1, 5)) << "left of the window";
    EXPECT_FALSE(at(l.modal, 5, l.modal.h)) << "below the window";
    EXPECT_TRUE(at(l.modal, 0, 0)) << "its corner is inside";
    // This place is inside the modal rect, so the click is taken although no button is there.
    EXPECT_TRUE(at(l.dateMinus)) << "page 3 has no date buttons";
    EXPECT_TRUE(link.sent.empty());
    EXPECT_TRUE(at(l.modalConfirm));
    // The request carries just the fortress id. The window closes without a request 0 after it, as
    // on the tax page.
    EXPECT_EQ(link.sent, std::vector<Packet>{fortWinFrame({1, 9, 0})});
    EXPECT_EQ(f().page, 0);

    for (const Rect close : {l.modalClose, l.modalCancel}) {
        page({3, 9, 0, 0, 0});
        link.sent.clear();
        EXPECT_TRUE(at(close, close.w - 1, close.h - 1));
        EXPECT_EQ(link.sent, std::vector<Packet>{fortWinFrame({0})});
        EXPECT_EQ(f().page, 0);
    }
}

TEST_F(FortressWindowGame, DatePageKeepsTheOffsetWithinAWeekAndSendsTheNormalisedDate) {
    FortWinZone zone(fortWinCentral);
    // The year is sent low byte first: 0xEA, 0x07 is 0x07EA, or 2026.
    page({5, 9, 0, 0xEA, 0x07, 12, 30});  // 2026-12-30
    ASSERT_EQ(f().page, 5);
    // The offset starts at 1, its lowest value, so a step down changes nothing.
    EXPECT_TRUE(at(l.dateMinus));
    EXPECT_EQ(f().dayOffset, 1);
    // Eight steps from 1 would reach 9; the offset stops at 7.
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(at(l.datePlus));
    EXPECT_EQ(f().dayOffset, 7);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(at(l.dateMinus));
    EXPECT_EQ(f().dayOffset, 3);
    EXPECT_TRUE(link.sent.empty());
    EXPECT_TRUE(at(l.modalConfirm));
    // 30 December 2026 + 3 days is 2 January 2027. The request carries the finished date and not
    // the offset.
    EXPECT_EQ(link.sent, std::vector<Packet>{fortWinFrame({3, 9, 0, 0xEB, 0x07, 1, 2, 21})});
    EXPECT_EQ(f().page, 0);
}

TEST_F(FortressWindowGame, TheWindowRowRoutesClicksAndTheBackKeyClosesIt) {
    page({5, 9, 0, 0xEA, 0x07, 12, 30});
    link.sent.clear();
    // click() goes through the game's own routing, unlike at(), so this fails when the window is
    // not reached from there. The offset goes from its starting 1 to 2.
    EXPECT_TRUE(click(l.datePlus.x + 1, l.datePlus.y + 1));
    EXPECT_EQ(f().dayOffset, 2);
    EXPECT_FALSE(click(5, 5)) << "outside the modal window the click goes on";
    // The back key must tell the server as the close button does, with a request 0, and not just
    // hide the window.
    g->onBackKey();
    EXPECT_EQ(link.sent, std::vector<Packet>{fortWinFrame({0})});
    EXPECT_FALSE(g->fortressWindowOpen());
}

TEST_F(FortressWindowGame, DrawnTaxPageRegistersItsButtonsAtTheirRects) {
    page({4, 9, 0, 12, 0, 3, 0});
    frame();
    // The drawn boxes are compared with the rects the click tests use, so a button cannot be drawn
    // in one place and answer in another.
    for (const Rect r : {l.rateMinus(0), l.ratePlus(0), l.rateMinus(1), l.ratePlus(1), l.taxConfirm, l.taxCancel,
                         l.taxClose})
        EXPECT_TRUE(boxed(r)) << r.x << "," << r.y;

    // A second, shorter message on the same game: the exchange rate of 3 from the first one must
    // be gone, or the second row would still be drawn.
    page({4, 9, 0, 12, 0});
    frame();
    EXPECT_TRUE(boxed(l.ratePlus(0)));
    EXPECT_FALSE(boxed(l.rateMinus(1))) << "one row without an exchange rate";
    EXPECT_FALSE(boxed(l.ratePlus(1)));
}

TEST_F(FortressWindowGame, DrawnModalPagesRegisterTheirButtonsAndPage5ItsSteps) {
    page({3, 9, 0, 0, 0});
    frame();
    EXPECT_TRUE(boxed(l.modalConfirm));
    EXPECT_TRUE(boxed(l.modalCancel));
    EXPECT_TRUE(boxed(l.modalClose));
    // Pages 3 and 5 share the modal rect and its three buttons; the date steps belong to page 5
    // alone.
    EXPECT_FALSE(boxed(l.datePlus));

    page({5, 9, 0, 0xEA, 0x07, 12, 30});
    frame();
    EXPECT_TRUE(boxed(l.dateMinus));
    EXPECT_TRUE(boxed(l.datePlus));
    EXPECT_TRUE(boxed(l.modalConfirm));

    // Set directly, without a message or a click, so that just the drawing is tested.
    f().page = 0;
    frame();
    EXPECT_TRUE(g->ui.tapBoxes.empty()) << "closed: nothing drawn";
    f().page = 2;
    frame();
    EXPECT_TRUE(g->ui.tapBoxes.empty()) << "no such page: nothing drawn";
}

// The gold of the owner line: many of its pixels in the row at y 246 and none without the page.
TEST_F(FortressWindowGame, DrawnApplicationPageShowsTheOwnerLineInGold) {
    const auto goldPixels = [&] {
        int n = 0;
        for (int y = 240; y < 276; ++y)
            for (int x = l.modal.x + 10; x < l.modal.x + l.modal.w - 10; ++x) {
                // Red, green and blue are the three low bytes, from high to low. Each condition
                // that holds adds 1 to n.
                const uint32_t p = sdl.pixel(x, y);
                n += (p >> 16 & 0xFF) > 230 && (p >> 8 & 0xFF) > 165 && (p >> 8 & 0xFF) < 215 && (p & 0xFF) < 80;
            }
        return n;
    };
    page({3, 9, 0, 0, 0});
    frame();
    EXPECT_GT(goldPixels(), 40);
    // The same band without the page must have no such pixel, which shows that the gold counted
    // above came from the page and not from what lies behind it.
    f().page = 0;
    frame();
    EXPECT_EQ(goldPixels(), 0);
}

// The tax page with everything the server can send, kept as "fortress_tax_page.png" in the build
// tree's artefacts folder; the legion lines show only when their values were sent.
TEST_F(FortressWindowGame, TaxPageScreenshotWithTheLegionLinesOnlyWhenSent) {
    // Counts in a band of 26 rows. The bands at 372 and 402 end before 398 and 428, so they do not
    // overlap, and they lie between the second rate row, which ends at 350, and the confirm button
    // at 454.
    const auto count = [&](int32_t top, auto colourTest) {
        int n = 0;
        for (int y = top; y < top + 26; ++y)
            for (int x = l.tax.x + 20; x < l.tax.x + l.tax.w - 20; ++x) n += colourTest(sdl.pixel(x, y));
        return n;
    };
    const auto gold = [](uint32_t p) {
        return (p >> 16 & 0xFF) > 230 && (p >> 8 & 0xFF) > 165 && (p >> 8 & 0xFF) < 215 && (p & 0xFF) < 80;
    };
    const auto paleBlue = [](uint32_t p) {
        return (p >> 16 & 0xFF) > 170 && (p >> 16 & 0xFF) < 210 && (p >> 8 & 0xFF) > 215 && (p & 0xFF) > 240;
    };
    // Shop 3 of at most 10, exchange 6, funds 1,000,000, 25,000 DN pending for 45 minutes.
    page({4, 9, 0, 5, 0, 6, 0, 0x40, 0x42, 0x0F, 0, 3, 0, 10, 0, 0xA8, 0x61, 0, 0, 45, 0});
    // 0xA8, 0x61, 0, 0 is 0x61A8, or 25000. Checked before drawing, so that a misread message is
    // not taken for a drawing mistake.
    ASSERT_EQ(f().pendingTax, 25000);
    frame();
    EXPECT_GT(count(372, gold), 30) << "the funds line";
    EXPECT_GT(count(402, paleBlue), 30) << "the pending tax line";
    const std::filesystem::path folder = std::filesystem::path(KOVRANE_PROGRAM).parent_path() / "artefacts";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(sdl.savePng((folder / "fortress_tax_page.png").string()));

    // The short message comes to the same game right after the full one, so the funds and the
    // pending tax must go back to "not sent"; values left over would still draw both lines.
    page({4, 9, 0, 5, 0, 6, 0});
    frame();
    EXPECT_EQ(count(372, gold), 0);
    EXPECT_EQ(count(402, paleBlue), 0);
}

}  // namespace
}  // namespace kovrane::test
