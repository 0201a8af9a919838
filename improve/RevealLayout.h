#pragma once
// The gacha reveal's geometry and small rules as plain functions: where the cards lie, the shakes,
// the hashed sparks, the stat rows of the single show and the impact flash colour.

#include "ui/Rect.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kovrane {

struct GachaState;
struct RevealConfig;
struct StatBonus;

// Card i of n: two rows of 128 x 178 cards about cx, or one large card of singleHeight when n <= 1.
Rect revealCardRect(int32_t i, int32_t n, int32_t cx, int32_t singleHeight);

// The single large card's height from the card back picture's height (0 or less: none), 200..336.
int32_t revealSingleCardHeight(int32_t backPictureHeight, float singleMaxUpscale, float uiScale);

// Every card face up, its turn over, and no single show running.
bool revealCardsAllTurned(const GachaState& g, const RevealConfig& c, float now);

// Charge of a single show of effective grade e.
float revealShowCharge(const RevealConfig& c, int32_t effectiveGrade);

// Adds one decaying shake at tau seconds into it to (x, y).
void addShake(float& x, float& y, float tau, float duration, float amplitude);

// widths[first..end) summed, with 34 between neighbours.
int32_t rowWidth(const std::vector<int32_t>& widths, size_t first, size_t end);

// fract(sin(12.9898 j + z) x 43758.547): the fixed per-index hash of the sparks and sparkles.
float revealSparkHash(int32_t j, float z);

// How the single show's stat lines sit: the lines of the first row (the rest form the second).
struct RevealStatRows {
    size_t firstRowEnd = 0;
    bool twoRows = false;
};
RevealStatRows splitRevealStatRows(const std::vector<int32_t>& widths, int32_t safeWidth);

// "name +value" with "%" for the types 102..105.
std::string revealStatLine(const StatBonus& stat, int32_t shownValue, bool chinese);
// The value counted up lt seconds into its line.
int32_t revealCountedValue(int32_t value, float lt);

// The impact flash's colour: each channel of the grade colour (red lowest) moved 5/6 towards white.
uint32_t revealFlashColour(uint32_t gradeColour);
// Its alpha at fraction p of its time; never from below 250.
int32_t revealFlashAlpha(int32_t flashAlpha, float p);

}  // namespace kovrane
