/*
 * Loads the guild mark table, keeps it in social.guildMarks beside its sheet picture, and draws
 * single marks from that sheet at whole-pixel zoom. A mark number goes through guildMarkReady,
 * which loads the table on first need, checks the number against it and looks the picture up again
 * when the asset frame changes. Drawing relies on that check having succeeded, since it is what
 * sets the sheet pointer. The functions that take an id look up its guild tag and yield a label
 * row or a mark number.
 */
#include "social/GuildMarks.h"

#include "assets/Draw.h"
#include "assets/Json.h"
#include "assets/Text.h"
#include "core/Game.h"
#include "ui/Widgets.h"

#include <SDL.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace kovrane {

using nlohmann::json;

namespace {

// A JSON integer within [low, high]; 0 (never in range) for anything else, a 16.0 or 1e1 included.
int32_t markTableInt(const json& v, int64_t low, int64_t high) {
    if (!v.is_number_integer()) return 0;
    // An unsigned value above INT64_MAX is capped before the cast, so it reaches the range test as
    // a huge number and not as a negative one.
    const int64_t n = v.is_number_unsigned() ? static_cast<int64_t>(std::min<uint64_t>(v.get<uint64_t>(), INT64_MAX))
                                             : v.get<int64_t>();
    return n >= low && n <= high ? static_cast<int32_t>(n) : 0;
}

}  // namespace

std::optional<GuildMarkTable> readGuildMarkTable(const json& doc) {
    if (!doc.is_object()) return std::nullopt;
    GuildMarkTable t;
    // A missing or malformed key leaves its fields at 0, and the single test below refuses the
    // table for any of them.
    if (auto cell = doc.find("cell"); cell != doc.end() && cell->is_array() && cell->size() == 2) {
        t.cellW = markTableInt((*cell)[0], 4, 64);
        t.cellH = markTableInt((*cell)[1], 4, 64);
    }
    if (auto cols = doc.find("cols"); cols != doc.end()) t.cols = markTableInt(*cols, 1, 256);
    if (auto rows = doc.find("rows"); rows != doc.end()) t.rows = markTableInt(*rows, 1, 256);
    auto ids = doc.find("ids");
    if (t.cellW == 0 || t.cellH == 0 || t.cols == 0 || t.rows == 0 || ids == doc.end() || !ids->is_array())
        return std::nullopt;
    const int32_t cells = t.cols * t.rows;
    // One slot more than there are cells, so a mark number is its own index and slot 0 stays
    // unused. With both sides at most 256 the product is at most 65536.
    std::vector<uint8_t> seen(static_cast<size_t>(cells) + 1, 0);
    for (const json& v : *ids) {
        const int32_t n = markTableInt(v, 1, cells);
        // One bad or repeated number refuses the whole table; no partial list gets out.
        if (n == 0 || seen[static_cast<size_t>(n)]) return std::nullopt;
        seen[static_cast<size_t>(n)] = 1;
        t.ids.push_back(n);
    }
    return t;
}

int32_t guildMarkPixels(int32_t zoom, float scale) {
    // Zoom 2 at scale 1.5 gives 3 x 32 / 27 = 3.56, so 4 pixels. Zoom 1 at scale 0.4 rounds to 0,
    // which the lower bound lifts to 1.
    const double k = std::round(static_cast<double>(zoom) * static_cast<double>(scale) * 32.0 / 27.0);
    return std::max(1, static_cast<int32_t>(k));
}

SDL_Rect guildMarkCell(int32_t n, int32_t cellW, int32_t cellH, int32_t cols) {
    // Numbers start at 1, hence the n - 1. With 10 columns of 16 x 12 cells, mark 23 has column 2
    // and row 2, so its corner is at 32, 24.
    return SDL_Rect{cellW * ((n - 1) % cols), cellH * ((n - 1) / cols), cellW, cellH};
}

bool guildMarkRowFits(int32_t n, int32_t cellH, int32_t cols, int32_t sheetHeight) {
    // The test on cols comes first because the division needs it. Mark 23 in 10 columns of height
    // 12 needs a sheet at least 36 high.
    return n >= 1 && cols >= 1 && static_cast<int64_t>((n - 1) / cols + 1) * cellH <= sheetHeight;
}

bool Game::loadGuildMarks() {
    GuildMarkSheet& m = social.guildMarks;
    if (m.state == 1) return true;
    if (m.state == 2) return false;
    if (now < m.nextTry) return false;
    // The next try is booked before the file is asked for, so calls on every frame cost one lookup
    // per interval while the state stays 0.
    m.nextTry = now + guildMarkRetrySeconds;
    // In remote-content mode this also asks for the file, so a later try finds it.
    if (!assets.available(guildMarkTableFile)) return false;
    std::optional<GuildMarkTable> t = readGuildMarkTable(loadJson(guildMarkTableFile));
    m.ids.clear();
    m.inTable.clear();
    if (!t) {
        // A file that is available but does not parse as a table is final, unlike one that has not
        // arrived yet.
        m.state = 2;
        SDL_Log("[marks] no guild marks here: %s is missing or is not a mark table", guildMarkTableFile);
        return false;
    }
    m.cellW = t->cellW;
    m.cellH = t->cellH;
    m.cols = t->cols;
    m.rows = t->rows;
    m.inTable.assign(static_cast<size_t>(t->cols * t->rows) + 1, 0);
    // The flags are filled before the list is moved out of t, which would leave nothing to loop
    // over.
    for (int32_t n : t->ids) m.inTable[static_cast<size_t>(n)] = 1;
    m.ids = std::move(t->ids);
    m.state = 1;
    return true;
}

bool Game::guildMarkReady(int32_t n) {
    if (n <= 0 || !loadGuildMarks()) return false;
    GuildMarkSheet& m = social.guildMarks;
    if (static_cast<size_t>(n) >= m.inTable.size() || !m.inTable[static_cast<size_t>(n)]) {
        if (m.loggedCount < guildMarkLogCap && std::find(m.logged.begin(), m.logged.end(), n) == m.logged.end()) {
            m.logged.push_back(n);
            ++m.loggedCount;
            SDL_Log("[marks] mark %d is not in this app's table: not drawn", n);
        }
        return false;
    }
    // Marks asked for within one asset frame share a single picture lookup, and its result
    // replaces the pointer from the frame before.
    if (static_cast<int32_t>(assets.frame) != m.frameStamp) {
        m.frameStamp = static_cast<int32_t>(assets.frame);
        Picture* p = assets.textureNotUrgent(guildMarkSheetFile);
        // Only the width must match the table. Height is checked per mark at the end, so a short
        // sheet still serves the rows it reaches.
        const bool wrongWidth = p && p->width != m.cols * m.cellW;
        // A null picture alone is not reported, since it may still be on its way; it must be known
        // missing.
        if ((wrongWidth || (!p && assets.isKnownMissing(guildMarkSheetFile))) && !m.warned) {
            m.warned = true;
            SDL_Log("[marks] %s is missing or not the table's picture: no guild mark is drawn", guildMarkSheetFile);
        }
        m.sheet = p && !wrongWidth ? p : nullptr;
    }
    return m.sheet && guildMarkRowFits(n, m.cellH, m.cols, m.sheet->height);
}

void Game::guildMarkSize(int32_t zoom, float& width, float& height) {
    const GuildMarkSheet& m = social.guildMarks;
    const int32_t k = guildMarkPixels(zoom, uiScale);
    // Dividing by uiScale turns window pixels back into layout units, the same size drawGuildMark
    // uses. Before a table is loaded the default 16 x 12 cell applies.
    width = static_cast<float>(k * m.cellW) / uiScale;
    height = static_cast<float>(k * m.cellH) / uiScale;
}

bool Game::drawGuildMark(int32_t n, float x, float y, int32_t zoom) {
    if (!guildMarkReady(n)) return false;
    const GuildMarkSheet& m = social.guildMarks;
    const float s = uiScale;
    const int32_t k = guildMarkPixels(zoom, s);
    const SDL_Rect source = guildMarkCell(n, m.cellW, m.cellH, m.cols);
    // The corner on a window pixel and k window pixels per sheet pixel: marks stay crisp at every scale.
    const SDL_FRect dst{std::round(s * x) / s, std::round(s * y) / s, static_cast<float>(k * m.cellW) / s,
                        static_cast<float>(k * m.cellH) / s};
    SDL_SetTextureScaleMode(m.sheet->texture, SDL_ScaleModeNearest);
    drawPicture(renderer, m.sheet->texture, &source, dst, 0);
    return true;
}

void Game::appendGuildLabel(int32_t id, std::vector<LabelRow>& rows, uint32_t& colour) {
    auto it = social.guildTags.find(id);
    if (it == social.guildTags.end()) return;
    const GuildTag& tag = it->second;
    // The colour depends on the highlight alone, so it changes even for a tag without a guild,
    // which adds no row.
    if (tag.highlight && id != ownId) colour = textGreen;
    if (tag.guildId != 0 && !tag.guildName.empty())
        rows.push_back(LabelRow{"[" + tag.guildName + "]",
                                tag.rank == 2 ? textGold : packTextColor(255, 170, 70)});
}

int32_t Game::guildMarkOf(int32_t id) {
    auto it = social.guildTags.find(id);
    if (it == social.guildTags.end() || it->second.guildId == 0 || it->second.mark <= 0) return 0;
    // The check may start the load, so the same id can give 0 now and its mark on a later call.
    return guildMarkReady(it->second.mark) ? it->second.mark : 0;
}

}  // namespace kovrane
