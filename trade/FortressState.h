#pragma once
// The fortress war as the server tells it: the fortress list, the fortress window's page and
// edited values, the queued war banners and the names NPC dialogue inserts.

#include <cstdint>
#include <string>
#include <vector>

namespace kovrane {

struct PacketReader;

// One fortress of the server's list, in the order of its wire record.
struct Fortress {
    int32_t id = 0;
    std::string name, nameZh;
    int32_t ownerLegionId = 0;  // 0 no owner
    std::string ownerLegion;
    std::string otherName;
    bool warActive = false;     // the war timer counts down
    float secondsLeft = 0;
    int32_t extra1 = 0;
    int32_t warMonth = 0, warDay = 0, warHour = 0;
    int32_t extra2 = 0;
    int32_t side = 0;           // 1 defence, 2 attack, else none
    std::vector<std::string> attackers;
    int32_t gateHp = 0, gateHpMax = 0;
    bool gateStanding = false;
    int32_t cores[4] = {0, 0, 0, 0};  // 2 occupied
    int32_t extra3 = 0;
    int32_t extra4 = 0;
    int32_t extra5 = 5;         // from the block after the records, when sent
};

struct FortressBanner {
    std::string text;
    uint8_t flag = 1;
    float startedAt = -1;  // game clock of its first frame; -1 not drawn yet
};

struct FortressState {
    int32_t listHeader = 0;
    std::vector<Fortress> fortresses;  // in the server's order
    std::vector<FortressBanner> banners;
    int32_t page = 0;  // 0 closed, 3 war application, 4 tax rates, 5 war date
    int32_t fortressId = 0;
    std::string ownerLegion;  // empty: no owner
    int32_t taxPermille = 1;
    int32_t dayOffset = 1;
    int32_t baseYear = 0, baseMonth = 0, baseDay = 0;
    int32_t exchangeRate = 0;   // 0 not offered
    int64_t legionFunds = -1;   // -1 not sent
    int32_t shopRate = -1;      // -1 not sent
    int32_t shopRateMax = 10;
    int64_t pendingTax = -1;    // -1 not sent
    int32_t pendingTaxMinutes = 0;
    std::vector<std::string> dialogueNames;  // for the "%SG" placeholders of NPC dialogue
};

// The records of a fortress list message after its count; the trailing extra5 block is read
// only when it is whole. Throws PacketError on a cut record, leaving nothing half-built.
std::vector<Fortress> readFortressList(PacketReader& r, uint8_t count);

// Counts down the running war timers, never below 0.
void tickFortressTimers(std::vector<Fortress>& fortresses, float dt);

// An NPC dialogue text with each "%SG?%" replaced in order by the next name, or by nothing.
std::string fillFortressNames(const std::string& text, const std::vector<std::string>& names);

// The sentence of a war announcement; empty for kinds without a text.
std::string fortressAnnouncementText(int32_t language, int32_t kind, const std::string& fortressName, int32_t a,
                                     int32_t b, const std::string& s1, const std::string& s2);

// A war banner's opacity t seconds after its first frame: in over 0.25 s, out over the last 0.5 s.
float fortressBannerAlpha(float t);
constexpr float fortressBannerSeconds = 6.0f;

// The banner to draw at game time now: stamps the first banner's first frame, and drops it
// (drawing nothing this frame) once its time is up. Null when nothing shows.
const FortressBanner* advanceFortressBanners(std::vector<FortressBanner>& banners, float now);
constexpr size_t fortressBannerQueueMax = 6;

}  // namespace kovrane
