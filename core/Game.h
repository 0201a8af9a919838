#pragma once
// The one client object. Its members are grouped by the subsystem that owns
// them; its member functions live in the source files of their features.

#include "assets/Assets.h"
#include "assets/GameData.h"
#include "combat/CombatState.h"
#include "control/ControlState.h"
#include "core/Entity.h"
#include "core/Options.h"
#include "net/ServerLink.h"
#include "ui/ClassicWindow.h"
#include "ui/Present.h"
#include "ui/ScrollRegions.h"
#include "ui/Kit.h"
#include "ui/TapBox.h"
#include "ui/TextField.h"
#include "world/Guardian.h"
#include "world/Looks.h"
#include "world/World.h"
#include "world/WorldGate.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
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
    uint8_t quickRelinkAllowed = 0;   // EventNotice 220
    uint32_t lastReentryTicks = 0;    // last automatic re-entry after a reconnect
    struct AutoHuntResumeMark {
        std::string name;
        uint32_t ticks = 0;
    } autoHuntResumeMark;
    float warmListDue = 0;            // game time; 0 none
    uint8_t optionSyncPending = 0;
    bool quitPromptOpen = false;

    // The game-server link as the update and the windows use it. Tests install
    // a scripted double through these hooks; an empty hook uses `link`.
    struct LinkHooks {
        std::function<bool(std::vector<uint8_t>&)> poll;
        std::function<void(const Packet&)> send;
        std::function<bool()> isConnected;
        std::function<void()> close;
        std::function<uint32_t()> lastReceiveTicks;
    } linkHooks;
    bool pollMessage(std::vector<uint8_t>& message);
    void send(const Packet& packet);
    bool linkConnected();
    void closeLink();
    uint32_t linkLastReceiveTicks();

    // Server link and login (net/)
    void onPacket(const std::vector<uint8_t>& message);
    bool onLinkLost(const std::string& text, bool allowReconnect);
    void tickReconnect();
    void tickServerSelect(float dt);
    void onBackground();
    void onResume();
    bool onQuitPromptEvent(const SDL_Event& event);
    void onLoginSceneKey(const SDL_Event& event);
    void drawLoginScene();
    void drawReconnectOverlay();
    void drawQuitDialog();

    // Camera and frame render (core/Render.cpp, core/Camera.cpp)
    float viewBaseScale = 1.0f;
    float cameraX = 0, cameraY = 0;
    bool worldViewportSet = false;
    float viewScale() const;
    void updateCamera();
    SDL_Texture* frameTarget = nullptr;  // the oversize target of the jitter shift
    int32_t frameTargetW = 0, frameTargetH = 0;
    int32_t frameMargin = 0;             // 24 while drawing into frameTarget
    Rect worldViewport;                  // logical units
    float uiFactor = 1.0f;               // the user's UI size factor in use
    float uiFactorMin = 0.8f, uiFactorMax = 1.3f;
    void destroyFrameTarget();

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

    // --- Text drawing (assets/Text.cpp): the calls are Assets::drawText, drawStyledText,
    // styledTextTexture, measureText, measureStyledText, fontAscent (assets/Assets.h) ---
    std::unordered_map<std::string, int32_t, NameHash> textWidthCache;  // cachedTextWidth's own map
    int32_t cachedTextWidth(const std::string& text, int32_t size);

    // --- World (world/): the one world draw list, emptied at the start of every world frame ---
    std::vector<DrawItem> drawItems;

    // --- Player control: walkability (control/PathFinder.cpp) ---
    std::unordered_set<int32_t> occupiedCells;  // cell keys taken by other entities, rebuilt every control step
    std::vector<int32_t> blockedCells;          // cell keys of the last BlockedCellsNotice
    bool canStep(int32_t x, int32_t y, int32_t dx, int32_t dy) const;
    bool isCellFree(int32_t x, int32_t y) const;
    bool isReachableWithinBox(int32_t ax, int32_t ay, int32_t bx, int32_t by) const;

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
    Picture* itemPicture(const std::string& name);  // "items_hd/" preferred for "items/"
    void drawIcon(const std::string& name, int32_t x, int32_t y, int32_t w, int32_t h);

    // Screen and language: screen 0 login, 1 character select, 2 new character, 3 world, 4 server select
    int32_t screen = 0;
    std::string statusText;
    int32_t language = 0;     // 0 Korean, 1 Chinese
    bool traditional = false;
    int32_t langOption = -1;  // "-lang": 0, 1, 2; -1 not given

    // Login text fields: account, password, server address, new character name
    std::array<TextField, 4> loginFields;
    TextField chatInput;

    // Entities and own values (core/Entity.cpp)
    std::map<int32_t, Entity> entities;
    int32_t ownId = 0;
    std::string ownName;
    float ownX = 0, ownY = 0;
    int32_t hp = 0, maxHp = 0;
    float streamClockMs = -1;   // -1 before the first snapshot
    float playbackClockMs = 0;
    uint32_t serverTick = 0;
    int32_t monsterHpTag = 0;
    std::vector<PendingHpEntry> pendingHp;
    int32_t hpTag = 0;
    std::map<int32_t, std::vector<PendingHpEntry>> pendingMonsterHp;
    float pendingFacingTime = -100;
    int32_t pendingFacing[2] = {0, 0};
    float actionLockUntil = 0;
    int32_t attackDelayMs = 0, castDelayMs = 0;
    void advanceStreamClock(bool hasTick, uint32_t tick);
    void applySnapshotRecord(const EntityRecord& record);
    void removeEntity(int32_t id);
    void advanceEntity(Entity& e, float dt);
    void advancePlayer(Entity& e, float dt);
    float entityTimeToArrive(int32_t id) const;
    void addPendingHp(int32_t amount, float until);
    void addPendingMonsterHp(int32_t id, int32_t amount, float until);
    int32_t predictedHp() const;
    void scheduleHitReaction(int32_t attackerId, int32_t targetId);
    void startHitReaction(int32_t targetId, int32_t attackerId, uint8_t flag);
    void startAttackPose(int32_t monsterId, int32_t targetId);
    void applyPendingFacing();
    void setActionLock(int32_t kind);

    // On-screen notice
    std::string noticeText;
    float noticeSeconds = 0;
    bool noticeCentred = false, noticeWorldOnly = false;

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

    // --- UI toolkit: tap boxes, pointer capture, windows (ui/) ---
    std::vector<TapBox> tapBoxes;      // registered while this frame draws
    std::vector<TapBox> lastTapBoxes;  // the last finished frame's: every hit test reads these
    PressState press;
    int32_t scrollPressIndex = -1;
    ClassicWindow questWindow, helpWindow, mapWindow, menuWindow;
    ClassicWindow inventoryWindow, shopWindow, npcTalkWindow, classicStatusWindow, bankWindow;
    void blockTaps(Rect rect);
    bool hitTapBox(Point p, TapBox& out) const;
    bool handlePointer(const SDL_Event& event);
    void resetPress();
    bool pressedBoxStillShown() const;
    void swapTapBoxes();
    void layoutMobileWindows();
    bool anyWindowOpen() const;                  // window manager
    bool onEscape(int32_t key);                  // window manager
    bool onBackKey();                            // window manager: one back step
    bool pressItemGrid(Point p);                 // item grids
    // --- UI kit, kit drawing helpers and widgets (ui/Kit*.cpp, ui/KitHelpers.cpp, ui/Widgets*.cpp) ---
    // Tints and colours are packed red-lowest; -1 is white. Widgets keep no state between frames.
    UiKit kit;
    std::unordered_map<std::string, int32_t> fitTextCache;  // fitText: "size|width|text" -> size
    bool hasWinPanel() const;
    bool drawSkinPiece(const std::string& name, Rect rect, uint8_t alpha = 255, uint32_t tint = 0xFFFFFFFFu);
    void drawKitPiece(const std::string& name, Rect rect, uint8_t alpha = 255, uint32_t tint = 0xFFFFFFFFu);
    void drawMobilePicture(const std::string& name, Rect rect);
    Rect skinInnerRect(const std::string& name, Rect rect, float scale);
    bool drawKitBar(const std::string& name, Rect rect, float fraction);
    void drawStatBar(Rect rect, float fraction, int32_t kind);  // 0 HP, 1 PP, 2 EXP, 3 SP
    void drawHudMorePanel(Rect rect, uint8_t alpha);
    void drawSectionPanel(Rect rect, bool highlighted);
    void drawShadow(Rect rect, bool round, uint8_t alpha);
    void drawScrollBar(Rect rect, float position, float visible);
    void drawGlassTitle(Rect rect, const std::string& text, int32_t margin, uint32_t colour);
    void drawOutlinedText(const std::string& text, int32_t x, int32_t y, uint32_t colour, int32_t size);
    void drawTextFit(const std::string& text, Rect rect, int32_t size, uint32_t colour, int32_t align,
                     int32_t minSize);
    int32_t drawTextShrunk(const std::string& text, int32_t x, int32_t y, int32_t maxWidth, int32_t size,
                           uint32_t colour, int32_t minSize);
    void drawTextBlock(const std::string& text, Rect rect, int32_t size, uint32_t colour, int32_t align,
                       int32_t maxLines, int32_t minSize);
    Picture* mobileImage(const std::string& name);
    int32_t fitText(const std::string& text, int32_t size, int32_t width);
    void drawNineSlice(Picture* picture, Rect rect, int32_t corner);
    void panel(Rect rect);
    void button(Rect rect, const std::string& text, bool gold);
    void tabButton(Rect rect, const std::string& text, bool selected);
    void radioButton(Rect rect, bool selected, Rect hitRect = {});
    void checkBox(Rect rect, bool ticked, Rect hitRect = {});
    void toggleSwitch(Rect rect, bool on);
    void arrowButton(Rect rect, bool right, Rect hitRect = {}, int32_t flags = 0);
    void smallArrowButton(Rect rect, bool down, Rect hitRect = {});
    void drawTextField(TextField& field, Rect rect, int32_t size, const char* placeholder);
    void drawProgressBar(Rect rect, float fraction, uint32_t colour);
    void drawGauge(Rect rect, float fraction, uint32_t colour);
    void drawSlider(Rect rect, float value, uint32_t colour);
    void titleBar(Rect rect, const std::string& text);

    // --- Scroll regions (ui/ScrollRegions.cpp); regions of the last rendered frame ---
    std::vector<ScrollRegion> scrollRegions;
    int32_t scrollPressY = 0, scrollPressOffset = 0;
    bool scrollMoved = false;
    int* scrollDragTarget = nullptr;
    int32_t scrollSampleOffset = 0;
    float scrollSampleTime = 0, scrollVelocity = 0;
    int* flingTarget = nullptr;
    float flingPos = 0, flingVelocity = 0, flingTime = 0;
    bool pressStoppedFling = false;
    void scrollRegion(Rect rect, int* offset, int32_t maxOffset, int32_t direction, int32_t dragSlop, bool fling);
    void pressScrollRegion(Point p);
    void dragScrollRegion(Point p);
    void wheelScroll(float steps);
    void scrollTextList(Rect rect, const std::vector<std::string>& lines, int32_t size, int32_t lineHeight,
                        int* offset, uint32_t colour);
    bool clickScrollArrows(Point p, Rect rect, int* offset, int32_t lineHeight);

    // --- Window presentation (ui/Present.cpp, ui/PresentScope.cpp) ---
    UiPresent uiPresent;
    uint8_t inWindowsPass = 0;
    int32_t presentFrame = 0;
    std::vector<GlassRect> glassRects, lastGlassRects;
    std::map<std::array<int32_t, 4>, HudFade> hudFades;  // keyed by the element's pixel rect
    PresentScope* presentTop = nullptr;
    std::map<uint32_t, Rect> windowRects;
    std::map<uint32_t, WindowSeen> windowSeen;
    float backdropStart = -100, backdropLast = -100;
    uint8_t backdropThisPass = 0, backdropLastPass = 0;
    float appearFactor = 1.0f;
    bool hasGlassPanel() const;
    bool presentMotionOff() const;
    void loadUiPresent();
    void presentPass(int32_t end);
    void drawGlassPanel(Rect rect, bool main);
    void registerGlassRect(Rect rect);
    void drawBackdrop(uint8_t alpha);
    void drawGlassBackdrop();
    void drawVignette(float f);

    // --- Value widgets (ui/ValueWidgets.cpp) ---
    int32_t doubleTapIndex = -1;
    uint32_t doubleTapTicks = 0;
    bool isDoubleTap(int32_t index);

    bool quitRequested = false;

    // --- Neighbouring services that the core calls ---
    // Player control (control/)
    bool mouseInUse = false;
    bool stickHeld = false;
    int32_t targetId = 0;
    int32_t talkTargetId = 0;
    int32_t pointerPos[2] = {-1, -1};
    PlayerMotion motion;
    AutoHunt autoHunt;
    // Until the world's pointer router is built, the events it would get go here (tests, tools).
    std::function<bool(const SDL_Event&)> pointerRouteHook;
    Point toViewPoint(int32_t x, int32_t y) const;
    bool pointOnHud(Point unitsPoint) const;
    bool handleSaverEvent(const SDL_Event& event);
    bool routePointer(const SDL_Event& event);
    void onTouchEvent(const SDL_Event& event);
    void requestWeaponSwap();
    void releasePkOutline();
    void resetAutoHunt(const std::string& reason);
    void tickAutoHunt(float dt);
    void tickAutoPsionics();
    void tickTargetLock();
    void updateControl(float dt);
    void updateCursor();
    void tickHeldPointer(float dt);
    void tickStickWalk(float dt);
    void findTalkTarget();
    float walkTimeLeft() const;
    void drawSaverScreen();
    // World and looks (world/)
    WorldGate worldGate;
    void drawWorld();
    void runWorldGate();
    void drawLoadingOverlay();
    void beginWorldGate(const std::string& reason, bool cover);
    void warmLooks();
    std::map<std::string, GuardianLook> guardianLooks;  // by folder, kept for the run
    const GuardianLook* guardianLook(const std::string& folder);
    // HUD (hud/)
    void autoUiScale();
    void drawGameUi();
    void openChatInput();
    void closeChatInput();
    // Combat (combat/)
    std::vector<FloatingText> floatingTexts;
    std::map<int32_t, TimedPose> timedPoses;
    float hitStopSeconds = 0;
    void updateCombat(float dt);
    bool startTimedPose(int32_t id, int32_t pose, int32_t direction);
    void destroyAuraSheets();
    // Items and improvement (items/, improve/)
    void expireItemOperation();
    void tickEquipView();
    void tickRuneAuto();
    // Trade (trade/)
    void tickTradeRequest(float dt);
    void tickFortress(float dt);
    void refreshExchange();
    bool onMailTextInput(const SDL_Event& event);
    bool onExchangeKey(const SDL_Event& event);
    // Social (social/)
    bool chatInputActive = false;
    void tickSocial(float dt);
    void tickInvite();
    void tickSupport();
    bool onGuildTextEvent(const SDL_Event& event);
    bool onBoardTextEvent(const SDL_Event& event);
    bool onInviteTextEvent(const SDL_Event& event);
    bool onSupportTextEvent(const SDL_Event& event);
    // Travel, quests and other windows (travel/)
    uint8_t rankingsOpen = 0;
    void tickDeath();
    void tickNpcTalkClose();
    void tickQuest();
    void tickDaily();
    void sendOptionFlag(int32_t kind);
    void sendTranslateOption();
    bool onSavedPlaceText(const SDL_Event& event);
    bool onRankingsKey(int32_t key);
    // Sound (sound/)
    void updateAudio(float dt);
    void playUiSound(const std::string& name);
    int32_t hitDelayMs(int32_t attackerId) const;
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
