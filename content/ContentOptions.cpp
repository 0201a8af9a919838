// The two options the content start-up reads itself (language and the
// mobile-data answer), the network check, and the PC window size.
#include "content/Content.h"
#include "content/FirstScreen.h"
#include "content/Module.h"
#include "core/Language.h"
#include "core/Prefs.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <sstream>

namespace kovrane::phone {

namespace {
// Holds 1 for on, 0 for off and -1 for no usable answer. It is atomic because it can be set and
// read without a lock.
std::atomic<int> g_mobileData{-1};

std::string optionsText() { return readWholeFile(prefsPath("options.txt")); }
}  // namespace

// Reads pairs of a word and a number and stops at the first pair that does not parse, so entries
// after it are not seen. An out-of-range "lang" is passed over and a later one may still count.
// found tells a stored 0 from no entry, as both return 0.
int languageFromOptions(const std::string& text, bool& found) {
    std::istringstream in(text);
    std::string key;
    double value = 0;
    found = false;
    while (in >> key >> value) {
        if (key == "lang" && value >= 0 && value <= 2) {
            found = true;
            return static_cast<int>(value);
        }
    }
    return 0;
}

// The first "mdata" decides, unlike "lang": a value of 3 gives -1 at once and no later entry is
// tried.
int mobileDataFromOptions(const std::string& text) {
    std::istringstream in(text);
    std::string key;
    double value = 0;
    while (in >> key >> value) {
        if (key == "mdata") return value == 0 ? 0 : (value == 1 ? 1 : -1);
    }
    return -1;
}

// A stored choice wins over the system's. Otherwise the first preferred locale decides, and 0 is
// the answer when SDL reports none. The locale list is a single allocation, so one SDL_free
// releases it.
int readLanguageOption() {
    bool found = false;
    int lang = languageFromOptions(optionsText(), found);
    if (found) return lang;
    int result = 0;
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        if (locales[0].language) result = languageFromLocale(locales[0].language, locales[0].country);
        SDL_free(locales);
    }
    return result;
}

int readMobileDataOption() { return mobileDataFromOptions(optionsText()); }

void setMobileDataAnswer(int value) {
    int stored = value == 0 ? 0 : (value == 1 ? 1 : -1);
    g_mobileData = stored;
    log("mobile data answer %d (settings)", stored);
}

int mobileDataAnswer() { return g_mobileData.load(); }
void storeMobileDataAnswer(int value) { g_mobileData = value; }

// No network is treated as metered, so nothing is ever held back for mobile data.
bool checkNetwork() { return false; }

// Only ever enlarges, by one factor for both sides so the shape is kept. The factor is the screen
// scale, held to nine tenths of the work area. For 1140 x 540 at scale 2 on 1920 x 1040, the width
// allows 1.516 and the height 1.733, which gives 1728 x 819. A work area of 0 means unknown and
// sets no limit.
void fitWindowSize(int& width, int& height, double scale, int workW, int workH) {
    double f = scale;
    if (workW > 0 && workH > 0) f = std::min({scale, workW * 0.9 / width, workH * 0.9 / height});
    if (f > 1) {
        width = static_cast<int>(std::lround(width * f));
        height = static_cast<int>(std::lround(height * f));
    }
}

void pcWindowSize(int& width, int& height) {
    // SDL counts starts of a subsystem, so the matching quit below undoes only this one and leaves
    // video running if it already was. On failure the caller's size stays untouched.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    float dpi = 0;
    bool dpiKnown = SDL_GetDisplayDPI(0, nullptr, &dpi, nullptr) == 0 && dpi > 0;
    // 96 dots per inch counts as 100 %, so 144 gives 1.5.
    double scale = dpiKnown ? dpi / 96.0 : 1.0;
    SDL_Rect area{};
    bool usable = SDL_GetDisplayUsableBounds(0, &area) == 0 && area.w > 0 && area.h > 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    int fromW = width, fromH = height;
    fitWindowSize(width, height, scale, usable ? area.w : 0, usable ? area.h : 0);
    log("PC window: screen scale %d %%%s, work area %d x %d: %d x %d (from %d x %d)",
        static_cast<int>(std::lround(scale * 100)), dpiKnown ? "" : " (not known)", usable ? area.w : 0,
        usable ? area.h : 0, width, height, fromW, fromH);
}

}  // namespace kovrane::phone
