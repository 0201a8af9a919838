#pragma once
// Shared by the font, glyph-run and text-drawing tests: the content generator's
// fonts (the shared generated world's, read only), a headless software renderer,
// and a cache whose font names resolve to them.

#include "assets/Assets.h"
#include "assets/Fonts.h"
#include "assets/GlyphRun.h"
#include "assets/Text.h"
#include "content/Module.h"
#include "support/GeneratedWorld.h"
#include "support/Harness.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kovrane::test {

// The generated storage folder: only read, so the shared one itself.
inline const std::string& generatedFontFolder() { return generatedWorld(); }

inline std::string baseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

inline std::vector<std::string> baseNames(const std::vector<std::string>& paths) {
    std::vector<std::string> out;
    for (const auto& p : paths) out.push_back(baseName(p));
    return out;
}

struct TextDrawTest : ::testing::Test {
    HeadlessSdl sdl{320, 200};
    std::string savedAssets = phone::module().assetsFolder;
    std::vector<std::string> savedSystem = systemFontFiles();
    std::unique_ptr<Assets> assets;

    void SetUp() override {
        ASSERT_NE(sdl.renderer, nullptr);
        ASSERT_EQ(TTF_Init(), 0);
        phone::module().assetsFolder = generatedFontFolder();
        assets = std::make_unique<Assets>();
        assets->renderer = sdl.renderer;
    }
    void TearDown() override {
        assets.reset();
        phone::module().assetsFolder = savedAssets;
        systemFontFiles() = savedSystem;
    }

    void clear(uint8_t r = 0, uint8_t g = 0, uint8_t b = 0) {
        SDL_SetRenderDrawColor(sdl.renderer, r, g, b, 255);
        SDL_RenderClear(sdl.renderer);
    }
    // Bounds of pixels that differ from the background colour.
    struct Box {
        int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
        bool empty() const { return right < 0; }
    };
    Box inkBox(uint32_t background = 0xFF000000u) const {
        Box box;
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(sdl.renderer, &w, &h);
        std::vector<uint32_t> px = sdl.readPixels();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (px[static_cast<size_t>(y) * w + x] != background) {
                    box.left = std::min(box.left, x);
                    box.top = std::min(box.top, y);
                    box.right = std::max(box.right, x + 1);
                    box.bottom = std::max(box.bottom, y + 1);
                }
        return box;
    }
};

// ARGB pixel of a 32-bit surface.
inline uint32_t surfaceArgb(SDL_Surface* s, int x, int y) {
    uint32_t raw = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                     static_cast<size_t>(y) * s->pitch)[x];
    uint8_t r, g, b, a;
    SDL_GetRGBA(raw, s->format, &r, &g, &b, &a);
    return static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b;
}

}  // namespace kovrane::test
