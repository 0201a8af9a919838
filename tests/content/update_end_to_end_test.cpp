// The real program, copied into a folder of its own, is offered build 47 by the
// local servers, brings it and replaces itself with it.
#include "content/CdnFixture.h"
#include "core/BuildConfig.h"
#include "platform/Files.h"

#include "Signer.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kovrane {
namespace {

namespace fs = std::filesystem;

// A list of the test world's publisher offering build 47, whose file is "new".
std::string offerBuild47(const std::string& program, int32_t min = 0) {
    uint8_t seed[32];
    updatesign::testSeed(seed);
    updatesign::ListContents offer;
    offer.serial = 5;
    offer.pcBuild = 47;
    offer.pcMin = min;
    offer.pcFile = "torvanex-47.exe";
    offer.pcBytes = program;
    return updatesign::signList(seed, build::updateContext, updatesign::listBody(offer));
}

TEST(UpdateEndToEnd, TheProgramBringsBuild47AndReplacesItself) {
    const std::string newBytes = platform::readWholeFile(KOVRANE_UPDATE_NEW);
    test::TempDir folder, store, prefs, out;
    const std::string program = folder.file("torvanex");
    fs::copy_file(KOVRANE_PROGRAM, program);
    fs::create_directories(folder.file("assets"));
    test::ContentTree tree(1);
    tree.dir.write("_server/update/manifest.txt", offerBuild47(newBytes));
    tree.dir.write("_server/update/torvanex-47.exe", newBytes);
    tree.dir.write("_cdn/app/torvanex-47.exe", newBytes);
    test::ContentServerProcess server(tree.dir.path);
    test::CdnServerProcess cdn(tree.dir.path);
    ASSERT_NE(server.port, 0);
    ASSERT_NE(cdn.port, 0);

    const std::string marker = out.file("marker.txt");
    // The shot ends a game that started after all, as soon as it drew a frame.
    auto run = test::runProgram({program, "-size", "640", "480", "a word  with blanks", "-shot", out.file("s.png"),
                                 "-shotat", "0"},
                                {{"SDL_VIDEODRIVER", "dummy"},
                                 {"TORVANEX_STORE", store.path},
                                 {"KOVRANE_PREFS", prefs.path + "/"},
                                 {"TORVANEX_TEST_CONTENT_PORT", std::to_string(server.port)},
                                 {"TORVANEX_TEST_CDN_PORT", std::to_string(cdn.port)},
                                 {"TORVANEX_TEST_CA_FILE", test::testCaFolder() + "/ca.pem"},
                                 {"TORVANEX_UPDATE", "yes"},
                                 {"KOVRANE_NEW_MARKER", marker}},
                                out.path, 240);  // the sanitised build's program is 87 MB to bring and hash
    ASSERT_EQ(run.exitCode, 0) << run.output << platform::readWholeFile(store.file("client.log"));
    ASSERT_TRUE(test::waitUntil([&] { return fs::exists(marker); }, 20000));
    EXPECT_EQ(platform::readWholeFile(marker), "arg " + program + "\narg -size\narg 640\narg 480\narg a word  with blanks\n" +
                                                   "arg -shot\narg " + out.file("s.png") + "\narg -shotat\narg 0\nfolder " + folder.path +
                                                   "\nTORVANEX_UPDATE -\ndescriptors\nold gone\n");
    EXPECT_EQ(platform::readWholeFile(program), newBytes);
    EXPECT_FALSE(fs::exists(store.file("update/apk")));
    // Every piece came from the CDN; the content server gave the list.
    EXPECT_EQ(server.count("/update/manifest.txt"), 1u);
    EXPECT_EQ(server.count("/update/torvanex-47.exe"), 0u);
    EXPECT_EQ(cdn.count("/app/torvanex-47.exe"), (newBytes.size() + 1048575) / 1048576);
    auto log = test::readLines(store.file("client.log"));
    EXPECT_EQ(test::linesWith(log, "[content] update: app build 47 is on the server (this app: 46); the in-app updater: yes"),
              1u);
    EXPECT_EQ(test::linesWith(log, "[content] update: TORVANEX_UPDATE=yes - taken without asking"), 1u);
    EXPECT_EQ(test::linesWith(log, "[update] the app file torvanex-47.exe is here whole ("), 1u);
    EXPECT_EQ(test::linesWith(log, "[update] the new program is in place and started: this one ends"), 1u);
    EXPECT_FALSE(fs::exists(out.file("s.png")));  // no game window
}

}  // namespace
}  // namespace kovrane
