#pragma once
// State of the transformation gacha: what the server last sent and the window's marks.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kovrane {

struct StatBonus {
    int32_t type = 0;
    int32_t value = 0;
    bool operator==(const StatBonus&) const = default;
};

// One transformation of the catalogue.
struct TransformKind {
    int32_t id = 0;
    std::string nameKo, nameZh;
    int32_t look = -1;
    int32_t grade = 1;
    int32_t extra = 100;   // carried with the entry, unread
    int32_t owned = 0;     // above 0 = collected
    int32_t bodyRow = 0;   // 1..5: a body overlay of the player's own appearance
    int32_t bodyVariant = 0;
    std::vector<StatBonus> stats;
};

struct CollectionSet {
    int32_t id = 0;
    std::string nameKo, nameZh;
    std::vector<int32_t> members;
    std::vector<StatBonus> stats;
};

struct CountBonus {
    int32_t kinds = 0;  // distinct owned transformations needed
    std::vector<StatBonus> stats;
};

struct RevealCard {
    int32_t id = 0;
    int32_t grade = 1;
    bool isNew = false;
    float revealedAt = -1;  // -1 still face down
    bool shown = false;
};

// What to draw for a transformation: a look, or a body overlay of the own appearance.
struct TransformLookSpec {
    int32_t look = -1;
    bool overlay = false;
    int32_t variant = 0;
};

struct GachaState {
    uint8_t open = 0;
    bool openOnState = false;
    int32_t tickets = 0;
    int32_t currentTransform = 0;  // the transformation worn; 0 none
    int32_t synthesisCount = 4;
    int32_t multiDrawCount = 10;
    int32_t gradeCount = 3;
    bool stateKnown = false;  // a state reply came: gradeCount and the catalogue are the server's
    bool stateAsked = false;  // asked for it without opening the window (another player's card needs the grades)
    std::array<int32_t, 7> drawRate{};       // parts per million, by grade
    std::array<int32_t, 7> synthesisRate{};  // parts per million, by grade
    std::vector<TransformKind> catalogue;    // every transformation, in server order
    std::vector<CollectionSet> sets;
    std::vector<CountBonus> countBonuses;
    int32_t tab = 1;  // a grade, or 9 the collection page
    int32_t selectedId = -1;
    bool probabilityOpen = false;
    std::vector<RevealCard> revealCards;  // not empty: the reveal is up
    float revealStartedAt = -1;
    int32_t revealIsSynthesis = 0;
    int32_t synthesisOutcome = -1;  // -1 not told, 0 failed, 1 succeeded
    float flashAt = -100;
    bool openAll = false;
    float nextOpenAt = 0;
    int32_t showIndex = -1;
    float showStartedAt = -1;
    int32_t showStages = 0;
    float heroShakeAt = -100, burstAt = -100;
    int32_t burstCard = -1;
    int32_t revealSingleCardHeight = 336;  // set by each reveal frame (200..336), read by the card layout
    std::string message;
    float messageTime = -100;
    std::vector<int32_t> selection;  // synthesis picks, an id once per copy
    bool keepLookOffered = false;
    bool keepLook = false;
    uint32_t keepLookTicks = 0;
};

}  // namespace kovrane
