#pragma once
// Grade and stat vocabulary of the transformation gacha, shared by the window,
// the reveal, the equipment view and the HUD chips.

#include "improve/ImproveWindows.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kovrane {

// A three-grade catalogue's grades 1, 2, 3 stand for 1, 4, 6; else clamped to 1..6.
int32_t effectiveTransformGrade(int32_t grade, int32_t gradeCount);
// Colour of an effective grade (index clamped to 0..6; 0 looks like 1), red in the lowest byte.
uint32_t transformGradeColour(int32_t effectiveGrade);
// Argument clamped to 1..6.
std::string gradeName(int32_t grade, bool chinese);
std::string statName(int32_t type, bool chinese);
std::string statLines(const std::vector<StatBonus>& stats, bool chinese, const std::string& separator);
// 125000 -> "12.5", 1000000 -> "100", 5 -> "0.0005".
std::string formatRatePercent(int64_t partsPerMillion);
// The refusal notice of a code, at most 95 bytes, never cut inside a character.
std::string gachaRefusalText(int32_t code, uint32_t value, bool chinese);
// "sim <number>: v1 v2 ..."
std::string gachaSimulationText(uint32_t number, const std::vector<uint32_t>& values);

}  // namespace kovrane
