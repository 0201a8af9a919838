#pragma once
#include <cstdint>
#include <string>

namespace kovrane {

// One member of the own guild (Game::guildMembers), from the guild data message.
struct GuildMember {
    std::string name;
    int32_t rank = 0;  // 0 member, 1 vice leader, 2 leader
    int32_t level = 0;
    bool online = false;
    int32_t extra = 0;  // kept, never shown
};

}  // namespace kovrane
