#pragma once
// Styled-text description and the text-texture cache entry, shared by the
// text calls of Assets (draw, measure, texture) and every caller that builds
// a style. The calls themselves are members of Assets (assets/Assets.h);
// fitting and wrapping against the real measured widths are at the end.
// Main thread only.

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Texture;

namespace kovrane {

struct Assets;

struct TextColor {
    uint8_t r = 255, g = 255, b = 255, a = 255;
};
struct TextRgb {
    uint8_t r = 0, g = 0, b = 0;
};

// Text with a font kind, outline, vertical gradient, equal-width digits and alignment.
struct TextStyle {
    int32_t fontKind = 0;      // 0..5; 4 and 5 also change the Chinese baseline shift
    int32_t size = 16;         // logical pixels
    TextColor color;           // the alpha is applied when drawing, never baked into the texture
    int32_t outlineWidth = 0;  // logical pixels; 0 or less: no outline
    TextColor outlineColor{0, 0, 0, 255};
    int32_t align = 0;         // 0 left, 1 centre, 2 right (x is that edge); other values left
    uint8_t tabularDigits = 0; // every digit 0..9 as wide as the widest digit
    uint8_t gradient = 0;      // fill runs from color (top row) to gradientBottom (bottom row)
    TextRgb gradientBottom;
};

inline constexpr int32_t textAlignLeft = 0;
inline constexpr int32_t textAlignCentre = 1;
inline constexpr int32_t textAlignRight = 2;

// One entry of the text-texture cache.
struct TextTexture {
    SDL_Texture* texture = nullptr;  // none when the text could not be rendered
    int32_t width = 0, height = 0;   // texture pixels
    uint32_t lastUse = 0;            // clock::ticks
    // Box of the pixels with alpha >= 61 (right and bottom exclusive); made only while the fit probe is on.
    int32_t inkLeft = 0, inkTop = 0, inkRight = 0, inkBottom = 0;
};

// Limits of the text caches.
inline constexpr size_t textTextureSweepAbove = 700;   // entries before an age sweep
inline constexpr uint32_t textTextureMaxAgeMs = 3000;  // swept when unused longer
inline constexpr size_t textWidthMax = 4000;           // the width cache is emptied above this
inline constexpr size_t cachedTextWidthMax = 3000;     // Game::cachedTextWidth's map

// Packed text colour: red in the lowest byte, then green, blue, alpha; and back into its channels.
constexpr uint32_t packTextColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    return static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b) << 16 |
           static_cast<uint32_t>(a) << 24;
}
constexpr TextColor unpackTextColor(uint32_t packed) {
    return TextColor{static_cast<uint8_t>(packed & 0xFF), static_cast<uint8_t>(packed >> 8 & 0xFF),
                     static_cast<uint8_t>(packed >> 16 & 0xFF), static_cast<uint8_t>(packed >> 24)};
}
// The same colour at another alpha.
constexpr uint32_t withAlpha(uint32_t colour, uint8_t alpha) {
    return (colour & 0x00FFFFFFu) | static_cast<uint32_t>(alpha) << 24;
}

// Fitting and wrapping with the widths of Assets::measureText at the current text scale.
std::string fitWithEllipsis(Assets& assets, const std::string& text, int32_t width, int32_t size);
std::string fitChatLine(Assets& assets, const std::string& text, int32_t width, int32_t size);
uint64_t fitByteCount(Assets& assets, const std::string& text, int32_t width, int32_t size);
std::vector<std::string> wrapText(Assets& assets, const std::string& text, int32_t width, int32_t size);

}  // namespace kovrane
