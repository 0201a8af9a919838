#pragma once
#include <atomic>
#include <string>

namespace kovrane {

// Maps load from world_hd/ while this is on ("-nohdground" turns it off).
extern std::atomic<bool> hdGround;

// The loaded map. Until map loading is built it only names the map.
struct World {
    int mapId = 0;
};

// What the world drawer counts for the frame statistics.
struct WorldDrawStats {
    int drawItems = 0;           // draw-list items of the last frame
    long long layersHeld = 0, layersSkipped = 0, layersWaiting = 0;
    int skipFrames = 0;
    int animFrame = 0, animCells = 0, drawnCells = 0, noTexCells = 0;
};

}  // namespace kovrane
