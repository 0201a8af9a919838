#pragma once
// Rankings: the RankingReply reader and its rules, the window's layout and scrolling, the class names.

#include "travel/TravelState.h"
#include "ui/Rect.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kovrane {

class Game;
struct PacketReader;

inline constexpr int32_t rankingRowHeight = 48;
inline constexpr int32_t rankingsMaxRows = 50;
inline constexpr float rankingsTimeout = 8.0f;

RankingRow readRankingRow(PacketReader& r);

// One RankingReply read whole; throws PacketError on a cut message.
struct RankingReply {
    int32_t tab = 0;
    int32_t total = 0;
    int32_t count = 0;
    std::vector<RankingRow> rows;
    std::optional<RankingRow> mine;
};
// Reads the reply; false (nothing more read) when it is for another tab than expectedTab or breaks the
// limits (total below 0, more than 50 rows, more rows than the total).
bool readRankingReply(PacketReader& r, int32_t expectedTab, RankingReply& out);

struct RankingsLayout {
    Rect panel, header, list, mine;
    int32_t tabWidth = 0;
    Rect tab(int32_t i) const { return Rect{panel.x + 22 + i * (tabWidth + 3), panel.y + 66, tabWidth, 42}; }
    Rect refresh, count, close;
};
RankingsLayout rankingsLayout(Rect fullWidth);
RankingsLayout rankingsLayout();

// Column k (0 rank, 1 name, 2 job, 3 level, 4 experience) of a row or the header row.
Rect rankingColumn(Rect row, int32_t k);

// The largest scroll of a list of rows in a list of that height, and the scroll a key gives (-1: the key
// does not scroll).
int32_t rankingsMaxScroll(size_t rows, int32_t listHeight);
int32_t rankingsKeyScroll(int32_t key, int32_t scroll, size_t rows, int32_t listHeight);

// The class name of index 0..4 (0 all classes); the job column shows index clamp(job + 1, 0, 4).
const char* rankingClassName(int32_t index, int32_t language);
// The count text: "표시 50 / 1,234명" when fewer rows than the total, else "총 12명".
std::string rankingsCountText(size_t rows, int32_t total, int32_t language);

// Selects another tab: its rows are dropped and it is asked for.
void selectRankingsTab(Game& g, int32_t tab);

// The state of a fresh character: nothing kept, rankings not offered until the server says so.
void resetRankings(TravelState& t);

}  // namespace kovrane
