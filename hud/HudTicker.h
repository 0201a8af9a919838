#pragma once
// The ticker's and the centre notices' queue and timing rules, as plain functions.

#include "hud/HudState.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kovrane::hud {

inline constexpr float tickerSpeed = 130.0f;         // units per second
inline constexpr float centreNoticeSeconds = 6.0f;
inline constexpr int32_t tickerTextSize = 15;
inline constexpr int32_t centreNoticeTextSize = 17;

// Appends text unless it is empty or already queued; past maxTickerTexts the oldest waiting entry
// goes, never the one on screen. True when the text was queued.
bool queueTickerText(std::vector<TimedText>& ticker, const std::string& text);
// One pass of a text tw wide across a strip w wide, in seconds; the text makes two.
float tickerPassSeconds(int32_t stripWidth, int32_t textWidth);
// Fade 0..1 of a ticker text t seconds after it came on screen.
float tickerFade(float t, float pass);
// Left edge of the text: in at the strip's right edge, out at its left, twice.
int32_t tickerTextX(int32_t x, int32_t w, int32_t textWidth, float t);
// Fade 0..1 of a centre notice, and how far above its place it still is (it slides down in 0.25 s).
float centreNoticeFade(float t);
int32_t centreNoticeLift(float t);

}  // namespace kovrane::hud
