// The one place the client decodes a picture file: the size a PNG or JPEG header claims is checked
// before any pixel memory is taken, so a small file cannot ask for gigabytes.

#include "assets/PictureFile.h"

#include "assets/Picture.h"
#include "assets/PixelMemory.h"

#include "core/Log.h"
#include "platform/Files.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string_view>

namespace kovrane {

namespace {

// A file's bytes in one read into pooled memory of its size: a map picture's 20 MB read in growing
// pieces would be copied and faulted in several times over.
struct FileBytes {
    std::unique_ptr<char, void (*)(void*)> data{nullptr, pixelmem::release};
    size_t size = 0;
    std::string_view view() const { return {data.get(), size}; }
};

// Empty when the file cannot be read or its length is not `size` (it changed since it was measured).
FileBytes readFileOfSize(const std::string& path, size_t size) {
    FileBytes file;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return file;
    file.data.reset(static_cast<char*>(pixelmem::allocate(std::max<size_t>(size, 1))));
    const size_t got = file.data ? std::fread(file.data.get(), 1, size, f) : 0;
    const bool longer = std::fgetc(f) != EOF;
    std::fclose(f);
    if (got == size && !longer) file.size = size;
    return file;
}

PictureFile failed(std::string why) {
    PictureFile out;
    out.error = std::move(why);
    return out;
}

}  // namespace

PictureFile decodePictureFile(const std::string& path, int32_t maxWidth, int32_t maxHeight) {
    const long long size = platform::fileSize(path);
    if (size < 0) return failed("the file cannot be read");
    if (size > maxPictureFileBytes) return failed("the file is too large for a picture");
    FileBytes file = readFileOfSize(path, static_cast<size_t>(size));
    if (file.size != static_cast<size_t>(size) || (size > 0 && !file.data)) return failed("the file cannot be read");
    const PictureHeader header = readPictureHeader(file.view());
    if (header.kind == PictureHeader::Unknown) return failed("not a PNG or JPEG picture");
    if (!pictureSizeAllowed(header.width, header.height, maxWidth, maxHeight)) {
        PictureFile out;
        out.tooLarge = true;
        out.width = header.width;
        out.height = header.height;
        return out;
    }
    if (!header.complete) return failed("the picture data is cut short");
    PictureFile out;
    if (header.kind == PictureHeader::Png) {
        bool rearranged = false;
        if ((out.surface = decodeRgbaPng(file.data.get(), file.size, rearranged))) return out;
        // A file the quick way found at fault gets SDL_image's verdict on its own bytes.
        if (rearranged) {
            file = readFileOfSize(path, static_cast<size_t>(size));
            if (file.size != static_cast<size_t>(size) || (size > 0 && !file.data))
                return failed("the file cannot be read");
        }
    }
    SDL_RWops* rw = SDL_RWFromConstMem(file.data.get(), static_cast<int>(file.size));
    if (!rw) return failed(SDL_GetError());
    out.surface = header.kind == PictureHeader::Png ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
    SDL_RWclose(rw);
    if (!out.surface) return failed(SDL_GetError());
    return out;
}

std::string pictureTooLargeLine(const std::string& name, const PictureFile& refused, int32_t maxWidth,
                                int32_t maxHeight) {
    char line[512];
    const long long w = refused.width, h = refused.height;
    const std::string shown = cleanForLog(name);
    if (w < 1 || h < 1)
        std::snprintf(line, sizeof line, "[tex] %s: %lldx%lld is no picture size, left out", shown.c_str(), w, h);
    else if ((maxWidth > 0 && w > maxWidth) || (maxHeight > 0 && h > maxHeight))
        std::snprintf(line, sizeof line, "[tex] %s: %lldx%lld is larger than a texture may be (%dx%d), left out",
                      shown.c_str(), w, h, maxWidth, maxHeight);
    else  // within the texture's sides (or none known) but more pixels than a picture may hold
        std::snprintf(line, sizeof line, "[tex] %s: %lldx%lld is more than a picture may hold (%lld MiB of pixels), left out",
                      shown.c_str(), w, h, static_cast<long long>(maxPictureBytes >> 20));
    return line;
}

std::string pictureErrorWithoutPath(std::string error, const std::string& path, const std::string& name) {
    for (size_t at = error.find(path); !path.empty() && at != std::string::npos; at = error.find(path, at + name.size()))
        error.replace(at, path.size(), name);
    return cleanForLog(error);
}

SDL_Surface* loadOnePicture(const std::string& path, const std::string& name, int32_t maxWidth, int32_t maxHeight) {
    PictureFile read = decodePictureFile(path, maxWidth, maxHeight);
    if (read.tooLarge)
        logLine(pictureTooLargeLine(name, read, maxWidth, maxHeight));
    else if (!read.surface)
        logf("IMG_Load failed %s: %s", cleanForLog(name).c_str(), pictureErrorWithoutPath(read.error, path, name).c_str());
    return read.surface;
}

}  // namespace kovrane
