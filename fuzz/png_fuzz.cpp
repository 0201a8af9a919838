// libFuzzer target: the quick PNG reader. It sees only what the picture loader
// lets through (a PNG header of an allowed size). Whatever it decodes, SDL_image
// must decode to the same pixels from the same bytes; what it refuses is left to
// SDL_image, so there is nothing more to check then.

#include "assets/Picture.h"
#include "fuzz/FuzzSupport.h"

#include <SDL.h>
#include <SDL_image.h>

#include <climits>
#include <cstring>
#include <string>
#include <string_view>

using namespace kovrane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view original(reinterpret_cast<const char*>(data), size);
    const PictureHeader header = readPictureHeader(original);
    if (header.kind != PictureHeader::Png || !pictureSizeAllowed(header.width, header.height, 0, 0)) return 0;
    std::string bytes(original);
    bool rearranged = false;
    SDL_Surface* fast = decodeRgbaPng(bytes.data(), bytes.size(), rearranged);
    if (!rearranged) FUZZ_CHECK(bytes == original);  // the bytes change only when it says so
    if (!fast) return 0;
    if (size > INT_MAX) {  // more than SDL reads from memory: nothing to compare with
        SDL_FreeSurface(fast);
        return 0;
    }

    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    SDL_Surface* plain = rw ? IMG_LoadPNG_RW(rw) : nullptr;
    if (rw) SDL_RWclose(rw);
    FUZZ_CHECK(plain != nullptr);  // SDL_image takes every PNG decoded here
    SDL_Surface* same = SDL_ConvertSurfaceFormat(plain, fast->format->format, 0);
    FUZZ_CHECK(same && same->w == fast->w && same->h == fast->h);
    for (int y = 0; y < fast->h; ++y)
        FUZZ_CHECK(std::memcmp(static_cast<const uint8_t*>(fast->pixels) + static_cast<size_t>(y) * fast->pitch,
                               static_cast<const uint8_t*>(same->pixels) + static_cast<size_t>(y) * same->pitch,
                               static_cast<size_t>(fast->w) * 4) == 0);
    SDL_FreeSurface(same);
    SDL_FreeSurface(plain);
    SDL_FreeSurface(fast);
    return 0;
}

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }
