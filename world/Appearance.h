#pragma once
// A player's 32-bit appearance code: its player folder, the ordered part keys
// drawn from that folder, and the E-BODY suit that replaces the parts.

#include <cstdint>
#include <string>
#include <vector>

namespace kovrane {

struct EntityGear;

// Folder index (0..7) into out index; keys in draw order, "000" first.
std::vector<std::string> playerPartKeys(uint32_t code, int32_t& index);
// prefix + number as one upper-case hexadecimal digit.
void appendPartKey(std::vector<std::string>& keys, const char* prefix, uint32_t number);
// "09" + the class character twice, or "0901" when the code has no part 7.
std::string ebodyKey(uint32_t code);
// The E-BODY row 1..5 of a code ("00", "01", "03", "06", "07"), 0 for none; rows 6..11 count as 3.
int32_t ebodyRow(uint32_t code);
const char* ebodyRowCode(int32_t row);
// The recolouring of rows 6..11 (1..6), else 0.
int32_t ebodyTint(uint32_t code);

// Puts a part key in its place: over a key of the same first character with "0" second,
// else before the first key whose first character comes later in "045289 7A".
void insertPartKey(std::vector<std::string>& keys, const std::string& key);
// The default part keys the options ask for (flag 0x40 forces them unless noForce); ownParts
// are the own character's four part values, or null.
void addDefaultParts(std::vector<std::string>& keys, const EntityGear& options, const int32_t* ownParts,
                     bool noForce);

}  // namespace kovrane
