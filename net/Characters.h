#pragma once
// The account's characters as the login reply lists them, the version record of
// the server's notice, and the rules of the character screens as plain functions.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kovrane {

class Game;
struct PacketReader;

// Takes back an armed character delete, and its question when that is shown, so a
// later delete press asks again.
void takeBackDelete(Game& g);

struct CharacterEntry {
    std::string name;
    int32_t cls = 0;            // 0 fighter, 1 psionic, 2 sword, 3 gun
    int32_t level = 0;
    uint32_t appearance = 0;
    std::array<int32_t, 6> looks{};      // gender, face, hair, eyes, nose, mouth
    uint32_t life = 0;
    std::array<int32_t, 5> abilities{};
    std::array<int32_t, 4> partValues{-1, -1, -1, -1};
    bool underInspection = false;
};

// What the last VersionNotice of this link said; emptied at every login request.
struct VersionInfo {
    int32_t state = 0;          // 1 this build must be updated; 2 a newer one exists
    uint32_t lowestBuild = 0;
    uint32_t newestBuild = 0;
    std::string message;
    std::string storeNote;
};

// Reads a LoginReply payload: the result, then the list into out as far as it goes.
// The optional blocks are read only when whole. Throws PacketError when the name
// records are cut; out keeps the records read before the cut.
uint8_t readLoginReply(PacketReader& reader, std::vector<CharacterEntry>& out);

// The local name rule: 2 to 12 characters, each a Hangul syllable, a CJK ideograph,
// a digit or a Latin letter.
bool isValidCharacterName(const std::string& name);
// The name's characters as the rule counts them (lenient UTF-8).
std::vector<uint32_t> nameCharacters(const std::string& name);

// Option counts of the six look rows.
inline constexpr std::array<int32_t, 6> lookOptionCounts{2, 5, 6, 6, 5, 4};
// The next (step 1) or previous (step -1) value of look row k.
int32_t stepLook(int32_t row, int32_t value, int32_t step);

// Class names and descriptions, Korean or Chinese; an unknown class gives an empty text.
std::string className(int32_t cls, bool chinese);
std::string classDescription(int32_t cls, bool chinese);

}  // namespace kovrane
