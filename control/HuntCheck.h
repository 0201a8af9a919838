#pragma once
// The server's hunt confirmation challenge: its state, and the banner's layout as plain functions.

#include "ui/Rect.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kovrane {

namespace hud {
struct HudBox;
}

// The challenge as the last HuntCheckNotice left it (Game::control.huntCheck).
struct HuntCheckState {
    int32_t value = 0;      // not 0: the challenge is on
    int32_t target = 0;     // the monster to attack by hand
    uint32_t deadline = 0;  // SDL ticks when the time runs out
};

// Whole seconds left, rounded up; 0 once the deadline has passed.
int32_t huntCheckSecondsLeft(uint32_t deadline, uint32_t ticks);

// The banner's free band [left, right] on rows top .. top + 46, narrowed by the HUD boxes there.
struct BannerBand {
    int32_t left = 0, right = 0;
};
BannerBand huntCheckBand(const std::vector<hud::HudBox>& boxes, int32_t top, int32_t preferredX, BannerBand band,
                         bool talkShown);

// The centre of a line of that width: the preferred centre kept inside the band (the left bound wins).
int32_t bannerLineCentre(int32_t preferredX, BannerBand band, int32_t width);

// The banner's text in one or two lines with its size; widths are measured on the 60-second sample.
struct BannerLayout {
    int32_t size = 0;
    std::vector<std::string> lines;  // one or two
    std::vector<int32_t> centres;    // x of each line
};
using TextWidth = std::function<int32_t(const std::string& text, int32_t size)>;
BannerLayout layoutHuntCheckBanner(int32_t language, int32_t seconds, int32_t preferredX, BannerBand band,
                                   const TextWidth& width);

// The banner text in the language (1 Chinese, else Korean) with the seconds left.
std::string huntCheckText(int32_t language, int32_t seconds);

// The finger's box above the monster's screen point, and its picture at that game time.
Rect huntCheckPointerBox(float sx, float sy, float viewScale);
std::string huntCheckPointerPicture(float now);

}  // namespace kovrane
