#pragma once
// The quest guide and help windows' fixed layout, texts and list rules, as plain functions over plain data.

#include "assets/GameData.h"
#include "travel/QuestState.h"
#include "ui/Rect.h"

#include <cstdint>
#include <string>
#include <utility>

namespace kovrane {

inline constexpr int32_t guideRows = 9;         // list rows in view (462 / 50)
inline constexpr int32_t guideArrowStep = 8;    // entries one list arrow moves
inline constexpr int32_t guideTextSize = 17;
inline constexpr int32_t guideTextLineHeight = 25;
inline constexpr int32_t guideTextWrap = 324;
inline constexpr int32_t helpTextSize = 18;
inline constexpr int32_t helpWrap = 613;
inline constexpr int32_t helpLineHeight = 27;

// Rects relative to the window's left offset x0 = (view width - 1136) / 2.
inline Rect guideWindowRect(int32_t x0) { return {x0 + 186, 14, 805, 554}; }
inline Rect guideCloseRect(int32_t x0) { return {x0 + 851, 28, 118, 50}; }
inline Rect guideTabRect(int32_t x0, int32_t n) { return {x0 + 216, 81 + 68 * n, 114, 57}; }
inline Rect guideListPanel(int32_t x0) { return {x0 + 341, 83, 216, 462}; }
inline Rect guideRowRect(int32_t x0, int32_t k) { return {x0 + 345, 87 + 50 * k, 164, 44}; }
inline Rect guideRowTapRect(int32_t x0, int32_t k) { return {x0 + 341, 87 + 50 * k, 166, 50}; }
inline Rect guideArrowUpRect(int32_t x0) { return {x0 + 513, 87, 40, 40}; }
inline Rect guideArrowDownRect(int32_t x0) { return {x0 + 513, 501, 40, 40}; }
inline Rect guideScrollBarRect(int32_t x0) { return {x0 + 527, 133, 12, 362}; }
inline Rect guideDetailPanel(int32_t x0) { return {x0 + 568, 83, 400, 462}; }
// Travel button i: 0 the place (left), 1 the hunting ground (right); the chain's button is button 1.
inline Rect guideButtonRect(int32_t x0, int32_t i) { return {x0 + 582 + 190 * i, 483, 180, 50}; }
inline Rect guideRefusalStrip(int32_t x0) { return {x0 + 582, 483, 370, 50}; }
inline Rect guideTextRectFor(int32_t x0, int32_t kinds) { return {x0 + 570, 155, 396, kinds != 0 ? 320 : 386}; }
inline Rect helpWindowRect(int32_t x0) { return {x0 + 236, 14, 705, 554}; }
inline Rect helpCloseRect(int32_t x0) { return {x0 + 801, 28, 118, 50}; }
inline Rect helpTextPanel(int32_t x0) { return {x0 + 266, 94, 645, 444}; }

// The list scroll after one arrow tap, within 0..max(size - 9, 0).
int32_t guideScrollAfterArrow(int32_t scroll, int32_t size, bool up);

// The quest's name and description in the language's text (Chinese for language 1, else Korean).
const std::string& questName(const QuestInfo& quest, int32_t language);
const std::string& questText(const QuestInfo& quest, int32_t language);
// The detail panel's level line: "Lv min ~ max   " (the maximum left out above 9999), then the done word.
std::string questLevelLine(const QuestInfo& quest, bool done, int32_t language);
// The chain's reward row: EXP, then DN when above 0, then the weapon.
std::string questRewardText(const QuestGuideState& q, int32_t language);

// The help text of a language, its lines separated by line breaks.
const char* helpText(int32_t language);
// A help line that begins with "[" and holds a "]": the part up to and including the first "]" (drawn in gold)
// and the rest; any other line: nothing and the whole line.
std::pair<std::string, std::string> splitHelpLine(const std::string& line);

}  // namespace kovrane
