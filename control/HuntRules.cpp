/*
 * Decides from its arguments alone which monster is cheapest to reach, where it can be struck
 * from, and which floor item is worth fetching. For a target, huntCandidateCost tries inHuntReach
 * first, then a full path, and only then the wider search in findAttackSpot, so the costly work is
 * left for last. For loot, category and grade serve the filter, lootNearKill ties an item to a
 * kill, and chooseLootCandidate ranks what is left. No state is kept between calls; results come
 * back as return values or in the caller's vectors.
 */
#include "control/HuntRules.h"

#include "assets/GameData.h"
#include "core/Entity.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <queue>

namespace kovrane {

bool aliveMonster(const Entity& e) { return e.kind == KindMonster && !outOfHp(e.hp) && e.action != ActDead; }

// The cheap distance test runs first and spares far targets the walk check. With reach 3, an
// offset of (4, 2) sums to 6 and passes, while (4, 3) sums to 7 and fails.
bool inHuntReach(const WalkMap& walk, int32_t fx, int32_t fy, int32_t tx, int32_t ty, int32_t reach) {
    return manhattan(tx - fx, ty - fy) <= 2 * reach && isReachableWithinBox(walk, fx, fy, tx, ty);
}

void sortHuntCandidates(std::vector<HuntCandidate>& candidates) {
    std::sort(candidates.begin(), candidates.end(), [](const HuntCandidate& a, const HuntCandidate& b) {
        // The id breaks equal scores, so the order does not depend on how the candidates were
        // collected.
        return a.score != b.score ? a.score < b.score : a.id < b.id;
    });
}

// Cells leave the queue in order of cost, so the first one in reach is the cheapest. When from
// itself is in reach the result is true with an empty path; on failure the path is empty too.
bool findAttackSpot(const WalkMap& walk, const CellKeySet& occupied, Cell from, int32_t tx, int32_t ty,
                    int32_t reach, std::vector<Cell>& path) {
    path.clear();
    constexpr int32_t side = 2 * attackSpotHalf + 1;
    std::vector<int32_t> cost(static_cast<size_t>(side) * side, INT32_MAX);
    std::vector<int32_t> parent(cost.size(), -1);
    using Entry = std::pair<int32_t, int32_t>;  // cost, index: the smaller index first on equal cost
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    // Cells are numbered row by row with from in the middle: 30 * 61 + 30 = 1890.
    const int32_t start = attackSpotHalf * side + attackSpotHalf;
    cost[static_cast<size_t>(start)] = 0;
    open.push({0, start});
    while (!open.empty()) {
        const auto [c, index] = open.top();
        open.pop();
        // A cell is queued again whenever a cheaper way to it turns up, so an entry dearer than
        // the recorded cost is outdated.
        if (c > cost[static_cast<size_t>(index)]) continue;
        const int32_t dx = index % side - attackSpotHalf, dy = index / side - attackSpotHalf;
        const int32_t x = from.x + dx, y = from.y + dy;
        if (inHuntReach(walk, x, y, tx, ty, reach)) {
            // The parents lead from the goal back to the start, which is left out, hence the
            // reversal below.
            for (int32_t at = index; at != start; at = parent[static_cast<size_t>(at)])
                path.push_back({from.x + at % side - attackSpotHalf, from.y + at / side - attackSpotHalf});
            std::reverse(path.begin(), path.end());
            return true;
        }
        for (int32_t sy = -1; sy <= 1; ++sy)
            for (int32_t sx = -1; sx <= 1; ++sx) {
                if (!sx && !sy) continue;
                const int32_t ndx = dx + sx, ndy = dy + sy;
                if (ndx < -attackSpotHalf || ndx > attackSpotHalf || ndy < -attackSpotHalf || ndy > attackSpotHalf)
                    continue;
                const int32_t nx = x + sx, ny = y + sy;
                if (nx < 0 || ny < 0 || !walk.isWalkable(nx, ny) || occupied.count(cellKey(nx, ny))) continue;
                // One diagonal (3) is cheaper than the two straight steps it replaces (4). Only
                // the cell stepped onto is tested, not the two beside a diagonal.
                const int32_t next = c + (sx && sy ? 3 : 2);
                if (next > attackSpotMaxCost) continue;
                const int32_t n = (ndy + attackSpotHalf) * side + ndx + attackSpotHalf;
                if (next < cost[static_cast<size_t>(n)]) {
                    cost[static_cast<size_t>(n)] = next;
                    parent[static_cast<size_t>(n)] = index;
                    open.push({next, n});
                }
            }
    }
    return false;
}

HuntCost huntCandidateCost(const WalkMap& walk, const CellKeySet& occupied, Cell own, Cell spotFrom,
                           const HuntCandidate& c, int32_t reach) {
    if (inHuntReach(walk, own.x, own.y, c.cell.x, c.cell.y, reach)) return {true, c.score};
    std::vector<Cell> path;
    findPath(walk, occupied, own.x, own.y, c.cell.x, c.cell.y, path);
    if (path.empty() || !(path.back() == c.cell)) {
        if (findAttackSpot(walk, occupied, spotFrom, c.cell.x, c.cell.y, reach, path) && !path.empty())
            path.push_back(c.cell);
    }
    if (path.empty() || !(path.back() == c.cell)) return {};
    const int32_t straight = chebyshev(c.cell.x - own.x, c.cell.y - own.y);
    // A detour raises the cost by its extra cells: score 6, a path of 9 cells and a straight
    // distance of 6 give 6 + 9 - 6 = 9.
    return {true, c.score + static_cast<int32_t>(path.size()) - straight};
}

LootCategory lootCategory(const ItemInfo* info, int32_t itemId) {
    if (!info) return LootMaterial;
    const int32_t w = info->wear;
    // The gear ranges must be tested before the limit of 100, or wear 1 to 8 would count as
    // material. Wear 50 ends as material, 124 as gear, and 105 as consumable through the default.
    if ((w >= 1 && w <= 8) || (w >= 122 && w <= 125) || w == 130) return LootGear;
    if (w < 100) return LootMaterial;
    switch (w) {
    case 107: case 108: case 109: case 110: case 114: case 126: case 127: case 131: case 137: case 141: case 161:
        return LootMaterial;
    case 145:
        // Only for wear 145 does the item number decide.
        if ((itemId >= 1105 && itemId <= 1107) || (itemId >= 1116 && itemId <= 1119)) return LootMaterial;
        return LootConsumable;
    default:
        return LootConsumable;
    }
}

int32_t lootGradeOfColour(uint32_t colour) {
    const uint32_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    // The limits leave a gap: red and green of 255 give grade 2 with blue 0, but grade 1 with blue
    // 120.
    if (r > 200 && g > 200 && b > 200) return 0;
    if (r > 200 && g > 200 && b < 80) return 2;
    return 1;
}

Cell roundedSpot(const HuntSpot& s) { return destinationCell({}, s.x, s.y); }

bool lootNearKill(const std::vector<HuntSpot>& spots, float firstSeen, Cell item) {
    for (const HuntSpot& s : spots) {
        const Cell at = roundedSpot(s);
        // The half second lets an item show up slightly before its kill is noted: for a kill at
        // 100.0, 99.5 passes and 99.4 does not. There is no upper limit, so a spot matches later
        // items for as long as it stays in the list.
        if (firstSeen >= s.time - 0.5f && chebyshev(at.x - item.x, at.y - item.y) <= 3) return true;
    }
    return false;
}

int32_t chooseLootCandidate(const std::vector<LootCandidate>& items, int32_t maxDistance) {
    int32_t best = -1;
    for (size_t i = 0; i < items.size(); ++i) {
        const LootCandidate& c = items[i];
        const bool old = c.age >= lootOldAge;
        // Zero or a negative maxDistance switches the limit off.
        if (maxDistance > 0 && c.distance > maxDistance && !old) continue;
        if (best < 0) {
            best = static_cast<int32_t>(i);
            continue;
        }
        const LootCandidate& b = items[static_cast<size_t>(best)];
        const bool bestOld = b.age >= lootOldAge;
        // Age class comes before distance: an item 26 s old at 9 cells beats one 3 s old at 1
        // cell. Within a class the comparison is strict, so the earlier entry keeps a tie.
        if (old != bestOld) {
            if (old) best = static_cast<int32_t>(i);
        } else if (old ? c.age > b.age : c.distance < b.distance) {
            best = static_cast<int32_t>(i);
        }
    }
    return best;
}

}  // namespace kovrane
