// Large pictures held as bands under the software renderer: how a draw is split among the bands, and
// how the pump makes them, one within a frame's budget at a time, and lets them go.

#include "assets/Assets.h"
#include "assets/Bands.h"
#include "assets/SpareTextures.h"
#include "tests/assets/picture_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

namespace kovrane {
namespace {

// 50 columns, bands of 100 rows, 250 rows in all: the last band is short. No textures needed to split.
PictureBands threeBands() {
    PictureBands b;
    b.rows = 100;
    b.width = 50;
    b.height = 250;
    b.textures.assign(3, nullptr);
    return b;
}

// Device rows a part covers, as the renderer truncates them.
std::pair<int, int> deviceRows(const SDL_FRect& dst, float scale) {
    int top = static_cast<int>(dst.y * scale);
    return {top, top + static_cast<int>(dst.h * scale)};
}

TEST(SplitCopy, UnscaledPartsTakeTheirBandsRowsInPlace) {
    const PictureBands b = threeBands();
    const SDL_Rect across{10, 90, 20, 20}, last{0, 240, 50, 40}, outside{0, 260, 50, 5};
    const struct {
        const char* what;
        const SDL_Rect* source;
        SDL_FRect dst;
        bool upsideDown;
        std::vector<std::tuple<int, SDL_Rect, int, int>> parts;  // band, its source, device rows from, to
    } cases[] = {
        {"whole", nullptr, {0, 0, 50, 250}, false, {{0, {0, 0, 50, 100}, 0, 100}, {1, {0, 0, 50, 100}, 100, 200}, {2, {0, 0, 50, 50}, 200, 250}}},
        {"whole, moved", nullptr, {-7, 33, 50, 250}, false, {{0, {0, 0, 50, 100}, 33, 133}, {1, {0, 0, 50, 100}, 133, 233}, {2, {0, 0, 50, 50}, 233, 283}}},
        {"across a seam", &across, {5, 5, 20, 20}, false, {{0, {10, 90, 20, 10}, 5, 15}, {1, {10, 0, 20, 10}, 15, 25}}},
        {"clipped to the picture, stretched", &last, {0, 0, 50, 40}, false, {{2, {0, 40, 50, 10}, 0, 40}}},
        {"outside the picture", &outside, {0, 0, 50, 5}, false, {}},
        {"upside down", nullptr, {0, 0, 50, 250}, true, {{0, {0, 0, 50, 100}, 150, 250}, {1, {0, 0, 50, 100}, 50, 150}, {2, {0, 0, 50, 50}, 0, 50}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto parts = splitCopy(b, c.source, c.dst, c.upsideDown, 1.0f);
        ASSERT_EQ(parts.size(), c.parts.size());
        for (size_t i = 0; i < parts.size(); ++i) {
            const auto& [band, source, top, bottom] = c.parts[i];
            EXPECT_EQ(parts[i].band, band);
            EXPECT_TRUE(SDL_RectEquals(&parts[i].source, &source)) << parts[i].source.y << " " << parts[i].source.h;
            auto [from, to] = deviceRows(parts[i].dst, 1.0f);
            EXPECT_EQ(from, top);
            EXPECT_EQ(to, bottom);
            EXPECT_EQ(parts[i].dst.x, c.dst.x);
            EXPECT_EQ(parts[i].dst.w, c.dst.w);
        }
    }
}

TEST(SplitCopy, ScaledPartsCoverTheWholeDrawsRowsOnceEach) {
    const PictureBands b = threeBands();
    const SDL_Rect part{3, 37, 40, 190};
    const struct {
        const SDL_Rect* source;
        SDL_FRect dst;
        float scale;
    } cases[] = {
        {nullptr, {0, 0, 30, 77}, 1.0f},       {nullptr, {3.3f, 7.8f, 60, 611.4f}, 1.0f},
        {nullptr, {-20.5f, -90.2f, 40, 333}, 1.0f}, {&part, {10, 10, 40, 97}, 1.5f},
        {nullptr, {1.2f, 2.7f, 30, 131}, 0.75f}, {&part, {-4.1f, 5.9f, 44, 401.3f}, 2.0f},
    };
    for (const auto& c : cases) {
        for (bool upsideDown : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.dst.y << " " << c.dst.h << " x" << c.scale << (upsideDown ? " upside down" : ""));
            auto parts = splitCopy(b, c.source, c.dst, upsideDown, c.scale);
            ASSERT_FALSE(parts.empty());
            auto [wholeFrom, wholeTo] = deviceRows(c.dst, c.scale);
            // In drawing order the device rows follow on; upside down they run the other way.
            int next = upsideDown ? wholeTo : wholeFrom, sourceRows = 0;
            for (const BandPart& p : parts) {
                auto [from, to] = deviceRows(p.dst, c.scale);
                EXPECT_LT(from, to);
                EXPECT_EQ(upsideDown ? to : from, next);
                next = upsideDown ? from : to;
                sourceRows += p.source.h;
            }
            EXPECT_EQ(next, upsideDown ? wholeFrom : wholeTo);
            EXPECT_EQ(sourceRows, c.source ? c.source->h : b.height);
        }
    }
}

TEST(SplitGeometry, TrianglesAreCutAtTheSeamsWithCoordinatesWithinEachBand) {
    const PictureBands b = threeBands();
    // A quad over the whole picture, 200 x 500 on the screen, with colours running top to bottom.
    const SDL_Vertex quad[] = {
        {{10, 20}, {255, 0, 0, 255}, {0, 0}},   {{210, 20}, {255, 0, 0, 255}, {1, 0}},
        {{210, 520}, {0, 0, 255, 255}, {1, 1}}, {{10, 520}, {0, 0, 255, 255}, {0, 1}},
    };
    const int indices[] = {0, 1, 2, 0, 2, 3};
    auto perBand = splitGeometry(b, quad, 4, indices, 6);
    ASSERT_EQ(perBand.size(), 3u);
    double area = 0;
    for (size_t band = 0; band < perBand.size(); ++band) {
        SCOPED_TRACE(band);
        ASSERT_FALSE(perBand[band].empty());
        ASSERT_EQ(perBand[band].size() % 3, 0u);
        const float top = static_cast<float>(band * 100), rows = band == 2 ? 50.0f : 100.0f;
        for (const SDL_Vertex& v : perBand[band]) {
            EXPECT_GE(v.tex_coord.y, -1e-5f);
            EXPECT_LE(v.tex_coord.y, 1 + 1e-5f);
            // Back in the whole picture's rows, the coordinate is where the quad maps that point.
            const float wholeRow = v.tex_coord.y * rows + top;
            EXPECT_NEAR(wholeRow, (v.position.y - 20) / 2, 1e-3);
            EXPECT_NEAR(v.tex_coord.x, (v.position.x - 10) / 200, 1e-5);
            EXPECT_NEAR(v.color.b, (v.position.y - 20) / 500 * 255, 1.0);
        }
        for (size_t i = 0; i < perBand[band].size(); i += 3) {
            const SDL_FPoint& p = perBand[band][i].position;
            const SDL_FPoint& q = perBand[band][i + 1].position;
            const SDL_FPoint& r = perBand[band][i + 2].position;
            area += std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) / 2;
        }
    }
    EXPECT_NEAR(area, 200.0 * 500.0, 1.0);  // cut, not lost or doubled

    // A triangle within one band stays whole; without indices, every three vertices are one.
    const SDL_Vertex small[] = {{{0, 0}, {255, 255, 255, 255}, {0, 0.5f}}, {{9, 0}, {255, 255, 255, 255}, {1, 0.5f}},
                                {{0, 9}, {255, 255, 255, 255}, {0, 0.7f}}};
    perBand = splitGeometry(b, small, 3, nullptr, 0);
    EXPECT_TRUE(perBand[0].empty());
    ASSERT_EQ(perBand[1].size(), 3u);
    EXPECT_NEAR(perBand[1][0].tex_coord.y, 0.25f, 1e-5);
    EXPECT_NEAR(perBand[1][2].tex_coord.y, 0.75f, 1e-5);
    EXPECT_TRUE(perBand[2].empty());
}

struct BandUpload : test::StartedCache<64, 64> {};

TEST_F(BandUpload, EachStepMakesAtMostOneBandAndTheBandsGoBackTogether) {
    ASSERT_TRUE(assets.softwareTextures);
    const int w = 2048, h = 2100;  // bands of 512 rows, the last of 52
    test::injectDecoded(assets, "world_hd/chunk.png", test::makeSurface(w, h, {}), true);
    ASSERT_TRUE(assets.takeOneDecoded());
    ASSERT_EQ(assets.stripUploads.size(), 1u);
    while (!assets.stripUploads.empty()) {
        const StripUpload& up = assets.stripUploads.front();
        const size_t before = up.bands.size();
        const bool makesBand = static_cast<int>(before) <= up.rowsDone / 512;
        const int64_t strip = 4ll * w * std::min(128, h - up.rowsDone);
        // The making of a band is counted in the step that makes it, and only there.
        EXPECT_EQ(assets.nextStripBytes(), makesBand ? strip + 4ll * w * std::min(512, h - up.rowsDone) : strip);
        ASSERT_TRUE(assets.uploadStrip());
        if (!assets.stripUploads.empty()) {
            EXPECT_EQ(assets.stripUploads.front().bands.size(), before + makesBand);
        }
    }
    Picture* p = assets.peekTexture("world_hd/chunk.png");
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->bands, nullptr);
    ASSERT_EQ(p->bands->textures.size(), 5u);
    EXPECT_EQ(p->bands->textures.front(), p->texture);
    int lastHeight = 0;
    SDL_QueryTexture(p->bands->textures.back(), nullptr, nullptr, nullptr, &lastHeight);
    EXPECT_EQ(lastHeight, 52);
    EXPECT_EQ(pictureBytes(*p), 4ll * w * h);

    // Let go of, every band is kept for the next picture of the width; a device reset takes them all.
    spareTextures::destroyAll(assets);
    assets.dropTexturesWithPrefix("world_hd/");
    EXPECT_EQ(spareTextures::keptBytes(assets), 4ll * w * h);
    EXPECT_TRUE(spareTextures::has(assets, SDL_PIXELFORMAT_ARGB8888, w, 512));
    assets.onDeviceReset();
    EXPECT_EQ(spareTextures::keptBytes(assets), 0);
}

TEST_F(BandUpload, AcceleratedRenderersGetOneTexture) {
    assets.softwareTextures = false;  // making a texture there fills nothing on this thread
    test::injectDecoded(assets, "world_hd/chunk.png", test::makeSurface(2048, 2100, {}), true);
    ASSERT_TRUE(assets.takeOneDecoded());
    ASSERT_TRUE(test::pumpUntil(assets, [&] { return assets.peekTexture("world_hd/chunk.png") != nullptr; }));
    Picture* p = assets.peekTexture("world_hd/chunk.png");
    EXPECT_EQ(p->bands, nullptr);
    int height = 0;
    SDL_QueryTexture(p->texture, nullptr, nullptr, nullptr, &height);
    EXPECT_EQ(height, 2100);
}

}  // namespace
}  // namespace kovrane
