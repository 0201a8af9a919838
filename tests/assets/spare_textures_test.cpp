// Large textures the picture cache lets go of are kept a while for the next picture of the same
// format and size, which then goes up in strips into the kept texture: what is drawn is the same
// as a new texture of the picture, whatever modulation or blend mode the old picture left on it.

#include "assets/Assets.h"
#include "assets/Bands.h"
#include "assets/Draw.h"
#include "assets/SpareTextures.h"
#include "tests/assets/picture_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kovrane {
namespace {

using test::makeSurface;

struct SpareTextures : test::StartedCache<320, 240> {
    // Hands a decoded surface to the cache and pumps until its texture is made.
    Picture* upload(const std::string& name, SDL_Surface* surface) {
        test::injectDecoded(assets, name, surface, true);
        if (!test::pumpUntil(assets, [&] { return assets.peekTexture(name) != nullptr; })) return nullptr;
        return assets.peekTexture(name);
    }
};

uint32_t oldPixel(int x, int y) { return 0xFF000000u | static_cast<uint32_t>(x * 7 % 256) << 8 | (y * 3 % 256); }
uint32_t newPixel(int x, int y) {
    uint32_t a = static_cast<uint32_t>((x / 9 + y / 4) * 41 % 256);
    return a << 24 | static_cast<uint32_t>(x * 13 % 256) << 16 | static_cast<uint32_t>(y * 29 % 256) << 8 |
           static_cast<uint32_t>((x ^ y) % 256);
}

std::vector<uint32_t> drawn(SDL_Renderer* renderer, SDL_Texture* target, const std::function<void()>& draw) {
    SDL_SetRenderTarget(renderer, target);
    SDL_SetRenderDrawColor(renderer, 30, 90, 150, 255);
    SDL_RenderClear(renderer);
    draw();
    std::vector<uint32_t> pixels(320 * 240);
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), 320 * 4);
    SDL_SetRenderTarget(renderer, nullptr);
    return pixels;
}

TEST_F(SpareTextures, APictureOfTheSameSizeGoesUpIntoTheKeptTextureAndDrawsAsANewOne) {
    const int64_t oldBytes = 4ll * 1100 * 1000;
    const struct {
        const char* what;
        int w, h;
        uint32_t format;
        bool reused;
    } cases[] = {
        {"same format and size", 1100, 1000, SDL_PIXELFORMAT_ARGB8888, true},
        {"turned size", 1000, 1100, SDL_PIXELFORMAT_ARGB8888, false},
        {"other pixel order", 1100, 1000, SDL_PIXELFORMAT_ABGR8888, false},
    };
    SDL_Texture* target = SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 320, 240);
    ASSERT_NE(target, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        spareTextures::destroyAll(assets);
        Picture* old = upload("map/old.png", makeSurface(1100, 1000, oldPixel));
        ASSERT_NE(old, nullptr);
        SDL_SetTextureColorMod(old->texture, 10, 200, 30);
        SDL_SetTextureAlphaMod(old->texture, 40);
        SDL_SetTextureBlendMode(old->texture, SDL_BLENDMODE_ADD);
        assets.dropTexturesWithPrefix("map/old");
        EXPECT_EQ(spareTextures::keptBytes(assets), oldBytes);

        // The pump counts only the strip for the first step into a kept texture, not the making of one.
        test::injectDecoded(assets, "map/new.png", makeSurface(c.w, c.h, newPixel, c.format), true);
        ASSERT_TRUE(assets.takeOneDecoded());
        ASSERT_EQ(assets.stripUploads.size(), 1u);
        const int64_t strip = 4ll * c.w * stripRows(c.h, 0, 4 * c.w);
        const int64_t band = 4ll * c.w * std::min(c.h, bandRowsFor(4 * c.w));
        EXPECT_EQ(assets.nextStripBytes(), c.reused ? strip : strip + band);
        ASSERT_TRUE(test::pumpUntil(assets, [&] { return assets.peekTexture("map/new.png") != nullptr; }));
        Picture* fresh = assets.peekTexture("map/new.png");
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(spareTextures::keptBytes(assets), c.reused ? 0 : oldBytes);

        SDL_Surface* plainSurface = makeSurface(c.w, c.h, newPixel, c.format);
        SDL_Texture* plain = SDL_CreateTextureFromSurface(sdl.renderer, plainSurface);
        SDL_FreeSurface(plainSurface);
        ASSERT_NE(plain, nullptr);
        SDL_SetTextureBlendMode(plain, SDL_BLENDMODE_BLEND);
        // Unscaled, so that the kept bands and new ones sample alike.
        const SDL_Rect part{250, 300, 400, 300};
        const float w = static_cast<float>(c.w), h = static_cast<float>(c.h);
        const struct {
            const SDL_Rect* source;
            SDL_FRect dst;
        } draws[] = {{nullptr, {-20, -10, w, h}}, {nullptr, {-300, -900, w, h}}, {&part, {0, 0, 400, 300}}};
        for (const auto& d : draws) {
            auto viaCache = drawn(sdl.renderer, target, [&] { drawPicture(sdl.renderer, fresh->texture, d.source, d.dst, 0); });
            auto viaPlain = drawn(sdl.renderer, target, [&] { SDL_RenderCopyF(sdl.renderer, plain, d.source, &d.dst); });
            size_t differ = 0;
            for (size_t i = 0; i < viaCache.size(); ++i) differ += viaCache[i] != viaPlain[i];
            EXPECT_EQ(differ, 0u) << "drawn at " << d.dst.x << "," << d.dst.y << " " << d.dst.w << "x" << d.dst.h;
        }
        SDL_DestroyTexture(plain);
        assets.dropTexturesWithPrefix("map/new");
    }
    SDL_DestroyTexture(target);
}

TEST_F(SpareTextures, KeptTexturesAreBoundedAndGoWithTimeAndWithTheDevice) {
    auto make = [&](int w, int h) {
        return SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    };
    const int64_t chunk = 4ll * 2048 * 2048;

    // Small textures and textures one draws into are not kept.
    spareTextures::give(assets, make(1024, 1024), 1);
    spareTextures::give(assets, SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                                  2048, 2048), 1);
    EXPECT_EQ(spareTextures::keptBytes(assets), 0);

    // Past the limit the oldest go.
    for (int i = 0; i < 10; ++i) spareTextures::give(assets, make(2048, 2048), 1);
    EXPECT_EQ(spareTextures::keptBytes(assets), spareTextures::keptLimit / chunk * chunk);

    // Unused for keptFrames pump frames they go, the newer ones later.
    spareTextures::give(assets, make(2048, 1024), 300);
    spareTextures::expire(assets, 1 + spareTextures::keptFrames - 1);
    EXPECT_GT(spareTextures::keptBytes(assets), chunk);
    spareTextures::expire(assets, 1 + spareTextures::keptFrames);
    EXPECT_EQ(spareTextures::keptBytes(assets), chunk / 2);
    EXPECT_EQ(spareTextures::take(assets, SDL_PIXELFORMAT_ARGB8888, 2048, 2048), nullptr);

    // A device reset takes them all.
    spareTextures::give(assets, make(2048, 2048), 400);
    assets.onDeviceReset();
    EXPECT_EQ(spareTextures::keptBytes(assets), 0);
    EXPECT_EQ(spareTextures::take(assets, SDL_PIXELFORMAT_ARGB8888, 2048, 2048), nullptr);
}

}  // namespace
}  // namespace kovrane
