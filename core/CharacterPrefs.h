#pragma once
// Per-character preference files (psionic slots and their automatic use, the potion slots, the used-up notices,
// the auto-hunt buffs): one text line per character, the name first, then integers separated by spaces, lines
// in byte order of the names. A save replaces one character's line and keeps everyone else's.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kovrane {

using CharacterLines = std::map<std::string, std::vector<int32_t>>;

// Whether a name can start a line and come back whole: not empty, no white space, no control character.
// Anything else could split into two words or into two lines and forge another character's line.
bool characterNameStorable(std::string_view name);

// The lines of such a file. Each line is split at white space: the first word is the name, then integers are
// read until a word is not a whole number in range, maxValues are read, or the line ends. A later line of a
// name replaces an earlier one. junk, when given, gets what was skipped for a word that is no whole number
// (empty when nothing was).
CharacterLines readCharacterLines(std::string_view text, size_t maxValues = SIZE_MAX, std::string* junk = nullptr);
// One line per storable name, in map order, each ending in a line feed.
std::string writeCharacterLines(const CharacterLines& lines);

// The file of that name in the preferences folder; a missing or unreadable file is empty. Junk in it is
// logged ("[prefs] <file>: ..."), once a run for the same junk.
CharacterLines loadCharacterLines(const std::string& file, size_t maxValues = SIZE_MAX);
// Replaces the character's line by the values (no values: the line goes) and rewrites the file whole under a
// temporary name renamed over it. A name that is not storable gets no line and leaves the file as it was, as
// does a file or folder that cannot be written. True when the file was written.
bool saveCharacterLine(const std::string& file, const std::string& name, const std::vector<int32_t>& values);

}  // namespace kovrane
