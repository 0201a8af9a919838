#pragma once
// Hit feel: hit stop, shove, screen shake and hit-sound variation of the blows the own character
// deals and takes, tuned by 35 values from built-in defaults and hitfeel.ini beside the program.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kovrane {
struct DrawItem;
struct FloatingText;
struct HitFeelTarget;
struct QueuedHit;
class Game;
}

namespace kovrane::HitFeel {

// Positions of the tunables in Params.
enum Tunable : int32_t {
    StopMs, StopCritMs, StopSpecialMs, ShovePx, ShoveCritPx, ShoveOutMs, ShoveBackMs, ShakeHitPx, ShakeHitMs,
    ShakeCritPx, ShakeCritMs, ShakeSpecialPx, ShakeSpecialMs, ShakeHurtPx, ShakeHurtMs, SpecialOnMe, SpecialNear,
    NumPop, NumPopMs, NumRisePx, NumLifeMs, NumCritScale, NumJitterPx, NumStackMs, PitchVarPct, CritGainPct, Heavy,
    KillHoldMs, NumCritR, NumCritG, NumCritB, ShakeDecay, NumFadeAtPct, NumScatterPx, OnPlayer, TunableCount
};

// Stored units: "_ms" keys in seconds, "_pct" keys as fractions, the rest as written.
using Params = std::array<float, TunableCount>;

// One row of the key table; scale, step, min, max and the default are in display units.
struct Key {
    const char* name;
    const char* group;
    int32_t position;
    float scale, min, max, step, defaultValue;
};
const std::array<Key, TunableCount>& keys();
Params defaultParams();
// A display value clamped, rounded to the row's step and converted to stored units.
float storedValue(const Key& key, float display);
// One line of hitfeel.ini applied; false when it is a comment, does not match, or is not finite.
bool applyLine(const char* line, Params& params, bool& sprites);

// Unit-wide values, set once at start.
extern Params params;
extern bool useSprites;    // numbers drawn with digit pictures
extern uint32_t soundSeed; // the pitch generator, 12345 at start
// Puts the unit values back to their start (tests run many games in one process).
void resetUnit();

// SDL's base path + "hitfeel.ini", or the bare name.
std::string iniPath();
// Fills the tuning from the defaults and the file at iniPath() (or the given path).
void loadIni();
void loadIniFrom(const std::string& path);

// Schedules the hit reaction of one attack result; a negative delay means the attacker's swing delay.
void queueHit(Game& g, int32_t attacker, int32_t target, uint32_t amount, uint8_t flags, int32_t delayMs);
void react(Game& g, int32_t attacker, int32_t target, int32_t amount, uint32_t flags, bool special);
bool reactSpecial(Game& g, int32_t attacker, int32_t target);
// Starts a screen shake unless a stronger one still runs.
void shake(Game& g, float px, float seconds);
// Shake offset, due queued hits and the hit-stop hold of one frame.
void update(Game& g, float dt);
// Shifts the items an entity pushed (from first on) by its running shove.
void applyShove(Game& g, int32_t id, std::vector<DrawItem>& items, size_t first);
// Gain and pitch of a hit sound; both stay as the caller set them for a miss or a heal.
void soundVariation(uint32_t flags, float& gain, float& pitch);

// The record of an entity (none for id 0); with create, the least recently used one is claimed for it.
HitFeelTarget* targetRecord(Game& g, int32_t id, bool create);

// --- Hit-feel numbers (combat/HitNumbers.cpp) ---

// Fill, shadow (r, g, b) and font size of a number kind; unknown kinds take kind 1's.
struct NumberStyle {
    uint8_t fill[3];
    uint8_t shadow[3];
    int32_t size;
};
NumberStyle numberStyle(int32_t kind);

// Where a floating text stands at its age: rise and offsets in pixels, alpha 0..1.
struct NumberPose {
    float rise = 0, alpha = 1, scale = 1, x = 0, y = 0;
};
NumberPose numberPose(const FloatingText& text, int32_t ownId);

// 120000 -> "12만", 123456 -> "12.3만", 300000000 -> "3억" (Chinese: 万, 亿); below 100000 the plain digits.
std::string shortNumber(int64_t amount, int32_t language);
// The decimal digits of a text read as one number (capped at 2000000000); -1 without a digit.
int64_t amountInText(const std::string& text);

// The number of a hit that fired.
void showQueuedHit(Game& g, const QueuedHit& hit);
// Pushed numbers slide toward their raised place.
void slideStacked(Game& g, float dt);
// Turns the floating text just added into a hit-feel number of that kind; amount -1 reads it from the text.
void spawnNumber(Game& g, FloatingText& text, int32_t kind, int32_t amount);
// A number in the game font (with the critical label for kind 2).
void drawCritLabel(Game& g, const FloatingText& text, int32_t x, int32_t top, float scale, uint8_t alpha);
// A number in digit pictures; false when the text is not all digits or a picture is missing.
bool drawSpriteDigits(Game& g, const FloatingText& text, int32_t x, int32_t top, int32_t size, uint32_t colour);

}  // namespace kovrane::HitFeel
