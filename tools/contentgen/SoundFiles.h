#pragma once
// The sound files of the generated world (sound_files.cpp): short Ogg effects under sounds/sfx/ and MP3
// tunes under sounds/music/, made with Debian's sox, oggenc and lame.

#include <string>
#include <vector>

namespace contentgen {

// Lower-case effect names with a file sounds/sfx/<name>.ogg, in the order they are written.
const std::vector<std::string>& effectFileNames();
// Tune names with a file sounds/music/<name>.mp3.
const std::vector<std::string>& tuneFileNames();

int writeSoundFiles(const std::string& root);

}  // namespace contentgen
