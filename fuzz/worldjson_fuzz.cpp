// libFuzzer target: the looks' JSON files. Byte 0 picks the file the rest becomes:
//   0 looks/looks.json (the index of look folders), 1 a look's look.json, 2 looks/timing.json,
//   3 fx/mob_stride.json, 4 a player folder's player.json, 5 a guardian's look.json,
//   6 an effect guardian's pivot.json, 7 the E-BODY status figure's look.json;
// the index is the well-formed one below unless it is the file chosen. Each file is
// read by the code that uses it, fresh for every input; what is kept stays in the
// ranges the drawing relies on.

#include "assets/Assets.h"
#include "content/Content.h"
#include "content/LocalCopies.h"
#include "fuzz/FuzzSupport.h"
#include "world/Guardian.h"
#include "world/DrawList.h"
#include "world/Looks.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

using namespace kovrane;

namespace {
const char* const lookIndex = R"([{"id": 1, "dir": "mob1"}, {"id": 2, "dir": "mob2"}])";
const char* const files[] = {"looks/looks.json",
                             "looks/mob1/look.json",
                             "looks/timing.json",
                             "fx/mob_stride.json",
                             "looks/_player/player.json",
                             "looks/_guardian/G001_01/look.json",
                             "effects/Effect/eff901/pivot.json",
                             "looks/_status_ebody/E90_00/look.json"};
// The position in files is the number the switch in LLVMFuzzerTestOneInput goes by, so a new file
// belongs at the end, with a case of its own.
constexpr size_t fileCount = sizeof files / sizeof files[0];
const char* const mobLook = R"({"pivotX": 40, "pivotY": 80, "w": 80, "h": 90, "actions": {"walk": {"frames": 48, "perDir": 6}}})";
const char* const stride = R"({"min": 0.5, "max": 2, "looks": {"mob1": 40}})";
Assets* g_assets = nullptr;

// Needs loadIndex to have run on looks. Under a fuzzed index ids 1 and 2 may lead nowhere, hence
// the null checks.
void checkLook(Looks& looks, Assets& assets) {
    for (int32_t id : {1, 2}) {
        if (const LookDef* def = looks.loadLook(assets, id)) {
            for (const auto& [action, a] : def->actions) {
                // perDir may not be 0, because the frame index below has to lie in 0 to perDir -
                // 1: for 6 that is 0 to 5, for 0 there would be no valid index.
                FUZZ_CHECK(a.frames >= 0 && a.frames <= maxLookFrames && a.perDir >= 1 && a.perDir <= maxLookFrames);
                const int32_t k = looks.frameIndex(assets, def->dir, action, 3.7f, a.perDir, true);
                // The range is asked for only without a timing sequence, since a sequence names
                // its own frames.
                if (!looks.timingOf(def->dir, action) || looks.timingOf(def->dir, action)->seq.empty())
                    FUZZ_CHECK(k >= 0 && k < a.perDir);
            }
        }
        if (const LookLayers* layers = looks.loadLayers(assets, id)) {
            for (const auto& [action, n] : layers->shadow) FUZZ_CHECK(n >= 0 && n <= maxLookFrames);
            for (const auto& [action, n] : layers->light) FUZZ_CHECK(n >= 0 && n <= maxLookFrames);
        }
        // Stands outside both null checks: an action name has to come back even for a look that
        // did not load.
        FUZZ_CHECK(!looks.resolveAction(assets, id, "walk").empty());
    }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_assets = &fuzz::setUpWorldStorage("worldjson-fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    fuzz::countInput();
    const size_t chosen = fuzz::writeInputAs(files, fileCount, data, size);
    // Skipped for file 0, where it would overwrite the input just written.
    if (chosen != 0) fuzz::writeFile(phone::contentPath(files[0]), lookIndex);
    // The stride case asks for look 1, which the index above leads to mob1, so that folder gets a
    // well-formed look.
    if (chosen == 3) fuzz::writeFile(phone::contentPath(files[1]), mobLook);
    Assets& assets = *g_assets;

    Looks looks;
    looks.loadIndex(assets);
    // Two ids may share a folder; what is required is that each folder has a reverse entry, not
    // that it leads back to the same id.
    for (const auto& [id, dir] : looks.idToDir) {
        FUZZ_CHECK(phone::isSafeContentName(dir));
        FUZZ_CHECK(looks.dirToId.count(dir) == 1);
    }
    switch (chosen) {
        case 0:
        case 1:
            checkLook(looks, assets);
            break;
        case 2:
            for (const char* action : {"idle", "walk", "attack"}) {
                const float seconds = looks.actionSeconds(assets, "mob1", action, 8);
                // Written as a negation, so NaN passes and only a negative time fails.
                FUZZ_CHECK(!(seconds < 0));
                // A time of 1e30 gives a frame number no int32 can hold, so it has to be bounded
                // before it is converted; with 8 frames the result must be 0 to 7.
                const int32_t k = looks.frameIndex(assets, "mob1", action, 1e30f, 8, false);
                const ActionTiming* t = looks.timingOf("mob1", action);
                if (!t || t->seq.empty()) FUZZ_CHECK(k >= 0 && k <= 7);
            }
            break;
        case 3: {
            const float m = looks.mobStride(assets, 1, 1.5f, 0.016f);
            // The two ranges meet at 1, so the minimum can never exceed the maximum.
            FUZZ_CHECK(looks.strideMin >= 0.1f && looks.strideMin <= 1.0f && looks.strideMax >= 1.0f && looks.strideMax <= 4.0f);
            // With limits 0.5 and 2 the step of 0.016 may become 0.008 to 0.032; the factors 0.999
            // and 1.001 leave room for float rounding. NaN and 0 are accepted as well.
            FUZZ_CHECK(std::isnan(m) || (m >= 0.016f * looks.strideMin * 0.999f && m <= 0.016f * looks.strideMax * 1.001f) ||
                       m == 0.016f || m == 0);
            break;
        }
        case 4: {
            // Unlike in checkLook, a perDir of 0 is allowed for a player's action.
            const PlayerLookDef& def = looks.loadPlayer(assets, 0);
            for (const auto& [action, a] : def.actions) FUZZ_CHECK(a.perDir >= 0 && a.perDir <= maxLookFrames);
            break;
        }
        case 5:
        case 6: {
            std::map<std::string, GuardianLook> table;
            // Has to be the folder of files[5] or files[6], whichever the input was written to.
            const std::string folder = chosen == 5 ? "looks/_guardian/G001_01" : "effects/Effect/eff901";
            if (const GuardianLook* g = guardianLookIn(table, assets, folder)) {
                FUZZ_CHECK(g->loaded && g->perDir >= 1 && g->frames >= 1 && g->frames <= maxLookFrames);
                // A second request must give the same entry, so a pointer already handed out stays
                // good; the table is new for each input, which makes the first request read the
                // file.
                FUZZ_CHECK(guardianLookIn(table, assets, folder) == g);
            }
            break;
        }
        default: {
            DrawItem items[2];
            const int32_t count = looks.ebodyLayers(assets, 0x1000000Fu, 2.5f, items);
            // The call gets a bare pointer without a length, so two is the most it may fill.
            FUZZ_CHECK(count >= 0 && count <= 2);
            break;
        }
    }
    return 0;
}

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }
