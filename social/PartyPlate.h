#pragma once
// The HUD party plate's plain rules: which party rows it shows, the own map, and where a row's
// texts and HP bar go. No window needed.

#include "social/SocialState.h"
#include "ui/Rect.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kovrane {

// Indices into the party list of every row whose name is not byte for byte the own name, in list
// order: display row d shows party row otherPartyMembers(...)[d]. The social panel lists the same rows.
std::vector<int32_t> otherPartyMembers(const std::vector<PartyMember>& party, const std::string& ownName);

// The map of the last party row named as the own character; 0 when none is.
uint32_t partyOwnMap(const std::vector<PartyMember>& party, const std::string& ownName);

// Where one plate row of rect r puts its parts.
struct PartyRowLook {
    int32_t nameSize = 12;
    int32_t levelSize = 11;
    Rect bar;  // the HP bar
};
PartyRowLook partyRowLook(Rect r);

}  // namespace kovrane
