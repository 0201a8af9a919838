/*
 * Turns the daily replies into records, the records into notice and label texts, and the window's
 * frame into rectangles. The readers take fields strictly in wire order, so moving one line shifts
 * every later field. The geometry depends only on the frame and indexes passed in, which lets
 * drawing and tap handling compute the same places. Nothing here keeps state between calls.
 */
#include "travel/Daily.h"

#include "core/Language.h"
#include "net/PacketReader.h"

#include <algorithm>
#include <cstdio>

namespace kovrane {

namespace {


}  // namespace

bool dailyAllowed(int32_t build) { return build >= dailyMinBuild; }

// Clearing first lets a caller reuse a list; a count of 0 leaves it empty. Each entry takes 7
// bytes, so three rewards occupy 22 with the count.
void readDailyRewards(PacketReader& r, std::vector<DailyReward>& rewards) {
    rewards.clear();
    const uint8_t n = r.readU8();
    for (uint8_t i = 0; i < n; ++i) {
        DailyReward d;
        d.kind = r.readU8();
        d.id = r.readI16();
        d.amount = static_cast<int32_t>(r.readU32());
        rewards.push_back(d);
    }
}

DailyState readDailyDay(PacketReader& r, const DailyState& current, bool& announce) {
    // All reads go into this copy, so an exception halfway leaves the caller's state whole.
    DailyState s = current;
    s.dayKey = static_cast<int32_t>(r.readU32());
    s.secondsToReset = static_cast<int32_t>(r.readU32());
    s.stampsTaken = r.readU8();
    s.round = r.readI16();
    s.stampReady = r.readU8() != 0;
    s.autoOpen = r.readU8() != 0;
    announce = r.readU8() != 0;
    // The count byte sizes the list first, then each day's own list is read in turn. Tasks and
    // boxes follow the same pattern, with at most 255 entries each.
    s.dayRewards.assign(r.readU8(), {});
    for (std::vector<DailyReward>& day : s.dayRewards) readDailyRewards(r, day);
    s.tasks.assign(r.readU8(), {});
    for (DailyTask& t : s.tasks) {
        t.kind = r.readU8();
        t.text = r.readString();
        t.progress = static_cast<int32_t>(r.readU32());
        t.goal = static_cast<int32_t>(r.readU32());
        t.points = r.readU8();
        t.done = r.readU8() != 0;
    }
    s.points = r.readU8();
    s.pointsMax = r.readU8();
    s.boxes.assign(r.readU8(), {});
    for (DailyBox& b : s.boxes) {
        b.threshold = r.readU8();
        b.state = r.readU8();
        readDailyRewards(r, b.rewards);
    }
    return s;
}

DailyClaimResult readDailyClaim(PacketReader& r) {
    DailyClaimResult c;
    c.kind = r.readU8();
    c.number = r.readU8();
    c.flags = r.readU8();
    readDailyRewards(r, c.rewards);
    return c;
}

std::string dailyClaimText(const DailyClaimResult& result, const std::string& rewardText, bool zh) {
    std::string text;
    if (result.kind == 1) {
        const std::string n = std::to_string(result.number);
        text = zh ? "签到 " + n + "天" : "출석 " + n + "일째";
    } else {
        text = pickLanguage(zh, "상자", "宝箱");
    }
    text += " · " + rewardText;
    // Tests the bit of value 2: flags 2 and 3 add the mail note, 1 does not.
    if (result.flags & 2) text += pickLanguage(zh, " · 일부 우편", " · 部分邮件发送");
    return text;
}

// Only code 4 uses value, as the points needed: 60 gives "60점부터". Codes without a case get the
// general refusal.
std::string dailyRefusalText(int32_t code, uint32_t value, bool zh) {
    switch (code) {
    case 1: return pickLanguage(zh, "지금은 쉬는 중", "暂未开放");
    case 2: return pickLanguage(zh, "오늘은 받았어요", "今日已领取");
    case 3: return pickLanguage(zh, "지금은 받을 수 없음", "当前无法领取");
    case 4: {
        char buf[96];
        std::snprintf(buf, sizeof buf, zh ? "%d分起" : "%d점부터", static_cast<int>(value));
        return buf;
    }
    case 5: return pickLanguage(zh, "앱 업데이트 필요", "请更新游戏");
    case 6: return pickLanguage(zh, "잠시 뒤 다시", "请稍后再试");
    default: return pickLanguage(zh, "받을 수 없음", "无法领取");
    }
}

std::string dailyBoxNoticeText(int32_t threshold, const std::string& rewardText, bool zh) {
    return std::to_string(threshold) + pickLanguage(zh, "점 상자", "分宝箱") + " · " + rewardText;
}

std::string dailyRewardListText(const std::vector<DailyReward>& rewards, bool zh,
                                const std::function<std::string(int32_t)>& itemName) {
    std::string text;
    const std::string separator = pickLanguage(zh, ", ", "、");
    bool first = true;
    for (const DailyReward& d : rewards) {
        std::string entry;
        if (d.kind == 1) {
            entry = itemName(d.id);
            if (d.amount >= 2) entry += " x" + std::to_string(d.amount);
        } else if (d.kind == 2) {
            entry = std::string(pickLanguage(zh, "뽑기권", "抽奖券")) + " x" + std::to_string(d.amount);
        } else if (d.kind == 3) {
            entry = std::to_string(d.amount) + " DN";
        } else {
            // Skipped before the separator is added, so an unknown kind leaves no stray comma,
            // even as the first entry.
            continue;
        }
        if (!first) text += separator;
        first = false;
        text += entry;
    }
    return text;
}

bool dailyBadgeOn(const DailyState& s) {
    if (!s.loaded) return false;
    if (s.stampReady) return true;
    return std::any_of(s.boxes.begin(), s.boxes.end(), [](const DailyBox& b) { return b.state == 1; });
}

int32_t dailyRemainingSeconds(const DailyState& s, float now) {
    // The cast drops fractions of elapsed time: 3600 received at 100.0 reads 3540 at 160.9.
    const int32_t remaining = s.secondsToReset - static_cast<int32_t>(now - s.receivedAt);
    return remaining < 1 ? 0 : remaining;
}

std::string dailyCountdownText(int32_t remaining, bool zh) {
    char buf[48];
    // Hours and minutes, with seconds cut off: 3725 gives 1:02 and 59 gives 0:00.
    std::snprintf(buf, sizeof buf, zh ? "距离刷新 %d:%02d" : "새 날까지 %d:%02d", remaining / 3600,
                  (remaining / 60) % 60);
    return buf;
}

std::string dailyAmountText(const DailyReward& reward, bool zh) {
    // Item counts are left to the item slot. A single ticket gets no number, while DN shows even
    // an amount of 1.
    if (reward.kind == 1 || (reward.amount <= 1 && reward.kind != 3)) return {};
    // Whole ten-thousands only, rounded down: 25000 DN becomes 2만.
    if (reward.kind == 3 && reward.amount >= 10000)
        return std::to_string(reward.amount / 10000) + pickLanguage(zh, "만", "万");
    return std::to_string(reward.amount);
}

bool dailyTaskHasGo(const DailyTask& task) { return task.kind != 0 && !task.done; }

float dailyPointsFraction(const DailyState& s) {
    // Guards the division below when the reply carries a maximum of 0.
    if (s.pointsMax <= 0) return 0;
    return std::clamp(static_cast<float>(s.points) / static_cast<float>(s.pointsMax), 0.0f, 1.0f);
}

DailyFrame dailyFrame(int32_t safeLeft, int32_t safeRight) {
    DailyFrame f;
    // A safe area from 0 to 1136 gives width 920 and left edge 108; a narrower one is filled
    // entirely.
    f.w = std::min(safeRight - safeLeft, 920);
    f.x0 = (safeLeft + safeRight - f.w) / 2;
    return f;
}

Rect dailyWindowRect(const DailyFrame& f) { return {f.x0, 20, f.w, 600}; }

Rect dailyTabRect(const DailyFrame& f, int32_t i) { return {f.x0 + 34 + 176 * i, 86, 166, 52}; }

Rect dailyPointsBarRect(const DailyFrame& f) { return {f.x0 + 54, 234, f.w - 218, 16}; }

Rect dailyBoxRect(const DailyFrame& f, int32_t threshold, int32_t max) {
    const int32_t m = std::max(max, 1);
    const int32_t t = std::clamp(threshold, 0, m);
    // The 18 is the gauge's offset of 54 less half the box's 72. At width 920, threshold 50 of 100
    // gives x0 + 369, centre x0 + 405, which is the gauge's middle.
    return {f.x0 + 18 + (f.w - 218) * t / m, 150, 72, 72};
}

Rect dailyTaskRect(const DailyFrame& f, int32_t i) {
    const int32_t c = (f.w - 82) / 2;
    // Five rows to a column: index 5 starts the second one. At width 920 a row is 419 wide and
    // that column starts at x0 + 467.
    return {f.x0 + 34 + (i / 5) * (c + 14), 282 + (i % 5) * 64, c, 58};
}

Rect dailyClaimRect(const DailyFrame& f) { return {f.x0 + f.w / 2 - 120, 548, 240, 56}; }

Rect dailyGoRect(Rect row) { return {row.x + row.w - 96, row.y + 7, 88, 44}; }

// The 116 is two margins of 34 and six gaps of 8; width 920 gives cells of 114.
int32_t dailyDayCellWidth(const DailyFrame& f) { return (f.w - 116) / 7; }

Rect dailyDayCellRect(const DailyFrame& f, int32_t day) {
    const int32_t m = dailyDayCellWidth(f);
    return {f.x0 + 34 + (day % 7) * (m + 8), 150 + (day / 7) * 100, m, 92};
}

Rect dailyDayRewardRect(Rect cell, int32_t count, int32_t j) {
    const int32_t m = cell.w;
    const int32_t c = std::clamp(count, 1, 3);
    // The side shrinks with the count so the row fits the cell. In a 114-wide cell, one reward is
    // 56, two are 46 and three are 32 each; three with gaps of 4 take 104, so they start 5 in.
    const int32_t s = c == 1 ? std::min(m - 24, 56) : c == 2 ? std::min((m - 18) / 2, 46) : std::min((m - 16) / 3, 36);
    const int32_t step = s + 4;
    const int32_t total = c * step - 4;
    return {cell.x + (m - total) / 2 + j * step, cell.y + 24 + (68 - s) / 2, s, s};
}

int32_t dailyTabAt(const DailyFrame& f, Point p) {
    for (int32_t i = 0; i < 2; ++i)
        if (p.x >= f.x0 + 34 + 176 * i && p.x < f.x0 + 200 + 176 * i && p.y >= 86 && p.y <= 137) return i;
    return -1;
}

}  // namespace kovrane
