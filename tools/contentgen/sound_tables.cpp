/*
 * Writes two tables: sounds.json, with the effect names and the swing timings, and MAP0001.bin, a
 * grid of walk and zone bytes packed into runs. The names are taken from the .ogg files already in
 * sounds/sfx, so those have to be made first if the table is to match them; with none there, a
 * built-in list stands in. The grid depends only on the column and row rules and the size
 * constants.
 */
#include "SoundTables.h"

#include "platform/Files.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>

namespace contentgen {

namespace {

// Swing-to-hit and swing-sound delay (ms) of the two creatures and of both sexes of the four classes.
struct TimingRow {
    int32_t id, hitMs, swingMs;
};
const TimingRow timingRows[] = {
    {101, 450, 100}, {102, 500, 150}, {10, 420, 0}, {11, 400, 0}, {12, 440, 0}, {13, 430, 0},
    {20, 380, 0},    {21, 390, 0},    {22, 380, 0}, {23, 410, 0},
};

}  // namespace

// Built on the first call and kept, so the returned reference stays valid. Each class gives 2 x 5
// names and one "czer", 44 in all; with 12 monster, 5 step and 6 other names the list has 67.
const std::vector<std::string>& soundEffectNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const char* cls : {"f", "e", "s", "g"}) {
            for (const char* sex : {"m", "w"})
                for (const char* kind : {"00", "01", "02", "03", "f0"}) n.push_back(std::string("efat") + cls + sex + kind);
            n.push_back(std::string("efat") + cls + "czer");
        }
        for (const char* code : {"101", "102"})
            for (int k = 1; k <= 6; ++k) n.push_back(std::string("efmon") + code + std::to_string(k));
        for (int k = 1; k <= 5; ++k) n.push_back("efmv0" + std::to_string(k));
        for (const char* ui : {"buttonsound", "loginpresskey", "selectcharchange", "newcharbuttonsound", "efse023",
                               "efsc017"})
            n.push_back(ui);
        return n;
    }();
    return names;
}

// Stripes 0 to 4 give 1 to 5 and stripe 5 starts again at 1, so no column from 0 up gives 0.
uint8_t zoneWalkByte(int32_t col) { return static_cast<uint8_t>(1 + (col / stripeWidth) % 5); }
uint8_t zoneByte(int32_t row) { return row < townRows ? 4 : 3; }

std::vector<uint8_t> zoneGridBytes() {
    std::vector<uint8_t> b;
    auto i32 = [&b](int32_t v) {
        for (int k = 0; k < 4; ++k) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * k)));
    };
    i32(zoneGridSide);
    i32(zoneGridSide);
    // One run per stripe of each row: the cells of a run share their walk and zone bytes.
    for (int32_t row = 0; row < zoneGridSide; ++row)
        for (int32_t col = 0; col < zoneGridSide; col += stripeWidth) {
            // The last run is cut at the grid's edge: a side of 100 with stripes of 30 would give
            // 30, 30, 30, 10. The count is stored in one byte, so a stripe may not be wider than
            // 255.
            const int32_t count = std::min(stripeWidth, zoneGridSide - col);
            b.push_back(static_cast<uint8_t>(count));
            b.push_back(0);
            b.push_back(zoneWalkByte(col));
            b.push_back(zoneByte(row));
        }
    return b;
}

std::vector<std::string> listedEffects(const std::string& root) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(root + "/sounds/sfx", error)) {
        const std::filesystem::path& p = entry.path();
        if (p.extension() == ".ogg") names.push_back(p.stem().string());
    }
    // Also reached when the folder is missing, since the error code then leaves the loop without
    // entries.
    if (names.empty()) return soundEffectNames();
    std::sort(names.begin(), names.end());
    return names;
}

int writeSoundTables(const std::string& root) {
    const std::vector<std::string> names = listedEffects(root);
    std::string json = "{\"sfx\": [";
    for (size_t i = 0; i < names.size(); ++i) json += std::string(i ? ", " : "") + "\"" + names[i] + "\"";
    json += "],\n \"timing\": {";
    for (size_t i = 0; i < std::size(timingRows); ++i) {
        const TimingRow& r = timingRows[i];
        // The id becomes a string key, so the first row reads "101": [450, 100].
        json += std::string(i ? ", " : "") + "\"" + std::to_string(r.id) + "\": [" + std::to_string(r.hitMs) + ", " +
                std::to_string(r.swingMs) + "]";
    }
    json += "}}\n";
    kovrane::platform::makeDirectories(root + "/sounds/maps");
    const std::vector<uint8_t> grid = zoneGridBytes();
    const bool ok = kovrane::platform::writeFileAtomic(root + "/sounds/sounds.json", json) &&
                    kovrane::platform::writeFileAtomic(root + "/sounds/maps/MAP0001.bin",
                                                       std::string(grid.begin(), grid.end()));
    if (!ok) std::fprintf(stderr, "cannot write the sound tables\n");
    return ok ? 0 : 1;
}

}  // namespace contentgen
