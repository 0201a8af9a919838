// libFuzzer target: the sound subsystem's readers of content files. Byte 0 picks what the rest is:
//   0 sounds/sounds.json (the effect names and the timing rows), 1 looks/looks.json as the looks
//   codes, 2 a map's zone grid (sounds/maps/MAP0001.bin).
// The JSON files are read as the client reads them (from the storage folder through loadJson);
// a grid kept is never larger than its cells, its runs ascend and every lookup lands in one.

#include "assets/Json.h"
#include "content/LocalCopies.h"
#include "fuzz/FuzzSupport.h"
#include "sound/SoundTable.h"
#include "sound/ZoneGrid.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

using namespace kovrane;

namespace {

void checkGrid(const std::vector<uint8_t>& bytes) {
    int32_t width = 7, height = 7;
    std::vector<ZoneRun> runs;
    ZoneGrid grid{width, height, runs};
    std::string fault;
    if (!readZoneGrid(bytes, grid, &fault)) {
        FUZZ_CHECK(bytes.size() < 8 && width == 7 && height == 7 && runs.empty() && !fault.empty());
        return;
    }
    // What is wrong goes into the log as one line.
    FUZZ_CHECK(fault.find_first_of("\r\n") == std::string::npos);
    const int64_t cells = width > 0 && height > 0 ? static_cast<int64_t>(width) * height : 0;
    FUZZ_CHECK(static_cast<int64_t>(runs.size()) <= cells);
    FUZZ_CHECK(runs.size() <= (bytes.size() - 8) / 4);
    for (size_t i = 0; i < runs.size(); ++i) {
        FUZZ_CHECK(static_cast<int64_t>(runs[i].first) < cells);
        if (i > 0) FUZZ_CHECK(runs[i - 1].first <= runs[i].first);
    }
    // Corners, the middle and cells just outside; the file's size may be any int32, so these are
    // worked out wide and those past the int32 range left out.
    const int64_t cols[] = {-1, 0, width / 2, int64_t{width} - 1, width};
    const int64_t rows[] = {-1, 0, height / 2, int64_t{height} - 1, height};
    for (int64_t wideCol : cols) {
        for (int64_t wideRow : rows) {
            if (wideCol < INT32_MIN || wideRow < INT32_MIN) continue;
            const auto col = static_cast<int32_t>(wideCol);
            const auto row = static_cast<int32_t>(wideRow);
            const ZoneRun* run = zoneRunIn(grid, col, row);
            if (col < 0 || row < 0 || col >= width || row >= height) {
                FUZZ_CHECK(run == nullptr);
            } else if (run) {
                FUZZ_CHECK(run >= runs.data() && run < runs.data() + runs.size());
                FUZZ_CHECK(static_cast<int64_t>(run->first) <= col + static_cast<int64_t>(row) * width);
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUpStorage("sound-fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    fuzz::countInput();
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 3) {
        case 0: {
            const std::string path = phone::contentPath("sounds/sounds.json");
            fuzz::writeFile(path, rest);
            std::unordered_set<std::string> known;
            std::unordered_map<int32_t, std::pair<int32_t, int32_t>> timing;
            const std::string fault = readSoundTable(loadJson("sounds/sounds.json"), known, timing);
            FUZZ_CHECK(known.size() < size && timing.size() < size);
            FUZZ_CHECK(fault.find_first_of("\r\n") == std::string::npos);
            std::remove(path.c_str());
            break;
        }
        case 1: {
            const std::string path = phone::contentPath("looks/looks.json");
            fuzz::writeFile(path, rest);
            std::unordered_map<int32_t, int32_t> codes;
            readLooksCodes(loadJson("looks/looks.json"), codes);
            for (const auto& [id, code] : codes) FUZZ_CHECK(code >= 0 && code <= 999);
            std::remove(path.c_str());
            break;
        }
        default:
            checkGrid(std::vector<uint8_t>(data + 1, data + size));
            break;
    }
    return 0;
}

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }
