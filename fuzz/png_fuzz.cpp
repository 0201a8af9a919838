// libFuzzer target: the quick PNG reader. It sees only what the picture loader
// lets through (a PNG header of an allowed size). Whatever it decodes, SDL_image
// must decode to the same pixels from the same bytes; what it refuses is left to
// SDL_image, so there is nothing more to check then.

#include "assets/Picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

using namespace kovrane;

namespace {

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "png fuzz: %s\n", what);
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view original(reinterpret_cast<const char*>(data), size);
    const PictureHeader header = readPictureHeader(original);
    if (header.kind != PictureHeader::Png || !pictureSizeAllowed(header.width, header.height, 0, 0)) return 0;
    std::string bytes(original);
    bool rearranged = false;
    SDL_Surface* fast = decodeRgbaPng(bytes.data(), bytes.size(), rearranged);
    if (!rearranged) check(bytes == original, "bytes changed without saying so");
    if (!fast) return 0;

    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    SDL_Surface* plain = rw ? IMG_LoadPNG_RW(rw) : nullptr;
    if (rw) SDL_RWclose(rw);
    check(plain != nullptr, "decoded a PNG that SDL_image refuses");
    SDL_Surface* same = SDL_ConvertSurfaceFormat(plain, fast->format->format, 0);
    check(same && same->w == fast->w && same->h == fast->h, "sizes differ");
    for (int y = 0; y < fast->h; ++y)
        check(std::memcmp(static_cast<const uint8_t*>(fast->pixels) + static_cast<size_t>(y) * fast->pitch,
                          static_cast<const uint8_t*>(same->pixels) + static_cast<size_t>(y) * same->pitch,
                          static_cast<size_t>(fast->w) * 4) == 0,
              "pixels differ from SDL_image's");
    SDL_FreeSurface(same);
    SDL_FreeSurface(plain);
    SDL_FreeSurface(fast);
    return 0;
}

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }
