#pragma once
// Lets the effect player take sounds without a device, so a test reads what the game played from the
// effect queue: the names it knows are the ones given, and nothing is ever pumped away.

#include "sound/Audio.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace kovrane::test {

inline void hearSounds(std::initializer_list<const char*> names) {
    Audio::opened = true;
    for (const char* n : names) Audio::knownEffects.insert(lowerAscii(n));
}

// The names queued so far (lower case), from the first'th on.
inline std::vector<std::string> soundsHeard(size_t first = 0) {
    std::vector<std::string> out;
    for (size_t i = first; i < Audio::pending.size(); ++i) out.push_back(Audio::pending[i].name);
    return out;
}

}  // namespace kovrane::test
