// The item-tile table: which pictures are full tiles. Also built alone with
// ThreadSanitizer (kovrane_tsan_tests, tests/CMakeLists.txt), so it uses
// nothing but the table.

#include "hud/ItemTiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace kovrane {
namespace {

// RGBA pixels of a w x h picture, all of one alpha, with a row padding of 8 bytes.
struct Pixels {
    int w, h, pitch;
    std::vector<uint8_t> bytes;
    Pixels(int width, int height, uint8_t alpha) : w(width), h(height), pitch(width * 4 + 8) {
        bytes.assign(static_cast<size_t>(pitch) * height, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) set(x, y, alpha);
    }
    void set(int x, int y, uint8_t alpha) { bytes[static_cast<size_t>(y) * pitch + x * 4 + 3] = alpha; }
    bool tile() const { return hud::isFullTile(bytes.data(), w, h, pitch); }
};

TEST(ItemTiles, TileIsOpaqueOneStepInFromEachCorner) {
    EXPECT_TRUE(Pixels(5, 5, 255).tile());
    EXPECT_TRUE(Pixels(64, 32, 201).tile());
    EXPECT_FALSE(Pixels(64, 32, 200).tile());
    EXPECT_FALSE(Pixels(4, 40, 255).tile()) << "narrower than 5";
    EXPECT_FALSE(Pixels(40, 4, 255).tile()) << "lower than 5";

    // Rounded corners: the corner pixels themselves may be clear.
    Pixels rounded(20, 20, 255);
    for (auto [x, y] : {std::pair{0, 0}, {19, 0}, {0, 19}, {19, 19}}) rounded.set(x, y, 0);
    EXPECT_TRUE(rounded.tile());

    // Any one of the four inner corner pixels below 201 makes an icon.
    for (auto [x, y] : {std::pair{1, 1}, {18, 1}, {1, 18}, {18, 18}}) {
        Pixels p(20, 20, 255);
        p.set(x, y, 200);
        EXPECT_FALSE(p.tile()) << x << "," << y;
    }
    EXPECT_FALSE(hud::isFullTile(nullptr, 10, 10, 40));
}

TEST(ItemTiles, TableAnswersUnknownUntilStored) {
    hud::resetTileClasses();
    EXPECT_EQ(hud::tileClass(7), hud::TileClass::unknown);
    hud::storeTileClass(7, true);
    hud::storeTileClass(8, false);
    EXPECT_EQ(hud::tileClass(7), hud::TileClass::tile);
    EXPECT_EQ(hud::tileClass(8), hud::TileClass::icon);
    EXPECT_EQ(hud::tileClass(9), hud::TileClass::unknown);
    hud::resetTileClasses();
    EXPECT_EQ(hud::tileClass(7), hud::TileClass::unknown);
}

// Decoder threads store answers while the drawing thread looks them up; under
// ThreadSanitizer an unguarded table is reported here.
TEST(ItemTiles, DecoderThreadsStoreWhileTheDrawerReads) {
    hud::resetTileClasses();
    constexpr int perThread = 400;
    std::atomic<bool> go{false};
    std::vector<std::thread> decoders;
    for (int t = 0; t < 3; ++t)
        decoders.emplace_back([&go, t] {
            while (!go.load()) std::this_thread::yield();
            for (int i = 0; i < perThread; ++i) hud::storeTileClass(t * perThread + i, i % 2 == 0);
        });
    go = true;
    int known = 0;
    while (known < 3 * perThread) {
        known = 0;
        for (int n = 0; n < 3 * perThread; ++n) known += hud::tileClass(n) != hud::TileClass::unknown;
    }
    for (std::thread& d : decoders) d.join();
    for (int n = 0; n < 3 * perThread; ++n)
        EXPECT_EQ(hud::tileClass(n), (n % perThread) % 2 == 0 ? hud::TileClass::tile : hud::TileClass::icon) << n;
    hud::resetTileClasses();
}

}  // namespace
}  // namespace kovrane
