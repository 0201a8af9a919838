#pragma once
#include <cstdint>
#include <string>

namespace kovrane {

// A player, monster, NPC or floor item in view. Its state machine comes with
// the entity updates; the frame loop only counts entities.
struct Entity {
    int32_t id = 0;
    uint8_t kind = 0;
    std::string name;
};

}  // namespace kovrane
