// Every cell the fake world can put a character on (its own lists, printed by kovrane_fakegame --spots 1) checked
// against the walk grid the content generator makes for that map, read as the client reads it: where the own
// character is put, the cell is open and so are its eight neighbours, so it can step off in any direction; where
// another character stands (a monster's home, the NPC), its cell is open.
#include "platform/Files.h"
#include "support/GeneratedWorld.h"
#include "support/Harness.h"
#include "world/WalkMap.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <sstream>

namespace kovrane {
namespace {

struct WorldSpot {
    int map = 0, x = 0, y = 0;
    std::string what;
    bool own = true;  // the own character is put there; else another character stands there
};

struct SpotList {
    std::vector<WorldSpot> spots;
    std::set<std::tuple<int, int, int>> blocked;
};

SpotList fakeWorldSpots() {
    SpotList list;
    const test::TempDir dir;
    const test::ProgramRun run = test::runProgram({KOVRANE_FAKEGAME, "--spots", "1"}, {}, dir.path, 20);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::istringstream lines(run.output);
    std::string line;
    while (std::getline(lines, line)) {
        WorldSpot s;
        int used = 0;
        char kind[8] = {};
        if (std::sscanf(line.c_str(), "%7s %d %d %d %n", kind, &s.map, &s.x, &s.y, &used) == 4 && used > 0 &&
            (kind == std::string("spot") || kind == std::string("stands"))) {
            s.what = line.substr(static_cast<size_t>(used));
            s.own = kind == std::string("spot");
            list.spots.push_back(s);
        } else if (std::sscanf(line.c_str(), "blocked %d %d %d", &s.map, &s.x, &s.y) == 3) {
            list.blocked.insert({s.map, s.x, s.y});
        }
    }
    return list;
}

// The generated grid of a map, as the client reads world/MAPnnnn/walk.bin; empty when there is none.
WalkMap generatedWalkMap(const std::string& root, int map) {
    char folder[32];
    std::snprintf(folder, sizeof folder, "/world/MAP%04d/walk.bin", map);
    WalkMap grid;
    parseWalkBin(platform::readWholeFile(root + folder), grid);
    return grid;
}

TEST(WorldSpots, EveryPlaceTheFakeWorldPutsACharacterIsOpenWithRoomToMove) {
    const std::string& root = test::generatedWorld();
    ASSERT_FALSE(root.empty());
    const SpotList list = fakeWorldSpots();
    // The lists the server answers with: the entry, grounds, built-in places and both kinds of quest travel for the
    // own character; the others of the entry and the hunt.
    std::set<std::string> kinds;
    size_t own = 0;
    for (const WorldSpot& s : list.spots) {
        kinds.insert(s.what.substr(0, s.what.find(' ')));
        own += s.own ? 1 : 0;
    }
    ASSERT_EQ(kinds, (std::set<std::string>{"entity", "ground", "place", "quest"}));
    ASSERT_GE(own, 16u);
    ASSERT_GE(list.spots.size() - own, 10u);
    ASSERT_FALSE(list.blocked.empty());

    std::map<int, WalkMap> grids;
    for (const WorldSpot& s : list.spots) {
        auto it = grids.find(s.map);
        if (it == grids.end()) it = grids.emplace(s.map, generatedWalkMap(root, s.map)).first;
        const WalkMap& grid = it->second;
        ASSERT_GT(grid.width, 0) << s.what << ": map " << s.map << " has no walk grid";
        const auto open = [&](int x, int y) { return grid.isWalkable(x, y) && !list.blocked.count({s.map, x, y}); };
        EXPECT_TRUE(open(s.x, s.y)) << s.what << " stands on a closed cell (" << s.x << ", " << s.y << ")";
        if (!s.own || !open(s.x, s.y)) continue;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                if (dx == 0 && dy == 0) continue;
                EXPECT_TRUE(open(s.x + dx, s.y + dy)) << s.what << " at (" << s.x << ", " << s.y
                                                      << ") is hemmed in at (" << s.x + dx << ", " << s.y + dy << ")";
            }
    }
}

}  // namespace
}  // namespace kovrane
