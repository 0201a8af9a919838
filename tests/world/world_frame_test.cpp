// The world frame on the software renderer: characters whole or not at all, the
// target ring, monster HP bars, the label rectangles handed on, a two-line chat
// bubble, shadows, floor items, the aura count and the "[layers]" lines.
#include "GameFixture.h"
#include "content/Module.h"
#include "core/Game.h"
#include "tests/assets/picture_fixture.h"
#include "tests/assets/text_draw_fixture.h"
#include "ui/Metrics.h"
#include "world/Looks.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace kovrane {
namespace {

// One colour per facing, so a drawn frame tells which direction was chosen.
uint32_t facingColour(int d) { return 0xFF000000u | static_cast<uint32_t>(40 + d * 25) << 16 | 0x80u << 8; }

constexpr uint32_t background = 0xFF000000u;
constexpr uint32_t red = 0xFFFF0000u, green = 0xFF00FF00u, blue = 0xFF0000FFu, white = 0xFFFFFFFFu;

struct WorldFrame : test::GameFixture {
    WorldFrame() : GameFixture(960, 640) {}

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GameFixture::SetUp());
        noHdLooks = false;
        g->screen = 3;
        g->logicalW = 960;
        g->logicalH = 640;
        g->uiScale = 1;
        g->ownId = 1;
        content.write("looks/looks.json", R"([{"id": 1, "dir": "orc"}])");
        content.write("looks/orc/look.json", R"({"pivotX": 10, "pivotY": 40, "w": 20, "h": 40,
            "actions": {"idle": {"frames": 8, "perDir": 1}, "dead": {"frames": 8, "perDir": 1}}})");
        ASSERT_NO_FATAL_FAILURE(png("looks/orc/idle/f000.png", 20, 40, 0, blue));
        content.write("looks/_player/player.json",
                      R"({"pivotX": 20, "pivotY": 80, "w": 40, "h": 80, "actions": {"idle": {"perDir": 1}}})");
        ASSERT_NO_FATAL_FAILURE(png("looks/_player/000/idle/f000.png", 40, 80, 0, red));
        ASSERT_NO_FATAL_FAILURE(png("looks/_player/203/idle/f000.png", 40, 80, 60, green));  // only its lowest 20 rows
        g->world.looks.loadIndex(g->assets);
    }

    Entity& add(uint32_t id, uint8_t kind, float x, float y) {
        Entity& e = g->entities[static_cast<int32_t>(id)];
        e.id = id;
        e.kind = kind;
        e.drawnX = x;
        e.drawnY = y;
        e.hp = e.maxHp = 100;
        return e;
    }
    Entity& player(uint32_t id, float x, float y, std::vector<std::string> keys) {
        Entity& e = add(id, KindPlayer, x, y);
        e.partKeys = std::move(keys);
        return e;
    }
    // One frame with the camera on (x, y): its centre lands on window pixel (480, 320). A new frame
    // for the pictures too, as the program's pump starts each.
    void frame(float x = 0, float y = 0) {
        ++g->assets.frame;
        g->cameraX = x;
        g->cameraY = y;
        SDL_RenderSetScale(sdl.renderer, 1, 1);
        SDL_RenderSetViewport(sdl.renderer, nullptr);
        SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
        SDL_RenderClear(sdl.renderer);
        ScreenMetrics::width = 960;
        ScreenMetrics::height = 640;
        g->worldViewportSet = false;
        g->drawWorld();
    }
    uint32_t px(int x, int y) const { return sdl.pixel(x, y); }
    int32_t itemsOnLayer(int32_t layer) const {
        return static_cast<int32_t>(std::count_if(g->world.drawItems.begin(), g->world.drawItems.end(),
                                                  [&](const DrawItem& d) { return d.layer == layer; }));
    }
};

TEST_F(WorldFrame, APlayerMissingOneLayerIsLeftOutUntilItIsWhole) {
    player(5, 0, 0, {"000", "203"});
    ASSERT_NE(g->assets.texture("looks/_player/000/idle/f000.png"), nullptr);
    holdLoads();  // the second layer's picture is asked for and not there yet
    frame();
    EXPECT_EQ(px(480, 280), background) << "the body layer that is there is not drawn alone";
    EXPECT_EQ(px(480, 310), background);
    EXPECT_EQ(g->world.frame.entitiesInView, 1);
    EXPECT_EQ(g->world.frame.entitiesHeldBack, 1);
    EXPECT_FALSE(g->world.frame.ownHeldBack);
    EXPECT_EQ(g->world.worldStats.drawItems, 0);
    EXPECT_EQ(g->world.worldStats.layersWaiting, 1);

    loadFreely();
    frame();
    EXPECT_EQ(px(480, 280), red);
    EXPECT_EQ(px(480, 310), green) << "the later key lies over the earlier";
    EXPECT_EQ(g->world.frame.entitiesHeldBack, 0);
    EXPECT_EQ(g->world.worldStats.drawItems, 2);
}

TEST_F(WorldFrame, TheOwnCharacterAsksUrgentlyAndIsWholeAtOnce) {
    player(1, 0, 0, {"000", "203"});
    player(5, 3, 0, {"000", "405"});
    ASSERT_NO_FATAL_FAILURE(png("looks/_player/405/idle/f000.png", 40, 80, 60, green));
    ASSERT_NE(g->assets.texture("looks/_player/000/idle/f000.png"), nullptr);
    holdLoads();  // the frame's load budget is spent: only urgent pictures load now
    frame();
    EXPECT_FALSE(g->world.frame.ownHeldBack);
    EXPECT_EQ(px(480, 310), green) << "the own figure's missing layer was asked for urgently";
    EXPECT_EQ(g->world.frame.entitiesHeldBack, 1) << "the other one waits for its layer";
    EXPECT_FALSE(drawingOwnLook) << "restored after the pass";
}

TEST_F(WorldFrame, TargetRingUnderALiveAttackableTarget) {
    ASSERT_NO_FATAL_FAILURE(png("ui_new/kitA2026/map/map_area_ring.png", 100, 38, 0, white));
    Entity& m = add(7, KindMonster, 0, 0);
    m.lookId = 1;
    auto ringShown = [&] {
        frame();
        return px(480, 326) == white;
    };
    EXPECT_FALSE(ringShown()) << "no target";
    g->control.targetId = 7;
    EXPECT_TRUE(ringShown());
    EXPECT_EQ(px(480, 300), blue) << "the monster itself above its foot";
    m.hp = 0;
    EXPECT_FALSE(ringShown()) << "no HP";
    m.hp = 50;
    m.action = ActDead;
    EXPECT_FALSE(ringShown()) << "dead";
    m.action = 0;
    // An attack intent's target wins over the selection.
    Entity& other = add(8, KindMonster, 3, 0);
    other.lookId = 1;
    g->control.intent = {};
    g->control.intent.code = IntentAttack;
    g->control.intent.targetId = 8;
    EXPECT_FALSE(ringShown());
    EXPECT_EQ(px(480 + static_cast<int>(3 * 64 / 1.05f), 326), white);
    // A player the rules do not allow to attack gets none.
    g->control.intent = {};
    player(9, 0, 0, {"000"});
    g->control.targetId = 9;
    EXPECT_FALSE(ringShown());
}

TEST_F(WorldFrame, MonsterHpBarOnlyWhenHurtOrTargeted) {
    Entity& m = add(7, KindMonster, 0, 0);
    m.lookId = 1;
    const float r = 1 / g->viewScale();
    auto barPixel = [&] {
        frame();
        const int head = static_cast<int>(std::lround(r * g->entityVisualSize(m)));
        return px(480 - 17, 320 - 10 - head + 2);
    };
    EXPECT_NE(barPixel(), 0xFF46DC3Cu) << "full HP, not the target";
    m.hp = 50;
    EXPECT_EQ(barPixel(), 0xFF46DC3Cu);
    m.hp = 100;
    g->control.targetId = 7;
    EXPECT_EQ(barPixel(), 0xFF46DC3Cu) << "the target shows its bar at full HP";
    g->options.toggles[2] = 0;
    EXPECT_NE(barPixel(), 0xFF46DC3Cu) << "bars switched off";
}

// The generated world's fonts for one test: without them every label is 0 wide and no two boxes ever meet.
struct LabelFonts {
    std::string saved = phone::module().assetsFolder;
    LabelFonts() { phone::module().assetsFolder = test::generatedFontFolder(); }
    ~LabelFonts() { phone::module().assetsFolder = saved; }
};

// Players standing on one spot: their label boxes start on top of each other, and none is ever dropped.
void crowdAt(WorldFrame& w, uint32_t firstId, const std::vector<std::string>& names) {
    uint32_t id = firstId;
    for (const std::string& name : names) w.player(id++, 0, 0, {"000"}).name = name;
}

TEST_F(WorldFrame, CrowdedNameLabelsAreDrawnStackedClearOfEachOther) {
    ASSERT_EQ(TTF_Init(), 0);
    LabelFonts fonts;
    Entity& own = player(1, 0, 0, {"000"});
    own.name = "Me";
    crowdAt(*this, 20, {"Rowan", "Aldo", "Brin", "Cato"});
    frame();
    std::vector<Rect> rects = g->world.frame.labelRects;
    ASSERT_EQ(rects.size(), 5u);
    for (const Rect& r : rects) ASSERT_GT(r.w, 0) << "a label with no width meets nothing";
    for (size_t i = 0; i < rects.size(); ++i)
        for (size_t j = i + 1; j < rects.size(); ++j) EXPECT_FALSE(rectsMeet(rects[i], rects[j])) << i << "," << j;
    // The own label stays on its anchor over the head; each other one sits 2 pixels above the one it met.
    const int head = static_cast<int>(std::lround(g->entityVisualSize(own) / g->viewScale()));
    std::sort(rects.begin(), rects.end(), [](const Rect& a, const Rect& b) { return a.y > b.y; });
    EXPECT_EQ(rects[0].y, 320 - 4 - head - g->assets.fontAscent(16)) << "the own label is not moved";
    EXPECT_EQ(rects[0], g->world.frame.labelRects[0]) << "and is placed first";
    for (size_t i = 1; i < rects.size(); ++i) EXPECT_EQ(rects[i].y + rects[i].h + 2, rects[i - 1].y) << i;
    // Each name is drawn in its own box.
    for (const Rect& r : rects) {
        int lit = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) lit += px(x, y) != background;
        EXPECT_GT(lit, 5) << r.x << "," << r.y;
    }
}

// The screen's label cells start empty each frame, also at the same screen size: labels drawn after a bigger
// crowd are placed as in a fresh frame, with no box of the frame before in the way.
TEST_F(WorldFrame, LabelsAfterACrowdArePlacedAsInAFreshFrame) {
    ASSERT_EQ(TTF_Init(), 0);
    LabelFonts fonts;
    player(1, 0, 0, {"000"}).name = "Me";
    player(2, 0, 0, {"000"}).name = "Rowan";
    frame();
    const std::vector<Rect> fresh = g->world.frame.labelRects;
    ASSERT_EQ(fresh.size(), 2u);
    ASSERT_FALSE(rectsMeet(fresh[0], fresh[1]));
    ASSERT_GT(fresh[1].w, 0);

    crowdAt(*this, 20, {"Aldo", "Brin", "Cato", "Dara", "Eli", "Fenn"});
    frame();
    const std::vector<Rect> crowd = g->world.frame.labelRects;
    ASSERT_EQ(crowd.size(), 8u);
    frame();
    EXPECT_EQ(g->world.frame.labelRects, crowd) << "the same crowd drawn again";

    for (uint32_t id = 20; id < 26; ++id) g->entities.erase(static_cast<int32_t>(id));
    frame();
    EXPECT_EQ(g->world.frame.labelRects, fresh);
}

TEST_F(WorldFrame, HostileNamesAndClassValuesAreSafe) {
    Entity& money = add(30, KindItem, 0, 0);
    money.lookId = static_cast<uint32_t>(-2);
    money.name = "$";  // shorter than its two leading characters
    add(31, KindItem, 1, 0).name = "";
    Entity& p = player(32, -1, 0, {"000"});
    p.partsFolder = 200;  // past the folder table
    p.name = "|";
    EXPECT_NO_THROW(frame());
    EXPECT_NO_THROW(frame());
    EXPECT_EQ(g->world.frame.labelRects.size(), 3u);
}

TEST_F(WorldFrame, FloorItemsAreFittedMoneyKeepsItsSize) {
    ASSERT_NO_FATAL_FAILURE(png("items/pic55.png", 60, 40, 0, white));
    ASSERT_NO_FATAL_FAILURE(png("items/money1.png", 50, 30, 0, white));
    add(40, KindItem, 0, 0).lookId = 55;
    Entity& money = add(41, KindItem, 1, 0);
    money.lookId = static_cast<uint32_t>(-2);
    money.name = "$$1500";
    frame();
    ASSERT_EQ(g->world.drawItems.size(), 2u);
    const DrawItem& item = g->world.drawItems[0];
    EXPECT_EQ(item.w, 30);
    EXPECT_EQ(item.h, 20);
    EXPECT_FLOAT_EQ(item.pivotX, 15);
    EXPECT_FLOAT_EQ(item.pivotY, 14);
    EXPECT_EQ(item.layer, -1);
    const DrawItem& coins = g->world.drawItems[1];
    EXPECT_EQ(coins.w, 50);
    EXPECT_EQ(coins.h, 30);
}

TEST_F(WorldFrame, ShadowsFollowTheSwitchAndNeverHoldBack) {
    ASSERT_NO_FATAL_FAILURE(png("looks/_player/600/idle/f000.png", 30, 10, 0, white));
    player(5, 0, 0, {"000"});
    frame();
    ASSERT_EQ(itemsOnLayer(-1), 1);
    const DrawItem& shadow = g->world.drawItems[0];
    EXPECT_EQ(shadow.alpha, 128);
    EXPECT_FLOAT_EQ(shadow.key, 1e9f);
    g->noShadow = true;
    frame();
    EXPECT_EQ(itemsOnLayer(-1), 0);
    EXPECT_EQ(itemsOnLayer(0), 1);
    // A shadow still loading leaves its character drawn.
    g->noShadow = false;
    ASSERT_NO_FATAL_FAILURE(png("looks/_player/600/idle/f000.png", 30, 10, 0, white));
    g->assets.dropTexturesWithPrefix("looks/_player/600/");
    g->world.frame.entityLooks.clear();
    holdLoads();
    frame();
    EXPECT_EQ(itemsOnLayer(0), 1);
    EXPECT_EQ(g->world.frame.entitiesHeldBack, 0);
}

// The guardian companion goes with its owner while the gear record's energy bit is set; the record's value field is
// the server's own and has no say in it.
TEST_F(WorldFrame, AGuardianWithEnergyGoesWithItsOwnerWhateverTheValue) {
    content.write("effects/Effect/eff901/pivot.json", R"({"px": 5, "py": 10})");
    ASSERT_NO_FATAL_FAILURE(png("effects/Effect/eff901/f000.png", 10, 10, 0, blue));
    player(5, 0, 0, {"000"});
    struct Case {
        uint8_t flags;
        int32_t value;
        int32_t items;
    };
    for (const Case& c : {Case{0x02, -1, 2}, Case{0x02, 7, 2}, Case{0x00, 7, 1}, Case{0x01, -1, 1}}) {
        EntityGear& gear = g->improve.gearMap[5];
        gear.flags = c.flags;
        gear.value = c.value;
        frame();
        EXPECT_EQ(itemsOnLayer(0), c.items) << int(c.flags) << " " << c.value;
    }
}

TEST_F(WorldFrame, TwelveOtherAurasAFrame) {
    for (uint32_t id = 50; id < 63; ++id) {
        player(id, 0.1f * (id - 50), 0, {"000"});
        g->improve.gearMap[static_cast<int32_t>(id)].flags = 0x08;
    }
    frame();
    EXPECT_EQ(g->world.frame.aurasDrawn, maxOtherAuras) << "the 13th goes without";
    g->options.saver = true;
    frame();
    EXPECT_EQ(g->world.frame.aurasDrawn, 0);
    // The own character always has its aura.
    player(1, 0, 0, {"000"});
    g->improve.gearMap[1].flags = 0x10;
    frame();
    EXPECT_EQ(g->world.frame.aurasDrawn, 1);
    // The own character comes first in drawing order and still leaves twelve to the others.
    g->options.saver = false;
    frame();
    EXPECT_EQ(g->world.frame.aurasDrawn, 1 + maxOtherAuras);
}

TEST_F(WorldFrame, LayersLinesOnlyForSkippedFramesAndAtMost300) {
    frame();
    EXPECT_TRUE(content.logLines().empty());
    for (int i = 0; i < 305; ++i) {
        lookFrameStats.skipped = 2;
        lookFrameStats.held = 1;
        lookFrameStats.lastSkipped = "looks/a/f001.png";
        frame();
    }
    const std::vector<std::string> lines = content.logLines();
    ASSERT_EQ(lines.size(), 300u);
    EXPECT_EQ(lines[0].rfind("[layers] t=0.00 frame ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(": 2 layer frames skipped (last looks/a/f001.png), 1 held, 0 waiting (0 entities)"),
              std::string::npos)
        << lines[0];
    EXPECT_EQ(g->world.worldStats.skipFrames, 305);
    EXPECT_EQ(g->world.worldStats.layersSkipped, 610);
    EXPECT_EQ(lookFrameStats.skipped, 0u) << "counters start again each frame";
}

TEST_F(WorldFrame, TwoLineBubbleOverItsSpeakerForSixSeconds) {
    ASSERT_EQ(TTF_Init(), 0);
    const std::string savedAssets = phone::module().assetsFolder;
    phone::module().assetsFolder = test::generatedFontFolder();
    ASSERT_NO_FATAL_FAILURE(png("ui_new/chat/say_bubble.png", 526, 327, 0, 0xFFC0C0F0u));
    player(5, 0, 0, {"000"}).name = "Rowan";
    ChatBubble& b = g->social.chatBubbles["Rowan"];
    b.text = "one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen sixteen";
    b.saidAt = g->now;
    frame();
    ASSERT_EQ(b.lines.size(), 2u);
    EXPECT_EQ(b.lines[1].substr(b.lines[1].size() - 3), "...");
    EXPECT_LE(g->assets.measureText(b.lines[1], 14), 180);
    ASSERT_EQ(g->world.frame.labelRects.size(), 1u);
    Rect rect = g->layoutChatBubble(b, 480);
    rect.y = g->world.frame.labelRects[0].y - rect.h;
    EXPECT_EQ(px(rect.x + 4, rect.y + rect.h / 2), 0xFFC0C0F0u) << "the bubble picture";
    const float s = static_cast<float>(rect.h) / 327;
    auto darkInBand = [&](int line) {
        const int y0 = rect.y + static_cast<int>(std::lround(60 * s)) + 4 + 18 * line;
        int dark = 0;
        for (int y = y0; y < y0 + 18; ++y)
            for (int x = rect.x; x < rect.x + rect.w; ++x) dark += (px(x, y) & 0xFF) < 0x80;
        return dark;
    };
    EXPECT_GT(darkInBand(0), 10);
    EXPECT_GT(darkInBand(1), 10);

    g->now += 6.01f;
    frame();
    EXPECT_EQ(px(rect.x + 4, rect.y + rect.h / 2), background) << "gone after six seconds";
    phone::module().assetsFolder = savedAssets;
}

TEST_F(WorldFrame, WorldViewStoresItsViewportAndViewSize) {
    g->options.zoom = 1;  // 1.2
    ScreenMetrics::width = 960;
    ScreenMetrics::height = 640;
    g->worldViewportSet = false;
    g->setWorldViewport(true);
    EXPECT_TRUE(g->worldViewportSet);
    EXPECT_EQ(g->worldViewport, (Rect{0, 0, 1152, 768}));
    EXPECT_EQ(ScreenMetrics::width, 1152);
    EXPECT_EQ(ScreenMetrics::height, 768);
    float sx = 0, sy = 0;
    SDL_RenderGetScale(sdl.renderer, &sx, &sy);
    EXPECT_NEAR(sx, 1 / 1.2f, 1e-4);
    g->setWorldViewport(true);  // already on: nothing changes
    EXPECT_EQ(ScreenMetrics::width, 1152);
    g->setWorldViewport(false);
    EXPECT_EQ(g->worldViewport, (Rect{0, 0, 960, 640}));
    EXPECT_EQ(ScreenMetrics::width, 960);
    // A point of the world lands on the same window pixel with the world view on and off.
    g->cameraX = 2;
    g->cameraY = 1;
    const ScreenPoint off = g->worldToScreen(3, 0);
    g->setWorldViewport(true);
    const ScreenPoint on = g->worldToScreen(3, 0);
    EXPECT_NEAR(on.x / 1.2f, off.x, 1e-3);
    EXPECT_NEAR(on.y / 1.2f, off.y, 1e-3);
    g->setWorldViewport(false);
}

// An NPC talked to turns to the player in the drawing: its idle frame of the facing is the one drawn, until
// the server moves or turns it.
TEST_F(WorldFrame, ATalkedToNpcIsDrawnFacingThePlayerUntilTheServerTurnsIt) {
    for (int d = 0; d < 8; ++d) ASSERT_NO_FATAL_FAILURE(png("looks/orc/idle/f00" + std::to_string(d) + ".png", 20, 40, 0, facingColour(d)));
    Entity& own = player(1, 3, 0, {"000"});
    Entity& npc = add(7, KindNpc, 0, 0);
    npc.lookId = 1;
    npc.cellX = npc.cellY = 10;
    npc.drawnDirection = 2;
    struct Case {
        float ownX, ownY;
        int facing;
    } cases[] = {
        {8, 8, 4},   // straight up the screen from the NPC
        {12, 8, 6},  // straight to its right
    };
    for (const Case& c : cases) {
        npc.drawnDirection = 2;
        npc.drawnAction = ActStand;
        own.cellX = c.ownX, own.cellY = c.ownY;
        frame();
        ASSERT_EQ(px(480, 300), facingColour(2)) << "its own direction before the talk";
        g->faceTargetToPlayer(7);
        frame();
        EXPECT_EQ(px(480, 300), facingColour(c.facing)) << c.ownX << "," << c.ownY;
        frame();
        EXPECT_EQ(px(480, 300), facingColour(c.facing)) << "it keeps facing the player";
        npc.drawnDirection = 3;
        frame();
        EXPECT_EQ(px(480, 300), facingColour(3)) << "the server turned it";
        npc.drawnDirection = 2;
        frame();
        EXPECT_EQ(px(480, 300), facingColour(2)) << "the turn is over";
    }

    g->faceTargetToPlayer(7);
    npc.drawnAction = ActWalk;
    frame();
    npc.drawnAction = ActStand;
    frame();
    EXPECT_EQ(px(480, 300), facingColour(2)) << "it walked: the turn is over";
}

// The server's "item obtained" event turns the own character toward the item it asked for: the pick-up
// gesture is drawn facing it once the step under way has ended, for its 4 / 12 s, then the idle figure again.
TEST_F(WorldFrame, ThePickUpGestureFacesTheItemAfterTheStepUnderWay) {
    content.write("looks/_player/player.json", R"({"pivotX": 20, "pivotY": 80, "w": 40, "h": 80,
        "actions": {"idle": {"perDir": 1}, "pickup": {"perDir": 1}}})");
    for (int d = 0; d < 8; ++d)
        ASSERT_NO_FATAL_FAILURE(png("looks/_player/000/pickup/f00" + std::to_string(d) + ".png", 40, 80, 0, facingColour(d)));
    player(1, 0, 0, {"000"});
    g->items.stepMs = 400;
    PlayerMotion& m = g->control.motion;
    m.initialised = true;
    m.steps = {Cell{1, 1}, Cell{2, 2}};  // two whole steps still to walk: 0.8 s
    ASSERT_FLOAT_EQ(g->walkTimeLeft(), 0.8f);

    g->now = 10;
    g->pendingFacing[0] = 1;  // what the pick-up request recorded: the item lies this way
    g->pendingFacing[1] = -1;
    g->pendingFacingTime = g->now;
    g->showEventMessage(4, 0);
    frame();
    EXPECT_EQ(px(480, 300), red) << "still walking: no gesture yet";
    g->now = 10.81f;
    frame();
    EXPECT_EQ(px(480, 300), facingColour(6)) << "the gesture faces the item";
    g->now = 10.8f + 5.0f / 12;
    frame();
    EXPECT_EQ(px(480, 300), red) << "over after its length";

    // An event long after the request turns nobody.
    m.steps.clear();
    g->pendingFacingTime = g->now;
    g->now += 2.5f;
    g->showEventMessage(4, 0);
    frame();
    EXPECT_EQ(px(480, 300), red);
}

TEST(PlayerLayers, BodyKeyAndDefaultParts) {
    Game g;
    Entity e;
    e.id = 5;
    e.partKeys = {"904", "206", "406", "503"};
    EXPECT_EQ(g.playerLayers(e, 4), (std::vector<std::string>{"904", "206", "406", "101", "503"}));
    EXPECT_EQ(g.playerLayers(e, 0), (std::vector<std::string>{"101", "904", "206", "406", "503"}));
    e.partKeys = {"000", "7A1"};
    EXPECT_EQ(g.playerLayers(e, 4), e.partKeys) << "no body key without all four";
    g.improve.gearMap[5].flags = 0x20;
    EXPECT_EQ(g.playerLayers(e, 5), (std::vector<std::string>{"000", "100", "7A1"}));
    g.improve.gearMap[5] = EntityGear{};
    g.improve.gearMap[5].parts[0] = 5;
    e.partKeys = {"000", "206", "7A1"};
    EXPECT_EQ(g.playerLayers(e, 1), (std::vector<std::string>{"000", "206", "903", "7A1"}))
        << "after the keys of 0, 4, 5, 2, 8, 9, before the others";
    e.partKeys = {"000", "902", "7A1"};
    EXPECT_EQ(g.playerLayers(e, 1), (std::vector<std::string>{"000", "903", "7A1"}));
}

}  // namespace
}  // namespace kovrane
