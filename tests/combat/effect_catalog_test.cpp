// The effects catalogue: the three views and their naming and slot rules, the
// reading and re-reading of the file, frame picture names, the pivot cache and
// the "purple-shield" recolour.

#include "combat/EffectCatalog.h"
#include "core/Game.h"
#include "tests/assets/picture_fixture.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>

namespace kovrane {
namespace {

using nlohmann::json;
using Frames = std::vector<int32_t>;

std::vector<CatalogEntry> parse(const char* text) { return readEffectCatalog(json::parse(text)); }

TEST(EffectCatalogViews, NamesFindDifferentEntriesInEachView) {
    auto entries = parse(R"([
        {"name": "eff7",    "ani": {"slots": [{"slot": 2, "seq": [[1, 2]]}]}},
        {"name": "eff007",  "ani": {"slots": [{"slot": 3, "seq": [[4, 5, 6]]}]}},
        {"name": "eff0012", "ani": {"slots": [{"seq": [[9]]}]}},
        {"name": "eff12abc","ani": {"slots": [{"seq": [[8]]}]}},
        {"name": "effect",  "ani": {"slots": [{"seq": [[3]]}]}},
        {"name": "eff1000", "ani": {"slots": [{"seq": [[7]]}]}},
        {"name": "fx305",   "ani": {"slots": [{"seq": [[1]]}]}},
        {"name": "eff-06",  "ani": {"slots": [{"seq": [[2]]}]}}
    ])");
    auto perNumber = effectEntryView(entries);
    EXPECT_EQ(perNumber.at(7), (Frames{4, 5, 6}));  // only eff007
    EXPECT_EQ(perNumber.at(1000), (Frames{7}));
    EXPECT_EQ(perNumber.at(-6), (Frames{2}));
    EXPECT_FALSE(perNumber.count(12));
    EXPECT_FALSE(perNumber.count(0));
    EXPECT_EQ(perNumber.size(), 3u);

    auto slots = effectSlotView(entries);
    ASSERT_EQ(slots.at(7).size(), 2u);  // eff7 then eff007, appended in file order
    EXPECT_EQ(slots.at(7)[0].slot, 2);
    EXPECT_EQ(slots.at(7)[0].seq, (Frames{1, 2}));
    EXPECT_EQ(slots.at(7)[1].seq, (Frames{4, 5, 6}));
    ASSERT_EQ(slots.at(12).size(), 2u);  // eff0012 and eff12abc: the decimal prefix
    EXPECT_EQ(slots.at(12)[0].seq, (Frames{9}));
    EXPECT_EQ(slots.at(12)[1].seq, (Frames{8}));
    // "effect" and "eff-06" have no digits after "eff": number 0.
    ASSERT_EQ(slots.at(0).size(), 2u);
    EXPECT_EQ(slots.at(0)[0].seq, (Frames{3}));
    EXPECT_FALSE(slots.count(305));
}

TEST(EffectCatalogViews, LongestFirstListWinsAndUnusableSlotsAreSkipped) {
    auto entries = parse(R"([
        {"name": "eff301", "ani": {"slots": [
            {"slot": 0, "seq": [[1,2,3,4,5,6,7,8]]},
            {"slot": 1, "seq": [[1,1,1,1,1,1,1,1,1,1,1,1], [9,9,9,9,9,9,9,9,9,9,9,9,9,9]]},
            {"slot": 2, "seq": [[2,2,2,2,2,2,2,2,2,2,2,2]]},
            {"slot": 3, "seq": [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13]},
            {"slot": 4, "seq": []},
            {"slot": 5, "seq": [[1, 2.5, 3]]},
            {"slot": 6, "seq": "0,1,2"},
            {"slot": 7},
            "not a slot"
        ]}}
    ])");
    // 8 then 12 then another 12: the first 12-frame list; the flat 13-frame list is not usable.
    EXPECT_EQ(effectEntryView(entries).at(301), Frames(12, 1));
    auto slots = effectSlotView(entries).at(301);
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_EQ(slots[0].slot, 0);
    EXPECT_EQ(slots[1].slot, 1);
    EXPECT_EQ(slots[2].slot, 2);
}

TEST(EffectCatalogViews, SlotDefaultsFramesPerSecondAndGaps) {
    auto entries = parse(R"({
        "b": {"name": "eff020", "ani": {"slots": [{"fps": 24, "seq": [[0, -1, 2]]}]}},
        "a": {"name": "eff020", "ani": {"slots": [{"slot": 6, "seq": [[5]]}, {"slot": 1, "fps": 0.5, "seq": [[6]]},
                                                   {"slot": 2.5, "fps": "fast", "seq": [[7]]}]}},
        "c": {"name": 20, "ani": {"slots": [{"seq": [[1]]}]}},
        "d": {"name": "eff020"},
        "e": {"name": "eff020", "ani": [1, 2]},
        "f": 5
    })");
    // An object's values in key order: "a" before "b"; the malformed entries are left out.
    auto slots = effectSlotView(entries).at(20);
    ASSERT_EQ(slots.size(), 4u);
    EXPECT_EQ(slots[0].slot, 6);
    EXPECT_FLOAT_EQ(slots[0].fps, 10);   // missing: 10
    EXPECT_FLOAT_EQ(slots[1].fps, 1);    // below 1: 1
    EXPECT_EQ(slots[2].slot, 0);         // not an integer: as missing
    EXPECT_FLOAT_EQ(slots[2].fps, 10);
    EXPECT_EQ(slots[3].slot, 0);         // missing: slot 0
    EXPECT_FLOAT_EQ(slots[3].fps, 24);
    EXPECT_EQ(slots[3].seq, (Frames{0, -1, 2}));  // a gap keeps its place
}

TEST(EffectCatalogViews, TransformationEntry) {
    auto entries = parse(R"([
        {"name": "eff1000", "ani": {"slots": [
            {"slot": 6, "fps": 5, "seq": [[1, 2, 3, 4, 5]]},
            {"slot": 0, "fps": 20, "seq": [[1, 2]]},
            {"slot": 1},
            {"slot": 5, "seq": []},
            {"slot": 2, "fps": 1, "seq": [[1, 2, 3, 4, 5, 6, 7, 8, 9]]},
            {"fps": 1, "seq": [[1, 2, 3, 4, 5, 6, 7, 8, 9]]},
            {"slot": 0, "fps": 10, "seq": [[3, 4, 5]]},
            {"slot": 6, "fps": 1, "seq": [7, 8]}
        ]}},
        {"name": "eff01000", "ani": {"slots": [{"slot": 0, "fps": 1, "seq": [[1, 2, 3, 4, 5, 6, 7, 8, 9]]}]}}
    ])");
    TransformEffectDef def = transformEffectView(entries);
    // Slots 0, 5, 1, 6 in that order; the later slot 0 replaces the earlier; slot 2 and one without "slot" are ignored.
    EXPECT_TRUE(def.slots[0].present);
    EXPECT_EQ(def.slots[0].seq, (Frames{3, 4, 5}));
    EXPECT_FLOAT_EQ(def.slots[0].fps, 10);
    EXPECT_TRUE(def.slots[1].present);  // empty "seq" counts
    EXPECT_TRUE(def.slots[1].seq.empty());
    EXPECT_TRUE(def.slots[2].present);  // missing "seq" counts
    EXPECT_TRUE(def.slots[3].present);
    EXPECT_EQ(def.slots[3].seq, (Frames{1, 2, 3, 4, 5}));  // the flat list does not replace it
    EXPECT_FLOAT_EQ(def.length, 1.0f);  // 5 frames at 5 fps
    EXPECT_FLOAT_EQ(transformEffectView({}).length, 0);
}

TEST(EffectCatalogFile, ViewsReadTheFileOnceExceptThePerNumberView) {
    test::PictureContent content;
    EffectCatalog catalog;
    // No file: every view empty; the slot and transformation views stay empty for the run.
    EXPECT_TRUE(catalog.effectEntry(5).empty());
    EXPECT_EQ(catalog.loadCatalog(5), nullptr);
    EXPECT_FLOAT_EQ(catalog.transformEffect().length, 0);
    content.dir.write("effects/effects.json", R"([
        // comments are allowed
        {"name": "eff005", "ani": {"slots": [{"slot": 1, "fps": 2, "seq": [[4, 5]]}]}},
        {"name": "eff1000", "ani": {"slots": [{"slot": 0, "fps": 2, "seq": [[4, 5]]}]}}])");
    EXPECT_EQ(catalog.effectEntry(5), (Frames{4, 5}));
    EXPECT_EQ(catalog.loadCatalog(5), nullptr);
    EXPECT_FLOAT_EQ(catalog.transformEffect().length, 0);

    // Read when first needed, then kept: a later change of the file does not count.
    EffectCatalog fresh;
    const std::vector<EffectSlot>* slots = fresh.loadCatalog(5);
    ASSERT_NE(slots, nullptr);
    ASSERT_EQ(slots->size(), 1u);
    EXPECT_EQ((*slots)[0].slot, 1);
    EXPECT_FLOAT_EQ((*slots)[0].fps, 2);
    EXPECT_EQ(fresh.loadCatalog(6), nullptr);
    content.dir.write("effects/effects.json", R"([{"name": "eff006", "ani": {"slots": [{"seq": [[1]]}]}}])");
    EXPECT_EQ(fresh.loadCatalog(6), nullptr);
    EXPECT_TRUE(fresh.effectEntry(6).empty());
    EXPECT_FLOAT_EQ(fresh.transformEffect().length, 1.0f);
}

TEST(EffectFrames, NamesAndRecolour) {
    EXPECT_EQ(effectFramePath(7, 12), "effects/Effect/eff007/f012.png");
    EXPECT_EQ(effectFramePath(1000, 3), "effects/Effect/eff1000/f003.png");
    EXPECT_EQ(effectFramePath(-6, 3), "effects/Effect/eff006/f003.png");
    EXPECT_EQ(effectPivotPath(-6), "effects/Effect/eff006/pivot.json");

    // Two pixels and four bytes of row padding.
    uint8_t pixels[12] = {255, 255, 255, 255, 10, 20, 30, 40, 99, 99, 99, 99};
    purpleShieldRecolour(pixels, 2, 1, 12, 0);
    EXPECT_EQ((std::vector<uint8_t>(pixels, pixels + 12)),
              (std::vector<uint8_t>{153, 153, 255, 255, 14, 8, 30, 40, 99, 99, 99, 99}));
}

struct EffectFrameLookup : ::testing::Test {
    test::HeadlessSdl sdl{64, 64};
    test::PictureContent content;
    std::unique_ptr<Game> game = std::make_unique<Game>();
    void SetUp() override {
        game->renderer = sdl.renderer;
        game->assets.renderer = sdl.renderer;
        game->assets.syncLoadBudget = UINT64_MAX / 2;
    }
};

TEST_F(EffectFrameLookup, PivotsAreReadOncePerFolder) {
    ASSERT_NO_FATAL_FAILURE(content.png("effects/Effect/eff300/f000.png", 100, 80));
    ASSERT_NO_FATAL_FAILURE(content.png("effects/Effect/eff301/f002.png", 40, 20));
    content.dir.write("effects/Effect/eff301/pivot.json", R"({"pivotX": 0.25, "pivotY": 0.5})");
    ASSERT_NO_FATAL_FAILURE(content.png("effects/Effect/eff302/f000.png", 40, 20));
    content.dir.write("effects/Effect/eff302/pivot.json", R"({"pivotX": "left"})");
    float px = 0, py = 0;

    Picture* p = game->effectFrame(300, 0, px, py, false);
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(px, 50);
    EXPECT_FLOAT_EQ(py, 64);
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_GetTextureBlendMode(p->texture, &mode);
    EXPECT_EQ(mode, SDL_BLENDMODE_ADD);

    ASSERT_NE(game->effectFrame(301, 2, px, py, false), nullptr);
    EXPECT_FLOAT_EQ(px, 10);
    EXPECT_FLOAT_EQ(py, 10);
    content.dir.write("effects/Effect/eff301/pivot.json", R"({"pivotX": 1, "pivotY": 1})");
    ASSERT_NE(game->effectFrame(301, 2, px, py, false), nullptr);
    EXPECT_FLOAT_EQ(px, 10);  // kept for the run

    ASSERT_NE(game->effectFrame(302, 0, px, py, false), nullptr);
    EXPECT_FLOAT_EQ(px, 20);  // a key of the wrong type: its default
    EXPECT_FLOAT_EQ(py, 16);

    px = py = -1;
    EXPECT_EQ(game->effectFrame(300, -1, px, py, false), nullptr);
    EXPECT_EQ(game->effectFrame(300, 1, px, py, false), nullptr);
    EXPECT_FLOAT_EQ(px, -1);  // nothing is written without a picture
}

TEST_F(EffectFrameLookup, NoWaitQueuesAndPurpleShieldRecolours) {
    ASSERT_NO_FATAL_FAILURE(
        content.png("effects/Effect/eff006/f003.png", 10, 10, [](int, int) { return 0xFFFFFFFFu; }));
    content.dir.write("effects/Effect/eff006/pivot.json", R"({"pivotX": 0, "pivotY": 1})");
    float px = -1, py = -1;
    // Not decoded yet: asked for urgently, nothing this time.
    EXPECT_EQ(game->effectFrame(6, 3, px, py, true), nullptr);
    {
        std::lock_guard<std::mutex> held(game->assets.lock);
        EXPECT_TRUE(game->assets.urgentSet.count("effects/Effect/eff006/f003.png"));
    }
    Picture* p = game->effectFrame(-6, 3, px, py, false);
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(px, 0);  // folder 6's pivot
    EXPECT_FLOAT_EQ(py, 0);
    SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
    SDL_RenderClear(sdl.renderer);
    SDL_Rect dst{0, 0, 10, 10};
    SDL_RenderCopy(sdl.renderer, p->texture, nullptr, &dst);
    EXPECT_EQ(sdl.pixel(5, 5), 0xFF9999FFu);  // white as (153, 153, 255)
}

}  // namespace
}  // namespace kovrane
