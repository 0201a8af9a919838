// The content generator's travel content, checked against what the client reads and what the fake game server
// sends: the blacksmith's dialogues with the links the server answers, the overview map with its scale, the
// minimap description beside the map's origin, and the map kit with the pin's tip where the client puts it.
#include "support/GeneratedWorld.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace kovrane {
namespace {

using nlohmann::json;

// Exceptions are off in the parse, so a missing file or broken text comes back as a discarded
// value. That value is not an object, and the callers' is_object() checks fail on it instead of
// the test being thrown out of.
json travelGenJson(const std::string& path) {
    std::ifstream in(path);
    return json::parse(in, nullptr, false);
}

// The dialogue rows of a say file by id.
json travelGenDialogue(const json& doc, int id) {
    // A discarded or oddly shaped document gives JSON null, which fails the caller's is_object()
    // check just as a missing row does.
    if (!doc.is_object() || !doc.contains("items")) return nullptr;
    // The first row with the id wins. A row without an id reads as -1 and so cannot match the ids
    // asked for here.
    for (const json& row : doc["items"])
        if (row.value("id", -1) == id) return row;
    return nullptr;
}

TEST(GeneratedTravel, TheBlacksmithsDialoguesCarryTheLinksTheServerAnswers) {
    const std::string& root = test::generatedWorld();
    // An empty root would turn the paths below into absolute ones such as /Data/say_zh.json, so
    // the test stops here.
    ASSERT_FALSE(root.empty());
    const json zh = travelGenJson(root + "/Data/say_zh.json"), ko = travelGenJson(root + "/Data/say_ko.json");
    for (const json* doc : {&zh, &ko}) {
        const json greeting = travelGenDialogue(*doc, 100);
        ASSERT_TRUE(greeting.is_object());
        // The count is asserted before the links are indexed, because reading [0] or [1] of a
        // shorter array is not allowed.
        ASSERT_EQ(greeting["links"].size(), 2u);
        EXPECT_EQ(greeting["links"][0]["e"], 101);
        EXPECT_EQ(greeting["links"][1]["e"], 102);
        const std::string text = greeting["text"];
        // Both markers must occur somewhere in the text; their order and position are not checked.
        EXPECT_NE(text.find("%SG1%"), std::string::npos);
        EXPECT_NE(text.find("%SG2%"), std::string::npos);
        // Link 101 must lead to a row of its own in both languages. For link 102 just the link
        // itself is checked.
        EXPECT_TRUE(travelGenDialogue(*doc, 101).is_object()) << "the answer to link 101";
    }
    // The shop's buttons (buy, sell) come with the Chinese rows only.
    const json buttons = travelGenDialogue(zh, 100)["buttons"];
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]["p"], 10);
    EXPECT_EQ(buttons[1]["p"], 11);
}

TEST(GeneratedTravel, TheOverviewAndTheMinimapDescribeTheSameMap) {
    const std::string& root = test::generatedWorld();
    ASSERT_FALSE(root.empty());
    const json world = travelGenJson(root + "/world/MAP0001/world.json");
    ASSERT_TRUE(world.is_object());
    // JSON numbers compare by value, so the file may hold -32 or -32.0.
    EXPECT_EQ(world["ox"], -32.0);
    EXPECT_EQ(world["oy"], 0.0);
    EXPECT_EQ(world["pxW"], 4096);
    EXPECT_EQ(world["pxH"], 2048);

    const json info = travelGenJson(root + "/minimap/MAP0001/info.json");
    ASSERT_TRUE(info.is_object());
    ASSERT_TRUE(info["box"].is_array());
    EXPECT_EQ(info["box"].size(), 4u);
    // 256 x 128 minimap pixels at 16 world pixels each: the world's 4096 x 2048.
    EXPECT_EQ(info["tile"].get<int>() * info["cols"].get<int>() * info["scale"].get<int>(), 4096);
    // Just the product counts here: 128 minimap pixels down times 16 is 2048. A different tile
    // size passes as long as rows and scale make up for it.
    EXPECT_EQ(info["tile"].get<int>() * info["rows"].get<int>() * info["scale"].get<int>(), 2048);
    // This looks at the tiles of row 0, one for each column. With no columns the loop would check
    // nothing, but the product above would already have failed.
    for (int col = 0; col < info["cols"].get<int>(); ++col)
        EXPECT_TRUE(std::filesystem::exists(root + "/minimap/MAP0001/t_" + std::to_string(col) + "_0.jpg")) << col;

    const json overview = travelGenJson(root + "/world/MAP0001/overview.json");
    ASSERT_TRUE(overview.is_object());
    EXPECT_EQ(overview["scale"], 8);
    // The picture is decoded so that its real size is measured against the scale in overview.json:
    // 4096 / 8 = 512 wide and 2048 / 8 = 256 high.
    SDL_Surface* picture = IMG_Load((root + "/world/MAP0001/overview.jpg").c_str());
    ASSERT_NE(picture, nullptr) << IMG_GetError();
    EXPECT_EQ(picture->w, 512) << "4096 world pixels at 8 an overview pixel";
    EXPECT_EQ(picture->h, 256);
    // The caller owns the surface from IMG_Load. The size checks are EXPECTs, so a wrong size
    // still reaches this free.
    SDL_FreeSurface(picture);
}

TEST(GeneratedTravel, TheMapKitIsThereAndThePinsTipSitsAtItsPixel) {
    const std::string& root = test::generatedWorld();
    ASSERT_FALSE(root.empty());
    // Each file is an EXPECT with its name, so one run lists all the missing pictures and not just
    // the first.
    for (const char* name :
         {"ui_new/kitA2026/map/map_band_head.png", "ui_new/kitA2026/map/map_band_head_on.png",
          "ui_new/kitA2026/map/map_chevron.png", "ui_new/kitA2026/map/map_spot_row.png",
          "ui_new/kitA2026/map/map_spot_row_sel.png", "ui_new/kitA2026/map/map_area_ring.png",
          "ui_new/kitA2026/map/map_view_frame.png", "ui_new/kitA2026/fx/ring.png", "ui_cut/map_mark_red.png",
          "ui_cut/map_mark_grey.png", "ui_cut/map_mark_blue.png", "items/money1.png", "ui/cursor/c0.png"})
        EXPECT_TRUE(std::filesystem::exists(root + "/" + name)) << name;

    SDL_Surface* loaded = IMG_Load((root + "/ui_new/kitA2026/map/map_pin.png").c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // The decoder picks the pixel layout from the file. Converting to ARGB8888 puts alpha in the
    // top byte of a 32-bit pixel, which alphaAt relies on. The result is a new surface, so the
    // loaded one can be freed at once.
    SDL_Surface* pin = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(pin, nullptr);
    // The pitch is in bytes and may include padding, so the row is found with byte arithmetic
    // first and then indexed as 32-bit pixels. There is no bounds check: x and y must lie inside
    // the picture.
    auto alphaAt = [&](int x, int y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(pin->pixels) + y * pin->pitch);
        return row[x] >> 24;
    };
    // Column 71 is opaque at row 189 and fully clear at row 190, which pins the tip to one exact
    // pixel. The head is sampled in the same column, 126 rows higher.
    EXPECT_EQ(alphaAt(71, 189), 255u) << "the tip";
    EXPECT_EQ(alphaAt(71, 190), 0u) << "nothing below the tip";
    EXPECT_EQ(alphaAt(71, 63), 255u) << "the head";
    SDL_FreeSurface(pin);
}

}  // namespace
}  // namespace kovrane
