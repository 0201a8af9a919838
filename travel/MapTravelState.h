#pragma once
// Map travel: the server's hunting grounds, the drops asked for, and the view state of the map-travel
// window and its map and drop views. The list side is filled by MapTravelReply (travel/MapTravel.cpp).

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kovrane {

// Levels 1..10 are band 0, 11..20 band 1, ...; levels below 1 count as 1.
inline int32_t levelBand(int32_t level) { return ((level < 1 ? 1 : level) - 1) / 10; }

inline constexpr int32_t bossBand = -1;

struct GroundMonster {
    std::string name;
    std::string nameZh;
    int32_t level = 0;
    bool operator==(const GroundMonster&) const = default;
};

// One hunting ground; every 16-bit wire value widened to 32 bits.
struct Ground {
    uint32_t id = 0;
    int32_t mapId = 0;
    int32_t x = 0, y = 0;
    int32_t areaX1 = 0, areaY1 = 0, areaX2 = 0, areaY2 = 0;
    int32_t minLevel = 0, maxLevel = 0;
    int32_t level = 0;
    int32_t fare = 0;  // DN; 0 or less is free
    std::string name;
    std::string nameZh;
    std::vector<GroundMonster> monsters;
    bool boss = false;
    int32_t bossAlive = 0;
    int32_t respawnSeconds = -1;  // from the list's arrival; -1 no timer

    int32_t band() const { return boss ? bossBand : levelBand(level); }
    bool operator==(const Ground&) const = default;
};

struct MonsterDrops {
    std::vector<int32_t> rare;
    std::vector<int32_t> common;
    bool operator==(const MonsterDrops&) const = default;
};

struct GroundDrops {
    bool known = false;  // false while only asked for
    uint32_t at = 0;     // ticks with bit 0 set: asked (unknown) or arrived (known); 0 never asked
    int32_t levelGap = 0;
    std::vector<MonsterDrops> monsters;  // index i: the ground's monster i
    bool operator==(const GroundDrops&) const = default;
};

// Minimap geometry of one map, read by the map view.
struct MapInfo {
    bool loaded = false;
    int32_t tile = 0, cols = 0, rows = 0;
    float scale = 16;
    float boxX = 0, boxY = 0;
    float originX = 0, originY = 0;
    bool operator==(const MapInfo&) const = default;
};

// A drop cell drawn this frame, for the drop view's clicks.
struct DropCell {
    int32_t x = 0, y = 0, w = 0, h = 0;
    int32_t itemId = 0;
    int32_t key = 0;
    bool operator==(const DropCell&) const = default;
};

// One row of the map-travel window's region list, built every frame.
struct MapTravelRow {
    int32_t kind = 0;   // 1 band header, 2 ground
    int32_t value = 0;  // the band, or an index into grounds
    int32_t indent = 0;
    int32_t y = 0;      // content position
    int32_t width = 0, height = 0;
    bool operator==(const MapTravelRow&) const = default;
};

// A boss ground's spawn text and its colour (packed, red in the low byte).
struct SpawnText {
    std::string text;
    uint32_t colour = 0;
    bool operator==(const SpawnText&) const = default;
};

struct MapTravelState {
    bool listKnown = false;
    bool freeTravel = false;
    int32_t levelMargin = 10;
    std::vector<Ground> grounds;  // in the ground order (sortGrounds)
    std::vector<int32_t> openBands;
    bool autoOpened = false;
    int32_t selectedGround = -1;
    uint32_t listAskedAt = 0;
    uint32_t lastGoAt = 0;  // 0 none
    uint32_t listAt = 0;    // base of the boss countdowns
    int32_t chestsToday = 0;
    int32_t chestsMax = 0;  // 0: not shown

    // The region list
    int32_t regionScroll = 0;
    int32_t pressKind = 0;  // 0 none, 1 band header, 2 ground row
    int32_t pressValue = 0;
    int32_t pressScroll = 0;
    int32_t lastDrawnPass = -9;
    int32_t scrollFrom = 0, scrollTo = 0;
    uint32_t scrollAnimAt = 0;

    std::map<int32_t, MapInfo> mapInfos;
    bool dropsAvailable = false;
    std::map<uint16_t, GroundDrops> groundDrops;

    // The map and drop views
    int32_t viewGround = -2;
    int32_t viewMap = -1;
    uint32_t viewAnimAt = 0;
    uint32_t fadeAt = 0;
    std::array<float, 3> viewFrom{};  // zoom, centre x, centre y
    std::array<float, 3> viewLast{};
    bool dropView = false;
    int32_t dropScroll = 0;
    int32_t dropGround = -1;
    int32_t selectedDropCell = -1;
    bool dropPressed = false;
    int32_t dropPressScroll = 0;
    int32_t pressedDropCell = -1;
    std::vector<DropCell> dropCells;

    void openBand(int32_t band) {
        for (int32_t b : openBands)
            if (b == band) return;
        openBands.push_back(band);
    }
    bool operator==(const MapTravelState&) const = default;
};

}  // namespace kovrane
