#pragma once
// Shared by the picture cache, decoder, fit and drawing tests: a content folder
// of generated pictures, a headless renderer and a cache started on it.

#include "assets/Assets.h"
#include "content/Content.h"
#include "content/Module.h"
#include "support/Harness.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace kovrane::test {

// Pixel colour by position, ARGB.
using PixelFn = std::function<uint32_t(int x, int y)>;

inline SDL_Surface* makeSurface(int w, int h, const PixelFn& fill, uint32_t format = SDL_PIXELFORMAT_ARGB8888) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch);
        for (int x = 0; x < w; ++x) row[x] = fill ? fill(x, y) : 0xFF808080u;
    }
    if (format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* c = SDL_ConvertSurfaceFormat(s, format, 0);
        SDL_FreeSurface(s);
        s = c;
    }
    return s;
}

// Writes a w x h picture of fill to path as PNG (or JPEG, without alpha), making its folder. Every
// fixture's picture helper writes through here: a write that fails is a fatal failure that names the
// file, so callers wrap the helpers in ASSERT_NO_FATAL_FAILURE and a test stops at the write instead of
// failing later on a pixel.
inline void writePicture(const std::string& path, int w, int h, const PixelFn& fill, bool jpeg = false) {
    std::error_code ignored;  // a folder that cannot be made shows as the write's failure
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    SDL_Surface* s = makeSurface(w, h, fill, jpeg ? SDL_PIXELFORMAT_RGB24 : SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(s, nullptr) << path << ": " << SDL_GetError();
    const int saved = jpeg ? IMG_SaveJPG(s, path.c_str(), 90) : IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    ASSERT_EQ(saved, 0) << "could not write " << path << ": " << SDL_GetError();
}

// A real 1x1 PNG whose header claims another size, with the header's checksum made right so
// that only the size is what a reader can refuse.
inline std::string pngClaiming(uint32_t w, uint32_t h) {
    SDL_Surface* s = makeSurface(1, 1, [](int, int) { return 0xFF336699u; });
    std::vector<char> buffer(4096);
    SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
    IMG_SavePNG_RW(s, rw, 0);
    std::string png(buffer.data(), static_cast<size_t>(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    const auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) png[at + i] = static_cast<char>(v >> (24 - 8 * i));
    };
    put32(16, w);
    put32(20, h);
    uint32_t c = 0xFFFFFFFFu;  // CRC-32 over the IHDR type and data
    for (size_t i = 12; i < 29; ++i) {
        c ^= static_cast<unsigned char>(png[i]);
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    put32(29, ~c);
    return png;
}

// Reads one pixel of a 32-bit surface as ARGB.
inline uint32_t surfacePixel(SDL_Surface* s, int x, int y) {
    uint32_t raw = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                     static_cast<size_t>(y) * s->pitch)[x];
    uint8_t r, g, b, a;
    SDL_GetRGBA(raw, s->format, &r, &g, &b, &a);
    return static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b;
}

// The content module resolves names inside this folder, which is also the working folder (client.log).
// Local only: a test before may have left remote content on, with the address of its server long
// gone, and a name not here would be asked of it (a "can't reach" line, or none within its hold-off).
struct PictureContent {
    TempDir dir;
    ScopedCwd cwd{dir.path};
    std::string savedFolder = phone::module().contentFolder;
    bool savedRemote = phone::remoteContentOn();
    PictureContent() {
        phone::module().contentFolder = dir.path;
        phone::setRemoteContent(false);
    }
    ~PictureContent() {
        phone::setRemoteContent(savedRemote);
        phone::module().contentFolder = savedFolder;
    }

    std::string prepare(const std::string& name) const {
        std::filesystem::path p = dir.file(name);
        std::filesystem::create_directories(p.parent_path());
        return p.string();
    }
    // Pictures written as writePicture does: a failed write is a fatal failure naming the file.
    void png(const std::string& name, int w, int h, const PixelFn& fill = {}) const {
        writePicture(dir.file(name), w, h, fill);
    }
    void jpg(const std::string& name, int w, int h, const PixelFn& fill = {}) const {
        writePicture(dir.file(name), w, h, fill, true);
    }
    std::vector<std::string> log() const { return readLines(dir.file("client.log")); }
};

// Pumps frames until done() holds or 20 seconds pass (sanitizer builds on a busy machine are slow).
inline bool pumpUntil(Assets& assets, const std::function<bool()>& done, int ms = 3) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        assets.pump(ms);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A picture looked up frame after frame until it is made (main-thread loads stop at the frame's budget).
inline Picture* madePicture(Assets& assets, const std::string& name) {
    Picture* p = assets.texture(name);
    if (!p) pumpUntil(assets, [&] { return (p = assets.texture(name)) != nullptr; });
    return p;
}

// Waits, without pumping, until the decoders have finished the name.
inline bool waitDecoded(Assets& assets, const std::string& name) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (assets.pictureState(name) != 'R') {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Hands a surface to the cache as if a decoder had finished it.
inline void injectDecoded(Assets& assets, const std::string& name, SDL_Surface* surface, bool urgent = false,
                          bool warm = false) {
    std::lock_guard<std::mutex> held(assets.lock);
    assets.addDecoded(name, surface);
    assets.requested.insert(name);
    if (urgent) assets.urgentSet.insert(name);
    if (warm) assets.warmSet.insert(name);
}

// A started cache, its decoders running, on a headless renderer of that size over a content folder of its own.
template <int Width, int Height>
struct StartedCache : ::testing::Test {
    HeadlessSdl sdl{Width, Height};
    PictureContent content;
    Assets assets;
    void SetUp() override { assets.start(sdl.renderer, content.dir.path); }
};

}  // namespace kovrane::test
