#pragma once
// Where a text is cut: one line fitted with an ellipsis, the longest fitting
// prefix, wrapping into lines (Korean, Chinese and Latin break rules) and the
// reflow of hard-wrapped dialogue texts. Widths come from the caller's
// measure (the text drawer's cached widths), so every cut lands on a whole
// UTF-8 character. Also the text-fit probe. Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct SDL_Renderer;

namespace kovrane {

// Width in logical pixels of a text at the size the caller has in mind.
using TextWidthFn = std::function<int32_t(const std::string&)>;

// A byte inside a UTF-8 character, after its first.
inline bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }
// Start of the character that ends just before e (0 for e = 0): where a cut of the last character lands.
inline size_t prevCharStart(const std::string& s, size_t e) {
    if (e == 0) return 0;
    size_t n = e - 1;
    while (n > 0 && isContinuation(static_cast<unsigned char>(s[n]))) --n;
    return n;
}

inline constexpr const char* textEllipsis = "\xE2\x80\xA6";  // U+2026

// The text, or its beginning followed by the ellipsis, or the ellipsis alone.
std::string fitWithEllipsis(const std::string& text, int32_t width, int32_t size, const TextWidthFn& measure);
// Keeps the end: the text, or the ellipsis followed by its end.
std::string fitChatLine(const std::string& text, int32_t width, const TextWidthFn& measure);
// Byte length of the longest prefix of whole characters that fits.
uint64_t fitByteCount(const std::string& text, int32_t width, const TextWidthFn& measure);

// Key of the wrap cache's font state: (trunc(max(size, minTextSize) x textScale x 16 + 0.5)) x 256
// + (textLanguage & 0x3F) x 2 + traditionalOn.
int64_t wrapFontState(int32_t size, int32_t minTextSize, float textScale, int32_t textLanguage, bool traditionalOn);
// Lines without newlines; the last 12 results are kept by (text, width, size, font state).
std::vector<std::string> wrapText(const std::string& text, int32_t width, int32_t size, int64_t fontState,
                                  const TextWidthFn& measure);
inline constexpr size_t wrapCacheMax = 12;

// Blank-line separated dialogue lines become flowing paragraphs.
std::string reflowText(const std::string& text);

// --- Text-fit probe (KOVRANE_FITPROBE beginning with "1") ---
struct FitProbeRecord {
    uint8_t kind = 0;  // 'T' text, 'B' box, 'C' cut text, 'P' world/UI marker
    std::string text;
    float x = 0, y = 0, w = 0, h = 0;  // window pixels
    int32_t size = 0;
};
struct FitProbe {
    bool on = false;
    std::vector<FitProbeRecord> records;  // this frame's; the frame render empties it
};
inline constexpr size_t fitProbeRecordMax = 40000;

bool fitProbeEnvOn(const char* value);  // the switch's rule on the variable's value
FitProbe& fitProbe();                   // made on first use, the switch read then
bool fitProbeOn();
std::vector<FitProbeRecord>& fitProbeRecords();
void fitProbeNoteText(SDL_Renderer* renderer, uint8_t kind, const std::string& text, int32_t x, int32_t y,
                      int32_t w, int32_t h, int32_t size);
void fitProbeNoteOverflow(const std::string& text, int32_t width, int32_t size);

}  // namespace kovrane
