/*
 * Checks how look files become the index, the look and player definitions and the layer tables,
 * and what is remembered when a file is bad, absent or late. The index maps an id to a folder, and
 * the loaders read that folder's JSON on request and cache the outcome, including failure. A file
 * still on its way is the exception: nothing is cached, so the next request tries again. Log lines
 * are counted as well, since a broken file should be reported once and not on each request.
 */
#include "FakeContent.h"
#include "assets/Assets.h"
#include "world/LookQueries.h"
#include "world/Looks.h"

#include <gtest/gtest.h>

#include <string>

namespace kovrane {
namespace {

// The index starts empty; a test that needs ids calls index() before it asks for a look by id.
struct LooksTest : ::testing::Test {
    test::FakeContent content;
    Assets assets;
    Looks looks;

    // rfind with position 0 matches at the start of the line alone, so this counts lines that
    // begin with the prefix and ignores other log output. The count runs over the whole test, so
    // later checks include earlier lines.
    int looksLogLines() {
        int n = 0;
        for (const std::string& l : content.logLines()) n += l.rfind("[looks] ", 0) == 0;
        return n;
    }
    // Can be called repeatedly: each load replaces the previous index rather than adding to it,
    // even when the new text cannot be parsed.
    void index(const std::string& json) {
        content.write("looks/looks.json", json);
        looks.loadIndex(assets);
    }
};

// The two maps need not mirror each other. Id 4 still leads to "wolf", but "wolf" leads back to 9,
// and "orc" keeps its way to 3 after 3 itself has moved on to "orc_b".
TEST_F(LooksTest, IndexMapsBothWays) {
    index(R"([{"id": 3, "dir": "orc", "code": 100}, {"id": 4, "dir": "wolf"}, {"id": 3, "dir": "orc_b"},
              {"id": 9, "dir": "wolf"}, {"id": 12, "dir": "npc/smith"}])");
    EXPECT_EQ(looks.idToDir.at(3), "orc_b");  // a later element replaces the folder
    EXPECT_EQ(looks.idToDir.at(4), "wolf");
    EXPECT_EQ(looks.idToDir.at(9), "wolf");
    EXPECT_EQ(looks.dirToId.at("orc"), 3);     // both folders map back to the id
    EXPECT_EQ(looks.dirToId.at("orc_b"), 3);
    EXPECT_EQ(looks.dirToId.at("wolf"), 9);    // a later element replaces the id
    EXPECT_EQ(looks.idToDir.at(12), "npc/smith");
    EXPECT_EQ(looksLogLines(), 0);
}

// Bad elements are dropped one by one and the rest of the list is still read: ten of the twelve
// go, and the last one is kept. An id must be a number that fits in 32 bits, so 1e12 is refused. A
// folder may have subfolders, but no "." or ".." part, leading slash or backslash, and may not be
// empty.
TEST_F(LooksTest, IndexRefusesBadElementsAndUnsafeFolders) {
    index(R"([{"id": 1, "dir": "ok"}, {"id": "2", "dir": "a"}, {"id": 3, "dir": 5}, {"dir": "b"}, 7,
              {"id": 4, "dir": "../../etc"}, {"id": 5, "dir": "/abs"}, {"id": 6, "dir": "a\\b"},
              {"id": 8, "dir": "x/./y"}, {"id": 10, "dir": ""}, {"id": 1e12, "dir": "big"}, {"id": 11, "dir": "fine"}])");
    EXPECT_EQ(looks.idToDir, (std::map<int32_t, std::string>{{1, "ok"}, {11, "fine"}}));
    EXPECT_EQ(looksLogLines(), 1);  // one line for the file
    EXPECT_EQ(looks.loadLook(assets, 4), nullptr);

    // Not a list, or not JSON: an empty index and a line; a missing file: empty, no line.
    index(R"({"id": 1, "dir": "ok"})");
    EXPECT_TRUE(looks.idToDir.empty());
    index("[{");
    EXPECT_TRUE(looks.idToDir.empty());
    // One line from the first list plus one for each of the two unusable files.
    EXPECT_EQ(looksLogLines(), 3);
    platform::deleteFile(content.dir.file("looks/looks.json"));
    looks.loadIndex(assets);
    EXPECT_TRUE(looks.idToDir.empty());
    EXPECT_EQ(looksLogLines(), 3);
}

// The number is a position in a table of eight folders, not the number in the folder's name: 1
// means "_player9". Values outside 0 to 7 are held to the nearest end.
TEST(PlayerLookFolder, TableAndClamping) {
    const char* want[] = {"_player", "_player9", "_player3", "_player6", "_player11", "_player19", "_player13", "_player16"};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(playerLookFolder(i), want[i]);
    EXPECT_EQ(playerLookFolder(-3), "_player");
    EXPECT_EQ(playerLookFolder(7), "_player16");
    EXPECT_EQ(playerLookFolder(12), "_player16");
}

// Four files cover the outcomes: orc is complete, ghost lacks its pivots, bad has a wrong type,
// and odd has counts out of range.
TEST_F(LooksTest, LookDefinitions) {
    index(R"([{"id": 1, "dir": "orc"}, {"id": 2, "dir": "ghost"}, {"id": 3, "dir": "bad"}, {"id": 4, "dir": "odd"}])");
    content.write("looks/orc/look.json", R"({"pivotX": 64.5, "pivotY": 100, "w": 128, "h": 128,
        "actions": {"walk": {"frames": 64, "perDir": 8}, "attack": {"frames": 56, "perDir": 7}},
        "shadow": {"walk": 64}, "light": {"attack": 3}})");
    content.write("looks/ghost/look.json", R"({"actions": {"idle": {"frames": 8, "perDir": 1}},
        "shadow": {"idle": 8}, "light": {"idle": 2}})");
    content.write("looks/bad/look.json", R"({"pivotX": 1, "pivotY": 2, "w": "wide", "h": 3})");
    content.write("looks/odd/look.json", R"({"pivotX": 1, "pivotY": 2, "w": 3, "h": 4, "top": 120,
        "actions": {"idle": {"frames": 5000000, "perDir": 0}, "walk": {"frames": -4, "perDir": 900000}}})");

    const LookDef* orc = looks.loadLook(assets, 1);
    ASSERT_NE(orc, nullptr);
    EXPECT_EQ(orc->dir, "orc");
    EXPECT_FLOAT_EQ(orc->pivotX, 64.5f);
    EXPECT_EQ(orc->w, 128);
    EXPECT_EQ(orc->top, 90);  // default
    EXPECT_EQ(orc->actions.at("walk").perDir, 8);
    EXPECT_EQ(orc->actions.at("attack").frames, 56);
    // The same pointer comes back, so the second call was answered from the cache and did not
    // build a new definition.
    EXPECT_EQ(looks.loadLook(assets, 1), orc);  // kept

    // Without "pivotX": no definition for the run, but its layer tables are read.
    EXPECT_EQ(looks.loadLook(assets, 2), nullptr);
    // The entry exists but is flagged as unusable, which lets later calls return null without
    // reading the file again.
    EXPECT_FALSE(looks.lookCache.at(2).second);
    // Layers have a cache and a verdict of their own, so a look that loadLook refuses can still
    // supply its shadow and light counts.
    const LookLayers* ghost = looks.loadLayers(assets, 2);
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->shadow.at("idle"), 8);
    EXPECT_EQ(ghost->light.at("idle"), 2);
    const LookLayers* orcLayers = looks.loadLayers(assets, 1);
    ASSERT_NE(orcLayers, nullptr);
    EXPECT_EQ(orcLayers->shadow.at("walk"), 64);

    // A malformed file: unusable, one line, never read again.
    EXPECT_EQ(looks.loadLook(assets, 3), nullptr);
    EXPECT_EQ(looksLogLines(), 1);
    EXPECT_EQ(looks.loadLook(assets, 3), nullptr);
    EXPECT_EQ(looksLogLines(), 1);
    EXPECT_EQ(looks.loadLayers(assets, 3), nullptr);  // no "actions"

    // Frame counts are held to what a folder can hold; perDir is at least 1.
    const LookDef* odd = looks.loadLook(assets, 4);
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->top, 120);
    EXPECT_EQ(odd->actions.at("idle").frames, maxLookFrames);
    EXPECT_EQ(odd->actions.at("idle").perDir, 1);
    EXPECT_EQ(odd->actions.at("walk").frames, 0);
    EXPECT_EQ(odd->actions.at("walk").perDir, maxLookFrames);

    // Not in the index: none, remembered.
    EXPECT_EQ(looks.loadLook(assets, 77), nullptr);
    EXPECT_TRUE(looks.lookCache.count(77));
    EXPECT_EQ(looks.loadLayers(assets, 77), nullptr);
    EXPECT_TRUE(looks.layerCache.count(77));
}

// Neither cache may record the miss, or the look would stay absent after its file arrived. The two
// loads leave two requests in the list.
TEST_F(LooksTest, ADefinitionOnItsWayIsAskedForAgain) {
    index(R"([{"id": 5, "dir": "bat"}])");
    content.write("looks/bat/look.json", R"({"pivotX": 1, "pivotY": 2, "w": 3, "h": 4, "actions": {}})");
    content.coming.insert("looks/bat/look.json");
    EXPECT_EQ(looks.loadLook(assets, 5), nullptr);
    EXPECT_EQ(looks.loadLayers(assets, 5), nullptr);
    EXPECT_FALSE(looks.lookCache.count(5));
    EXPECT_FALSE(looks.layerCache.count(5));
    EXPECT_EQ(content.asked.size(), 2u);
    content.coming.clear();
    EXPECT_NE(looks.loadLook(assets, 5), nullptr);
    // An empty "actions" object is enough for layers; it is a missing one that makes them null.
    EXPECT_NE(looks.loadLayers(assets, 5), nullptr);
}

// The indices go through the folder table, so 1, 2 and 3 read "_player9", "_player3" and
// "_player6".
TEST_F(LooksTest, PlayerDefinitions) {
    content.write("looks/_player9/player.json", R"({"pivotX": 60, "pivotY": 110, "w": 120, "h": 140,
        "actions": {"walk": {"perDir": 12, "pivotY": 100}, "idle": {}},
        "layerCanvas": {"hair": {"walk": {"pivotX": 50}}, "wing": {"idle": {}}},
        "blend": {"wing": {"idle": "add", "walk": "normal"}, "aura": {"run": "add"}}})");
    content.write("looks/_player3/player.json", R"({"actions": {"walk": {"perDir": 5}}})");
    const PlayerLookDef& p = looks.loadPlayer(assets, 1);
    EXPECT_TRUE(p.loaded);
    EXPECT_EQ(p.w, 120);
    EXPECT_FLOAT_EQ(p.actions.at("walk").pivotX, 60);   // top-level pivot
    EXPECT_FLOAT_EQ(p.actions.at("walk").pivotY, 100);
    EXPECT_EQ(p.actions.at("walk").perDir, 12);
    EXPECT_EQ(p.actions.at("idle").perDir, 0);          // not given
    EXPECT_FLOAT_EQ(p.layerCanvas.at("hair/walk").pivotX, 50);
    // A layer's missing pivot comes from the top level, 110, and not from the 100 that the walk
    // action sets for itself.
    EXPECT_FLOAT_EQ(p.layerCanvas.at("hair/walk").pivotY, 110);
    EXPECT_FLOAT_EQ(p.layerCanvas.at("wing/idle").pivotX, 60);
    // Keys are "layer/action", and just the "add" entries are stored, so "wing/walk" with "normal"
    // leaves no trace.
    EXPECT_EQ(p.blend, (std::set<std::string>{"aura/run", "wing/idle"}));

    // Without "pivotX": kept with loaded false, pivots default to 0.
    const PlayerLookDef& q = looks.loadPlayer(assets, 2);
    EXPECT_FALSE(q.loaded);
    EXPECT_FLOAT_EQ(q.actions.at("walk").pivotX, 0);
    EXPECT_TRUE(looks.playerCache.count(2));

    // Not here yet: the shared empty definition, nothing stored.
    content.write("looks/_player6/player.json", R"({"pivotX": 1, "pivotY": 1, "w": 1, "h": 1})");
    content.coming.insert("looks/_player6/player.json");
    const PlayerLookDef& r = looks.loadPlayer(assets, 3);
    EXPECT_FALSE(r.loaded);
    EXPECT_FALSE(looks.playerCache.count(3));
    content.coming.clear();
    // Asked for anew, because r still refers to the shared empty definition and does not change
    // when the file arrives.
    EXPECT_TRUE(looks.loadPlayer(assets, 3).loaded);
}

// These helpers take no assets argument and use the global currentAssets instead. It is saved and
// put back so that other tests don't inherit a pointer to this fixture's assets. The checks are
// EXPECT, which carries on after a failure, so the last line is still reached.
TEST_F(LooksTest, EntityQueriesReadTheRegistry) {
    index(R"([{"id": 1, "dir": "wolf"}])");
    content.write("looks/wolf/look.json", R"({"pivotX": 1, "pivotY": 1, "w": 1, "h": 1,
        "actions": {"attack": {"frames": 8, "perDir": 1}, "attack2": {"frames": 8, "perDir": 1}}})");
    Assets* before = currentAssets;
    currentAssets = &assets;
    EXPECT_TRUE(lookHasAction(looks, 1, "attack2"));
    EXPECT_FALSE(lookHasAction(looks, 1, "attack3"));
    EXPECT_FALSE(lookHasAction(looks, 2, "attack2"));
    EXPECT_FLOAT_EQ(mobStride(looks, 1, 10, 0.02f), 0.02f);  // no strides: normal speed
    currentAssets = nullptr;
    // With no current assets the query answers false, even for the action found above.
    EXPECT_FALSE(lookHasAction(looks, 1, "attack2"));
    currentAssets = before;
}

}  // namespace
}  // namespace kovrane
