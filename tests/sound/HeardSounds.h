#pragma once
// Lets the effect player take sounds without a device, so a test reads what the game played from the
// effect queue: the names it knows are the ones given, and nothing is ever pumped away.

#include "sound/Audio.h"
#include "tests/sound/RecordingMixer.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace kovrane::test {

// Only with the test's recording mixer in place: an open sound state calls the mixer, and the real one
// is in whatever state an earlier test left it.
inline void hearSounds(const RecordingMixer& mixer, std::initializer_list<const char*> names) {
    ASSERT_EQ(Audio::mixer, static_cast<const Mixer*>(&mixer)) << "the recording mixer is not in place";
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
