/*
 * Pins the exact wording of the trade and exchange messages in Korean and Chinese, along with the
 * money, time and cutting helpers they are built from. Most tests call the free functions with the
 * language, item name and listing period passed in; the last one goes through Game's members,
 * which look those up in the game's own state. Results are cut on character boundaries, at 511
 * bytes for formatText and 255 for trade results, and a code without a text gives an empty string.
 */
#include "core/Game.h"
#include "core/Notices.h"
#include "trade/TradeTexts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

using namespace kovrane;

namespace {

// True when every character of text is a whole UTF-8 sequence.
bool tradeTextsWholeUtf8(const std::string& text) {
    // Walks from lead byte to lead byte; i grows by the length the lead byte announces, so any
    // byte out of place is met either as a bad lead or as a bad continuation.
    for (size_t i = 0; i < text.size();) {
        // Where char is signed, 0xEA would be negative and pass the b < 0x80 test as ASCII, hence
        // the cast.
        unsigned char b = static_cast<unsigned char>(text[i]);
        // The top bits of the lead byte give the length: 가 is EA B0 80, and 0xEA >> 4 is 0xE, so
        // 3. A stray 0x80 fits no pattern and gives 0.
        size_t length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        // Length 0 has to return here, or i would never advance. The second test catches a
        // character that the end of the text cuts short.
        if (length == 0 || i + length > text.size()) return false;
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += length;
    }
    return true;
}

std::string tradeTextsRepeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// The first flag chooses Chinese over Korean; the second asks for Traditional and counts only when
// the first is set.
const TextLanguage kTradeTextsKorean{false, false};
const TextLanguage kTradeTextsChinese{true, false};
const TextLanguage kTradeTextsTraditional{true, true};

}  // namespace

TEST(TradeTexts, MoneyTextGroupsDigitsByThree) {
    // The sign takes no part in the grouping, so -999 gets no comma. INT64_MIN is there because
    // its magnitude, one more than INT64_MAX, does not fit an int64_t and a plain negation would
    // overflow.
    struct Case {
        int64_t value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {-999, "-999"},
        {-1000, "-1,000"},
        {123456, "123,456"},
        {1234567, "1,234,567"},
        {-1234567, "-1,234,567"},
        {2100000000, "2,100,000,000"},
        {INT64_MAX, "9,223,372,036,854,775,807"},
        {INT64_MIN, "-9,223,372,036,854,775,808"},
        {INT64_MIN + 1, "-9,223,372,036,854,775,807"},
    };
    for (const Case& c : cases) EXPECT_EQ(moneyText(c.value), c.text) << c.value;
}

TEST(TradeTexts, RemainingTimeAtItsBounds) {
    // Zero and below read as ended, and 1 to 59 as under a minute. From 3600 on hours and minutes
    // are both shown, rounded down, and hours never turn into days: 90000 / 3600 = 25. INT32_MAX
    // leaves 847 s after 596523 hours, which is 14 minutes.
    struct Case {
        int32_t seconds;
        const char* chinese;
        const char* korean;
    } cases[] = {
        {INT32_MIN, "已结束", "끝남"},
        {-5, "已结束", "끝남"},
        {0, "已结束", "끝남"},
        {1, "不到1分", "1분 안"},
        {59, "不到1分", "1분 안"},
        {60, "1分", "1분"},
        {3599, "59分", "59분"},
        {3600, "1小时0分", "1시간 0분"},
        {3659, "1小时0分", "1시간 0분"},
        {3661, "1小时1分", "1시간 1분"},
        {90000, "25小时0分", "25시간 0분"},
        {INT32_MAX, "596523小时14分", "596523시간 14분"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(remainingTimeText(c.seconds, true), c.chinese) << c.seconds;
        EXPECT_EQ(remainingTimeText(c.seconds, false), c.korean) << c.seconds;
    }
}

TEST(TradeTexts, DurationAtItsBounds) {
    // Only the largest unit is shown, rounded down, unlike remainingTimeText: 119 s is one minute
    // and 7199 s one hour. Hours are the top unit, so 86400 s is 24 hours.
    struct Case {
        int32_t seconds;
        const char* chinese;
        const char* korean;
    } cases[] = {
        {0, "0秒", "0초"},
        {59, "59秒", "59초"},
        {60, "1分钟", "1분"},
        {119, "1分钟", "1분"},
        {3599, "59分钟", "59분"},
        {3600, "1小时", "1시간"},
        {7199, "1小时", "1시간"},
        {86400, "24小时", "24시간"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(durationText(c.seconds, true), c.chinese) << c.seconds;
        EXPECT_EQ(durationText(c.seconds, false), c.korean) << c.seconds;
    }
}

TEST(TradeTexts, FormatTextKeepsAtMost511BytesOfWholeCharacters) {
    EXPECT_EQ(formatText("%s님 %d%%", "가", 5), "가님 5%");
    // Exactly at the limit, so nothing may be cut; the next check adds one byte and must get the
    // same text back.
    std::string fits = tradeTextsRepeat("a", 511);
    EXPECT_EQ(formatText("%s", fits.c_str()), fits);
    EXPECT_EQ(formatText("%s!", fits.c_str()), fits);  // one byte over: cut

    // A three-byte character ending exactly at byte 511 stays; one that would end at 512 goes whole.
    std::string endsAtCut = tradeTextsRepeat("a", 508) + "가";
    EXPECT_EQ(formatText("%s", endsAtCut.c_str()), endsAtCut);
    // After 509 or 510 letters the first syllable would end at byte 512 or 513, so it goes whole
    // and the result is shorter than 511 bytes.
    for (int pad : {509, 510}) {
        std::string straddles = tradeTextsRepeat("a", pad) + "가나";
        std::string out = formatText("%s", straddles.c_str());
        EXPECT_EQ(out, tradeTextsRepeat("a", pad)) << pad;
        EXPECT_TRUE(tradeTextsWholeUtf8(out)) << pad;
    }
    std::string hangul = tradeTextsRepeat("가", 200);  // 600 bytes
    std::string out = formatText("%s", hangul.c_str());
    EXPECT_EQ(out, tradeTextsRepeat("가", 170));  // 510 bytes; the 171st would end at 513
}

// Text that is not whole UTF-8 is cut by the rule of every other cut from the end: a character is a byte that is
// not a continuation byte with all the continuation bytes after it, however many, and the cut never splits one.
TEST(TradeTexts, BrokenTextIsCutLikeNoticesAreCut) {
    // Continuation bytes with no lead byte of their own; where they stand in the text decides
    // which character they belong to.
    const std::string stray5 = "\x80\x80\x80\x80\x80";
    // In the first row b and its five stray bytes end at byte 7, so a limit of 6 drops all six and
    // leaves "a", while a limit of 7 keeps them. The last row's literal is split before the b
    // because b is a hex digit and would otherwise be read into the \x80 escape.
    struct Case {
        std::string text;
        size_t maxBytes;
        std::string expected;
    } const cases[] = {
        {"ab" + stray5 + "c", 6, "a"},                   // five stray bytes ride with the b: cut before it
        {"ab" + stray5 + "c", 7, "ab" + stray5},          // the cut falls after them
        {"ab" + stray5 + "c", 3, "a"},
        {stray5 + "abc", 2, ""},                         // stray bytes at the start have nothing to ride with
        {"x\xEA\xB0" "y", 3, "x\xEA\xB0"},              // a syllable missing its last byte stays as it came
        {"x\xEA\xB0" "y", 2, "x"},
        {"a\xF0\x9F\x98\x80\x80" "b", 5, "a"},          // a four-byte character with one byte too many
    };
    for (const Case& c : cases) {
        // Both functions have to give the same cut for the same limit, or a message and a notice
        // would shorten the same name differently.
        EXPECT_EQ(fillText("%s", {c.text}, c.maxBytes), c.expected) << c.text.size() << " bytes to " << c.maxBytes;
        EXPECT_EQ(cutUtf8(c.text, c.maxBytes), c.expected) << c.text.size() << " bytes to " << c.maxBytes;
    }
}

TEST(TradeTexts, ExchangeResultsInBothLanguages) {
    // What a, b and c mean depends on the code: code 7 reads b as the price and c as the tax rate,
    // code 16 reads b as the amount left after tax and c as the tax. The 4000000000 row does not
    // fit an int32_t, so amounts must stay unsigned to print as positive. Codes 0, 2, 32 and 65535
    // have no text.
    struct Case {
        uint16_t code;
        uint32_t a, b, c;
        const char* s;
        const char* chinese;
        const char* korean;
    } cases[] = {
        {1, 0, 0, 0, "", "交易所只能在城镇内使用。", "거래소는 마을 안에서만 열 수 있어요."},
        {3, 20, 0, 0, "", "每人最多上架20件物品。", "한 사람이 올릴 수 있는 물건은 20개까지예요."},
        {4, 2100000000, 0, 0, "", "价格须在1~2,100,000,000 DN之间。", "가격은 1 ~ 2,100,000,000 DN 사이로 정해 주세요."},
        {5, 0, 0, 0, "", "剑无法交易。", "칼은(는) 거래할 수 없는 물건이에요."},
        {7, 0, 1234567, 5, "", "已上架剑，价格1,234,567 DN，税率5%。", "칼을(를) 1,234,567 DN에 올렸어요. 세율 5%."},
        {12, 4000000000u, 0, 0, "", "DN不足（需要4,000,000,000 DN）。", "DN이 모자라요 (4,000,000,000 DN 필요)."},
        {15, 0, 2500, 0, "민수", "已从민수处以2,500 DN购买剑。", "민수님의 칼을(를) 2,500 DN에 샀어요."},
        {16, 0, 9500, 500, "민수", "剑已售出（买家민수），扣税500 DN后9,500 DN已存入结算箱。",
         "칼이(가) 팔렸어요(산 사람 민수). 세금 500 DN을 뺀 9,500 DN이 정산함에 있어요."},
        {17, 0, 0, 0, "", "剑2小时未售出，已退回结算箱。", "칼이(가) 2시간 동안 안 팔려 정산함으로 돌아왔어요."},
        {18, 1000, 3, 0, "", "已从结算箱领取1,000 DN、物品3件。", "정산함에서 1,000 DN, 물건 3개를 찾았어요."},
        {23, 40, 0, 0, "", "结算箱已满（40格），请先领取。", "정산함이 가득 찼어요(40칸). 먼저 찾아 가세요."},
        {27, 4, 0, 0, "", "剩余 4 个", "남은 수량 4개"},
        {28, 0, 0, 0, "", "整组出售", "묶음 판매"},
        {29, 1000000, 250000, 0, "", "今日购买上限 1,000,000 DN · 剩余 250,000 DN", "오늘 구매 한도 1,000,000 DN · 남음 250,000 DN"},
        {30, 45, 0, 0, "", "需要等级 45", "레벨 45 필요"},
        {31, 0, 0, 0, "", "与玩家战斗中无法买卖，请稍后再试。", "다른 사람과 싸우는 중에는 사고팔 수 없어요. 잠시 뒤에 해 주세요."},
        {0, 0, 0, 0, "", "", ""},
        {2, 0, 0, 0, "", "", ""},
        {32, 0, 0, 0, "", "", ""},
        {65535, 0, 0, 0, "", "", ""},
    };
    // Every row gets a listing period of 7200 s, but only code 17 shows it, as two hours.
    for (const Case& c : cases) {
        // The item names are given per language, as the Game member passes them.
        EXPECT_EQ(exchangeResultTextFor(c.code, c.a, c.b, c.c, c.s, "剑", 7200, kTradeTextsChinese), c.chinese)
            << c.code;
        EXPECT_EQ(exchangeResultTextFor(c.code, c.a, c.b, c.c, c.s, "칼", 7200, kTradeTextsKorean), c.korean)
            << c.code;
    }
}

TEST(TradeTexts, ExchangeResultTraditionalTextsOnlyWhereGiven) {
    // The item name is empty and the period 0 in these calls because codes 27, 29, 30 and 31 use
    // neither.
    EXPECT_EQ(exchangeResultTextFor(27, 4, 0, 0, "", "", 0, kTradeTextsTraditional), "剩餘 4 個");
    EXPECT_EQ(exchangeResultTextFor(29, 1000, 10, 0, "", "", 0, kTradeTextsTraditional),
              "今日購買上限 1,000 DN · 剩餘 10 DN");
    EXPECT_EQ(exchangeResultTextFor(31, 0, 0, 0, "", "", 0, kTradeTextsTraditional), "與玩家戰鬥中無法買賣，請稍後再試。");
    // Without a Traditional text the Simplified one is returned, converted later when drawn.
    EXPECT_EQ(exchangeResultTextFor(30, 9, 0, 0, "", "", 0, kTradeTextsTraditional), "需要等级 9");
    // Traditional alone does not choose Chinese.
    EXPECT_EQ(exchangeResultTextFor(27, 4, 0, 0, "", "", 0, TextLanguage{false, true}), "남은 수량 4개");
}

TEST(TradeTexts, ExchangeExpiryWithoutAListingPeriod) {
    // A period of 0 means none is known, so the time phrase is left out rather than shown as 0
    // seconds. With 59 the phrase is back, in the wording of durationText.
    EXPECT_EQ(exchangeResultTextFor(17, 0, 0, 0, "", "剑", 0, kTradeTextsChinese), "剑未售出，已退回结算箱。");
    EXPECT_EQ(exchangeResultTextFor(17, 0, 0, 0, "", "칼", 0, kTradeTextsKorean), "칼이(가) 안 팔려 정산함으로 돌아왔어요.");
    EXPECT_EQ(exchangeResultTextFor(17, 0, 0, 0, "", "칼", 59, kTradeTextsKorean),
              "칼이(가) 59초 동안 안 팔려 정산함으로 돌아왔어요.");
}

TEST(TradeTexts, ServerNamesAreNeverFormats) {
    // A seller or player name with conversions is copied as it is, in either table.
    EXPECT_EQ(exchangeResultTextFor(15, 0, 100, 0, "%s%d%n%%", "칼", 0, kTradeTextsKorean),
              "%s%d%n%%님의 칼을(를) 100 DN에 샀어요.");
    EXPECT_EQ(tradeResultTextFor(14, "%s%n%x", 0, "", true), "与 %s%n%x 交易成功");
    EXPECT_EQ(tradeResultTextFor(17, "%d", 1500, "", false), "%d님에게 1,500 DN을 줬어요");
}

TEST(TradeTexts, TradeResultsInBothLanguages) {
    // The value is an amount for 17, 18 and 35. For 38 a positive value means the named item is
    // needed, while zero or less means mail is off. Code 71 prints value - 1, so 11 gives 10, and
    // INT32_MIN needs wider arithmetic to reach -2147483649. For 73 the values 1 to 5 pick a
    // reason and others fall back to the general failure.
    struct Case {
        uint16_t code;
        int32_t value;
        const char* chinese;
        const char* korean;
    } cases[] = {
        {1, 0, "请靠近 민수", "민수님에게 더 가까이 가야 해요"},
        {5, 0, "已取消交易", "거래를 취소했어요"},
        {17, 1500, "给了 민수 1,500 DN", "민수님에게 1,500 DN을 줬어요"},
        {18, 1000, "민수 给了你 1,000 DN.", "민수님이 1,000 DN을 줬어요"},
        {31, 0, "交易失败", "거래가 이뤄지지 않았어요"},
        {74, 0, "能量包无法转移", "에너지팩은 넘길 수 없어요"},
        {34, 0, "综合仓库已满", "공용 창고가 가득 찼어요"},
        {35, 999, "取出物品所需要的DN不足 (999)", "꺼내는 값 999 DN이 모자라요"},
        {35, 1000, "取出物品所需要的DN不足 (1,000)", "꺼내는 값 1,000 DN이 모자라요"},
        {35, -1000, "取出物品所需要的DN不足 (-1,000)", "꺼내는 값 -1,000 DN이 모자라요"},
        {37, 0, "没有名为 민수 的角色", "민수라는 캐릭터가 없어요"},
        {38, 0, "此服务器无法发送邮件", "이 서버에서는 우편을 보낼 수 없어요"},
        {38, -3, "此服务器无法发送邮件", "이 서버에서는 우편을 보낼 수 없어요"},
        {38, 1, "发送邮件需要 우표", "우편을 보내려면 우표이(가) 있어야 해요"},
        {65, 0, "已将附件退回给 민수", "민수님에게 물건을 돌려보냈어요"},
        {69, 0, "민수 正在使用军团银行.", "민수님이 군단 창고를 쓰고 있어요"},
        {71, 11, "一次最多能移 10个.", "한 번에 10개보다 적게 옮겨 주세요"},
        {71, INT32_MIN, "一次最多能移 -2147483649个.", "한 번에 -2147483649개보다 적게 옮겨 주세요"},
        {73, 1, "该格子无法移动", "그 칸은 옮길 수 없어요"},
        {73, 2, "该格子没有物品", "그 칸에 물건이 없어요"},
        {73, 3, "数量或金额不正确", "옮길 개수나 금액이 맞지 않아요"},
        {73, 4, "身上的DN不足", "가진 DN이 모자라요"},
        {73, 5, "军团资金不足", "군단 돈이 모자라요"},
        {73, 0, "移动失败", "옮기지 못했어요"},
        {73, 6, "移动失败", "옮기지 못했어요"},
        {0, 0, "", ""},
        {6, 0, "", ""},
        {30, 0, "", ""},
        {36, 0, "", ""},
        {45, 0, "", ""},
        {66, 0, "", ""},
        {75, 0, "", ""},
    };
    // The same name and item go into every row; texts that use neither simply leave them out.
    for (const Case& c : cases) {
        EXPECT_EQ(tradeResultTextFor(c.code, "민수", c.value, "우표", true), c.chinese) << c.code << " " << c.value;
        EXPECT_EQ(tradeResultTextFor(c.code, "민수", c.value, "우표", false), c.korean) << c.code << " " << c.value;
    }
}

TEST(TradeTexts, TradeResultCutAt255BytesOnACharacterBoundary) {
    // "a" then 100 three-byte characters: byte 255 falls inside the 85th character.
    std::string name = "a" + tradeTextsRepeat("가", 100);
    std::string out = tradeResultTextFor(14, name, 0, "", false);
    // One byte plus 84 * 3 is 253; the 85th syllable would end at 256, past the limit, so two
    // bytes stay unused.
    EXPECT_EQ(out, "a" + tradeTextsRepeat("가", 84));
    EXPECT_TRUE(tradeTextsWholeUtf8(out));
    // Exactly 255 bytes of text stays whole.
    std::string fits = tradeTextsRepeat("b", 255 - std::string("请靠近 ").size());
    EXPECT_EQ(tradeResultTextFor(1, fits, 0, "", true), "请靠近 " + fits);
    EXPECT_EQ(tradeResultTextFor(1, fits + "b", 0, "", true), "请靠近 " + fits);
}

TEST(TradeTexts, GameMembersUseLanguageItemsAndListingPeriod) {
    auto game = std::make_unique<Game>();
    ItemInfo stamp;
    stamp.name = "우표";
    stamp.nameZh = "邮票";
    // Only item 501 is known, so 777 below shows the fallback of "#" and the id.
    game->data.items[501] = stamp;
    // Read by exchangeResultText as the listing period; 86400 s comes out as 24 hours in the code
    // 17 texts.
    game->trade.exchange.listingDuration = 86400;

    game->language = 0;
    EXPECT_EQ(game->tradeResultText(38, "", 501), "우편을 보내려면 우표이(가) 있어야 해요");
    EXPECT_EQ(game->tradeResultText(38, "", 777), "우편을 보내려면 #777이(가) 있어야 해요");
    EXPECT_EQ(game->exchangeResultText(17, 501, 0, 0, ""), "우표이(가) 24시간 동안 안 팔려 정산함으로 돌아왔어요.");

    // The language is read at each call, so the same Game switches to the Chinese item name and
    // wording at once.
    game->language = 1;
    EXPECT_EQ(game->tradeResultText(38, "", 501), "发送邮件需要 邮票");
    EXPECT_EQ(game->exchangeResultText(17, 501, 0, 0, ""), "邮票24小时未售出，已退回结算箱。");
    game->traditional = true;
    EXPECT_EQ(game->exchangeResultText(27, 3, 0, 0, ""), "剩餘 3 個");
    // Traditional is still on here, but code 17 has no Traditional text, so the Simplified one
    // comes back, without its time phrase now that the period is 0.
    game->trade.exchange.listingDuration = 0;
    EXPECT_EQ(game->exchangeResultText(17, 501, 0, 0, ""), "邮票未售出，已退回结算箱。");
}
