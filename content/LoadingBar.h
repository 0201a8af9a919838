#pragma once
// The progress bar of both loading screens and the in-game download overlay.

#include "content/LoadingKit.h"

#include <cstdint>
#include <functional>
#include <string>

namespace kovrane::phone {

struct LoadingBar {
    float fraction = 0;   // target fill, 0..1
    float alpha = 1;
    bool restart = false; // the smoothing starts again from 0
    bool sweeping = false;// amount unknown: a sweeping segment, no percentage
    bool done = false;    // ease faster
    std::string label;
    std::string amount;
    int leftMargin = 0, rightMargin = 0;
};

// Draws the front runner itself at (x, y) with the scale and time; true when it did.
using RunnerCallback = std::function<bool(int x, int y, float scale, float seconds)>;

// False, drawing nothing, without the bar_track or bar_fill picture.
bool drawProgressBar(SDL_Renderer* renderer, int width, int height, const LoadingBar& bar, TTF_Font* labelFont,
                     TTF_Font* percentFont, const RunnerCallback& runner);
void drawDownloadOverlay(SDL_Renderer* renderer, int width, int height, const LoadingBar& bar, TTF_Font* labelFont,
                         TTF_Font* percentFont, const RunnerCallback& runner);

int largeFontSize(int height);
int smallFontSize(int height);

// Where the bar's parts go for a window and a track picture height.
struct BarLayout {
    int left = 0, rightEdge = 0, width = 0;
    int trackH = 0, trackTop = 0, labelY = 0;
    int inset = 0, fillH = 0;
    int x0 = 0, y0 = 0, fw = 0;
};
BarLayout barLayout(int width, int height, int leftMargin, int rightMargin, int trackPictureH);
// The eased fill after dt seconds (dt is capped at 0.1).
float easeShown(float shown, float fraction, float dt, bool done);
// The smoothing state shared by every bar: the fill shown, and the time of the last frame (0 none).
float& shownFraction();
uint32_t& lastBarTicks();

}  // namespace kovrane::phone
