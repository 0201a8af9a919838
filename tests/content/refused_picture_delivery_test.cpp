// A picture whose copy here the client refused, replaced through the content path by the server's good
// one, is drawn after the next look-again for missing pictures.
#include "assets/Assets.h"
#include "assets/Draw.h"
#include "content/ContentFixture.h"
#include "content/Module.h"
#include "content/OnDemand.h"
#include "content/Progress.h"
#include "platform/Files.h"
#include "tests/assets/picture_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace kovrane::phone {
namespace {

using namespace std::chrono_literals;

const std::string kPicture = "swap/sign.png";
constexpr uint32_t kGood = 0xFF2080C0u;

// The bytes of an 8 x 8 PNG of one colour.
std::string goodPng(const test::TempDir& scratch) {
    SDL_Surface* s = test::makeSurface(8, 8, [](int, int) { return kGood; });
    const std::string path = scratch.file("good.png");
    const bool saved = s && IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return saved ? platform::readWholeFile(path) : std::string();
}

// One run of the content module and the cache: the server holds a good copy; the copy here is an older
// one that claims 60000 x 60000. The game loop is this thread.
struct DeliveryRun {
    test::HeadlessSdl& sdl;
    test::ContentTree tree;
    test::TempDir store, scratch;
    std::unique_ptr<test::ScopedCwd> cwd;
    std::unique_ptr<test::ContentServerProcess> server;
    std::unique_ptr<Assets> assets;

    explicit DeliveryRun(test::HeadlessSdl& window) : sdl(window) {}
    ~DeliveryRun() {
        assets.reset();
        waitFetchIdle(10s);
        module().gameLoopThread = std::thread::id();
        resetRun();
        setRemoteContent(false);
    }
    void start() {
        const std::string good = goodPng(scratch);
        ASSERT_FALSE(good.empty());
        tree.add(kPicture, good);
        // The server's copy comes 300 ms after it is asked for.
        server = std::make_unique<test::ContentServerProcess>(
            tree.dir.path, std::vector<std::string>{"--fault", "slow:/f/swap/", "--slow-ms", "300"});
        cwd = std::make_unique<test::ScopedCwd>(store.path);
        test::setUpContent(store.path, server->port);
        ASSERT_EQ(test::runWorker(), stateDone);
        store.write("content/" + kPicture, test::pngClaiming(60000, 60000));
        module().gameLoopThread = std::this_thread::get_id();
        assets = std::make_unique<Assets>();
        assets->start(sdl.renderer, contentFolder());
    }
    // Drawing code asking frame after frame until the cache has an entry; the picture when made.
    Picture* lookUp() {
        Picture* p = nullptr;
        test::pumpUntil(*assets, [&] {
            assets->syncLoadTicks = 0;
            return (p = assets->texture(kPicture)) != nullptr || assets->isKnownMissing(kPicture);
        });
        return p;
    }
    size_t refusalLines() const {
        const std::vector<std::string> log = test::readLines(store.file("client.log"));
        return static_cast<size_t>(std::count_if(log.begin(), log.end(), [](const std::string& l) {
            return l.rfind("[tex] " + kPicture + ": 60000x60000", 0) == 0;
        }));
    }
};

TEST(RefusedDelivery, TheGoodCopyBroughtInTheBackgroundIsDrawnAfterTheLookAgain) {
    test::HeadlessSdl sdl{64, 64};
    DeliveryRun run(sdl);
    ASSERT_NO_FATAL_FAILURE(run.start());
    // Read on the game loop as the cursor maker reads its pictures: the content module hands out the copy
    // here and brings the server's in the background.
    EXPECT_EQ(run.assets->loadNow(kPicture), nullptr);
    ASSERT_TRUE(run.assets->isKnownMissing(kPicture));
    EXPECT_EQ(run.refusalLines(), 1u);
    run.assets->forgetMissing();
    EXPECT_TRUE(run.assets->isKnownMissing(kPicture)) << "nothing new has come yet";
    ASSERT_TRUE(waitFetchIdle(10s));
    ASSERT_EQ(run.store.read("content/" + kPicture), run.tree.dir.read(kPicture)) << "the good copy is here";

    run.assets->forgetMissing();
    Picture* drawn = run.lookUp();
    ASSERT_NE(drawn, nullptr);
    SDL_Rect dst{0, 0, 64, 64};
    renderCopy(sdl.renderer, drawn->texture, nullptr, &dst);
    EXPECT_EQ(sdl.pixel(32, 32), kGood);
    EXPECT_EQ(run.refusalLines(), 1u);
}

}  // namespace
}  // namespace kovrane::phone
