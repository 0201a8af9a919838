#pragma once
// The first screen: a window of its own before the game window, showing the
// content start-up's progress and asking the player when it needs a decision.

#include "content/LoadingKit.h"

#include <cstdint>
#include <string>

namespace kovrane::phone {

// What the painter needs, rebuilt from the progress record every pass.
struct FirstScreenView {
    int language = 0;  // 0 Korean, 1 Simplified Chinese, 2 Traditional Chinese
    int state = 0;
    int question = 0;  // 1..6, else 0
    std::string text;
    int failCode = 0;
    int64_t bytesDone = 0, bytesTotal = 0, freeMb = -1;
    int trimmedMb = 0;
    bool picturesFromBefore = false;
    int pressed = -1;
};

struct Choices {
    int count = 0;  // 0 or 2
    std::string first, second;
};
Choices choiceButtons(const FirstScreenView& view);
Box buttonBox(int width, int height, int count, int index);
int buttonAt(int width, int height, const FirstScreenView& view, int x, int y);

// The dialog of a question, a failure or an update being installed.
struct DialogText {
    bool shown = false;
    std::string title, line1, line2;
    Colour colour;
};
DialogText dialogText(const FirstScreenView& view);
std::string statusLabel(int state, int language);
std::string freedSpaceNote(int trimmedMb, int language);

void paintLoadingScreen(SDL_Renderer* renderer, int width, int height, const FirstScreenView& view,
                        TTF_Font* large, TTF_Font* medium, TTF_Font* small);

struct Progress;
// What the player must be told when the start-up stopped the program for a
// reason of its own (the worker's text); empty when there is none.
std::string stopNotice(const Progress& progress);

// Runs the whole first screen; returns when it is over.
void firstScreen(int width, int height);

// Options the first screen reads before the game's own options exist.
int readLanguageOption();
int readMobileDataOption();
// The scans of options.txt; found false when the key did not decide.
int languageFromOptions(const std::string& text, bool& found);
int mobileDataFromOptions(const std::string& text);
void storeMobileDataAnswer(int value);  // what the first screen read
int mobileDataAnswer();
// The window size fitted to a display of the given scale and work area.
void fitWindowSize(int& width, int& height, double scale, int workW, int workH);

}  // namespace kovrane::phone
