#pragma once
// Texts of party and guild events: the event table, how a refused word is named and digit grouping. Plain functions of the language (1 Chinese, otherwise Korean) so tests need no game.

#include <cstdint>
#include <string>

namespace kovrane {

// The text of an event code; empty for codes without one. At most 255 bytes, cut on a character boundary.
std::string partyEventText(int32_t language, uint16_t code, const std::string& name, uint32_t number);
// How event 41 names the word the server refused in a guild name.
std::string forbiddenWordText(int32_t language, const std::string& word);

}  // namespace kovrane
