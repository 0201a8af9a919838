// libFuzzer target: the interface's JSON files. Byte 0 picks what the rest is:
//   0 the HUD layout text, 1 the presentation file (ui_present.json), 2 the pointers'
//   cursors.json, 3 the effects catalogue (effects/effects.json), 4 an effect folder's
//   pivot.json;
// each is read by the code that uses it and its views are built; what comes out is
// finite and in the ranges the drawing relies on.

#include "assets/Json.h"
#include "combat/EffectCatalog.h"
#include "content/LocalCopies.h"
#include "control/Cursors.h"
#include "fuzz/FuzzSupport.h"
#include "hud/HudLayoutFile.h"
#include "ui/Present.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <string>

using namespace kovrane;

namespace {
const char* const cursorsFile = "ui/cursor/cursors.json";
const char* const effectsFile = "effects/effects.json";

// Lays the text over a default UiPresent and demands finite numbers afterwards, whether the text
// was taken, partly taken or refused.
void checkPresent(const std::string& text) {
    UiPresent p;
    applyUiPresent(p, text);
    for (float v : {p.glassOpacity, p.backdropDim, p.openMs, p.closeMs, p.openScale, p.openSlidePx, p.sweepMs,
                    p.ringPulseMs, p.countUpMs, p.glassTint, p.underGlass})
        FUZZ_CHECK(std::isfinite(v));
    // The ages are the very start, an early moment and one far past any ordinary run, so the
    // factor has to stay within 0 to 1 at both ends for whatever countUpMs the text left.
    for (float age : {0.0f, 50.0f, 1e6f}) {
        const float f = appearFactorAt(age, p.countUpMs);
        FUZZ_CHECK(std::isfinite(f) && f >= 0 && f <= 1);
    }
}

// The catalogue is local, so it holds no entries from an earlier input; the file must be written
// before this is called.
void checkEffects() {
    EffectCatalog catalog;
    for (int32_t effect : {1, 6, 7, 100, 901, 1000}) {
        const std::vector<int32_t>& frames = catalog.effectEntry(effect);
        FUZZ_CHECK(frames.size() < (1u << 24));
        // Null means there are no slots to check. A rate of at least 1 keeps a frame's time, 1 /
        // fps, at one second or less and rules out a division by zero.
        if (const std::vector<EffectSlot>* slots = catalog.loadCatalog(effect))
            for (const EffectSlot& s : *slots) FUZZ_CHECK(std::isfinite(s.fps) && s.fps >= 1);
    }
    const TransformEffectDef& flash = catalog.transformEffect();
    FUZZ_CHECK(std::isfinite(flash.length) && flash.length >= 0);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUpStorage("uijson-fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    fuzz::countInput();
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    // The remainder gives every byte a case: 7 % 5 is 2, the cursors. An input of one byte leaves
    // rest empty, and that is tried as well.
    switch (data[0] % 5) {
        case 0: {
            std::string error;
            if (!HudLayout::fromJson(rest, &error)) FUZZ_CHECK(!error.empty());
            break;
        }
        case 1:
            checkPresent(rest);
            break;
        case 2: {
            const std::string path = phone::contentPath(cursorsFile);
            fuzz::writeFile(path, rest);
            const nlohmann::json doc = loadJson(cursorsFile);
            // The numbers run from below zero upwards, so ones with no entry in the file are asked
            // for too and must still give a hot spot that is not negative.
            for (int32_t n = -1; n <= 120; ++n) {
                const Point hot = cursorHotSpot(doc, n);
                FUZZ_CHECK(hot.x >= 0 && hot.y >= 0);
            }
            std::remove(path.c_str());
            break;
        }
        case 3: {
            const std::string path = phone::contentPath(effectsFile);
            fuzz::writeFile(path, rest);
            checkEffects();
            // Taken away again so that case 4, which also builds a catalogue, does not start with
            // this input's effects file in the folder.
            std::remove(path.c_str());
            break;
        }
        default: {
            // The number here must be the one passed to pivot() below, or the input would be
            // written but not read.
            const std::string path = phone::contentPath(effectPivotPath(901));
            fuzz::writeFile(path, rest);
            EffectCatalog catalog;
            const EffectPivot& pivot = catalog.pivot(901);
            FUZZ_CHECK(std::isfinite(pivot.x) && std::isfinite(pivot.y));
            std::remove(path.c_str());
            break;
        }
    }
    return 0;
}

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }
