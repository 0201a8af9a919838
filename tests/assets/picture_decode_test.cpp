// The request queues, the decoder threads and the upload pump: priorities,
// back-pressure, strip uploads and the texture-memory switch.

#include "assets/Assets.h"
#include "assets/Draw.h"
#include "tests/assets/picture_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

// SDL shares one SDL_PixelFormat per format between all surfaces, guarded by its own
// spinlock inside the uninstrumented library, so a ThreadSanitizer build sees the
// format made on a decoder thread and read on the main thread as a race. SDL's own
// allocations are not ours to check.
extern "C" const char* __tsan_default_suppressions() { return "called_from_lib:libSDL2-2.0.so.0\n"; }

namespace kovrane {
namespace {

using test::injectDecoded;
using test::makeSurface;

// The 64-bit type carries into products such as s.percent * MiB, so they are worked out in 64
// bits.
constexpr int64_t MiB = 1 << 20;

// A cache with a renderer and no decoder threads: queues can be looked at as they are.
struct QueueTest : ::testing::Test {
    // Declared before the cache, so it is destroyed after it: the renderer still exists while the
    // cache goes.
    test::HeadlessSdl sdl{64, 64};
    Assets assets;
    void SetUp() override { assets.renderer = sdl.renderer; }
};

// A ground name jumps to the front of the urgent queue, while the other urgent names keep the
// order they came in: a, b, then ground_3 gives ground_3, a, b.
TEST_F(QueueTest, UrgentGroundNamesGoFirstAndDuplicatesAddNothing) {
    assets.queueDecode("world/a.png", true);
    assets.queueDecode("world/b.png", true);
    assets.queueDecode("world/map1/ground_3.png", true);
    assets.queueDecode("world/b.png", false);  // already requested as urgent
    assets.queueDecode("world/b.png", true);
    EXPECT_EQ(assets.urgentQueue,
              (std::deque<std::string>{"world/map1/ground_3.png", "world/a.png", "world/b.png"}));
    EXPECT_TRUE(assets.lowQueue.empty());
    EXPECT_EQ(assets.requested.size(), 3u);

    assets.queueDecode("items/c.png", false);
    // The name now stands in both queues, as its low entry is not taken out. The state reads 'U',
    // so the urgent request is the one that counts.
    assets.queueDecode("items/c.png", true);  // a low request made urgent
    EXPECT_EQ(assets.lowQueue.size(), 1u);
    EXPECT_EQ(assets.urgentQueue.back(), "items/c.png");
    EXPECT_EQ(assets.pictureState("items/c.png"), 'U');
}

TEST_F(QueueTest, TightMemoryRefusesLowRequestsAndPrefetches) {
    // Set by hand, which holds because no pump runs in this test to work the switch out again from
    // the bytes in use.
    assets.budgetTight = true;
    assets.queueDecode("items/low.png", false);
    assets.prefetchObjectPicture("world/obj.png");
    // A refusal must leave no trace in requested. The same world/obj.png is asked for again below,
    // and a leftover name would make that look like a duplicate.
    EXPECT_TRUE(assets.requested.empty());
    assets.queueDecode("items/now.png", true);
    EXPECT_EQ(assets.pictureState("items/now.png"), 'U');

    assets.budgetTight = false;
    assets.prefetchObjectPicture("world/obj.png");
    EXPECT_EQ(assets.pictureState("world/obj.png"), 'O');
    assets.warm("items/warm.png");
    EXPECT_EQ(assets.pictureState("items/warm.png"), 'N');
    assets.prefetchObjectPicture("items/warm.png");  // already warm: not an object request too
    // Still the one entry for world/obj.png.
    EXPECT_EQ(assets.objectQueue.size(), 1u);
}

TEST_F(QueueTest, RequestsForMadePicturesOnlyMarkThemWanted) {
    Picture* p = assets.put("items/m.png", assets.makePicture(makeSurface(4, 4, {})), 0);
    // A number set by hand, so that wantedAt can be recognised as the frame of the request.
    assets.frame = 77;
    assets.queueDecode("items/m.png", true);
    assets.prefetchObjectPicture("items/m.png");
    EXPECT_EQ(p->wantedAt, 77u);
    EXPECT_TRUE(assets.requested.empty());
}

// The two last columns are the answers for an ordinary decoder and for the one that takes nothing
// but urgent map pictures. Low requests stop as soon as 48 MiB wait and go on at one byte less;
// urgent ones ignore that limit. The map decoder must find world/m.png even behind items/u.png.
TEST_F(QueueTest, WhatEachDecoderWaitsFor) {
    struct Case {
        const char* what;
        std::deque<std::string> urgent;
        bool lowWaiting;
        int64_t pending;
        bool ordinary, worldFirst;
    };
    const Case cases[] = {
        {"nothing queued", {}, false, 0, false, false},
        {"a low request", {}, true, 0, true, false},
        {"a low request behind 48 MiB", {}, true, 48 * MiB, false, false},
        {"just under 48 MiB", {}, true, 48 * MiB - 1, true, false},
        {"an urgent item behind 48 MiB", {"items/u.png"}, false, 48 * MiB, true, false},
        {"an urgent map picture", {"items/u.png", "world/m.png"}, false, 64 * MiB, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // decoderHasWork is called with the lock held, so it must not take the lock itself: a
        // std::mutex locked twice by one thread deadlocks. The guard ends with each pass, which
        // lets the next pass and the code after the loop lock again.
        std::lock_guard<std::mutex> held(assets.lock);
        assets.urgentQueue = c.urgent;
        // The cases share one cache, so a low request from the case before has to go first.
        assets.lowQueue.clear();
        if (c.lowWaiting) assets.lowQueue.push_back("items/l.png");
        assets.pendingDecodedBytes = c.pending;
        EXPECT_EQ(assets.decoderHasWork(false), c.ordinary);
        EXPECT_EQ(assets.decoderHasWork(true), c.worldFirst);
    }
    std::lock_guard<std::mutex> held(assets.lock);
    assets.pendingDecodedBytes = 0;
}

// The rows that fit into 1048576 bytes, held between one and the rows left. A pitch of 16384 gives
// 1048576 / 16384 = 64. With 4096 there is room for 256, but 1025 - 1024 leaves 1. A pitch of 2
// MiB would give 0 and is raised to 1. A pitch of 0 yields all 5 rows instead of a division by
// zero.
TEST(StripRows, AtMostOneMebibyteAndAtLeastOneRow) {
    struct Case {
        int height, done, pitch, rows;
    };
    const Case cases[] = {
        {4096, 0, 16384, 64},     // 4096 x 4096: strips of 64 rows
        {4096, 4032, 16384, 64},  // the last of 64 strips
        {1025, 1024, 4096, 1},    // the remainder
        {10, 0, 2 * 1048576, 1},  // a row over 1 MiB goes alone
        {5, 0, 0, 5},
    };
    for (const Case& c : cases) EXPECT_EQ(stripRows(c.height, c.done, c.pitch), c.rows) << c.height << " " << c.pitch;
    int strips = 0;
    // The loop ends because a strip has at least one row; a result of 0 would keep it running for
    // good.
    for (int done = 0; done < 4096; done += stripRows(4096, done, 16384)) ++strips;
    EXPECT_EQ(strips, 64);
}

// At 4 bytes a pixel, 1024 x 1024 is exactly 4194304 bytes and still goes up in one piece. One
// more row adds 4096 bytes and sends the picture to the strip queue.
TEST_F(QueueTest, FourMebibytesGoUpAtOnceAndMoreInStrips) {
    injectDecoded(assets, "items/exact.png", makeSurface(1024, 1024, {}), true);
    injectDecoded(assets, "items/over.png", makeSurface(1024, 1025, {}), true);
    while (assets.takeOneDecoded()) {
    }
    EXPECT_EQ(assets.pictureState("items/exact.png"), 'T');
    EXPECT_EQ(assets.pictureState("items/over.png"), 'S');
    // Until its last strip is up, a lookup gives null and not a half-filled texture.
    EXPECT_EQ(assets.texture("items/over.png"), nullptr);
    {
        std::lock_guard<std::mutex> held(assets.lock);
        // Moving a surface to the strip queue already ends its request and takes its bytes off the
        // count that holds back low requests, although its pixels are not uploaded yet.
        EXPECT_EQ(assets.pendingDecodedBytes, 0);
        EXPECT_TRUE(assets.requested.empty());
    }
    int strips = 0;
    while (assets.uploadStrip()) ++strips;
    EXPECT_EQ(strips, 5);  // 4 strips of 256 rows and one of 1 row
    Picture* over = assets.texture("items/over.png");
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(over->height, 1025);
    // Both pictures count in full at 4 bytes a pixel: 4194304 + 4198400 = 8392704.
    EXPECT_EQ(assets.bytesInUse, 4ll * 1024 * 1024 + 4ll * 1024 * 1025);
}

TEST_F(QueueTest, LargePictureArrivesWholeAfterItsStrips) {
    // Bands of 512 rows in different colours: each strip must land at its own rows.
    auto band = [](int, int y) { return 0xFF000000u | static_cast<uint32_t>(y / 512 * 30) << 8; };
    // 4096 x 4096 at 4 bytes is 64 MiB, so 64 strips of 1 MiB follow.
    injectDecoded(assets, "world_hd/huge.png", makeSurface(4096, 4096, band), true);
    ASSERT_TRUE(assets.takeOneDecoded());
    EXPECT_EQ(assets.pictureState("world_hd/huge.png"), 'S');
    int strips = 0;
    while (assets.pictureState("world_hd/huge.png") == 'S') {
        EXPECT_EQ(assets.texture("world_hd/huge.png"), nullptr);
        // The assertion also guards the loop: if no strip could be uploaded, the state would stay
        // 'S' and the loop would not end.
        ASSERT_TRUE(assets.uploadStrip());
        ++strips;
    }
    EXPECT_EQ(strips, 64);
    Picture* p = assets.texture("world_hd/huge.png");
    ASSERT_NE(p, nullptr);
    SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
    SDL_RenderClear(sdl.renderer);
    for (int b = 0; b < 8; ++b) {
        // Takes one pixel 200 rows into each band and puts it in column b. For b = 3 that is row
        // 1736, which lies in strip 27 (1736 / 64), and its green must be 3 * 30 = 90.
        SDL_Rect src{100, b * 512 + 200, 1, 1}, dst{b, 0, 1, 1};
        SDL_RenderCopy(sdl.renderer, p->texture, &src, &dst);
    }
    for (int b = 0; b < 8; ++b) EXPECT_EQ(sdl.pixel(b, 0), 0xFF000000u | static_cast<uint32_t>(b * 30) << 8) << b;
}

TEST_F(QueueTest, NoWaitLookupHurriesAQueuedStripUpload) {
    for (const char* name : {"items/s1.png", "items/s2.png", "items/s3.png"})
        assets.queueStripUpload(name, makeSurface(1100, 1000, {}), false, 0, 0);
    // The lookup has nothing to return yet, but it moves the entry to the front and marks it as
    // drawn. The others keep their order behind it.
    EXPECT_EQ(assets.textureNoWait("items/s3.png"), nullptr);
    ASSERT_EQ(assets.stripUploads.size(), 3u);
    EXPECT_EQ(assets.stripUploads.front().name, "items/s3.png");
    EXPECT_EQ(assets.stripUploads.front().drawn, 1);
    EXPECT_EQ(assets.stripUploads[1].name, "items/s1.png");
    assets.queueStripUpload("items/s1.png", makeSurface(1100, 1000, {}), true, 0, 0);  // one upload per name
    EXPECT_EQ(assets.stripUploads.size(), 3u);
}

TEST_F(QueueTest, ShortTextureMemoryFreesPrefetchesButMakesWhatIsWaitedFor) {
    assets.budgetBytes = 100 * MiB;
    // No pump runs here, so takeOneDecoded itself has to weigh these two byte counts.
    assets.bytesInUse = 85 * MiB;  // as if 85 % were held
    // The two flags of injectDecoded mark an urgent and a warm request; with neither, the picture
    // is a mere prefetch and is dropped when memory is short.
    injectDecoded(assets, "items/prefetched.png", makeSurface(8, 8, {}));
    injectDecoded(assets, "items/urgent.png", makeSurface(8, 8, {}), true);
    injectDecoded(assets, "items/warm.png", makeSurface(8, 8, {}), false, true);
    while (assets.takeOneDecoded()) {
    }
    EXPECT_EQ(assets.pictureState("items/prefetched.png"), '-');
    EXPECT_EQ(assets.pictureState("items/urgent.png"), 'T');
    EXPECT_EQ(assets.pictureState("items/warm.png"), 'T');
    // A warm picture is held from the frame in which its texture is made.
    EXPECT_EQ(assets.peekTexture("items/warm.png")->heldAt, assets.frame);
}

TEST_F(QueueTest, ResultsForKnownPicturesAreFreed) {
    // The 1 files the name as missing; a made picture is put with 0. The decoded result then
    // arrives for a name that already has its answer, and the earlier answer stays.
    assets.put("items/k.png", Picture{}, 1);  // known missing
    injectDecoded(assets, "items/k.png", makeSurface(8, 8, {}), true);
    while (assets.takeOneDecoded()) {
    }
    EXPECT_TRUE(assets.isKnownMissing("items/k.png"));
    EXPECT_EQ(assets.bytesInUse, 0);
}

// The switch goes on at 80 percent and off below 72. In between it keeps its state, so 75 gives
// true on the way down from 80 and false after 71.
TEST_F(QueueTest, BudgetTightSwitchesWithHysteresis) {
    assets.budgetBytes = 100 * MiB;
    struct Step {
        int percent;
        bool tightAfter;
    };
    const Step steps[] = {{79, false}, {80, true}, {75, true}, {72, true}, {71, false}, {75, false}};
    bool before = false;
    for (const Step& s : steps) {
        assets.bytesInUse = s.percent * MiB;
        // pump returns the switch as it stood before the call: at 80 percent it still returns
        // false, while budgetTight is true afterwards.
        EXPECT_EQ(assets.pump(3), before) << s.percent;
        EXPECT_EQ(assets.budgetTight.load(), s.tightAfter) << s.percent;
        before = s.tightAfter;
    }
    // Takes back the invented bytes, which belong to no texture.
    assets.bytesInUse = 0;
}

TEST_F(QueueTest, PumpWorksOnlyWithinItsBudget) {
    test::DrivenClock driven;  // time stands still unless moved
    for (int i = 0; i < 6; ++i) injectDecoded(assets, "items/d" + std::to_string(i) + ".png", makeSurface(8, 8, {}), true);
    uint32_t frame = assets.frame;
    // With no time to spend, pump uploads nothing, yet it still counts the frame.
    assets.pump(0);
    EXPECT_EQ(assets.frame, frame + 1);
    EXPECT_EQ(assets.textureCount(), 0);
    assets.pump(3);
    // The clock stands still, so the 3 ms never run out and all six go up in one call.
    EXPECT_EQ(assets.textureCount(), 6);
    // The budget is kept in clock ticks: 4 / 1000 of a second's ticks is 4 ms.
    EXPECT_EQ(assets.createBudget, clock::frequency() * 4 / 1000);
}

// Each picture is exactly 4 MiB, the largest size that goes up in one piece, so no strips blur the
// count.
TEST_F(QueueTest, PumpStopsWhenItsTimeIsUp) {
    // 30 surfaces of 4 MiB take far longer than 3 ms to upload on the software renderer.
    for (int i = 0; i < 30; ++i)
        injectDecoded(assets, "items/big" + std::to_string(i) + ".png", makeSurface(1024, 1024, {}), true);
    assets.pump(3);
    int afterOne = assets.textureCount();
    EXPECT_GE(afterOne, 1);
    EXPECT_LT(afterOne, 30);
    // The limit of 200 calls turns a stalled upload into a failed check instead of an endless
    // loop.
    for (int i = 0; i < 200 && assets.textureCount() < 30; ++i) assets.pump(3);
    EXPECT_EQ(assets.textureCount(), 30);
}

// With the threads running.
struct DecoderTest : test::StartedCache<64, 64> {};

TEST_F(DecoderTest, BackPressureHoldsLowRequestsButNotUrgentOnes) {
    for (const char* name : {"items/low.png", "items/now.png", "world/map.png"})
        ASSERT_NO_FATAL_FAILURE(content.png(name, 16, 16));
    {
        std::lock_guard<std::mutex> held(assets.lock);
        assets.pendingDecodedBytes += 48 * MiB;  // as if 48 MiB waited for the main thread
    }
    assets.queueDecode("items/low.png", false);
    assets.queueDecode("items/now.png", true);
    assets.queueDecode("world/map.png", true);
    ASSERT_TRUE(test::waitDecoded(assets, "items/now.png"));
    ASSERT_TRUE(test::waitDecoded(assets, "world/map.png"));
    // Gives a decoder time to take the low request wrongly; without the pause, 'Q' could merely
    // mean that none had looked yet.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(assets.pictureState("items/low.png"), 'Q');
    {
        std::lock_guard<std::mutex> held(assets.lock);
        // Subtracts the same amount instead of setting 0, since the two pictures decoded meanwhile
        // have added their own bytes to the count.
        assets.pendingDecodedBytes -= 48 * MiB;
        // The count was changed by hand, so the sleeping decoders have to be told to look at it
        // again.
        assets.wake.notify_all();
    }
    EXPECT_TRUE(test::waitDecoded(assets, "items/low.png"));
}

// One of the decoders serves only urgent map pictures: a lone ordinary request
// made while every decoder sleeps must still wake one that takes it.
TEST_F(DecoderTest, ALoneRequestWakesADecoderThatServesIt) {
    // A wake-up that reached just the map decoder would leave the name in its queue. Which thread
    // wakes can vary, so each of the three kinds of request gets 20 tries.
    for (int i = 0; i < 60; ++i) {
        const std::string name = "items/lone" + std::to_string(i) + ".png";
        ASSERT_NO_FATAL_FAILURE(content.png(name, 8, 8));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));  // every decoder back asleep
        switch (i % 3) {
        case 0: assets.queueDecode(name, false); break;
        case 1: assets.prefetchObjectPicture(name); break;
        default: assets.warm(name); break;
        }
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // 'R' means decoded and waiting for the main thread. No pump runs here, so the name stays
        // in that state once it gets there.
        while (assets.pictureState(name) != 'R' && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(assets.pictureState(name), 'R') << "request " << i << " was never decoded";
    }
}

TEST_F(DecoderTest, TightMemoryDropsQueuedPrefetchesNobodyWaitsFor) {
    assets.budgetTight = true;
    {
        std::lock_guard<std::mutex> held(assets.lock);
        // Entered by hand because prefetchObjectPicture refuses while memory is tight. The name
        // goes into both sets and the queue under one lock, so no decoder sees it half entered.
        assets.objectSet.insert("world/o.png");
        assets.requested.insert("world/o.png");
        assets.objectQueue.push_back("world/o.png");
        assets.wake.notify_all();
    }
    // No pump here: it would recompute the switch from the empty table.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (assets.pictureState("world/o.png") != '-' && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(assets.pictureState("world/o.png"), '-');
    std::lock_guard<std::mutex> held(assets.lock);
    // The request was dropped without handing a result to the main thread.
    EXPECT_TRUE(assets.decodedQueue.empty());
}

TEST_F(DecoderTest, ManyPicturesOfEveryKindEndAsTextures) {
    std::vector<std::string> names;
    std::vector<int> sides;
    for (int i = 0; i < 48; ++i) {
        std::string folder = i % 4 == 0 ? "world/" : i % 4 == 1 ? "looks/" : i % 4 == 2 ? "items/" : "ui_new/";
        std::string name = folder + "p" + std::to_string(i) + (i % 3 ? ".png" : ".jpg");
        // Sides run from 16 to 215 and the height is 3 more, so swapped sides would show. For i =
        // 6, 222 % 200 = 22 makes items/p6.jpg 38 x 41.
        int side = 16 + (i * 37) % 200;
        sides.push_back(side);
        if (i % 3) {
            ASSERT_NO_FATAL_FAILURE(
                content.png(name, side, side + 3, [](int x, int y) { return 0xFF000000u | (x * y); }));
        } else {
            ASSERT_NO_FATAL_FAILURE(content.jpg(name, side, side + 3));
        }
        names.push_back(name);
    }
    names.push_back("items/not-there.png");
    for (size_t i = 0; i < names.size(); ++i) {
        // The folders follow the same i % 4, so world/ is asked for as urgent, looks/ as low,
        // items/ as object pictures and ui_new/ as warm. The absent file has index 48 and is
        // urgent.
        switch (i % 4) {
        case 0: assets.queueDecode(names[i], true); break;
        case 1: assets.queueDecode(names[i], false); break;
        case 2: assets.prefetchObjectPicture(names[i]); break;
        default: assets.warm(names[i]); break;
        }
    }
    ASSERT_TRUE(test::pumpUntil(assets, [&] {
        for (const std::string& n : names) {
            char s = assets.pictureState(n);
            // 'T' (made) and 'M' (missing) are the two final states; anything else means pumping
            // on.
            if (s != 'T' && s != 'M') return false;
        }
        return true;
    }));
    EXPECT_TRUE(assets.isKnownMissing("items/not-there.png"));
    // The count includes the entry for the missing picture: 48 made and 1 missing give 49.
    EXPECT_EQ(assets.textureCount(), static_cast<int>(names.size()));
    // Every written picture is made, at the size of its file; only the one never written is missing.
    for (size_t i = 0; i < sides.size(); ++i) {
        SCOPED_TRACE(names[i]);
        const Picture* p = assets.peekTexture(names[i]);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->width, sides[i]);
        EXPECT_EQ(p->height, sides[i] + 3);
    }
    std::lock_guard<std::mutex> held(assets.lock);
    // Once every name has its answer, nothing may be left over: a name still in requested would
    // block later requests for it as duplicates.
    EXPECT_TRUE(assets.requested.empty());
    EXPECT_TRUE(assets.inProgress.empty());
    EXPECT_EQ(assets.pendingDecodedBytes, 0);
}

TEST_F(DecoderTest, DeviceResetWhileDecodingLeavesAConsistentCache) {
    std::vector<std::string> names;
    for (int i = 0; i < 24; ++i) {
        names.push_back("items/r" + std::to_string(i) + ".png");
        ASSERT_NO_FATAL_FAILURE(content.png(names.back(), 300, 300));
        assets.queueDecode(names.back(), true);
    }
    // One short pump, so the reset can meet pictures in different stages: made, decoded or still
    // queued.
    assets.pump(3);
    assets.onDeviceReset();
    // Lookups after the reset bring every picture back.
    ASSERT_TRUE(test::pumpUntil(assets, [&] {
        bool all = true;
        // The lookup stands before "&& all" so that it runs for every name. The other way round,
        // the first null would skip the rest, and those would not be asked for in that pass.
        for (const std::string& n : names) all = assets.textureNoWait(n) && all;
        return all;
    }));
    // Each picture counts once, 24 * 360000 = 8640000 bytes. Bytes kept from before the reset, or
    // a result made twice, would raise the sum.
    EXPECT_EQ(assets.bytesInUse, 24ll * 4 * 300 * 300);
}

}  // namespace
}  // namespace kovrane
