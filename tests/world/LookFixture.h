#pragma once
// Looks with real pictures: a content folder served both to the look readers
// and to the picture cache, a headless software renderer and a picture cache
// without decoder threads, so every queued request stays where it was put.

#include "FakeContent.h"
#include "assets/Assets.h"
#include "content/Module.h"
#include "tests/assets/picture_fixture.h"
#include "world/DrawList.h"
#include "world/Looks.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace kovrane::test {

struct LookFixture {
    HeadlessSdl sdl{256, 256};
    FakeContent content{false};
    std::string savedFolder = phone::module().contentFolder;
    Assets assets;
    Looks looks;

    LookFixture() {
        phone::module().contentFolder = content.dir.path;
        assets.renderer = sdl.renderer;
        loadFreely();
        lookFrameStats = LookFrameStats{};
        drawingOwnLook = false;
        noHdLooks = false;
    }
    ~LookFixture() {
        phone::module().contentFolder = savedFolder;
        lookFrameStats = LookFrameStats{};
        drawingOwnLook = false;
        noHdLooks = false;
    }

    // Pictures load on the main thread at once ...
    void loadFreely() {
        assets.syncLoadTicks = 0;
        assets.syncLoadBudget = UINT64_MAX / 2;
    }
    // ... or, as in a frame whose time is spent, only urgent ones do; the rest is queued.
    void holdLoads() {
        assets.syncLoadTicks = 1;
        assets.syncLoadBudget = 0;
    }

    // A w x h picture, transparent above row top and filled with argb from there.
    void png(const std::string& name, int w, int h, int top = 0, uint32_t argb = 0xFF808080u) const {
        writePicture(content.dir.file(name), w, h, [&](int, int y) { return y >= top ? argb : 0u; });
    }
    void index(const std::string& json) {
        content.write("looks/looks.json", json);
        looks.loadIndex(assets);
    }
    // A made picture, as after its decode.
    Picture* make(const std::string& name) {
        loadFreely();
        return assets.texture(name);
    }
    SDL_Texture* textureOf(const std::string& name) {
        Picture* p = assets.peekTexture(name);
        return p ? p->texture : nullptr;
    }
    std::vector<std::string> queue(const std::deque<std::string>& q) {
        std::lock_guard<std::mutex> held(assets.lock);
        return {q.begin(), q.end()};
    }
};

inline std::string frame(const std::string& folder, int n) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "/f%03d.png", n);
    return folder + buf;
}

}  // namespace kovrane::test
