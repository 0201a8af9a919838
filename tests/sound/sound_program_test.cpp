// The real program's sound start: the mixer opens on the first frame under SDL's dummy audio driver and
// says so in client.log with the table it read from the content server; with no audio device the run
// goes on silent and ends cleanly.
#include "content/ContentFixture.h"
#include "platform/Files.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace kovrane {
namespace {

struct SoundProgramRun {
    test::ProgramRun run;
    std::string log;
    bool crashReport = false;
};

SoundProgramRun runWithAudioDriver(const char* driver) {
    test::ContentTree tree{1};
    tree.add("sounds/sounds.json", R"({"sfx": ["efat0000", "efpt39"], "timing": {"10": [420, 100]}})");
    test::ContentServerProcess server{tree.dir.path};
    test::TempDir out;
    const std::string store = out.file("store");
    platform::makeDirectories(store);
    SoundProgramRun r;
    r.run = test::runProgram({KOVRANE_PROGRAM, "-size", "640", "480", "-shot", out.file("s.png")},
                             {{"SDL_VIDEODRIVER", "dummy"},
                              {"SDL_AUDIODRIVER", driver},
                              {"TORVANEX_STORE", store},
                              {"KOVRANE_PREFS", out.path + "/prefs/"},
                              {"TORVANEX_TEST_CONTENT_PORT", std::to_string(server.port)},
                              {"TORVANEX_APP_KEY", std::string(32, '7')}},
                             out.path);
    r.log = platform::readWholeFile(store + "/client.log");
    r.crashReport = platform::fileExists(store + "/crash.txt");
    return r;
}

std::vector<std::string> soundLines(const std::string& log) {
    std::vector<std::string> lines;
    size_t at = 0;
    while ((at = log.find("[sound] ", at)) != std::string::npos) {
        const size_t end = log.find('\n', at);
        lines.push_back(log.substr(at, end - at));
        at = end;
    }
    return lines;
}

TEST(SoundProgram, TheMixerOpensOnTheFirstFrameWithTheTable) {
    const SoundProgramRun r = runWithAudioDriver("dummy");
    ASSERT_EQ(r.run.exitCode, 0) << r.run.output;
    const auto lines = soundLines(r.log);
    ASSERT_FALSE(lines.empty()) << r.log;
    // The table's two names and the built-in sound, its one timing row, SDL's driver; opened once. (A slow run may
    // go on to log the login tune this tree does not hold.)
    EXPECT_NE(lines[0].find(" ms audio open, 3 effects known, 1 timing rows (driver dummy)"), std::string::npos)
        << lines[0];
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find(" audio open") != std::string::npos; }),
              1)
        << r.log;
    EXPECT_FALSE(r.crashReport);
}

TEST(SoundProgram, WithoutADeviceTheRunGoesOnSilent) {
    const SoundProgramRun r = runWithAudioDriver("no-such-driver");
    ASSERT_EQ(r.run.exitCode, 0) << r.run.output;
    const auto lines = soundLines(r.log);
    ASSERT_EQ(lines.size(), 1u) << r.log;
    EXPECT_NE(lines[0].find(" ms no audio: "), std::string::npos) << lines[0];
    EXPECT_FALSE(r.crashReport);
}

}  // namespace
}  // namespace kovrane
