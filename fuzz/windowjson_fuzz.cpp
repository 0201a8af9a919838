// libFuzzer target: the windows' JSON files. Byte 0 picks the file the rest becomes:
//   0 fx/gacha_reveal.json (the reveal's tuning), 1 ui_new/guild/marks.json (the guild mark table),
//   2 minimap/MAP0001/info.json and 3 world/MAP0001/world.json (the map-travel view's geometry; the
//   other of the two is a well-formed one), 4 world/MAP0001/overview.json (the overview map's scale).
// Each is read from the storage folder by the loader its window uses; what is kept stays in the
// ranges the drawing divides and multiplies by.

#include "assets/Assets.h"
#include "assets/Json.h"
#include "content/LocalCopies.h"
#include "fuzz/FuzzSupport.h"
#include "improve/RevealConfig.h"
#include "social/GuildMarks.h"
#include "travel/MapTravelView.h"
#include "travel/MapWindow.h"
#include "world/WorldJson.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>

using namespace kovrane;

namespace {

const char* const files[] = {"fx/gacha_reveal.json", guildMarkTableFile, "minimap/MAP0001/info.json",
                             "world/MAP0001/world.json", "world/MAP0001/overview.json"};
constexpr size_t fileCount = sizeof files / sizeof files[0];
const char* const goodInfo = R"({"tile": 64, "cols": 8, "rows": 6, "scale": 16, "box": [0, 0, 512, 384]})";
const char* const goodWorld = R"({"ox": 12.5, "oy": -3, "w": 64, "h": 64})";
Assets* g_assets = nullptr;

void checkReveal() {
    RevealConfig c;
    const std::string stoppedAt = readRevealConfig(loadJson(files[0]), c);
    for (float seconds : {c.dim, c.fly, c.flyStagger, c.flip, c.openAllGap})
        FUZZ_CHECK(seconds >= 0 && seconds <= 20);
    FUZZ_CHECK(stoppedAt.empty() || stoppedAt.find('[') != std::string::npos);
}

void checkMarks() {
    const std::optional<GuildMarkTable> t = readGuildMarkTable(loadJson(guildMarkTableFile));
    if (!t) return;
    FUZZ_CHECK(t->cellW >= 4 && t->cellW <= 64 && t->cellH >= 4 && t->cellH <= 64);
    FUZZ_CHECK(t->cols >= 1 && t->cols <= 256 && t->rows >= 1 && t->rows <= 256);
    std::set<int32_t> seen;
    for (int32_t id : t->ids) {
        FUZZ_CHECK(id >= 1 && id <= t->cols * t->rows);
        FUZZ_CHECK(seen.insert(id).second);
        const SDL_Rect cell = guildMarkCell(id, t->cellW, t->cellH, t->cols);
        FUZZ_CHECK(cell.x >= 0 && cell.y >= 0 && cell.x + cell.w <= t->cols * t->cellW);
    }
}

void checkMapInfo() {
    const MapInfo info = readMapInfo(worldfiles::loadJsonOrMissing(*g_assets, files[2]),
                                     worldfiles::loadJsonOrMissing(*g_assets, files[3]));
    if (!info.loaded) return;
    FUZZ_CHECK(info.tile > 0 && info.cols > 0 && info.rows > 0);
    FUZZ_CHECK(std::isfinite(info.scale) && info.scale > 0);
    for (float v : {info.boxX, info.boxY, info.originX, info.originY}) FUZZ_CHECK(std::isfinite(v));
    const MapPoint p = projectCell(info, 3, 4);
    FUZZ_CHECK(!std::isnan(p.x) && !std::isnan(p.y));
}

void checkOverview() {
    const float scale = overviewScale(worldfiles::loadJsonOrMissing(*g_assets, files[4]));
    FUZZ_CHECK(std::isfinite(scale) && scale > 0);
    float fit = 0;
    const Rect picture = overviewPictureRect(Rect{0, 0, 600, 400}, 300, 200, fit);
    // The own square of a position far off the map: its rect stays in int range however small the scale.
    overviewSquareRect(picture, fit, scale, 1e9f, -1e9f, 0, 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_assets = &fuzz::setUpWorldStorage("windowjson-fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    fuzz::countInput();
    const size_t chosen = fuzz::writeInputAs(files, fileCount, data, size);
    switch (chosen) {
        case 0:
            checkReveal();
            break;
        case 1:
            checkMarks();
            break;
        case 2:
        case 3:
            fuzz::writeFile(phone::contentPath(files[chosen == 2 ? 3 : 2]), chosen == 2 ? goodWorld : goodInfo);
            checkMapInfo();
            break;
        default:
            checkOverview();
            break;
    }
    return 0;
}

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }
