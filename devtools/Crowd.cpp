/*
 * Fills the world with made-up players and monsters around the player's own character and keeps
 * them moving. spawnCrowd builds each one with makeCrowdMember and stores it in entities under an
 * id counted up from crowdFirstId. moveCrowd finds them again by those ids, asks crowdStep for the
 * next point and appends it to the path. The first path point is the anchor a member circles, so
 * it has to survive all trimming.
 */
#include "devtools/Crowd.h"

#include "core/Game.h"
#include "core/Log.h"
#include "world/Appearance.h"
#include "world/Looks.h"

#include <cmath>
#include <string>

namespace kovrane {

namespace {

// The place and both its forms: the drawn position the figure follows and the server's diamond cells.
void placeCrowdMember(Entity& e, float x, float y) {
    e.drawnX = x;
    e.drawnY = y;
    e.cellX = worldToCellU(x, y);
    e.cellY = worldToCellV(x, y);
}

}  // namespace

// All members share one rng, so adding, removing or reordering a draw changes this member and
// those made after it.
Entity makeCrowdMember(int32_t i, CrowdDraws& rng, float x0, float y0, float timeMs) {
    Entity e;
    e.madeUp = true;
    e.id = crowdFirstId + static_cast<uint32_t>(i);
    // Of every five, indexes 0 to 2 are players and 3 and 4 are monsters.
    const bool player = i % 5 < 3;
    e.kind = player ? KindPlayer : KindMonster;
    const uint32_t d1 = rng.next();
    const std::string index = std::to_string(i);
    if (player) {
        const uint32_t d2 = rng.next(), d3 = rng.next(), d4 = rng.next(), d5 = rng.next(), d6 = rng.next(),
                       d7 = rng.next();
        // The shifted fields do not overlap, so they can be joined with or. A d2 of 5 leaves 2,
        // which adds 32 at bits 4 and 5.
        e.lookId = (d5 & 1u) | (d2 % 3) << 4 | (d3 % 3) << 8 | (d4 & 1u) << 12 | 15u << 16 | (d1 & 3u) << 20 |
                   1u << 24 | (d6 & 3u) << 25 | (d7 & 1u) << 27;
        e.name = "P" + index;
        e.extra = static_cast<uint16_t>(rng.next() % 40 + 10);
        e.hp = e.maxHp = 300;
    } else {
        e.lookId = 1025 + (d1 & 7u);
        e.name = "M" + index + "|M" + index;
        e.extra = static_cast<uint16_t>(rng.next() % 10 + 3);
        e.maxHp = 60;
        // An odd draw gives full health; an even one takes a second draw for 30 to 59.
        e.hp = (rng.next() & 1u) == 1 ? 60 : rng.next() % 30 + 30;
    }
    // Hundredths of a unit: the offset stays in -7.00..6.99 by -4.00..3.99.
    const float dx = static_cast<float>(static_cast<int32_t>(rng.next() % 1400) - 700) / 100.0f;
    const float dy = static_cast<float>(static_cast<int32_t>(rng.next() % 800) - 400) / 100.0f;
    placeCrowdMember(e, x0 + dx, y0 + dy);
    const auto direction = static_cast<uint8_t>(rng.next() & 7u);
    // This first point becomes the anchor that crowdStep reads.
    e.path.push_back(PathPoint{timeMs, e.drawnX, e.drawnY, direction, ActStand});
    return e;
}

// The path must not be empty, as its first and last points are read; moveCrowd checks that.
PathPoint crowdStep(int32_t i, const Entity& e, float timeMs) {
    const PathPoint& anchor = e.path.front();
    const PathPoint& last = e.path.back();
    // A standing member still gets a point with the new time, at its anchor and facing as before.
    if (crowdMemberStands(i)) return PathPoint{timeMs, anchor.x, anchor.y, last.direction, ActStand};
    const float t = timeMs / 1000.0f;
    // Half a radian per second makes a full circle in about 12.6 seconds; 0.7 per index keeps
    // neighbours out of step.
    const float theta = 0.5f * t + 0.7f * static_cast<float>(i);
    const float x = anchor.x + 0.75f * std::cos(theta);
    const float y = anchor.y + 0.75f * std::sin(theta);
    const float stepX = x - last.x, stepY = y - last.y;
    // The facing follows the step from the last point, not the place on the circle. A step of (1,
    // 0) is passed on as (1, -1), and (0, 1) as (-2, -2).
    const uint8_t direction = octantOf(stepX - 2 * stepY, -stepX - 2 * stepY);
    const uint8_t action = e.kind == KindPlayer ? ActRun : ActWalk;
    return PathPoint{timeMs, x, y, direction, action};
}

void appendCrowdPoint(std::vector<PathPoint>& path, const PathPoint& point) {
    path.push_back(point);
    // The second point goes, not the first: losing the anchor would make the circle's centre
    // drift.
    if (path.size() > maxPathPoints) path.erase(path.begin() + 1);
}

void Game::spawnCrowd() {
    const auto own = entities.find(ownId);
    if (own == entities.end() || streamClockMs < 0) return;  // the next snapshot tries again
    // Set only past the check, so an early return leaves the crowd still to be made.
    crowdMade = true;
    const float x0 = own->second.drawnX, y0 = own->second.drawnY;
    CrowdDraws rng;
    for (int32_t i = 0; i < crowdCount; ++i) {
        Entity e = makeCrowdMember(i, rng, x0, y0, streamClockMs);
        if (e.kind == KindPlayer) {
            e.partKeys = playerPartKeys(e.lookId, e.partsFolder);
            e.partsLook = e.lookId;
            e.transformLook = world.looks.ebodyLookId(e.lookId);
            if (!noPrefetch) world.looks.prefetchPlayerCast(assets, e.partsFolder, e.partKeys, false);
        } else if (!noPrefetch) {
            world.looks.prefetchLook(assets, static_cast<int32_t>(e.lookId));
        }
        // The move empties e, so the part keys and prefetches come before it.
        entities[static_cast<int32_t>(e.id)] = std::move(e);
    }
    logf("[crowd] %d made-up characters around (%.1f, %.1f)", crowdCount, static_cast<double>(x0),
         static_cast<double>(y0));
}

void Game::moveCrowd() {
    for (int32_t i = 0; i < crowdCount; ++i) {
        const auto found = entities.find(static_cast<int32_t>(crowdFirstId) + i);
        // A member may have left the map, or its id may belong to an entity that is not made up;
        // both are passed over.
        if (found == entities.end() || !isMadeUp(found->second) || found->second.path.empty()) continue;
        Entity& e = found->second;
        // Worked out before the append, since the facing depends on the path's present last point.
        const PathPoint point = crowdStep(i, e, streamClockMs);
        e.action = point.action;
        e.cellX = worldToCellU(point.x, point.y);
        e.cellY = worldToCellV(point.x, point.y);
        appendCrowdPoint(e.path, point);
    }
}

bool Game::madeUp(int32_t id) const {
    const auto found = entities.find(id);
    return found != entities.end() && isMadeUp(found->second);
}

}  // namespace kovrane
