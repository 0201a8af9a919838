// The real program against a content server and a CDN that announce lengths they never send and then
// trickle a byte every 3 s: the index gives up at its grace, the CDN's list is refused at once (each asked
// for once, each failure with its line) and the game starts within a minute, not after the hours the
// lengths would have earned.
#include "content/CdnFixture.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kovrane {
namespace {

namespace fs = std::filesystem;

TEST(LyingServersEndToEnd, TheGameStartsWithinAMinute) {
    test::TempDir folder, store, prefs, out;
    const std::string program = folder.file("torvanex");
    std::error_code ec;
    fs::create_hard_link(KOVRANE_PROGRAM, program, ec);
    if (ec) fs::copy_file(KOVRANE_PROGRAM, program);
    fs::create_directories(folder.file("assets"));
    test::ContentTree tree(1);
    // 64 MiB less a byte for the index: a length the client takes, once worth 34 minutes.
    test::ContentServerProcess server(tree.dir.path,
                                      {"--fault", "liar:/index", "--claim-length", "67108863", "--trickle-ms", "3000"});
    // 4 GiB for everything on the CDN: more than any of its callers takes.
    test::CdnServerProcess cdn(tree.dir.path, {"--fault", "liar", "--claim-length", "4294967296", "--trickle-ms", "3000"});
    ASSERT_NE(server.port, 0);
    ASSERT_NE(cdn.port, 0);

    auto run = test::runProgram({program, "-size", "640", "480", "-shot", out.file("s.png"), "-shotat", "0"},
                                {{"SDL_VIDEODRIVER", "dummy"},
                                 {"TORVANEX_STORE", store.path},
                                 {"KOVRANE_PREFS", prefs.path + "/"},
                                 {"TORVANEX_TEST_CONTENT_PORT", std::to_string(server.port)},
                                 {"TORVANEX_TEST_CDN_PORT", std::to_string(cdn.port)},
                                 {"TORVANEX_TEST_CA_FILE", test::testCaFolder() + "/ca.pem"}},
                                out.path, 60);
    const auto log = test::readLines(store.file("client.log"));
    ASSERT_EQ(run.exitCode, 0) << run.output << platform::readWholeFile(store.file("client.log"));
    EXPECT_TRUE(fs::exists(out.file("s.png"))) << "the game drew its first frame";
    EXPECT_EQ(test::linesWith(log, "[content] answer too slow (20 s): /index"), 1u);
    EXPECT_EQ(test::linesWith(log, "[content] answer claims 4294967296 bytes, more than 64 MiB: " + cdn.base() +
                                       "/c/index.z"),
              1u);
    EXPECT_EQ(test::linesWith(log, "[content] pictures' CDN: no list (-1) - all from the content server this run"), 1u);
    // Each file asked for once: neither a refused list nor a trickled index is asked for again.
    EXPECT_EQ(cdn.count("/c/index.z"), 1u);
    EXPECT_EQ(server.count("/index"), 1u);
    // The start set came from the content server all the same.
    for (const std::string& name : tree.names) {
        if (name.rfind("world/MAP0001/", 0) == 0) continue;
        EXPECT_EQ(store.read("content/" + name), tree.dir.read(name)) << name;
    }
}

}  // namespace
}  // namespace kovrane
