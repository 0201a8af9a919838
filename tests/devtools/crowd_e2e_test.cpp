// The crowd mode end to end. A client started as the program starts it (Game::init on the generated world,
// its own window on the dummy video driver, dummy audio), with "-crowd 2000", logged in on the fake game
// server through the real link and entered with the first character, then its frames: update, picture
// pump and render. The crowd is made once and the program's own screenshot shows it. And the real program
// with "-crowd 2000" on the dummy audio driver: its sound opens on the first frame.

#include "content/ContentFixture.h"
#include "content/Module.h"
#include "core/Entry.h"
#include "core/Game.h"
#include "core/Prefs.h"
#include "devtools/Crowd.h"
#include "net/FakeGameProcess.h"
#include "support/GeneratedWorld.h"
#include "support/Harness.h"
#include "support/ProgramWorld.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

namespace kovrane::test {
namespace {

namespace fs = std::filesystem;

struct CrowdWorld : ProgramWorld {
    // The program's screenshot of the frame it drew last (also left in the build's artefacts for review).
    std::vector<uint32_t> shot(const std::string& name) {
        g.shotPath = store.file(name);
        g.saveScreenshot();
        std::error_code ignored;
        const fs::path artefacts = fs::path(KOVRANE_PROGRAM).parent_path() / "artefacts";
        fs::create_directories(artefacts, ignored);
        fs::copy_file(g.shotPath, artefacts / name, fs::copy_options::overwrite_existing, ignored);
        std::vector<uint32_t> pixels;
        SDL_Surface* loaded = IMG_Load(g.shotPath.c_str());
        if (!loaded) return pixels;
        if (SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0)) {
            for (int y = 0; y < s->h; ++y) {
                const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
                pixels.insert(pixels.end(), row, row + s->w);
            }
            SDL_FreeSurface(s);
        }
        SDL_FreeSurface(loaded);
        return pixels;
    }
};

// The share of pixels that differ clearly (by more than 40 in a channel) between two shots of one size.
double changedShare(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    if (a.empty() || a.size() != b.size()) return -1;
    size_t n = 0;
    for (size_t i = 0; i < a.size(); ++i)
        for (int shift : {0, 8, 16})
            if (std::abs(static_cast<int>(a[i] >> shift & 0xFF) - static_cast<int>(b[i] >> shift & 0xFF)) > 40) {
                ++n;
                break;
            }
    return static_cast<double>(n) / static_cast<double>(a.size());
}

TEST_F(CrowdWorld, TwoThousandMadeUpCharactersStandAroundThePlayerOnTheProgramsScreenshot) {
    const std::string content = useGeneratedWorld();
    ASSERT_FALSE(content.empty());
    FakeGameProcess fake;
    StartSize size;
    applyOptions(g, {"-crowd", "2000"}, size);
    ASSERT_EQ(g.crowdCount, 2000);
    ASSERT_NO_FATAL_FAILURE(logIn(content, fake));
    ASSERT_NO_FATAL_FAILURE(enterWorld([&] { return g.crowdMade; }));
    ASSERT_TRUE(framesUntil([&] { return g.world.worldGate.alpha == 0; }, 90)) << "the world's gate stayed shut";

    int32_t made = 0;
    for (const auto& [id, e] : g.entities) made += id >= static_cast<int32_t>(crowdFirstId);
    EXPECT_EQ(made, 2000);
    // The view with the crowd, once its pictures had some frames to arrive, against the same view without it
    // and that view again a few frames later (what moves by itself). The ground and the objects come in first:
    // arriving between the two shots of the world alone, they would count as what moves by itself.
    const World& map = g.world.map;
    EXPECT_TRUE(framesUntil([&] { return map.groundReady == map.groundInView && map.objectsReady == map.objectsInView; }, 60))
        << "the ground and objects stay missing round a crowd: " << map.groundReady << " of " << map.groundInView;
    framesUntil([] { return false; }, 3);
    const std::vector<uint32_t> withCrowd = shot("crowd_2000.png");
    for (auto it = g.entities.begin(); it != g.entities.end();)
        it = it->first >= static_cast<int32_t>(crowdFirstId) ? g.entities.erase(it) : std::next(it);
    for (int i = 0; i < 3; ++i) frame();
    const std::vector<uint32_t> alone = shot("crowd_removed.png");
    for (int i = 0; i < 6; ++i) frame();
    const std::vector<uint32_t> aloneLater = shot("crowd_removed_later.png");
    ASSERT_EQ(withCrowd.size(), 960u * 640u);
    const double crowdShare = changedShare(withCrowd, alone), ownShare = changedShare(alone, aloneLater);
    EXPECT_GT(crowdShare, 0.06) << "the crowd covers the view";
    // The world alone moves on by the server's snapshots, which come in real time: a slow (sanitised) build sees more
    // of that between two shots, so the crowd is measured against it rather than against a fixed share.
    EXPECT_GT(crowdShare, 2 * ownShare) << "the crowd changes the view far more than the world alone does";

    EXPECT_EQ(logLinesWith("[crowd] ").size(), 1u);
    EXPECT_EQ(logLinesWith("[crowd] 2000 made-up characters around (").size(), 1u);
}

TEST(CrowdProgram, TheRealProgramWithACrowdOpensItsSoundOnTheDummyDriver) {
    ContentTree tree{1};
    ContentServerProcess server{tree.dir.path};
    TempDir store, prefs, out;
    const ProgramRun run = runProgram({KOVRANE_PROGRAM, "-crowd", "2000", "-size", "640", "480", "-shot",
                                       out.file("s.png"), "-shotat", "2"},
                                      {{"SDL_VIDEODRIVER", "dummy"},
                                       {"SDL_AUDIODRIVER", "dummy"},
                                       {"TORVANEX_STORE", store.path},
                                       {"KOVRANE_PREFS", prefs.path + "/"},
                                       {"TORVANEX_TEST_CONTENT_PORT", std::to_string(server.port)},
                                       {"TORVANEX_APP_KEY", std::string(32, '7')}},
                                      out.path);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    size_t opened = 0, crowd = 0;
    for (const std::string& l : readLines(store.file("client.log"))) {
        opened += l.rfind("[sound] ", 0) == 0 && l.find(" audio open, ") != std::string::npos;
        crowd += l.rfind("[crowd] ", 0) == 0;
    }
    EXPECT_EQ(opened, 1u) << "one open, with its line";
    EXPECT_EQ(crowd, 0u) << "outside the world no crowd is made";
}

}  // namespace
}  // namespace kovrane::test
