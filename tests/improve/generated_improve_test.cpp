// The content generator's item improvement content, checked against what the client asks for: the reveal tuning
// (and its variant) read whole, every kit piece and effect frame it names present (some pieces left out by the
// partial kit), the rune pictures and the transformation looks the fake world's catalogue names.
#include "assets/Text.h"
#include "improve/GachaTexts.h"
#include "improve/RevealConfig.h"
#include "support/GeneratedWorld.h"

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

namespace kovrane {
namespace {

using nlohmann::json;

json improveJsonOf(const std::string& path) {
    std::ifstream in(path);
    return json::parse(in, nullptr, false);
}

std::set<std::string> improveKitPieces(const std::string& root) {
    std::set<std::string> names;
    for (const char* file : {"/ui_new/kitA2026/kit.json", "/ui_new/kitA2026/kit_hud.json"}) {
        const json doc = improveJsonOf(root + file);
        if (!doc.is_object() || !doc.contains("pieces")) continue;
        for (const auto& [name, piece] : doc["pieces"].items())
            if (std::filesystem::exists(root + "/ui_new/kitA2026/" + piece["file"].get<std::string>())) names.insert(name);
    }
    return names;
}

// The kit pieces a reveal tuning names for the six-grade catalogue.
std::vector<std::string> improveNamedPieces(const RevealConfig& c) {
    std::vector<std::string> names{c.kitCardBack, c.kitGlow, c.kitBurst, c.kitPillar, c.legendBolt,
                                   c.legendBurst, c.legendRing, c.mythRays, c.mythSparkles};
    for (int g = 1; g <= 6; ++g) names.push_back(c.framePiece[static_cast<size_t>(g)]);
    names.push_back(c.bannerPiece[5]);
    names.push_back(c.bannerPiece[6]);
    return names;
}

RevealConfig improveRevealOf(const std::string& root) {
    RevealConfig c;
    const json doc = improveJsonOf(root + "/fx/gacha_reveal.json");
    EXPECT_TRUE(doc.is_object());
    EXPECT_EQ(readRevealConfig(doc, c), "") << "read to the end";
    return c;
}

TEST(GeneratedImprove, TheRevealTuningNamesPiecesAndEffectsTheWorldHas) {
    const std::string& root = test::generatedWorld();
    ASSERT_FALSE(root.empty());
    const RevealConfig c = improveRevealOf(root);
    EXPECT_EQ(c.glowEff, 13);
    EXPECT_EQ(c.heroBurstEff, 216);
    EXPECT_EQ(c.mythPillarEff, 1000);
    EXPECT_EQ(c.mythBurstEff, 217);
    EXPECT_FLOAT_EQ(c.hold, 12.0f);
    const std::set<std::string> pieces = improveKitPieces(root);
    for (const std::string& name : improveNamedPieces(c)) EXPECT_TRUE(pieces.count(name)) << name;

    // Every effect the reveal preloads has its frames in the catalogue and on disk.
    const json catalogue = improveJsonOf(root + "/effects/effects.json");
    ASSERT_TRUE(catalogue.is_array());
    for (int effect : {c.glowEff, c.heroBurstEff, c.mythPillarEff, c.mythBurstEff}) {
        char name[16];
        std::snprintf(name, sizeof name, "eff%03d", effect);
        const auto entry = std::find_if(catalogue.begin(), catalogue.end(),
                                        [&](const json& e) { return e.value("name", "") == name; });
        ASSERT_NE(entry, catalogue.end()) << name;
        const json& seq = (*entry)["ani"]["slots"][0]["seq"][0];
        ASSERT_GE(seq.size(), 6u) << name;
        for (const json& f : seq) {
            char file[64];
            std::snprintf(file, sizeof file, "/effects/Effect/%s/f%03d.png", name, f.get<int>());
            EXPECT_TRUE(std::filesystem::exists(root + file)) << file;
        }
    }
}

TEST(GeneratedImprove, TheVariantAndThePartialKit) {
    const std::string& variant = test::generatedWorld({"--reveal-variant"});
    ASSERT_FALSE(variant.empty());
    const RevealConfig v = improveRevealOf(variant);
    EXPECT_FALSE(v.attackFirst);
    EXPECT_FLOAT_EQ(v.dim, 0.1f);
    EXPECT_EQ(v.glowEff, 216);
    EXPECT_EQ(v.kitCardBack, "gacha_card_back_b");
    EXPECT_EQ(v.bannerPiece[5], "banner_myth");
    EXPECT_TRUE(improveKitPieces(variant).count("gacha_card_back_b"));

    const std::string& partial = test::generatedWorld({"--gacha-kit-partial"});
    ASSERT_FALSE(partial.empty());
    const std::set<std::string> pieces = improveKitPieces(partial);
    const RevealConfig c = improveRevealOf(partial);
    for (const std::string& gone : {c.kitCardBack, c.framePiece[5], c.framePiece[6], c.bannerPiece[6], c.legendBurst,
                                    c.mythRays})
        EXPECT_FALSE(pieces.count(gone)) << gone;
    for (const std::string& kept : {c.kitGlow, c.framePiece[1], c.framePiece[4], c.bannerPiece[5], c.standInCardBack,
                                    c.standInFrame})
        EXPECT_TRUE(pieces.count(kept)) << kept;
}

TEST(GeneratedImprove, RunePicturesAndTransformationLooks) {
    const std::string& root = test::generatedWorld();
    ASSERT_FALSE(root.empty());
    std::vector<std::string> runeFiles{"ring", "rune_empty", "slot_lock", "node_cyan", "node_red", "node_gold",
                                       "rune_red", "rune_cyan", "rune_gold"};
    for (int i = 0; i < 6; ++i) runeFiles.push_back("line" + std::to_string(i));
    for (const char* type : {"atk", "def", "sup"}) {
        runeFiles.push_back(std::string("slot_") + type);
        for (int grade = 1; grade <= 6; ++grade) runeFiles.push_back(std::string("rune_") + type + "_" + std::to_string(grade));
    }
    for (const std::string& f : runeFiles)
        EXPECT_TRUE(std::filesystem::exists(root + "/ui_new/rune/" + f + ".png")) << f;

    const json index = improveJsonOf(root + "/looks/looks.json");
    ASSERT_TRUE(index.is_array());
    std::set<int> ids;
    for (const json& e : index) {
        ids.insert(e.value("id", 0));
        EXPECT_TRUE(std::filesystem::exists(root + "/looks/" + e.value("dir", "") + "/look.json")) << e.dump();
    }
    for (int look = 11; look <= 16; ++look) EXPECT_TRUE(ids.count(look)) << look;
}

// Relative luminance of an sRGB colour, and the contrast of two, as legibility guidelines measure them.
double improveLuminance(uint8_t r, uint8_t g, uint8_t b) {
    const auto lin = [](uint8_t c) {
        const double v = c / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}
double improveContrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// Where a picture's text box (fractions of its size) fails: a pixel not opaque, or too close to the text's colour.
std::string improveIllegibleAt(const std::string& path, double x0, double y0, double x1, double y1, uint32_t textRgba,
                               double least) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return "cannot read " + path;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!s) return "cannot convert " + path;
    const double text = improveLuminance(textRgba & 0xFF, (textRgba >> 8) & 0xFF, (textRgba >> 16) & 0xFF);
    std::string fault;
    for (int y = static_cast<int>(y0 * s->h); y < static_cast<int>(y1 * s->h) && fault.empty(); ++y)
        for (int x = static_cast<int>(x0 * s->w); x < static_cast<int>(x1 * s->w) && fault.empty(); ++x) {
            const uint32_t p = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch)[x];
            const double c = improveContrast(improveLuminance((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF), text);
            if ((p >> 24) != 0xFF || c < least) {
                char at[96];
                std::snprintf(at, sizeof at, "pixel (%d, %d) %08x, contrast %.2f", x, y, p, c);
                fault = at;
            }
        }
    SDL_FreeSurface(s);
    return fault;
}

// The reveal writes a card's grade along its top and its name along its bottom in the window colour of its grade,
// over the grade's frame piece: the face under both is opaque (the window behind does not show through) and
// stands apart from that colour. The rune ring writes an empty slot's label over the middle of rune_empty.
TEST(GeneratedImprove, TheCardFacesAndTheEmptySlotCarryTheirTextsLegibly) {
    const std::string& root = test::generatedWorld();
    ASSERT_FALSE(root.empty());
    const RevealConfig c = improveRevealOf(root);
    const json kit = improveJsonOf(root + "/ui_new/kitA2026/kit_hud.json");
    ASSERT_TRUE(kit.is_object() && kit.contains("pieces"));
    for (int e = 1; e <= 6; ++e) {
        const std::string& piece = c.framePiece[static_cast<size_t>(e)];
        ASSERT_TRUE(kit["pieces"].contains(piece)) << piece;
        const std::string file = root + "/ui_new/kitA2026/" + kit["pieces"][piece]["file"].get<std::string>();
        const uint32_t colour = transformGradeColour(e);
        EXPECT_EQ(improveIllegibleAt(file, 0.06, 0.04, 0.94, 0.17, colour, 4.5), "") << "grade " << e << " " << piece;
        EXPECT_EQ(improveIllegibleAt(file, 0.06, 0.78, 0.94, 0.96, colour, 4.5), "") << "name " << e << " " << piece;
    }
    EXPECT_EQ(improveIllegibleAt(root + "/ui_new/rune/rune_empty.png", 0.25, 0.38, 0.75, 0.62,
                                 packTextColor(178, 188, 202), 3.0),
              "");
}

}  // namespace
}  // namespace kovrane
