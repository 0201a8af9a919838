#pragma once
// The text of autohunt2.txt, read and written without the file, and the number and name helpers the auto-hunt
// texts use. autohunt_buffs.txt is a per-character preference file (core/CharacterPrefs.h).

#include "control/AutoHuntState.h"
#include "core/CharacterPrefs.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kovrane {

using AutoHuntBuffMap = CharacterLines;  // character name -> buff psionic ids

// Fills s from the lines of autohunt2.txt: values clamped, unknown keys skipped, the last of a repeated key kept.
void readAutoHuntSettings(std::string_view text, AutoHuntSettings& s);
// The whole record in the fixed key order, then the ignore and first lines.
std::string writeAutoHuntSettings(const AutoHuntSettings& s);

// A monster name as the sets keep it: control characters removed, so a server name cannot add key lines.
std::string cleanMonsterName(std::string_view name);

// n in decimal with "," between groups of three digits ("-" before a negative number).
std::string formatGrouped(int64_t n);

}  // namespace kovrane
