#pragma once
#include <string>

namespace kovrane {

// The loading gate between a map entry and the playable world (Game::worldGate).
struct WorldGate {
    float fade = 1.0f;   // 1 while the overlay covers the world, 0 when open
    bool active = false;
    std::string reason;
};

}  // namespace kovrane
