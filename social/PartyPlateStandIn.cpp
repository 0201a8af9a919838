#include "social/SocialState.h"

#include <string>
#include <vector>

// The party plate's row order until the plate comes (social/PartyPlate.cpp).
namespace kovrane {

std::vector<int32_t> otherPartyMembers(const std::vector<PartyMember>& party, const std::string& ownName);

std::vector<int32_t> otherPartyMembers(const std::vector<PartyMember>& party, const std::string& ownName) {
    std::vector<int32_t> rows;
    for (size_t i = 0; i < party.size(); ++i)
        if (party[i].name != ownName) rows.push_back(static_cast<int32_t>(i));
    return rows;
}

}  // namespace kovrane
