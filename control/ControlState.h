#pragma once
#include <cstdint>

namespace kovrane {

// The own character's local movement (Game::motion). Path following comes with player control.
struct PlayerMotion {
    uint8_t moving = 0;   // the own character walks under local control
    uint8_t resync = 1;   // the next movement report starts a new sequence
};

// Auto-hunt as the update reads it (Game::autoHunt).
struct AutoHunt {
    uint8_t running = 0;
    int32_t serverState = -1;  // 1: a start request waits for the server's answer; -1 settled
};

}  // namespace kovrane
