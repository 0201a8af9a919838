#pragma once
// The UI kit: named pieces, each a picture with rules for slicing it into a
// rectangle of any size, a tint, a blend mode and named anchor rectangles.
// Built from four layers (built-in table, base kit file, the chosen kit's two
// files); later layers replace earlier pieces whole. Main thread only.

#include "ui/Rect.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

struct SDL_Renderer;

namespace kovrane {

struct Assets;
struct Picture;

// Slice modes of a piece.
enum KitSlice : int32_t {
    SliceStretch = 0,
    SliceH3 = 1,
    SliceV3 = 2,
    SliceH5 = 3,
    SliceNine = 4,
    SliceNineTiled = 5,  // built-in pieces only
    SliceClip = 6,
};

struct KitPiece {
    std::string file;                   // logical picture name
    int32_t slice = SliceStretch;
    std::array<int32_t, 4> caps{};      // picture pixels; meaning by slice mode
    std::array<int32_t, 2> screen{};    // designed on-screen size of the whole picture
    int32_t blend = 0;                  // 0 alpha blending, 1 additive, 2 multiply
    std::map<std::string, Rect> anchors;  // picture pixels
    uint8_t fromBase = 0;               // last defined by a base file
    uint8_t fromKit = 0;                // last defined by one of the chosen kit's own files
    std::array<uint8_t, 4> tint{255, 255, 255, 255};
};

// A bar drawn from pieces (UiKit::drawBar).
struct KitBarStyle {
    std::string track;  // whole rect; owns the "inner" and "socket" anchors
    std::string fill;   // revealed up to the fraction; absent: fill + "_on" / "_off" segments
    std::string trail;  // may be empty
    std::string tip;
    std::string icon;   // an Assets picture name, may be empty
    int32_t segments = 0;
};

// The chosen kit's folder under "ui_new/"; only UiKit::load's fallback changes it.
inline constexpr const char* chosenKitDefault = "kitA2026";
inline constexpr const char* fallbackKit = "kit2026";
extern std::string kitName;

struct UiKit {
    Assets* assets = nullptr;           // not owned
    SDL_Renderer* renderer = nullptr;   // not owned
    std::map<std::string, KitPiece> pieces;

    // --- Loading (ui/Kit.cpp) ---
    void load(Assets& a, SDL_Renderer* r);
    void loadKit3();
    void addDefaults();
    void addDefault(std::initializer_list<const char*> names, const std::string& picture, int32_t slice,
                    std::initializer_list<int32_t> caps, std::array<uint8_t, 4> tint = {255, 255, 255, 255});
    // Merges folder + file; returns the number of pieces stored.
    int32_t readFile(const std::string& folder, const std::string& file, bool overlay);
    const KitPiece* find(const std::string& name) const;
    std::vector<std::string> pieceNames() const;
    Picture* texture(const std::string& name) const;

    // --- Drawing (ui/KitPieces.cpp); tints packed red-lowest, -1 white ---
    bool draw(const std::string& name, Rect rect, uint8_t alpha = 255, uint32_t tint = 0xFFFFFFFFu);
    bool drawClipped(const std::string& name, Rect rect, float fraction, uint8_t alpha = 255);
    bool drawState(const std::string& base, Rect rect, int32_t state);
    Rect anchorRect(const std::string& name, const std::string& anchor, Rect rect) const;
    Rect innerRect(const std::string& name, Rect rect) const;
    Rect fitRect(const std::string& name, Rect rect) const;
    bool drawBar(const KitBarStyle& style, Rect rect, float fraction, float trailFraction);
    bool drawRing(const std::string& name, Rect rect, float fraction, uint8_t alpha = 255);
    void drawSlotWell(const std::string& slotName, Rect rect, uint8_t alpha = 255);

    void drawHorizontalSlices(const KitPiece& piece, const Picture& picture, Rect rect);
    void drawVerticalSlices(const KitPiece& piece, const Picture& picture, Rect rect);
    void drawNinePatch(const KitPiece& piece, const Picture& picture, Rect rect, bool tiled);
};

// The piece exists and came from the chosen kit's own files.
bool kitHasPiece(const UiKit& kit, const std::string& name);

// The "slice" and "blend" words of a kit file.
int32_t sliceFromWord(const std::string& word);
int32_t blendFromWord(const std::string& word);
// A kit file's "file" value that may become a path: not empty, no "..", no leading
// "/" or "\\", no ":".
bool isSafeKitFile(const std::string& file);

// One picture coordinate mapped through a three-part slicing.
double mapSliceCoord(double v, double n, double a, double b, double s, double p, double d);
// Nearest integer, halves away from zero; 0 outside the 32-bit range or for NaN.
int32_t roundKit(double v);

// The full-width content rectangle in the metrics in force.
Rect fullWidthRect();

}  // namespace kovrane
