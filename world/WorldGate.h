#pragma once
// The gate between a map entry (or a far jump) and the playable world: it holds the world behind the
// loading overlay until the map, the pictures in view and the own character are ready, or 30 s passed.

#include <cstdint>
#include <string>

namespace kovrane {

struct WorldGate {
    bool active = false;
    bool covered = false;     // the overlay was raised for this gate
    bool barReset = true;     // the overlay's bar starts again from zero at its next draw
    uint32_t startTicks = 0;
    uint32_t openTicks = 0;   // the fade-out runs from here
    uint32_t wholeTicks = 0;  // first frame with ground, objects and the own character whole; 0 not yet
    float alpha = 0;          // opacity of the loading overlay, 0..1
    float progress = 0;       // never falls during a gate
    int32_t readyStreak = 0;
    int32_t frames = 0;
    int32_t doneCount = 0;
    int32_t totalCount = 0;
    int32_t phase = 0;        // 1 the map, 2 pictures, 3 characters, 0 nothing left
    std::string reason;       // "the entry", "a zone change" or "a jump"
};

inline constexpr uint32_t gateFadeMs = 350;
inline constexpr uint32_t gateCapMs = 30000;
inline constexpr uint32_t gateOthersHoldMs = 3000;  // other characters hold the gate at most this long
inline constexpr int32_t gateReadyFrames = 3;

// What one gate step reads of the frame just drawn.
struct GateFrame {
    bool mapReady = false;  // no map pending and the world loaded
    int32_t groundInView = 0, groundReady = 0;
    int32_t objectsInView = 0, objectsReady = 0;
    int32_t chunksPending = 0;
    int32_t entitiesInView = 0, entitiesHeldBack = 0;
    bool ownPresent = false;
    bool ownHeldBack = false;
};

enum class GateOutcome {
    Idle,         // not running (the fade may be running)
    Waiting,      // running, not open yet
    EndedUnseen,  // ready on its first frame without cover: no overlay, no log line
    Opened,       // the world shows: write the log line
    OpenedAtCap,  // the 30 s cap opened it
};

void beginGate(WorldGate& gate, const std::string& reason, bool cover, uint32_t now);
// One step per rendered frame.
GateOutcome stepGate(WorldGate& gate, const GateFrame& frame, uint32_t now);
// The "[gate]" line for a gate that just opened.
std::string gateLogLine(const WorldGate& gate, const GateFrame& frame, uint32_t now, bool atCap, int textures,
                        long long textureBytes);
// The four files of a map folder the gate waits for, in the order they are asked.
const char* const* mapFolderFiles();
std::string mapFolder(uint32_t map);

}  // namespace kovrane
