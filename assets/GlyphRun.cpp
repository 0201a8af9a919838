// Glyph runs: per-character font fallback, each run rendered by SDL_ttf on its
// own and the runs placed side by side.

#include "assets/GlyphRun.h"

#include "assets/Assets.h"

#include <SDL_ttf.h>

#include <algorithm>

namespace kovrane {

// A sequence's value is built by shifting in six bits per following byte. For EA B0 80 the lead
// byte gives 10, then 10 * 64 + 48 = 688, then 688 * 64 + 0 = 44032, which is U+AC00. The recorded
// slices join up without gaps, so callers can rebuild the text from start and length.
std::vector<GlyphCode> decodeGlyphCodes(std::string_view text) {
    std::vector<GlyphCode> codes;
    codes.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<uint8_t>(text[i]);
        size_t count = 1;
        uint32_t value = lead;
        if ((lead & 0xE0) == 0xC0) {
            count = 2;
            value = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            count = 3;
            value = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            count = 4;
            value = lead & 0x07;
        }
        for (size_t k = 1; k < count && i + k < text.size(); ++k)
            value = value * 64 + (static_cast<uint8_t>(text[i + k]) & 0x3F);
        // Clipped to the bytes that are left: a three-byte lead with one byte after it gets length
        // 2. The step below still adds the full count, which passes the end and stops the loop.
        size_t length = std::min(count, text.size() - i);
        codes.push_back({value, i, length});
        i += count;
    }
    return codes;
}

namespace {

// A null font counts as having no glyph, so a font that did not open is passed over in the search.
bool provides(TTF_Font* f, uint32_t code) { return f && TTF_GlyphIsProvided32(f, code) != 0; }

// Blended output is ARGB8888 already; anything else is converted (the original freed).
SDL_Surface* asArgb(SDL_Surface* s) {
    // Takes over the surface passed in: it is either returned or freed here. A failed conversion
    // therefore gives null with nothing left to free.
    if (!s || s->format->format == SDL_PIXELFORMAT_ARGB8888) return s;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    return c;
}

// SDL zeroes the new pixels, so whatever no run covers stays fully transparent.
SDL_Surface* newArgb(int w, int h) { return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888); }

// SDL_BLENDMODE_NONE overwrites the target, alpha included, while SDL_BLENDMODE_BLEND composites
// over what is there. SDL clips the copy to the target and writes the clipped rectangle back,
// hence the local dst.
void copyInto(SDL_Surface* from, SDL_Surface* to, int x, int y, SDL_BlendMode mode) {
    SDL_SetSurfaceBlendMode(from, mode);
    SDL_Rect dst{x, y, from->w, from->h};
    SDL_BlitSurface(from, nullptr, to, &dst);
}

}  // namespace

std::vector<PlainRun> plainRunsOf(Assets& assets, const std::string& text, int32_t pixelSize) {
    std::vector<PlainRun> runs;
    TTF_Font* fallback = assets.font(pixelSize);
    if (!fallback) return runs;
    for (const GlyphCode& c : decodeGlyphCodes(text)) {
        TTF_Font* chosen = nullptr;
        // A space stays with the run before it, so words in one font are not split when an earlier
        // font in the list also has a space. A leading space has no run to join and is looked up
        // like other characters.
        if (c.value == 32 && !runs.empty()) {
            chosen = runs.back().font;
        } else {
            for (const std::string& path : assets.fontFiles) {
                TTF_Font* f = assets.openFont(path, pixelSize, 0);
                if (provides(f, c.value)) {
                    chosen = f;
                    break;
                }
            }
            // No listed font has the glyph; the character is kept and drawn with the default
            // font's substitute.
            if (!chosen) chosen = fallback;
        }
        if (runs.empty() || runs.back().font != chosen) runs.push_back({chosen, {}});
        runs.back().text.append(text, c.start, c.length);
    }
    return runs;
}

SDL_Surface* plainGlyphRuns(Assets& assets, const std::string& text, int32_t pixelSize, SDL_Color color) {
    std::vector<PlainRun> runs = plainRunsOf(assets, text, pixelSize);
    if (runs.empty()) return nullptr;
    // The common case of one font needs no joining surface.
    if (runs.size() == 1) return asArgb(TTF_RenderUTF8_Blended(runs[0].font, runs[0].text.c_str(), color));
    std::vector<SDL_Surface*> pieces;
    int w = 0, h = 0;
    for (const PlainRun& run : runs) {
        SDL_Surface* s = asArgb(TTF_RenderUTF8_Blended(run.font, run.text.c_str(), color));
        // A run that fails to render is dropped and takes no width; the others close up.
        if (!s) continue;
        pieces.push_back(s);
        w += s->w;
        h = std::max(h, s->h);
    }
    SDL_Surface* out = pieces.empty() ? nullptr : newArgb(w, h);
    int x = 0;
    for (SDL_Surface* s : pieces) {
        // Shorter runs are centred on the tallest: heights 20 and 16 put the second at y = 2. The
        // runs do not overlap, so a plain overwrite keeps their alpha as rendered.
        if (out) copyInto(s, out, x, (h - s->h) / 2, SDL_BLENDMODE_NONE);
        x += s->w;
        SDL_FreeSurface(s);
    }
    return out;
}

int32_t widestDigit(TTF_Font* font) {
    int32_t widest = 0;
    if (font)
        for (uint32_t d = '0'; d <= '9'; ++d) {
            int minx, maxx, miny, maxy, advance;
            if (TTF_GlyphMetrics32(font, d, &minx, &maxx, &miny, &maxy, &advance) == 0)
                widest = std::max(widest, advance);
        }
    // The minimum of 1 matters to styledRunsOf, where a fixedWidth of 0 marks a run that is not an
    // equal-width digit.
    return std::max(widest, 1);
}

// Runs hold an index instead of a font pointer because styledGlyphRuns opens the same file a
// second time with an outline.
std::vector<StyledRun> styledRunsOf(Assets& assets, const std::string& text, const TextStyle& style,
                                    int32_t pixelSize) {
    std::vector<StyledRun> runs;
    const std::vector<std::string>& list = assets.fontsForKind(style.fontKind);
    if (list.empty()) return runs;
    for (const GlyphCode& c : decodeGlyphCodes(text)) {
        bool digit = style.tabularDigits && c.value >= '0' && c.value <= '9';
        int32_t index = -1;
        if (c.value == 32 && !runs.empty()) {
            index = runs.back().fontIndex;
        } else {
            for (size_t i = 0; i < list.size() && index < 0; ++i)
                if (provides(assets.openFont(list[i], pixelSize, 0), c.value)) index = static_cast<int32_t>(i);
            if (index < 0) index = 0;
        }
        // An equal-width digit gets a run of its own, and the character after it starts another.
        // With one font, "HP 15/2" becomes "HP ", "1", "5", "/" and "2".
        if (digit || runs.empty() || runs.back().fontIndex != index || runs.back().fixedWidth != 0)
            runs.push_back({index, {}, 0});
        StyledRun& run = runs.back();
        run.text.append(text, c.start, c.length);
        if (digit) run.fixedWidth = widestDigit(assets.openFont(list[static_cast<size_t>(index)], pixelSize, 0));
    }
    return runs;
}

void applyTextGradient(SDL_Surface* surface, TextColor top, TextRgb bottom) {
    // The shifts below assume ARGB8888, so surfaces of other formats are left untouched.
    if (!surface || surface->format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_LockSurface(surface) != 0) return;
    const int h = surface->h;
    const int tops[3] = {top.r, top.g, top.b};
    const int bottoms[3] = {bottom.r, bottom.g, bottom.b};
    for (int row = 0; row < h; ++row) {
        // A single row takes the top colour, which also avoids dividing by zero. With five rows,
        // row 1 has t = 0.25, so a channel going from 200 to 100 gets the factor 175.
        float t = h < 2 ? 0.0f : static_cast<float>(row) / static_cast<float>(h - 1);
        uint32_t k[3];
        for (int ch = 0; ch < 3; ++ch)
            k[ch] = static_cast<uint32_t>(static_cast<int>(static_cast<float>(bottoms[ch] - tops[ch]) * t +
                                                           static_cast<float>(tops[ch]))) & 0xFF;
        // Rows are found by pitch, which may be larger than four bytes times the width.
        auto* px = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                               static_cast<size_t>(row) * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            uint32_t p = px[x];
            uint32_t r = ((p >> 16) & 0xFF) * k[0] / 255;
            uint32_t g = ((p >> 8) & 0xFF) * k[1] / 255;
            uint32_t b = (p & 0xFF) * k[2] / 255;
            px[x] = (p & 0xFF000000u) | r << 16 | g << 8 | b;
        }
    }
    SDL_UnlockSurface(surface);
}

SDL_Surface* styledGlyphRuns(Assets& assets, const std::string& text, const TextStyle& style, int32_t pixelSize,
                             int32_t outline) {
    const std::vector<std::string>& list = assets.fontsForKind(style.fontKind);
    if (list.empty()) return nullptr;
    std::vector<StyledRun> runs = styledRunsOf(assets, text, style, pixelSize);
    // The style's fill alpha is applied when drawing, never rendered in.
    SDL_Color fillColor = style.gradient ? SDL_Color{255, 255, 255, 255}
                                         : SDL_Color{style.color.r, style.color.g, style.color.b, 255};
    SDL_Color lineColor{style.outlineColor.r, style.outlineColor.g, style.outlineColor.b, style.outlineColor.a};
    // The surface may be wider than the advance: outline margins count in the surface only.
    struct Piece {
        SDL_Surface* surface;
        int32_t advance;
    };
    std::vector<Piece> pieces;
    int32_t total = 0, height = 0;
    for (const StyledRun& run : runs) {
        const std::string& path = list[static_cast<size_t>(run.fontIndex)];
        TTF_Font* f = assets.openFont(path, pixelSize, 0);
        if (!f) continue;
        SDL_Surface* piece = asArgb(TTF_RenderUTF8_Blended(f, run.text.c_str(), fillColor));
        if (!piece) continue;
        // Done before the outline is added, so the outline keeps its own colour. The fill was
        // rendered white, so multiplying yields exactly the gradient's colour.
        if (style.gradient) applyTextGradient(piece, style.color, style.gradientBottom);
        // Measured before the outline replaces the piece, so outlines do not push characters
        // apart.
        int32_t advance = run.fixedWidth ? run.fixedWidth : piece->w;
        bool outlined = false;
        if (outline >= 1) {
            if (TTF_Font* of = assets.openFont(path, pixelSize, outline)) {
                if (SDL_Surface* line = asArgb(TTF_RenderUTF8_Blended(of, run.text.c_str(), lineColor))) {
                    // The outlined rendering is larger by the outline on each side, so the fill
                    // goes in at that offset. If the outline font or its rendering is not
                    // available, the plain piece is used.
                    copyInto(piece, line, outline, outline, SDL_BLENDMODE_BLEND);
                    SDL_FreeSurface(piece);
                    piece = line;
                    outlined = true;
                }
            }
        }
        if (run.fixedWidth) {
            int w = run.fixedWidth + (outlined ? 2 * outline : 0);
            if (SDL_Surface* fixed = newArgb(w, piece->h)) {
                // Centres the digit in its cell. With fixedWidth 12 and outline 2 the cell is 16
                // wide, and a digit of 9 + 4 = 13 pixels starts at x = 1.
                copyInto(piece, fixed, (w - piece->w) / 2, 0, SDL_BLENDMODE_NONE);
                SDL_FreeSurface(piece);
                piece = fixed;
            }
        }
        pieces.push_back({piece, advance});
        total += advance;
        height = std::max(height, piece->h);
    }
    if (pieces.empty()) return nullptr;
    // The margins are added once for the whole line. Advances 30 and 20 with outline 2 give 54:
    // the second piece starts at 30 and its 24 pixels end at the edge.
    SDL_Surface* out = newArgb(total + 2 * outline, height);
    int32_t x = 0;
    for (const Piece& p : pieces) {
        // Neighbouring outline margins overlap, so pieces are blended; overwriting would let a
        // transparent margin erase part of the piece before.
        if (out) copyInto(p.surface, out, x, (height - p.surface->h) / 2, SDL_BLENDMODE_BLEND);
        x += p.advance;
        SDL_FreeSurface(p.surface);
    }
    return out;
}

}  // namespace kovrane
