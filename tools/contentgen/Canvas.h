#pragma once
// A picture the generator draws with filled rectangles and writes as PNG (or JPG).

#include "platform/Files.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstdio>
#include <string>

struct Canvas {
    SDL_Surface* s = nullptr;
    Canvas(int w, int h) { s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888); }
    ~Canvas() { SDL_FreeSurface(s); }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    void fill(int x, int y, int w, int h, uint32_t argb) {
        SDL_Rect r{x, y, w, h};
        SDL_FillRect(s, &r, argb);
    }
    // False, with a line on stderr, when the file cannot be written; a file kept as it is counts as written.
    bool save(const std::string& path, bool jpg = false, bool keepExisting = false) const {
        if (keepExisting && kovrane::platform::fileExists(path)) return true;
        kovrane::platform::makeDirectories(path.substr(0, path.rfind('/')));
        const int r = !s ? -1 : jpg ? IMG_SaveJPG(s, path.c_str(), 80) : IMG_SavePNG(s, path.c_str());
        if (r == 0) return true;
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), SDL_GetError());
        return false;
    }
};
