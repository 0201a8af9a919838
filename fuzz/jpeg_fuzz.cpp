// libFuzzer target: the JPEG header reader, which sizes a picture before it is
// decoded. Its size is the frame header's, 1..65535 each way; when SDL_image
// decodes the same bytes (of a picture up to a million pixels), it has that size.

#include "assets/Picture.h"
#include "fuzz/FuzzSupport.h"

#include <SDL.h>
#include <SDL_image.h>

#include <climits>
#include <string_view>

using namespace kovrane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const PictureHeader header = readPictureHeader(bytes);
    const bool jpegStart = size >= 4 && data[0] == 0xFF && data[1] == 0xD8;
    if (header.kind == PictureHeader::Png) return 0;
    if (header.kind == PictureHeader::Unknown) {
        FUZZ_CHECK(header.width == 0 && header.height == 0);
        return 0;
    }
    FUZZ_CHECK(jpegStart);
    FUZZ_CHECK(header.width >= 1 && header.width <= 65535 && header.height >= 1 && header.height <= 65535);
    // Large pictures are left undecoded: the comparison is about the header, not the decoder's speed.
    // SDL reads at most INT_MAX bytes from memory.
    if (!pictureSizeAllowed(header.width, header.height, 0, 0) || header.width * header.height > (1 << 20) ||
        size > INT_MAX)
        return 0;

    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    SDL_Surface* decoded = rw ? IMG_LoadJPG_RW(rw) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (decoded) FUZZ_CHECK(decoded->w == header.width && decoded->h == header.height);
    SDL_FreeSurface(decoded);
    return 0;
}

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }
