// Eviction under the texture byte budget: which pictures go first, which are
// spared, the pause when the budget cannot be reached and the "[tex]" line.

#include "assets/Assets.h"
#include "tests/assets/picture_fixture.h"

#include <gtest/gtest.h>

namespace kovrane {
namespace {

constexpr int64_t KiB = 1024;

struct EvictTest : ::testing::Test {
    test::HeadlessSdl sdl{16, 16};
    test::TempDir dir;
    test::ScopedCwd cwd{dir.path};
    test::DrivenClock driven;
    Assets assets;  // no decoder threads: eviction is the main thread's alone

    void SetUp() override {
        assets.renderer = sdl.renderer;
        assets.budgetBytes = 1024 * KiB;
        driven.advanceMs(10000);
    }
    // A 256 KiB picture with its use stamps. (Lookups would stamp them anew: look at the table directly.)
    Picture* add(const std::string& name, uint8_t drawn, uint32_t lastUsed, uint32_t wantedAt = 0,
                 uint32_t heldAt = 0) {
        Picture* p = assets.put(name, assets.makePicture(test::makeSurface(256, 256, {})), drawn);
        p->lastUsed = lastUsed;
        p->wantedAt = wantedAt;
        p->heldAt = heldAt;
        return p;
    }
    std::string kept() {
        std::string s;
        for (char c = 'a'; c <= 'h'; ++c)
            if (assets.textures.count(std::string(1, c))) s += c;
        return s;
    }
};

TEST_F(EvictTest, NothingHappensWithinTheBudget) {
    add("a", 1, 1);
    add("b", 0, 1);
    add("c", 0, 1);
    add("d", 0, 1);
    assets.frame = 1000;
    assets.evict();
    EXPECT_EQ(assets.textureCount(), 4);
    EXPECT_TRUE(dir.read("client.log").empty());
}

TEST_F(EvictTest, NeverDrawnPrefetchesGoFirstThenTheLongestUnused) {
    add("a", 1, 100, 999);  // wanted two frames ago at most
    add("b", 0, 500);
    add("c", 1, 50);
    add("d", 1, 300);
    add("e", 0, 600);
    assets.frame = 1000;  // 1280 KiB of 1024: down to 819 means two go
    assets.evict();
    EXPECT_EQ(kept(), "acd");
    EXPECT_EQ(assets.bytesInUse, 768 * KiB);
    EXPECT_EQ(assets.droppedAt.at("b"), 1000u);
    EXPECT_EQ(assets.droppedAt.at("e"), 1000u);
    EXPECT_EQ(test::readLines(dir.file("client.log")),
              std::vector<std::string>{"[tex] dropped 2 textures, 0 MB kept (budget 1); 0 dropped ones made again "
                                       "within 10 s since the last line"});
}

TEST_F(EvictTest, RecentPicturesStayUpToOneAndAHalfBudgets) {
    // 120 %: the picture drawn 10 frames ago stays, the one drawn 100 frames ago goes.
    add("a", 1, 990);
    add("b", 1, 900);
    add("c", 1, 880);
    add("d", 1, 800);
    add("e", 1, 850);
    assets.frame = 1000;
    assets.evict();
    EXPECT_EQ(kept(), "abc");
}

TEST_F(EvictTest, OverOneAndAHalfBudgetsOnlyTheLastTwoFramesAreSafe) {
    add("a", 1, 999);              // drawn in the last two frames
    add("b", 1, 990);              // drawn 10 frames ago
    add("c", 0, 995);              // never drawn
    add("d", 1, 800, 999);         // wanted
    add("e", 1, 700);
    add("f", 1, 100, 0, 900);      // warmed 100 frames ago
    add("g", 1, 600);
    add("h", 1, 100, 0, 821);      // warmed 179 frames ago
    assets.frame = 1000;           // 2048 KiB: five must go
    assets.evict();
    EXPECT_EQ(kept(), "afh");
}

TEST_F(EvictTest, WhenTheBudgetCannotBeReachedEvictionPausesThirtyFrames) {
    add("a", 1, 999);
    add("b", 1, 998);
    add("c", 1, 999);
    add("d", 1, 100);
    add("e", 1, 998);
    add("f", 1, 999);
    assets.frame = 1000;
    assets.evict();
    EXPECT_EQ(kept(), "abcef");  // 1280 KiB left, all drawn in the last two frames
    EXPECT_EQ(assets.evictHoldUntil, 1030u);
    add("g", 0, 1);
    assets.frame = 1029;
    assets.evict();
    EXPECT_EQ(assets.textures.count("g"), 1u);
    assets.frame = 1030;
    assets.evict();
    EXPECT_EQ(assets.textures.count("g"), 0u);
}

TEST_F(EvictTest, TexLineAtMostEveryTwoSecondsWithTheRemadeCount) {
    add("a", 0, 1);
    add("b", 0, 2);
    add("c", 0, 3);
    add("d", 0, 4);
    add("e", 0, 5);
    assets.frame = 1000;
    assets.evict();  // drops a and b, writes the first line
    assets.frame = 1100;
    add("a", 1, 1100);  // made again within 600 frames of its drop
    add("f", 0, 1);
    assets.evict();  // drops f and c within 2 s of the last line: no line
    EXPECT_EQ(kept(), "ade");
    EXPECT_EQ(test::readLines(dir.file("client.log")).size(), 1u);
    driven.advanceMs(2001);
    assets.frame = 1101;
    add("g", 0, 1);
    add("h", 0, 2);
    assets.evict();
    auto lines = test::readLines(dir.file("client.log"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1],
              "[tex] dropped 2 textures, 0 MB kept (budget 1); 1 dropped ones made again within 10 s since the last "
              "line");
}

TEST_F(EvictTest, EvictionInvalidatesFitSlotsAndForgetsRequests) {
    add("a", 0, 1);
    add("b", 0, 2);
    add("c", 1, 3);
    add("d", 1, 4);
    add("e", 1, 5);
    {
        std::lock_guard<std::mutex> held(assets.lock);
        assets.requested.insert("a");
        assets.warmSet.insert("a");
    }
    uint32_t generation = assets.generation;
    assets.frame = 1000;
    assets.evict();
    EXPECT_EQ(assets.generation, generation + 2);
    std::lock_guard<std::mutex> held(assets.lock);
    EXPECT_TRUE(assets.requested.empty());
    EXPECT_TRUE(assets.warmSet.empty());
}

}  // namespace
}  // namespace kovrane
