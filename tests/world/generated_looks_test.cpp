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

// A fallen character lies: each part's "dead" frames reach far less high over the foot than its standing ones.
TEST_F(GeneratedLooks, AFallenCharacterLies) {
    for (const char* part : {"000", "400", "710"}) {
        int32_t height[2] = {};
        for (const bool dead : {false, true})
            ASSERT_TRUE(test::pumpUntil(assets, [&] {
                bool done = true;
                height[dead] = looks.playerVisualTop(assets, 0, part, 3, dead, done);
                return done;
            })) << part;
        EXPECT_GT(height[0], 0) << part;
        EXPECT_LT(height[1], height[0] / 2) << part;
    }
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

// A crowd of 300 in few poses, as in a crowd where many stand or run alike, its layers looked up as
// the world frame does.
struct CrowdLayers {
    struct Layer {
        bool ok;
        DrawItem item;
        HeldFrame held;
    };
    std::vector<Entity> crowd;
    std::set<std::tuple<int32_t, std::string, std::string, int32_t, int32_t>> asked;  // distinct lookups

    CrowdLayers() {
        CrowdDraws rng;
        for (int32_t i = 0; i < 300; ++i) crowd.push_back(makeCrowdMember(i, rng, 0, 0, 0));
    }

    std::vector<Layer> pass(Assets& assets, Looks& looks) {
        const char* const actions[] = {"idle", "run", "walk", "attack"};
        std::vector<Layer> out;
        for (size_t n = 0; n < crowd.size(); ++n) {
            const Entity& e = crowd[n];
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
    }

    // A pass with every layer looked up by name.
    std::vector<Layer> byName(Assets& assets, Looks& looks) {
        looks.layerMemo.on = false;
        std::vector<Layer> out = pass(assets, looks);
        looks.layerMemo.on = true;
        return out;
    }
};

// Field by field; the layers found, for drawing.
std::vector<std::pair<DrawItem, DrawItem>> expectSameLayers(const std::vector<CrowdLayers::Layer>& want,
                                                            const std::vector<CrowdLayers::Layer>& got) {
    std::vector<std::pair<DrawItem, DrawItem>> drawn;
    EXPECT_EQ(want.size(), got.size());
    for (size_t i = 0; i < std::min(want.size(), got.size()); ++i) {
        SCOPED_TRACE(i);
        const CrowdLayers::Layer &a = want[i], &b = got[i];
        EXPECT_EQ(a.ok, b.ok);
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
        if (a.ok && b.ok) {
            drawn.emplace_back(a.item, b.item);
            drawn.back().first.x = drawn.back().second.x = static_cast<float>(i % 7) - 3;
        }
    }
    return drawn;
}

// A crowd's layers from the memo and each by name, once every picture is in: the same items (and the
// same frame record when they are drawn), the same held records, the same answers for the parts the
// content lacks; and most layers share another's lookup.
TEST_F(GeneratedLooks, CrowdLayersAreTheSameWhetherLookedUpOnceAFrameOrEachByName) {
    CrowdLayers crowd;
    loadFreely();  // every picture loads at its first lookup: the table is settled after one pass
    crowd.byName(assets, looks);
    const auto byName = crowd.byName(assets, looks);
    const auto memo = crowd.pass(assets, looks);
    // At most one lookup by name for each distinct layer; the repeats come from the memo.
    EXPECT_LE(looks.layerMemo.found, crowd.asked.size());
    EXPECT_GT(looks.layerMemo.shared, looks.layerMemo.found / 2);

    const auto drawn = expectSameLayers(byName, memo);
    const size_t missing = static_cast<size_t>(std::count_if(memo.begin(), memo.end(), [](auto& l) { return !l.ok; }));
    EXPECT_GT(missing, 0u);
    EXPECT_GT(drawn.size(), 150u);
    WorldCamera cam;
    cam.worldViewportSet = true;
    cam.viewW = 256;
    cam.viewH = 256;
    auto record = [&](bool second) {
        std::vector<DrawItem> items;
        for (const auto& [a, b] : drawn) items.push_back(second ? b : a);
        frameRecord::begin(true);
        drawSortedItems(sdl.renderer, items, cam);
        return frameRecord::end();
    };
    EXPECT_EQ(record(false), record(true));
}

// The answers outlive the frame: a frame like the last looks nothing up by name, yet marks the pictures
// it draws used, so eviction keeps them. A picture made, replaced or removed sends only the layers of
// its frame name back to a lookup; a change log run past forgets everything.
TEST_F(GeneratedLooks, CrowdLayersFollowThePictureTableAcrossFrames) {
    CrowdLayers crowd;
    loadFreely();
    crowd.byName(assets, looks);
    crowd.pass(assets, looks);
    const uint32_t distinct = looks.layerMemo.found;
    auto nextFrame = [&] { ++assets.frame; };

    // A frame with nothing changed: every layer from the memo, each drawn picture marked used.
    nextFrame();
    auto memo = crowd.pass(assets, looks);
    EXPECT_EQ(looks.layerMemo.found, 0u);
    // (Shadows of looks that have none end before any lookup.)
    EXPECT_GT(looks.layerMemo.shared, memo.size() * 9 / 10);
    expectSameLayers(crowd.byName(assets, looks), memo);
    nextFrame();
    crowd.pass(assets, looks);
    size_t marked = 0;
    for (const auto& l : memo) {
        if (!l.ok) continue;
        const auto p = assets.textures.find(l.held.name);  // (a peek would mark it)
        ASSERT_NE(p, assets.textures.end()) << l.held.name;
        marked += p->second.lastUsed == assets.frame ? 1 : 0;
    }
    EXPECT_GT(marked, 150u);

    // One drawn picture replaced by another: its layers show the new one, nothing else is looked up.
    const auto shown = std::find_if(memo.begin(), memo.end(), [](auto& l) { return l.ok && l.held.scale == 2; });
    ASSERT_NE(shown, memo.end());
    const std::string replaced = shown->held.name;
    const size_t users = static_cast<size_t>(
        std::count_if(memo.begin(), memo.end(), [&](auto& l) { return l.ok && l.held.name == replaced; }));
    const Picture* fresh = assets.put(replaced, assets.makePicture(test::makeSurface(40, 30, [](int, int) { return 0xFF00FF00u; })), 1);
    ASSERT_NE(fresh->texture, nullptr);
    SDL_Texture* const freshTexture = fresh->texture;
    nextFrame();
    memo = crowd.pass(assets, looks);
    EXPECT_GE(looks.layerMemo.found, 1u);
    EXPECT_LE(looks.layerMemo.found, users);
    const size_t nowOther = static_cast<size_t>(std::count_if(
        memo.begin(), memo.end(), [&](auto& l) { return l.ok && l.item.texture == freshTexture; }));
    EXPECT_EQ(nowOther, users);
    expectSameLayers(crowd.byName(assets, looks), memo);

    // Removed: the layers look again (the picture loads back in) and no answer points at the old entry.
    assets.removeEntry(assets.textures.find(replaced));
    nextFrame();
    memo = crowd.pass(assets, looks);
    EXPECT_GE(looks.layerMemo.found, 1u);
    EXPECT_NE(assets.peekTexture(replaced), nullptr);
    expectSameLayers(crowd.byName(assets, looks), memo);

    // More changes than the log keeps: every layer is looked up again.
    for (int i = 0; i < 5000; ++i) assets.put("#fit/filler" + std::to_string(i % 3), Picture{}, 0);
    nextFrame();
    memo = crowd.pass(assets, looks);
    EXPECT_EQ(looks.layerMemo.found, distinct);
    expectSameLayers(crowd.byName(assets, looks), memo);

    // The renderer's device lost: every picture goes, and every layer looks again.
    assets.onDeviceReset();
    nextFrame();
    memo = crowd.pass(assets, looks);
    EXPECT_EQ(looks.layerMemo.found, distinct);
    expectSameLayers(crowd.byName(assets, looks), memo);

    // Changes of entries that are no frame's leave the answers alone.
    assets.put("#fit/filler0", Picture{}, 0);
    assets.put("ui/panel.png", Picture{}, 0);
    nextFrame();
    crowd.pass(assets, looks);
    EXPECT_EQ(looks.layerMemo.found, 0u);
}

// A recoloured layer marks its source used too, as its lookup by name does: eviction must not take
// the source while its tinted copy is drawn.
TEST_F(GeneratedLooks, TintedLayerFromTheMemoMarksItsSourceUsed) {
    loadFreely();
    DrawItem item;
    HeldFrame held;
    ASSERT_TRUE(looks.frameTexture(assets, 1, "idle", 0, 0, item, &held, 2));
    const size_t tag = held.name.find('#');
    ASSERT_NE(tag, std::string::npos) << held.name;
    const std::string source = held.name.substr(0, tag);
    // The tinted copy entered the table during the first lookup, so the second may look again.
    DrawItem again;
    for (int frame = 0; frame < 2; ++frame) {
        ++assets.frame;
        ASSERT_TRUE(looks.frameTexture(assets, 1, "idle", 0, 0, again, &held, 2));
    }
    EXPECT_EQ(looks.layerMemo.found, 0u);
    EXPECT_EQ(again.texture, item.texture);
    EXPECT_EQ(assets.textures.at(held.name).lastUsed, assets.frame);
    EXPECT_EQ(assets.textures.at(source).lastUsed, assets.frame);
    EXPECT_EQ(assets.textures.at(source).drawn, 1);
}

// A layer whose picture is on its way holds its last frame. That answer serves the layers after it in
// the same frame, each with its own held picture; the next frame looks again, so a picture the
// decoders have finished is taken at once.
TEST_F(GeneratedLooks, PendingLayerAnswerHoldsOnlyForItsFrame) {
    loadFreely();
    DrawItem before;
    HeldFrame shown;
    ASSERT_TRUE(looks.partFrameTexture(assets, 0, "000", "idle", 0, 0, before, false, &shown));
    holdLoads();
    HeldFrame waiting;  // never had a picture
    DrawItem first, second;
    EXPECT_FALSE(looks.partFrameTexture(assets, 0, "000", "idle", 5, 1, first, false, &waiting));
    const uint32_t shared = looks.layerMemo.shared;
    HeldFrame holding = shown;
    EXPECT_TRUE(looks.partFrameTexture(assets, 0, "000", "idle", 5, 1, second, false, &holding));
    EXPECT_EQ(looks.layerMemo.shared, shared + 1);
    EXPECT_EQ(second.texture, before.texture);
    EXPECT_EQ(holding.name, shown.name);

    // The decoders finish the HD frame; the next frame draws it.
    std::string done;
    for (int i = 0; i < 500 && done.empty(); ++i) {
        {
            std::lock_guard<std::mutex> lock(assets.lock);
            for (const auto& [name, record] : assets.decoded)
                if (name.find("_player/000/idle/") != std::string::npos) done = name;
        }
        if (done.empty()) SDL_Delay(10);
    }
    ASSERT_FALSE(done.empty());
    ++assets.frame;
    assets.createTicks = 0;  // a new frame's budget for making textures
    DrawItem third;
    EXPECT_TRUE(looks.partFrameTexture(assets, 0, "000", "idle", 5, 1, third, false, &holding));
    EXPECT_EQ(holding.name, done);
    EXPECT_NE(third.texture, before.texture);
}

}  // namespace
}  // namespace kovrane
