// The per-frame warm-up: its rotation, its window around the view and its cap of 24 others a frame;
// the preload of a changed player, whose frame counts from content are held to 1,000 and whose bad
// description file is logged once and read as missing.
#include "FakeContent.h"
#include "content/Module.h"
#include "core/Game.h"
#include "ui/Metrics.h"
#include "world/WarmLooks.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace kovrane {
namespace {

TEST(WarmRules, RotationAndWindow) {
    struct Due {
        uint32_t id;
        bool own;
        uint32_t frame;
        bool due;
    } due[] = {
        {30, false, 0, true}, {29, false, 1, true}, {29, false, 2, false}, {5, false, 55, true},
        {7, true, 45, true},  {7, true, 40, false}, {0xFFFFFFFFu, false, 31, true},  // wraps as unsigned
    };
    for (const Due& d : due) EXPECT_EQ(warmDue(d.id, d.own, d.frame), d.due) << d.id << " " << d.frame;

    struct Window {
        float x, y;
        bool in;
    } window[] = {
        {-400, 0, true}, {-400.5f, 0, false}, {1200, 600, true}, {1200.5f, 0, false},
        {0, -300, true}, {0, -300.5f, false}, {0, 900, true},    {0, 900.5f, false},
    };
    for (const Window& w : window) EXPECT_EQ(inWarmWindow(w.x, w.y, 800, 600), w.in) << w.x << " " << w.y;
    // Integer halves of an odd view.
    EXPECT_TRUE(inWarmWindow(-400, 0, 801, 600));
    EXPECT_FALSE(inWarmWindow(-400.5f, 0, 801, 600));

    EXPECT_STREQ(warmActionName(ActRun, true), "run");
    EXPECT_STREQ(warmActionName(ActRun, false), "walk");
    EXPECT_STREQ(warmActionName(ActDead, false), "dead");
    EXPECT_STREQ(warmActionName(9, true), "idle");
}

struct WarmLooks : ::testing::Test {
    test::HeadlessSdl sdl{64, 64};
    test::FakeContent content{false};
    std::string savedFolder = phone::module().contentFolder;
    int32_t savedW = ScreenMetrics::width, savedH = ScreenMetrics::height;
    std::unique_ptr<Game> g;

    void SetUp() override {
        phone::module().contentFolder = content.dir.path;
        ScreenMetrics::width = 800;
        ScreenMetrics::height = 600;
        g = std::make_unique<Game>();
        g->assets.renderer = sdl.renderer;
        g->screen = 3;
        g->ownId = 1;
    }
    void TearDown() override {
        g.reset();
        phone::module().contentFolder = savedFolder;
        ScreenMetrics::width = savedW;
        ScreenMetrics::height = savedH;
    }
    std::vector<std::string> queue(const std::deque<std::string>& q) {
        std::lock_guard<std::mutex> held(g->assets.lock);
        return {q.begin(), q.end()};
    }
    // The look folders m1..mN that the warm queue asks for.
    std::set<std::string> warmedFolders() {
        std::set<std::string> folders;
        for (const std::string& n : queue(g->assets.warmQueue)) folders.insert(n.substr(6, n.find('/', 6) - 6));
        return folders;
    }
    Entity& monster(uint32_t id, uint32_t look, float x) {
        Entity& e = g->entities[static_cast<int32_t>(id)];
        e.id = id;
        e.kind = KindMonster;
        e.lookId = look;
        e.drawnX = x;
        return e;
    }
};

TEST_F(WarmLooks, AtMost24OthersAFrameLowestIdsFirst) {
    std::string index = "[";
    for (int k = 1; k <= 27; ++k) {
        index += (k > 1 ? ", " : "") + std::string("{\"id\": ") + std::to_string(k) + ", \"dir\": \"m" + std::to_string(k) + "\"}";
        content.write("looks/m" + std::to_string(k) + "/look.json",
                      R"({"pivotX": 1, "pivotY": 2, "w": 3, "h": 4, "actions": {"idle": {"frames": 8, "perDir": 1}, "walk": {"frames": 8, "perDir": 1}}})");
    }
    content.write("looks/looks.json", index + "]");
    g->world.looks.loadIndex(g->assets);
    g->assets.frame = 60;
    // Ids 30, 60, ... are due at frame 60; id 31 is not.
    for (uint32_t k = 1; k <= 26; ++k) monster(30 * k, k, 0);
    monster(31, 27, 0);
    g->warmLooks();
    std::set<std::string> want;
    for (int k = 1; k <= 24; ++k) want.insert("m" + std::to_string(k));
    EXPECT_EQ(warmedFolders(), want);

    // Outside the world nothing is warmed.
    Game idle;
    idle.screen = 1;
    idle.entities = g->entities;
    idle.assets.frame = 60;
    idle.warmLooks();
    EXPECT_TRUE(idle.assets.warmQueue.empty());
}

// The 25th due other in view ends the whole step: the own character after it in id order waits too.
TEST_F(WarmLooks, TheTwentyFifthOtherEndsTheStep) {
    std::string index = "[";
    for (int k = 1; k <= 27; ++k) {
        index += (k > 1 ? ", " : "") + std::string("{\"id\": ") + std::to_string(k) + ", \"dir\": \"m" + std::to_string(k) + "\"}";
        content.write("looks/m" + std::to_string(k) + "/look.json",
                      R"({"pivotX": 1, "pivotY": 2, "w": 3, "h": 4, "actions": {"idle": {"frames": 8, "perDir": 1}}})");
    }
    content.write("looks/looks.json", index + "]");
    for (const uint32_t others : {24u, 25u}) {
        SetUp();
        g->world.looks.loadIndex(g->assets);
        g->ownId = 900;
        monster(900, 27, 0);  // the own figure, drawn from look 27, last in id order
        std::set<std::string> want;
        for (uint32_t k = 1; k <= others; ++k) monster(30 * k, k, 0);
        for (uint32_t k = 1; k <= 24; ++k) want.insert("m" + std::to_string(k));
        if (others == 24) want.insert("m27");
        g->assets.frame = 60;  // due: the others by (id + 60) mod 30, the own one by 60 mod 15
        g->warmLooks();
        EXPECT_EQ(warmedFolders(), want) << others << " others";
    }
}

TEST_F(WarmLooks, HalfAViewBeyondTheEdgeIsStillWarmed) {
    content.write("looks/looks.json", R"([{"id": 1, "dir": "m1"}, {"id": 2, "dir": "m2"}])");
    for (const char* m : {"m1", "m2"})
        content.write(std::string("looks/") + m + "/look.json", R"({"pivotX": 1, "pivotY": 2, "w": 3, "h": 4, "actions": {"idle": {"frames": 8, "perDir": 1}}})");
    g->world.looks.loadIndex(g->assets);
    g->assets.frame = 0;
    g->worldViewportSet = true;  // the world's own view: no view scale between world and screen
    // Screen x = x * 64 + 400: -12.5 lands on -400, half a view left of the edge.
    monster(30, 1, -12.5f);
    monster(60, 2, -12.6f);
    g->warmLooks();
    EXPECT_EQ(warmedFolders(), (std::set<std::string>{"m1"}));
}

// Characters of one look share their folders' HD question within a pass; an HD twin that arrives is taken
// up by the next pass.
TEST_F(WarmLooks, AnHdTwinThatArrivesIsWarmedOnTheNextPass) {
    content.write("looks/looks.json", R"([{"id": 1, "dir": "m1"}])");
    content.write("looks/m1/look.json",
                  R"({"pivotX": 1, "pivotY": 2, "w": 3, "h": 4, "actions": {"idle": {"frames": 8, "perDir": 1}}})");
    g->world.looks.loadIndex(g->assets);
    monster(30, 1, 0);
    monster(60, 1, 0);
    const auto warmed = [&] {
        std::set<std::string> names;
        for (const std::string& n : queue(g->assets.warmQueue)) names.insert(n);
        return names;
    };
    g->assets.frame = 60;
    g->warmLooks();
    EXPECT_EQ(warmed(), (std::set<std::string>{"looks/m1/idle/f000.png"}));
    EXPECT_TRUE(g->world.looks.warmPassHd.empty()) << "the pass's answers go with it";

    content.write("looks_hd/m1/idle/f000.png", "x");
    g->assets.frame = 90;  // both due again
    g->warmLooks();
    EXPECT_EQ(warmed(), (std::set<std::string>{"looks/m1/idle/f000.png", "looks_hd/m1/idle/f000.png"}));
}

// A monster's hit pose runs from the moment the blow lands (its hit start); a swing of its own is no hit.
TEST_F(WarmLooks, AMonsterWarmsItsHitPoseOnceTheBlowLands) {
    content.write("looks/looks.json", R"([{"id": 1, "dir": "m1"}, {"id": 2, "dir": "m2"}, {"id": 3, "dir": "m3"}])");
    for (const char* m : {"m1", "m2", "m3"})
        content.write(std::string("looks/") + m + "/look.json",
                      R"({"pivotX": 1, "pivotY": 2, "w": 3, "h": 4,
                          "actions": {"idle": {"frames": 8, "perDir": 1}, "hit": {"frames": 32, "perDir": 4}}})");
    g->world.looks.loadIndex(g->assets);
    g->assets.frame = 0;
    g->now = 10;
    struct Case {
        uint32_t id, look;
        float hitStart, swingStart;
        bool hit;
    } cases[] = {
        {30, 1, 9.9f, -10, true},    // landed 0.1 s ago, within the 4 / 12 s of its hit pose
        {60, 2, 10.2f, -10, false},  // still on its way
        {90, 3, -1, 9.9f, false},    // it swung itself
    };
    for (const Case& c : cases) {
        Entity& m = monster(c.id, c.look, 0);
        m.reactionDue = c.hitStart;
        m.hitTime = c.swingStart;
    }
    g->warmLooks();
    std::set<std::string> hitFolders;
    for (const std::string& n : queue(g->assets.warmQueue))
        if (n.find("/hit/") != std::string::npos) hitFolders.insert(n.substr(6, n.find('/', 6) - 6));
    for (const Case& c : cases)
        EXPECT_EQ(hitFolders.count("m" + std::to_string(c.look)), c.hit ? 1u : 0u) << c.id;
}

// Whether a guardian's frames are queued and warmed follows its energy bit alone, not the record's value field.
TEST_F(WarmLooks, AGuardianWithEnergyIsPreloadedWhateverTheValue) {
    Entity& p = g->entities[1];
    p.id = 1;
    p.kind = KindPlayer;
    p.transformLook = 5;
    struct Case {
        uint8_t flags;
        int32_t value;
        bool queued;
    };
    int32_t form = 0;
    for (const Case& c : {Case{0x03, -1, true}, Case{0x03, 4, true}, Case{0x01, 4, false}}) {
        EntityGear gear;
        gear.flags = c.flags;
        gear.value = c.value;
        gear.guardianForm = form++;  // a folder of its own for each case
        const std::string folder = guardianFolder(gear);
        content.write(folder + "/look.json", R"({"actions": {"idle": {"frames": 2}}})");
        g->improve.gearMap[1] = gear;
        g->preloadEntityLooks(p);
        size_t idle = 0;
        for (const std::string& n : queue(g->assets.lowQueue)) idle += n.rfind(folder + "/idle/", 0) == 0;
        EXPECT_EQ(idle, c.queued ? 2u : 0u) << int(c.flags) << " " << c.value;
        // The per-frame warm-up of the own character, due every 15th frame, follows the same bit.
        g->assets.frame = 30;
        g->warmLooks();
        size_t warmed = 0;
        for (const std::string& n : queue(g->assets.warmQueue)) warmed += n.rfind(folder + "/idle/", 0) == 0;
        EXPECT_EQ(warmed > 0, c.queued) << int(c.flags) << " " << c.value;
    }
}

TEST_F(WarmLooks, PreloadHoldsFrameCountsAndLogsABadFileOnce) {
    Entity& p = g->entities[1];
    p.id = 1;
    p.kind = KindPlayer;
    p.transformLook = 5;  // a transformation look: no player parts asked for
    EntityGear options;
    options.flags = 0x01 | 0x02;
    options.value = 0;
    g->improve.gearMap[1] = options;
    const std::string folder = guardianFolder(options);
    content.write(folder + "/look.json", R"({"actions": {"idle": {"frames": 5000000}, "walk": {"frames": 2}},
                                             "light": {"idle": 3}})");
    g->preloadEntityLooks(p);
    const std::vector<std::string> low = queue(g->assets.lowQueue);
    size_t idle = 0, light = 0, walk = 0;
    for (const std::string& n : low) {
        idle += n.rfind(folder + "/idle/", 0) == 0;
        light += n.rfind(folder + "/_light/idle/", 0) == 0;
        walk += n.rfind(folder + "/walk/", 0) == 0;
    }
    EXPECT_EQ(idle, 1000u);  // f000..f999, whatever the file says
    EXPECT_EQ(light, 3u);
    EXPECT_EQ(walk, 2u);     // the own character: every action

    // A description that does not parse: one log line, however often it is read, and nothing queued.
    content.write(folder + "/look.json", "{\"actions\": ");
    Game other;
    other.ownId = 1;
    other.improve.gearMap[1] = options;
    other.preloadEntityLooks(p);
    other.preloadEntityLooks(p);
    int lines = 0;
    for (const std::string& l : content.logLines()) lines += l.rfind("[json] " + folder + "/look.json: ", 0) == 0;
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(other.assets.lowQueue.empty());

    // Not a player, or -noprefetch: nothing at all.
    Game quiet;
    quiet.improve.gearMap[1] = options;
    quiet.noPrefetch = true;
    quiet.preloadEntityLooks(p);
    Entity m = p;
    m.kind = KindMonster;
    other.preloadEntityLooks(m);
    EXPECT_TRUE(quiet.assets.lowQueue.empty());
    EXPECT_TRUE(other.assets.lowQueue.empty());
}

}  // namespace
}  // namespace kovrane
