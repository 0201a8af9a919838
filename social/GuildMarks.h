#pragma once
// Guild marks: the mark table (ui_new/guild/marks.json) as plain data, its reader, the cell of a mark on
// the sheet (ui_new/guild/marks.png) and the whole-pixel zoom. The Game side loads, checks and draws
// them (social/GuildMarks.cpp).

#include <nlohmann/json_fwd.hpp>

#include <SDL_rect.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace kovrane {

struct Picture;

inline constexpr const char* guildMarkTableFile = "ui_new/guild/marks.json";
inline constexpr const char* guildMarkSheetFile = "ui_new/guild/marks.png";
inline constexpr int32_t guildMarkLogCap = 8;       // unlisted marks reported, each once
inline constexpr float guildMarkRetrySeconds = 0.5f;  // between tries while the table is not there yet

// A table as read from the file: cell size, grid and the offered marks in file order.
struct GuildMarkTable {
    int32_t cellW = 0, cellH = 0;
    int32_t cols = 0, rows = 0;
    std::vector<int32_t> ids;
};

// The table and sheet state (SocialState::guildMarks).
struct GuildMarkSheet {
    int32_t state = 0;  // 0 not loaded yet, 1 loaded, 2 refused for the rest of the run
    float nextTry = 0;  // no new try before this Game::now
    int32_t cellW = 16, cellH = 12;
    int32_t cols = 0, rows = 0;
    std::vector<int32_t> ids;
    std::vector<uint8_t> inTable;  // cols x rows + 1 flags by mark number
    int32_t loggedCount = 0;
    std::vector<int32_t> logged;
    bool warned = false;  // the sheet picture was reported unusable
    int32_t frameStamp = -1;
    // The accepted sheet, looked up again on every new asset frame (pictures may be dropped in between).
    Picture* sheet = nullptr;
};

// The table in doc, or nothing when it is not a mark table: "cell" two integers 4..64, "cols" and "rows"
// integers 1..256, "ids" an array of distinct integers 1..cols x rows. A number with a fraction or an
// exponent is not an integer. Other keys are ignored; an empty "ids" is a valid table.
std::optional<GuildMarkTable> readGuildMarkTable(const nlohmann::json& doc);

// Window pixels per sheet pixel of a mark drawn at that zoom and UI scale: round(zoom x scale x 32 / 27),
// at least 1.
int32_t guildMarkPixels(int32_t zoom, float scale);

// Mark n's cell on the sheet: left to right, then top to bottom (n >= 1).
SDL_Rect guildMarkCell(int32_t n, int32_t cellW, int32_t cellH, int32_t cols);

// Whether a sheet that high reaches mark n's row.
bool guildMarkRowFits(int32_t n, int32_t cellH, int32_t cols, int32_t sheetHeight);

}  // namespace kovrane
