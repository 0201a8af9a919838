#pragma once
// The one client object. Its members are grouped by the subsystem that owns
// them; its member functions live in the source files of their features.

#include "assets/Assets.h"
#include "assets/GameData.h"
#include "core/Entity.h"
#include "core/Options.h"
#include "hud/BuffChips.h"
#include "ui/Rect.h"
#include "world/NameLabels.h"
// One state record per subsystem
#include "combat/CombatState.h"
#include "control/ControlState.h"
#include "hud/HudState.h"
#include "improve/ImproveState.h"
#include "items/ItemsState.h"
#include "net/NetState.h"
#include "social/SocialState.h"
#include "trade/TradeState.h"
#include "travel/TravelState.h"
#include "ui/UiState.h"
#include "world/WorldState.h"

#include <array>
#include <cstdint>
#include <deque>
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

namespace kovrane {

struct PacketReader;
struct BuffChip;
struct ShopPick;
struct MenuEntry;
struct TradeFamilyOpen;

class Game {
public:
    Game();
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // ======== Program core (core/): start-up, frame loop, render, entities, notices ========
    // The core keeps its own state here; every other subsystem keeps its state in one record below.

    // --- Program core: start-up, frame loop (core/) ---
    bool init(const std::string& contentFolder, const std::vector<std::string>& assetRoots, int width,
              int height);
    void run();
    void update(float dt);
    void render();
    void handleEvent(const SDL_Event& event);
    void routeEvent(const SDL_Event& event);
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

    // Warm list deadline
    float warmListDue = 0;            // game time; 0 none

    // Saved options
    Options options;

    // SDL handles
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;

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

    // Screen and language: screen 0 login, 1 character select, 2 new character, 3 world, 4 server select
    int32_t screen = 0;
    std::string statusText;
    int32_t language = 0;     // 0 Korean, 1 Chinese
    bool traditional = false;
    int32_t langOption = -1;  // "-lang": 0, 1, 2; -1 not given

    // Frame timing and statistics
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
    // Frames that would show just what the last present showed are recorded, not drawn (core/Render.cpp)
    bool skipUnchanged = true;
    struct ShownFrame {
        uint64_t hash = 0;          // the record of the last presented frame
        uint64_t textureEpoch = 0;  // the texture epoch right after it
        bool valid = false;         // false: the next frame is drawn, whatever it records
        // Frames presented in a row. From two on an animation runs, and the next frame is drawn as it is
        // recorded; after a lone change (a caret blink) the next is only recorded, as it is most likely the same.
        int32_t presentsInRow = 0;
        int64_t presents = 0, skipped = 0;
    } shownFrame;
    bool drawFrame();
    bool renderIfChanged();
    // Slots 0..8: ms per phase (update, pump, ground, chars, draw, names, fx, hud, present); slot 9: last mark.
    struct FrameProfile {
        double ms[9] = {};
        uint64_t mark = 0;
        void lap(int slot);
    } frameProfile;

    // Screen metrics
    float uiScale = 1.0f;  // window pixels per logical unit
    int32_t viewOffsetX = 0, viewOffsetY = 0;
    int32_t logicalW = 960, logicalH = 640;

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
    int32_t killedTargetId = 0;      // the target that just took a lethal hit; its HP bar stays
    float killedTargetUntil = -1;    // until this game time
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
    void startHitReaction(int32_t attackerId, int32_t targetId, uint8_t flag);
    void startAttackPose(int32_t monsterId, int32_t targetId);
    void applyPendingFacing();
    void setActionLock(int32_t kind);

    // On-screen notice
    std::string noticeText;
    float noticeSeconds = 0;
    bool noticeCentred = false, noticeWorldOnly = false;

    // --- Game-event notices (core/NoticeEvents.cpp); the chat history (social/ChatHistory.cpp) ---
    std::string lastNoticeText;
    float lastNoticeTime = -100;
    void addChatLine(const std::string& sender, const std::string& text, int32_t kind, const std::string& sourceText);
    void addChatNotice(const std::string& text, int32_t kind);
    void setNoticeText(const std::string& text, float seconds);
    void setWorldOnlyNotice(const std::string& text, float seconds);
    void addFloatingText(int32_t entityId, const std::string& text, uint32_t colour, int32_t size);  // combat/CombatTexts.cpp
    void showLevelUp();                                                                          // combat/CombatTexts.cpp

    // Program core, UI and HUD
    void notify(const std::string& text, float seconds);
    void showEventMessage(uint32_t code, int32_t value);
    void closeNpcTalk();
    void setShownMoney(int64_t amount);
    void onItemVisuals(PacketReader& r);
    void updateUsedUp(const std::array<ItemRecord, wornSlots>& oldWorn);

    bool quitRequested = false;

    // ======== Assets, text and game data (assets/) ========
    // The picture, texture and text cache, and the data tables.

    Assets assets;

    // --- Text drawing (assets/Text.cpp): the calls are Assets::drawText, drawStyledText,
    // styledTextTexture, measureText, measureStyledText, fontAscent (assets/Assets.h) ---
    int32_t cachedTextWidth(const std::string& text, int32_t size);

    // --- Game data tables and text choice (assets/GameData.cpp, assets/Traditional.cpp) ---
    GameData data;
    std::string textByLanguage(const std::string& korean, const std::string& simplified,
                               const std::string& traditionalText) const;
    std::string itemName(int32_t id) const;
    std::string psionicName(const PsiRow& row) const;
    bool questDone(const QuestInfo& quest) const;
    bool questAvailable(const QuestInfo& quest) const;
    Picture* itemPicture(const std::string& name);  // "items_hd/" preferred for "items/"
    void drawIcon(const std::string& name, int32_t x, int32_t y, int32_t w, int32_t h);

    // ======== UI toolkit and windows (ui/) ========
    UiState ui;

    // --- UI toolkit: tap boxes, pointer capture, windows (ui/) ---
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

    // --- Scrolling item grids (ui/ItemGrid.cpp): the bag grid is bagScroll, the bank's bankGrid,
    // the shared and legion storages hold their own ---
    ItemGridLayout& beginItemGrid(ItemGridLayout& out, ItemGrid& grid, const StorageSize& size, int32_t minimum,
                                  Rect first, Rect second, Rect last, int32_t columns);
    void endItemGrid(const ItemGrid& grid, const ItemGridLayout& layout);
    int32_t beginBagGrid(Rect first, Rect second, Rect last);
    void endBagGrid();
    ItemGridLayout& itemGridLayout(ItemGridLayout& out, const ItemGrid& grid, const StorageSize& size,
                                   int32_t minimum, int32_t columns);
    bool cellClippedOut(Rect cell) const;
    void beginToolGrid(Rect rect);
    void endToolGrid();
    bool itemGridMoving(const ItemGrid& grid) const;
    bool pressItemGrid(Point p);
    void dragItemGrid(Point p);
    void releaseItemGrid();
    bool wheelItemGrid(float delta);
    void scrollGridToRow(ItemGrid& grid, int32_t row);
    void drawSlotFlash(int32_t kind, int32_t cell, Rect rect);
    void drawExpandPanel(Rect panel);
    bool clickGridExpand(uint64_t packed, Rect panel);
    void updateItemGrid(ItemGrid& grid, Rect clip, int32_t rowHeight, int32_t visibleRows, int32_t rows);
    void drawGridScrollBar(const ItemGrid& grid, Rect clip);
    ItemGrid* gridAt(Point p);
    bool expandPanelStorage(const StorageSize*& size, int64_t& funds) const;
    bool expandRequestPending() const;

    // --- Window manager and click router (ui/WindowManager.cpp, ui/Windows.cpp, ui/SidePanels.cpp,
    // ui/ClickRouter.cpp, items/InventoryClicks.cpp). The open flags of the classic windows above are
    // the shop, bank, inventory, NPC talk, map, menu, quest guide and help windows' own;
    // classicStatusWindow.open is the status window's. ---
    // Tests watch the window pass through these: presentScopeHook (id, true) as a window's present scope
    // opens and (id, false) after it closes; presentPassHook 0 as the pass begins, 1 as it ends.
    // The feature windows' drawers and click handlers report their names here (tests record the order).
    void reportWindowDraw(const char* drawer);
    bool reportWindowClick(const char* handler, bool taken = true);
    void drawWindows();
    bool windowOpen() const;
    void closeAllWindows();
    void closeShop();  // the shop window with its goods and price lists
    bool drawInventorySidePanels();
    int32_t firstInventoryPanel() const;
    bool drawStatusSidePanel();
    static float drawStatusScaled(SDL_Renderer* r, Rect& viewport, Assets& a, float uiScale, float offsetX,
                                  float offsetY, float margin, Rect target, Rect windowRect, float scale, Game& g);
    static float drawInventoryScaled(SDL_Renderer* r, Rect& viewport, Assets& a, float uiScale, float offsetX,
                                     float offsetY, float margin, Rect target, Rect windowRect, float scale,
                                     Game& g);
    bool onWindowClick(uint64_t packed);
    bool onInventoryClick(Point p);  // the inventory's clicks, inline in the router's order

    // --- UI kit, kit drawing helpers and widgets (ui/Kit*.cpp, ui/Widget*.cpp) ---
    // Tints and colours are packed red-lowest; -1 is white. Widgets keep no state between frames.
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
    void drawSkillSlot(int32_t psionic, Rect rect, bool dimmed);  // psionic -1: the empty slot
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

    // --- Window chrome (ui/WindowChrome.cpp): frames, close and window buttons, input box, list row ---
    void drawWindowFrame(Rect rect, const std::string& title);
    void drawModalWindow(Rect rect, const std::string& title, int32_t margin);
    void closeButton(Rect rect);
    void windowButton(Rect rect, const std::string& text, bool gold, bool enabled);
    void drawWindowTextField(TextField& field, Rect rect, int32_t size, const char* placeholder);
    void drawListRow(Rect rect, bool selected);

    // --- Item slot widgets (ui/ItemSlots.cpp); a selected slot sets itemTip's slot anchor ---
    void drawItemSlot(Rect rect, int32_t itemId, int32_t count, bool selected);  // itemId -1: none
    void drawWindowItemSlot(Rect rect, const ItemRecord* record, bool selected);
    void plusSlotButton(Rect rect);

    // --- Scroll regions (ui/ScrollRegions.cpp); regions of the last rendered frame ---
    void scrollRegion(Rect rect, int* offset, int32_t maxOffset, int32_t direction, int32_t dragSlop, bool fling);
    void pressScrollRegion(Point p);
    void dragScrollRegion(Point p);
    void wheelScroll(float steps);
    void scrollTextList(Rect rect, const std::vector<std::string>& lines, int32_t size, int32_t lineHeight,
                        int* offset, uint32_t colour);
    bool clickScrollArrows(Point p, Rect rect, int* offset, int32_t lineHeight);
    bool isOverDetailScroll(Point p) const;

    // --- Window presentation (ui/Present.cpp, ui/PresentScope.cpp) ---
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
    bool isDoubleTap(int32_t index);
    int64_t moneyShown(float* pulse = nullptr, int32_t* direction = nullptr) const;
    int32_t drawMoney(int32_t x, int32_t y, int32_t size, int32_t align, int32_t maxWidth, bool coin,
                      const std::string& label);
    void drawQuantityStepper(Rect row, int32_t maximum, bool hundred);
    bool clickQuantityStepper(Point p, Rect row, int32_t maximum, bool hundred);
    void drawPagePill(Rect rect);
    void drawInventoryTitle(Rect rect, const std::string& title);
    int32_t occupiedBagCells() const;  // of the usable bag cells

    // --- Item cell pictures (ui/ItemArt.cpp): the server's item visuals and the animated previews ---
    PreviewState& lookupPreviewState(int64_t key, bool& created);
    int32_t itemPreviewKind(int32_t itemId);
    void drawItemArt(Rect rect, int32_t itemId);
    void drawPsiPreview(Rect rect, int32_t psionic, int64_t key);
    void drawLookFigure(uint32_t look, const EntityGear* record, bool bodyLayer, const std::string& action,
                        int32_t direction, float t, float x, float y, float scale,
                        std::map<std::string, HeldFrame>& layers);
    void drawEffectLayers(const std::vector<int32_t>& effects, float t, int32_t layer, float x, float y, float scale);

    // ======== Server link and login (net/) ========
    NetState net;

    // The game-server link as the update and the windows use it. Tests install
    // a scripted double through these hooks; an empty hook uses `link`.
    bool pollMessage(std::vector<uint8_t>& message);
    bool send(const Packet& packet);  // false: the link dropped it (logged)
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

    // Server select, login and characters (net/ServerSelect.cpp, net/Login*.cpp, net/Characters.cpp)
    std::array<int32_t, 6> ownLooks{};         // of the character in the world; [0] is the gender
    int32_t effectiveServerStatus(int32_t index);
    void saveLastLogin();
    void resetServerSelect();
    void openServerSelect();
    void enterSelectedServer();
    void returnToLogin();
    void onServerSelectTap(int32_t x, int32_t y);
    void drawServerSelect();
    void drawServerChip();
    void connectAndLogin();
    bool connectToServer();
    void showConnectFailure();
    void onLoginReply(PacketReader& r);
    void onWrongServerPassword(int32_t result, int32_t screenOnArrival, bool reconnectOnArrival);
    void onVersionNotice(PacketReader& r);
    void onServerBusy();
    void onAbilityRollReply(PacketReader& r);
    void onLoginSceneTap(int32_t x, int32_t y);
    // The pre-game pictures (net/LoginFigures.cpp)
    void drawLoginBackdrop(int32_t width, int32_t height);
    void drawAvatarPreview(uint32_t appearance, int32_t x, int32_t y, float scale, const int32_t* partValues,
                           bool noForce);
    // The part layers of a look's standing figure at the clock's frame (the E-BODY overlay aside).
    void avatarPartLayers(uint32_t appearance, float scale, const int32_t* partValues, bool noForce,
                          std::vector<DrawItem>& out);
    void loadFace(const std::array<int32_t, 6>& looks, Rect rect);
    void drawFace(const std::array<int32_t, 6>& looks, Rect rect);
    // Character entry, creation and deletion (net/Characters.cpp)
    void sendEnterGame();
    void openNewCharacter();
    void sendRollAbilities();
    void sendCreateCharacter();
    void checkCharacterName();
    void pressDeleteCharacter();
    void pressNewCharacter();

    // Message dispatcher (net/Dispatch.cpp); each route reads the payload from the reader.
    using MessageRoute = void (*)(Game&, uint8_t opcode, PacketReader&);
    static MessageRoute messageRoute(uint8_t opcode);
    bool routeLoginMessage(uint8_t opcode, PacketReader& reader);  // net/DispatchLogin.cpp

    // Character, event and table messages (net/HandlersCharacter.cpp)
    void onCharacterStatusNotice(PacketReader& r);
    void onEventNotice(PacketReader& r);
    void onStatsNotice(PacketReader& r);
    void onQuestFlagsNotice(PacketReader& r);
    void onCombatValuesNotice(PacketReader& r);
    void onSavedPlacesNotice(PacketReader& r);
    void onBuffListNotice(PacketReader& r);
    void onItemTableNotice(PacketReader& r);        // items/ItemTables.cpp
    void onItemOptionTableNotice(PacketReader& r);  // items/ItemTables.cpp

    // Inventory, bank, shop, NPC talk and upgrade board messages (net/HandlersItems.cpp; the bank's in items/Bank.cpp,
    // the shop's in items/Shop.cpp)
    void onInventoryNotice(PacketReader& r);
    void onBankContentsNotice(PacketReader& r);
    void onShopListNotice(PacketReader& r);
    void onPriceListNotice(uint8_t opcode, PacketReader& r);
    void onBagSizeNotice(PacketReader& r);
    void onNpcTalkNotice(PacketReader& r);
    void onUpgradeWindowNotice(PacketReader& r);

    // World, control and other subsystems' handlers the routes call.
    // World entry, entity and combat messages (net/WorldMessages.cpp)
    void onEnterWorld(PacketReader& r);
    void onEntitySnapshotNotice(PacketReader& r);
    void onEntityGoneNotice(PacketReader& r);
    void onAttackNotice(PacketReader& r);
    void onMoveRefused(PacketReader& r);
    void onTalkableMonsters(PacketReader& r);
    void onBlockedCells(PacketReader& r);
    void onPositionNotice(PacketReader& r);
    // Movement, PK and auto-hunt handlers of other subsystems
    void onMoveAnswer(PacketReader& r);
    void onPkMessage(uint8_t opcode, PacketReader& r);
    void onHuntCheck(PacketReader& r);
    void autoHuntOnEvent(int32_t code, uint32_t value);
    void stopAutoHuntForBackground();
    void reRequestAutoHunt(const std::string& reason);

    void initServerSelect();          // net/

    // ======== World and looks (world/) ========
    WorldState world;

    // --- World (world/): the one world draw list, emptied at the start of every world frame ---

    // World and looks (world/)
    void drawWorld();  // world/WorldDraw.cpp: the frame in its pass order
    void runWorldGate();
    void drawLoadingOverlay();
    void beginWorldGate(const std::string& reason, bool cover);
    bool hasMapFiles(uint32_t map);
    void warmLooks();
    // The gate (world/WorldGate.cpp), the overlay's own runner (world/LoadingOverlay.cpp), the preload
    // (world/WarmLooks.cpp).
    void loadPendingMap();  // the pending map, once its files are on disk
    bool drawOwnRunner(int32_t x, int32_t y, float scale, float seconds);
    void preloadEntityLooks(const Entity& e);
    const GuardianLook* guardianLook(const std::string& folder);  // world/Guardian.cpp

    // --- World camera and draw list as the frame calls them (world/WorldDraw.cpp) ---
    WorldCamera worldCamera() const;
    ScreenPoint worldToScreen(float x, float y) const;
    void setWorldViewport(bool on);  // stores worldViewport and the screen metrics' view size
    void sortAndDrawItems(std::vector<DrawItem>& items);
    void drawTargetRing();

    // --- Entity pass (world/EntityPass.cpp): every entity into the draw list, characters whole or not at all ---
    void pushEntityItems();
    std::vector<std::string> playerLayers(const Entity& e, int32_t direction);
    void pushGroundShadow(const Entity& e, const std::function<bool(DrawItem&)>& shadow,
                          std::vector<DrawItem>& items);
    void pushGuardianItems(const Entity& e, const EntityGear& options, std::vector<DrawItem>& items);
    int32_t entityVisualSize(const Entity& e);
    bool otherAttackPoseTime(Entity& e, float& t, int32_t& direction);

    // --- Name labels, HP bars and chat bubbles (world/LabelDraw.cpp) ---
    void drawNameLabels();
    uint32_t floorItemNameColour(int32_t id, const std::string& text);
    Rect layoutChatBubble(ChatBubble& bubble, int32_t anchorX);
    void drawChatBubble(ChatBubble& bubble, Rect rect);

    // ======== Player control and auto-hunt (control/) ========
    ControlState control;

    // --- Player control: walkability (control/PathFinder.cpp) ---
    bool canStep(int32_t x, int32_t y, int32_t dx, int32_t dy) const;
    bool isCellFree(int32_t x, int32_t y) const;
    bool isReachableWithinBox(int32_t ax, int32_t ay, int32_t bx, int32_t by) const;

    // --- Player control: movement reports and resync (control/MovementReports.cpp) ---
    bool walkingPace() const;
    // t: the ticks the report leaves at, the time its burst rule was checked against.
    void sendStepReport(bool walk, Cell cell1, Cell cell2, bool final, uint32_t t);
    bool takeNextSteps(int32_t fromX, int32_t fromY, bool retried);
    void flushStepReports(bool final);
    void onPositionSet(int32_t x, int32_t y, int32_t direction);
    void resyncPosition(int32_t x, int32_t y, const char* cause);
    void checkIdlePosition();
    void setUpMotion(Entity& own);
    void endReportWindow();
    float walkTimeLeft() const;
    // The own figure walks: a step under way or queued, or it moved in the last control step (the stick).
    bool ownWalking() const;

    // --- Player control: intent and arrival actions (control/Intent.cpp) ---
    void resetIntent();
    void setAttackIntent(int32_t id);
    void setPickUpIntent(int32_t id);
    void setTalkIntent(int32_t id);
    void setCastIntent(int32_t psionic, int32_t id, int32_t range);
    void walkToCell(int32_t x, int32_t y);
    bool intentInReach(int32_t fx, int32_t fy) const;
    bool pathToIntent();
    void actOnArrival(float dt);
    int32_t weaponRange() const;
    void faceTargetToPlayer(int32_t id);
    void setPendingCast(int32_t psionic, int32_t target, int32_t range);
    Cell entityCell(const Entity& e) const;
    void findTalkTarget();
    void requestWeaponSwap();

    // --- Player control: the control step (control/ControlStep.cpp) ---
    void updateControl(float dt);
    void rebuildOccupiedCells();
    bool stickWalking() const;
    int32_t stickDirections(Cell out[3]) const;
    void tryAttack();
    void stepAttack();
    void stepCast();
    void queueStickAttack(int32_t id);
    void sendAttack(int32_t target, int32_t facing);  // control/Intent.cpp

    // --- Player control: the attack checks auto-hunt answers (control/AttackChecks.cpp) ---
    bool monsterAttackable(int32_t id) const;
    bool playerBusy() const;

    // --- Auto-hunt state, start and stop (control/AutoHunt.cpp); toggleAutoHunt, resetAutoHunt,
    //     pauseAutoHuntForManual, resumeAutoHuntAfterLogin, autoHuntCountRefusal, autoHuntOnEvent,
    //     stopAutoHuntForBackground and reRequestAutoHunt are declared with their callers' groups ---
    void startAutoHunt();
    void stopAutoHunt(int32_t reason, bool tell);
    std::string& autoHuntSummary(std::string& out);
    bool autoHuntNeedsClearLine() const;
    void sendAutoHuntRequest(bool on);
    // --- Auto-hunt settings and their files (control/AutoHuntSettings.cpp) ---
    AutoHuntSettings& loadAutoHuntSettings();
    void saveAutoHuntSettings();
    std::map<std::string, std::vector<int32_t>> loadAutoHuntBuffs();  // name -> buff psionic ids
    void saveAutoHuntBuffs();
    std::vector<int32_t>& autoHuntBuffsFor(const std::string& name);
    // --- Auto-hunt driver, target choice and approach, loot (control/HuntDriver.cpp, control/HuntTargets.cpp,
    // control/HuntLoot.cpp, control/HuntRules.h) ---
    void tickAutoHunt(float dt);
    void autoHuntOnAttack(int32_t attacker, int32_t target, uint32_t amount, uint8_t flags);
    void autoHuntOnEntityGone(int32_t id);
    void skipTarget(float seconds);
    bool chooseHuntTarget();
    bool approachTarget(int32_t x, int32_t y);
    bool findAttackSpot(int32_t x, int32_t y, int32_t reach, std::vector<Cell>& path);
    int32_t huntReach() const;
    bool autoHuntWantsItem(int32_t id, bool noteRefusal);
    bool autoHuntChooseLoot(int32_t maxDistance);
    void autoHuntDriverEvent(int32_t code, int32_t value);  // EventNotice 4, 5, 10, 25, 42, 47, 48 in a run
    int32_t freeBagCells() const;                           // empty open bag cells
    bool huntThink();                                       // one decision; false when the run ended
    bool huntStuck(int32_t targetId, Cell target);          // true when the target was skipped
    int32_t huntLootStep(bool underAttack);                 // 0 go on, 1 the tick ends
    void huntUpkeep();


    // --- The auto-hunt window (control/AutoHuntPanel.cpp, its rows control/AutoHuntRows.cpp) ---
    void drawAutoHuntPanel();
    bool onAutoHuntPanelClick(uint64_t packed);
    int32_t setAutoHuntPanelPage(int32_t page);

    // Player control's windows: the auto-hunt switch (control/AutoHunt.cpp), the side panels
    // (control/KeyHints.cpp, ui/SidePanels.cpp) and the targeted use (control/ControlWindows.cpp)
    bool showAutoHuntIntroOnce();
    void toggleAutoHunt();
    bool sidePanelsAllowed() const;
    Rect sidePanelRect(int32_t index) const;
    int32_t sidePanelAt(Point p, Point& local) const;  // -1 none
    int32_t cancelTargetedUse();
    bool targetedUseGone() const;

    Point toViewPoint(int32_t x, int32_t y) const;
    bool pointOnHud(Point unitsPoint) const;
    bool handleSaverEvent(const SDL_Event& event);
    bool routePointer(const SDL_Event& event);

    // --- Touch routing, world taps and picking (control/Touch.cpp, control/Picking.h) ---
    void onTouchEvent(const SDL_Event& event);
    bool pressAt(Point p, bool byMouse, int64_t finger);  // true when an item grid took the press
    void onWorldTap(Point p);
    void releaseStick();
    void actOnEntity(int32_t id);
    int32_t entityAt(Point p) const;
    bool ownCharacterHit(Point p) const;
    float bodyDistance(Point p, const Entity& e) const;
    bool tapPrefersSelf(Point p, int32_t id) const;
    Vec2 screenToWorld(float x, float y) const;  // a view point as a world point
    Cell cellAtScreen(Point p) const;
    void setViewZoom(int32_t level);
    void sendViewZoom();

    // --- PK state, attack rules and PK targeting (control/Pk.cpp, control/PkRules.h) ---
    void togglePkMode();
    bool canAttackPlayer(int32_t id) const;
    bool warZoneEnemy(int32_t id) const;
    bool selfInWarZone() const;
    int32_t nearestAttackablePlayer(float maxDistance) const;
    int32_t selectTargetAt(Point p, int32_t picked) const;
    uint32_t pkNameColour(int32_t id, uint32_t fallback) const;
    bool pointOnPkNearRows(Point unitsPoint) const;
    bool tapNearbyList(Point unitsPoint);

    // --- Target lock and target choice (control/TargetLock.cpp) ---
    void lockOnAttack(int32_t id);
    void lockOnCast(int32_t psionic, int32_t id);
    void releaseTargetLock(int32_t reason);  // 0 target died, 1 cancelled, 2 silently
    void onLockedTargetRemoved(int32_t id);
    bool targetAttackable() const;
    void pressAttack();
    void cycleTarget();
    void dropInvalidTarget();
    void toggleTargetLock();
    void tickTargetLock();

    // --- PK target outline, HP bar and target frame (control/PkDraw.cpp) ---
    void setupPkOutline(const Entity& entity, const DrawItem* layers, int32_t count, std::vector<DrawItem>& drawList);
    void drawPkOverlay();
    void releasePkOutline();
    void drawPkHpBar(int32_t id, float fraction, Rect rect, bool reset);
    void drawPkTargetFrame();

    // --- HUD taps and the stick (control/HudTaps.cpp) ---
    bool tapHud(Point unitsPoint);
    bool tapHudButtons(Point unitsPoint, bool anyMenuButton);
    void releaseSkillButton(Point unitsPoint);
    bool tapMenuButtons(bool any);
    int32_t menuButtonAt(bool any) const;
    bool tapChatFold();
    void stickDrag(Point unitsPoint);
    void moveStick(Point p);
    bool pointerInRect(Rect rect) const;
    void togglePlateInventory();
    void flashNotReady(Rect rect);
    void drawNotReadyFlash();
    // --- Mouse and keyboard routing (control/MouseKeys.cpp) ---
    int32_t entityUnderMouse(Point p) const;
    bool pointOverUi(Point p) const;
    bool handleShortcutKey(const SDL_Event& event);
    void onCellTouch(Point p);
    void leftClick(const SDL_Event& event, Point p);
    void endHeldWalk();
    // --- Mouse cursors, key hints (control/Cursors.cpp, control/KeyHints.cpp) ---
    void makeCursors();
    void drawKeyHints();
    // Services of the HUD and items these call (hud/AttackButton.cpp, hud/BuffChipDraw.cpp, hud/Minimap.cpp,
    // hud/QuickSlots.cpp; the party plate's in social/PartyPlate.cpp; the revive's in travel/Revive.cpp, the
    // daily button's in travel/Daily.cpp)
    bool tapRevive(Point unitsPoint);
    bool tapAttackPsiPicker(Point unitsPoint);
    bool tapUsedUpNotice(Point unitsPoint);
    bool tapDailyButton(Point unitsPoint);
    bool onPartyPlateClick(Point unitsPoint);
    bool partyPlateHit(Point unitsPoint) const;  // on the channel button or a plate row, chat in use or not
    bool tapMinimap(Point unitsPoint);
    void useQuickSlot(int32_t slot);
    void closeBank();
    // Auto-hunt's run, cursor and stick walk (control/AutoHunt.cpp, HuntDriver.cpp, AutoPsionics.cpp, Cursors.cpp,
    // MouseKeys.cpp, HudTaps.cpp)
    void pauseAutoHuntForManual();
    void resetAutoHunt(const std::string& reason);
    void tickAutoPsionics();
    void updateCursor();
    void tickHeldPointer(float dt);
    void tickStickWalk(float dt);
    // Auto-hunt's bookkeeping of the world messages (control/AutoHunt.cpp, HuntDriver.cpp)
    void autoHuntCountRefusal();
    void resumeAutoHuntAfterLogin();
    // --- The power-saving screen (control/Saver.cpp); handleSaverEvent is with the event routes above ---
    void drawSaverScreen();
    bool saverDue() const;

    // --- Auto-hunt supplies (control/HuntSupplies.cpp): potions and SP food, low-supply notices, buffs,
    // attack psionics, the finishing move, teleports; the driver calls the steps ---
    int32_t choosePotionCell(int32_t kind, bool preferBig);  // kind 0 HP, 1 PP; -1 none
    int32_t potionCount(int32_t kind);                       // in all 600 bag cells
    int32_t spFoodCount();                                   // in the open bag cells
    bool autoHuntUsePotion();                                // eats the best SP food
    void autoHuntPotionsOutsideRun();                        // no run, or a paused one
    bool autoHuntSupplies();                                 // during a run; false: it stopped
    bool autoHuntPpWanted();
    void autoHuntSupplyWarnings(bool ppWanted);
    void buffPsionicChoices(std::vector<std::pair<int32_t, std::string>>& out);
    void autoHuntBuffList(std::vector<int32_t>& out, bool* chosen);
    bool autoHuntRebuff();
    bool autoHuntAttackPsionics(int32_t x, int32_t y);  // true: a cast was ordered or is waited for
    float autoHuntBuffTriedAt() const;
    bool autoHuntFinisher(int32_t x, int32_t y);
    bool autoHuntTeleport(int32_t x, int32_t y);        // true while the driver should wait
    const Psionic* findTeleportPsionic() const;
    void autoHuntPsionicEvent(int32_t code);            // EventNotice 11, 12, 20, 22, 29, 182 in a run
    // --- Automatic psionic use (control/AutoPsionics.cpp) ---
    void autoPsiOnRefusal(int32_t code);                // EventNotice 11, 20, 22, in any state

    // --- Hunt confirmation challenge (control/HuntCheck.cpp); onHuntCheck is the message's handler ---
    void drawHuntCheckBanner();   // in the HUD pass, UI units
    void drawHuntCheckPointer();  // in the in-game UI pass, view pixels

    // ======== HUD (hud/) ========
    HudState hud;

    // --- Item quick slots (hud/QuickSlots.cpp; useQuickSlot is with control's calls, bagItemCount with the
    // items'): refill, use, the picker's contents and potion_slots.txt ---
    void syncQuickSlotFile(bool save);  // false: load when the character changed; true: write the file
    bool quickSlotFits(int32_t slot, int32_t itemId) const;
    void refillPotionSlot(int32_t slot);
    Rect slotPickerRect(std::vector<int32_t>* entries = nullptr);  // of control.slotPickerSlot
    // --- Attack button, sun glow and attack-key picker (hud/AttackButton.cpp; tapAttackPsiPicker is with
    // control's calls), PK button and quick-slot picker (hud/PkButton.cpp, hud/PotionPicker.cpp) ---
    void drawAttackButton(Rect rect);
    void drawSunGlow(Rect rect);
    void drawAttackPsiPicker();
    void drawHudPkButton();
    void drawPotionPicker();
    bool tapPotionPicker(Point unitsPoint);  // true while the picker was open: any tap closes it

    // HUD (hud/)
    void autoUiScale();
    void drawGameUi();

    void loadPublishedHudLayout();    // hud/

    // --- Nearby attackable players list (hud/NearbyPlayers.cpp): in the HUD frame, UI units ---
    void drawNearbyPlayers();
    // --- Buff chips, their taps, used-up notices and the minimap (hud/BuffChips.cpp, hud/BuffChipDraw.cpp,
    // hud/UsedUp.cpp, hud/Minimap.cpp); tapUsedUpNotice and tapMinimap are declared with the HUD taps ---
    std::vector<BuffChip> buildBuffChips();
    void drawBuffChips();
    void drawBuffChip(const BuffChip& chip, Rect drawRect, Rect tapRect, int32_t kind);
    void syncUsedUpFile(bool save);
    const MinimapInfo* minimapInfo();
    void drawMinimap();

    // --- Window set-up at start (hud/WindowAssets.cpp): data, quests, options.txt, then the language;
    // the nine classic windows get their base sizes, closed ---
    void loadWindowAssets();
    void initInfoWindows();

    // --- HUD widgets (hud/HudWidgets.cpp); formats and the safe-area clamp are in hud/HudWidgets.h.
    // Colours packed red-lowest; an empty icon name is none ---
    void drawHudButton(const std::string& piece, const std::string& icon, Rect rect, const std::string& label,
                       bool selected, int32_t textSize, bool dimmed);
    void drawRoundPicture(Picture* picture, Rect rect, uint32_t colour = 0xFFFFFFFFu);
    void drawPictureSweep(Picture* picture, Rect rect, float fraction, bool round);
    void drawPsiIcon(int32_t id, Rect rect, bool dimmed);
    void drawPsiIconInset(int32_t id, Rect rect, bool dimmed);
    void drawItemTile(const ItemRecord& record, Rect rect);

    // --- The plate and its bars (hud/HudPlate.cpp); the HUD frame calls drawPlate inside its scopes ---
    void drawPlate();
    void drawPlateText(const std::string& text, Rect box, int32_t fontKind, int32_t size, uint32_t colour,
                       int32_t align, Rect plate);  // align 0 left, 1 centre, 2 right
    bool drawPlateHpBar(Rect rect, float fraction);  // false: the base kit has no "bar_hp"
    void drawExpBars(Rect rect);  // the SP row's bar (items/BagExpansion.cpp)

    // HUD services the world and control call (hud/HudFrame.cpp, hud/GameUi.cpp)
    void drawHud();
    bool onGameTap(Point p);

    // --- Chat tabs and input, the HUD chat, ticker and centre notices (hud/ChatTabs.cpp,
    // hud/HudChatBox.cpp, hud/Ticker.cpp); points in UI units ---
    void openChatInput();   // Return, or a tap on the chat; gives the input method its rect
    void closeChatInput();  // sends a typed line (none when empty), then empties and closes
    bool chatInUse() const;
    void drawChatTabs();
    bool tapChatTabs(Point unitsPoint);
    void drawChatInput();
    bool tapChatInput(Point unitsPoint);
    void drawHudChat();  // the frame sets the input's rect first
    void drawChatLineText(const std::string& text, int32_t x, int32_t y, uint32_t colour);
    void queueTicker(const std::string& text);
    void drawTicker();
    void drawCentreNotices();

    // --- HUD frame, in-game UI pass and the HUD's inline buttons (hud/HudFrame.cpp, hud/GameUi.cpp,
    // hud/HudButtons.cpp); drawHud and onGameTap are above ---
    void followAttackPress();
    void followQuickSlotPress();
    void drawBuffOverflow();
    void drawNoticeStrip();
    void drawHudMenuRow();
    void drawHudQuickMenu();
    void drawChatSideButton();
    void drawQuickSlotRow();
    void drawSkillButtons();
    void drawLockButton();
    void drawTalkButton();
    void drawSysButtons();
    void drawStick();
    void drawBadgeDot(Rect button);
    // Services of the travel windows the frame calls (travel/DailyWindow.cpp, Daily.cpp, Quests.cpp)
    void drawDailyButton();
    void drawHudParty();  // social/PartyPlate.cpp
    void drawMailButton();  // trade/MailboxWindow.cpp
    void drawRevive();
    bool dailyBadge() const;
    bool questGoalReached() const;

    // ======== Combat and psionics (combat/) ========
    CombatState combat;

    // --- Psionics window and learning (combat/PsionicWindow.cpp, geometry in combat/PsionicWindow.h) ---
    bool isPsionicWindowOpen() const;
    void drawPsionicWindow();
    bool onPsionicWindowClick(uint64_t packed);
    std::string psiLabel(int32_t psionic) const;
    const PsiTextRow* psiText(int32_t psionic);  // Data/psi_text.json's row, or null
    bool canLearnPsionic(const LearnablePsionic& row) const;
    // --- Skill buttons and the cooldown overlay (combat/SkillButtons.cpp) ---
    void drawSkillRing(int32_t slot, Rect rect);
    void drawCooldownOverlay(int32_t psionic, Rect icon, Rect button);

    // --- Combat effects: the effects catalogue, effect frame pictures and effect definitions
    // (combat/EffectCatalog.cpp, combat/PsiFx.cpp) ---
    // One frame picture of an effect (additive) with its anchor in pixels; null when not there (yet).
    Picture* effectFrame(int32_t effect, int32_t frame, float& pivotX, float& pivotY, bool noWait);
    const PsiFx* psiFx(int32_t number);
    bool psiFxPreviewFrames(int32_t number, float t, std::vector<PreviewFrame>& frames, float& length,
                            bool prefetch);

    // Combat and psionics
    void onPsionicMessage(uint8_t opcode, PacketReader& r);
    void castPsionic(int32_t psionic);
    // What the psionic messages call of the cast effects (combat/CastEffects.cpp, combat/TransformEffect.cpp)
    void startSuitEffect(int32_t psionic, int32_t caster, int32_t target, Vec2 source, Vec2 destination);
    void psionicWeaponStrike(int32_t psionic, int32_t caster, int32_t target, int32_t direction);
    void startCastPose(int32_t caster, int32_t direction, int32_t psionic);
    bool castExtras(int32_t psionic, int32_t caster, int32_t target, int32_t direction);
    int32_t castLockMs(int32_t psionic) const;
    void playMonsterEffect(int32_t monster, int32_t target, int32_t kind);
    void onEffectMessage(PacketReader& r);

    // Poses, auras, effects and texts the world frame asks of combat (combat/CombatPoses.cpp,
    // combat/CombatTexts.cpp, combat/TransformEffect.cpp)
    bool castPoseTime(int32_t id, const Entity& e, float& t, int32_t& direction);
    bool timedPose(int32_t id, const Entity& e, int32_t& look, std::string& action, int32_t& frame,
                   int32_t& direction);
    bool freezeStunnedPose(int32_t id, std::string& action, int32_t& frame, int32_t& direction, int32_t* look);
    bool suitPose(int32_t id, const Entity& e, uint32_t& appearance, std::vector<std::string>& keys, int32_t& frame,
                  int32_t& direction);
    void drawStunStars(float x, float y, float scale);
    // The aura layer (combat/AuraLayer.cpp)
    void startAuraFrame();  // the aura sheets' upkeep at the start of a world frame
    uint8_t auraAlpha(int32_t id);
    void drawAura(int32_t id, const Entity& e, bool moon, const DrawItem* layers, int32_t count, int32_t direction,
                  uint8_t alpha, std::vector<DrawItem>& items);
    void drawPlainAura(const Entity& e, int32_t kind, int32_t direction, uint8_t alpha, std::vector<DrawItem>& items);
    void renderAuraSheets();
    float auraZoomFactor() const;
    bool setupAuraSheets(int32_t slotsWanted);
    // In the suit or playing an effect of its own at its place: the aura hides (effects and suits).
    bool auraCovered(int32_t id);
    // The effects and texts the world frame draws (combat/EffectPlayer.cpp, combat/TransformEffect.cpp,
    // combat/CombatTexts.cpp)
    void pushPsionicEffectItems(std::vector<DrawItem>& items);
    void pushTransformEffectItems(std::vector<DrawItem>& items);
    void drawEffectsOnTop();
    void drawTransformEffectTop();
    void drawFloatingTexts(const std::vector<Rect>& labelRects);
    // --- Effect player (combat/EffectPlayer.cpp): starts, frames, ageing. The combat tick calls ageEffects
    // first; the world frame calls pushPsionicEffectItems and drawEffectsOnTop. Combat poses
    // (combat/CombatPoses.cpp), attack and cast effects (combat/AttackEffects.cpp, combat/CastEffects.cpp)
    // are declared with their callers above. ---
    // Seconds until the effect lands (delay plus travel); -1 when none started or only its source part plays.
    float startEffect(int32_t definition, int32_t sourceId, int32_t targetId, int32_t delayMs);
    void startEffectBetween(int32_t definition, int32_t sourceId, int32_t fallbackDirection, Vec2 from, Vec2 to,
                            int32_t targetId, float travel, bool posAtSource);
    std::vector<EffectFrame> collectEffectFrames(float time);
    void ageEffects(float dt);
    // Casting, cooldowns and buff tests (combat/Casting.cpp)
    bool isStunned(int32_t id) const;
    bool isCastPending(int32_t id) const;
    const Psionic* findPsionic(int32_t id) const;
    float psionicCooldownLeft(int32_t id) const;
    void sendCastRequest();
    bool buffNeedsRecast(int32_t id) const;
    bool isBuffGroupActive(int32_t id, const std::vector<int32_t>& list) const;
    bool forwardCastCell(int32_t direction, int32_t& x, int32_t& y, int32_t& steps) const;
    void castForward(int32_t id);

    // Quick slots and auto-use files (combat/PsiSlots.cpp)
    void loadPsiPrefs();  // after every known-psionics notice: the character's lines, then the reconciling
    void savePsiSlots();
    void savePsiAuto();
    int32_t quickSlotPsionic(int32_t slot) const;  // -1: empty or not known
    // The slot's psionic, else the server's suggestion for it (usedDefault set); -1 none.
    int32_t quickSlotPsionicOrDefault(int32_t slot, bool& usedDefault) const;
    int32_t attackButtonPsionic() const;  // -1: none or not known
    // Combat (combat/)
    void updateCombat(float dt);
    bool startTimedPose(int32_t id, int32_t pose, int32_t direction);
    // Attack results (combat/CombatTexts.cpp, AttackEffects.cpp); playAttackEffect leaves -1 in both outs: none started.
    void showHitPopups(int32_t attacker, int32_t target, uint32_t amount, uint8_t flags);
    void playWeaponHitEffect(int32_t attacker, int32_t target);
    void playAttackEffect(int32_t attacker, int32_t target, uint8_t flags, int32_t& delayMs, int32_t& second);
    void destroyAuraSheets();  // combat/AuraLayer.cpp
    // Hit feel (combat/HitFeel.cpp): the special-hit entry of the texts and the tick.
    void shakeForHit(int32_t attacker, int32_t target);
    // --- Combat texts and numbers, the combat tick, event and transformation effects (combat/CombatTexts.cpp,
    // HitNumbers.cpp, CombatTick.cpp, EventEffects.cpp, TransformEffect.cpp) ---
    void playEffectEvent(int32_t id, int32_t kind);  // event kinds 1..25 of the effect message
    float playLevelUpEffect();  // seconds until it shows (0.3 while one just started), -1 none

    // ======== Items and equipment (items/) ========
    ItemsState items;

    // Items and equipment windows (items/ItemsWindows.cpp, Shop.cpp, InventoryWindow.cpp, BagExpansion.cpp,
    // StatusWindow.cpp)
    void drawShop();
    void drawBank();
    void drawInventory();
    void drawBagExpansion();
    void drawStatusWindow();
    void drawEquipView();
    void drawItemDetail();  // items/ItemDetail.cpp
    // The bank (items/Bank.cpp); readStorageSlotBytes and closeBank are its too
    void drawMoneyEntry();
    bool onMoneyEntryClick(Point p);
    bool onBankClick(uint64_t packed);
    bool onStatusClick(uint64_t packed);
    bool onEquipViewClick(uint64_t packed);
    void closeEquipView();
    Rect equipPanelRect(int32_t page) const;
    Rect statusWindowRect() const;
    // status window: the stamina bar it shares with the HUD (items/StatusWindow.cpp)
    void drawStaminaBar(Rect rect);
    // Bag, shop and bank services (items/ItemsWindows.cpp, ItemUse.cpp, ItemRequests.cpp, InventoryWindow.cpp,
    // BagExpansion.cpp; the bag tools' click in items/BagToolsWindow.cpp, bagItemCount in hud/QuickSlots.cpp)
    bool onBagToolClick(uint64_t packed, bool firstPass);
    bool bagToolsUsable() const;
    bool onBagExpansionClick(uint64_t packed);
    Rect bagCellRect(int32_t visible) const;
    bool useItem(int32_t cell);
    bool isUsableItem(int32_t itemId) const;
    bool onWornSlotDoubleClick(int32_t slot, bool empty);
    void clearItemSelection();
    // The shop (items/Shop.cpp)
    std::vector<int32_t> sellableCells() const;
    std::vector<int32_t> shopItemsForClass() const;
    std::vector<int32_t> shopList() const;  // the current tab's entries
    int32_t shopTabCount() const;
    ShopPick shopPick(const std::vector<int32_t>& list) const;
    bool onShopClick(Point p);
    int64_t shopPrice(int32_t itemId) const;
    bool buysByHundred(int32_t itemId) const;
    // The sort button and request of the bank and the storages (items/SortButton.cpp)
    bool sortEnabled() const;
    bool sortPending(int32_t window) const;
    bool sortAllowed(int32_t window) const;
    void drawSortButton(int32_t window, Rect rect);
    void sendSortRequest(int32_t window);
    void sendSlotPairRequest(uint8_t opcode, int32_t from, int32_t to);
    void sendSlotCountRequest(uint8_t opcode, int32_t cell, int32_t count);
    void sendSlotListRequest(uint8_t opcode, const std::vector<int32_t>& cells);
    void sendTakeOffRequest(int32_t slot);
    void sendUseCellRequest(int32_t cell);
    void sendShopSelectionRequest(uint8_t opcode, const std::vector<int32_t>& keys);
    void toggleEquipVisibility();
    void requestEquipView(int32_t entityId);  // items/EquipView.cpp
    bool equipViewAllowed() const;
    int32_t bagGridCells() const;
    bool bagOnlyView() const;
    int32_t bagItemCount(int32_t itemId) const;
    // Item texts and the item detail popup (items/ItemTables.cpp, ItemTexts.cpp, ItemDetail.cpp)
    void onBonusOptionTableNotice(PacketReader& r);
    std::string optionLineText(int32_t kind, int32_t value, int32_t language) const;
    std::string bonusOptionText(int32_t kind, int32_t value, int32_t language) const;
    void bonusOptionLine(TipLines& out, int32_t optionId, uint32_t colour, int32_t level) const;
    void appendOptionLine(TipLines& out, int32_t optionId, uint32_t colour) const;
    bool eBodyItemLines(const ItemInfo& info, const ItemRecord* record, TipLines& out) const;
    void itemTipLines(int32_t itemId, const ItemRecord* record, TipLines& out) const;
    void itemDetailLines(int32_t itemId, const ItemRecord* record, TipLines& out, int32_t wrapWidth, int32_t textSize);
    void showItemTip(Rect cell, bool anchored, int32_t itemId, const ItemRecord* record, Rect avoid);

    // Equipment and inventory window, bag expansion (items/InventoryWindow.cpp, items/BagExpansion.cpp)
    int32_t visibleBagCells() const;
    bool hitRect(const std::string& id, Rect& out) const;
    Rect bagPageButtonRect(Rect panel, int32_t which) const;
    void drawWornCell(Rect rect, const ItemRecord& record);
    void drawEquippedMark(Rect rect);
    void drawItemCell(Rect rect, int32_t itemId, const ItemRecord* record, const std::string& title);
    void drawMoneyWeightBar(Rect rect);
    // The bag tools (items/BagTools.cpp, items/BagToolsWindow.cpp)
    void drawBagTools();
    bool bagToolHitRect(const std::string& id, Rect& out) const;
    Rect bagToolRect(int32_t kind) const;
    void sendBagTool(int32_t subCommand, int32_t value);
    // What the item windows ask of the boards, runes and gear records (improve/BoardFrame.cpp,
    // improve/BagUpgradeLine.cpp, improve/RuneRing.cpp, improve/RuneWindow.cpp, improve/UpgradeBoard.cpp,
    // improve/ItemStateMessages.cpp, items/BagTools.cpp)
    void drawUpgradeBoard();
    std::string bagUpgradeTitle() const;
    void drawBagHighlights(int32_t cell, Rect rect);
    void drawSocketRing(Rect rect, int32_t grade);
    void drawRuneRing(Rect panel);
    void drawRuneWindow(Rect panel);
    bool ownGuardianEnergy() const;
    bool boardPickActive() const;
    bool isProtectedCell(int32_t cell) const;

    // Items and improvement
    void onCharacterStatus(PacketReader& r);
    void onEquipView(PacketReader& r);
    void readBagExtras(PacketReader& r);
    void readStorageSlotBytes(PacketReader& r);
    bool onBagToolValue(int32_t code, uint32_t value);
    void endItemOperation();
    void onItemStateMessage(uint8_t opcode, PacketReader& r);
    void onGachaReply(PacketReader& r);
    void onRuneReply(PacketReader& r);
    void validateUpgradeSelection();
    int32_t findBagCellByItem(int32_t itemId) const;

    // Items and improvement (items/, improve/)
    void expireItemOperation();
    void tickEquipView();
    void tickRunePage();

    // ======== Item improvement (improve/) ========
    ImproveState improve;

    // Item improvement windows (improve/ImproveWindows.cpp)
    const TransformKind* findTransformKind(int32_t id) const;
    // Gacha window and collection (improve/GachaWindow.cpp, GachaClicks.cpp, LookPreview.cpp)
    void drawGachaWindow();
    void drawCollectionPage();
    void drawTicketIcon(Rect rect, const std::string& fallback, uint8_t alpha);
    bool selectionBreaksCollection() const;
    bool collectionSetComplete(const CollectionSet& set) const;
    void toggleGachaWindow();
    void sendSynthesisRequest();
    // A look standing on the bottom of a box; nothing when the registry lacks it.
    static void drawLookPreview(Looks& looks, Assets& assets, SDL_Renderer* renderer, const TransformLookSpec& spec,
                                Rect box, float time, int32_t direction, float scale, int32_t alpha,
                                const std::string& action, float largestScale, bool silhouette, int32_t glow);
    // Transformation gacha (improve/GachaMessages.cpp)
    const RevealConfig& revealConfig();
    int32_t effectiveGrade(int32_t grade) const;
    uint32_t gradeColour(int32_t grade) const;
    std::string transformStatText(const std::vector<StatBonus>& stats) const;
    TransformLookSpec transformLookSpec(const TransformKind& kind) const;
    // Recomputes a player's transformation look from its appearance code and gear record.
    void refreshTransformLook(Entity& e);
    // The transformation look and scale percent of an entity's gear record; false when it holds none.
    bool gearTransformLook(uint32_t entityId, int32_t& look, int32_t& scalePercent) const;
    bool onGachaWindowClick(uint64_t packed);
    // The gacha reveal over the window (improve/RevealClicks.cpp, improve/RevealDraw.cpp)
    Rect revealCardRect(int32_t i, int32_t n) const;
    bool allCardsRevealed();
    bool onRevealClick(int32_t x, int32_t y);  // every click while cards wait; always taken
    void drawReveal();
    void drawEffectFrameAt(int32_t effect, float t, float fps, float cx, float cy, float height, uint32_t tint,
                           int32_t alpha, bool loop, bool pivot);
    void softGlow(float x, float y, float width, float height, float alpha, uint32_t tint);
    int32_t drawStyledLabel(const std::string& text, int32_t fontKind, int32_t size, uint32_t fill, uint32_t shadow,
                            int32_t outline, float x, float y, float scale, int32_t alpha);
    // The same with the game's looks, assets and renderer.
    void drawLookPreview(const TransformLookSpec& spec, Rect box, float t, int32_t direction, float scale,
                         int32_t alpha, const std::string& action, float largestScale, bool silhouette, int32_t glow);
    bool runePanelActive() const;
    void onRuneWindowClick(uint64_t packed, Rect rect);
    bool onRuneSlotClick(uint64_t packed, Rect rect);

    // Rune requests and replies (improve/RuneMessages.cpp); the rune page gate and refresh (improve/RunePage.cpp)
    bool sendRuneRequest(const std::vector<int32_t>& bytes, const std::vector<int32_t>& fingerprintOf);
    bool runeRequestPending() const;
    bool runesEnabled() const;
    int32_t findRuneSlot(int32_t type) const;
    std::string runeName(const RuneRecord& rune) const;
    std::string runeStatText(int32_t stat, int32_t value) const;
    std::string runeRefusalText(int32_t code, int32_t value) const;
    uint32_t runeBagChecksum() const;
    bool useRuneItem(int32_t itemId);
    // Rune window clicks (improve/RuneWindowClicks.cpp)
    void toggleRuneSelection(int32_t index);
    void onRuneBagTap(int32_t index);
    void equipRune(int32_t bagIndex, int32_t slot);
    void onRuneConfirmClick(Point p, Rect rect);
    void onRuneAction();  // the rune window's action button
    // Rune window drawing (improve/RuneWindow.cpp)
    void drawRuneConfirm(Rect rect);
    void drawRuneCell(Rect rect, const RuneRecord* rune, bool selected, bool dimmed);
    void drawRuneIcon(Rect rect, const RuneRecord& rune, bool dimmed);
    void drawRuneSubOptions(Rect rect, const RuneRecord& rune);
    bool runeResultShowing() const;
    bool runeOffersShowing() const;
    // Resonance ring (improve/RuneRing.cpp, improve/RingGlow.cpp)
    bool runeSlotRect(int32_t i, Point origin, Rect& out) const;
    void onRingSlotTap(int32_t i);
    void drawAdditivePicture(const std::string& name, float x, float y, float w, float h, uint32_t tint,
                             uint8_t alpha);
    void drawRingGlows(const std::vector<RingGlow>& glows, const RingFigure& figure);

    // Upgrade board state, picks and requests (improve/UpgradeBoard.cpp); clicks (improve/BoardClicks.cpp)
    const ItemRecord* usableBagPick(int32_t cell) const;  // a bag cell 0-599 that is not empty
    bool sharedBoardOpen() const;     // the enhancement, guardian or armour board
    bool accessoryBoardOpen() const;
    bool upgradeGuardHolds() const;  // a board request less than 1500 ms old and not yet answered
    void pickUpgradeCell(int32_t cell);
    void clearUpgradePicks();
    const ItemRecord* pickedUpgradeTarget() const;
    const ItemRecord* pickedUpgradeMaterial() const;
    bool remodelMaterialPicked() const;
    bool upgradePickReady() const;
    void sendUpgradeSlotOp(uint8_t opcode, int32_t cell, int32_t operation);
    void sendUpgradeSlotOpSlot(uint8_t opcode, int32_t cell, int32_t operation, int32_t materialCell);
    void sendAccessoryMerge(int32_t target, int32_t material1, int32_t material2);
    void sendAccessoryStone(int32_t target, int32_t operation, int32_t stone);
    void closeUpgradeBoard();
    bool boardBagClick(int32_t cell);  // true when a board mode took the click
    bool onBoardButtons(Point p);      // false outside the enhancement, guardian and armour boards
    void confirmUpgrade(Point p);
    // Board frame and sockets (improve/BoardFrame.cpp)
    void drawUpgradeSocket(Rect rect, bool big, const ItemRecord* record, bool lit);
    void drawBoardFrame(const std::string& title, bool ready);
    void drawSmallSocketLabel(int32_t i, const std::string& label);
    void drawBoardButtons(bool ready, const std::string& armedText);
    // The boards (improve/EnhanceBoard.cpp, AccessoryBoard.cpp, ArmourBoard.cpp, GuardianBoard.cpp)
    void drawEnhanceBoard();
    void drawAccessoryBoard();
    void drawArmourBoard();
    void drawGuardianBoard();
    bool onUpgradeBoardClick(uint64_t packed);
    void pickAccessoryCell(int32_t cell);
    int32_t accessoryCostLine(std::string& text, bool& shortOfMoney) const;
    void drawAccessorySocket(Rect rect, int32_t kind, const ItemRecord* record, bool ready);
    int32_t armourBoardHint(std::string& text, std::string& note, bool& error) const;
    int32_t guardianBoardHint(std::string& first, std::string& second, bool& error) const;

    // ======== Trade and economy (trade/) ========
    TradeState trade;

    // Trade family, exchange, legion storage, fortress (trade/TradeWindows.cpp)
    bool tradeWindowOpen() const;
    void drawTradeWindows();
    void drawExchangeWindow();
    void drawFortressWindow();  // with onFortressClick: trade/FortressWindow.cpp
    bool onTradeWindowsClick(uint64_t packed);
    bool onExchangeClick(uint64_t packed);
    bool onFortressClick(uint64_t packed);
    bool exchangeBack();
    void closeExchange(int32_t tellServer);
    // The exchange window's frame and dispatch are trade/ExchangeWindow.cpp (drawExchangeWindow,
    // onExchangeClick, exchangeBack); the buy tab and its purchase confirmation trade/ExchangeBuy.cpp.
    void drawExchangeBuyTab();
    void drawPurchaseDialog();  // while Exchange::selectedRow is a market row; drawn over everything
    void onExchangeBuyTabClick(Point p);
    void onPurchaseDialogClick(Point p);
    void showMarketPage(int32_t page);  // a client page of 10 rows

    // The exchange window's frame dispatches to these (clicks in the window's logical units):
    // the sell tab, the settlement box and the listing dialog (trade/ExchangeSell.cpp) ...
    void drawExchangeSellTab();
    void drawExchangeSettlementTab();
    void drawListingDialog();  // while Exchange::listingCell >= 0; drawn over everything
    void onExchangeSellTabClick(Point p);
    void onExchangeSettlementClick(Point p);
    void onListingDialogClick(Point p);
    // ... and, before the exchange, the legion storage window (trade/LegionStorageWindow.cpp).
    void drawLegionStorageWindow();
    void onLegionStorageClick(Point p);

    // Pieces the trade windows share (trade/TradeWidgets.cpp)
    std::pair<std::string, uint32_t> itemLabel(int32_t itemId, const ItemRecord& record) const;
    std::string fortressName(int32_t id) const;  // in the current language; empty for an unknown id
    void pressableItemSlot(Rect rect, const ItemRecord& record, bool selected);

    // Legion storage (trade/LegionStorage.cpp)
    bool storageMoveReady() const;
    void sendLegionPut(uint8_t opcode, int32_t bagCell, int32_t count);
    void sendLegionTake(uint8_t opcode, int32_t storageCell, int32_t count);
    void sendLegionMove(uint8_t opcode, bool bagCell, int32_t cell, int32_t count);
    bool legionDoubleTapMove(bool bagCell, int32_t index);
    void confirmLegionMoney();

    // Fortress state and messages (trade/FortressMessages.cpp), war announcements and dialogue
    // names (trade/FortressAnnouncements.cpp)
    void onFortressMessage(PacketReader& r);
    const Fortress* findFortress(int32_t id) const;
    bool fortressWindowOpen() const;
    void sendFortressRequest();  // the window's close step: request 0, page 0
    std::string onFortressAnnouncement(int32_t kind, int32_t fortressId, int32_t a, int32_t b, const std::string& s1,
                                       const std::string& s2);
    void onFortressAnnouncementMessage(PacketReader& r);
    std::string fillFortressNames(const std::string& text) const;
    void drawFortressBanner();  // the first queued war banner; the war panel draws it first
    void drawFortressWarHud();  // the banner, then the war panel (trade/FortressWarPanel.cpp)

    // Trade and economy
    void onMailList(PacketReader& r);
    void onExchangeMessage(PacketReader& r);
    void onLegionStorage(PacketReader& r);
    void onTradeMessage(uint8_t opcode, PacketReader& r);

    // Mail (trade/Mail.cpp)
    void composeMailTo();
    void sendMail();
    void onMailSent();  // TradeNotice code 40: the mail went, its body goes from the field

    // Shared storage (trade/SharedStorage.cpp)
    void onSharedStorage(PacketReader& r);
    void closeSharedStorage();  // the close button
    void pickSharedStorageCell(int32_t cell);  // a "+" cell opens the expand panel
    void pickSharedBagCell(int32_t bagCell, bool doubleTap);  // a double tap puts the stack, paced
    void sharedStorageDepositAll();
    void sharedStorageTakeAllMoney();
    const ItemRecord* sharedStoragePickedItem() const;
    void sharedStorageMovePicked();  // the action button
    void drawSharedStorage();            // trade/SharedStorageWindow.cpp
    void onSharedStorageClick(Point p);
    void drawMailbox();                  // trade/MailboxWindow.cpp
    bool onMailboxClick(Point p);        // open: view units; closed: the HUD mail button, p in UI units

    // Trade (trade/)
    void tickTradeRequest(float dt);
    void tickFortress(float dt);
    void refreshExchange();
    bool onMailTextInput(const SDL_Event& event);
    bool onExchangeKey(const SDL_Event& event);
    bool onTradeRequestClick(Point unitsPoint);  // the popup, else the HUD mail button (trade/TradeWindows.cpp)
    TradeFamilyOpen tradeFamilyOpen() const;      // which of the family is open, for its plain rules
    // The trade window and the request popup (trade/TradeWindow.cpp)
    void drawDealWindow();
    void onDealWindowClick(Point p);
    int32_t tapAmountRow(Rect row, Point p);  // the button hit, -1 none; buttons 0..3 change the amount
    void drawTradeRequestPopup();
    bool onTradeRequestPopupClick(Point unitsPoint);

    // Exchange: state and requests (trade/Exchange.cpp)
    void toggleExchange();
    void requestExchangeState();
    void sendExchangeListing(uint8_t opcode, int32_t bagCell, int32_t itemId, int32_t amount, uint32_t totalPrice);
    void sendExchangeBuy(uint8_t opcode, int64_t listingId, int32_t itemId, uint32_t price, bool partial,
                         int32_t quantity);
    void applyExchangeResult(uint16_t code, uint32_t a, uint32_t b, uint32_t c, const std::string& s);

    // Result texts of the exchange, the legion storage, trade, shared storage and mail (trade/TradeTexts.cpp)
    std::string exchangeResultText(uint16_t code, uint32_t a, uint32_t b, uint32_t c, const std::string& s) const;
    std::string tradeResultText(uint16_t code, const std::string& name, int32_t value) const;

    // ======== Social (social/) ========
    SocialState social;

    // Social windows (social/SocialWindows.cpp)
    bool socialPanelOpen() const;
    void drawGuildWindow();
    void drawChatLog();  // social/ChatLog.cpp
    void drawInvite();                              // social/InviteWindow.cpp
    void drawTicketCell(int32_t count, Rect rect);  // a reward count of the invitation's ticket table
    void drawSupportWindow();
    bool onSocialClick(uint64_t packed);
    bool onChatLogClick(uint64_t packed);  // social/ChatLog.cpp, with drawChatLog
    void reportTranslation(ChatLine& line);
    bool onInviteClick(uint64_t packed);
    bool onSupportClick(uint64_t packed);  // social/SupportWindow.cpp, with drawSupportWindow
    void focusSupportInput();
    void closeSupportWindow();
    void endInviteCodeEntry();
    // The posts board's messages, closing and written posts (social/PostsBoard.cpp)
    void closeBoard();
    void sendNewPost(const std::string& title, const std::string& body);
    void sendBoardEdit(int32_t id, const std::string& title, const std::string& body);
    void closeGuildHouse();  // social/GuildHouse.cpp
    void drawBoard();                  // social/BoardWindow.cpp
    bool onBoardClick(Point p);
    void drawGuildHouse();             // social/GuildHouseWindow.cpp
    bool onGuildHouseClick(Point p);
    void requestSupport();
    // Customer support entry and conversation (social/SupportEntry.cpp, social/SupportConversation.cpp)
    void supportNotice(const std::string& text);
    void openSupportWindow();
    void sendSupportMessage();
    void sendSupportRequest(int32_t mode);
    std::string supportErrorText(int32_t code) const;
    void dropSupportFocus();
    // The friend invitation's requests, answers, code entry and timers (social/FriendInvite.cpp)
    void openInvite();
    void refreshInvite();
    void submitInviteCode();
    bool sendInviteCode();  // the code as typed, unless one waits or entry is closed; the field keeps its focus
    void notifyInvite(const std::string& text);
    std::string inviteResultText(int32_t code, int32_t value) const;
    std::string inviteShareText(bool chinese) const;
    bool copyInviteCode();  // the window's copy button: true when the code was copied
    bool shareInvite();     // the share button: true when the text was copied
    void showInviteCopied();
    // The guild window, its text entry and the creation dialog (social/GuildWindow.cpp, social/GuildCreate.cpp)
    void openGuildWindow();
    void sendTextRequest(uint8_t opcode, uint8_t sub, const std::string& text);
    void sendGuildRequest(const std::vector<uint8_t>& payload);
    void drawGuildPage();
    bool onGuildPageClick(Point p);
    void drawGuildCreate();
    bool onGuildCreateClick(Point p);
    void openMarkPicker(int32_t mode);
    bool onMarkPickerClick(uint64_t packed);
    void startGuildEntry();
    void stopGuildEntry();
    bool answerInvitation(Point unitsPoint);  // social/PartyGuild.cpp
    // The player menu, the party member menu and the invitation dialog (social/PlayerMenu.cpp,
    // social/MemberMenu.cpp, social/InvitationDialog.cpp); the mark picker (social/MarkPickerDraw.cpp)
    void openPlayerMenu(int32_t id);
    std::vector<MenuEntry> playerMenuEntries(uint32_t target, bool equipAllowed) const;
    void drawPlayerMenu();
    bool onPlayerMenuClick(Point p);
    void drawMemberMenu();
    bool onMemberMenuClick(Point p);
    bool combatButtonHit(Point p);
    void drawInvitationDialog();
    void drawGuildMarkPicker();
    void onPlayerMenuChoice(int32_t target, int32_t action);  // trade/Deal.cpp

    // Chat history rows and colours (social/ChatHistory.cpp); typed lines and the channel button
    // (social/Chat.cpp); points in UI units
    void sendChatLine(const std::string& line);
    const std::vector<std::string>& chatLineRows(const ChatLine& line, int32_t width, int32_t size);
    uint32_t chatLineColor(const ChatLine& line) const;
    void drawChatButton();
    bool cycleChatChannel(Point unitsPoint);
    bool onSavedPlaceCommand(const std::string& line);  // travel/SavedPlaces.cpp

    // Social
    void onChat(PacketReader& r);
    void onInvite(PacketReader& r);
    void onSupportEntry(PacketReader& r);
    void onSupportMessages(PacketReader& r);
    void onBoardList(PacketReader& r);
    void onGuildHouse(PacketReader& r);
    // Party and guild messages 90-96 (social/PartyGuild.cpp)
    void onPartyGuildEvent(uint8_t opcode, PacketReader& r);
    std::string partyEventText(uint16_t code, const std::string& name, uint32_t number) const;

    // Guild marks and the guild row over characters (social/GuildMarks.cpp)
    bool loadGuildMarks();  // true when the mark table is loaded; tries again at most every 0.5 s
    bool guildMarkReady(int32_t mark);
    void guildMarkSize(int32_t zoom, float& width, float& height);  // logical units at that whole-pixel zoom
    bool drawGuildMark(int32_t mark, float x, float y, int32_t zoom);
    void appendGuildLabel(int32_t id, std::vector<LabelRow>& rows, uint32_t& colour);
    int32_t guildMarkOf(int32_t id);

    // Social (social/)
    void tickSocial(float dt);
    void tickInvite();
    void tickSupport();
    bool onGuildTextEvent(const SDL_Event& event);
    bool onBoardTextEvent(const SDL_Event& event);
    bool onInviteTextEvent(const SDL_Event& event);
    bool onSupportTextEvent(const SDL_Event& event);

    // ======== Travel, quests and other windows (travel/) ========
    TravelState travel;

    // Travel, quests and other windows: each window's drawer and click handler in its own file of travel/
    void drawNpcTalk();
    bool onNpcTalkClick(uint64_t packed);  // takes every click while open
    void drawMapWindow();  // travel/MapWindow.cpp
    void drawGameMenu();
    void drawQuestGuide();
    void drawHelp();
    void drawSavedPlaces();
    void drawDaily();
    void drawRankings();
    bool onQuestGuideClick(uint64_t packed);
    bool onHelpClick(uint64_t packed);
    bool onSavedPlacesClick(uint64_t packed);
    bool onDailyClick(uint64_t packed);
    bool onRankingsClick(uint64_t packed);
    void closeDaily();
    // Daily check-in and tasks (travel/Daily.cpp, travel/DailyWindow.cpp)
    void sendDailyClaim(int32_t form, int32_t box);  // form 2 today's stamp, 3 the points box at that index
    std::string dailyRewardText(const std::vector<DailyReward>& rewards) const;
    void drawDailyReward(Rect rect, const DailyReward& reward, bool dim);
    void stepUiScale(float step);
    void requestSavedPlaces();
    void setLanguage(int32_t code, bool apply);
    std::vector<NpcMenuItem> npcMenuItems() const;

    // Travel, quests and other windows
    void onQuestReply(PacketReader& r);
    void onMapTravel(PacketReader& r);
    void onDailyReply(PacketReader& r);
    void onRankingsReply(PacketReader& r);
    void refreshRankings();
    void fixSavedPlacePage();

    // Travel, quests and other windows (travel/)
    void tickDeath();
    void tickNpcTalkClose();
    void tickQuest();
    void tickDaily();
    void sendOptionFlag(int32_t kind);
    void sendTranslateOption();
    bool onSavedPlaceText(const SDL_Event& event);
    bool onRankingsKey(int32_t key);

    void chooseLanguage();            // travel/
    // Game menu, settings and language (travel/GameMenu.cpp)
    bool onGameMenuClick(Point p);  // the menu branch of onWindowClick: takes every click
    void setUiScaleFromSlider(int32_t x);
    bool onUiSliderPointer(const SDL_Event& event);  // true: the event moved or ended the UI size drag
    void endUiSliderDragIfClosed();                  // the render pass: a drag whose menu closed ends, saved
    // Map travel (travel/MapTravel.cpp)
    void resetMapTravel();
    void requestGroundList();
    bool requestMapTravelGo();                  // false: held by the guard, or nothing selected
    bool requestGroundDrops(uint16_t groundId);  // false: known, or asked too recently
    void openBossGrounds();
    // The map-travel window (travel/MapTravelWindow.cpp)
    bool drawMapTravel();                         // false: no list to show (link down or not known)
    bool onMapTravelClick(int32_t x, int32_t y);  // false: not taken (no list, or link down)
    // The window's right panel (travel/MapTravelViews.cpp): the map view and the drop view. justOpened on
    // the window's first frame: the view takes the selection without glide or fade.
    void drawMapTravelViews(bool justOpened);
    void drawDropView();
    // The current monster's next drop cell, placed by its number; recorded for the clicks.
    void drawDropCell(int32_t itemId, bool rare);
    // True when the drop toggle or the map area met the click.
    bool onMapTravelViewClick(Point p);
    // False while the minimap geometry of the map is not readable (missing or of the wrong shape).
    bool loadMapInfo(int32_t map);
    // The own entity's drawn position and facing, else the own position and facing 0.
    void ownMapPosition(float& x, float& y, int32_t& direction) const;
    std::vector<MapTravelRow> mapTravelRows(int32_t width) const;
    SpawnText bossSpawnText(const Ground& ground) const;
    void drawThreeSlice(Picture* picture, Rect rect, int32_t cap);
    bool isDead() const;              // travel/DeathCheck.cpp
    // Quest travel and state (travel/Quests.cpp); the quest guide (travel/QuestGuide.cpp)
    bool hasQuest() const;
    bool questTravel();
    void requestQuestTravel(int32_t quest, int32_t kind);
    int32_t questTarget(int32_t quest) const;
    std::string questRefusalText(int32_t code, int32_t value) const;
    void questGuideList(std::vector<int32_t>& out) const;
    void guideInfoRow(int32_t& y, const std::string& label, const std::string& value, uint32_t colour);
    // Rankings (travel/Rankings.cpp, travel/RankingsWindow.cpp)
    void openRankings();
    void drawRankingRow(Rect rect, const RankingRow& row, bool mine);

    // ======== Sound (sound/) and developer tools (devtools/) ========

    // Sound (sound/): the state is the process-wide Audio record (sound/Audio.h)
    void updateAudio(float dt);
    void updateSounds();
    static constexpr float kMissingRetrySeconds = 5;
    // Seconds to the next look for missing files (core/Update.cpp); the return to the front zeroes it.
    float missingRetryIn = kMissingRetrySeconds;
    void playUiSound(const std::string& name);
    int32_t hitDelayMs(int32_t attackerId) const;
    std::string loginSceneSignature() const;
    void playLoginSound(const std::string& previousSignature);
    void playStunHit(int32_t target);
    void playCombatSound(int32_t attacker, int32_t target, uint8_t flags, int32_t delayMs, int32_t second);
    void playMonsterSound(int32_t monster, int32_t kind);
    void playPsiSound(int32_t psionic, int32_t caster, int32_t target);
    void startMapAudio(uint32_t map);
    void playHitSound(int32_t attacker, int32_t target);

    // Developer tools (devtools/)
    bool crowdMade = false;  // the made-up crowd of "-crowd" was made: once a run, even when an entry empties the world
    void spawnCrowd();
    void moveCrowd();
    // Whether the entity is one this client made up (devtools/Crowd.h): every choice of a target and
    // every request that names an entity asks it, so nothing sent names a made-up character.
    bool madeUp(int32_t id) const;
};

// Adds the time of its scope, in ms, to a total.
struct ScopeTimer {
    double* total;
    uint64_t start;
    explicit ScopeTimer(double* t);
    ~ScopeTimer();
};

}  // namespace kovrane
