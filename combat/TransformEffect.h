#pragma once
// The plain rules of the transformation flash and the suit pose.

#include "world/Looks.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace kovrane {

struct Entity;

// Suit variant 0..7 of a suit psionic (23..26) cast by that caster: +4 for a female caster; 0 out of view.
int32_t suitVariant(int32_t psionic, const Entity* caster);
// The grade of the suit's effect from the top four bits of an appearance word (0: none, 1..5).
int32_t suitGrade(uint32_t appearance);
// Part keys the suit look is drawn with, and those whose frames are fetched at its start.
std::vector<std::string> suitPartKeys(int32_t variant, bool wearsSet);
std::vector<std::string> suitFetchKeys(bool wearsSet);
// An appearance word whose player folder is the variant's (class bits and the female bit).
uint32_t suitAppearance(int32_t variant);
// The "suit" timing of one player folder in a parsed looks/timing.json; defaults where it says nothing usable.
SuitTiming readSuitTiming(const nlohmann::json& doc, const std::string& folder);

}  // namespace kovrane
