// The world gate: readiness from the counters the same frame's drawing left, one "[gate]" line
// when the world shows, and the fade of the overlay after it.

#include "world/WorldGate.h"

#include "assets/Assets.h"
#include "core/Game.h"
#include "core/Log.h"
#include "core/Clock.h"
#include "world/ContentFiles.h"

#include <algorithm>
#include <cstdio>

namespace kovrane {

// Resets the timers, counts and streak, so calling it on a running gate starts the wait over.
// Without cover alpha stays 0, and stepGate raises the overlay only if the first frame is not
// ready.
void beginGate(WorldGate& gate, const std::string& reason, bool cover, uint32_t now) {
    gate.active = true;
    gate.covered = cover;
    gate.barReset = true;
    gate.startTicks = now;
    gate.openTicks = gate.wholeTicks = 0;
    gate.alpha = cover ? 1.0f : 0.0f;
    gate.progress = 0;
    gate.readyStreak = gate.frames = gate.doneCount = gate.totalCount = gate.phase = 0;
    gate.reason = reason;
}

namespace {

// Compares counts, so a view with nothing in it (0 of 0) passes as whole.
bool picturesWhole(const GateFrame& f) {
    return f.groundReady == f.groundInView && f.objectsReady == f.objectsInView && f.chunksPending == 0;
}

}  // namespace

// An idle gate only advances its fade. A running one updates progress and phase, then decides
// whether to open. Times are unsigned differences, which stay right when the tick counter wraps.
GateOutcome stepGate(WorldGate& gate, const GateFrame& f, uint32_t now) {
    if (!gate.active) {
        // Linear fade from openTicks: 175 ms after opening alpha is 0.5, and from 350 ms on it is
        // 0 and this branch rests.
        if (gate.alpha > 0)
            gate.alpha = std::max(0.0f, 1.0f - static_cast<float>(now - gate.openTicks) / gateFadeMs);
        return GateOutcome::Idle;
    }
    const bool ownWhole = f.ownPresent && !f.ownHeldBack;
    // The extra 1 stands for the own character, and pending chunks only enlarge the total. With 3
    // entities (1 held back), ground 8 of 10, objects 4 of 4, 2 chunks pending and the own
    // character whole, done is 15 of 20, or 0.75.
    const int32_t total = f.entitiesInView + f.groundInView + f.objectsInView + f.chunksPending + 1;
    const int32_t done = f.groundReady + f.objectsReady + (f.entitiesInView - f.entitiesHeldBack) + (ownWhole ? 1 : 0);
    const int32_t shownTotal = std::max(total, 1);
    // The total can grow between frames, so the maximum keeps the bar from falling. It stops at
    // 0.99 until opening sets it to 1.
    if (f.mapReady)
        gate.progress = std::max(gate.progress, std::min(static_cast<float>(done) / shownTotal, 0.99f));
    gate.doneCount = std::clamp(done, 0, shownTotal);
    gate.totalCount = shownTotal;
    const uint32_t elapsedMs = now - gate.startTicks;

    bool ready = false;
    if (!f.mapReady) {
        gate.phase = 1;
    } else {
        if (f.groundReady < f.groundInView || f.objectsReady < f.objectsInView || f.chunksPending != 0)
            gate.phase = 2;
        else
            gate.phase = ownWhole && f.entitiesHeldBack == 0 ? 0 : 3;
        const bool whole = ownWhole && picturesWhole(f);
        // Kept from the first whole frame even if a later one is not; only the log line uses it.
        if (whole && gate.wholeTicks == 0) gate.wholeTicks = now;
        // Other characters delay readiness for 3000 ms at most, while ground, objects and the own
        // character are required however long they take, up to the cap.
        ready = whole && (f.entitiesHeldBack == 0 || elapsedMs > gateOthersHoldMs);
    }
    ++gate.frames;
    // Ready at once and never covered: the gate ends with alpha still 0, so no fade follows.
    if (ready && gate.frames == 1 && !gate.covered) {
        gate.active = false;
        return GateOutcome::EndedUnseen;
    }
    if (!gate.covered) {
        gate.covered = true;
        gate.barReset = true;
        gate.alpha = 1;
    }
    bool open = false, atCap = false;
    if (ready) {
        // Three ready frames in a row are needed; a single unready one starts the count again.
        if (++gate.readyStreak >= gateReadyFrames) open = true;
    } else {
        gate.readyStreak = 0;
    }
    // Applies even with no map ready. If the streak completes on the same step, the outcome is
    // Opened, not OpenedAtCap.
    if (!open && elapsedMs > gateCapMs) open = atCap = true;
    if (!open) return GateOutcome::Waiting;
    gate.active = false;
    // Alpha is left as it is here; the fade begins with the next step, through the idle branch.
    gate.openTicks = now;
    gate.progress = 1;
    return atCap ? GateOutcome::OpenedAtCap : GateOutcome::Opened;
}

std::string gateLogLine(const WorldGate& gate, const GateFrame& f, uint32_t now, bool atCap, int textures,
                        long long textureBytes) {
    const bool ownWhole = f.ownPresent && !f.ownHeldBack;
    // -1 marks a gate that never saw a whole frame, as can happen when the cap opens it.
    const double wholeAfter =
        gate.wholeTicks == 0 ? -1.0 : static_cast<double>(gate.wholeTicks - gate.startTicks) / 1000.0;
    char line[400];
    std::snprintf(line, sizeof line,
                  "[gate] %.1fs %s: the world shows after %.2f s%s (the ground, objects and me whole after %.2f s) - "
                  "ground %d/%d, objects %d/%d, object lists waiting %d, bodies %d of %d waiting, mine %s; "
                  "%d textures %lld MB",
                  now / 1000.0, gate.reason.c_str(), static_cast<double>(now - gate.startTicks) / 1000.0,
                  atCap ? " (30 s: as it is)" : "", wholeAfter, f.groundReady, f.groundInView, f.objectsReady,
                  f.objectsInView, f.chunksPending, f.entitiesHeldBack, f.entitiesInView,
                  ownWhole ? "whole" : "waiting", textures, textureBytes >> 20);
    return line;
}

const char* const* mapFolderFiles() {
    static const char* const files[] = {"world.json", "walk.bin", "objects/sprites.json", "anim_tiles.json", nullptr};
    return files;
}

// Pads to four digits without cutting longer ids: 7 gives "world/MAP0007/", 12345 gives
// "world/MAP12345/".
std::string mapFolder(uint32_t map) {
    char folder[32];
    std::snprintf(folder, sizeof folder, "world/MAP%04u/", map);
    return folder;
}

bool Game::hasMapFiles(uint32_t map) {
    const std::string folder = mapFolder(map);
    bool all = true;
    // Every file is tried even after a missing one, so one call asks for all of them.
    for (const char* const* name = mapFolderFiles(); *name; ++name) {
        const std::string path = folder + *name;
        // Only a file that exists but is not available yet holds the map back; one that does not
        // exist is not waited for.
        if (worldfiles::exists(assets, path) && !worldfiles::available(assets, path)) all = false;
    }
    return all;
}

void Game::beginWorldGate(const std::string& reason, bool cover) {
    beginGate(world.worldGate, reason, cover, clock::ticks());
}

// Clearing the id after the load is what lets runWorldGate report the map as ready.
void Game::loadPendingMap() {
    if (world.pendingMapId == 0 || !hasMapFiles(static_cast<uint32_t>(world.pendingMapId))) return;
    world.map.load(assets, static_cast<uint32_t>(world.pendingMapId));
    world.pendingMapId = 0;
}

void Game::runWorldGate() {
    const uint32_t now = clock::ticks();
    WorldGate& gate = world.worldGate;
    // A map still pending after the cap opened the gate loads as soon as its files are here.
    loadPendingMap();
    if (!gate.active) {
        // An idle step never looks at the frame, so an empty one will do.
        stepGate(gate, GateFrame{}, now);
        return;
    }
    const World& map = world.map;
    const WorldFrameState& fs = world.frame;
    GateFrame f;
    f.mapReady = world.pendingMapId == 0 && map.loaded;
    f.groundInView = map.groundInView;
    f.groundReady = map.groundReady;
    f.objectsInView = map.objectsInView;
    f.objectsReady = map.objectsReady;
    f.chunksPending = map.chunksPending;
    f.entitiesInView = fs.entitiesInView;
    f.entitiesHeldBack = fs.entitiesHeldBack;
    f.ownPresent = ownId != 0 && entities.count(ownId) != 0;
    f.ownHeldBack = fs.ownHeldBack;
    const GateOutcome out = stepGate(gate, f, now);
    if (out == GateOutcome::Opened || out == GateOutcome::OpenedAtCap)
        logLine(gateLogLine(gate, f, now, out == GateOutcome::OpenedAtCap, assets.textureCount(), assets.bytesInUse));
}

}  // namespace kovrane
