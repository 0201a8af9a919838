#pragma once
// The daily check-in and tasks as plain functions: the reply's records, the texts, and the window's geometry.

#include "travel/DailyState.h"
#include "ui/Rect.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kovrane {

struct PacketReader;

inline constexpr int32_t dailyMinBuild = 18;     // older builds neither ask nor show the button
inline constexpr float dailyClaimGapSeconds = 0.5f;
inline constexpr int32_t dailyMaxDays = 28;      // four weeks of seven days
inline constexpr int32_t dailyMaxTasks = 10;
inline constexpr float dailyClaimNoticeSeconds = 3.5f;
inline constexpr float dailyRefusalNoticeSeconds = 2.5f;

// True when this build may ask for and show the daily feature.
bool dailyAllowed(int32_t build);

// One reward list: u8 count x (u8 kind, i16 id, u32 amount). The list is emptied first.
void readDailyRewards(PacketReader& r, std::vector<DailyReward>& rewards);

// A day's data (the reply's sub-type 1 after the sub-type byte) read over a copy of the state: the fields the
// reply carries change, the rest (open, tab, requests) stay. Throws on a cut reply; announce is the reply's flag.
DailyState readDailyDay(PacketReader& r, const DailyState& current, bool& announce);

// A claim result (sub-type 2).
struct DailyClaimResult {
    int32_t kind = 0;    // 1 a stamp, else a box
    int32_t number = 0;  // the claimed stamp's day
    int32_t flags = 0;   // bit 1: part of the rewards went by mail
    std::vector<DailyReward> rewards;
};
DailyClaimResult readDailyClaim(PacketReader& r);

// The notice of a claim result, rewardText being the reward list's text.
std::string dailyClaimText(const DailyClaimResult& result, const std::string& rewardText, bool zh);
// The notice of a refusal (sub-type 3).
std::string dailyRefusalText(int32_t code, uint32_t value, bool zh);
// The notice of a tap on a box that cannot be opened.
std::string dailyBoxNoticeText(int32_t threshold, const std::string& rewardText, bool zh);
// One reward list's entries joined; itemName gives the name of an item id.
std::string dailyRewardListText(const std::vector<DailyReward>& rewards, bool zh,
                                const std::function<std::string(int32_t)>& itemName);

// The red dot of the HUD button: something to claim.
bool dailyBadgeOn(const DailyState& s);
// Seconds left to the daily reset at time now; 0 once past.
int32_t dailyRemainingSeconds(const DailyState& s, float now);
std::string dailyCountdownText(int32_t remaining, bool zh);
// The amount drawn on a reward cell, empty when none is drawn.
std::string dailyAmountText(const DailyReward& reward, bool zh);
bool dailyTaskHasGo(const DailyTask& task);
// The gauge's fill, 0..1.
float dailyPointsFraction(const DailyState& s);

// The window's place in the safe area: left edge and width.
struct DailyFrame {
    int32_t x0 = 0;
    int32_t w = 0;
};
DailyFrame dailyFrame(int32_t safeLeft, int32_t safeRight);
Rect dailyWindowRect(const DailyFrame& f);
Rect dailyTabRect(const DailyFrame& f, int32_t i);
Rect dailyPointsBarRect(const DailyFrame& f);
// The box's centre sits on the gauge at the threshold's place.
Rect dailyBoxRect(const DailyFrame& f, int32_t threshold, int32_t max);
Rect dailyTaskRect(const DailyFrame& f, int32_t i);
Rect dailyClaimRect(const DailyFrame& f);
Rect dailyGoRect(Rect row);
int32_t dailyDayCellWidth(const DailyFrame& f);
Rect dailyDayCellRect(const DailyFrame& f, int32_t day);
// The reward j of count (1..3 drawn) in a day cell.
Rect dailyDayRewardRect(Rect cell, int32_t count, int32_t j);
// The tab under a click, -1 none.
int32_t dailyTabAt(const DailyFrame& f, Point p);

}  // namespace kovrane
