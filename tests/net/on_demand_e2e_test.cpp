// The client starting on an empty store whose start set leaves out the map it
// enters: the map's files are brought on demand while the frames go on.
#include "LocalWorldFixture.h"
#include "content/CdnFixture.h"
#include "content/PictureCdn.h"
#include "content/Content.h"
#include "content/OnDemand.h"
#include "platform/Files.h"
#include "support/GeneratedWorld.h"

#include <filesystem>
#include <fstream>

namespace kovrane {
namespace {

namespace fs = std::filesystem;

struct OnDemandWorld : test::LocalWorldFixture, ::testing::WithParamInterface<bool> {
    test::FakeGameProcess fake;
    std::unique_ptr<test::CdnServerProcess> cdn;
    std::unique_ptr<test::TrustTestCa> trust;
    ~OnDemandWorld() override {
        phone::module().pictureBase.clear();
        phone::resetPictureCdn();
    }

    // The generated world with the map's folder taken out of the start list.
    void bringInAllButTheMap() {
        // The start list is rewritten in place below: a copy of its own, not a link to the shared world's.
        ASSERT_TRUE(test::copyGeneratedWorld(world.file("content"), {}, {"_server/startlist"}));
        const std::string listPath = world.file("content/_server/startlist");
        std::string kept;
        for (const std::string& line : test::readLines(listPath))
            if (line.rfind("world/", 0) != 0) kept += line + "\n";
        std::ofstream(listPath, std::ios::trunc) << kept;
        // From the content server the map's files come slowly, so the frames going on while they come can be counted:
        // each answer waits 200 ms, several frames even on a busy machine.
        std::vector<std::string> args;
        if (!GetParam()) args = {"--fault", "slow:/pack/world/MAP0001", "--fault", "slow:/some/world/MAP0001", "--fault",
                           "slow:/f/world/MAP0001", "--slow-ms", "200"};
        content = std::make_unique<test::ContentServerProcess>(world.file("content"), args);
        test::setUpContent(store.path, content->port);
        if (GetParam()) {  // the pictures' HTTPS CDN in front of the content server
            cdn = std::make_unique<test::CdnServerProcess>(world.file("content"));
            trust = std::make_unique<test::TrustTestCa>();
            phone::module().pictureBase = cdn->base();
        }
        ASSERT_EQ(test::runWorker(), phone::stateDone);
    }
};

TEST_P(OnDemandWorld, AMapOutsideTheStartSetComesWhileFramesGoOn) {
    ASSERT_NO_FATAL_FAILURE(bringInAllButTheMap());
    // The data pack brings the map's data files; its pictures are left for the running game.
    auto picturesHere = [&] {
        std::error_code ec;
        for (fs::recursive_directory_iterator it(store.file("content/world/MAP0001"), ec), end; !ec && it != end;
             it.increment(ec))
            if (it->path().extension() == ".png") return true;
        return false;
    };
    ASSERT_FALSE(picturesHere());
    const size_t mapAsksBefore = content->count("/pack/world/MAP0001") + content->count("/some/world/MAP0001") +
                                 content->count("/f/world/MAP0001");
    EXPECT_EQ(mapAsksBefore, 0u);

    phone::module().gameLoopThread = std::this_thread::get_id();
    useFakeGame(fake);
    ASSERT_NO_FATAL_FAILURE(logIn("tester", "test1234"));
    ASSERT_NO_FATAL_FAILURE(startOnServer());
    // The map's pictures are brought while the frames go on, from entering the world until they appear.
    int framesWhileBringing = 0;
    tap(100, 150);
    ASSERT_TRUE(framesUntil(
        [&] {
            if (!picturesHere()) ++framesWhileBringing;
            return g.screen == 3;
        },
        10000))
        << g.statusText;
    ASSERT_TRUE(worldFramesUntil(
        [&] {
            const bool loaded = g.world.pendingMapId == 0 && g.world.map.mapId == 1 && g.world.map.loaded;
            const bool drawn = loaded && g.world.map.groundReady > 0;
            const bool pictures = picturesHere();
            if (!pictures) ++framesWhileBringing;
            return drawn && pictures && g.world.worldGate.alpha == 0;
        },
        30000));
    // On a busy machine the pictures may come within a frame or two; the game loop's zero asks below are what
    // shows it never waited.
    EXPECT_GT(framesWhileBringing, 0);
    const size_t fromServer = content->count("/pack/world/MAP0001") + content->count("/some/world/MAP0001") +
                              content->count("/f/world/MAP0001");
    if (GetParam()) {
        EXPECT_GT(cdn->count("/c/p/world/MAP0001") + cdn->count("/c/f/world/MAP0001"), 0u);
        EXPECT_GT(cdn->count("/c/p/ui") + cdn->count("/c/f/ui"), 0u);  // the start set came through it too
    } else {
        EXPECT_GT(fromServer, 0u);
    }
    const phone::Stats stats = phone::takeStats();
    EXPECT_TRUE(stats.indexHeld);
    EXPECT_EQ(stats.mainThreadAsks, 0) << stats.lastFile;
    phone::waitFetchIdle(std::chrono::seconds(10));
    phone::module().gameLoopThread = std::thread::id();
}

INSTANTIATE_TEST_SUITE_P(Sources, OnDemandWorld, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("ThroughTheCdn") : std::string("FromTheContentServer");
                         });

}  // namespace
}  // namespace kovrane
