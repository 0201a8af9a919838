// From decoded pixels to the texture: the pixel order the decoder gave is kept
// where the renderer takes it, and whatever way a picture went up (at once or
// in strips), what is drawn equals the same file loaded plainly with IMG_Load
// and SDL_CreateTextureFromSurface.

#include "assets/Assets.h"
#include "assets/Bands.h"
#include "assets/Draw.h"
#include "assets/PixelMemory.h"
#include "tests/assets/picture_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace kovrane {
namespace {

using test::makeSurface;

struct UploadTest : test::StartedCache<320, 240> {};

// Alpha in steps across the picture, colours from the position: every blend rounding shows.
uint32_t varied(int x, int y) {
    uint32_t a = static_cast<uint32_t>((x / 7 + y / 5) * 37 % 256);
    return a << 24 | static_cast<uint32_t>(x * 13 % 256) << 16 | static_cast<uint32_t>(y * 29 % 256) << 8 |
           static_cast<uint32_t>((x ^ y) % 256);
}

TEST_F(UploadTest, DecodedPixelOrderIsKeptWhereTheRendererTakesIt) {
    ASSERT_NO_FATAL_FAILURE(content.png("items/rgba.png", 16, 16, varied));
    ASSERT_NO_FATAL_FAILURE(content.jpg("items/photo.jpg", 16, 16, varied));
    // The software renderer takes SDL_image's RGBA order as it is.
    ASSERT_NE(std::find(assets.directFormats.begin(), assets.directFormats.end(), SDL_PIXELFORMAT_ABGR8888),
              assets.directFormats.end());
    const struct {
        const char* name;
        uint32_t decoded, prepared;
    } cases[] = {
        {"items/rgba.png", SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_ABGR8888},
        {"items/photo.jpg", SDL_PIXELFORMAT_RGB24, assets.textureFormat},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_Surface* decoded = assets.decodeFile(content.dir.file(c.name), c.name, false);
        ASSERT_NE(decoded, nullptr);
        EXPECT_EQ(decoded->format->format, c.decoded);
        SDL_Surface* prepared = assets.preparePicture(decoded, c.name);
        EXPECT_EQ(prepared->format->format, c.prepared);
        freePictureSurface(prepared);
        Picture* p = test::madePicture(assets, c.name);
        ASSERT_NE(p, nullptr);
        uint32_t format = 0;
        SDL_QueryTexture(p->texture, &format, nullptr, nullptr, nullptr);
        EXPECT_EQ(format, c.prepared);
    }
}

TEST_F(UploadTest, ColourKeysBecomeAlphaWhateverTheFormat) {
    // A keyed surface in a format the renderer would take as it is.
    SDL_Surface* keyed = makeSurface(4, 1, [](int x, int) { return x == 1 ? 0xFF102030u : 0xFF405060u; },
                                     SDL_PIXELFORMAT_ABGR8888);
    SDL_SetColorKey(keyed, SDL_TRUE, SDL_MapRGB(keyed->format, 0x10, 0x20, 0x30));
    SDL_Surface* prepared = assets.preparePicture(keyed, "items/keyed.png");
    ASSERT_NE(prepared, nullptr);
    EXPECT_FALSE(SDL_HasColorKey(prepared));
    EXPECT_EQ(test::surfacePixel(prepared, 1, 0) >> 24, 0u);
    EXPECT_EQ(test::surfacePixel(prepared, 0, 0), 0xFF405060u);
    freePictureSurface(prepared);
}

// Draws into an ARGB8888 target over a patterned background, as the frame is drawn.
struct Canvas {
    SDL_Renderer* renderer;
    SDL_Texture* target;
    explicit Canvas(SDL_Renderer* r)
        : renderer(r), target(SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 320, 240)) {}
    ~Canvas() { SDL_DestroyTexture(target); }
    template <typename Draw>
    std::vector<uint32_t> draw(Draw&& draw) {
        SDL_SetRenderTarget(renderer, target);
        for (int y = 0; y < 240; ++y) {
            SDL_SetRenderDrawColor(renderer, static_cast<uint8_t>(y * 3), static_cast<uint8_t>(255 - y),
                                   static_cast<uint8_t>(y * 7), 255);
            SDL_RenderDrawLine(renderer, 0, y, 319, y);
        }
        draw();
        std::vector<uint32_t> pixels(320 * 240);
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), 320 * 4);
        SDL_SetRenderTarget(renderer, nullptr);
        return pixels;
    }
};

// A plain load of the file: with alpha, as SDL_CreateTextureFromSurface makes it; without, given
// the texture format's alpha channel first, as the cache has always done (fades and fitted edges need it).
SDL_Texture* plainTexture(SDL_Renderer* renderer, const std::string& path, uint32_t textureFormat) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return nullptr;
    if (!loaded->format->Amask) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, textureFormat, 0);
        SDL_FreeSurface(loaded);
        loaded = converted;
    }
    SDL_Texture* t = loaded ? SDL_CreateTextureFromSurface(renderer, loaded) : nullptr;
    SDL_FreeSurface(loaded);
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

// A large picture from the decoders, made in strips; under the software renderer it is held as bands.
Picture* stripUploaded(Assets& assets, const std::string& name) {
    assets.queueDecode(name, true);
    if (!test::waitDecoded(assets, name) || !assets.takeOneDecoded() || assets.pictureState(name) != 'S') return nullptr;
    if (!test::pumpUntil(assets, [&] { return assets.pictureState(name) == 'T'; })) return nullptr;
    return assets.texture(name);
}

struct LargeDraw {
    const char* what;
    const SDL_Rect* source;
    SDL_FRect dst;
    double angle;
    SDL_RendererFlip flip;
};

// The largest difference of any colour channel between two ways of drawing; with inside, only where
// the second covers the pixel and its eight neighbours (a turned outline may fall a pixel apart).
template <typename DrawA, typename DrawB>
int largestDifference(Canvas& canvas, DrawA&& drawA, DrawB&& drawB, bool inside) {
    const auto background = canvas.draw([] {});
    const auto a = canvas.draw(drawA);
    const auto b = canvas.draw(drawB);
    auto covered = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                size_t at = static_cast<size_t>(std::clamp(y + dy, 0, 239) * 320 + std::clamp(x + dx, 0, 319));
                if (b[at] == background[at]) return false;
            }
        return true;
    };
    int largest = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        if (inside && !covered(static_cast<int>(i % 320), static_cast<int>(i / 320))) continue;
        for (int shift : {0, 8, 16, 24})
            largest = std::max(largest, std::abs(static_cast<int>(a[i] >> shift & 255) - static_cast<int>(b[i] >> shift & 255)));
    }
    return largest;
}

// The cached picture through the drawing wrappers against the plain texture straight to SDL.
int largestDifference(Canvas& canvas, SDL_Renderer* renderer, SDL_Texture* cached, SDL_Texture* plain, const LargeDraw& d,
                      bool inside = false) {
    return largestDifference(
        canvas, [&] { renderCopyExF(renderer, cached, d.source, &d.dst, d.angle, nullptr, d.flip); },
        [&] { SDL_RenderCopyExF(renderer, plain, d.source, &d.dst, d.angle, nullptr, d.flip); }, inside);
}

TEST_F(UploadTest, LargePicturesDrawAsTheSameFileLoadedPlainly) {
    // Above 4 MiB of pixels: from the decoders they go up in strips; a main-thread load makes them at once.
    ASSERT_NO_FATAL_FAILURE(content.png("items/large.png", 1200, 1000, varied));
    ASSERT_NO_FATAL_FAILURE(content.jpg("items/large.jpg", 1200, 1000, varied));
    ASSERT_NO_FATAL_FAILURE(content.png("items/large2.png", 1200, 1000, varied));
    const SDL_Rect part{300, 200, 500, 400};
    const SDL_Rect seam{100, 860, 200, 30};  // across the first band's last rows
    // Device pixels that are source pixels: the same pixels, however many textures hold the picture.
    const LargeDraw unscaled[] = {
        {"whole, past the edges", nullptr, {-40, -30, 1200, 1000}, 0, SDL_FLIP_NONE},
        {"whole, far up", nullptr, {-300, -800, 1200, 1000}, 0, SDL_FLIP_NONE},
        {"part across the seam", &seam, {7, 9, 200, 30}, 0, SDL_FLIP_NONE},
        {"whole, upside down", nullptr, {-40, -800, 1200, 1000}, 0, SDL_FLIP_VERTICAL},
        {"whole, mirrored", nullptr, {-40, -830, 1200, 1000}, 0, SDL_FLIP_HORIZONTAL},
    };
    const LargeDraw scaled[] = {
        {"whole, scaled down", nullptr, {10, 20, 300, 200}, 0, SDL_FLIP_NONE},
        {"whole, scaled up past the edges", nullptr, {-500, -400, 1600, 1500}, 0, SDL_FLIP_NONE},
        {"part, scaled", &part, {5, 5, 310, 230}, 0, SDL_FLIP_NONE},
        {"whole, turned", nullptr, {20, 10, 280, 220}, 30, SDL_FLIP_NONE},
    };
    const struct {
        const char* name;
        bool strips;
    } pictures[] = {{"items/large.png", true}, {"items/large.jpg", true}, {"items/large2.png", false}};
    Canvas canvas(sdl.renderer);
    for (const auto& picture : pictures) {
        const std::string name = picture.name;
        SCOPED_TRACE(name);
        Picture* cached = picture.strips ? stripUploaded(assets, name) : assets.texture(name, true);
        ASSERT_NE(cached, nullptr);
        EXPECT_EQ(cached->bands != nullptr, picture.strips);
        SDL_Texture* plain = plainTexture(sdl.renderer, content.dir.file(name), assets.textureFormat);
        ASSERT_NE(plain, nullptr);
        for (uint8_t alpha : {uint8_t{255}, uint8_t{140}}) {
            SCOPED_TRACE(int{alpha});
            SDL_SetTextureAlphaMod(cached->texture, alpha);
            SDL_SetTextureAlphaMod(plain, alpha);
            for (const LargeDraw& d : unscaled)
                EXPECT_EQ(largestDifference(canvas, sdl.renderer, cached->texture, plain, d), 0) << d.what;
            // One texture samples exactly as a plain one does.
            if (!cached->bands) {
                for (const LargeDraw& d : scaled)
                    EXPECT_EQ(largestDifference(canvas, sdl.renderer, cached->texture, plain, d), 0) << d.what;
            }
        }
        SDL_SetTextureAlphaMod(cached->texture, 255);
        SDL_DestroyTexture(plain);
    }
}

// Scaled or turned, each band is stretched on its own: a row may come from the next source row, never
// from elsewhere, and no row between bands is left out or drawn twice. On smooth colours that is at
// most a step or two of a channel, where a gap, an overlap or a misplaced band is far more.
TEST_F(UploadTest, ScaledBandsSampleWithinARowOfOneTexture) {
    auto smooth = [](int x, int y) {
        uint32_t a = static_cast<uint32_t>(120 + (x + y) * 135 / 2200);
        return a << 24 | static_cast<uint32_t>(x * 255 / 1199) << 16 | static_cast<uint32_t>(y * 255 / 999) << 8 |
               static_cast<uint32_t>((x + 2 * y) * 255 / 3200);
    };
    ASSERT_NO_FATAL_FAILURE(content.png("items/smooth.png", 1200, 1000, smooth));
    Picture* cached = stripUploaded(assets, "items/smooth.png");
    ASSERT_NE(cached, nullptr);
    ASSERT_NE(cached->bands, nullptr);
    SDL_Texture* plain = plainTexture(sdl.renderer, content.dir.file("items/smooth.png"), assets.textureFormat);
    ASSERT_NE(plain, nullptr);
    const SDL_Rect part{300, 700, 500, 300};
    const LargeDraw draws[] = {
        {"scaled down", nullptr, {10, 20, 300, 200}, 0, SDL_FLIP_NONE},
        {"scaled down at a fraction", nullptr, {10.4f, 20.7f, 297.3f, 203.9f}, 0, SDL_FLIP_NONE},
        {"scaled up past the edges", nullptr, {-500, -1200, 1600, 1500}, 0, SDL_FLIP_NONE},
        {"part, scaled", &part, {5, 5, 310, 230}, 0, SDL_FLIP_NONE},
        {"scaled, upside down", nullptr, {10, 20, 300, 200}, 0, SDL_FLIP_VERTICAL},
        {"turned", nullptr, {20, 10, 280, 220}, 30, SDL_FLIP_NONE},
        {"turned and upside down", nullptr, {20, 10, 280, 220}, 75, SDL_FLIP_VERTICAL},
    };
    // A turned quad over the whole picture, as the geometry draws of gauges and kit pieces go.
    std::vector<SDL_Vertex> quad;
    for (auto [u, v] : {std::pair{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}})
        quad.push_back(SDL_Vertex{{60 + 230 * u - 70 * v, 15 + 40 * u + 190 * v}, {255, 230, 200, 255}, {u, v}});
    const int indices[] = {0, 1, 2, 0, 2, 3};
    // Whatever is set on the picture's texture holds for all of it.
    const struct {
        const char* what;
        uint8_t alpha;
        SDL_Colour tint;
        SDL_BlendMode blend;
    } settings[] = {{"plain", 255, {255, 255, 255, 255}, SDL_BLENDMODE_BLEND},
                    {"faded", 140, {255, 255, 255, 255}, SDL_BLENDMODE_BLEND},
                    {"tinted, added", 200, {90, 255, 160, 255}, SDL_BLENDMODE_ADD}};
    Canvas canvas(sdl.renderer);
    for (const auto& set : settings) {
        SCOPED_TRACE(set.what);
        for (SDL_Texture* t : {cached->texture, plain}) {
            SDL_SetTextureAlphaMod(t, set.alpha);
            SDL_SetTextureColorMod(t, set.tint.r, set.tint.g, set.tint.b);
            SDL_SetTextureBlendMode(t, set.blend);
        }
        for (const LargeDraw& d : draws) EXPECT_LE(largestDifference(canvas, sdl.renderer, cached->texture, plain, d, true), 3) << d.what;
        EXPECT_LE(largestDifference(
                      canvas, [&] { renderGeometry(sdl.renderer, cached->texture, quad.data(), 4, indices, 6); },
                      [&] { SDL_RenderGeometry(sdl.renderer, plain, quad.data(), 4, indices, 6); }, true),
                  3)
            << "geometry";
    }
    SDL_DestroyTexture(plain);
}

TEST_F(UploadTest, TheSoftwareRenderersTexturesAreMadeInMemoryTheDecodersFaultedIn) {
    ASSERT_TRUE(assets.softwareTextures);
    // One texture at once, and one made band by band: two of 512 rows of 2048, then one of 76, under
    // a mebibyte, which the system allocator serves.
    const struct {
        const char* name;
        int w, h, textures;
        int64_t pooled;
    } cases[] = {{"items/sheet.png", 1024, 768, 1, 4ll * 1024 * 768}, {"world_hd/chunk.png", 2048, 1100, 2, 8ll << 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(content.png(c.name, c.w, c.h, varied));
        pixelmem::releaseKept();
        assets.queueDecode(c.name, true);
        ASSERT_TRUE(test::waitDecoded(assets, c.name));
        const pixelmem::Stats decoded = pixelmem::stats();
        EXPECT_GE(decoded.keptBytes, c.pooled);  // the textures' memory, ready
        ASSERT_TRUE(assets.takeOneDecoded());
        ASSERT_TRUE(test::pumpUntil(assets, [&] { return assets.peekTexture(c.name) != nullptr; }));
        const pixelmem::Stats made = pixelmem::stats();
        EXPECT_EQ(made.fresh, decoded.fresh);  // nothing mapped on this thread
        EXPECT_EQ(made.reused, decoded.reused + c.textures);
    }
}

// Strip uploads and decoded pictures waiting, with time standing still: only the estimate of each
// step's cost, at a rate set here, decides what fits in the frame.
TEST_F(UploadTest, ALargeTextureIsMadeFirstInAFrameOfItsOwn) {
    test::DrivenClock still;
    assets.queueStripUpload("items/ending.png", makeSurface(1024, 1100, {}), true, 1, 0);
    assets.queueStripUpload("items/large.png", makeSurface(2048, 2048, {}), false, 1, 0);
    while (assets.stripUploads.front().rowsDone < 1024) ASSERT_TRUE(assets.uploadStrip());  // one strip left
    test::injectDecoded(assets, "items/small.png", makeSurface(8, 8, {}), true);
    assets.uploadTicksPerByte = static_cast<double>(clock::frequency()) / 1000.0 / (1 << 20);  // 1 ms per MiB

    assets.pump(3);
    EXPECT_EQ(assets.pictureState("items/ending.png"), 'T');
    EXPECT_EQ(assets.pictureState("items/small.png"), 'T');  // cheap: still within the frame
    ASSERT_EQ(assets.stripUploads.size(), 1u);
    EXPECT_TRUE(assets.stripUploads.front().bands.empty());  // a band and a strip, 5 MiB to write: not after other work

    assets.pump(3);  // first in the next frame (with time standing still, maybe all of it)
    EXPECT_TRUE(assets.stripUploads.empty() ? assets.pictureState("items/large.png") == 'T'
                                            : !assets.stripUploads.front().bands.empty());
    ASSERT_TRUE(test::pumpUntil(assets, [&] { return assets.pictureState("items/large.png") == 'T'; }));
}

// Estimates are sometimes short: a step after the frame's first must end a little before the budget.
TEST_F(UploadTest, AStepAfterTheFirstLeavesRoomForItsEstimateBeingShort) {
    test::DrivenClock still;
    struct Case {
        int side;
        bool sameFrame;
    } cases[] = {
        {590, true},   // 2.66 ms at 1 ms per MiB: ends in time with room to spare
        {620, false},  // 2.93 ms: would end just short of the 3 ms budget, too close
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        const std::string first = "items/first" + std::to_string(c.side) + ".png";
        const std::string next = "items/next" + std::to_string(c.side) + ".png";
        test::injectDecoded(assets, first, makeSurface(8, 8, {}), true);
        test::injectDecoded(assets, next, makeSurface(c.side, c.side, {}), true);
        assets.uploadTicksPerByte = static_cast<double>(clock::frequency()) / 1000.0 / (1 << 20);
        assets.uploadTicksPerStep = 0;
        assets.pump(3);
        EXPECT_EQ(assets.pictureState(first), 'T');
        EXPECT_EQ(assets.pictureState(next) == 'T', c.sameFrame);
        assets.pump(3);  // first in the next frame whatever its estimate
        EXPECT_EQ(assets.pictureState(next), 'T');
    }
}

}  // namespace
}  // namespace kovrane
