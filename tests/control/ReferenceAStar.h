#pragma once
// Textbook A* over the whole walk grid, kept beside the path finder as its
// reference: a binary heap, the eight cell moves (straight 2, diagonal 3, no
// corner rule, like the finder's moves) and the octile distance as estimate.

#include "control/PathFinder.h"

#include <algorithm>
#include <cstdlib>
#include <queue>
#include <unordered_map>
#include <vector>

namespace kovrane::reference {

inline int32_t octile(Cell a, Cell b) {
    int32_t dx = std::abs(a.x - b.x), dy = std::abs(a.y - b.y);
    return 3 * std::min(dx, dy) + 2 * (std::max(dx, dy) - std::min(dx, dy));
}

inline int32_t stepCost(Cell a, Cell b) { return a.x != b.x && a.y != b.y ? 3 : 2; }

inline int32_t pathCost(Cell from, const std::vector<Cell>& path) {
    int32_t cost = 0;
    for (const Cell& c : path) {
        cost += stepCost(from, c);
        from = c;
    }
    return cost;
}

// The cheapest cost from one cell to another (-1 when there is no way), with the
// path (without the start) when asked.
inline int32_t aStar(const WalkMap& walk, Cell from, Cell to, std::vector<Cell>* path = nullptr) {
    if (from == to) {
        if (path) path->clear();
        return 0;
    }
    if (!walk.isWalkable(to.x, to.y)) return -1;
    auto key = [](Cell c) { return static_cast<int64_t>(c.y) << 32 | static_cast<uint32_t>(c.x); };
    struct Entry {
        int32_t f, g;
        Cell c;
        bool operator<(const Entry& o) const { return f > o.f; }  // smallest f on top
    };
    struct Seen {
        int32_t g;
        Cell parent;
    };
    std::priority_queue<Entry> open;
    std::unordered_map<int64_t, Seen> seen;
    seen.reserve(1024);
    open.push({octile(from, to), 0, from});
    seen[key(from)] = {0, from};
    while (!open.empty()) {
        Entry e = open.top();
        open.pop();
        if (e.g != seen[key(e.c)].g) continue;  // a cheaper way was found since
        if (e.c == to) {
            if (path) {
                path->clear();
                for (Cell c = to; !(c == from); c = seen[key(c)].parent) path->push_back(c);
                std::reverse(path->begin(), path->end());
            }
            return e.g;
        }
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx) {
                if (!dx && !dy) continue;
                Cell n{e.c.x + dx, e.c.y + dy};
                if (!walk.isWalkable(n.x, n.y)) continue;
                int32_t g = e.g + stepCost(e.c, n);
                auto [it, fresh] = seen.try_emplace(key(n), Seen{g, e.c});
                if (!fresh) {
                    if (g >= it->second.g) continue;
                    it->second = {g, e.c};
                }
                open.push({g + octile(n, to), g, n});
            }
    }
    return -1;
}

}  // namespace kovrane::reference
