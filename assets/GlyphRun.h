#pragma once
// One UTF-8 string into one 32-bit surface, cut into runs of characters that
// share a font: each character takes the first font of its fallback list that
// has the glyph. Plain text, and styled text with equal-width digits, a
// vertical gradient and an outline. Only the text calls use these, on a cache
// miss, on the main thread.

#include "assets/Text.h"

#include <SDL.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace kovrane {

struct Assets;

// A code point with its bytes in the string.
struct GlyphCode {
    uint32_t value = 0;
    size_t start = 0, length = 0;
};
// Lead bytes give the length, following bytes add their low six bits unchecked;
// a stray byte is a code point of its own; a cut-off sequence ends the string.
std::vector<GlyphCode> decodeGlyphCodes(std::string_view text);

struct PlainRun {
    TTF_Font* font = nullptr;
    std::string text;
};
struct StyledRun {
    int32_t fontIndex = 0;  // into the kind's list
    std::string text;
    int32_t fixedWidth = 0;  // pixels; equal-width digits, else 0
};

std::vector<PlainRun> plainRunsOf(Assets& assets, const std::string& text, int32_t pixelSize);
std::vector<StyledRun> styledRunsOf(Assets& assets, const std::string& text, const TextStyle& style,
                                    int32_t pixelSize);

// New ARGB8888 surfaces (the caller frees them), or none.
SDL_Surface* plainGlyphRuns(Assets& assets, const std::string& text, int32_t pixelSize, SDL_Color color);
SDL_Surface* styledGlyphRuns(Assets& assets, const std::string& text, const TextStyle& style, int32_t pixelSize,
                             int32_t outline);

// Multiplies each row's colour by the gradient from top (first row) to bottom (last row); alpha kept.
void applyTextGradient(SDL_Surface* surface, TextColor top, TextRgb bottom);
// Widest advance of the digits 0..9 in the font, at least 1.
int32_t widestDigit(TTF_Font* font);

}  // namespace kovrane
