#pragma once
// The loading screens' pictures (background, bar, panels, buttons, runners),
// loaded from the assets folder once per renderer, and their drawing helpers.

#include <cstdint>
#include <string>

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace kovrane::phone {

struct Colour {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
};

struct KitPicture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
};

struct RunnerSprite {
    KitPicture picture;  // a strip of equal frames
    int frames = 0;      // 0: no runner
    float fps = 12.0f;
    int frameW = 0, frameH = 0;
    int anchorX = 0, anchorY = 0;
    int divisor = 2;
};

struct LoadingKit {
    SDL_Renderer* renderer = nullptr;
    bool loaded = false;
    KitPicture barTrack, barFill, glass, panel, button, buttonGold;
    RunnerSprite runnerMe, runnerMob;
};

// One line of runners.txt; false unless all eight fields were read, frames
// and the divisor above 0.
struct RunnerLine {
    std::string name;
    RunnerSprite values;
};
bool parseRunnerLine(const std::string& line, RunnerLine& out);

void setLoadingBackground(const std::string& path);
std::string loadingFolder();
SDL_Texture* loadingPicture(SDL_Renderer* renderer);
void drawLoadingBackground(SDL_Renderer* renderer, int width, int height, float alpha);
LoadingKit& loadLoadingKit(SDL_Renderer* renderer);
KitPicture loadKitPicture(SDL_Renderer* renderer, const std::string& file);

void drawNineSlice(SDL_Renderer* renderer, const KitPicture& picture, int border, int corner, Box box, float alpha,
                   float shade);
void drawThreeSlice(SDL_Renderer* renderer, const KitPicture& picture, int cap, Box box, int clipLeft, int clipRight,
                    float alpha);
void drawRunner(SDL_Renderer* renderer, const RunnerSprite& runner, float x, float y, float scale, float seconds,
                float alpha);
// align < 0: x is the left edge; 0: the centre; > 0: the right edge. y is the middle.
void drawOutlinedText(SDL_Renderer* renderer, TTF_Font* font, const std::string& text, int x, int y, int align,
                      Colour colour, float alpha);
void drawCenteredText(SDL_Renderer* renderer, TTF_Font* font, const std::string& text, int screenWidth, int top,
                      Colour colour);

// The first screen's two font files (set when it opens).
std::string& koreanFontFile();
std::string& chineseFontFile();

}  // namespace kovrane::phone
