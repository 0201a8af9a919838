#include "assets/Picture.h"

#include <SDL.h>

#include <algorithm>
#include <climits>

namespace kovrane {

std::atomic<bool> worldHdHalf{false};

int64_t pictureBytes(const Picture& p) {
    if (!p.texture) return 0;
    if (p.trimmed) return 4ll * p.keptW * p.keptH;
    int32_t d = p.downscale > 1 ? p.downscale : 1;
    return 4ll * (p.width / d) * (p.height / d);
}

SurfaceInfo* surfaceInfo(SDL_Surface* surface) {
    return surface ? static_cast<SurfaceInfo*>(surface->userdata) : nullptr;
}

void freePictureSurface(SDL_Surface* surface) {
    if (!surface) return;
    delete static_cast<SurfaceInfo*>(surface->userdata);
    surface->userdata = nullptr;
    SDL_FreeSurface(surface);
}

namespace {

uint32_t bigEndian32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}
uint32_t bigEndian16(const unsigned char* p) { return static_cast<uint32_t>(p[0]) << 8 | p[1]; }

// The frame header of a JPEG: markers are walked from the start of the file up to the
// first SOFn; the decoder takes its size from the same segment and refuses a second one.
PictureHeader readJpegHeader(std::string_view bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    size_t at = 2;
    for (;;) {
        while (at < n && b[at] != 0xFF) ++at;  // stray bytes between segments
        while (at < n && b[at] == 0xFF) ++at;  // fill bytes
        if (at >= n) return {};
        const unsigned char marker = b[at++];
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;  // no length
        if (marker == 0xD9 || marker == 0xDA) return {};  // image end or scan before any frame header
        if (at + 2 > n) return {};
        const size_t length = bigEndian16(b + at);
        if (length < 2 || at + length > n) return {};
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (length < 7) return {};
            PictureHeader h;
            h.kind = PictureHeader::Jpeg;
            h.height = bigEndian16(b + at + 3);
            h.width = bigEndian16(b + at + 5);
            if (h.width == 0 || h.height == 0) return {};  // a height given later (DNL) is not supported
            // Entropy-coded data never holds FF D9: without it after the header the file was cut short.
            const size_t end = bytes.rfind("\xFF\xD9");
            h.complete = end != std::string_view::npos && end > at;
            return h;
        }
        at += length;
    }
}

}  // namespace

PictureHeader readPictureHeader(std::string_view bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    static constexpr unsigned char png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (bytes.size() >= 24 && std::equal(png, png + 8, b)) {
        if (bytes.substr(12, 4) != "IHDR") return {};
        PictureHeader h;
        h.kind = PictureHeader::Png;
        h.width = bigEndian32(b + 16);
        h.height = bigEndian32(b + 20);
        if (h.width == 0 || h.height == 0 || h.width > INT32_MAX || h.height > INT32_MAX) return {};
        return h;
    }
    if (bytes.size() >= 4 && b[0] == 0xFF && b[1] == 0xD8) return readJpegHeader(bytes);
    return {};
}

bool pictureSizeAllowed(int64_t width, int64_t height, int32_t maxWidth, int32_t maxHeight) {
    if (width < 1 || height < 1) return false;
    if (maxWidth > 0 && width > maxWidth) return false;
    if (maxHeight > 0 && height > maxHeight) return false;
    // Both sides fit in 31 bits here, so the product cannot wrap.
    return width * height <= maxPictureBytes / 4;
}

bool isUiPicture(std::string_view name) {
    static constexpr std::string_view prefixes[] = {"ui/",  "ui_new/",    "ui_cut/", "ui_res/",
                                                    "ui_windows/", "psi/", "psi_round/", "minimap/"};
    for (std::string_view p : prefixes)
        if (name.starts_with(p)) return true;
    return false;
}

}  // namespace kovrane
