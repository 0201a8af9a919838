// Hit-feel numbers: a floating text with a kind pops in large, settles, rises on an eased curve,
// scatters sideways, pushes the older numbers of its entity up and fades while shrinking. Drawn in
// the game font, or in digit pictures when hitfeel.ini asks for them.

#include "assets/Draw.h"
#include "core/Language.h"
#include "combat/HitFeel.h"
#include "core/Game.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kovrane::HitFeel {

namespace {

// Rows are indexed by kind minus 1, so their order is fixed and a further kind needs both a row
// here and a wider range check in numberStyle.
constexpr NumberStyle numberStyles[] = {
    {{255, 255, 255}, {225, 228, 240}, 22},  // 1 own hit
    {{255, 150, 60}, {240, 55, 30}, 31},     // 2 own critical hit (fill and size from the tuning)
    {{255, 110, 120}, {225, 40, 60}, 22},    // 3 damage to the own character
    {{190, 230, 255}, {110, 180, 255}, 24},  // 4 damage to another
    {{255, 200, 70}, {255, 110, 20}, 34},    // 5 special hit
    {{160, 255, 160}, {60, 215, 90}, 22},    // 6 heal
    {{190, 190, 205}, {150, 150, 165}, 16},  // 7 plain (miss)
};

// The clamp comes first because converting a float outside the byte's range is undefined.
// Fractions are cut off, so 254.9 gives 254.
uint8_t colourByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f)); }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

NumberStyle numberStyle(int32_t kind) {
    if (kind < 1 || kind > 7) kind = 1;
    NumberStyle s = numberStyles[kind - 1];
    if (kind == 2) {
        s.fill[0] = colourByte(params[NumCritR]);
        s.fill[1] = colourByte(params[NumCritG]);
        s.fill[2] = colourByte(params[NumCritB]);
        // The base of 22 equals the size of an ordinary own hit, so a scale of 1.5 gives 33.
        s.size = static_cast<int32_t>(std::lround(22 * params[NumCritScale]));
    }
    return s;
}

std::string shortNumber(int64_t a, int32_t language) {
    char buf[64];
    if (a >= 100000000)
        std::snprintf(buf, sizeof buf, "%.1f%s", static_cast<double>(a) / 1e8, pickLanguage(language, "억", "亿"));
    else if (a < 100000)
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(a));
    else
        std::snprintf(buf, sizeof buf, "%.1f%s", static_cast<double>(a) / 1e4, pickLanguage(language, "만", "万"));
    std::string s = buf;
    // A whole count of the unit drops its ".0".
    const size_t dot = s.find(".0");
    // The byte after ".0" must have its high bit set, as the first byte of a UTF-8 unit does, so
    // "12.0만" becomes "12만".
    if (dot != std::string::npos && dot + 2 < s.size() && (static_cast<unsigned char>(s[dot + 2]) & 0x80))
        s.erase(dot, 2);
    return s;
}

// Other characters are skipped rather than ending the number, so "-1,234" gives 1234.
int64_t amountInText(const std::string& text) {
    int64_t value = 0;
    bool any = false;
    for (char c : text) {
        if (!isDigit(c)) continue;
        // Stopping above 10^12 keeps the multiplication well inside 64 bits. The value is already
        // over the final cap, so the digits left unread cannot change the result.
        if (value > 1000000000000LL) break;
        value = value * 10 + (c - '0');
        any = true;
    }
    return any ? std::min<int64_t>(value, 2000000000) : -1;
}

// This overwrites the text's age, life, seed, side and size, so a caller's own changes to them
// must come afterwards. A kind of 0 or less leaves the text untouched.
void spawnNumber(Game& g, FloatingText& t, int32_t kind, int32_t amount) {
    if (kind <= 0) return;
    int64_t a = amount;
    if (a < 0) a = amountInText(t.text);
    HitFeelTarget* record = targetRecord(g, t.entityId, true);
    t.kind = kind;
    t.age = 0;  // a number never waits for its turn
    t.life = params[NumLifeMs];
    // The seed is an angle within one turn that numberPose feeds to its sines, so a number keeps
    // the same scatter throughout its life. Double precision preserves small time differences when
    // the clock value is large.
    t.seed = static_cast<float>(std::fmod(static_cast<double>(g.now) * 17.3 + static_cast<double>(t.entityId) * 0.37,
                                          6.2832));
    if (t.seed < 0) t.seed += 6.2832f;  // large ids are negative on our side of the wire
    if (record) {
        // The parity of the entity's counter alternates the side between successive numbers. Side
        // 0, used without a record, cancels the sideways term in numberPose.
        const int32_t c = record->scatter;
        t.side = (c & 1) ? 1 : -1;
        record->scatter = c + 1;
    } else {
        t.side = 0;
    }
    t.size = numberStyle(kind).size;
    const float size = static_cast<float>(t.size);
    // Each older number's target grows by 0.95 of the new size, up to three sizes: with size 22 it
    // goes 20.9, 41.8, 62.7, then 66. A smaller newcomer can lower a target, but slideStacked
    // moves numbers only upward, so none drops back.
    for (FloatingText& other : g.combat.floatingTexts)
        if (&other != &t && other.entityId == t.entityId && other.kind != 0)
            other.pushTarget = std::min(3 * size, 0.95f * size + other.pushTarget);
    if (kind == 5) t.life = params[NumLifeMs] + 0.3f;
    if (a > 999) {
        if (kind == 7) return;
        // Only the span from the first to the last digit is replaced, which keeps a leading minus
        // or trailing text: "-123456" becomes "-12.3만".
        const size_t first = t.text.find_first_of("0123456789");
        const size_t last = t.text.find_last_of("0123456789");
        if (first != std::string::npos)
            t.text = t.text.substr(0, first) + shortNumber(a, g.language) + t.text.substr(last + 1);
    }
    if (kind == 2) t.text += "!";
}

void showQueuedHit(Game& g, const QueuedHit& hit) {
    const int32_t target = static_cast<int32_t>(hit.target);
    const bool own = target == g.ownId;
    const bool critical = hit.flags & 2;
    const std::string text = (own ? "-" : "") + std::to_string(hit.amount);
    uint32_t colour = packTextColor(255, 255, 255);
    if (own)
        colour = packTextColor(255, 90, 80);
    else if (critical)
        colour = packTextColor(colourByte(params[NumCritR]), colourByte(params[NumCritG]), colourByte(params[NumCritB]));
    g.addFloatingText(target, text, colour, critical ? 26 : 20);
    // The reference is to the entry just appended, so nothing may add to the list before the last
    // use of it.
    FloatingText& t = g.combat.floatingTexts.back();
    // When the target no longer exists, the number is placed at the position stored with the hit.
    if (!g.entities.count(target)) {
        t.x = hit.x;
        t.y = hit.y;
    }
    // Being the target outranks a critical flag, so a critical blow to the own character is still
    // kind 3.
    spawnNumber(g, t, own ? 3 : critical ? 2 : 1, hit.amount);
    if (hit.lethal) {
        // The hold must follow spawnNumber, which resets the life. It is added to the life too
        // because numberPose subtracts it again, leaving the fade its full time.
        t.hold = params[KillHoldMs];
        t.life += params[KillHoldMs];
    }
}

NumberPose numberPose(const FloatingText& n, int32_t ownId) {
    const float g = n.age;
    // Animation time freezes at 0.3 s for the length of the hold. With a hold of 0.5, ages 0.3 to
    // 0.8 all give 0.3, and age 1.0 gives 0.5.
    const float t = g <= 0.3f ? g : std::max(g - n.hold, 0.3f);
    const float L = std::max(n.life - n.hold, 0.05f);
    // Limiting the pop to half the life leaves the rise at least the other half.
    const float P = std::clamp(params[NumPopMs], 0.0f, L / 2);
    const float F = L * std::clamp(params[NumFadeAtPct], 0.05f, 0.98f);
    NumberPose pose;
    const float b = P > 0 ? std::clamp(t / P, 0.0f, 1.0f) : 1.0f;
    // The scale eases from NumPop to 1, fast at first: starting at 1.8, it is already 1.2 halfway
    // through the pop.
    pose.scale = params[NumPop] + (1 - params[NumPop]) * (1 - (1 - b) * (1 - b));
    const float m = std::clamp((t - P) / std::max(L - P, 0.01f), 0.0f, 1.0f);
    // The cubic ease covers 87.5% of the rise in the first half of its time.
    pose.rise = params[NumRisePx] * (1 - (1 - m) * (1 - m) * (1 - m));
    const float a = t >= F ? std::clamp((t - F) / std::max(L - F, 0.01f), 0.0f, 1.0f) : 0.0f;
    pose.alpha = 1 - a;
    pose.scale *= 1 - 0.35f * a;
    if (n.kind == 2 && t < 0.2f && params[NumJitterPx] > 0) {
        const float k = (1 - t / 0.2f) * params[NumJitterPx];
        pose.x = std::sin(90 * t + n.seed) * k;
        pose.y = std::cos(1.7f * n.seed + 70 * t) * k;
    }
    // The seed picks a distance between 45% and 100% of the scatter setting.
    const float u = ((std::sin(3.1f * n.seed) * 0.5f + 0.5f) * 0.55f + 0.45f) * params[NumScatterPx];
    pose.x += static_cast<float>(n.side) * u;
    pose.y -= 3 * std::cos(2.3f * n.seed) + n.pushUp;
    // Here x is assigned, not added to, so side scatter and critical jitter are dropped and these
    // numbers stay left of the anchor.
    if (n.kind == 3 || (n.entityId == ownId && n.kind != 5)) {
        pose.x = -26 - 0.4f * u;
        pose.y -= 8;
    }
    if (n.kind == 5) {
        pose.x = -24;
        pose.y -= 28;
    }
    return pose;
}

void slideStacked(Game& g, float dt) {
    // Each frame covers a share of the remaining distance. The extra half pixel below makes the
    // slide reach its target instead of only approaching it.
    const float s = std::min(dt / std::max(params[NumStackMs], 0.01f), 1.0f);
    for (FloatingText& t : g.combat.floatingTexts)
        if (t.pushTarget > t.pushUp) t.pushUp = std::min(t.pushUp + (t.pushTarget - t.pushUp) * s + 0.5f, t.pushTarget);
}

void drawCritLabel(Game& g, const FloatingText& n, int32_t x, int32_t top, float scale, uint8_t alpha) {
    const NumberStyle st = numberStyle(n.kind);
    TextStyle style;
    style.fontKind = 4;
    style.size = n.size;
    style.color = {st.fill[0], st.fill[1], st.fill[2], 255};
    style.outlineWidth = n.size >= 28 ? 3 : 2;
    style.outlineColor = {25, 8, 20, 235};
    style.align = textAlignLeft;
    int32_t w = 0, h = 0, pad = 0;
    SDL_Texture* tex = g.assets.styledTextTexture(n.text, style, w, h, pad);
    if (!tex) return;
    const float W = static_cast<float>(w) * scale, H = static_cast<float>(h) * scale;
    // Scaling happens around the middle of the unpadded text, so a pop does not shift it: with h
    // 40, pad 4 and scale 1.5, y is top + 16 - 30.
    const SDL_FRect dst{static_cast<float>(x) - W / 2,
                        static_cast<float>(top) + static_cast<float>(h - 2 * pad) / 2 - H / 2, W, H};
    // The shadow: the same text in the kind's shadow colour, just below.
    TextStyle shadowStyle = style;
    shadowStyle.color = {st.shadow[0], st.shadow[1], st.shadow[2], 255};
    shadowStyle.outlineColor = shadowStyle.color;
    int32_t sw = 0, sh = 0, spad = 0;
    if (SDL_Texture* shadow = g.assets.styledTextTexture(n.text, shadowStyle, sw, sh, spad)) {
        const SDL_FRect sd{dst.x + scale, dst.y + 2 * scale, W, H};
        SDL_SetTextureAlphaMod(shadow, static_cast<uint8_t>(alpha * 200 / 255));
        renderCopyF(g.renderer, shadow, nullptr, &sd);
        // Alpha modulation stays on an SDL texture, so it is restored in case the same texture is
        // drawn again.
        SDL_SetTextureAlphaMod(shadow, 255);
    }
    SDL_SetTextureAlphaMod(tex, alpha);
    renderCopyF(g.renderer, tex, nullptr, &dst);
    SDL_SetTextureAlphaMod(tex, 255);
    if (n.kind != 2) return;

    TextStyle labelStyle;
    labelStyle.fontKind = 4;
    labelStyle.size = 12;
    labelStyle.color = {st.shadow[0], st.shadow[1], st.shadow[2], 255};
    labelStyle.outlineWidth = 2;
    labelStyle.outlineColor = {25, 8, 20, 235};
    int32_t lw = 0, lh = 0, lpad = 0;
    SDL_Texture* label = g.assets.styledTextTexture(pickLanguage(g.language, "치명", "暴击"), labelStyle, lw, lh, lpad);
    if (!label) return;
    const float s = std::min(scale, 1.2f);
    const float LW = static_cast<float>(lw) * s, LH = static_cast<float>(lh) * s;
    // The label is centred a fifth of the way along the number and overlaps its top edge by 45% of
    // the label's height.
    const SDL_FRect ld{dst.x + W * 0.2f - LW / 2, dst.y - LH * 0.55f, LW, LH};
    SDL_SetTextureAlphaMod(label, alpha);
    renderCopyF(g.renderer, label, nullptr, &ld);
    SDL_SetTextureAlphaMod(label, 255);
}

bool drawSpriteDigits(Game& g, const FloatingText& n, int32_t x, int32_t top, int32_t size, uint32_t colour) {
    int32_t digits = 0;
    // The whole text is checked before anything is drawn. A minus is accepted but takes no cell,
    // while a unit or "!" makes the function refuse.
    for (char c : n.text) {
        if (isDigit(c))
            ++digits;
        else if (c != '-')
            return false;
    }
    if (digits == 0) return false;
    const bool bigSet = n.kind == 2 || n.kind == 5;
    const int32_t cellW = size * 8 / 12;
    // Cells are two thirds as wide as high, and the row is centred on x: three digits of size 24
    // start at x - 24.
    int32_t left = x - digits * cellW / 2;
    const uint8_t r = colour & 0xFF, gr = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF, a = colour >> 24;
    for (char c : n.text) {
        if (c == '-') continue;
        char name[48];
        // Digit 7 is f007 in the set for kinds 2 and 5, and f019 in the other, which is the only
        // one tinted with the colour.
        std::snprintf(name, sizeof name, "ui_res/nRes/number/f%03d.png", (bigSet ? 0 : 12) + (c - '0'));
        Picture* p = g.assets.textureNotUrgent(name);
        if (!p || !p->texture) return false;
        if (!bigSet) SDL_SetTextureColorMod(p->texture, r, gr, b);
        SDL_SetTextureAlphaMod(p->texture, a);
        drawPictureRect(g.renderer, p->texture, nullptr, SDL_Rect{left, top, cellW, size});
        SDL_SetTextureColorMod(p->texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(p->texture, 255);
        left += cellW;
    }
    return true;
}

}  // namespace kovrane::HitFeel
