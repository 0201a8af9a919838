#pragma once
// The one client object. Its members are grouped by the subsystem that owns
// them; its member functions live in the source files of their features.

#include "assets/Assets.h"
#include "assets/GameData.h"
#include "core/Entity.h"
#include "core/Options.h"
#include "net/ServerLink.h"
#include "ui/TextField.h"
#include "world/Looks.h"
#include "world/World.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace kovrane {

class Game {
public:
    Game();
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // --- Program core: start-up, frame loop (core/) ---
    bool init(const std::string& contentFolder, const std::vector<std::string>& assetRoots, int width,
              int height);
    void run();
    void update(float dt);
    void render();
    void handleEvent(const SDL_Event& event);
    void saveScreenshot();
    void logFpsLine();
    void logStallLine(double busyMs, const double phaseMs[4], int mainAsks, double mainMs,
                      const std::string& lastFile);

    // Game server and command-line settings
    std::string host = "127.0.0.1";
    uint16_t port = 7777;
    std::string shotPath;
    float shotAt = 0;
    bool fpsLog = false;
    int32_t crowdCount = 0;
    int32_t textureBudgetMb = 0;
    bool powerSaver = false;
    int32_t viewOption = -1;
    float uiScaleOption = 0;
    bool noPrefetch = false;
    bool noShadow = false;
    int32_t stallMs = 100;

    // Link progress (net/)
    bool inBackground = false;
    uint32_t replyWaitStart = 0;
    uint32_t lastPacketTicks = 0;
    uint32_t lastKeepAliveTicks = 0;

    // Camera
    float viewBaseScale = 1.0f;
    float cameraX = 0, cameraY = 0;

    // Saved options
    Options options;

    // SDL handles
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;

    // Assets, looks, map and link
    Assets assets;
    Looks looks;
    World world;
    WorldDrawStats worldStats;
    ServerLink link;

    // --- Game data tables and text choice (assets/GameData.cpp, assets/Traditional.cpp) ---
    GameData data;
    std::set<int32_t> doneQuests;  // done-quest flags, from QuestFlagsNotice
    int32_t level = 1;             // own level, from the character messages
    std::string textByLanguage(const std::string& korean, const std::string& simplified,
                               const std::string& traditionalText) const;
    std::string itemName(int32_t id) const;
    std::string psionicName(const PsiRow& row) const;
    bool questDone(const QuestInfo& quest) const;
    bool questAvailable(const QuestInfo& quest) const;

    // --- World (world/): the one world draw list, emptied at the start of every world frame ---
    std::vector<DrawItem> drawItems;

    // --- Player control: walkability (control/PathFinder.cpp) ---
    std::unordered_set<int32_t> occupiedCells;  // cell keys taken by other entities, rebuilt every control step
    std::vector<int32_t> blockedCells;          // cell keys of the last BlockedCellsNotice
    bool canStep(int32_t x, int32_t y, int32_t dx, int32_t dy) const;
    bool isCellFree(int32_t x, int32_t y) const;
    bool isReachableWithinBox(int32_t ax, int32_t ay, int32_t bx, int32_t by) const;

    // Screen and language: screen 0 login, 1 character select, 2 new character, 3 world, 4 server select
    int32_t screen = 0;
    std::string statusText;
    int32_t language = 0;     // 0 Korean, 1 Chinese
    bool traditional = false;
    int32_t langOption = -1;  // "-lang": 0, 1, 2; -1 not given

    // Login text fields: account, password, server address, new character name
    std::array<TextField, 4> loginFields;
    TextField chatInput;

    // Entities
    std::map<int32_t, Entity> entities;
    int32_t ownId = 0;

    // On-screen notice
    std::string noticeText;
    float noticeSeconds = 0;

    // Frame timing and statistics
    double renderDoneAt = 0;
    double frameDeadline = 0;
    float worldAnimTime = 0;
    float now = 0;
    int32_t windowW = 1200;
    int32_t windowH = 700;
    bool vsyncOn = true;
    struct FpsStats {
        float renderSumMs = 0;
        float renderMaxMs = 0;
        int32_t frames = 0;
    } fpsStats;
    double loopMaxMs = 0;
    double runMaxMs = 0;
    int32_t stallCount = 0;
    double shotMs = 0;
    // Slots 0..8: ms per phase (update, pump, ground, chars, draw, names, fx, hud, present); slot 9: last mark.
    struct FrameProfile {
        double ms[9] = {};
        uint64_t mark = 0;
        void lap(int slot);
    } frameProfile;
    // The aura layer's figures for the "[fps]" line.
    struct AuraStats {
        float sumMs = 0, maxMs = 0;
        int32_t drawn = 0, built = 0;
    } auraStats;

    // Screen metrics
    float uiScale = 1.0f;  // window pixels per logical unit
    int32_t viewOffsetX = 0, viewOffsetY = 0;
    int32_t logicalW = 960, logicalH = 640;

    bool quitRequested = false;

    // --- Neighbouring services that the core calls ---
    void loadWindowAssets();          // hud/
    void loadPublishedHudLayout();    // hud/
    void chooseLanguage();            // travel/
    void initServerSelect();          // net/
    bool saverDue() const;            // control/
    void spawnCrowd();                // devtools/
};

// Adds the time of its scope, in ms, to a total.
struct ScopeTimer {
    double* total;
    uint64_t start;
    explicit ScopeTimer(double* t);
    ~ScopeTimer();
};

}  // namespace kovrane
