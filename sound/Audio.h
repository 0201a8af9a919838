#pragma once
// The sound tables and effect player as the combat effects call them. Least stand-in until the sound
// issue lands: it plays nothing, answers from tables a test or the run fills, and records every request.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kovrane {

struct Audio {
    struct PlayedEffect {
        std::string name;
        float x = 0, y = 0;  // pixels relative to the listener
        int32_t delayMs = 0;
        int32_t loudness = 50;
    };
    static std::vector<PlayedEffect> played;
    static std::set<std::string> knownEffects;        // lower case
    static std::map<int32_t, int32_t> timingRows;     // row id -> first number (ms)
    static std::map<int32_t, int32_t> looksCodes;     // look id -> looks code
    static std::map<int32_t, int32_t> hitDelays;      // attacker id -> swing-to-hit ms; 370 otherwise
    static std::vector<std::pair<int32_t, int32_t>> monsterSounds;  // (monster, kind)

    static void playEffect(const std::string& name, float x, float y, int32_t delayMs, int32_t loudness);
    static bool knowsEffect(const std::string& name);
    // The first number of a timing row; 0 when the row is absent.
    static int32_t timingFirst(int32_t row);
    // Empties every table and record.
    static void reset();
};

}  // namespace kovrane
