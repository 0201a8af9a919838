#pragma once
// Readers of the sound table (sounds/sounds.json) and the looks codes (looks/looks.json). An entry of
// the wrong shape is skipped; nothing here ends the program.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace kovrane {

// "sfx" strings go into known exactly as written; "timing" rows {"<id>": [first, second]} into timing.
// Returns what was wrong with the document and left out, for the log; empty when nothing was (a null
// document, a missing or unparsable file, has nothing more to say).
std::string readSoundTable(const nlohmann::json& doc, std::unordered_set<std::string>& known,
                           std::unordered_map<int32_t, std::pair<int32_t, int32_t>>& timing);

// Entries whose "code" text starts with three decimal digits, stored under their "id" (-1 without one).
void readLooksCodes(const nlohmann::json& doc, std::unordered_map<int32_t, int32_t>& codes);

}  // namespace kovrane
