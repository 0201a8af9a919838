// The content generator's looks through the real picture cache: measured top
// extents, guardians, and a character drawn layer by layer on the software renderer.
#include "LookFixture.h"
#include "support/GeneratedWorld.h"
#include "core/FrameRecord.h"
#include "devtools/Crowd.h"
#include "world/Appearance.h"
#include "world/FramePictures.h"
#include "world/Guardian.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace kovrane {
namespace {

struct GeneratedLooks : ::testing::Test, test::LookFixture {
    void SetUp() override {
        ASSERT_TRUE(test::copyGeneratedWorld(content.dir.path));
        assets.start(sdl.renderer, content.dir.path);
        looks.loadIndex(assets);
    }
};

TEST_F(GeneratedLooks, TopExtentFromTheFramesFirstOpaqueRow) {
    // Body row 40 (its HD twin row 80), armour row 52, weapon row 20; foot at 112.
    struct Case {
        const char* part;
        int32_t want;
    } cases[] = {{"000", 72}, {"400", 60}, {"710", 92}};
    for (const Case& c : cases) {
        int32_t value = 0;
        for (int32_t d : {0, 5}) {
            ASSERT_TRUE(test::pumpUntil(assets, [&] {
                bool done = true;
                value = looks.playerVisualTop(assets, 0, c.part, d, false, done);
                return done;
            })) << c.part;
            EXPECT_EQ(value, c.want) << c.part << " direction " << d;
        }
    }
    // The body was measured on its HD pictures.
    EXPECT_NE(assets.peekTexture("looks_hd/_player/000/idle/f020.png"), nullptr);
    EXPECT_EQ(assets.peekTexture("looks_hd/_player/000/idle/f020.png")->top, 80);
}

TEST_F(GeneratedLooks, EveryPlayerActionHasFramesForEveryPart) {
    // What the pose rules ask of a player: the moving actions, both swings, the hit
    // reaction, the pick-up gesture, the cast and the suit pose.
    const char* const actions[] = {"idle", "walk", "run",  "attack", "attack2",
                                   "dead", "hit",  "pickup", "cast", "suit"};
    for (const char* part : {"000", "400", "710"})
        for (const char* action : actions)
            for (int32_t d = 0; d < 8; ++d)
                for (int32_t frame : {0, -1}) {  // -1: the last frame of the direction's run
                    bool found = false;
                    ASSERT_TRUE(test::pumpUntil(assets, [&] {
                        const uint32_t skipped = lookFrameStats.skipped;
                        DrawItem item;
                        found = looks.partFrameTexture(assets, 0, part, action, d, frame, item, false, nullptr);
                        return found || lookFrameStats.skipped == skipped;  // drawn, or known missing
                    })) << part << " " << action;
                    EXPECT_TRUE(found) << part << " " << action << " direction " << d << " frame " << frame;
                }
}

TEST_F(GeneratedLooks, GuardiansReadTheirDescriptions) {
    EntityGear o;
    o.flags = 0x03;
    o.value = 1;
    o.guardianLevel = 5;
    std::map<std::string, GuardianLook> table;
    const std::string folder = guardianFolder(o);
    const GuardianLook* own = guardianLookIn(table, assets, folder);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->perDir, 2);
    EXPECT_EQ(own->frames, 16);
    EXPECT_FLOAT_EQ(own->fps, 6);
    loadFreely();  // main-thread loads, whatever this frame has spent
    std::string held;
    EXPECT_NE(heldTexture(assets, guardianFramePath(folder, true, "idle", 15), held), nullptr);
    o.flags = 0x02;
    const GuardianLook* effect = guardianLookIn(table, assets, guardianFolder(o));
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->frames, 12);
    EXPECT_NE(test::madePicture(assets, guardianFramePath(guardianFolder(o), false, "idle", 11)), nullptr);
}

TEST_F(GeneratedLooks, CharacterDrawnWithItsLayers) {
    // Class 0 with body, armour 0, part 80 and weapon 0 ("800" is not in the content).
    int32_t index = -1;
    const std::vector<std::string> keys = playerPartKeys(0x000FF0F0u, index);
    ASSERT_EQ(index, 0);
    WorldCamera cam;
    cam.worldViewportSet = true;
    cam.viewW = 256;
    cam.viewH = 256;
    std::vector<DrawItem> items;
    std::vector<HeldFrame> held(keys.size() + 4);
    ASSERT_TRUE(test::pumpUntil(assets, [&] {
        items.clear();
        size_t got = 0;
        for (size_t i = 0; i < keys.size(); ++i) {
            DrawItem item;
            if (looks.partFrameTexture(assets, index, keys[i], "idle", 0, 0, item, false, &held[i])) {
                items.push_back(item);
                ++got;
            }
        }
        DrawItem wolf[3];
        const int32_t n = looks.shadowAndLight(assets, 2, "idle", 0, 0, wolf, 0, &held[keys.size()]);
        for (int32_t i = 0; i < n; ++i) {
            wolf[i].x = -1.5f;
            items.push_back(wolf[i]);
        }
        DrawItem slime[2];
        bool shadow = looks.shadowLayer(assets, 1, "idle", 0, 0, slime[0], &held[keys.size() + 3]);
        bool body = looks.frameTexture(assets, 1, "idle", 0, 0, slime[1], nullptr, 0);
        for (DrawItem& s : slime) s.x = 1.5f;
        if (shadow) items.push_back(slime[0]);
        if (body) items.push_back(slime[1]);
        return got == 3 && n == 2 && shadow && body;
    }));
    EXPECT_EQ(held[0].scale, 2);  // the body from its HD twin, drawn at plain size
    EXPECT_EQ(items[0].w, 128);
    SDL_SetRenderDrawColor(sdl.renderer, 0x60, 0x60, 0x60, 255);
    SDL_RenderClear(sdl.renderer);
    drawSortedItems(sdl.renderer, items, cam);
    ASSERT_TRUE(sdl.savePng(content.dir.file("character.png")));

    // Player at the centre: its frame's top-left corner lands at (64, 16).
    EXPECT_EQ(sdl.pixel(64 + 60, 16 + 80), 0xFF3949ABu);  // armour over body
    EXPECT_EQ(sdl.pixel(64 + 46, 16 + 45), 0xFFE0B090u);  // body above the armour
    EXPECT_EQ(sdl.pixel(64 + 94, 16 + 30), 0xFFB0BEC5u);  // weapon
    EXPECT_EQ(sdl.pixel(64 + 20, 16 + 30), 0xFF606060u);  // nothing drawn
    // Wolf at (0, 68): its eyes add their red to the body's colour.
    auto near = [](uint32_t got, uint32_t want) {
        for (int shift : {0, 8, 16})
            if (std::abs(static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF)) > 3) return false;
        return true;
    };
    EXPECT_TRUE(near(sdl.pixel(30, 68 + 32), 0xFFFF85A7u)) << std::hex << sdl.pixel(30, 68 + 32);
    EXPECT_EQ(sdl.pixel(30, 68 + 50), 0xFF8D6E63u);
    // Slime at (192, 68): its shadow at half alpha darkens the ground beside the body by a quarter.
    EXPECT_TRUE(near(sdl.pixel(192 + 50, 68 + 55), 0xFF484848u)) << std::hex << sdl.pixel(192 + 50, 68 + 55);
    EXPECT_EQ(sdl.pixel(192 + 30, 68 + 50), 0xFF66BB6Au);  // the body over its shadow
}

// A crowd's layers with the frame's memo and without it, once every picture is in: the same items
// (and the same frame record when they are drawn), the same held records, the same answers for the
// parts the content lacks; and most layers share another's lookup.
TEST_F(GeneratedLooks, CrowdLayersAreTheSameWhetherLookedUpOnceAFrameOrEachByName) {
    CrowdDraws rng;
    std::vector<Entity> crowd;
    for (int32_t i = 0; i < 300; ++i) crowd.push_back(makeCrowdMember(i, rng, 0, 0, 0));
    const char* const actions[] = {"idle", "run", "walk", "attack"};
    struct Layer {
        bool ok;
        DrawItem item;
        HeldFrame held;
    };
    std::set<std::tuple<int32_t, std::string, std::string, int32_t, int32_t>> asked;  // distinct lookups
    auto pass = [&] {
        std::vector<Layer> out;
        for (size_t n = 0; n < crowd.size(); ++n) {
            const Entity& e = crowd[n];
            // Few poses, as in a crowd where many stand or run alike.
            const int32_t d = static_cast<int32_t>(n % 3 == 0 ? 2 : 5), frame = static_cast<int32_t>(n % 2);
            const std::string action = actions[n % 5 == 0 ? 3 : n % 2];
            auto add = [&](auto&& lookup) {
                Layer l{false, {}, {}};
                l.held.name = "before";  // a missing picture clears it
                l.item.additive = 7;     // a part's own flag replaces it
                l.ok = lookup(l.item, l.held);
                out.push_back(l);
            };
            if (e.kind == KindPlayer) {
                int32_t index = -1;
                std::vector<std::string> keys = playerPartKeys(e.lookId, index);
                keys.push_back("600");
                keys.push_back("800");  // not in the content
                for (const std::string& key : keys) {
                    asked.insert({index, key, action, d, frame});
                    add([&](DrawItem& it, HeldFrame& h) {
                        return looks.partFrameTexture(assets, index, key, action, d, frame, it, false, &h);
                    });
                }
            } else {
                const int32_t look = static_cast<int32_t>(e.lookId);
                asked.insert({look, "body", action, d, frame});
                asked.insert({look, "shadow", action, d, frame});
                add([&](DrawItem& it, HeldFrame& h) { return looks.frameTexture(assets, look, action, d, frame, it, &h, 0); });
                add([&](DrawItem& it, HeldFrame& h) { return looks.shadowLayer(assets, look, action, d, frame, it, &h); });
            }
        }
        return out;
    };
    loadFreely();  // every picture loads at its first lookup: the table is settled after one pass
    looks.layerMemo.on = false;
    pass();
    const std::vector<Layer> byName = pass();
    looks.layerMemo.on = true;
    const std::vector<Layer> memo = pass();
    // At most one lookup by name for each distinct layer; the repeats come from the memo.
    EXPECT_LE(looks.layerMemo.found, asked.size());
    EXPECT_GT(looks.layerMemo.shared, looks.layerMemo.found / 2);

    ASSERT_EQ(byName.size(), memo.size());
    size_t missing = 0;
    std::vector<DrawItem> drawnByName, drawnMemo;
    for (size_t i = 0; i < memo.size(); ++i) {
        SCOPED_TRACE(i);
        const Layer &a = byName[i], &b = memo[i];
        ASSERT_EQ(a.ok, b.ok);
        missing += a.ok ? 0 : 1;
        EXPECT_EQ(a.item.texture, b.item.texture);
        EXPECT_TRUE(std::equal(std::begin(a.item.src), std::end(a.item.src), std::begin(b.item.src)));
        EXPECT_EQ(a.item.w, b.item.w);
        EXPECT_EQ(a.item.h, b.item.h);
        EXPECT_EQ(a.item.pivotX, b.item.pivotX);
        EXPECT_EQ(a.item.pivotY, b.item.pivotY);
        EXPECT_EQ(a.item.additive, b.item.additive);
        EXPECT_EQ(a.item.layer, b.item.layer);
        EXPECT_EQ(a.item.alpha, b.item.alpha);
        EXPECT_EQ(a.held.name, b.held.name);
        EXPECT_EQ(a.held.scale, b.held.scale);
        EXPECT_EQ(a.held.pivotX, b.held.pivotX);
        EXPECT_EQ(a.held.additive, b.held.additive);
        if (a.ok) {
            drawnByName.push_back(a.item);
            drawnMemo.push_back(b.item);
            drawnByName.back().x = drawnMemo.back().x = static_cast<float>(i % 7) - 3;
        }
    }
    EXPECT_GT(missing, 0u);
    EXPECT_GT(drawnMemo.size(), 150u);
    WorldCamera cam;
    cam.worldViewportSet = true;
    cam.viewW = 256;
    cam.viewH = 256;
    auto record = [&](std::vector<DrawItem>& items) {
        frameRecord::begin(true);
        drawSortedItems(sdl.renderer, items, cam);
        return frameRecord::end();
    };
    EXPECT_EQ(record(drawnByName), record(drawnMemo));
}

}  // namespace
}  // namespace kovrane
