// The drawing wrappers: process-wide dim and fade on textures, vertices and
// draw colours, and full-picture coordinates on trimmed and halved textures.

#include "assets/Assets.h"
#include "assets/Draw.h"
#include "tests/assets/picture_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kovrane {
namespace {

// Fixture for drawing through the wrappers onto a 64 x 64 target and reading pixels back. The
// opaque white 8 x 8 picture makes a drawn pixel show the applied tint and alpha directly. drawDim
// and drawFade are process-wide, so TearDown puts both back to 1; a value left behind would change
// the drawings of the next test.
struct DrawTest : ::testing::Test {
    test::HeadlessSdl sdl{64, 64};
    Assets assets;  // maps textures to their pictures; no threads needed
    SDL_Texture* white = nullptr;

    void SetUp() override {
        assets.renderer = sdl.renderer;
        white = assets.put("items/white.png", assets.makePicture(test::makeSurface(8, 8, [](int, int) {
                                                  return 0xFFFFFFFFu;
                                              })),
                           1)
                    ->texture;
        clear();
    }
    void TearDown() override {
        drawDim = 1.0f;
        drawFade = 1.0f;
    }
    void clear() {
        SDL_SetRenderDrawBlendMode(sdl.renderer, SDL_BLENDMODE_NONE);
        // Set through SDL itself and not setDrawColor, so the clear stays opaque black while a
        // test has drawFade lowered.
        SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
        SDL_RenderClear(sdl.renderer);
    }
    // The whole target, to compare two ways of drawing the same thing.
    std::vector<uint32_t> frame() { return sdl.readPixels(); }
};

TEST_F(DrawTest, FadedOutDrawsNothingAndBarelyVisibleDrawsAlphaOne) {
    SDL_Rect dst{0, 0, 8, 8};
    // 255 x 0.004 is 1.02, which would floor to alpha 1 just like 0.005 below. Drawing nothing is
    // therefore a cutoff on the fade itself, and it still returns 0 for success.
    drawFade = 0.004f;
    EXPECT_EQ(renderCopy(sdl.renderer, white, nullptr, &dst), 0);
    // Without a destination the whole target is covered, so pixel (2, 2) would show either of the
    // two draws.
    EXPECT_EQ(renderCopyF(sdl.renderer, white, nullptr, nullptr), 0);
    EXPECT_EQ(sdl.pixel(2, 2), 0xFF000000u);

    drawFade = 0.005f;  // floor(255 x 0.005) = 1
    EXPECT_EQ(renderCopy(sdl.renderer, white, nullptr, &dst), 0);
    EXPECT_EQ(sdl.pixel(2, 2), 0xFF010101u);
    Uint8 a = 0;
    SDL_GetTextureAlphaMod(white, &a);
    EXPECT_EQ(a, 255);  // restored
}

TEST_F(DrawTest, DimMultipliesTheTexturesOwnTint) {
    struct Case {
        float dim;
        uint32_t drawn;
    };
    // At 0.5 the tint 200, 100, 50 becomes 100, 50, 25. 0.9995 counts as no dimming, since 199.9
    // would otherwise floor to 199, while 0.999 does dim: 199.8, 99.9 and 49.95 floor to 199, 99
    // and 49.
    const Case cases[] = {{0.5f, 0xFF643219u}, {0.9995f, 0xFFC86432u}, {0.999f, 0xFFC76331u}, {0.0f, 0xFF000000u}};
    SDL_Rect dst{0, 0, 8, 8};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dim);
        clear();
        SDL_SetTextureColorMod(white, 200, 100, 50);
        drawDim = c.dim;
        renderCopy(sdl.renderer, white, nullptr, &dst);
        EXPECT_EQ(sdl.pixel(3, 3), c.drawn);
        // The texture's own tint must be back after the draw, or dimming would pile up: 200 would
        // become 100, then 50 on the next draw.
        Uint8 r, g, b;
        SDL_GetTextureColorMod(white, &r, &g, &b);
        EXPECT_EQ(r, 200);
        EXPECT_EQ(g, 100);
        EXPECT_EQ(b, 50);
    }
}

TEST_F(DrawTest, EveryMemberOfTheFamilyDimsAndFades) {
    drawDim = 0.5f;
    drawFade = 0.5f;
    SDL_Rect dst{0, 0, 8, 8};
    SDL_FRect fdst{0, 0, 8, 8};
    // Each entry covers the same 8 x 8 square, and flips do not show on plain white, so one
    // expected value fits them all. A new wrapper needs its own entry here.
    const std::function<int()> draws[] = {
        [&] { return renderCopy(sdl.renderer, white, nullptr, &dst); },
        [&] { return renderCopyEx(sdl.renderer, white, nullptr, &dst, 0, nullptr, SDL_FLIP_HORIZONTAL); },
        [&] { return renderCopyF(sdl.renderer, white, nullptr, &fdst); },
        [&] { return renderCopyExF(sdl.renderer, white, nullptr, &fdst, 0, nullptr, SDL_FLIP_VERTICAL); },
    };
    for (size_t i = 0; i < std::size(draws); ++i) {
        clear();
        EXPECT_EQ(draws[i](), 0) << i;
        // (127 x 127 + 0 x 128) / 255 with alpha 127 of white dimmed to 127
        uint32_t p = sdl.pixel(4, 4);
        EXPECT_NEAR(static_cast<int>(p & 0xFF), 63, 1) << i;
    }
}

TEST_F(DrawTest, GeometryVerticesAreDimmedAndFadedOnACopy) {
    SDL_Vertex v[3] = {{{0, 0}, {200, 100, 50, 255}, {0, 0}},
                       {{40, 0}, {200, 100, 50, 255}, {1, 0}},
                       {{0, 40}, {200, 100, 50, 255}, {0, 1}}};
    int idx[3] = {0, 1, 2};
    drawDim = 0.5f;
    // Without a texture the vertex colours alone decide the pixel. (5, 5) lies inside the triangle
    // because 5 + 5 is less than 40.
    EXPECT_EQ(renderGeometry(sdl.renderer, nullptr, v, 3, idx, 3), 0);
    EXPECT_EQ(sdl.pixel(5, 5), 0xFF643219u);
    EXPECT_EQ(v[0].color.r, 200);  // the caller's vertices are untouched
    drawDim = 1.0f;
    drawFade = 0.004f;
    clear();
    EXPECT_EQ(renderGeometry(sdl.renderer, nullptr, v, 3, idx, 3), 0);
    EXPECT_EQ(sdl.pixel(5, 5), 0xFF000000u);
}

TEST_F(DrawTest, DrawColourTakesFadeButNotDim) {
    struct Case {
        float dim, fade;
        uint8_t alpha;
    };
    // Only fade touches the alpha: 200 x 0.5 = 100, and a dim of 0.5 leaves 200. As with dim,
    // 0.9995 counts as 1, while 0.999 gives 199.8, floored to 199.
    const Case cases[] = {{1, 0.5f, 100}, {0.5f, 1, 200}, {1, 0.9995f, 200}, {1, 0.999f, 199}};
    for (const Case& c : cases) {
        drawDim = c.dim;
        drawFade = c.fade;
        setDrawColor(sdl.renderer, 10, 20, 30, 200);
        Uint8 r, g, b, a;
        SDL_GetRenderDrawColor(sdl.renderer, &r, &g, &b, &a);
        EXPECT_EQ(r, 10);
        EXPECT_EQ(g, 20);
        EXPECT_EQ(b, 30);
        EXPECT_EQ(a, c.alpha) << c.dim << " " << c.fade;
    }
}

// A 100 x 100 character picture of which only (10, 20, 30, 40) is kept.
struct TrimmedTest : DrawTest {
    Picture* picture = nullptr;
    void SetUp() override {
        DrawTest::SetUp();
        // Red grows by 8 per column (up to 232) and green by 6 per row (up to 234), so no two
        // pixels are alike and a shift by a single pixel changes the frame.
        SDL_Surface* kept = test::makeSurface(30, 40, [](int x, int y) {
            return 0xFF000000u | static_cast<uint32_t>(x * 8) << 16 | static_cast<uint32_t>(y * 6) << 8 | 0x40u;
        });
        // The first four numbers are the kept rectangle, the next two the full size, and the
        // seventh is the downscale, 1 for a picture stored at its own size.
        kept->userdata = new SurfaceInfo{10, 20, 30, 40, 100, 100, 1, 20, 1};
        picture = assets.put("looks/t.png", assets.makePicture(kept), 1);
    }
};

TEST_F(TrimmedTest, FullPictureCoordinatesLandOnTheKeptPart) {
    drawPicture(sdl.renderer, picture->texture, nullptr, SDL_FRect{0, 0, 200, 200}, 0);  // larger than the target
    std::vector<uint32_t> got = frame();
    clear();
    // The texture holds just the kept part, so its source starts at (0, 0). 100 drawn as 200
    // doubles everything: (10, 20, 30, 40) lands on (20, 40, 60, 80).
    SDL_Rect src{0, 0, 30, 40};
    SDL_FRect dst{20, 40, 60, 80};
    SDL_RenderCopyF(sdl.renderer, picture->texture, &src, &dst);
    EXPECT_EQ(got, frame());
    // Two empty frames would also be equal; this pixel proves that something was drawn.
    EXPECT_NE(sdl.pixel(30, 50), 0xFF000000u);
}

TEST_F(TrimmedTest, PartsOfThePictureAreClippedToTheKeptPart) {
    // (5, 15, 10, 10) overlaps the kept part in (10, 20) .. (15, 25).
    SDL_Rect part{5, 15, 10, 10};
    drawPictureRect(sdl.renderer, picture->texture, &part, SDL_Rect{0, 0, 40, 40});
    std::vector<uint32_t> got = frame();
    clear();
    // Ten picture pixels fill 40, so each is 4 wide. The overlap begins 5 pixels into the part on
    // both axes, hence 20, and its 5 pixels cover 20.
    SDL_Rect src{0, 0, 5, 5};
    SDL_FRect dst{20, 20, 20, 20};
    SDL_RenderCopyF(sdl.renderer, picture->texture, &src, &dst);
    EXPECT_EQ(got, frame());

    clear();
    // The kept part ends at column 40, so a part starting at column 50 misses it although its rows
    // overlap.
    SDL_Rect outside{50, 50, 10, 10};
    drawPictureRect(sdl.renderer, picture->texture, &outside, SDL_Rect{0, 0, 40, 40});
    // A part without width has no scale to compute, as that would be 40 / 0, and must draw
    // nothing.
    SDL_Rect empty{10, 20, 0, 5};
    drawPictureRect(sdl.renderer, picture->texture, &empty, SDL_Rect{0, 0, 40, 40});
    for (uint32_t p : frame()) ASSERT_EQ(p, 0xFF000000u);
}

TEST_F(TrimmedTest, TurnedPartsTurnAboutTheWholePicturesCentre) {
    drawPicture(sdl.renderer, picture->texture, nullptr, SDL_FRect{0, 0, 60, 60}, 90.0);
    std::vector<uint32_t> got = frame();
    clear();
    // Part (6, 12, 18, 24) of the 60 x 60 drawing; the whole drawing's centre is (30, 30).
    SDL_Rect src{0, 0, 30, 40};
    SDL_FRect dst{6, 12, 18, 24};
    // SDL counts the centre from the destination's corner and by default takes the middle of the
    // destination, here (9, 12). Without this point the kept part would turn about itself.
    SDL_FPoint centre{30 - 6, 30 - 12};
    SDL_RenderCopyExF(sdl.renderer, picture->texture, &src, &dst, 90.0, &centre, SDL_FLIP_NONE);
    EXPECT_EQ(got, frame());
}

TEST_F(DrawTest, HalvedPicturesMapSourceRectanglesToHalfSize) {
    SDL_Surface* half = test::makeSurface(16, 16, [](int x, int y) {
        return 0xFF000000u | static_cast<uint32_t>(x * 15) << 16 | static_cast<uint32_t>(y * 15) << 8;
    });
    half->userdata = new SurfaceInfo{0, 0, 16, 16, 32, 32, 2, -1, 1};
    Picture* p = assets.put("world_hd/h.png", assets.makePicture(half), 1);
    ASSERT_EQ(p->downscale, 2);
    SDL_Rect part{3, 3, 5, 5};
    drawPictureRect(sdl.renderer, p->texture, &part, SDL_Rect{0, 0, 30, 30});
    std::vector<uint32_t> got = frame();
    clear();
    // Halved, the part runs from 1.5 to 4. The source takes whole pixels from 1 to 4, so the start
    // rounds down and the end is not cut off; the destination keeps its full size.
    SDL_Rect src{1, 1, 3, 3};
    SDL_Rect dst{0, 0, 30, 30};
    SDL_RenderCopy(sdl.renderer, p->texture, &src, &dst);
    EXPECT_EQ(got, frame());
}

TEST_F(DrawTest, PlainTexturesAreDrawnAsGiven) {
    SDL_Rect part{2, 2, 4, 4};
    drawPictureRect(sdl.renderer, white, &part, SDL_Rect{10, 10, 8, 8});
    EXPECT_EQ(sdl.pixel(12, 12), 0xFFFFFFFFu);
    EXPECT_EQ(sdl.pixel(9, 9), 0xFF000000u);
    drawPicture(sdl.renderer, nullptr, nullptr, SDL_FRect{0, 0, 4, 4}, 0);  // SDL reports the null texture
    EXPECT_EQ(sdl.pixel(1, 1), 0xFF000000u);
}

}  // namespace
}  // namespace kovrane
