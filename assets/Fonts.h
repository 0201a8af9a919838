#pragma once
// Font file lists and the pixel-size rule of the text side of Assets. The
// order of each list is the fallback chain the glyph runs walk character by
// character. Main thread only.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kovrane {

// Files of a font kind under "fonts/": the first file per language, then one for both.
struct FontKindFiles {
    const char* firstKorean;
    const char* firstChinese;
    const char* second;
};
extern const std::array<FontKindFiles, 6> fontKindFiles;

// Plain-text candidates, Korean order; Chinese (language 1) swaps them.
inline constexpr const char* plainFontKorean = "fonts/NotoSansKR-Medium.ttf";
inline constexpr const char* plainFontChinese = "fonts/NotoSansSC-Medium.ttf";

// Last-resort fonts of the system with Korean, Chinese and Latin coverage, in that order.
// Tests may change the list.
std::vector<std::string>& systemFontFiles();
// A missing file, a missing folder on the way, a name too long or a loop all count as missing.
bool systemFontExists(const std::string& path);

// lround(scale x max(size, minSize)).
int32_t textPixelSize(float scale, int32_t minSize, int32_t size);
// lround(pixels / scale).
int32_t textLogicalLength(float scale, int32_t pixels);

// "path|size|outline": a file that failed at that size and outline.
std::string openFontKey(const std::string& path, int32_t size, int32_t outline);
// "path|plain" or "path|outlined": the one handle of a file, whatever its size and outline width.
std::string fontHandleKey(const std::string& path, int32_t outline);

}  // namespace kovrane
