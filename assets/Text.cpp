// Text drawing and measuring: every string converted for display, rendered
// once per key into a texture, cached, and drawn through the dim-and-fade
// wrappers. Widths are measured by rendering and cached apart.

#include "assets/Text.h"

#include "assets/Assets.h"
#include "assets/Draw.h"
#include "assets/GlyphRun.h"
#include "assets/TextFit.h"
#include "core/Clock.h"
#include "core/FrameRecord.h"
#include "core/Game.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace kovrane {

namespace {

// Box of the pixels with alpha >= 61, right and bottom exclusive; all 0 when there are none.
void findInk(SDL_Surface* surface, TextTexture& entry) {
    // A packed 32-bit format puts alpha in the top byte of each pixel word, whatever format the
    // glyph surface had. When the conversion fails, the entry keeps its zero box.
    SDL_Surface* copy = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
    if (!copy) return;
    int left = copy->w, top = copy->h, right = 0, bottom = 0;
    if (SDL_LockSurface(copy) == 0) {
        for (int y = 0; y < copy->h; ++y) {
            // The pitch counts bytes and can be larger than four times the width, so the row is
            // found on the byte pointer before the cast.
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(copy->pixels) +
                                                                static_cast<size_t>(y) * copy->pitch);
            for (int x = 0; x < copy->w; ++x) {
                if ((row[x] >> 24) < 61) continue;
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x + 1);
                bottom = std::max(bottom, y + 1);
            }
        }
        SDL_UnlockSurface(copy);
    }
    SDL_FreeSurface(copy);
    // With no pixel over the threshold, right and bottom are still 0 and the test fails, so the
    // entry's zeros stay.
    if (right > left && bottom > top) {
        entry.inkLeft = left;
        entry.inkTop = top;
        entry.inkRight = right;
        entry.inkBottom = bottom;
    }
}

void drawAt(SDL_Renderer* renderer, SDL_Texture* texture, int32_t x, int32_t y, int32_t w, int32_t h) {
    SDL_Rect dst{x, y, w, h};
    renderCopy(renderer, texture, nullptr, &dst);
}

}  // namespace

// The caller keeps scratch alive for as long as it uses the result, since the reference may point
// into it.
const std::string& Assets::toTraditional(const std::string& text, std::string& scratch) {
    return kovrane::toTraditional(traditionalState, text, scratch);
}

void Assets::protectName(const std::string& name) { kovrane::protectName(traditionalState, name); }

// The entries hold raw pointers and free nothing themselves, so each texture is destroyed before
// the map is cleared. Pointers handed out by styledTextTexture are dead afterwards. The width
// caches are left alone.
void Assets::dropTextTextures() {
    for (auto& [key, entry] : textTextures)
        if (entry.texture) frameRecord::destroyTexture(entry.texture);
    textTextures.clear();
}

// Before a new entry: above the limit, drop every entry unused for longer than the age.
static void sweepTextTextures(Assets& assets) {
    // Up to the limit even old entries stay. Above it, entries used within the age survive, so the
    // map can remain larger than the limit. The unsigned subtraction stays right when the tick
    // counter wraps: now 5 and lastUse 0xFFFFFFFF give an age of 6.
    if (assets.textTextures.size() <= textTextureSweepAbove) return;
    uint32_t now = clock::ticks();
    for (auto it = assets.textTextures.begin(); it != assets.textTextures.end();) {
        if (now - it->second.lastUse > textTextureMaxAgeMs) {
            if (it->second.texture) frameRecord::destroyTexture(it->second.texture);
            it = assets.textTextures.erase(it);
        } else {
            ++it;
        }
    }
}

// "size|language|rrggbbaa|", the head of a text texture's key; written by hand, as it is made for every text
// drawn in every frame.
static std::string textKeyHead(int32_t size, int32_t language, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    // The longest head takes 33 characters: two numbers of up to 11, eight hex digits and three
    // bars. Twelve characters always hold an int32_t, so the to_chars error code needs no check.
    char head[48];
    char* end = std::to_chars(head, head + 12, size).ptr;
    *end++ = '|';
    end = std::to_chars(end, end + 12, language).ptr;
    *end++ = '|';
    static constexpr char digits[] = "0123456789abcdef";
    // High digit first: size 24, language 1 and opaque white give "24|1|ffffffff|".
    for (uint8_t v : {r, g, b, a}) {
        *end++ = digits[v >> 4];
        *end++ = digits[v & 15];
    }
    *end++ = '|';
    return std::string(head, end);
}

// Draws at logical position x, y, where x is the left edge or, with centre, the middle. Returns
// the logical width, or 0 when the text is empty or has no texture. The shadow is the same texture
// drawn again in black, so it needs no second cache entry.
int32_t Assets::drawText(const std::string& text, int32_t x, int32_t y, uint32_t color, int32_t size, bool centre,
                         bool shadow) {
    std::string scratch;
    const std::string& t = toTraditional(text, scratch);
    if (t.empty()) return 0;
    const int32_t p = pixelSize(size);
    const uint8_t r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF, a = color >> 24;
    // The key holds the pixel size, so logical sizes that come to the same pixels share one
    // texture. The text added to it is the converted one, so the two scripts of a string get
    // separate entries wherever they differ.
    std::string key = textKeyHead(p, textLanguage, r, g, b, a);
    key += t;
    auto it = textTextures.find(key);
    if (it == textTextures.end()) {
        // The sweep erases entries, so it runs before the new one goes in; the new entry's lastUse
        // is still 0 and would look old.
        sweepTextTextures(*this);
        TextTexture entry;
        if (SDL_Surface* s = plainGlyphRuns(*this, t, p, SDL_Color{r, g, b, a})) {
            entry.texture = renderer ? SDL_CreateTextureFromSurface(renderer, s) : nullptr;
            entry.width = s->w;
            entry.height = s->h;
            // An entry made while the probe was off keeps a zero box, and the probe step at the
            // end then passes over it.
            if (fitProbeOn()) findInk(s, entry);
            SDL_FreeSurface(s);
        }
        // Stored even when rendering failed: the null texture stops the same text from being
        // rendered again on every draw.
        it = textTextures.emplace(std::move(key), entry).first;
    }
    TextTexture& e = it->second;
    e.lastUse = clock::ticks();
    if (!e.texture) return 0;
    const int32_t w = logicalLength(e.width), h = logicalLength(e.height);
    if (centre) x -= w / 2;
    if (shadow) {
        // The modulation belongs to the cached texture, not to one draw. It is set back to white
        // and 255 after the shadow, or the text itself and later draws of this entry would come
        // out black or faint.
        SDL_SetTextureColorMod(e.texture, 0, 0, 0);
        // The shadow's alpha modulation follows the text: 255 gives 200, and 128 gives 100.
        SDL_SetTextureAlphaMod(e.texture, static_cast<uint8_t>(a * 200 / 255));
        // The ring is four more black copies, one unit to each side, drawn before the text so that
        // the text covers them.
        if (outlineRing) {
            drawAt(renderer, e.texture, x - 1, y, w, h);
            drawAt(renderer, e.texture, x + 1, y, w, h);
            drawAt(renderer, e.texture, x, y - 1, w, h);
            drawAt(renderer, e.texture, x, y + 1, w, h);
        }
        drawAt(renderer, e.texture, x + 1, y + 1, w, h);
        SDL_SetTextureColorMod(e.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(e.texture, 255);
    }
    if (a != 255) {
        SDL_SetTextureAlphaMod(e.texture, a);
        drawAt(renderer, e.texture, x, y, w, h);
        SDL_SetTextureAlphaMod(e.texture, 255);
    } else {
        drawAt(renderer, e.texture, x, y, w, h);
    }
    // The ink box is in texture pixels and is divided by the scale to get logical units. At scale
    // 1.5, ink from 4 to 31 is noted at x + 2 with width 18. Text at alpha 40 or below is not
    // noted.
    if (fitProbeOn() && a > 40 && e.inkRight > e.inkLeft && e.inkBottom > e.inkTop) {
        const float s = textScale;
        fitProbeNoteText(renderer, 'T', t, x + static_cast<int32_t>(std::floor(e.inkLeft / s)),
                         y + static_cast<int32_t>(std::floor(e.inkTop / s)),
                         std::max(1, static_cast<int32_t>(std::ceil((e.inkRight - e.inkLeft) / s))),
                         std::max(1, static_cast<int32_t>(std::ceil((e.inkBottom - e.inkTop) / s))), size);
    }
    return w;
}

// The cache keeps ownership of the returned texture: callers must not destroy it, nor hold it past
// a later text call, which may sweep it. The three sizes are logical, and all 0 whenever null is
// returned.
SDL_Texture* Assets::styledTextTexture(const std::string& text, const TextStyle& style, int32_t& width,
                                       int32_t& height, int32_t& pad) {
    width = height = pad = 0;
    std::string scratch;
    const std::string& t = toTraditional(text, scratch);
    if (t.empty()) return nullptr;
    const int32_t p = pixelSize(style.size);
    // A wanted outline never rounds away: width 1 at scale 0.4 rounds to 0 and is raised to 1
    // texture pixel.
    const int32_t o = style.outlineWidth < 1
                          ? 0
                          : std::max(1, static_cast<int32_t>(std::lround(style.outlineWidth * textScale)));
    char head[160];
    // The leading S keeps these keys apart from drawText's, which begin with a number. The alpha
    // of the fill colour is left out because it is applied at draw time, so a fading text reuses
    // one texture.
    std::snprintf(head, sizeof head, "S%d|%d|%d|%d|%02x%02x%02x|%d|%02x%02x%02x%02x|%d|%d|%02x%02x%02x|",
                  style.fontKind, p, o, textLanguage, style.color.r, style.color.g, style.color.b,
                  style.tabularDigits, style.outlineColor.r, style.outlineColor.g, style.outlineColor.b,
                  style.outlineColor.a, style.gradient, o, style.gradientBottom.r, style.gradientBottom.g,
                  style.gradientBottom.b);
    std::string key = head + t;
    auto it = textTextures.find(key);
    if (it == textTextures.end()) {
        sweepTextTextures(*this);
        TextTexture entry;
        if (SDL_Surface* s = styledGlyphRuns(*this, t, style, p, o)) {
            entry.texture = renderer ? SDL_CreateTextureFromSurface(renderer, s) : nullptr;
            if (entry.texture) SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
            entry.width = s->w;
            entry.height = s->h;
            SDL_FreeSurface(s);
        }
        it = textTextures.emplace(std::move(key), entry).first;
    }
    TextTexture& e = it->second;
    e.lastUse = clock::ticks();
    if (!e.texture) return nullptr;
    width = logicalLength(e.width);
    height = logicalLength(e.height);
    pad = logicalLength(o);
    return e.texture;
}

int32_t Assets::drawStyledText(const std::string& text, int32_t x, int32_t y, const TextStyle& style) {
    int32_t d = 0;
    // In language 1 the text is raised by a share of its size: at size 20 by 7 for font kind 4, by
    // 3 for the other kinds, and not at all for kind 5.
    if (textLanguage == 1) d = style.fontKind == 5 ? 0 : style.fontKind == 4 ? 37 * style.size / 100
                                                                              : 18 * style.size / 100;
    int32_t w = 0, h = 0, pad = 0;
    SDL_Texture* tex = styledTextTexture(text, style, w, h, pad);
    if (!tex) return 0;
    // Alignment and the returned width ignore the outline. With w 64 and pad 2, W is 60; centred
    // on 100, x becomes 70 and the texture is drawn from 68, so its middle is still at 100.
    const int32_t W = w - 2 * pad;
    if (style.align == textAlignCentre) x -= W / 2;
    else if (style.align == textAlignRight) x -= W;
    if (style.color.a != 255) {
        SDL_SetTextureAlphaMod(tex, style.color.a);
        drawAt(renderer, tex, x - pad, y - d - pad, w, h);
        SDL_SetTextureAlphaMod(tex, 255);
    } else {
        drawAt(renderer, tex, x - pad, y - d - pad, w, h);
    }
    // Styled entries have no ink box, so the noted one is estimated: it starts 18 % down the
    // unpadded height and covers 70 % of it. For h 24 and pad 2 that is 3 down and 14 high.
    if (fitProbeOn() && style.color.a > 40)
        fitProbeNoteText(renderer, 'T', text, x, y - d + (h - 2 * pad) * 18 / 100, W,
                         std::max(1, (h - 2 * pad) * 70 / 100), style.size);
    return W;
}

int32_t Assets::measureText(const std::string& text, int32_t size) {
    std::string scratch;
    const std::string& t = toTraditional(text, scratch);
    if (t.empty()) return 0;
    const int32_t p = pixelSize(size);
    // Colour does not change the width, so it is not in the key. The stored value is in texture
    // pixels and becomes logical on return; a text that could not be rendered is stored as 0.
    std::string key = std::to_string(p) + "|" + std::to_string(textLanguage) + "|" + t;
    auto it = textWidths.find(key);
    if (it == textWidths.end()) {
        if (textWidths.size() > textWidthMax) textWidths.clear();
        int32_t w = 0;
        if (SDL_Surface* s = plainGlyphRuns(*this, t, p, SDL_Color{255, 255, 255, 255})) {
            w = s->w;
            SDL_FreeSurface(s);
        }
        it = textWidths.emplace(std::move(key), w).first;
    }
    return logicalLength(it->second);
}

int32_t Assets::measureStyledText(const std::string& text, const TextStyle& style) {
    std::string scratch;
    const std::string& t = toTraditional(text, scratch);
    if (t.empty()) return 0;
    const int32_t p = pixelSize(style.size);
    char head[64];
    // Outline, colours, gradient and alignment are not in the key, because the width is measured
    // with outline and gradient switched off. Like drawStyledText's result, it leaves the outline
    // out.
    std::snprintf(head, sizeof head, "S%d|%d|%d|%d|", style.fontKind, p, textLanguage, style.tabularDigits);
    std::string key = head + t;
    auto it = textWidths.find(key);
    if (it == textWidths.end()) {
        if (textWidths.size() > textWidthMax) textWidths.clear();
        TextStyle plain = style;
        plain.size = std::max(style.size, minTextSize);
        plain.outlineWidth = 0;
        plain.gradient = 0;
        int32_t w = 0;
        if (SDL_Surface* s = styledGlyphRuns(*this, t, plain, p, 0)) {
            w = s->w;
            SDL_FreeSurface(s);
        }
        it = textWidths.emplace(std::move(key), w).first;
    }
    return logicalLength(it->second);
}

int32_t Assets::fontAscent(int32_t size) {
    const int32_t p = pixelSize(size);
    // Language and pixel size share one number, distinct as long as the language is 0 to 3:
    // language 1 at 24 pixels gives 97.
    const int32_t key = textLanguage + 4 * p;
    auto it = ascents.find(key);
    if (it == ascents.end()) {
        TTF_Font* f = font(p);
        // The fallback is not stored, so the next call tries the font again.
        if (!f) return std::max(size, minTextSize);
        it = ascents.emplace(key, TTF_FontAscent(f)).first;
    }
    return logicalLength(it->second);
}

// The key also holds the pixel size, the language and the script, so a width
// measured before a language switch or a window resize is not handed out after it.
int32_t Game::cachedTextWidth(const std::string& text, int32_t size) {
    // Keyed by the text before conversion, so a hit skips even that step; this is why the script
    // switch has to be in the key.
    std::string key = std::to_string(size) + "|" + std::to_string(assets.pixelSize(size)) + "|" +
                      std::to_string(assets.textLanguage) + "|" + std::to_string(assets.traditionalOn) + "|" + text;
    if (auto it = assets.textWidthCache.find(key); it != assets.textWidthCache.end()) return it->second;
    if (assets.textWidthCache.size() > cachedTextWidthMax) assets.textWidthCache.clear();
    int32_t w = assets.measureText(text, size);
    assets.textWidthCache.emplace(std::move(key), w);
    return w;
}

std::string fitWithEllipsis(Assets& assets, const std::string& text, int32_t width, int32_t size) {
    // The extra argument selects the overload in TextFit. Each candidate it tries is measured
    // through textWidths, so fitting the same text again costs lookups, not rendering.
    return fitWithEllipsis(text, width, size, [&](const std::string& s) { return assets.measureText(s, size); });
}

std::string fitChatLine(Assets& assets, const std::string& text, int32_t width, int32_t size) {
    return fitChatLine(text, width, [&](const std::string& s) { return assets.measureText(s, size); });
}

uint64_t fitByteCount(Assets& assets, const std::string& text, int32_t width, int32_t size) {
    // The count is in bytes of the text as passed, not of the converted form, which exists only
    // inside measureText.
    return fitByteCount(text, width, [&](const std::string& s) { return assets.measureText(s, size); });
}

std::vector<std::string> wrapText(Assets& assets, const std::string& text, int32_t width, int32_t size) {
    // The state has to cover what the measured widths depend on besides the text, since wrapText
    // returns remembered lines without measuring.
    int64_t state =
        wrapFontState(size, assets.minTextSize, assets.textScale, assets.textLanguage, assets.traditionalOn != 0);
    return wrapText(text, width, size, state, [&](const std::string& s) { return assets.measureText(s, size); });
}

}  // namespace kovrane
