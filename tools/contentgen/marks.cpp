// The guild mark table and sheet: ui_new/guild/marks.json and ui_new/guild/marks.png. The sheet is a grid of
// 8 x 4 cells of 16 x 12 pixels, each cell its own colour with a white top-left pixel, so a drawn mark shows
// which cell it came from and where it starts. With --marks <variant> a table or sheet the client must refuse
// or partly use is written instead (the names are listed in kGuildMarkVariants).

#include "Canvas.h"
#include "Marks.h"

#include "platform/Files.h"

#include <cstdio>
#include <string>

namespace contentgen {

namespace {

struct GuildMarkVariant {
    const char* name;
    const char* table;  // the marks.json text
    int sheetRows;      // cell rows of marks.png
    int cellW, cellH, cols;
};

// A valid table offers 30 of the 32 cells, in an order of its own (the picker's).
const char* const kValidGuildMarkTable =
    "{\"cell\": [16, 12], \"cols\": 8, \"rows\": 4,\n"
    " \"ids\": [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28,"
    " 32, 30]}\n";

const GuildMarkVariant kGuildMarkVariants[] = {
    {"valid", kValidGuildMarkTable, 4, 16, 12, 8},
    {"cell-4x64", "{\"cell\": [4, 64], \"cols\": 256, \"rows\": 1, \"ids\": [1, 2, 256]}\n", 1, 4, 64, 256},
    {"cell-3", "{\"cell\": [3, 16], \"cols\": 8, \"rows\": 4, \"ids\": [1]}\n", 4, 3, 16, 8},
    {"cell-fraction", "{\"cell\": [16.0, 16], \"cols\": 8, \"rows\": 4, \"ids\": [1]}\n", 4, 16, 16, 8},
    {"ids-empty", "{\"cell\": [16, 12], \"cols\": 8, \"rows\": 4, \"ids\": []}\n", 4, 16, 12, 8},
    {"ids-repeat", "{\"cell\": [16, 12], \"cols\": 8, \"rows\": 4, \"ids\": [5, 5]}\n", 4, 16, 12, 8},
    {"ids-zero", "{\"cell\": [16, 12], \"cols\": 8, \"rows\": 4, \"ids\": [0]}\n", 4, 16, 12, 8},
    {"sheet-short", kValidGuildMarkTable, 3, 16, 12, 8},  // the last row's marks (25-32) cannot be drawn
};

}  // namespace

uint32_t guildMarkCellColour(int col, int row) {
    const uint32_t red = static_cast<uint32_t>(40 + (20 * col) % 216), green = static_cast<uint32_t>(60 + (50 * row) % 196);
    return 0xFF000000u | red << 16 | green << 8 | 0x90u;
}

bool isGuildMarkVariant(const std::string& name) {
    for (const GuildMarkVariant& v : kGuildMarkVariants)
        if (name == v.name) return true;
    return false;
}

int writeGuildMarkContent(const std::string& root, const std::string& variant) {
    const GuildMarkVariant* v = nullptr;
    for (const GuildMarkVariant& each : kGuildMarkVariants)
        if (variant == each.name) v = &each;
    if (!v) {
        std::fprintf(stderr, "no guild mark variant %s\n", variant.c_str());
        return 1;
    }
    const std::string dir = root + "/ui_new/guild/";
    if (!kovrane::platform::makeDirectories(dir) || !kovrane::platform::writeFileAtomic(dir + "marks.json", v->table)) {
        std::fprintf(stderr, "cannot write %smarks.json\n", dir.c_str());
        return 1;
    }
    Canvas sheet(v->cols * v->cellW, v->sheetRows * v->cellH);
    for (int row = 0; row < v->sheetRows; ++row)
        for (int col = 0; col < v->cols; ++col) {
            sheet.fill(col * v->cellW, row * v->cellH, v->cellW, v->cellH, guildMarkCellColour(col, row));
            sheet.fill(col * v->cellW, row * v->cellH, 1, 1, 0xFFFFFFFFu);
        }
    return sheet.save(dir + "marks.png") ? 0 : 1;
}

}  // namespace contentgen
