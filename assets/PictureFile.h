#pragma once
// The checked reading of picture files: the size a header claims is weighed before anything is decoded.

#include <cstdint>
#include <string>

struct SDL_Surface;

namespace kovrane {

// One PNG or JPEG file read and decoded, its size checked from the header before anything is decoded.
struct PictureFile {
    SDL_Surface* surface = nullptr;  // the caller's to free; null when refused or broken
    bool tooLarge = false;           // refused from the header's width x height
    int64_t width = 0, height = 0;
    std::string error;               // why it was not decoded, when not too large
};
// Every picture file the client decodes goes through here. Safe on any thread; writes no line.
PictureFile decodePictureFile(const std::string& path, int32_t maxWidth, int32_t maxHeight);
// The "[tex]" line of a picture refused for its size.
std::string pictureTooLargeLine(const std::string& name, const PictureFile& refused, int32_t maxWidth, int32_t maxHeight);
// A decoder's error with the local path replaced by the content name, fit for the log.
std::string pictureErrorWithoutPath(std::string error, const std::string& path, const std::string& name);
// A picture kept outside the content cache (cursors, the loading screen's pictures): decoded as above,
// with one log line naming `name` when it is refused or broken. Null then.
SDL_Surface* loadOnePicture(const std::string& path, const std::string& name, int32_t maxWidth, int32_t maxHeight);

}  // namespace kovrane
