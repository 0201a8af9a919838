#pragma once
#include <atomic>
#include <string>
#include <vector>

namespace kovrane {

class Game;

// Switches the options set for the whole process.
extern std::atomic<bool> trimPictures;   // "-notrim" turns it off
extern std::atomic<bool> fitVariantsOn;  // "-nofit" turns it off

// The command line, as the program reads it.
std::string nextArg(size_t& index, const std::vector<std::string>& list);
int parseIntArg(const std::string& text, int fallback, int lo, int hi);
float parseFloatArg(const std::string& text, float fallback, float lo, float hi);
// Keeps the sixteen known options and their values; drops every other word.
std::vector<std::string> filterArgs(const std::vector<std::string>& words);

struct StartSize {
    int width = 1140;
    int height = 540;
    bool given = false;
};
// Applies the filtered options to the game and the process-wide switches.
void applyOptions(Game& game, const std::vector<std::string>& list, StartSize& size);

// The whole start-up; returns the exit code.
int runMain(int argc, char** argv);

}  // namespace kovrane
