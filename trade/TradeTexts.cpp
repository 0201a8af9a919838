/*
 * Turns amounts, times and the server's numbered result codes into Chinese or Korean text for the
 * player. The two Game members at the end add the language and an item name, then call the plain
 * functions. Those look up a row by code in a constant table, turn the row's argument kinds into
 * strings and hand them to fillText, which puts them into the row's text from left to right. So a
 * row must list its kinds in the order its placeholders stand. No state is kept between calls.
 */
#include "trade/TradeTexts.h"

#include "core/Game.h"
#include "core/Notices.h"
#include "ui/ValueWidgets.h"

#include <cstdarg>
#include <cstdio>

namespace kovrane {

std::string formatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The measuring pass uses up args, so the writing pass needs a copy of its own, taken before
    // the first vsnprintf runs.
    va_list again;
    va_copy(again, args);
    int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text;
    // Zero means an empty result and a negative length a formatting error; both leave the text
    // empty.
    if (length > 0) {
        // Whole first, so the cut to the 512-byte buffer can see which character it falls in.
        text.resize(static_cast<size_t>(length) + 1);
        // vsnprintf also writes a terminating zero, which is why the string was made one byte
        // longer; the resize after it drops that byte so that size() counts text only.
        std::vsnprintf(text.data(), text.size(), format, again);
        text.resize(static_cast<size_t>(length));
    }
    va_end(again);
    return cutUtf8(std::move(text), 511);
}

// Walks the format once and copies it, swapping placeholders for arguments. %s and %d are treated
// alike, because the arguments are text already; the letter only documents what belongs there.
// Widths and flags such as %02d are not understood.
std::string fillText(const char* format, const std::vector<std::string>& args, size_t maxBytes) {
    std::string out;
    size_t next = 0;
    for (const char* p = format; *p; ++p) {
        if (*p == '%' && (p[1] == 's' || p[1] == 'd')) {
            // A placeholder with no argument left turns into nothing, while arguments beyond the
            // last placeholder are ignored.
            if (next < args.size()) out += args[next];
            ++next;
            ++p;
        } else if (*p == '%' && p[1] == '%') {
            out += '%';
            ++p;
        } else {
            // A % before any other character, or at the very end, is copied as it stands. Looking
            // at p[1] stays inside the string even there, since it is then the terminating zero.
            out += *p;
        }
    }
    // The limit counts bytes, not characters: a Hangul syllable or a common Chinese character
    // takes three bytes in UTF-8.
    return cutUtf8(std::move(out), maxBytes);
}

// The grouping is the money widgets' one: every DN amount reads the same.
std::string moneyText(int64_t value) { return formatNumber(value); }

// Both units are rounded down: 3725 seconds give 1 hour 2 minutes, and 3600 give 1 hour 0 minutes.
// From 1 to 59 seconds the text says "under a minute", so that a listing still running does not
// show 0 minutes.
std::string remainingTimeText(int32_t seconds, bool chinese) {
    if (seconds < 1) return chinese ? "已结束" : "끝남";
    int32_t hours = seconds / 3600;
    int32_t minutes = seconds % 3600 / 60;
    if (hours >= 1) return chinese ? formatText("%d小时%d分", hours, minutes) : formatText("%d시간 %d분", hours, minutes);
    if (minutes < 1) return chinese ? "不到1分" : "1분 안";
    return chinese ? formatText("%d分", minutes) : formatText("%d분", minutes);
}

// Shows just the largest unit that fits and drops the rest: 5400 seconds read as 1 hour, 90 as 1
// minute, 45 as 45 seconds. Periods that are not whole hours therefore look shorter than they are.
std::string durationText(int32_t seconds, bool chinese) {
    if (seconds >= 3600) return chinese ? formatText("%d小时", seconds / 3600) : formatText("%d시간", seconds / 3600);
    if (seconds < 60) return chinese ? formatText("%d秒", seconds) : formatText("%d초", seconds);
    return chinese ? formatText("%d分钟", seconds / 60) : formatText("%d분", seconds / 60);
}

namespace {

// What fills a placeholder of an exchange result text.
enum class ExchangeArg : uint8_t { None, A, B, C, S, Item, MoneyA, MoneyB, MoneyC, Duration };

// One code's texts with what fills them. An empty argument list is all None, as None is the enum's
// zero value, and the list is read up to its first None, so there can be no gap in it.
struct ExchangeResultRow {
    uint16_t code;
    const char* chinese;
    const char* korean;
    const char* traditional;  // nullptr: the Simplified text is converted when drawn
    ExchangeArg chineseArgs[4];
    ExchangeArg koreanArgs[4];  // all None: the same as the Chinese ones
};

using ExA = ExchangeArg;

// Where Korean word order differs, the row needs its own Korean list: code 15 names seller, price,
// item in Chinese but seller, item, price in Korean. A literal percent sign is written %%, so code
// 7 with c = 5 ends in "5%". A Traditional text shares the Chinese argument list, so its
// placeholders must keep the same order.
const ExchangeResultRow kExchangeResults[] = {
    {1, "交易所只能在城镇内使用。", "거래소는 마을 안에서만 열 수 있어요.", nullptr, {}, {}},
    {3, "每人最多上架%d件物品。", "한 사람이 올릴 수 있는 물건은 %d개까지예요.", nullptr, {ExA::A}, {}},
    {4, "价格须在1~%s DN之间。", "가격은 1 ~ %s DN 사이로 정해 주세요.", nullptr, {ExA::MoneyA}, {}},
    {5, "%s无法交易。", "%s은(는) 거래할 수 없는 물건이에요.", nullptr, {ExA::Item}, {}},
    {6, "请求无效。", "요청이 올바르지 않아요.", nullptr, {}, {}},
    {7, "已上架%s，价格%s DN，税率%d%%。", "%s을(를) %s DN에 올렸어요. 세율 %d%%.", nullptr,
     {ExA::Item, ExA::MoneyB, ExA::C}, {}},
    {8, "已下架%s，请到结算箱领取。", "%s을(를) 내렸어요. 정산함에서 찾아 가세요.", nullptr, {ExA::Item}, {}},
    {9, "该物品已售出或已下架。", "이미 팔렸거나 내려간 물건이에요.", nullptr, {}, {}},
    {10, "物品信息已变更，请重新搜索。", "물건 정보가 바뀌었어요. 다시 찾아 주세요.", nullptr, {}, {}},
    {11, "不能购买自己（同账号）上架的物品。", "내가(같은 계정이) 올린 물건은 살 수 없어요.", nullptr, {}, {}},
    {12, "DN不足（需要%s DN）。", "DN이 모자라요 (%s DN 필요).", nullptr, {ExA::MoneyA}, {}},
    {13, "背包没有空位。", "인벤토리에 빈 칸이 없어요.", nullptr, {}, {}},
    {14, "负重不足。", "너무 무거워서 들 수 없어요.", nullptr, {}, {}},
    {15, "已从%s处以%s DN购买%s。", "%s님의 %s을(를) %s DN에 샀어요.", nullptr, {ExA::S, ExA::MoneyB, ExA::Item},
     {ExA::S, ExA::Item, ExA::MoneyB}},
    {16, "%s已售出（买家%s），扣税%s DN后%s DN已存入结算箱。",
     "%s이(가) 팔렸어요(산 사람 %s). 세금 %s DN을 뺀 %s DN이 정산함에 있어요.", nullptr,
     {ExA::Item, ExA::S, ExA::MoneyC, ExA::MoneyB}, {}},
    {17, "%s%s未售出，已退回结算箱。", "%s이(가) %s 동안 안 팔려 정산함으로 돌아왔어요.", nullptr,
     {ExA::Item, ExA::Duration}, {}},
    {18, "已从结算箱领取%s DN、物品%d件。", "정산함에서 %s DN, 물건 %d개를 찾았어요.", nullptr, {ExA::MoneyA, ExA::B}, {}},
    {19, "结算箱是空的。", "정산함이 비어 있어요.", nullptr, {}, {}},
    {20, "DN已达上限。", "DN을 더 가질 수 없어요.", nullptr, {}, {}},
    {21, "交易中无法使用。", "거래 중에는 쓸 수 없어요.", nullptr, {}, {}},
    {22, "保存失败，请稍后再试。", "저장하지 못했어요. 잠시 뒤 다시 해 주세요.", nullptr, {}, {}},
    {23, "结算箱已满（%d格），请先领取。", "정산함이 가득 찼어요(%d칸). 먼저 찾아 가세요.", nullptr, {ExA::A}, {}},
    {24, "交易所结算箱中有%d项待领取。", "거래소 정산함에 %d개가 기다리고 있어요.", nullptr, {ExA::A}, {}},
    {25, "死亡状态下无法使用。", "쓰러진 상태에서는 쓸 수 없어요.", nullptr, {}, {}},
    {26, "穿戴中的装备不能上架，请先卸下。", "입고 있는 장비는 올릴 수 없어요. 먼저 벗어 주세요.", nullptr, {}, {}},
    {27, "剩余 %d 个", "남은 수량 %d개", "剩餘 %d 個", {ExA::A}, {}},
    {28, "整组出售", "묶음 판매", nullptr, {}, {}},
    {29, "今日购买上限 %s DN · 剩余 %s DN", "오늘 구매 한도 %s DN · 남음 %s DN", "今日購買上限 %s DN · 剩餘 %s DN",
     {ExA::MoneyA, ExA::MoneyB}, {}},
    {30, "需要等级 %d", "레벨 %d 필요", nullptr, {ExA::A}, {}},
    {31, "与玩家战斗中无法买卖，请稍后再试。", "다른 사람과 싸우는 중에는 사고팔 수 없어요. 잠시 뒤에 해 주세요.",
     "與玩家戰鬥中無法買賣，請稍後再試。", {}, {}},
};

// Code 17 when the exchange has no listing period: the same text without the duration.
const ExchangeResultRow kExpiredWithoutPeriod = {17, "%s未售出，已退回结算箱。", "%s이(가) 안 팔려 정산함으로 돌아왔어요.",
                                                 nullptr, {ExA::Item}, {}};

}  // namespace

std::string exchangeResultTextFor(uint16_t code, uint32_t a, uint32_t b, uint32_t c, const std::string& s,
                                  const std::string& item, int32_t listingDuration, TextLanguage language) {
    const ExchangeResultRow* row = nullptr;
    // The search runs through the whole table, so if a code were listed twice the later row would
    // win, the reverse of the trade table below.
    for (const ExchangeResultRow& candidate : kExchangeResults)
        if (candidate.code == code) row = &candidate;
    if (!row) return {};
    // Without a positive period the usual row would print a duration of zero or less, so the row
    // without that placeholder takes its place.
    if (code == 17 && listingDuration <= 0) row = &kExpiredWithoutPeriod;

    const char* format = row->korean;
    // Looking at the first Korean kind is enough to tell an empty list, because a filled list
    // starts at index 0.
    const ExchangeArg* kinds = row->koreanArgs[0] == ExA::None ? row->chineseArgs : row->koreanArgs;
    // The traditional flag counts only together with chinese; for Korean it has no effect.
    if (language.chinese) {
        format = language.traditional && row->traditional ? row->traditional : row->chinese;
        kinds = row->chineseArgs;
    }
    std::vector<std::string> args;
    // Builds one string per placeholder. The same number can be shown plainly or grouped as money,
    // depending on the kind: with a = 50000, A gives "50000" and MoneyA "50,000". The amounts are
    // unsigned, so they reach moneyText without turning negative.
    for (int i = 0; i < 4 && kinds[i] != ExA::None; ++i) {
        switch (kinds[i]) {
        case ExA::A: args.push_back(std::to_string(a)); break;
        case ExA::B: args.push_back(std::to_string(b)); break;
        case ExA::C: args.push_back(std::to_string(c)); break;
        case ExA::S: args.push_back(s); break;
        case ExA::Item: args.push_back(item); break;
        case ExA::MoneyA: args.push_back(moneyText(a)); break;
        case ExA::MoneyB: args.push_back(moneyText(b)); break;
        case ExA::MoneyC: args.push_back(moneyText(c)); break;
        case ExA::Duration: args.push_back(durationText(listingDuration, language.chinese)); break;
        case ExA::None: break;
        }
    }
    return fillText(format, args, 511);
}

namespace {

// What fills a trade result text's placeholder (at most two per text).
enum class TradeArg : uint8_t { None, Name, Amount, Item, ValueLessOne };

// Unlike the exchange rows, both languages share one argument list here, so the Korean and the
// Chinese text must name their arguments in the same order.
struct TradeResultRow {
    uint16_t code;
    int32_t value;  // for codes whose text depends on the value; kTradeRowAnyValue otherwise
    const char* chinese;
    const char* korean;
    TradeArg args[2];
};

// The two markers sit at the very bottom of the int32 range, away from the small values that rows
// compare against. A row cannot use either number as a value of its own.
constexpr int32_t kTradeRowAnyValue = INT32_MIN;
// Code 38 splits on the value: below 1 no mail service, else the item needed.
constexpr int32_t kTradeRowMailItem = INT32_MIN + 1;

using TrA = TradeArg;

// Codes 38 and 73 have several rows. For code 73 the value is a reason: 3 picks the text about a
// wrong count or amount, while 9 has no row of its own and ends at the general "could not move"
// text. Code 38 with value 0 skips the item row and says that this server sends no mail.
const TradeResultRow kTradeResults[] = {
    // Trade and DN gifts
    {1, kTradeRowAnyValue, "请靠近 %s", "%s님에게 더 가까이 가야 해요", {TrA::Name}},
    {2, kTradeRowAnyValue, "%s 现在无法交易", "%s님은 지금 거래할 수 없어요", {TrA::Name}},
    {3, kTradeRowAnyValue, "%s 拒绝了交易", "%s님이 거래를 거절했어요", {TrA::Name}},
    {4, kTradeRowAnyValue, "%s 取消了交易", "%s님이 거래를 취소했어요", {TrA::Name}},
    {5, kTradeRowAnyValue, "已取消交易", "거래를 취소했어요", {}},
    {8, kTradeRowAnyValue, "无法交易任务物品.", "퀘스트 물건은 거래할 수 없어요", {}},
    {9, kTradeRowAnyValue, "%s 已经超重.", "%s님이 너무 무거워서 못 받아요", {TrA::Name}},
    {10, kTradeRowAnyValue, "你已经达到自己最大负重量.", "너무 무거워서 받을 수 없어요", {}},
    {11, kTradeRowAnyValue, "%s 的背包已满", "%s님의 인벤토리에 자리가 없어요", {TrA::Name}},
    {12, kTradeRowAnyValue, "背包已满", "인벤토리에 자리가 없어요", {}},
    {13, kTradeRowAnyValue, "DN不足", "DN이 모자라요", {}},
    {14, kTradeRowAnyValue, "与 %s 交易成功", "%s님과 거래했어요", {TrA::Name}},
    {15, kTradeRowAnyValue, "%s 撤回了交易请求", "%s님이 거래 요청을 거뒀어요", {TrA::Name}},
    {16, kTradeRowAnyValue, "对方不在游戏中", "상대가 게임에 없거나 떠났어요", {}},
    {17, kTradeRowAnyValue, "给了 %s %s DN", "%s님에게 %s DN을 줬어요", {TrA::Name, TrA::Amount}},
    {18, kTradeRowAnyValue, "%s 给了你 %s DN.", "%s님이 %s DN을 줬어요", {TrA::Name, TrA::Amount}},
    {19, kTradeRowAnyValue, "请使用交易给对方物品.", "물건은 거래창으로 주세요", {}},
    {20, kTradeRowAnyValue, "已经关闭物品接收.", "물건 받기를 껐어요", {}},
    {21, kTradeRowAnyValue, "已经打开物品接收.", "물건 받기를 켰어요", {}},
    {22, kTradeRowAnyValue, "%s 拒绝接收物品", "%s님이 받기를 꺼 두었어요", {TrA::Name}},
    {23, kTradeRowAnyValue, "无法再放入物品", "더 올릴 수 없어요", {}},
    {24, kTradeRowAnyValue, "已向 %s 请求交易", "%s님에게 거래를 청했어요", {TrA::Name}},
    {25, kTradeRowAnyValue, "交易已取消", "거래가 취소됐어요", {}},
    {26, kTradeRowAnyValue, "DN已达上限", "DN이 너무 많아 받을 수 없어요", {}},
    {27, kTradeRowAnyValue, "因移动交易已取消", "움직여서 거래가 취소됐어요", {}},
    {28, kTradeRowAnyValue, "因死亡交易已取消", "쓰러져서 거래가 취소됐어요", {}},
    {29, kTradeRowAnyValue, "交易请求不存在或已结束", "거래 요청이 없거나 끝났어요", {}},
    {31, kTradeRowAnyValue, "交易失败", "거래가 이뤄지지 않았어요", {}},
    {74, kTradeRowAnyValue, "能量包无法转移", "에너지팩은 넘길 수 없어요", {}},
    // Shared storage
    {32, kTradeRowAnyValue, "无法共享任务物品.", "퀘스트 물건은 공용 창고에 넣을 수 없어요", {}},
    {33, kTradeRowAnyValue, "目前能保管的最多数量.", "이 칸에는 더 넣을 수 없어요", {}},
    {34, kTradeRowAnyValue, "综合仓库已满", "공용 창고가 가득 찼어요", {}},
    {35, kTradeRowAnyValue, "取出物品所需要的DN不足 (%s)", "꺼내는 값 %s DN이 모자라요", {TrA::Amount}},
    // Mail
    {37, kTradeRowAnyValue, "没有名为 %s 的角色", "%s라는 캐릭터가 없어요", {TrA::Name}},
    {38, kTradeRowMailItem, "发送邮件需要 %s", "우편을 보내려면 %s이(가) 있어야 해요", {TrA::Item}},
    {38, kTradeRowAnyValue, "此服务器无法发送邮件", "이 서버에서는 우편을 보낼 수 없어요", {}},
    {39, kTradeRowAnyValue, "%s 的邮箱已满", "%s님의 우편함이 가득 찼어요", {TrA::Name}},
    {40, kTradeRowAnyValue, "已向 %s 发送邮件", "%s님에게 우편을 보냈어요", {TrA::Name}},
    {41, kTradeRowAnyValue, "收到 %s 的邮件", "%s님에게서 우편이 왔어요", {TrA::Name}},
    {43, kTradeRowAnyValue, "请先领取附件再删除", "붙은 물건을 먼저 받아야 지울 수 있어요", {}},
    {44, kTradeRowAnyValue, "已领取 %s 的附件", "%s님이 보낸 것을 받았어요", {TrA::Name}},
    {64, kTradeRowAnyValue, "%s 退回了邮件附件", "%s님이 우편의 물건을 돌려보냈어요", {TrA::Name}},
    {65, kTradeRowAnyValue, "已将附件退回给 %s", "%s님에게 물건을 돌려보냈어요", {TrA::Name}},
    // Legion bank
    {69, kTradeRowAnyValue, "%s 正在使用军团银行.", "%s님이 군단 창고를 쓰고 있어요", {TrA::Name}},
    {70, kTradeRowAnyValue, "无权使用.", "군단 창고에서 꺼내는 것은 군단장만 할 수 있어요", {}},
    {71, kTradeRowAnyValue, "一次最多能移 %d个.", "한 번에 %d개보다 적게 옮겨 주세요", {TrA::ValueLessOne}},
    {73, 1, "该格子无法移动", "그 칸은 옮길 수 없어요", {}},
    {73, 2, "该格子没有物品", "그 칸에 물건이 없어요", {}},
    {73, 3, "数量或金额不正确", "옮길 개수나 금액이 맞지 않아요", {}},
    {73, 4, "身上的DN不足", "가진 DN이 모자라요", {}},
    {73, 5, "军团资金不足", "군단 돈이 모자라요", {}},
    {73, kTradeRowAnyValue, "移动失败", "옮기지 못했어요", {}},
};

// The markers have to be tested before the plain comparison; otherwise they would be compared as
// ordinary values and their rows would hardly ever match.
bool tradeRowMatches(const TradeResultRow& row, uint16_t code, int32_t value) {
    if (row.code != code) return false;
    if (row.value == kTradeRowAnyValue) return true;
    if (row.value == kTradeRowMailItem) return value >= 1;
    return row.value == value;
}

}  // namespace

std::string tradeResultTextFor(uint16_t code, const std::string& name, int32_t value, const std::string& item,
                               bool chinese) {
    // The first row that matches: a row for one value comes before its code's catch-all row.
    for (const TradeResultRow& row : kTradeResults) {
        if (!tradeRowMatches(row, code, value)) continue;
        // A None kind adds nothing, so a row without arguments passes an empty list.
        std::vector<std::string> args;
        for (TradeArg kind : row.args) {
            switch (kind) {
            case TrA::Name: args.push_back(name); break;
            case TrA::Amount: args.push_back(moneyText(value)); break;
            case TrA::Item: args.push_back(item); break;
            // Widened before subtracting, since INT32_MIN - 1 does not fit in 32 bits. A value of
            // 100 is shown as 99.
            case TrA::ValueLessOne: args.push_back(std::to_string(int64_t{value} - 1)); break;
            case TrA::None: break;
            }
        }
        return fillText(pickLanguage(chinese, row.korean, row.chinese), args, 255);
    }
    return {};
}

// The name for id a is looked up whatever the code, even when a is a price or a count. It reaches
// the text only through rows that list Item.
std::string Game::exchangeResultText(uint16_t code, uint32_t a, uint32_t b, uint32_t c, const std::string& s) const {
    return exchangeResultTextFor(code, a, b, c, s, itemName(static_cast<int32_t>(a)), trade.exchange.listingDuration,
                                 {language == 1, traditional});
}

// Here value doubles as the item id, which matters for code 38 alone; for other codes the name is
// looked up and left unused.
std::string Game::tradeResultText(uint16_t code, const std::string& name, int32_t value) const {
    return tradeResultTextFor(code, name, value, itemName(value), language == 1);
}

}  // namespace kovrane
