/*
 * Turns a war announcement from the server into one sentence and shows it. The message handler
 * reads the fields, looks up the fortress name and uses the kind as an index into a table, whose
 * row tells which fields fill its format. A sentence that is not empty goes to the chat, then to a
 * notice or to the banner queue in trade.fortress. Drawing works through that queue from the
 * front, one banner at a time, timed by the game clock.
 */
#include "assets/Text.h"
#include "core/Game.h"
#include "net/PacketReader.h"
#include "trade/FortressState.h"
#include "trade/TradeTexts.h"
#include "hud/HudBanner.h"
#include "ui/Present.h"

#include <algorithm>

// War announcements: their sentences, the chat line, the banner queue or the centred notice;
// and the names NPC dialogue inserts.
namespace kovrane {

namespace {

// Names the arguments a row's format takes, in order. The same arguments go into both languages'
// formats, so the two must agree in placeholder types and order. ChineseS1 is the exception: its
// Korean text has no placeholder.
enum class FortressArgs { None, Name, NameA, S1, A, S1S2A, ChineseS1, Date, Money };

// A row's position is its kind, so a row inserted in the middle would shift the meaning of those
// after it. Kinds without a text keep an empty row to hold their place.
struct FortressAnnouncementRow {
    const char* zh;
    const char* ko;
    FortressArgs args;
};

// Kinds 1..43 in order; an empty pair has no text.
constexpr FortressAnnouncementRow fortressAnnouncements[] = {
    {"%s要塞战将在 %d 分钟后开始.", "%s 포트리스전이 %d분 뒤에 시작돼요!", FortressArgs::NameA},
    {"%s要塞战已开始.", "%s 포트리스전이 시작됐어요!", FortressArgs::Name},
    {"%s要塞战已结束.", "%s 포트리스전: 신청한 길드가 없어 끝났어요", FortressArgs::Name},
    {"%s要塞战将在 %d 分钟后结束.", "%s 포트리스전이 %d분 뒤에 끝나요", FortressArgs::NameA},
    {"要塞战已结束, %s 已经赢得战争,并且拥有了要塞..", "포트리스전이 끝났어요. [%s] 길드가 이겨서 포트리스를 가졌어요",
     FortressArgs::S1},
    {"%s 军团获得要塞.", "[%s] 길드가 포트리스를 차지했어요!", FortressArgs::S1},
    {"%s 军团申请了要塞保卫战.", "[%s] 길드가 포트리스전을 신청했어요", FortressArgs::S1},
    {"军团战争申请成功.", "포트리스전 신청이 됐어요", FortressArgs::None},
    {"军团战争申请失败.", "포트리스전 신청에 실패했어요", FortressArgs::None},
    {"只有军团长才能申请战争.", "길드장만 전쟁을 신청할 수 있어요", FortressArgs::None},
    {"只有%d级以上才能申请.", "레벨 %d 이상만 신청할 수 있어요", FortressArgs::A},
    {"军团无法申请战争", "전쟁 중에는 신청할 수 없어요", FortressArgs::None},
    {"无法与拥有要塞的军团进行战争.", "자기 길드의 포트리스에는 신청할 수 없어요", FortressArgs::None},
    {"你的军团人数不足 无法申请战争.", "길드 인원이 모자라 신청할 수 없어요", FortressArgs::None},
    {"已拥有要塞无法申请要塞战争.", "포트리스를 가진 길드는 신청할 수 없어요", FortressArgs::None},
    {"已申请%s要塞战争.", "이미 %s 포트리스전을 신청했어요", FortressArgs::Name},
    {"%s 必须有足够的成员.", "신청한 길드가 가득 찼어요", FortressArgs::ChineseS1},
    {"要塞战日程尚未确定.", "아직 포트리스전 날짜가 정해지지 않았어요", FortressArgs::None},
    {"你不是拥有这个要塞的军团成员.", "이 포트리스를 가진 길드원이 아니에요", FortressArgs::None},
    {"保卫战进行中无法使用.", "보위전 중에는 쓸 수 없어요", FortressArgs::None},
    {"最高税率是30%.", "세율은 1에서 30(천분율)까지예요", FortressArgs::None},
    {"%s 军团 %s 要塞团长将税率调整为 %d%%", "[%s] 길드 %s 길드장이 포트리스 세율을 %d(천분율)로 바꿨어요",
     FortressArgs::S1S2A},
    {"不需要再修理.", "수리할 곳이 없어요", FortressArgs::None},
    {"已有的金额不足修理费用.", "가진 돈이 수리비보다 적어요", FortressArgs::None},
    {"已修理.", "포트리스를 수리했어요", FortressArgs::None},
    {"只有军团长才能使用.", "길드장만 쓸 수 있어요", FortressArgs::None},
    {"时间表已被设置.", "날짜가 이미 정해졌어요", FortressArgs::None},
    {"军团战是最多可以延长7日.", "포트리스전은 최대 7일까지 미룰 수 있어요", FortressArgs::None},
    {"最少过1天.", "최소 하루 뒤로 정해야 해요", FortressArgs::None},
    {"比目前时间更早.", "지금보다 이른 시간이에요", FortressArgs::None},
    {"日程是最後军团战以後12小时后确定.", "날짜는 지난 포트리스전 뒤 12시간 안에만 정할 수 있어요", FortressArgs::None},
    {"日程确定为%d年 %d月 %d日 %s时.", "포트리스전 날짜를 %d년 %d월 %d일 %s시로 정했어요", FortressArgs::Date},
    {nullptr, "날짜가 잘못됐어요", FortressArgs::None},  // the Chinese text depends on a
    {"军团战争进行中无法退出.", "길드 전쟁 중에는 탈퇴할 수 없어요", FortressArgs::None},
    {"拥有要塞无法解散军团.", "포트리스를 가진 길드는 해산할 수 없어요", FortressArgs::None},
    {"军团战争中无法使用.", "길드 전쟁 중에는 쓸 수 없어요", FortressArgs::None},
    {"", "", FortressArgs::None},
    {"", "", FortressArgs::None},
    {"交易所税率须在1~%d%%之间。", "거래소 세율은 1~%d%% 사이예요", FortressArgs::A},
    {"%s 军团 %s 要塞团长将交易所税率调整为 %d%%", "[%s] 길드 %s 길드장이 거래소 세율을 %d%%로 바꿨어요",
     FortressArgs::S1S2A},
    {"商店税率须在0~%d%%之间。", "상점 세율은 0~%d%% 사이예요", FortressArgs::A},
    {"%s 军团 %s 要塞团长将商店税率调整为 %d%%", "[%s] 길드 %s 길드장이 상점 세율을 %d%%로 바꿨어요",
     FortressArgs::S1S2A},
    {"要塞税金 %s DN 已存入军团仓库", "요새 세금 %s DN이 군단 창고에 들어왔어요", FortressArgs::Money},
};
// Taken from the table itself, so the range check below follows when rows are added at the end.
constexpr int32_t fortressAnnouncementKinds = sizeof fortressAnnouncements / sizeof fortressAnnouncements[0];

// Picks the Chinese text for kind 33: 1 is the year, 2 the month, 3 the day, and other values mean
// the hour.
const char* invalidDateText(int32_t a) {
    switch (a) {
    case 1: return "年份无效.";
    case 2: return "月份无效.";
    case 3: return "天数无效.";
    default: return "小时无效.";
    }
}

}  // namespace

std::string fortressAnnouncementText(int32_t language, int32_t kind, const std::string& fortressName, int32_t a,
                                     int32_t b, const std::string& s1, const std::string& s2) {
    // The kind comes from the message as a 16-bit number, so it is checked before it becomes an
    // index. Kind 1 is row 0.
    if (kind < 1 || kind > fortressAnnouncementKinds) return {};
    const FortressAnnouncementRow& row = fortressAnnouncements[kind - 1];
    const bool chinese = language == 1;
    // Must come before the format is picked: this row's Chinese pointer is null, and the test of
    // format[0] below would read through it.
    if (kind == 33) return chinese ? invalidDateText(a) : row.ko;
    const char* format = pickLanguage(chinese, row.ko, row.zh);
    if (format[0] == '\0') return {};
    switch (row.args) {
    case FortressArgs::None: return format;  // plain texts: a "%" in them is not a format
    case FortressArgs::Name: return formatText(format, fortressName.c_str());
    case FortressArgs::NameA: return formatText(format, fortressName.c_str(), a);
    case FortressArgs::S1: return formatText(format, s1.c_str());
    case FortressArgs::A: return formatText(format, a);
    case FortressArgs::S1S2A: return formatText(format, s1.c_str(), s2.c_str(), a);
    case FortressArgs::ChineseS1: return chinese ? formatText(format, s1.c_str()) : std::string(format);
    // b packs month and day as month * 100 + day, so 1225 gives month 12 and day 25. The hour
    // arrives as text in s1, which is why both formats end in a %s.
    case FortressArgs::Date: return formatText(format, a, b / 100, b % 100, s1.c_str());
    case FortressArgs::Money: return formatText(format, moneyText(a).c_str());
    }
    return {};
}

// The character after "%SG" is ignored; only the order of the placeholders counts. With the names
// A and B, "%SG1% / %SG0%" becomes "A / B". Inserted names are not scanned again, since the loop
// walks the original text.
std::string fillFortressNames(const std::string& text, const std::vector<std::string>& names) {
    if (text.size() < 3 || text.find("%SG") == std::string::npos) return text;
    std::string out;
    size_t k = 0;
    for (size_t i = 0; i < text.size();) {
        // The length test comes first so that text[i + 4] stays inside the text. A placeholder cut
        // off at the end is copied as it is.
        if (text.size() - i >= 5 && text.compare(i, 3, "%SG") == 0 && text[i + 4] == '%') {
            // With too few names the placeholder is still removed, leaving nothing in its place.
            if (k < names.size()) out += names[k];
            ++k;
            i += 5;
        } else {
            out += text[i++];
        }
    }
    return out;
}

// The smallest of the three terms wins. At t = 0.1 that is 4 * 0.1 = 0.4, at t = 3 it is 1, and at
// t = 5.8 it is 2 * 0.2 = 0.4. Past 6 seconds it would turn negative, but advanceFortressBanners
// drops the banner by then.
float fortressBannerAlpha(float t) { return std::min({1.0f, 4 * t, 2 * (fortressBannerSeconds - t)}); }

// The pointer leads into the vector and holds only until a banner is added or removed.
const FortressBanner* advanceFortressBanners(std::vector<FortressBanner>& banners, float now) {
    if (banners.empty()) return nullptr;
    FortressBanner& first = banners.front();
    // Stamped here rather than on arrival, so time spent waiting in the queue does not shorten a
    // banner's display.
    if (first.startedAt < 0) first.startedAt = now;
    if (now - first.startedAt > fortressBannerSeconds) {
        banners.erase(banners.begin());
        return nullptr;
    }
    return &first;
}

void Game::drawFortressBanner() {
    const FortressBanner* banner = advanceFortressBanners(trade.fortress.banners, now);
    if (!banner) return;
    const float alpha = fortressBannerAlpha(now - banner->startedAt);
    // The 44 leaves 22 units on each side of the text. A text 200 wide gives a 244-wide panel that
    // starts 122 left of the centre.
    const int32_t w = assets.measureText(banner->text, 18) + 44;
    const Rect rect{hud::bannerCenterX() - w / 2, hud::bannerBottom() + 32, w, 32};
    UiFadeScope fade(*this, rect);
    panel(rect);
    const uint32_t colour = packTextColor(255, 205, 60, static_cast<uint8_t>(alpha * 255));
    assets.drawText(banner->text, hud::bannerCenterX(), hud::bannerBottom() + 37, colour, 18, true, true);
}

std::string Game::onFortressAnnouncement(int32_t kind, int32_t fortressId, int32_t a, int32_t b, const std::string& s1,
                                         const std::string& s2) {
    std::string name;
    // A fortress that is not in the list leaves the name empty; the sentence is still made.
    if (const Fortress* f = findFortress(fortressId)) name = pickLanguage(language, f->name, f->nameZh);
    return fortressAnnouncementText(language, kind, name, a, b, s1, s2);
}

std::string Game::fillFortressNames(const std::string& text) const {
    // The namespace is needed: inside the member, the plain name would find the member itself and
    // hide the free function.
    return kovrane::fillFortressNames(text, trade.fortress.dialogueNames);
}

void Game::onFortressAnnouncementMessage(PacketReader& r) {
    const int32_t kind = r.readU16();
    const uint8_t banner = r.readU8();
    const int32_t fortressId = r.readI16();
    const int32_t a = r.readI32();
    const int32_t b = r.readI32();
    const std::string s1 = r.readString();
    const std::string s2 = r.readString();
    assets.protectName(s1);
    assets.protectName(s2);
    const std::string text = onFortressAnnouncement(kind, fortressId, a, b, s1, s2);
    // Stops here for kinds without a sentence, after all the fields have been read.
    if (text.empty()) return;
    addChatNotice(text, 1);
    if (banner == 0) {
        setWorldOnlyNotice(text, 3.0f);
        return;
    }
    std::vector<FortressBanner>& banners = trade.fortress.banners;
    // A full queue drops the new banner and keeps the older ones; its text has already gone to the
    // chat. The -1 marks it as not drawn yet.
    if (banners.size() < fortressBannerQueueMax) banners.push_back(FortressBanner{text, 1, -1});
}

}  // namespace kovrane
