#pragma once
// A character's visible gear: guardian companion, part layers and transformation look, from EntityGearNotice.

#include <cstdint>
#include "core/Language.h"
#include <string>
#include <vector>

namespace kovrane {

struct PacketReader;

struct EntityGear {
    // bit 0 guardian drawn from its own look folder, bit 1 guardian has energy, bit 5 plain body layer,
    // bit 6 default part layers; the other bits are stored only
    uint8_t flags = 0;
    int32_t value = -1;  // the message's signed 16-bit value, stored with the record
    int32_t guardianLevel = 0;
    int32_t guardianForm = 0;  // 0-2 within the tier
    int32_t parts[4] = {-1, -1, -1, -1};  // below 0: none
    int32_t transformLook = -1;
    int32_t transformScale = 100;  // percent, 30-100
};

constexpr size_t gearMapLimit = 512;

inline constexpr uint8_t gearGuardianEnergy = 0x02;
// A guardian companion goes with its owner while it has energy; the value field plays no part in it.
inline bool gearGuardianShown(const EntityGear& gear) { return (gear.flags & gearGuardianEnergy) != 0; }

// Reads EntityGearNotice's payload whole; throws on a cut fixed field, so the caller stores nothing.
EntityGear readEntityGear(PacketReader& r, int32_t& entityId);

// One refined item of RefineResultNotice 2.
struct RefinedAmount {
    uint32_t itemId = 0;
    int32_t amount = 0;
};
// "제련 결과: " / "制炼结果: " then "name(amount) " per entry; names from nameOf.
template <class NameOf>
std::string refineResultText(int32_t language, const std::vector<RefinedAmount>& entries, NameOf nameOf) {
    std::string text = pickLanguage(language, "제련 결과: ", "制炼结果: ");
    for (const RefinedAmount& e : entries) text += nameOf(e.itemId) + "(" + std::to_string(e.amount) + ") ";
    return text;
}

}  // namespace kovrane
