/*
 * Turns the command line into settings and takes the program from start to exit code. runMain
 * collects the words after the program name, filterArgs reduces them to known options with their
 * values, and applyOptions walks that list and writes to the Game, the process-wide switches and
 * the StartSize. The number parsers fall back to a default on bad text and clamp the result to a
 * range. The options have to be applied before startPc and init, which run on the fields they set.
 */
#include "core/Entry.h"

#include "combat/HitFeel.h"
#include "content/Content.h"
#include "core/CrashReport.h"
#include "core/Game.h"
#include "core/Log.h"
#include "platform/Heap.h"
#include "platform/Process.h"
#include "world/Looks.h"
#include "world/World.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace kovrane {

std::atomic<bool> trimPictures{true};
std::atomic<bool> fitVariantsOn{true};

namespace {

// values has to equal the number of nextArg calls applyOptions makes for the word. Were it too
// low, the filter would look at the value as a word of its own and drop it.
struct OptionWord {
    const char* word;
    int values;
};
// The sixteen options and how many words each takes as its values.
constexpr OptionWord allowedOptions[] = {
    {"-fps", 0},    {"-crowd", 1},      {"-texmb", 1},       {"-saver", 0},
    {"-notrim", 0}, {"-nohd", 0},       {"-nohdground", 0},  {"-noprefetch", 0},
    {"-nofit", 0},  {"-view", 1},       {"-ui", 1},          {"-noshadow", 0},
    {"-size", 2},   {"-lang", 1},       {"-shot", 1},        {"-shotat", 1},
};

const OptionWord* findOption(const std::string& word) {
    for (const auto& o : allowedOptions)
        if (word == o.word) return &o;
    return nullptr;
}

}  // namespace

// Moves the caller's index onto the value, so the caller's loop goes on after it. At the end of
// the list the index stays and the result is empty, which the number parsers turn into their
// fallback.
std::string nextArg(size_t& index, const std::vector<std::string>& list) {
    if (index + 1 < list.size()) {
        ++index;
        return list[index];
    }
    return {};
}

int parseIntArg(const std::string& text, int fallback, int lo, int hi) {
    int value = fallback;
    if (!text.empty()) {
        errno = 0;
        char* end = nullptr;
        long v = std::strtol(text.c_str(), &end, 10);
        // The whole text has to be a number: "12x" leaves end on the x and gives the fallback.
        // errno is cleared first because strtol sets it on overflow but does not reset it.
        if (end != text.c_str() && *end == '\0' && errno != ERANGE && v >= INT_MIN && v <= INT_MAX)
            value = static_cast<int>(v);
    }
    if (value > hi) return hi;
    if (value < lo) return lo;
    return value;
}

float parseFloatArg(const std::string& text, float fallback, float lo, float hi) {
    float value = fallback;
    if (!text.empty()) {
        char* end = nullptr;
        float v = std::strtof(text.c_str(), &end);
        // NaN compares false with both limits and would slip through the clamps below; infinity
        // passes here and is clamped.
        if (end != text.c_str() && *end == '\0' && !std::isnan(v)) value = v;
    }
    if (value > hi) return hi;
    if (value < lo) return lo;
    return value;
}

std::vector<std::string> filterArgs(const std::vector<std::string>& words) {
    std::vector<std::string> kept;
    for (size_t i = 0; i < words.size(); ++i) {
        const OptionWord* option = findOption(words[i]);
        if (!option) continue;
        kept.push_back(words[i]);
        // Values are taken unseen: after "-lang", the word "-fps" is kept as the language code and
        // does not act as an option.
        for (int v = 0; v < option->values && i + 1 < words.size(); ++v) kept.push_back(words[++i]);
    }
    return kept;
}

void applyOptions(Game& game, const std::vector<std::string>& list, StartSize& size) {
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string& w = list[i];
        if (w == "-fps") game.fpsLog = true;
        else if (w == "-crowd") game.crowdCount = parseIntArg(nextArg(i, list), 0, 0, 2000);
        else if (w == "-texmb") {
            int n = parseIntArg(nextArg(i, list), 0, 0, 4096);
            // 0 stays 0, and 1 to 63 are raised to 64: "-texmb 30" gives 64.
            game.textureBudgetMb = n < 1 ? 0 : (n < 64 ? 64 : n);
        } else if (w == "-saver") game.powerSaver = true;
        else if (w == "-notrim") trimPictures = false;
        else if (w == "-nohd") noHdLooks = true;
        else if (w == "-nohdground") hdGround = false;
        else if (w == "-noprefetch") game.noPrefetch = true;
        else if (w == "-nofit") fitVariantsOn = false;
        else if (w == "-view") game.viewOption = parseIntArg(nextArg(i, list), 0, 0, 2);
        else if (w == "-ui") game.uiScaleOption = static_cast<float>(parseIntArg(nextArg(i, list), 100, 80, 130)) / 100.0f;
        else if (w == "-noshadow") game.noShadow = true;
        else if (w == "-size") {
            // Width comes first, as each nextArg call moves i. "-size 1600" alone gives 1600 x
            // 540: the second call finds no word and keeps the default height. given is set even
            // then, so runMain does not ask pcWindowSize.
            size.width = parseIntArg(nextArg(i, list), size.width, 320, 8192);
            size.height = parseIntArg(nextArg(i, list), size.height, 240, 8192);
            size.given = true;
        } else if (w == "-lang") {
            std::string code = nextArg(i, list);
            game.langOption = code == "zht" ? 2 : (code == "zh" ? 1 : 0);
        } else if (w == "-shot") game.shotPath = nextArg(i, list);
        else if (w == "-shotat") game.shotAt = parseFloatArg(nextArg(i, list), game.shotAt, 0, 36000);
    }
}

int runMain(int argc, char** argv) {
    // An update restarts the program with the command line it was given, the words the filter drops included.
    platform::keepCommandLine(argc, argv);
    // The software GL renderer (no GPU, e.g. under Xvfb) takes and frees megabytes of small blocks every
    // frame; handed back to the system at each free they return as fresh pages, most of a core's time.
    platform::keepFreedHeap(32u << 20);
    // The object is large; it lives on the heap but exactly once, for the whole run.
    auto game = std::make_unique<Game>();
    // Stays 1 only when init fails; a quit during startPc counts as a normal end.
    int exitCode = 1;

    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) words.emplace_back(argv[i]);
    std::vector<std::string> list = filterArgs(words);
    StartSize size;
    applyOptions(*game, list, size);

    std::string contentFolder;
    std::vector<std::string> assetRoots;
    phone::startPc(game->host, game->port, contentFolder, assetRoots);
    if (phone::quitRequested()) {
        exitCode = 0;
    } else {
        if (!size.given) phone::pcWindowSize(size.width, size.height);
        rotateLog();
        CrashReport::install();
        if (game->init(contentFolder, assetRoots, size.width, size.height)) {
            CrashReport::send(game->host, game->port, {});
            HitFeel::loadIni();
            game->run();
            exitCode = 0;
        }
    }
    // The Game is destroyed before finish runs. finish is also reached after an early quit, where
    // install was not called.
    game.reset();
    CrashReport::finish();
    return exitCode;
}

}  // namespace kovrane
