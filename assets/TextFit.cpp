/*
 * Cuts and joins text at whole UTF-8 characters, asking the caller's measure function for every
 * width. wrapText takes the longest fitting prefix from fitByteCount, moves that break for spaces
 * and closing marks, and remembers recent results; reflowText works on characters alone, without
 * widths. The probe collects records of drawn and cut texts, and fitWithEllipsis reports to it
 * when a text is too wide. The wrap cache and the probe are unlocked statics shared by all
 * callers, so calls must stay on one thread.
 */
#include "assets/TextFit.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <string_view>

namespace kovrane {

namespace {

// End of the character that starts at i.
size_t nextCharEnd(const std::string& s, size_t i) {
    if (i >= s.size()) return s.size();
    // Moves at least one byte even from a stray continuation byte, so loops built on it always
    // advance.
    ++i;
    while (i < s.size() && isContinuation(static_cast<unsigned char>(s[i]))) ++i;
    return i;
}

// Marks that wrapText tries to keep off the start of a line. They are one or three bytes long,
// which is why markAt returns a length.
const std::string_view noLineStartMarks[] = {
    ".", ",", ")", "!", "?", ":", ";", "]",
    "\xE3\x80\x82",  // 。
    "\xEF\xBC\x8C",  // ，
    "\xEF\xBC\x89",  // ）
    "\xE3\x80\x81",  // 、
    "\xEF\xBC\x81",  // ！
    "\xEF\xBC\x9F",  // ？
};

// Length of the closing mark that begins s at pos, or 0.
size_t markAt(const std::string& s, size_t pos) {
    std::string_view rest = std::string_view(s).substr(std::min(pos, s.size()));
    for (std::string_view m : noLineStartMarks)
        if (rest.substr(0, m.size()) == m) return m.size();
    return 0;
}

// Code points after which reflowText keeps a line break instead of joining.
const uint32_t sentenceEnds[] = {0x002E, 0x0021, 0x003F, 0x003A, 0x0029, 0x005D, 0x3002, 0xFF01,
                                 0xFF1F, 0xFF1A, 0xFF09, 0x300D, 0x300F, 0x201D, 0x2026};

bool isCjkLetter(uint32_t cp) {
    // Hangul syllables, from U+AC00, lie outside these ranges, so reflowText joins Korean lines
    // with a space and Chinese ones without.
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF01 && cp <= 0xFF60);
}

// Code point of the character starting at i (a broken sequence gives its lead byte).
uint32_t decodeAt(const std::string& s, size_t i) {
    if (i >= s.size()) return 0;
    unsigned char c = static_cast<unsigned char>(s[i]);
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (extra == 0 || i + extra >= s.size()) return c;
    // The mask keeps the payload bits of the lead byte: with two bytes to follow it is 0x0F, so E3
    // 80 82 becomes 3, then 0xC0, then 0x3002.
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char d = static_cast<unsigned char>(s[i + k]);
        if (!isContinuation(d)) return c;
        cp = cp << 6 | (d & 0x3F);
    }
    return cp;
}

struct WrapEntry {
    std::string text;
    int32_t width;
    int32_t size;
    int64_t fontState;
    std::vector<std::string> lines;
};

std::deque<WrapEntry>& wrapCache() {
    static std::deque<WrapEntry> cache;
    return cache;
}

}  // namespace

std::string fitWithEllipsis(const std::string& text, int32_t width, int32_t size, const TextWidthFn& measure) {
    if (measure(text) <= width) return text;
    fitProbeNoteOverflow(text, width, size);
    size_t e = text.size();
    for (;;) {
        // Nothing is left to drop: the ellipsis is returned even if it is itself too wide.
        if (e == 0) return textEllipsis;
        size_t n = prevCharStart(text, e);
        // Spaces before the ellipsis are dropped from the candidate only; the next round goes on
        // from n. "ab cd" is tried as "ab c…" and then "ab…".
        size_t i = n;
        while (i > 0 && text[i - 1] == ' ') --i;
        std::string candidate = text.substr(0, i) + textEllipsis;
        if (measure(candidate) <= width) return candidate;
        e = n;
    }
}

std::string fitChatLine(const std::string& text, int32_t width, const TextWidthFn& measure) {
    size_t i = 0;
    for (;;) {
        if (i >= text.size()) return i > 0 ? std::string(textEllipsis) : text;
        // The ellipsis is measured from the first round, so the text comes back whole only if it
        // would fit with the ellipsis in front.
        std::string candidate = textEllipsis + text.substr(i);
        if (measure(candidate) <= width) return i == 0 ? text : candidate;
        i = nextCharEnd(text, i);
    }
}

uint64_t fitByteCount(const std::string& text, int32_t width, const TextWidthFn& measure) {
    // Boundaries after each whole character, made as the search needs them.
    std::vector<size_t> b{0};
    // Extends b up to the index and returns the index, capped at the last boundary: two three-byte
    // characters give b = 0, 3, 6, and upTo(16) returns 2.
    auto upTo = [&](size_t index) {
        while (b.size() <= index && b.back() < text.size()) b.push_back(nextCharEnd(text, b.back()));
        return std::min(index, b.size() - 1);
    };
    auto tooWide = [&](size_t index) { return measure(text.substr(0, b[index])) > width; };
    // lo is a count of characters known to fit, with 0 taken as fitting. hi doubles from 16 until
    // it is too wide, then the gap is halved. If 20 of 40 characters fit, 16 fits and 32 does not;
    // 24, 20, 22 and 21 are tried and b[20] is returned. This relies on longer prefixes not being
    // narrower.
    size_t lo = 0;
    size_t hi = upTo(16);
    for (;;) {
        if (tooWide(hi)) {
            while (hi - lo > 1) {
                size_t m = (lo + hi) / 2;
                if (tooWide(m))
                    hi = m;
                else
                    lo = m;
            }
            return b[lo];
        }
        if (b[hi] == text.size()) return text.size();
        lo = hi;
        hi = upTo(2 * hi);
    }
}

int64_t wrapFontState(int32_t size, int32_t minTextSize, float textScale, int32_t textLanguage, bool traditionalOn) {
    double px = static_cast<double>(std::max(size, minTextSize)) * textScale * 16 + 0.5;
    // Language and script take at most 127, below the factor 256, so the parts cannot overlap.
    // Size 16, minimum 12, scale 1.5, language 1 and traditional on give 384 x 256 + 2 + 1 =
    // 98307.
    return static_cast<int64_t>(px) * 256 + (textLanguage & 0x3F) * 2 + (traditionalOn ? 1 : 0);
}

std::vector<std::string> wrapText(const std::string& text, int32_t width, int32_t size, int64_t fontState,
                                  const TextWidthFn& measure) {
    std::deque<WrapEntry>& cache = wrapCache();
    // The measure function is not compared, so fontState must change whenever its widths do. A hit
    // does not move the entry, so the oldest result is dropped first, however often it is used.
    for (const WrapEntry& e : cache)
        if (e.width == width && e.size == size && e.fontState == fontState && e.text == text) return e.lines;

    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        size_t nl = text.find('\n', start);
        std::string rest = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        // An empty paragraph still makes a line: "a\n" gives "a" and "".
        if (rest.empty()) lines.emplace_back();
        while (!rest.empty()) {
            size_t count = fitByteCount(rest, width, measure);
            // A count of 0 would also erase nothing below and repeat the loop for ever.
            if (count == 0) count = rest.size();  // not even one character fits: overflow
            if (count < rest.size()) {
                if (rest[count] != ' ' && rest[count - 1] != ' ') {
                    // Break after the last space when the line stays at least 40 % full.
                    size_t t = rest.rfind(' ', count - 1);
                    // For width 200, a head of 80 up to the space is accepted; at 79 the word is
                    // cut where the width ends.
                    if (t != std::string::npos && t >= 1 &&
                        static_cast<int64_t>(measure(rest.substr(0, t))) * 10 >= static_cast<int64_t>(width) * 4)
                        count = t + 1;
                }
                size_t m = count;
                while (m < rest.size() && rest[m] == ' ') ++m;
                // The next line would begin with a closing mark, so the break moves back to take
                // something down with it.
                if (markAt(rest, m)) {
                    bool broke = false;
                    size_t b = count;
                    while (b > 0 && rest[b - 1] == ' ') --b;
                    if (b > 0) {
                        size_t s = rest.rfind(' ', b - 1);
                        // Steps back over one character, and further while that one is a mark too.
                        // A space is preferred: "ab cd" before "." breaks after "ab ", while three
                        // Chinese characters before a full stop send only the third down.
                        b = prevCharStart(rest, b);
                        while (b > 0 && markAt(rest, b)) b = prevCharStart(rest, b);
                        if (s != std::string::npos && s >= 1) {
                            count = s + 1;  // the last word goes down with the mark
                            broke = true;
                        } else if (b > 0) {
                            count = b;  // the last character goes down with the mark
                            broke = true;
                        }
                    }
                    if (!broke) {
                        // The marks stay on this line.
                        while (size_t len = markAt(rest, m)) {
                            m += len;
                            while (m < rest.size() && rest[m] == ' ') ++m;
                        }
                        count = m;
                    }
                }
            }
            // Lines are consecutive slices of the paragraph, spaces included, so joining them
            // gives it back unchanged.
            lines.push_back(rest.substr(0, count));
            rest.erase(0, count);
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }

    if (cache.size() >= wrapCacheMax) cache.pop_front();
    cache.push_back({text, width, size, fontState, lines});
    return lines;
}

std::string reflowText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        // A newline not directly followed by another is copied as it is; only a run starts the
        // joining below.
        if (!(text[i] == '\n' && i + 1 < n && text[i + 1] == '\n')) {
            out += text[i++];
            continue;
        }
        int newlines = 0;
        size_t k = i;
        for (; k < n && (text[k] == '\n' || text[k] == '\r'); ++k)
            if (text[k] == '\n') ++newlines;
        while (!out.empty() && out.back() == ' ') out.pop_back();
        uint32_t last = out.empty() ? 0 : decodeAt(out, prevCharStart(out, out.size()));
        while (k < n && text[k] == ' ') ++k;
        uint32_t next = k < n ? decodeAt(text, k) : 0;
        // "Hello\n\nworld" becomes "Hello world", while "Hello.\n\nWorld" keeps one newline. Four
        // or more newlines, or a run at either end of the text, also shrink to one.
        if (newlines >= 4 || out.empty() || k >= n)
            out += '\n';
        else if (std::find(std::begin(sentenceEnds), std::end(sentenceEnds), last) != std::end(sentenceEnds))
            out += '\n';
        else if (isCjkLetter(last) && isCjkLetter(next)) {
        } else
            out += ' ';
        i = k;
    }
    return out;
}

bool fitProbeEnvOn(const char* value) { return value && value[0] == '1'; }

FitProbe& fitProbe() {
    static FitProbe probe{fitProbeEnvOn(std::getenv("KOVRANE_FITPROBE")), {}};
    return probe;
}

bool fitProbeOn() { return fitProbe().on; }

std::vector<FitProbeRecord>& fitProbeRecords() { return fitProbe().records; }

void fitProbeNoteText(SDL_Renderer* renderer, uint8_t kind, const std::string& text, int32_t x, int32_t y,
                      int32_t w, int32_t h, int32_t size) {
    FitProbe& probe = fitProbe();
    if (!probe.on || !renderer || w <= 0 || h <= 0 || probe.records.size() >= fitProbeRecordMax) return;
    SDL_Rect rect{x, y, w, h};
    // Only the part inside the clip rectangle is noted, and a text clipped away entirely leaves no
    // record.
    if (SDL_RenderIsClipEnabled(renderer)) {
        SDL_Rect clip;
        SDL_RenderGetClipRect(renderer, &clip);
        SDL_Rect both;
        if (!SDL_IntersectRect(&rect, &clip, &both)) return;
        rect = both;
    }
    SDL_Rect view;
    SDL_RenderGetViewport(renderer, &view);
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer, &sx, &sy);
    // The viewport offset is in the same unscaled units as the box, so it is added before scaling:
    // offset 10, x 5 and scale 2 give 30.
    probe.records.push_back({kind, text, (view.x + rect.x) * sx, (view.y + rect.y) * sy, rect.w * sx, rect.h * sy,
                             size});
}

void fitProbeNoteOverflow(const std::string& text, int32_t width, int32_t size) {
    FitProbe& probe = fitProbe();
    if (!probe.on) return;
    // The place of drawing is not known here, so the position stays 0 and w holds the width the
    // text had to fit.
    probe.records.push_back({'C', text, 0, 0, static_cast<float>(width), 0, size});
}

}  // namespace kovrane
