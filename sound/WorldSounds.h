#pragma once
// The sounds the world makes by itself each frame: steps, deaths and creature idle sounds.

namespace kovrane {

// The idle sounds' dice: two throws in three play. The C library's rand, or a test's own.
using SoundRandom = int (*)();
extern SoundRandom soundRandom;

}  // namespace kovrane
