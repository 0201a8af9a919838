// Measured top extent: from the first opaque row of the frames, provisional
// while frames are on their way, final once all are measured.
#include "LookFixture.h"

#include <gtest/gtest.h>

namespace kovrane {
namespace {

struct TopExtent : ::testing::Test, test::LookFixture {
    bool done = true;
    int32_t top(const std::string& folder, int32_t frames, int32_t perDir, int32_t d, float pivotY, int32_t tint = 0,
                bool dead = false) {
        done = true;
        return looks.visualTop(assets, folder, frames, perDir, d, pivotY, tint, dead, done);
    }
};

TEST_F(TopExtent, PlainAndHdRowsInPlainPixels) {
    ASSERT_NO_FATAL_FAILURE(png("looks/orc/idle/f000.png", 20, 40, 10));
    make("looks/orc/idle/f000.png");
    EXPECT_EQ(top("looks/orc/idle", 1, 1, 0, 100), 90);
    EXPECT_TRUE(done);
    EXPECT_EQ(looks.topCache.at("looks/orc/idle|0|0|0"), 90);

    ASSERT_NO_FATAL_FAILURE(png("looks_hd/elf/idle/f000.png", 40, 80, 21));  // only the HD picture: floor(100 - 10.5 + 0.5)
    make("looks_hd/elf/idle/f000.png");
    EXPECT_EQ(top("looks/elf/idle", 1, 1, 0, 100), 90);
    // The highest frame of the run wins.
    ASSERT_NO_FATAL_FAILURE(png("looks/orc/walk/f002.png", 20, 40, 12));
    ASSERT_NO_FATAL_FAILURE(png("looks/orc/walk/f003.png", 20, 40, 4));
    make("looks/orc/walk/f002.png");
    make("looks/orc/walk/f003.png");
    EXPECT_EQ(top("looks/orc/walk", 16, 2, 1, 50), 46);
}

TEST_F(TopExtent, ProvisionalUntilEveryFrameIsMeasured) {
    ASSERT_NO_FATAL_FAILURE(png("looks/orc/idle/f000.png", 20, 40, 10));
    ASSERT_NO_FATAL_FAILURE(png("looks/orc/idle/f001.png", 20, 40, 2));
    ASSERT_NO_FATAL_FAILURE(png("looks_hd/orc/idle/f001.png", 40, 80, 4));
    make("looks/orc/idle/f000.png");
    EXPECT_EQ(top("looks/orc/idle", 16, 2, 0, 100), 90);
    EXPECT_FALSE(done);
    EXPECT_TRUE(looks.topCache.empty());
    // The missing frame's HD picture was asked for at low priority, once.
    EXPECT_EQ(queue(assets.lowQueue), (std::vector<std::string>{"looks_hd/orc/idle/f001.png"}));
    top("looks/orc/idle", 16, 2, 0, 100);
    EXPECT_EQ(queue(assets.lowQueue).size(), 1u);
    EXPECT_EQ(looks.existsCache.size(), 1u);  // asked once per name

    make("looks_hd/orc/idle/f001.png");
    EXPECT_EQ(top("looks/orc/idle", 16, 2, 0, 100), 98);
    EXPECT_TRUE(done);
    EXPECT_EQ(looks.topCache.at("looks/orc/idle|0|0|0"), 98);
    // Stored: the same answer without looking at pictures again.
    assets.removeEntry(assets.textures.find("looks_hd/orc/idle/f001.png"));
    EXPECT_EQ(top("looks/orc/idle", 16, 2, 0, 100), 98);
}

TEST_F(TopExtent, AnHdTwinThatCannotBeMadeCountsAsAbsent) {
    // Frame 0's HD twin is in the content but does not decode; frame 1's was made
    // known missing by an earlier lookup. The plain pictures are asked for and measured.
    ASSERT_NO_FATAL_FAILURE(png("looks/orc/idle/f000.png", 20, 40, 10));
    ASSERT_NO_FATAL_FAILURE(png("looks/orc/idle/f001.png", 20, 40, 6));
    content.write("looks_hd/orc/idle/f000.png", "not a picture");
    ASSERT_NO_FATAL_FAILURE(png("looks_hd/orc/idle/f001.png", 40, 80, 2));
    make("looks_hd/orc/idle/f000.png");
    assets.put("looks_hd/orc/idle/f001.png", Picture{}, 0);
    ASSERT_TRUE(assets.isKnownMissing("looks_hd/orc/idle/f000.png"));
    ASSERT_TRUE(assets.isKnownMissing("looks_hd/orc/idle/f001.png"));
    EXPECT_EQ(top("looks/orc/idle", 16, 2, 0, 100), -100000);
    EXPECT_FALSE(done);
    EXPECT_EQ(queue(assets.lowQueue), (std::vector<std::string>{"looks/orc/idle/f000.png", "looks/orc/idle/f001.png"}));

    make("looks/orc/idle/f000.png");
    make("looks/orc/idle/f001.png");
    EXPECT_EQ(top("looks/orc/idle", 16, 2, 0, 100), 94);
    EXPECT_TRUE(done);
    EXPECT_EQ(looks.topCache.at("looks/orc/idle|0|0|0"), 94);

    // A plain picture known missing along with its HD twin: the frame has no picture and is left out.
    ASSERT_NO_FATAL_FAILURE(png("looks/elf/idle/f000.png", 20, 40, 10));
    make("looks/elf/idle/f000.png");
    content.write("looks/elf/idle/f001.png", "broken");
    content.write("looks_hd/elf/idle/f001.png", "broken");
    make("looks/elf/idle/f001.png");
    make("looks_hd/elf/idle/f001.png");
    EXPECT_EQ(top("looks/elf/idle", 16, 2, 0, 100), 90);
    EXPECT_TRUE(done);
}

TEST_F(TopExtent, DeadFiguresTintsAndFramesWithoutPictures) {
    // Dead, perDir 6, direction 3: only frame 23 is measured.
    ASSERT_NO_FATAL_FAILURE(png("looks/orc/dead/f023.png", 20, 40, 30));
    make("looks/orc/dead/f023.png");
    EXPECT_EQ(top("looks/orc/dead", 48, 6, 3, 60, 0, true), 30);
    EXPECT_TRUE(done);
    // Fewer frames than the run asks for: clamped to the last one.
    looks.topCache.clear();
    ASSERT_NO_FATAL_FAILURE(png("looks/orc/dead/f019.png", 20, 40, 20));
    make("looks/orc/dead/f019.png");
    EXPECT_EQ(top("looks/orc/dead", 20, 6, 3, 60, 0, true), 40);

    // Tints are measured separately; a made recoloured picture counts as the frame.
    looks.topCache.clear();
    ASSERT_NO_FATAL_FAILURE(png("looks/orc/idle/f000.png", 20, 40, 10));
    make("looks/orc/idle/f000.png");
    EXPECT_EQ(top("looks/orc/idle", 8, 1, 0, 100, 2), 90);
    EXPECT_EQ(top("looks/orc/idle", 8, 1, 0, 100, 0), 90);
    EXPECT_EQ(looks.topCache.size(), 2u);
    EXPECT_TRUE(looks.topCache.count("looks/orc/idle|0|2|0"));

    // No frame has a picture anywhere: final, with nothing measured.
    EXPECT_EQ(top("looks/none/idle", 8, 1, 5, 100), -100000);
    EXPECT_TRUE(done);
    EXPECT_TRUE(looks.topCache.count("looks/none/idle|5|0|0"));
}

TEST_F(TopExtent, LooksAndPlayerParts) {
    index(R"([{"id": 1, "dir": "orc"}])");
    content.write("looks/orc/look.json", R"({"pivotX": 10, "pivotY": 64, "w": 20, "h": 70,
        "actions": {"idle": {"frames": 8, "perDir": 1}}})");
    ASSERT_NO_FATAL_FAILURE(png("looks/orc/idle/f002.png", 20, 70, 14));
    make("looks/orc/idle/f002.png");
    bool done = true;
    EXPECT_EQ(looks.lookVisualTop(assets, 1, 2, true, 0, done), 50);  // no "dead": idle, measured whole
    EXPECT_TRUE(done);
    EXPECT_EQ(looks.lookVisualTop(assets, 5, 0, false, 0, done), -100000);
    EXPECT_FALSE(done);

    content.write("looks/_player/player.json", R"({"pivotX": 64, "pivotY": 112, "w": 128, "h": 128,
        "actions": {"idle": {"perDir": 2, "pivotY": 110}}, "layerCanvas": {"710": {"idle": {"pivotY": 120}}}})");
    ASSERT_NO_FATAL_FAILURE(png("looks/_player/000/idle/f000.png", 128, 128, 40));
    ASSERT_NO_FATAL_FAILURE(png("looks/_player/000/idle/f001.png", 128, 128, 44));
    ASSERT_NO_FATAL_FAILURE(png("looks/_player/710/idle/f000.png", 128, 128, 20));
    ASSERT_NO_FATAL_FAILURE(png("looks/_player/710/idle/f001.png", 128, 128, 20));
    for (const char* n : {"looks/_player/000/idle/f000.png", "looks/_player/000/idle/f001.png",
                          "looks/_player/710/idle/f000.png", "looks/_player/710/idle/f001.png"})
        make(n);
    done = true;
    EXPECT_EQ(looks.playerVisualTop(assets, 0, "000", 0, false, done), 70);
    EXPECT_EQ(looks.playerVisualTop(assets, -2, "710", 8, false, done), 100);  // the part's own pivot
    EXPECT_TRUE(done);
    // No "dead" action for players: nothing, and the answer is final.
    EXPECT_EQ(looks.playerVisualTop(assets, 0, "000", 0, true, done), -100000);
    EXPECT_TRUE(done);
    EXPECT_EQ(looks.playerVisualTop(assets, 3, "000", 0, false, done), -100000);
    EXPECT_FALSE(done);
}

}  // namespace
}  // namespace kovrane
