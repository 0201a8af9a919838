#pragma once
// The gacha window's layout over the safe-area edges and its rules over
// GachaState, as plain functions: the window draws and hit-tests with them.

#include "improve/ImproveWindows.h"
#include "ui/Rect.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kovrane {

namespace gachalayout {
inline constexpr int32_t gridCells = 12;       // a grade page shows at most this many entries
inline constexpr int32_t synthesisSlots = 4;   // slots drawn, whatever the synthesis count
inline constexpr int32_t collectionTab = 9;
inline constexpr uint32_t keepLookGuardMs = 1000;
inline constexpr float messageSeconds = 3.0f;
}  // namespace gachalayout

// L and R: the safe area's left and right edges in layout units.
int32_t gachaLeftWidth(int32_t L, int32_t R);
Rect gachaWindowRect(int32_t L, int32_t R);
// Tab a (1-based) of b tabs.
Rect gachaTabRect(int32_t L, int32_t R, int32_t a, int32_t b);
Rect gachaProbabilityButtonRect(int32_t R);
Rect gachaCellRect(int32_t L, int32_t R, int32_t i);
Rect gachaDetailPanelRect(int32_t L, int32_t R);
Rect gachaWearButtonRect(Rect panel);
Rect gachaAddToSynthesisRect(Rect panel);
// The drawn button k (0 or 1) and its 80-high tap area.
Rect gachaDrawButtonRect(Rect panel, int32_t k);
Rect gachaDrawTapRect(Rect panel, int32_t k);
Rect gachaSynthesisAreaRect(int32_t L, int32_t R);
Rect gachaSynthesisSlotRect(int32_t L, int32_t j);
Rect gachaSynthesisButtonRect(int32_t L, int32_t R);
Rect gachaCollectionWarningRect(int32_t L, int32_t R);
// The detail panel's look box below the stat lines (bottom: the y under them), or beside them when too low.
Rect gachaDetailLookBox(Rect panel, int32_t bottom, int32_t statsWidth);
Rect gachaKeepLookRowRect(int32_t R);
Rect gachaMessageLineRect(int32_t L, int32_t R);

// The probability sheet on a view screenWidth wide, and grade k's box in it.
Rect gachaProbabilitySheetRect(int32_t screenWidth);
Rect gachaProbabilityBoxRect(Rect sheet, int32_t k, int32_t gradeCount);
// Line height of a box rh high listing n entries in two columns.
int32_t gachaProbabilityLineHeight(int32_t boxHeight, int32_t n);
// Where entry j of a box's list starts.
Point gachaProbabilityEntryPoint(Rect box, int32_t j, int32_t lineHeight);
// Width of one of the list's two columns.
int32_t gachaProbabilityColumnWidth(Rect box);

// Collection page: set row i of s, and the box of a row's m-th member.
int32_t gachaCollectionRowHeight(int32_t sets);
Rect gachaCollectionRowRect(int32_t L, int32_t R, int32_t i, int32_t sets);
Rect gachaCollectionMemberRect(int32_t L, Rect row, int32_t m);

// A detail panel stat line: name, " +", value, "%" for the rate types.
std::string gachaDetailStatLine(const StatBonus& stat, bool chinese);
// A grid cell's tint by effective grade.
uint32_t gachaCellTint(int32_t effectiveGrade);

// Rules.
int32_t gachaTabCount(const GachaState& g);  // grade tabs, and the collection tab when there is a page for it
// Catalogue indices of grade's page, in catalogue order, at most gridCells.
std::vector<size_t> gachaPageEntries(const GachaState& g, int32_t grade);
int32_t gachaCopiesSelected(const GachaState& g, int32_t id);
const TransformKind* gachaFind(const GachaState& g, int32_t id);
bool gachaWearEnabled(const GachaState& g, const TransformKind& kind);
bool gachaCanAddToSynthesis(const GachaState& g, const TransformKind& kind);
bool gachaSynthesisReady(const GachaState& g);
// "합성", with the rate of the selection's grade when it may fail.
std::string gachaSynthesisButtonText(const GachaState& g, bool chinese);
bool gachaSetComplete(const GachaState& g, const CollectionSet& set);
bool gachaSelectionBreaksCollection(const GachaState& g);
int32_t gachaOwnedKinds(const GachaState& g);
// The bonuses of every complete set and met count bonus, summed per type, by ascending type.
std::vector<StatBonus> gachaCollectionTotal(const GachaState& g);
// last 0: never toggled.
bool gachaKeepLookGuardPassed(uint32_t last, uint32_t nowTicks);

// Texts of the probability sheet for grade k.
std::string gachaProbabilityHeader(const GachaState& g, int32_t k, bool chinese);
std::string gachaProbabilitySynthesisLine(const GachaState& g, int32_t k, bool chinese);
std::string gachaProbabilityEntryRate(const GachaState& g, int32_t k, int32_t entries);

}  // namespace kovrane
