/*
 * Draws the download screen: background, track, fill, two running figures and the texts, with
 * sizes derived from the window. drawDownloadOverlay handles a restart and clamps the fraction,
 * then drawProgressBar eases the shown value towards it, asks barLayout for the geometry and draws
 * from back to front. The shown fraction and the time of the last frame persist between calls in
 * unlocked statics, so drawing belongs on one thread.
 */
#include "content/LoadingBar.h"

#include "core/Clock.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kovrane::phone {

// The eased value on screen, which trails the real fraction. It is kept between frames and goes
// back to 0 only on a restart.
float& shownFraction() {
    static float shown = 0;
    return shown;
}

// 0 stands for no frame yet, which makes the next time step 0.
uint32_t& lastBarTicks() {
    static uint32_t last = 0;
    return last;
}

// 95 percent of the track height that barLayout computes with the same formula, so the two must
// change together. A height of 1080 gives a track of 45 and a font size of 42.
int largeFontSize(int height) { return std::max(12, std::clamp(height * 42 / 1000, 14, 64) * 95 / 100); }
int smallFontSize(int height) { return std::max(12, height * 34 / 1000); }

// Stacks the bar upwards from the bottom edge. For 1920 by 1080 without margins and a track
// picture 90 high: left is 115, width 1690, labelY 1025, trackH 45 and trackTop 947. The picture
// is then scaled by 0.5, so inset is 4, fillH 19, x0 119 and fw 1682.
BarLayout barLayout(int width, int height, int leftMargin, int rightMargin, int trackPictureH) {
    BarLayout l;
    int m = width * 6 / 100;
    l.left = std::max(leftMargin, m);
    l.rightEdge = width - std::max(rightMargin, m);
    l.width = l.rightEdge - l.left;
    l.trackH = std::clamp(height * 42 / 1000, 14, 64);
    // Half of what smallFontSize returns for this height; a change to one needs the other.
    int q = std::max(12, height * 34 / 1000) / 2;
    l.labelY = height - height * 35 / 1000 - q;
    l.trackTop = l.labelY - height * 14 / 1000 - l.trackH - q;
    // Screen pixels per picture pixel. The 8 and 38 below are measured in the track picture, so
    // they follow its scale; the max avoids dividing by zero.
    double k = static_cast<double>(l.trackH) / std::max(1, trackPictureH);
    l.inset = static_cast<int>(std::lround(8 * k));
    l.fillH = std::max(2, static_cast<int>(std::lround(38 * k)));
    l.x0 = l.left + l.inset;
    l.y0 = l.trackTop + l.inset;
    l.fw = l.width - 2 * l.inset;
    return l;
}

// Moves a share of the remaining distance per frame. From 0.5 towards 1.0 with dt 0.016 the share
// is 0.08 and the result 0.54; when done it is 0.224 and 0.612. After a long pause the capped dt
// allows at most half the distance, or all of it when done.
float easeShown(float shown, float fraction, float dt, bool done) {
    dt = std::min(dt, 0.1f);
    float rate = done ? 14.0f : 5.0f;
    shown += std::min(1.0f, dt * rate) * (fraction - shown);
    return std::clamp(shown, 0.0f, 1.0f);
}

bool drawProgressBar(SDL_Renderer* renderer, int width, int height, const LoadingBar& bar, TTF_Font* labelFont,
                     TTF_Font* percentFont, const RunnerCallback& runner) {
    LoadingKit& kit = loadLoadingKit(renderer);
    // Leaves before the eased state is touched, so nothing has moved or been drawn when false is
    // returned.
    if (!kit.barTrack.texture || !kit.barFill.texture) return false;
    uint32_t now = clock::ticks();
    float& shown = shownFraction();
    uint32_t& last = lastBarTicks();
    // The unsigned difference stays right when the tick counter wraps round.
    float dt = last == 0 ? 0.0f : static_cast<float>(now - last) / 1000.0f;
    shown = easeShown(shown, bar.fraction, dt, bar.done);
    last = now;

    BarLayout l = barLayout(width, height, bar.leftMargin, bar.rightMargin, kit.barTrack.height);
    drawThreeSlice(renderer, kit.barTrack, 27, Box{l.left, l.trackTop, l.width, l.trackH}, l.left, l.rightEdge,
                   bar.alpha);
    int front = l.x0;
    if (bar.sweeping) {
        double phase = static_cast<double>(now % 1800) / 1800.0;
        int segment = l.fw / 5;
        // The segment starts wholly left of the fill area and ends wholly right of it. With fw
        // 1000 the segment is 200; halfway through the 1800 ticks the offset is 600, so it spans
        // x0+400 to x0+600. The bounds passed to drawThreeSlice are held inside the fill area.
        int offset = static_cast<int>((l.fw + segment) * phase);
        int segX = l.x0 + offset - segment;
        drawThreeSlice(renderer, kit.barFill, 24, Box{segX, l.y0, segment, l.fillH}, std::max(l.x0, segX),
                       std::min(l.x0 + offset, l.x0 + l.fw), bar.alpha);
        front = std::clamp(l.x0 + offset, l.x0, l.x0 + l.fw);
    } else {
        int fill = static_cast<int>(std::lround(l.fw * shown));
        // The box is never narrower than its two end slices, which would otherwise overlap. With a
        // fill picture 38 high and fillH 19 the least width is 24; a fill of 5 still gets that
        // box, but its right bound stays at front.
        int least = 2 * static_cast<int>(std::lround(static_cast<double>(l.fillH) * 24 / std::max(1, kit.barFill.height)));
        front = l.x0 + fill;
        if (fill >= 1)
            drawThreeSlice(renderer, kit.barFill, 24, Box{l.x0, l.y0, std::max(fill, least), l.fillH}, l.x0, front,
                           bar.alpha);
    }

    float s = static_cast<float>(height) * 0.16f / 86.0f;
    float seconds = static_cast<float>(now) / 1000.0f;
    int runnerY = l.trackTop + std::max(1, l.trackH / 8);
    float lead = bar.sweeping ? 0.5f : shown;
    // The follower closes in as the bar fills: at scale s = 2 the gap shrinks from 168 at the
    // start to 114 at the end, and is 141 while sweeping.
    int gap = static_cast<int>(std::lround(((1.0f - lead) * 0.45f + 0.95f) * s * 60.0f));
    drawRunner(renderer, kit.runnerMob, static_cast<float>(std::max(l.left / 2, front - gap)),
               static_cast<float>(runnerY), s, seconds, bar.alpha);
    // The callback goes first; true means it has dealt with the front figure, and the kit's own is
    // then not drawn.
    if (!(runner && runner(front, runnerY, s, seconds)))
        drawRunner(renderer, kit.runnerMe, static_cast<float>(front), static_cast<float>(runnerY), s, seconds,
                   bar.alpha);

    const Colour white{255, 255, 255, 255};
    const Colour text{225, 232, 240, 255};
    if (!bar.sweeping && percentFont) {
        char buffer[32];
        // Uses the eased value so that the number agrees with the fill: 0.4567 is rounded to 457
        // tenths and shown as 45.7%.
        std::snprintf(buffer, sizeof buffer, "%.1f%%", std::roundf(shown * 1000.0f) / 10.0f);
        drawOutlinedText(renderer, percentFont, buffer, l.left + l.width / 2, l.trackTop + l.trackH / 2, 0, white,
                         bar.alpha);
    }
    if (labelFont && !bar.label.empty()) {
        // The diamond is added only if the font has it, as a missing glyph would show as a
        // placeholder.
        std::string label = TTF_GlyphIsProvided32(labelFont, 0x25C6) ? "\u25C6 " + bar.label : bar.label;
        drawOutlinedText(renderer, labelFont, label, l.x0, l.labelY, -1, text, bar.alpha);
    }
    if (labelFont && !bar.amount.empty())
        drawOutlinedText(renderer, labelFont, bar.amount, l.x0 + l.fw, l.labelY, 1, text, bar.alpha);
    return true;
}

void drawDownloadOverlay(SDL_Renderer* renderer, int width, int height, const LoadingBar& bar, TTF_Font* labelFont,
                         TTF_Font* percentFont, const RunnerCallback& runner) {
    // An invisible overlay returns before the restart is looked at, so a restart takes effect only
    // in a call with alpha above 0.
    if (bar.alpha <= 0) return;
    if (bar.restart) {
        shownFraction() = 0;
        lastBarTicks() = 0;
    }
    drawLoadingBackground(renderer, width, height, bar.alpha);
    LoadingBar copy = bar;
    copy.fraction = std::clamp(bar.fraction, 0.0f, 1.0f);
    // Reads the unclamped fraction, so reaching 1 also selects the faster easing even if the
    // caller has not set done.
    copy.done = bar.done || bar.fraction >= 1.0f;
    drawProgressBar(renderer, width, height, copy, labelFont, percentFont, runner);
}

}  // namespace kovrane::phone
