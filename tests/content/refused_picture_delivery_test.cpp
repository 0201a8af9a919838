// A picture whose copy here the client refused is asked for again at the look-again for missing pictures
// while the content module has a newer copy to bring: the server's good one is drawn, with the refused copy
// named once. One the listing shows current stays refused and is not read or asked for again. A download
// that fails is asked for again at the look-agains after a doubling wait.
#include "assets/Assets.h"
#include "assets/Draw.h"
#include "content/Backoff.h"
#include "content/ContentFixture.h"
#include "content/Module.h"
#include "content/OnDemand.h"
#include "content/Progress.h"
#include "core/Clock.h"
#include "platform/Files.h"
#include "tests/assets/picture_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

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

// One run of the content module and the cache: the server holds `served`; the copy here is an older one
// that claims 60000 x 60000 (none when `stale` is false). The game loop is this thread. Once the start-up
// is done, the clock moves only at the look-agains, and a failed download's wait has no drawn part.
struct DeliveryRun {
    test::HeadlessSdl& sdl;
    clock::Driven clockNow;
    test::ContentTree tree;
    test::TempDir store, scratch;
    std::unique_ptr<test::ScopedCwd> cwd;
    std::unique_ptr<test::ContentServerProcess> server;
    std::unique_ptr<Assets> assets;

    explicit DeliveryRun(test::HeadlessSdl& window) : sdl(window) {}
    ~DeliveryRun() {
        clock::drive(nullptr);
        failedAsks().setDraw(nullptr);
        assets.reset();
        waitFetchIdle(10s);
        module().gameLoopThread = std::thread::id();
        resetRun();
        setRemoteContent(false);
    }
    void start(const std::vector<std::string>& serverArgs, const std::string& served, bool stale = true) {
        ASSERT_FALSE(served.empty());
        tree.add(kPicture, served);
        server = std::make_unique<test::ContentServerProcess>(tree.dir.path, serverArgs);
        cwd = std::make_unique<test::ScopedCwd>(store.path);
        test::setUpContent(store.path, server->port);
        ASSERT_EQ(test::runWorker(), stateDone);
        if (stale) store.write("content/" + kPicture, test::pngClaiming(60000, 60000));
        clockNow.advanceMs(clock::ticks());
        clock::drive(&clockNow);
        failedAsks().setDraw([] { return 0.0; });
        module().gameLoopThread = std::this_thread::get_id();
        assets = std::make_unique<Assets>();
        assets->start(sdl.renderer, contentFolder());
    }
    // Drawing code asking frame after frame until the cache has an entry; the picture when made. What the
    // content module set going on the way (a download, a listing) has ended when it returns.
    Picture* lookUp() {
        Picture* p = nullptr;
        test::pumpUntil(*assets, [&] {
            assets->syncLoadTicks = 0;
            return (p = assets->texture(kPicture)) != nullptr || assets->isKnownMissing(kPicture);
        });
        EXPECT_TRUE(waitFetchIdle(10s));
        return p;
    }
    // The look-again for missing pictures, 5 s after the one before, then drawing code asking. A bring the
    // decoder sizing the picture joined has ended by then too.
    Picture* lookAgain() {
        std::this_thread::sleep_for(300ms);
        clockNow.advanceMs(5000);
        assets->forgetMissing();
        return lookUp();
    }
    size_t refusalLines() const {
        const std::vector<std::string> log = test::readLines(store.file("client.log"));
        return static_cast<size_t>(std::count_if(log.begin(), log.end(), [](const std::string& l) {
            return l.rfind("[tex] " + kPicture + ": 60000x60000", 0) == 0;
        }));
    }
    size_t downloads() const { return server->count("/f/" + kPicture); }
    size_t failureLines() const {
        const std::vector<std::string> log = test::readLines(store.file("client.log"));
        return static_cast<size_t>(std::count_if(log.begin(), log.end(), [](const std::string& l) {
            return l.find("download failed: " + kPicture) != std::string::npos;
        }));
    }
};

TEST(RefusedDelivery, TheServersGoodCopyIsDrawnAfterTheLookAgain) {
    const struct {
        const char* what;
        std::vector<std::string> server;
        int lookAgains;  // until the good copy is drawn, at the least
    } cases[] = {
        // Read on the game loop as the cursor maker reads its pictures: the content module hands out the copy
        // here and brings the server's in the background.
        {"with the index; the copy here is replaced in the background", {"--fault", "slow:/f/swap/", "--slow-ms", "300"}, 1},
        {"with the index; the first download fails", {"--unavailable", "1:/f/swap/"}, 1},
        // No index: the folder's listing was not known yet when the copy here was read.
        {"no index", {"--status", "500:/index"}, 1},
        // The copy here is taken for the run after the failed download, and refused again.
        {"no index; the first download fails", {"--status", "500:/index", "--unavailable", "1:/f/swap/"}, 2},
    };
    test::HeadlessSdl sdl{64, 64};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DeliveryRun run(sdl);
        ASSERT_NO_FATAL_FAILURE(run.start(c.server, goodPng(run.scratch)));
        EXPECT_EQ(run.assets->loadNow(kPicture), nullptr);
        ASSERT_TRUE(run.assets->isKnownMissing(kPicture));
        EXPECT_EQ(run.refusalLines(), 1u);
        ASSERT_TRUE(waitFetchIdle(10s));

        // A look-again may find the copy here taken for the run again by the decoder that sized the picture
        // (it brings the file beside the one that reads it): then the next one asks.
        Picture* drawn = nullptr;
        for (int i = 0; i < c.lookAgains + 2 && !drawn; ++i) drawn = run.lookAgain();
        ASSERT_NE(drawn, nullptr) << ::testing::PrintToString(run.server->requests());
        EXPECT_EQ(run.store.read("content/" + kPicture), run.tree.dir.read(kPicture)) << "the good copy is here";
        SDL_Rect dst{0, 0, 64, 64};
        renderCopy(sdl.renderer, drawn->texture, nullptr, &dst);
        EXPECT_EQ(sdl.pixel(32, 32), kGood);
        EXPECT_EQ(run.refusalLines(), 1u);
    }
}

// While the server fails, the look-agains ask for the file again after waits of 5, 10, 20 s ..., one ask
// each time although the decoder that reads it and the one that sizes it both want it; the failure is named
// once. What it refuses as the server has it is kept: the copy brought is current, so nothing newer can come.
TEST(RefusedDelivery, AsksOncePerLookAgainAndKeepsACurrentCopyRefused) {
    test::HeadlessSdl sdl{64, 64};
    {
        SCOPED_TRACE("the server fails every download");
        DeliveryRun run(sdl);
        ASSERT_NO_FATAL_FAILURE(run.start({"--status", "500:/f/swap/"}, goodPng(run.scratch)));
        EXPECT_EQ(run.assets->loadNow(kPicture), nullptr);
        ASSERT_TRUE(waitFetchIdle(10s));
        EXPECT_EQ(run.downloads(), 1u) << "brought in the background";
        std::vector<int> askedAt;  // seconds after the first ask
        for (int second = 5; second <= 60; second += 5) {
            const size_t before = run.downloads();
            EXPECT_EQ(run.lookAgain(), nullptr);
            EXPECT_LE(run.downloads(), before + 1) << "one ask at " << second << " s";
            if (run.downloads() > before) askedAt.push_back(second);
        }
        // Each ask waits out its doubled wait (5, 10, 20 s) and goes at the first look-again after it. A busy
        // machine may let the decoder that sized the picture take the stale copy for the run again after a
        // look-again had let it go; that look-again then asks nothing and the next one asks.
        ASSERT_GE(askedAt.size(), 3u) << ::testing::PrintToString(run.server->targets());
        EXPECT_EQ(askedAt[0], 5);
        for (size_t i = 1; i < askedAt.size(); ++i) {
            const int wait = 5 << i;
            EXPECT_GE(askedAt[i] - askedAt[i - 1], wait) << "ask " << i;
            EXPECT_LE(askedAt[i] - askedAt[i - 1], wait + 5) << "ask " << i;
        }
        EXPECT_EQ(run.failureLines(), 1u);
        EXPECT_EQ(run.refusalLines(), 1u);
    }
    {
        SCOPED_TRACE("the server's copy is the refused one");
        DeliveryRun run(sdl);
        ASSERT_NO_FATAL_FAILURE(run.start({}, test::pngClaiming(60000, 60000), false));
        EXPECT_EQ(run.lookUp(), nullptr);
        ASSERT_TRUE(run.assets->isKnownMissing(kPicture));
        ASSERT_EQ(run.downloads(), 1u);
        for (int i = 0; i < 3; ++i) run.assets->forgetMissing();
        EXPECT_TRUE(run.assets->isKnownMissing(kPicture)) << "kept through the look-again";
        EXPECT_EQ(run.lookUp(), nullptr);
        EXPECT_EQ(run.downloads(), 1u);
        EXPECT_EQ(run.refusalLines(), 1u);
    }
}

}  // namespace
}  // namespace kovrane::phone
