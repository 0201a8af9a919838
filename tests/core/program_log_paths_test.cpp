// The log's tail travels in crash reports: a run of the real program whose
// storage folder lies in the user's home leaves no absolute local path in its
// log, and the report built from that log carries none either.
#include "content/ContentFixture.h"
#include "core/CrashReport.h"
#include "platform/Files.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace kovrane {
namespace {

// HOME for this process, put back at the end.
struct ScopedHome {
    std::string saved;
    bool had;
    explicit ScopedHome(const std::string& home) {
        const char* old = std::getenv("HOME");
        had = old != nullptr;
        if (had) saved = old;
        ::setenv("HOME", home.c_str(), 1);
    }
    ~ScopedHome() {
        if (had) ::setenv("HOME", saved.c_str(), 1);
        else ::unsetenv("HOME");
    }
};

TEST(ProgramLogPaths, NoHomePathInTheLogOrTheCrashReport) {
    test::ContentTree tree{1};
    test::ContentServerProcess server{tree.dir.path};
    test::TempDir root, out;
    const std::string home = root.path + "/home/tester";
    const std::string store = home + "/.local/share/torvanex";
    ASSERT_TRUE(platform::makeDirectories(store));
    auto run = test::runProgram({KOVRANE_PROGRAM, "-size", "640", "480", "-shot", out.file("s.png")},
                                {{"SDL_VIDEODRIVER", "dummy"},
                                 {"SDL_AUDIODRIVER", "dummy"},
                                 {"HOME", home},
                                 {"TORVANEX_STORE", store},
                                 {"KOVRANE_PREFS", out.path + "/prefs/"},
                                 {"TORVANEX_TEST_CONTENT_PORT", std::to_string(server.port)},
                                 {"TORVANEX_APP_KEY", std::string(32, '7')}},
                                out.path);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string log = platform::readWholeFile(store + "/client.log");
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.find(home), std::string::npos) << log;
    EXPECT_EQ(log.find(root.path), std::string::npos) << log;
    // The folders are still named, by their place in the home folder or by what they are.
    EXPECT_NE(log.find("storage ~/.local/share/torvanex"), std::string::npos) << log;
    EXPECT_NE(log.find("program <program folder>"), std::string::npos) << log;

    // The next start finds a crash report and sends it with that log's tail.
    test::ScopedCwd cwd{store};
    ScopedHome scopedHome{home};
    ASSERT_TRUE(platform::writeFileAtomic(store + "/crash.txt", "kind=crash\n"));
    CrashReport::preparePaths();
    std::string report = CrashReport::build();
    ASSERT_NE(report.find("--- the end of that run's client.log ---"), std::string::npos) << report;
    EXPECT_EQ(report.find(home), std::string::npos) << report;
    CrashReport::logTail.clear();
}

}  // namespace
}  // namespace kovrane
