// The local world's sound tables as the generator writes them, read back by the client's own readers:
// the zone grid puts the fake world's characters where the README says, and every sound the world
// makes is listed.

#include "SoundTables.h"
#include "platform/Files.h"
#include "sound/Audio.h"
#include "sound/CombatSounds.h"
#include "sound/SoundTable.h"
#include "sound/ZoneGrid.h"
#include "support/GeneratedWorld.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace kovrane {
namespace {

TEST(GeneratedSounds, TheZoneGridPutsTheStartInTownAndTheSouthInTheField) {
    int32_t w = 0, h = 0;
    std::vector<ZoneRun> runs;
    ASSERT_TRUE(readZoneGrid(contentgen::zoneGridBytes(), {w, h, runs}));
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 64);
    const ZoneGrid grid{w, h, runs};
    // The own character starts on server cell (30, 24), the other player stands on (26, 26).
    EXPECT_EQ(zoneRunIn(grid, 30, 24)->zone, 4);
    EXPECT_EQ(zoneRunIn(grid, 30, 25)->zone, 4);
    EXPECT_EQ(zoneRunIn(grid, 30, 26)->zone, 3);
    EXPECT_EQ(zoneRunIn(grid, 26, 26)->zone, 3);
    // Walk bytes in stripes of 13 columns: 1 on 0..12, 2 on 13..25, 3 on 26..38.
    EXPECT_EQ(zoneRunIn(grid, 12, 40)->walk, 1);
    EXPECT_EQ(zoneRunIn(grid, 13, 40)->walk, 2);
    EXPECT_EQ(zoneRunIn(grid, 30, 24)->walk, 3);
    EXPECT_EQ(zoneRunIn(grid, 63, 63)->walk, 5);
    EXPECT_EQ(zoneRunIn(grid, 64, 0), nullptr);
}

TEST(GeneratedSounds, EverySoundOfTheLocalWorldIsListed) {
    const std::vector<std::string>& names = contentgen::soundEffectNames();
    auto listed = [&](const std::string& n) { return std::count(names.begin(), names.end(), lowerAscii(n)) == 1; };
    // The own character (class F, a man without a weapon), the other player (armed), the slime (101)
    // and the wolf (102), the steps of every walk byte, the clicks.
    std::vector<std::string> wanted = {playerSoundName(0, false, "01"), playerSoundName(0, false, "00"),
                                       playerSoundName(0, false, "02"), playerSoundName(0, false, "03"),
                                       "EFATFCZER", "ButtonSound", "LoginPressKey", "SelectCharChange",
                                       "NewCharButtonSound", "EFSC017"};
    for (int32_t code : {101, 102})
        for (const char* k : {"1", "2", "3", "4", "5", "6"}) wanted.push_back(creatureSoundName(code, k));
    for (int k = 1; k <= 5; ++k) wanted.push_back("EFMV0" + std::to_string(k));
    for (const std::string& n : wanted) EXPECT_TRUE(listed(n)) << n;
    for (const std::string& n : names) EXPECT_EQ(n, lowerAscii(n)) << "only lower-case names can play";
}

// The generated files as the client reads them: the creatures' looks codes and the timing rows that
// time the swings and weapon hits.
TEST(GeneratedSounds, LooksCodesAndTimingRowsReachTheClient) {
    const std::string& root = test::generatedWorld();
    ASSERT_FALSE(root.empty());
    std::unordered_map<int32_t, int32_t> codes;
    readLooksCodes(nlohmann::json::parse(platform::readWholeFile(root + "/looks/looks.json")), codes);
    EXPECT_EQ(codes[1], 101) << "the slime";
    EXPECT_EQ(codes[2], 102) << "the wolf";
    EXPECT_EQ(codes.count(3), 0u) << "the smith has no code";

    std::unordered_set<std::string> known;
    std::unordered_map<int32_t, std::pair<int32_t, int32_t>> timing;
    readSoundTable(nlohmann::json::parse(platform::readWholeFile(root + "/sounds/sounds.json")), known, timing);
    for (int32_t row : {10, 11, 12, 13, 20, 21, 22, 23, 101, 102}) EXPECT_GT(timing[row].first, 0) << row;
    EXPECT_EQ(timing[101], std::make_pair(450, 100));
    EXPECT_TRUE(known.count("efmv01"));

    const std::vector<uint8_t> grid = contentgen::zoneGridBytes();
    EXPECT_EQ(platform::readWholeFile(root + "/sounds/maps/MAP0001.bin"), std::string(grid.begin(), grid.end()));
}

TEST(GeneratedSounds, TheTableListsTheEffectFilesThatWereWritten) {
    const std::string root = ::testing::TempDir() + "generated_sounds_" + std::to_string(::getpid());
    ASSERT_TRUE(platform::makeDirectories(root + "/sounds/sfx"));
    EXPECT_EQ(contentgen::listedEffects(root), contentgen::soundEffectNames()) << "no files yet: the world's own list";
    for (const char* f : {"efmv02.ogg", "efat00.ogg", "readme.txt"})
        ASSERT_TRUE(platform::writeFileAtomic(root + "/sounds/sfx/" + f, "OggS"));
    EXPECT_EQ(contentgen::listedEffects(root), (std::vector<std::string>{"efat00", "efmv02"}));
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

}  // namespace
}  // namespace kovrane
