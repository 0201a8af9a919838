#include "assets/Assets.h"
#include "assets/Draw.h"
#include "core/Game.h"
#include "hud/HudBanner.h"
#include "hud/HudTicker.h"
#include "ui/Fill.h"
#include "ui/Present.h"
#include "ui/Widgets.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

// Server announcements in the banner area: the scrolling ticker and the centre notices.
namespace kovrane {

namespace hud {

bool queueTickerText(std::vector<TimedText>& ticker, const std::string& text) {
    if (text.empty()) return false;
    for (const TimedText& t : ticker)
        if (t.text == text) return false;
    ticker.push_back({text, -1});
    if (ticker.size() > maxTickerTexts) ticker.erase(ticker.begin() + 1);
    return true;
}

float tickerPassSeconds(int32_t stripWidth, int32_t textWidth) {
    return static_cast<float>(stripWidth + textWidth) / tickerSpeed;
}

float tickerFade(float t, float pass) { return std::min({1.0f, 3 * t, 3 * (2 * pass - t)}); }

int32_t tickerTextX(int32_t x, int32_t w, int32_t textWidth, float t) {
    const double span = std::max(1, w + textWidth);
    return x + w - static_cast<int32_t>(std::fmod(static_cast<double>(tickerSpeed) * t, span));
}

float centreNoticeFade(float t) { return std::min({1.0f, 4 * t, 2 * (centreNoticeSeconds - t)}); }

int32_t centreNoticeLift(float t) { return static_cast<int32_t>((1 - std::min(4 * t, 1.0f)) * 8); }

}  // namespace hud

namespace {
uint8_t alphaOf(float scale, float fade) { return static_cast<uint8_t>(std::clamp(scale * fade, 0.0f, 255.0f)); }
}  // namespace

void Game::queueTicker(const std::string& text) { hud::queueTickerText(hud.ticker, text); }

void Game::drawTicker() {
    if (hud.ticker.empty()) return;
    TimedText& e = hud.ticker.front();
    if (e.start < 0) e.start = now;
    const int32_t tw = assets.measureText(e.text, hud::tickerTextSize);
    const Rect strip = hud::tickerRect();
    const float t = now - e.start;
    const float pass = hud::tickerPassSeconds(strip.w, tw);
    if (t > 2 * pass) {
        hud.ticker.erase(hud.ticker.begin());
        return;
    }
    const float a = hud::tickerFade(t, pass);
    UiFadeScope fade(*this, strip);
    fillRectBlended(renderer, strip, packTextColor(8, 14, 30, alphaOf(185, a)));
    const uint32_t line = packTextColor(120, 200, 255, alphaOf(200, a));
    fillRectBlended(renderer, {strip.x, strip.y, strip.w, 2}, line);
    fillRectBlended(renderer, {strip.x, strip.y + strip.h - 2, strip.w, 2}, line);

    SDL_Rect savedClip{};
    const bool clipped = SDL_RenderIsClipEnabled(renderer) == SDL_TRUE;
    SDL_RenderGetClipRect(renderer, &savedClip);
    const SDL_Rect clip{strip.x + 2, strip.y, strip.w - 4, strip.h};
    SDL_RenderSetClipRect(renderer, &clip);
    assets.drawText(e.text, hud::tickerTextX(strip.x, strip.w, tw, t), strip.y + (strip.h - 15) / 2 - 2,
                    packTextColor(255, 236, 150, alphaOf(255, a)), hud::tickerTextSize, false, true);
    SDL_RenderSetClipRect(renderer, clipped ? &savedClip : nullptr);
}

void Game::drawCentreNotices() {
    if (hud.centreNotices.empty()) return;
    TimedText& e = hud.centreNotices.front();
    if (e.start < 0) e.start = now;
    const float t = now - e.start;
    if (t > hud::centreNoticeSeconds) {
        hud.centreNotices.erase(hud.centreNotices.begin());
        return;
    }
    const float a = hud::centreNoticeFade(t);
    const int32_t cx = hud::bannerCenterX();
    const int32_t bw = assets.measureText(e.text, hud::centreNoticeTextSize) + 40;
    const int32_t bx = cx - bw / 2;
    const int32_t by = hud::bannerBottom() - hud::centreNoticeLift(t);
    const Rect box{bx, by, bw, 26};
    UiFadeScope fade(*this, box);
    fillRectBlended(renderer, box, packTextColor(20, 10, 0, alphaOf(170, a)));
    const uint32_t edge = withAlpha(textGold, alphaOf(220, a));
    fillRectBlended(renderer, {bx, by, bw, 2}, edge);
    fillRectBlended(renderer, {bx, by + 24, bw, 2}, edge);
    assets.drawText(e.text, cx, by + 3, packTextColor(255, 205, 60, alphaOf(255, a)), hud::centreNoticeTextSize,
                    true, true);
}

}  // namespace kovrane
