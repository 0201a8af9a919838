// The real program's start with a kept update list in its storage folder.
#include "content/ContentFixture.h"
#include "core/BuildConfig.h"
#include "net/Crypto.h"

#include "Signer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace kovrane {
namespace {

namespace fs = std::filesystem;

// Counts the lines that hold the text anywhere in them, so a caller can ask for exactly one and
// also notice a message written twice.
size_t linesWith(const std::vector<std::string>& lines, const std::string& part) {
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(),
                                             [&](const std::string& l) { return l.find(part) != std::string::npos; }));
}

// Runs the program twice on one storage folder: first with a genuine list that has one whole and
// one damaged file, then with the same list altered.
TEST(UpdateStart, TheKeptListIsCheckedAtEveryStartAndItsLayoutReachesTheHud) {
    ASSERT_TRUE(crypto::init());
    test::TempDir programDir;
    const std::string program = programDir.file("torvanex");
    std::error_code ec;
    // A hard link spares copying the program, but it cannot cross file systems, so a failure falls
    // back to a real copy.
    fs::create_hard_link(KOVRANE_PROGRAM, program, ec);
    if (ec) fs::copy_file(KOVRANE_PROGRAM, program, ec);
    fs::create_directories(programDir.file("assets"));
    test::ContentTree tree(2);
    test::ContentServerProcess server(tree.dir.path);
    test::TempDir store, prefs, out;

    const std::string layout = R"({"version": 1, "layouts": {"pc": {"plate": {"x": 4}}}})";
    updatesign::ListContents contents;
    contents.serial = 3;
    contents.data = {{"hud_layout_default.json", layout}, {"Data/b.txt", "bbb"}};
    uint8_t seed[32];
    updatesign::testSeed(seed);
    const std::string kept = updatesign::signList(seed, build::updateContext, updatesign::listBody(contents));
    store.write("update/manifest.txt", kept);
    store.write("update/data/hud_layout_default.json", layout);
    store.write("update/data/Data/b.txt", "bb");  // damaged: the program's own is used

    // SDL's dummy video driver needs no display, and the storage and preference folders point at
    // temporary ones, so both runs share the state this test wrote.
    const std::map<std::string, std::string> env{{"SDL_VIDEODRIVER", "dummy"},
                                                 {"TORVANEX_STORE", store.path},
                                                 {"KOVRANE_PREFS", prefs.path + "/"},
                                                 {"TORVANEX_TEST_CONTENT_PORT", std::to_string(server.port)}};
    auto run = test::runProgram({program, "-size", "640", "480", "-shot", out.file("s.png"), "-shotat", "0"}, env,
                                out.path);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto log = test::readLines(store.file("client.log"));
    EXPECT_EQ(linesWith(log, "[update] kept from before: list 3, 1 of 2 data files whole"), 1u);
    // The layout moves one piece, plate, hence the count of 1.
    EXPECT_NE(run.output.find("[hudlayout] the published layout: read (1 pieces moved)"), std::string::npos)
        << run.output;

    // A kept copy changed on disk is not used at the next start, and neither are its files.
    std::string changed = kept;
    // Both texts are 11 characters long, so only the digit changes, from 3 to 9, while the
    // signature still belongs to serial 3. The search relies on listBody writing one space after
    // the colon.
    changed.replace(changed.find("\"serial\": 3"), 11, "\"serial\": 9");
    store.write("update/manifest.txt", changed);
    run = test::runProgram({program, "-size", "640", "480", "-shot", out.file("s2.png"), "-shotat", "0"}, env,
                           out.path);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    log = test::readLines(store.file("client.log"));
    EXPECT_EQ(linesWith(log, "[update] the kept list is not used (the signature is not our publisher's)"), 1u);
    // The log carries over between runs: this one line is from the first start, and the second
    // added none.
    EXPECT_EQ(linesWith(log, "[update] kept from before"), 1u);
    // The layout file is still whole on disk, but without an accepted list nothing vouches for it.
    EXPECT_EQ(run.output.find("[hudlayout] the published layout: read"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace kovrane
