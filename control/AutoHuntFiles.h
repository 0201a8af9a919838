#pragma once
// The texts of autohunt2.txt and autohunt_buffs.txt, read and written without the files, and the
// number and name helpers the auto-hunt texts use.

#include "control/AutoHuntState.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kovrane {

using AutoHuntBuffMap = std::map<std::string, std::vector<int32_t>>;

// Fills s from the lines of autohunt2.txt: values clamped, unknown keys skipped, the last of a repeated key kept.
void readAutoHuntSettings(std::string_view text, AutoHuntSettings& s);
// The whole record in the fixed key order, then the ignore and first lines.
std::string writeAutoHuntSettings(const AutoHuntSettings& s);
// Character name -> buff psionic ids; a later line for a name replaces an earlier one.
AutoHuntBuffMap readAutoHuntBuffs(std::string_view text);
// One line per storable name, in byte order.
std::string writeAutoHuntBuffs(const AutoHuntBuffMap& buffs);

// A monster name as the sets keep it: control characters removed, so a server name cannot add key lines.
std::string cleanMonsterName(std::string_view name);
// Whether a character name can be a buffs line's first word: not empty, no space, no control character.
bool buffNameStorable(std::string_view name);

// n in decimal with "," between groups of three digits ("-" before a negative number).
std::string formatGrouped(int64_t n);

}  // namespace kovrane
