// libFuzzer target: a map's files. Byte 0 picks the file the rest becomes (world.json,
// objects/sprites.json, anim_tiles.json, walk.bin or a chunk's object list); the
// other files of the map are well-formed ones. The map is then loaded and the chunks
// around the origin read, as the drawer asks for them. What is kept stays within
// the limits the drawer relies on.

#include "assets/Assets.h"
#include "content/LocalCopies.h"
#include "fuzz/FuzzSupport.h"
#include "world/World.h"

#include <cstring>
#include <string>

using namespace kovrane;

namespace {
const char* const folder = "world/MAP0001/";
struct File {
    const char* name;
    const char* wellFormed;
};
const File files[] = {
    {"world.json", R"({"ox": -10.5, "oy": 40, "cols": 3, "rows": 2, "chunk": 512, "box": [10, 20, 1500, 1000]})"},
    {"objects/sprites.json",
     R"([{"k": 5, "l": -20, "t": -90, "w": 40, "h": 100, "shadow": false},
         {"k": 6, "l": -8, "t": -16, "w": 16, "h": 16, "shadow": true, "frames": 4, "fps": 6, "seq": [0, 1, 3], "at": -20}])"},
    {"anim_tiles.json", R"({"fps": 8, "stacks": [{"frames": 3}, {}], "cells": [[1, 2, 0], [40, 0, 1]]})"},
    {"walk.bin", "\x04\0\0\0\x02\0\0\0\x0F"},
    {"objects/chunk_0_0.json", R"([[0, 10, 20], [1, 30, 40], [7, 1, 1]])"},
};
constexpr size_t fileCount = sizeof files / sizeof files[0];
Assets* g_assets = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_assets = &fuzz::setUpWorldStorage("map-fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    fuzz::countInput();
    const size_t chosen = data[0] % fileCount;
    for (size_t i = 0; i < fileCount; ++i) {
        const std::string bytes = i == chosen ? std::string(reinterpret_cast<const char*>(data + 1), size - 1)
                                              : std::string(files[i].wellFormed, i == 3 ? 9 : std::strlen(files[i].wellFormed));
        fuzz::writeFile(phone::contentPath(std::string(folder) + files[i].name), bytes);
    }

    World world;
    world.load(*g_assets, 1);
    for (const auto& [key, cells] : world.animCells)
        for (const AnimCell& c : cells) FUZZ_CHECK(c.stack >= 0 && static_cast<size_t>(c.stack) < world.stackFrames.size());
    for (int32_t frames : world.stackFrames) FUZZ_CHECK(frames >= 1);
    // A grid is kept whole or not at all; its sides are checked before they size its bits.
    if (world.walk.width != 0 || world.walk.height != 0) {
        FUZZ_CHECK(world.walk.width >= 1 && world.walk.width <= WalkMap::maxSide && world.walk.height >= 1 &&
                   world.walk.height <= WalkMap::maxSide);
        FUZZ_CHECK(world.walk.bits.size() >= walkBitBytes(world.walk.width, world.walk.height));
    }
    if (!world.loaded) {
        FUZZ_CHECK(world.sprites.empty());
        return 0;
    }
    FUZZ_CHECK(world.cols >= 1 && world.cols <= maxChunksPerSide && world.rows >= 1 && world.rows <= maxChunksPerSide);
    FUZZ_CHECK(world.chunkPx >= minChunkPx && world.chunkPx <= maxChunkPx);
    for (const SpriteDef& s : world.sprites) FUZZ_CHECK(s.seq.empty() || s.frames > 1);
    for (int32_t col = -1; col <= 1; ++col)
        for (int32_t row = -1; row <= 1; ++row) {
            const std::vector<PlacedObject>* objects = world.loadChunk(*g_assets, col, row);
            FUZZ_CHECK((col == 0 && row == 0) == (objects != nullptr));
            if (!objects) continue;
            FUZZ_CHECK(objects->size() <= maxObjectsPerChunk);
            for (const PlacedObject& p : *objects)
                if (p.sprite >= 0 && static_cast<size_t>(p.sprite) < world.sprites.size()) {
                    const SpriteDef& sprite = world.sprites[static_cast<size_t>(p.sprite)];
                    FUZZ_CHECK(!world.objectFramePath(*g_assets, 12.5f, p, sprite).path.empty());
                }
            FUZZ_CHECK(world.loadChunk(*g_assets, col, row) == objects);  // read once
        }
    return 0;
}

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }
