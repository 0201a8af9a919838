// The order in which the decoders take requests: pictures that go up in strips
// (the longest decodes) are moved to the front of their queue, largest first,
// behind the map's ground; and one picture larger than the waiting limit alone
// does not stop the ordinary decoders.

#include "assets/Assets.h"
#include "tests/assets/picture_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace kovrane {
namespace {

// The first bytes of a PNG claiming a size: all the sizing step reads.
std::string pngHead(uint32_t w, uint32_t h) {
    std::string s("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (uint32_t v : {w, h})
        for (int i = 3; i >= 0; --i) s += static_cast<char>(v >> (8 * i));
    return s + std::string("\x08\x06\0\0\0", 5);
}

// A cache with no decoder threads; the sizing step is run by hand.
struct OrderTest : ::testing::Test {
    test::HeadlessSdl sdl{64, 64};
    test::PictureContent content;
    Assets assets;
    void SetUp() override { assets.renderer = sdl.renderer; }
    void file(const std::string& name, uint32_t w, uint32_t h) {
        content.prepare(name);
        content.dir.write(name, pngHead(w, h));
    }
    void size() {
        std::unique_lock<std::mutex> held(assets.lock);
        assets.sizeRequests(held);
    }
};

TEST_F(OrderTest, LargePicturesMoveToTheFrontLargestFirst) {
    file("items/a.png", 64, 64);
    file("items/mid.png", 1100, 1000);  // just over 4 MiB
    file("items/big.png", 2048, 2048);
    file("minimap/map.png", 4096, 4096);
    file("world/M1/ground_1.png", 2048, 2048);
    file("items/exact.png", 1024, 1024);  // exactly 4 MiB: goes up at once
    file("items/low.png", 32, 32);
    file("items/lowbig.png", 2048, 1024);
    for (const char* name : {"items/a.png", "items/mid.png", "items/big.png", "items/exact.png", "minimap/map.png",
                             "world/M1/ground_1.png", "items/gone.png"})
        assets.queueDecode(name, true);
    assets.queueDecode("items/low.png", false);
    assets.queueDecode("items/lowbig.png", false);
    size();
    EXPECT_EQ(assets.urgentQueue,
              (std::deque<std::string>{"world/M1/ground_1.png", "minimap/map.png", "items/big.png", "items/mid.png",
                                       "items/a.png", "items/exact.png", "items/gone.png"}));
    EXPECT_EQ(assets.lowQueue, (std::deque<std::string>{"items/lowbig.png", "items/low.png"}));
    EXPECT_TRUE(assets.unsized.empty());

    // Later requests: a large one goes behind the larger ones already in front, a ground name still first.
    file("items/later.png", 3000, 2000);
    file("world/M1/ground_2.png", 64, 64);
    assets.queueDecode("items/later.png", true);
    assets.queueDecode("world/M1/ground_2.png", true);
    size();
    EXPECT_EQ(assets.urgentQueue,
              (std::deque<std::string>{"world/M1/ground_2.png", "world/M1/ground_1.png", "minimap/map.png",
                                       "items/later.png", "items/big.png", "items/mid.png", "items/a.png",
                                       "items/exact.png", "items/gone.png"}));

    // A large prefetch asked for by drawing code too takes its place among the large urgent ones at once.
    assets.queueDecode("items/lowbig.png", true);
    EXPECT_TRUE(assets.unsized.empty());
    ASSERT_GE(assets.urgentQueue.size(), 7u);
    ASSERT_FALSE(assets.lowQueue.empty());
    EXPECT_EQ(assets.urgentQueue[5], "items/lowbig.png");
    EXPECT_EQ(assets.urgentQueue[6], "items/mid.png");
    EXPECT_EQ(assets.lowQueue.front(), "items/lowbig.png");
}

TEST_F(OrderTest, OnlyRequestsStillWaitingAreMoved) {
    file("items/big1.png", 2048, 2048);
    file("items/big2.png", 2048, 2048);
    file("items/small.png", 8, 8);
    assets.queueDecode("items/small.png", true);
    assets.queueDecode("items/big1.png", true);
    assets.queueDecode("items/big2.png", true);
    {
        std::lock_guard<std::mutex> held(assets.lock);
        assets.forgetRequest("items/big1.png");  // dropped before the sizing ends
        std::erase(assets.urgentQueue, std::string("items/big1.png"));
        assets.inProgress.insert("items/big2.png");  // a decoder took it meanwhile
    }
    size();
    EXPECT_EQ(assets.urgentQueue, (std::deque<std::string>{"items/small.png", "items/big2.png"}));
    EXPECT_TRUE(assets.largeRequests.empty());
}

TEST_F(OrderTest, VariantsAndBroughtFilesAreNotSized) {
    file("items/t.png", 2048, 2048);
    assets.prefetchTinted("items/t.png", "red", [](uint8_t*, int, int, int, int) {}, 0);
    assets.queueDecode(std::string(1, '\x01') + "items/t.png", true);
    assets.queueDecode("#fit/3,3/items/t.png", true);
    EXPECT_TRUE(assets.unsized.empty());
}

// A surface header of the size without pixels behind it: only its byte count is read.
SDL_Surface* sized(int w, int h) {
    static uint32_t pixel = 0;
    return SDL_CreateRGBSurfaceWithFormatFrom(&pixel, w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
}

TEST_F(OrderTest, OnePictureAboveTheWaitingLimitAloneDoesNotStopTheDecoders) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> waiting;
        bool ordinaryWork;
    };
    const Case cases[] = {
        {"a 64 MiB map picture alone", {{4096, 4096}}, true},
        {"the map and 36 MiB of others", {{4096, 4096}, {2048, 2048}, {2048, 2048}, {2048, 512}}, true},
        {"the map and 48 MiB of others", {{4096, 4096}, {2048, 2048}, {2048, 2048}, {2048, 2048}}, false},
        {"two map pictures", {{4096, 4096}, {4096, 4096}}, false},
        {"just under 48 MiB alone and 1 MiB", {{4096, 3071}, {512, 512}}, false},
    };
    assets.lowQueue.push_back("items/l.png");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int i = 0;
        for (auto [w, h] : c.waiting) test::injectDecoded(assets, "items/w" + std::to_string(i++) + ".png", sized(w, h));
        {
            std::lock_guard<std::mutex> held(assets.lock);
            EXPECT_EQ(assets.decoderHasWork(false), c.ordinaryWork);
            EXPECT_FALSE(assets.decoderHasWork(true));
        }
        std::lock_guard<std::mutex> held(assets.lock);
        while (!assets.decodedQueue.empty()) {
            assets.forgetRequest(assets.decodedQueue.front().name);
            SDL_FreeSurface(assets.releaseDecoded(assets.decodedQueue.begin()));
        }
        EXPECT_EQ(assets.pendingDecodedBytes, 0);
    }
}

// The figure the decoders rest on follows the results as they come and go in any order: of the
// pictures at or over the limit, the largest one waiting is left out, and only that one.
TEST_F(OrderTest, TheLargestPictureLeftOutFollowsTheResultsAsTheyComeAndGo) {
    constexpr int64_t MiB = 1 << 20;
    constexpr int64_t underLimit = 48 * MiB - 4096 * 4;  // 4096 x 3071
    struct Step {
        const char* name;
        int w, h;  // 0 x 0: the main thread takes the name
        int64_t resting;
    };
    const Step steps[] = {
        {"a64", 4096, 4096, 0},
        {"b16", 2048, 2048, 16 * MiB},
        {"c80", 4096, 5120, 80 * MiB},  // the 80 left out, the 64 counted
        {"d64", 4096, 4096, 144 * MiB},
        {"c80", 0, 0, 80 * MiB},  // the largest taken: one of the two 64s left out
        {"a64", 0, 0, 16 * MiB},  // the other 64 still left out
        {"e-under", 4096, 3071, 16 * MiB + underLimit},
        {"d64", 0, 0, 16 * MiB + underLimit},
        {"f48", 4096, 3072, 16 * MiB + underLimit},  // exactly at the limit: left out
        {"e-under", 0, 0, 16 * MiB},
        {"b16", 0, 0, 0},
        {"f48", 0, 0, 0},
    };
    assets.lowQueue.push_back("items/l.png");
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.w ? "add " : "take ") + step.name);
        const std::string name = std::string("items/") + step.name + ".png";
        if (step.w) test::injectDecoded(assets, name, sized(step.w, step.h));
        std::lock_guard<std::mutex> held(assets.lock);
        if (!step.w) {
            SDL_Surface* surface = nullptr;
            ASSERT_TRUE(assets.takeDecoded(name, surface));
            SDL_FreeSurface(surface);
        }
        EXPECT_EQ(assets.restingBytes(), step.resting);
        EXPECT_EQ(assets.decoderHasWork(false), step.resting < 48 * MiB);
    }
    std::lock_guard<std::mutex> held(assets.lock);
    EXPECT_TRUE(assets.decodedQueue.empty());
    EXPECT_EQ(assets.pendingDecodedBytes, 0);
}

}  // namespace
}  // namespace kovrane
