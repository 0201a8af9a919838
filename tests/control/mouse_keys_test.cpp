#include "tests/control/control_fixture.h"
#include "tests/control/known_psionic.h"
#include "tests/hud/window_frame_fixture.h"
#include "tests/support/Keys.h"
#include "tests/travel/daily_messages.h"
#include "assets/TextFit.h"
#include "hud/HudChat.h"
#include "hud/HudChatRects.h"
#include "social/BoardWindow.h"
#include "social/FriendInvite.h"
#include "social/GuildCreate.h"
#include "social/InviteWindow.h"
#include "social/SupportWindow.h"
#include "trade/ExchangeBuy.h"
#include "trade/ExchangeWindow.h"
#include "trade/MailboxWindow.h"
#include "travel/SavedPlaces.h"
#include "ui/TextEntries.h"
#include "ui/WindowTable.h"

#include <algorithm>
#include <functional>

// The world with a real mouse and a keyboard: mode switching, Shift+click, the held walk,
// the right click, the shortcut keys and the keys the text windows keep, all through injected SDL events.
namespace kovrane {
bool isSystemKey(int32_t key);
int32_t turnDirection(int32_t dx, int32_t dy);
}  // namespace kovrane

namespace kovrane::test {
namespace {

SDL_Event keyUp(SDL_Keycode key) {
    SDL_Event e = keyDown(key);
    e.type = SDL_KEYUP;
    return e;
}

TEST(TurnDirection, FollowsTheScreenOctants) {
    struct Case {
        int32_t dx, dy, direction;
    } cases[] = {
        {0, 0, -1}, {4, 0, 7}, {0, 4, 1}, {-4, 0, 3}, {0, -4, 5}, {4, 4, 0}, {-4, -4, 4}, {4, -4, 6}, {-4, 4, 2},
        {6, -4, 6}, {10, 2, 7}, {5, 4, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(turnDirection(c.dx, c.dy), c.direction) << c.dx << "," << c.dy;
}

TEST(SystemKeys, VolumeAndBrowserKeysAreSystemKeysLettersAreNot) {
    for (SDL_Keycode k : {SDLK_VOLUMEUP, SDLK_VOLUMEDOWN, SDLK_MUTE, SDLK_AC_BACK, SDLK_AUDIOPLAY, SDLK_POWER, SDL_KeyCode(0)})
        EXPECT_TRUE(isSystemKey(k)) << k;
    for (SDL_Keycode k : {SDLK_h, SDLK_F1, SDLK_LALT, SDLK_ESCAPE, SDLK_SPACE}) EXPECT_FALSE(isSystemKey(k)) << k;
}

struct MouseKeys : ControlFixture {
    MetricsGuard guard;
    void SetUp() override {
        g->windowW = 960;
        g->windowH = 640;
        ScreenMetrics::width = 960;
        ScreenMetrics::height = 640;
        ScreenMetrics::uiScale = 1;
        pcLayout = 1;  // as the frame sets it in mouse mode
        frame();  // the control step sets the own motion up
        ASSERT_TRUE(g->control.motion.initialised);
        link.sent.clear();
        link.sentAt.clear();
    }
    void TearDown() override { SDL_SetModState(KMOD_NONE); }
    Point screenOf(float x, float y) const {
        const ScreenPoint p = g->worldToScreen(cellToWorldX(x, y), cellToWorldY(x, y));
        return {static_cast<int32_t>(std::lround(p.x)), static_cast<int32_t>(std::lround(p.y))};
    }
    void click(Point p, uint8_t button = SDL_BUTTON_LEFT) { g->handleEvent(mouseButton(true, p.x, p.y, 0, button)); }
    void release(Point p) { g->handleEvent(mouseButton(false, p.x, p.y)); }
    void know(int32_t id, int32_t targetType, int32_t kind) { knowPsionic(*g, id, targetType, kind, 5); }
};

TEST_F(MouseKeys, ShiftClickOnGroundTurnsInPlaceAndOnAMonsterAttacks) {
    SDL_SetModState(KMOD_LSHIFT);
    click(screenOf(14, 10));
    release(screenOf(14, 10));
    const auto faced = sentOf(msg::FaceDirectionRequest);
    ASSERT_EQ(faced.size(), 1u);
    EXPECT_EQ(faced[0].payload, (std::vector<uint8_t>{7}));
    EXPECT_EQ(g->control.motion.direction, 7);
    EXPECT_EQ(g->control.intent.code, IntentNone) << "no walk";

    putEntity(50, KindMonster, 14, 10);
    const Point feet = screenOf(14, 10);
    click({feet.x, feet.y - 20});
    EXPECT_EQ(g->control.intent.code, IntentAttack);
    EXPECT_EQ(g->control.intent.targetId, 50);
    EXPECT_EQ(sentOf(msg::FaceDirectionRequest).size(), 1u);
}

TEST_F(MouseKeys, HeldButtonReaimsEveryQuarterSecond) {
    click(screenOf(20, 10));
    ASSERT_EQ(g->control.intent.code, IntentWalk);
    EXPECT_TRUE(g->control.heldWalk);
    const Point aim = screenOf(10, 22);
    g->handleEvent(mouseMotion(aim.x, aim.y));
    g->tickHeldPointer(0.2f);
    EXPECT_EQ(g->control.intent.cell, (Cell{20, 10})) << "the first re-aim waits 0.3 s";
    g->tickHeldPointer(0.11f);
    EXPECT_EQ(g->control.intent.cell, (Cell{10, 22}));
    const Point next = screenOf(12, 22);
    g->handleEvent(mouseMotion(next.x, next.y));
    g->tickHeldPointer(0.2f);
    EXPECT_EQ(g->control.intent.cell, (Cell{10, 22})) << "then every 0.25 s";
    g->tickHeldPointer(0.06f);
    EXPECT_EQ(g->control.intent.cell, (Cell{12, 22}));
    release(next);
    EXPECT_FALSE(g->control.heldWalk);
}

TEST_F(MouseKeys, FingerSwitchesMouseModeOffAndTouchMadeClicksAreNotTheMouse) {
    click(screenOf(12, 10));
    EXPECT_TRUE(g->control.mouseInUse);
    g->handleEvent(finger(SDL_FINGERDOWN, 3, 0.9f, 0.1f));
    EXPECT_FALSE(g->control.mouseInUse);
    const Point p = screenOf(15, 15);
    EXPECT_FALSE(g->routePointer(mouseButton(true, p.x, p.y, SDL_TOUCH_MOUSEID)));
    EXPECT_FALSE(g->control.mouseInUse);
}

TEST_F(MouseKeys, AltAloneTogglesPkAndAltWithAnotherKeyDoesNot) {
    g->handleEvent(keyDown(SDLK_LALT));
    g->handleEvent(keyUp(SDLK_LALT));
    auto pk = sentOf(msg::PkModeRequest);
    ASSERT_EQ(pk.size(), 1u);
    EXPECT_EQ(pk[0].payload, (std::vector<uint8_t>{1}));
    g->handleEvent(keyDown(SDLK_RALT));
    g->handleEvent(keyDown(SDLK_TAB));
    g->handleEvent(keyUp(SDLK_RALT));
    EXPECT_EQ(sentOf(msg::PkModeRequest).size(), 1u) << "Alt+Tab";
}

TEST_F(MouseKeys, SystemKeysNeitherSwitchModeNorAct) {
    g->handleEvent(keyDown(SDLK_VOLUMEUP));
    EXPECT_FALSE(g->control.mouseInUse);
    g->handleEvent(keyDown(SDLK_t));
    EXPECT_TRUE(g->control.mouseInUse);
}

TEST_F(MouseKeys, ShortcutTableActsOnFirstPressesOnly) {
    const uint8_t hunt = g->options.toggles[4];
    g->handleEvent(keyDown(SDLK_h));
    EXPECT_NE(g->options.toggles[4], hunt) << "H toggles auto-hunt";
    g->handleEvent(keyDown(SDLK_h, true));
    EXPECT_NE(g->options.toggles[4], hunt) << "a repeat does nothing";

    SDL_Event ctrlE = keyDown(SDLK_e);
    ctrlE.key.keysym.mod = KMOD_LCTRL;
    g->travel.menuWindow.open = true;
    g->handleEvent(ctrlE);
    EXPECT_TRUE(g->items.inventoryWindow.open);
    EXPECT_FALSE(g->travel.menuWindow.open) << "opening the inventory closes the game menu";
    g->handleEvent(ctrlE);
    EXPECT_FALSE(g->items.inventoryWindow.open);

    g->handleEvent(keyDown(SDLK_ESCAPE));
    EXPECT_TRUE(g->travel.menuWindow.open) << "Escape in the plain world opens the game menu";
}

TEST_F(MouseKeys, RightClickOnABagCellUsesTheItem) {
    g->control.mouseInUse = true;
    g->items.inventoryWindow.open = true;
    g->items.inventorySecondPage = true;  // the bag alone, in panel 1
    const Rect panel = g->sidePanelRect(1), bag = g->equipPanelRect(1), cell = g->bagCellRect(3);
    const Point p{panel.x + static_cast<int32_t>((cell.x + 10 - bag.x) * 0.8f),
                  panel.y + static_cast<int32_t>((cell.y + 10 - bag.y) * 0.8f)};
    // The use is marked as the other uses mark it: a consumable's time, else none, so that a level
    // refusal afterwards speaks of using or of wearing.
    const struct {
        int32_t wear;
        bool consumable;
    } cases[] = {{101, true}, {1, false}, {15, true}, {126, false}};
    size_t sent = 0;
    for (const auto& c : cases) {
        ItemInfo info;
        info.sid = 500;
        info.wear = c.wear;
        g->data.items[500] = info;
        g->items.bag[3] = ItemRecord{500, 7};
        g->items.useTicks = c.consumable ? 0 : clock.ticks() - 500;
        clock.advanceMs(2000);
        click(p, SDL_BUTTON_RIGHT);
        const auto used = sentOf(msg::UseItemRequest);
        ASSERT_EQ(used.size(), ++sent) << c.wear;
        EXPECT_EQ(used.back().payload, (std::vector<uint8_t>{3, 0}));
        EXPECT_EQ(g->items.useTicks, c.consumable ? clock.ticks() : 0u) << c.wear;
    }
}

// The bag shows 42 cells alone and 24 while another window sits beside it (here the exchange): a right click
// reaches only the cells shown.
TEST_F(MouseKeys, RightClickReachesOnlyTheBagCellsShown) {
    g->control.mouseInUse = true;
    g->items.inventoryWindow.open = true;
    g->items.inventorySecondPage = true;  // the bag alone, in panel 1
    ItemInfo info;
    info.sid = 500;
    info.wear = 101;
    g->data.items[500] = info;
    for (int32_t c : {23, 24, 41}) g->items.bag[static_cast<size_t>(c)] = ItemRecord{500, 7};
    const Rect panel = g->sidePanelRect(1), bag = g->equipPanelRect(1);
    auto inPanel = [&](int32_t visible) {
        const Rect cell = g->bagCellRect(visible);
        return Point{panel.x + static_cast<int32_t>((cell.x + 10 - bag.x) * 0.8f),
                     panel.y + static_cast<int32_t>((cell.y + 10 - bag.y) * 0.8f)};
    };
    auto used = [&](Point p) {
        clock.advanceMs(2000);
        const size_t before = sentOf(msg::UseItemRequest).size();
        click(p, SDL_BUTTON_RIGHT);
        const auto sent = sentOf(msg::UseItemRequest);
        return sent.size() > before ? static_cast<int32_t>(sent.back().payload.at(0)) : -1;
    };
    EXPECT_EQ(used(inPanel(41)), 41) << "alone: the last of 42 cells";

    g->trade.exchange.open = true;
    ASSERT_EQ(g->visibleBagCells(), 24);
    auto direct = [&](int32_t visible) {
        const Rect cell = g->bagCellRect(visible);
        return Point{cell.x + 10, cell.y + 10};
    };
    EXPECT_EQ(used(direct(23)), 23) << "the last cell shown beside the exchange";
    EXPECT_EQ(used(direct(24)), -1) << "the first cell not shown";
}

TEST_F(MouseKeys, F3ArmsAHealForTheNextRightClickOnAPlayer) {
    know(30, 2, 0);  // a heal for others
    g->combat.psiSlots[2] = 30;
    g->handleEvent(keyDown(SDLK_F3));
    EXPECT_EQ(g->control.armedPsionic, 30);
    EXPECT_EQ(g->control.intent.code, IntentNone);
    putEntity(60, KindPlayer, 13, 10);
    const Point feet = screenOf(13, 10);
    click({feet.x, feet.y - 30}, SDL_BUTTON_RIGHT);
    EXPECT_EQ(g->control.intent.code, IntentCast);
    EXPECT_EQ(g->control.intent.psionicId, 30);
    EXPECT_EQ(g->control.intent.targetId, 60);
    EXPECT_EQ(g->control.selectedPlayerMark, 60);
}

TEST_F(MouseKeys, RightClickWithAnAttackPsionicSkipsPeacefulPlayers) {
    know(40, 3, 0);
    g->combat.psiSlots[0] = 40;
    putEntity(60, KindPlayer, 13, 10);
    const Point feet = screenOf(13, 10);
    click({feet.x, feet.y - 30}, SDL_BUTTON_RIGHT);
    EXPECT_EQ(g->control.intent.code, IntentNone) << "PK off: the player may not be attacked";
    putEntity(61, KindMonster, 16, 10);
    const Point m = screenOf(16, 10);
    click({m.x, m.y - 30}, SDL_BUTTON_RIGHT);
    EXPECT_EQ(g->control.intent.code, IntentCast);
    EXPECT_EQ(g->control.intent.targetId, 61);
}

// The pc HUD at the window the program opens: every box the frame registered, clicked as SDL reports a
// click, is the HUD's; none walks the character or gives it a world action. Also with the more menu open,
// and with the bag and the status window open as side panels, where a click goes to the world tap at once.
struct PcHudClicks : WindowFrame {
    static constexpr int32_t mouseKeysNpc = 70;
    enum Pass { plainHud, moreMenu, sidePanels };

    void SetUp() override { open(1140, 540, true); }
    Point screenOf(float x, float y) const {
        const ScreenPoint p = g->worldToScreen(cellToWorldX(x, y), cellToWorldY(x, y));
        return {static_cast<int32_t>(std::lround(p.x)), static_cast<int32_t>(std::lround(p.y))};
    }
    // A new game in the world with the HUD of the pass drawn: a spare weapon worn, an NPC to talk to
    // beside the character, nothing sent.
    void begin(Pass pass) {
        restart(true);
        g->items.worn[5].itemId = 3;
        g->items.worn[5].count = 1;
        putEntity(mouseKeysNpc, KindNpc, 11, 10);
        g->control.talkTargetId = mouseKeysNpc;
        g->hud.moreMenuOpen = pass == moreMenu;
        g->items.inventoryWindow.open = g->items.classicStatusWindow.open = pass == sidePanels;
        frame();
        ASSERT_TRUE(g->control.motion.initialised);
        render();
        render();
        ASSERT_EQ(pcLayout, 1);
        ASSERT_EQ(g->sidePanelsAllowed() && g->items.inventoryWindow.open, pass == sidePanels);
        link.sent.clear();
        link.sentAt.clear();
    }
    // No click on a box walks or acts in the world. The one intent the HUD itself gives is the talk
    // button's; the talk button lies over the lock button, so a click on the lock's middle talks too.
    void expectHudOnly(const TapBox& box, Pass pass, const char* name) {
        const Point p = windowPixelOf(box);
        const bool talkButton = box.rect == unitsRect([] { return hud::talkButtonRect(); });
        clickWindow(p);
        const Intent clicked = g->control.intent;
        frames(10);
        EXPECT_TRUE(reports().empty()) << name << " box " << box.rect << " at window pixel " << p.x << "," << p.y;
        EXPECT_FALSE(g->control.heldWalk) << name << " box " << box.rect;
        const bool talked = clicked.code == IntentTalk && clicked.targetId == mouseKeysNpc;
        EXPECT_TRUE(clicked.code == IntentNone || talked)
            << name << " box " << box.rect << " at window pixel " << p.x << "," << p.y << ": intent " << clicked.code;
        EXPECT_TRUE(g->control.intent.code == IntentNone || g->control.intent.code == IntentTalk) << name << box.rect;
        // Without the more menu or the bag panel over it, the talk button talks.
        if (talkButton && pass == plainHud) {
            EXPECT_TRUE(talked) << name;
        }
    }
};

TEST_F(PcHudClicks, NoTapBoxOfThePcHudReachesTheWorld) {
    const char* names[] = {"plain HUD:", "more menu open:", "side panels shown:"};
    for (const Pass pass : {plainHud, moreMenu, sidePanels}) {
        ASSERT_NO_FATAL_FAILURE(begin(pass));
        const std::vector<TapBox> boxes = g->ui.lastTapBoxes;
        ASSERT_GT(boxes.size(), 20u);
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (boxes[i].blocker || !boxes[i].inUnits) continue;  // window panels: the windows' own clicks
            ASSERT_NO_FATAL_FAILURE(begin(pass));
            expectHudOnly(boxes[i], pass, names[pass]);
        }
    }
}

TEST_F(PcHudClicks, TheMoreButtonOpensTheMoreMenuAndAClickBesideTheHudStillWalks) {
    ASSERT_NO_FATAL_FAILURE(begin(sidePanels));
    const Rect more = unitsRect([] { return hud::menuButtonRect(6); });
    clickWindow(windowPixelOfUnits(static_cast<float>(more.x) + more.w / 2.0f, static_cast<float>(more.y) + more.h / 2.0f));
    EXPECT_TRUE(g->hud.moreMenuOpen) << "the \"···\" button opens the more menu";
    EXPECT_EQ(g->control.intent.code, IntentNone);
    ASSERT_NO_FATAL_FAILURE(begin(sidePanels));
    const Point ground = screenOf(10, 16);  // view pixels of a cell in the open, below the character
    clickWindow({static_cast<int32_t>(ground.x * g->uiScale) + g->viewOffsetX,
                 static_cast<int32_t>(ground.y * g->uiScale) + g->viewOffsetY});
    EXPECT_EQ(g->control.intent.code, IntentWalk) << "the world still takes a click off the HUD";
}

// The world opens in the mode of the last input before it: a player who clicked or typed through the
// login and character screens gets the pc HUD without the stick at once, a player who touched gets the stick.
struct EntryInputMode : WindowFrame {
    void SetUp() override { open(1140, 540, false); }
    // The stick's rect of the last frame in window pixels.
    Rect stickPixels() const {
        const Rect s = unitsRect([] { return hud::stickRect(); });
        const Point a = windowPixelOfUnits(static_cast<float>(s.x), static_cast<float>(s.y));
        const Point b = windowPixelOfUnits(static_cast<float>(s.x + s.w), static_cast<float>(s.y + s.h));
        return {a.x, a.y, b.x - a.x, b.y - a.y};
    }
    // Pixels of the rect that differ from its top-left pixel: 0 where only the world's backdrop shows.
    int differing(Rect r) const {
        const uint32_t first = sdl->pixel(r.x, r.y);
        int n = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) n += sdl->pixel(x, y) != first;
        return n;
    }
    // The character screen takes one input, then the world opens and shows two frames.
    void enterAfter(const std::vector<SDL_Event>& inputs) {
        restart(false);
        g->screen = 1;
        render();
        for (const SDL_Event& e : inputs) g->handleEvent(e);
        g->screen = 3;
        g->world.worldGate.alpha = 0;
        render();
        render();
    }
};

TEST_F(EntryInputMode, AClickOrAKeyBeforeTheWorldHidesTheStickAndATouchShowsIt) {
    const struct Case {
        const char* what;
        std::vector<SDL_Event> inputs;
        bool mouse;
    } cases[] = {
        {"a click on the character screen", {mouseButton(true, 3, 3), mouseButton(false, 3, 3)}, true},
        {"a key on the character screen", {keyDown(SDLK_DOWN)}, true},
        {"a touch on the character screen", {finger(SDL_FINGERDOWN, 4, 0.003f, 0.005f), finger(SDL_FINGERUP, 4, 0.003f, 0.005f)}, false},
        {"a click, then a touch", {mouseButton(true, 3, 3), mouseButton(false, 3, 3), finger(SDL_FINGERDOWN, 4, 0.003f, 0.005f)}, false},
        {"a volume key alone", {keyDown(SDLK_VOLUMEUP)}, false},
        {"a click SDL made from a touch", {mouseButton(true, 3, 3, SDL_TOUCH_MOUSEID)}, false},
    };
    for (const Case& c : cases) {
        enterAfter(c.inputs);
        EXPECT_EQ(g->control.mouseInUse, c.mouse) << c.what;
        EXPECT_EQ(pcLayout, c.mouse ? 1 : 0) << c.what;
        const Rect stick = stickPixels();
        if (c.mouse)
            EXPECT_EQ(differing(stick), 0) << c.what << ": no stick in " << stick;
        else
            EXPECT_GT(differing(stick), stick.w * stick.h / 8) << c.what << ": the stick in " << stick;
    }
}

// Keys typed into the world's text windows, as the player types them: every window that takes text is opened,
// its entry clicked through Game::handleEvent, and the same keys sent (a key down, its text and a key up each,
// then Tab and Alt). None of them may reach a game shortcut behind the window: no request, no intent, no target,
// no auto-hunt, no PK switch, no window opened or shut; the entry gets the text. The same keys with the window
// shown and no entry focused are kept by the window too, while the window keys of the shortcut table still act.
// Last, the chat's history and fold buttons answer while the chat input is open.


constexpr int32_t textKeysNpc = 70, textKeysMonster = 80;

SDL_Event textKeyEvent(uint32_t type, SDL_Keycode key, uint16_t mod = KMOD_NONE) {
    SDL_Event e = keyDown(key);
    e.type = type;
    e.key.keysym.mod = mod;
    return e;
}

std::vector<uint8_t> textKeysPlaces() {
    return MessageWriter(msg::SavedPlacesNotice).u8(1).u8(1).u16(7).str("우물가").bytes;
}

struct TextKeys : ControlFixture {
    MetricsGuard guard;

    void SetUp() override {
        ScreenMetrics::width = 1136;
        ScreenMetrics::height = 640;
        ScreenMetrics::safeLeft = 0;
        ScreenMetrics::safeRight = 48;
        ScreenMetrics::uiScale = 1;
        g->windowW = 1136;
        g->windowH = 640;
        g->now = 100;
        // By the blacksmith, a monster two cells off, a spare weapon worn and gate stones in the bag.
        putEntity(textKeysNpc, KindNpc, 11, 10);
        putEntity(textKeysMonster, KindMonster, 12, 11);
        g->control.talkTargetId = textKeysNpc;
        g->items.worn[5] = ItemRecord{3, 1};
        ItemInfo stone;
        stone.sid = 950;
        stone.wear = 105;
        g->data.items[950] = stone;
        g->items.bag[0] = ItemRecord{950, 3};
        g->items.money = 5000;
    }
    void TearDown() override { SDL_StopTextInput(); }
    // A new game in the same place, for the next case of a table.
    void restart() {
        startWorld();
        SetUp();
    }

    void click(Rect r) {
        const int32_t x = r.x + r.w / 2, y = r.y + r.h / 2;
        g->handleEvent(mouseButton(true, x, y));
        g->handleEvent(mouseButton(false, x, y));
    }
    void press(SDL_Keycode key, uint16_t mod = KMOD_NONE) {
        g->handleEvent(textKeyEvent(SDL_KEYDOWN, key, mod));
        g->handleEvent(textKeyEvent(SDL_KEYUP, key, mod));
    }
    // Each character as SDL reports a typed one, then Tab and Alt alone.
    void typeKeys(const std::string& typed) {
        for (char c : typed) {
            g->handleEvent(textKeyEvent(SDL_KEYDOWN, static_cast<SDL_Keycode>(c)));
            const char piece[2] = {c, 0};
            g->handleEvent(textInput(piece));
            g->handleEvent(textKeyEvent(SDL_KEYUP, static_cast<SDL_Keycode>(c)));
        }
        press(SDLK_TAB);
        press(SDLK_LALT);
    }
    std::vector<std::string> openWindows() const {
        std::vector<std::string> names;
        for (const WindowRow& row : windowTable())
            if (row.isOpen(*g)) names.push_back(row.name);
        return names;
    }
    // Nothing of the world moved: what a shortcut would have done is absent.
    void expectWorldUntouched(const std::string& what) {
        EXPECT_TRUE(link.sent.empty()) << what << ": " << link.sent.size() << " requests, the first of opcode "
                                       << (link.sent.empty() ? 0 : int(link.sent[0][2]));
        EXPECT_EQ(g->control.intent.code, IntentNone) << what;
        EXPECT_EQ(g->control.targetId, 0) << what;
        EXPECT_EQ(g->options.toggles[4], 0) << what << ": auto-hunt";
        EXPECT_FALSE(g->control.pkMode) << what;
    }
};

// One place that takes text: how the player brings it up, where its entry is clicked (none when opening
// focuses it), the entry (none for a keypad) and what it holds after the keys, and whether it is a window.
struct TextWindowCase {
    const char* name;
    std::function<void(TextKeys&)> open;
    std::function<Rect()> entry;
    std::function<const TextField&(const Game&)> field;
    std::string typed;  // what the entry holds after "x yhzt12"
    bool window = true;
};

std::vector<TextWindowCase> textWindowCases() {
    const std::string same = "x yhzt12";
    return {
        {"chat", [](TextKeys& t) { t.press(SDLK_RETURN); }, nullptr,
         [](const Game& g) -> const TextField& { return g.social.chatInput; }, same, false},
        {"saved places",
         [](TextKeys& t) {
             t.press(SDLK_f, KMOD_LCTRL);  // asks for the list
             t.g->onPacket(textKeysPlaces());
         },
         [] { return savedPlacesLayout(ScreenMetrics::width).nameField; },
         [](const Game& g) -> const TextField& { return g.travel.placeNameField; }, same},
        {"mail recipient",
         [](TextKeys& t) {
             t.g->composeMailTo();  // the HUD's mail button
             t.click(mailWriteRect());
         },
         [] { return mailRecipientRect(ScreenMetrics::width); },
         [](const Game& g) -> const TextField& { return g.trade.mail.recipientField; }, same},
        {"mail body",
         [](TextKeys& t) {
             t.g->composeMailTo();
             t.click(mailWriteRect());
         },
         [] { return mailBodyRect(ScreenMetrics::width); },
         [](const Game& g) -> const TextField& { return g.trade.mail.bodyField; }, same},
        {"posts board title",
         [](TextKeys& t) {
             MessageWriter page(226);
             page.u8(1).u16(2).str("자유").u8(1).u32(1).u32(1).u32(0).u8(0);
             t.g->onPacket(page.bytes);
             t.click(boardWriteRect());
         },
         [] { return boardTitleFieldRect(ScreenMetrics::width); },
         [](const Game& g) -> const TextField& { return g.social.boardTitleField; }, same},
        {"posts board body",
         [](TextKeys& t) {
             MessageWriter page(226);
             page.u8(1).u16(2).str("자유").u8(1).u32(1).u32(1).u32(0).u8(0);
             t.g->onPacket(page.bytes);
             t.click(boardWriteRect());
         },
         [] { return boardBodyFieldRect(ScreenMetrics::width); },
         [](const Game& g) -> const TextField& { return g.social.boardBodyField; }, same},
        {"guild name",
         [](TextKeys& t) { t.g->onPacket(MessageWriter(msg::GuildDialogNotice).u32(1).u32(1000).u16(10).u8(0).bytes); },
         [] { return guildCreateNameRect(ScreenMetrics::width); },
         [](const Game& g) -> const TextField& { return g.social.guildNameField; }, same},
        {"exchange search",
         [](TextKeys& t) {
             t.g->trade.exchange.open = true;
             t.g->trade.exchange.inTown = true;
         },
         [] { return exchangeSearchFieldRect(exchangeBuyLayout(exchangeFrame())); },
         [](const Game& g) -> const TextField& { return g.trade.exchange.search; }, same},
        {"friend invitation code",
         [](TextKeys& t) {
             FriendInvite& f = t.g->social.invite;
             f.open = true;
             f.canEnter = true;
             f.myCode = "K7-ABCD";
             f.requestedAt = t.g->now;
         },
         [] { return inviteCodeFieldRect(inviteLayout()); },
         [](const Game& g) -> const TextField& { return g.social.inviteCodeField; }, "X YHZT12"},
        {"support",
         [](TextKeys& t) {
             t.g->openSupportWindow();
             t.g->social.supportChat.pending = false;
         },
         [] { return supportInputRect(); },
         [](const Game& g) -> const TextField& { return g.social.supportInput; }, same},
        {"bank money keypad",
         [](TextKeys& t) {
             t.g->items.bankWindow.open = true;
             t.click(Rect{63, 564, 182, 55});  // the deposit button
             ASSERT_EQ(t.g->items.bankMode, 3);
         },
         nullptr, nullptr, ""},
        {"legion storage money keypad",
         [](TextKeys& t) {
             t.g->trade.legionStorage.open = true;
             t.g->trade.legionStorage.dnDialog = 3;
         },
         nullptr, nullptr, ""},
    };
}

TEST_F(TextKeys, AFocusedEntryKeepsEveryKeyFromTheShortcuts) {
    for (const TextWindowCase& c : textWindowCases()) {
        if (!c.field) continue;
        restart();
        ASSERT_NO_FATAL_FAILURE(c.open(*this));
        if (c.entry) click(c.entry());
        ASSERT_TRUE(c.field(*g).focused) << c.name << ": the click focuses the entry";
        link.sent.clear();
        const std::vector<std::string> windows = openWindows();
        typeKeys("x yhzt12");
        expectWorldUntouched(c.name);
        EXPECT_EQ(openWindows(), windows) << c.name;
        EXPECT_EQ(c.field(*g).text, c.typed) << c.name;
        EXPECT_TRUE(c.field(*g).focused) << c.name;
    }
}

TEST_F(TextKeys, AWindowThatTakesTextKeepsTheWorldsKeysWithoutAFocusedEntry) {
    for (const TextWindowCase& c : textWindowCases()) {
        if (!c.window) continue;
        restart();
        ASSERT_NO_FATAL_FAILURE(c.open(*this));
        link.sent.clear();
        const std::vector<std::string> windows = openWindows();
        ASSERT_FALSE(windows.empty()) << c.name;
        const std::string amount = g->items.bankAmountText, legionAmount = g->trade.legionStorage.dnText;
        typeKeys("x yhzt12");
        expectWorldUntouched(c.name);
        EXPECT_EQ(openWindows(), windows) << c.name;
        if (c.field) {
            EXPECT_EQ(c.field(*g).text, "") << c.name << ": no entry has the focus";
        }
        EXPECT_EQ(g->items.bankAmountText, amount) << c.name << ": a keypad is tapped, not typed";
        EXPECT_EQ(g->trade.legionStorage.dnText, legionAmount) << c.name;
    }
}

// A window the server shuts (by opening another over it, or by its own word) while its entry has the focus: the
// focus goes with the window, so one Escape shuts what the server opened and the world's keys act again.
TEST_F(TextKeys, AnEntryOfAWindowTheServerShutKeepsNoKey) {
    const std::vector<uint8_t> houseList =
        MessageWriter(msg::GuildHouseReply).u8(1).u8(3).str("").u32(0).u32(0).u16(7).u16(28).u8(0).bytes;
    const std::vector<uint8_t> boardPage =
        MessageWriter(msg::BoardReply).u8(1).u16(2).str("자유").u8(1).u32(1).u32(1).u32(0).u8(0).bytes;
    const std::vector<uint8_t> exchangeShut = MessageWriter(msg::ExchangeNotice)
                                                  .u8(1).u8(0).u16(0xFFFE).str("").u8(7).u8(3).u8(12).u32(86400)
                                                  .u8(0).u8(4).u32(0).bytes;
    const struct Case {
        const char* entry;  // a case of textWindowCases
        std::vector<uint8_t> server;
        const char* shownAfter;  // the window the server opened, none when it only shut
    } cases[] = {
        {"mail recipient", houseList, "guild house"},
        {"mail body", boardPage, "posts board"},
        {"posts board title", houseList, "guild house"},
        {"exchange search", exchangeShut, nullptr},
    };
    const std::vector<TextWindowCase> windows = textWindowCases();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        const auto w = std::find_if(windows.begin(), windows.end(),
                                    [&](const TextWindowCase& t) { return c.entry == std::string(t.name); });
        ASSERT_NE(w, windows.end());
        restart();
        ASSERT_NO_FATAL_FAILURE(w->open(*this));
        click(w->entry());
        ASSERT_TRUE(w->field(*g).focused);
        g->onPacket(c.server);
        const TextField* field = &w->field(*g);
        ASSERT_TRUE(std::none_of(windowTextEntries.begin(), windowTextEntries.end(), [&](TextEntry e) {
            return entryField(static_cast<const Game&>(*g), e) == field && entryWindowShown(*g, e);
        }))
            << "the server's message shut the window";
        EXPECT_FALSE(field->focused) << "no caret is left on an entry that is gone";
        EXPECT_EQ(keysHolder(*g), TextEntry::none);
        EXPECT_FALSE(SDL_IsTextInputActive()) << "the keyboard goes with the window";
        const std::vector<std::string> after = openWindows();
        if (c.shownAfter) {
            ASSERT_EQ(after.size(), 1u) << "only the window the server opened: " << c.shownAfter;
            press(SDLK_ESCAPE);
            EXPECT_TRUE(openWindows().empty()) << "one Escape shuts " << c.shownAfter;
        } else {
            EXPECT_TRUE(after.empty());
        }
        link.sent.clear();
        press(SDLK_h);
        EXPECT_EQ(g->options.toggles[4], 1) << "H asks for auto-hunt";
    }
}

// A mail the server opens over the compose view (asked for by a click on the list, answered after a click on an
// entry) replaces the entries with it: the keys after it go to no entry, and one Escape shuts the mailbox.
TEST_F(TextKeys, AMailOpenedOverTheComposeViewLeavesNoEntryFocused) {
    const std::vector<uint8_t> page =
        MessageWriter(104).u8(2).u32(0).u32(1).u8(1).u32(31).str("소라").u32(0).u32(0).u8(0).u8(0).bytes;
    const std::vector<uint8_t> opened = MessageWriter(104).u8(3).u32(31).str("소라").u32(0).u32(0).str("안녕").u8(0).bytes;
    const std::vector<TextWindowCase> windows = textWindowCases();
    for (const char* entry : {"mail recipient", "mail body"}) {
        SCOPED_TRACE(entry);
        const auto w = std::find_if(windows.begin(), windows.end(),
                                    [&](const TextWindowCase& t) { return entry == std::string(t.name); });
        ASSERT_NE(w, windows.end());
        restart();
        ASSERT_NO_FATAL_FAILURE(w->open(*this));
        g->onPacket(page);
        ASSERT_EQ(g->trade.mail.entries.size(), 1u);
        click(mailRowRect(0));
        click(w->entry());
        ASSERT_TRUE(w->field(*g).focused);
        g->onPacket(opened);
        ASSERT_EQ(g->trade.mail.selectedId, 31u);
        ASSERT_FALSE(g->trade.mail.composing);

        typeKeys("x yhzt12");
        const Mailbox& m = g->trade.mail;
        EXPECT_EQ(m.recipientField.text, "");
        EXPECT_EQ(m.bodyField.text, "");
        EXPECT_FALSE(m.recipientField.focused || m.bodyField.focused);
        EXPECT_FALSE(SDL_IsTextInputActive());
        press(SDLK_ESCAPE);
        EXPECT_TRUE(openWindows().empty()) << "one Escape shuts the mailbox";
    }
}

TEST_F(TextKeys, TheShortcutTablesWindowKeysStillActOverATextWindow) {
    const auto openPlaces = [this] {
        press(SDLK_f, KMOD_LCTRL);
        g->onPacket(textKeysPlaces());
        ASSERT_TRUE(g->travel.savedPlacesOpen);
    };
    openPlaces();
    press(SDLK_f, KMOD_LCTRL);
    EXPECT_FALSE(g->travel.savedPlacesOpen) << "Ctrl+F shuts the saved places";
    openPlaces();
    press(SDLK_F12);
    EXPECT_TRUE(g->travel.helpWindow.open) << "F12 toggles the help";
    press(SDLK_F12);
    press(SDLK_ESCAPE);
    EXPECT_FALSE(g->travel.savedPlacesOpen) << "Escape steps back";
    EXPECT_FALSE(g->travel.menuWindow.open);

    // With the entry focused Ctrl+F goes to the entry, and Escape only ends the entry.
    openPlaces();
    click(savedPlacesLayout(ScreenMetrics::width).nameField);
    ASSERT_TRUE(g->travel.placeNameField.focused);
    press(SDLK_f, KMOD_LCTRL);
    EXPECT_TRUE(g->travel.savedPlacesOpen);
    press(SDLK_ESCAPE);
    EXPECT_FALSE(g->travel.placeNameField.focused);
    EXPECT_TRUE(g->travel.savedPlacesOpen);

    // Shut, the world's keys act again.
    press(SDLK_ESCAPE);
    ASSERT_FALSE(g->travel.savedPlacesOpen);
    press(SDLK_h);
    EXPECT_EQ(g->options.toggles[4], 1) << "H asks for auto-hunt";
}

// The chat's history and fold buttons drawn over the chat while the chat input is open, in the pc layout's
// strip (mouse) and the touch layout's unfolded box, clicked as SDL reports a click.
// Every text entry of the game's own list, over a line kept in the chat row: its window opened as the player or the
// server opens it, its field clicked, then typing, Escape, Backspace and Return. The field takes the keys whole
// (one entry marked, the row closed with its line kept, text input running), Escape ends it with text input, and
// the keys after it edit nothing and send nothing; the line comes back whole. An entry the list gains without a case
// here fails.
TEST_F(TextKeys, EveryEntryTakesTheKeysWholeAndTheKeptLineComesBackWhole) {
    const auto typeText = [this](const std::string& typed) {
        for (char c : typed) {
            g->handleEvent(textKeyEvent(SDL_KEYDOWN, static_cast<SDL_Keycode>(c)));
            const char piece[2] = {c, 0};
            g->handleEvent(textInput(piece));
            g->handleEvent(textKeyEvent(SDL_KEYUP, static_cast<SDL_Keycode>(c)));
        }
    };
    const auto marked = [this] {
        std::vector<TextEntry> out;
        for (TextEntry e : textEntries)
            if (entryField(static_cast<const Game&>(*g), e)->focused) out.push_back(e);
        return out;
    };
    const auto chatLine = [](const std::string& line) {
        std::vector<uint8_t> bytes = MessageWriter(msg::ChatRequest).str(line).bytes;
        bytes.erase(bytes.begin());
        return bytes;
    };
    const std::vector<TextWindowCase> cases = textWindowCases();
    std::vector<TextEntry> covered;
    for (TextEntry e : windowTextEntries) {
        SCOPED_TRACE(textEntryName(e));
        restart();
        const TextWindowCase* c = nullptr;
        for (const TextWindowCase& one : cases)
            if (one.field && one.entry && &one.field(*g) == entryField(static_cast<const Game&>(*g), e)) c = &one;
        ASSERT_NE(c, nullptr) << "no case opens the entry's window";
        covered.push_back(e);

        press(SDLK_RETURN);
        typeText("gate");
        ASSERT_TRUE(g->social.chatInputActive);
        ASSERT_NO_FATAL_FAILURE(c->open(*this));
        ASSERT_FALSE(openWindows().empty());
        link.sent.clear();
        click(c->entry());
        EXPECT_EQ(marked(), std::vector<TextEntry>{e}) << "one entry has the keys";
        EXPECT_FALSE(g->social.chatInputActive) << "the field takes the keys whole";
        EXPECT_TRUE(SDL_IsTextInputActive());
        typeText("xy");
        const std::string typed = c->field(*g).text;
        EXPECT_FALSE(typed.empty());
        EXPECT_EQ(g->social.chatInput.text, "gate");

        press(SDLK_ESCAPE);
        EXPECT_EQ(marked(), std::vector<TextEntry>{});
        EXPECT_EQ(keysHolder(*g), TextEntry::none);
        EXPECT_FALSE(SDL_IsTextInputActive()) << "ending the entry stops text input";
        EXPECT_FALSE(openWindows().empty()) << "the first Escape ends the entry only";
        press(SDLK_BACKSPACE);
        typeText("q");
        press(SDLK_RETURN);
        EXPECT_EQ(g->social.chatInput.text, "gate");
        EXPECT_EQ(c->field(*g).text, typed) << "no key reached the entry after its end";
        EXPECT_TRUE(link.sent.empty()) << "the first request's opcode " << (link.sent.empty() ? 0 : int(link.sent[0][2]));

        for (int i = 0; i < 4 && !openWindows().empty(); ++i) press(SDLK_ESCAPE);
        ASSERT_TRUE(openWindows().empty());
        press(SDLK_RETURN);
        EXPECT_TRUE(g->social.chatInputActive);
        EXPECT_EQ(g->social.chatInput.text, "gate");
        link.sent.clear();
        press(SDLK_RETURN);
        const std::vector<Sent> lines = sentOf(msg::ChatRequest);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].payload, chatLine("gate"));
    }

    // The chat line itself: Escape shuts it with its text and text input; the keys after it edit nothing.
    {
        SCOPED_TRACE("chat");
        restart();
        covered.push_back(TextEntry::chat);
        press(SDLK_RETURN);
        EXPECT_EQ(marked(), std::vector<TextEntry>{TextEntry::chat});
        EXPECT_TRUE(SDL_IsTextInputActive());
        typeText("gate");
        press(SDLK_ESCAPE);
        EXPECT_FALSE(g->social.chatInputActive);
        EXPECT_EQ(marked(), std::vector<TextEntry>{});
        EXPECT_FALSE(SDL_IsTextInputActive()) << "a shut chat line leaves no text input running";
        press(SDLK_BACKSPACE);
        EXPECT_EQ(g->social.chatInput.text, "gate");
        press(SDLK_RETURN);
        EXPECT_TRUE(SDL_IsTextInputActive());
        press(SDLK_RETURN);
        const std::vector<Sent> lines = sentOf(msg::ChatRequest);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].payload, chatLine("gate"));
    }

    // The pre-game screens' entries: a click on the field gives it the keys, Escape takes them and text input.
    const struct PreGame {
        TextEntry entry;
        int32_t screen;
    } preGame[] = {{TextEntry::account, 0}, {TextEntry::password, 0}, {TextEntry::characterName, 2}};
    for (const PreGame& c : preGame) {
        SCOPED_TRACE(textEntryName(c.entry));
        restart();
        covered.push_back(c.entry);
        g->screen = c.screen;
        TextField& field = *entryField(*g, c.entry);
        field.x = 300, field.y = 200, field.w = 120, field.h = 22;  // as the screen draws it
        click(Rect{field.x, field.y, field.w, field.h});
        EXPECT_EQ(marked(), std::vector<TextEntry>{c.entry});
        EXPECT_TRUE(SDL_IsTextInputActive());
        typeText("ab");
        EXPECT_EQ(field.text, "ab");
        const std::string typed = field.text;
        press(SDLK_ESCAPE);
        EXPECT_EQ(marked(), std::vector<TextEntry>{});
        EXPECT_FALSE(SDL_IsTextInputActive());
        press(SDLK_BACKSPACE);
        EXPECT_EQ(field.text, typed);
    }

    for (TextEntry e : textEntries)
        EXPECT_NE(std::find(covered.begin(), covered.end(), e), covered.end()) << textEntryName(e) << " has no case";
}

// The marks follow the one value: a record replaced whole (as a new character's entry replaces the character's)
// ends the entry it held, with text input, and a mark copied in with a record is dropped at the next event.
TEST_F(TextKeys, AReplacedRecordEndsItsEntryAndACopiedMarkIsDropped) {
    press(SDLK_RETURN);
    g->handleEvent(textInput("gate"));
    ASSERT_TRUE(g->social.chatInputActive);
    const TextField marked = g->social.chatInput;
    SocialState fresh;
    fresh.chatInput.text = g->social.chatInput.text;
    g->social = fresh;
    press(SDLK_LSHIFT);
    EXPECT_EQ(keysHolder(*g), TextEntry::none);
    EXPECT_FALSE(g->social.chatInputActive) << "no row reopens from the one value";
    EXPECT_FALSE(SDL_IsTextInputActive());

    g->trade.mail.open = g->trade.mail.composing = true;
    g->trade.mail.bodyField = marked;
    ASSERT_TRUE(g->trade.mail.bodyField.focused);
    press(SDLK_LSHIFT);
    EXPECT_FALSE(g->trade.mail.bodyField.focused) << "one entry has the keys or none: a copied mark goes";
    g->handleEvent(textInput("x"));
    EXPECT_EQ(g->trade.mail.bodyField.text, "gate");
}

struct ChatButtonsWhileTyping : WindowFrame {
    bool savedFolded = hud::chatFolded;
    void SetUp() override { open(1140, 540, true); }
    void TearDown() override {
        hud::chatFolded = savedFolded;
        WindowFrame::TearDown();
    }
    // The middle of what shows of a button: the input's band lies over the top of the touch layout's box.
    Point middleOf(Rect r) const {
        const int32_t top = std::max(r.y, hud::chatInputBand);
        return windowPixelOfUnits(static_cast<float>(r.x) + static_cast<float>(r.w) / 2,
                                  static_cast<float>(top) + static_cast<float>(r.y + r.h - top) / 2);
    }
    // A click in mouse mode, else a finger's tap, at a window pixel.
    void tapAt(Point p, bool mouse) {
        if (mouse) {
            clickWindow(p);
            return;
        }
        const float x = (static_cast<float>(p.x) + 0.5f) / static_cast<float>(g->windowW);
        const float y = (static_cast<float>(p.y) + 0.5f) / static_cast<float>(g->windowH);
        g->handleEvent(finger(SDL_FINGERDOWN, 5, x, y));
        g->handleEvent(finger(SDL_FINGERUP, 5, x, y));
    }
    void openChat(bool mouse) {
        restart(mouse);
        g->handleEvent(textKeyEvent(SDL_KEYDOWN, SDLK_RETURN));
        ASSERT_TRUE(g->social.chatInputActive);
        g->handleEvent(textInput("hi"));
        g->control.mouseInUse = mouse;  // the key put the world in mouse mode; a touch player taps on
        render();
        render();
    }
    void press(SDL_Keycode key) {
        g->handleEvent(textKeyEvent(SDL_KEYDOWN, key));
        g->handleEvent(textKeyEvent(SDL_KEYUP, key));
    }
    // Each character as SDL reports a typed one: its key down, its text, its key up.
    void typeLine(const std::string& typed) {
        for (const char ch : typed) {
            g->handleEvent(textKeyEvent(SDL_KEYDOWN, static_cast<SDL_Keycode>(ch)));
            const char piece[2] = {ch, 0};
            g->handleEvent(textInput(piece));
            g->handleEvent(textKeyEvent(SDL_KEYUP, static_cast<SDL_Keycode>(ch)));
        }
    }
    // A ChatRequest's payload for a line on the normal channel.
    static std::vector<uint8_t> chatLinePayload(const std::string& line) {
        std::vector<uint8_t> bytes = MessageWriter(msg::ChatRequest).str(line).bytes;
        bytes.erase(bytes.begin());
        return bytes;
    }
    std::vector<std::string> shown() const {
        std::vector<std::string> names;
        for (const WindowRow& row : windowTable())
            if (row.isOpen(*g)) names.push_back(row.name);
        return names;
    }
    // What the world keys would act on: two floor items underfoot, a monster two cells off, an NPC to talk to.
    void putWorldKeyTargets() {
        putEntity(4001, KindItem, 10, 10);
        putEntity(4002, KindItem, 10, 10);
        putEntity(textKeysMonster, KindMonster, 12, 11);
        putEntity(textKeysNpc, KindNpc, 11, 10);
        g->control.talkTargetId = textKeysNpc;
    }
    // The typed text the input draws in a frame drawn now (the caret off), from the text-fit probe's records of the
    // frame's texts at the input's place.
    std::string drawnInput() {
        const bool probeWas = fitProbe().on;
        fitProbe().on = true;
        g->now = 200.1f;
        render();
        fitProbe().on = probeWas;
        const Point below = windowPixelOfUnits(0, 62);
        std::string text;  // the last one: the input is drawn over the windows
        for (const FitProbeRecord& r : fitProbeRecords())
            if (r.kind == 'T' && r.size == 20 && r.y < static_cast<float>(below.y)) text = r.text;
        fitProbeRecords().clear();
        return text;
    }
    // In the last frame the input's field row is the last blocker, over the window's, and its send button lies on it.
    bool inputOverWindows() const {
        const Rect row = unitsRect([] { return Rect{0, 0, ScreenMetrics::width, hud::chatInputStrip}; });
        const Rect send = unitsRect([] { return Rect{ScreenMetrics::width - 150, 14, 126, 42}; });
        const std::vector<TapBox>& boxes = g->ui.lastTapBoxes;
        size_t blockers = 0, lastBlocker = 0, rowAt = 0, sendAt = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            const TapBox& b = boxes[i];
            if (b.blocker) {
                ++blockers;
                lastBlocker = i + 1;
            }
            if (b.blocker && b.inUnits && b.rect == row) rowAt = i + 1;
            if (!b.blocker && b.inUnits && b.rect == send) sendAt = i + 1;
        }
        return blockers > 1 && rowAt == lastBlocker && sendAt > rowAt;
    }
};

TEST_F(ChatButtonsWhileTyping, TheHistoryButtonOpensTheLogAndTheFoldButtonFolds) {
    for (const bool mouse : {true, false}) {
        const char* layout = mouse ? "pc strip" : "touch box";
        ASSERT_NO_FATAL_FAILURE(openChat(mouse));
        const Rect history = unitsRect([] { return hud::chatHistoryRect(); });
        tapAt(middleOf(history), mouse);
        EXPECT_TRUE(g->social.chatLogOpen) << layout << ": \"기록\" at " << history;
        EXPECT_EQ(g->control.intent.code, IntentNone) << layout;

        ASSERT_NO_FATAL_FAILURE(openChat(mouse));
        const bool folded = hud::chatFolded;
        const Rect fold = unitsRect([] { return hud::chatFoldRect(); });
        tapAt(middleOf(fold), mouse);
        EXPECT_NE(hud::chatFolded, folded) << layout << ": the fold button at " << fold;
        EXPECT_FALSE(g->social.chatLogOpen) << layout;
        EXPECT_TRUE(g->social.chatInputActive) << layout << ": the input stays open";
        EXPECT_EQ(g->social.chatInput.text, "hi") << layout;
    }
}

// A window that opens while the player types lies under the input: the game menu by a click on "설정" (the touch
// layout's lies under the input's band), the chat log by "기록", the daily check-in by itself at a new day. What is typed after it (a space, T, H, E and Z, each a
// world key) goes on into the line with a floor item underfoot, a monster near and an NPC to talk to: no pick-up,
// auto-hunt switch, attack, target or walk. The input is drawn over the window, Return sends the line it shows,
// and the next Escape shuts the window.
TEST_F(ChatButtonsWhileTyping, AWindowOpenedOverTheInputLeavesItTheKeys) {
    const auto clickButton = [this](Rect (*rect)()) {
        return [this, rect](bool mouse) { tapAt(middleOf(unitsRect(rect)), mouse); };
    };
    const auto newDay = [this](bool) {
        g->onPacket(dailyDay(20261218).bytes);
        g->tickDaily();
    };
    const struct Case {
        const char* what;
        bool mouse;
        std::function<void(bool)> open;
        const char* window;
    } cases[] = {
        {"pc strip, 설정 clicked", true, clickButton([] { return hud::sysButtonRect(1); }), "game menu"},
        {"pc strip, 기록 clicked", true, clickButton([] { return hud::chatHistoryRect(); }), "chat log"},
        {"touch box, 기록 tapped", false, clickButton([] { return hud::chatHistoryRect(); }), "chat log"},
        {"pc strip, the daily check-in at a new day", true, newDay, "daily"},
        {"touch box, the daily check-in at a new day", false, newDay, "daily"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(openChat(c.mouse));
        putWorldKeyTargets();
        c.open(c.mouse);
        render();
        ASSERT_EQ(shown(), std::vector<std::string>{c.window});

        link.sent.clear();
        typeLine(" the zz");
        frames(10);
        for (const Packet& p : link.sent)
            EXPECT_TRUE(p.size() < 3 || (p[2] != msg::PickUpRequest && p[2] != msg::AutoHuntRequest &&
                                         p[2] != msg::AttackRequest))
                << "request " << int(p[2]);
        EXPECT_EQ(g->control.intent.code, IntentNone);
        EXPECT_EQ(g->control.targetId, 0);
        EXPECT_EQ(g->options.toggles[4], 0) << "auto-hunt";
        EXPECT_EQ(shown(), std::vector<std::string>{c.window});

        const std::string drawn = drawnInput();
        EXPECT_EQ(drawn, "hi the zz");
        EXPECT_TRUE(inputOverWindows()) << "the input's boxes come after the window's";
        link.sent.clear();
        press(SDLK_RETURN);
        const std::vector<Sent> lines = sentOf(msg::ChatRequest);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].payload, chatLinePayload(drawn)) << "the line the input showed";
        EXPECT_FALSE(g->social.chatInputActive);
        EXPECT_EQ(shown(), std::vector<std::string>{c.window});
        press(SDLK_ESCAPE);
        EXPECT_TRUE(shown().empty()) << "the next Escape shuts the window";
        EXPECT_FALSE(g->net.quitPromptOpen);
    }
}

// Over a window the input keeps only its field row: "보내기" sends there, a click below the row reaches the window
// (the posts board the server opened), and an entry of the window clicked there takes the keys, closing the input
// with its text kept, as it does without the input.
TEST_F(ChatButtonsWhileTyping, OverAWindowTheFieldRowTakesItsClicksAndTheWindowTheRest) {
    const std::vector<uint8_t> boardPage =
        MessageWriter(msg::BoardReply).u8(1).u16(2).str("자유").u8(1).u32(1).u32(1).u32(0).u8(0).bytes;
    const auto viewPixel = [this](Rect r) { return windowPixelOf(TapBox{r, r, 0, 0, 0}); };
    for (const bool mouse : {true, false}) {
        SCOPED_TRACE(mouse ? "pc strip" : "touch box");
        ASSERT_NO_FATAL_FAILURE(openChat(mouse));
        g->onPacket(boardPage);
        render();
        ASSERT_EQ(shown(), std::vector<std::string>{"trade"});
        typeLine(" there");
        render();
        const TapBox* sendBox = tapBoxAt(unitsRect([] { return Rect{ScreenMetrics::width - 150, 14, 126, 42}; }));
        ASSERT_NE(sendBox, nullptr);
        tapAt(windowPixelOf(*sendBox), mouse);
        const std::vector<Sent> lines = sentOf(msg::ChatRequest);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].payload, chatLinePayload("hi there"));
        EXPECT_FALSE(g->social.chatInputActive);
        EXPECT_EQ(shown(), std::vector<std::string>{"trade"});
        press(SDLK_RETURN);
        EXPECT_FALSE(g->social.chatInputActive) << "Return opens nothing over a window";

        // Typing again when the board comes: its write button and title entry lie below the row.
        press(SDLK_ESCAPE);
        ASSERT_TRUE(shown().empty());
        press(SDLK_RETURN);
        g->control.mouseInUse = mouse;
        typeLine("ab");
        g->onPacket(boardPage);
        render();
        tapAt(viewPixel(boardWriteRect()), mouse);
        render();
        EXPECT_TRUE(g->social.chatInputActive) << "a click on the window leaves the input open";
        const Rect title = boardTitleFieldRect(ScreenMetrics::width);
        tapAt(viewPixel(Rect{title.x, title.y + title.h - 12, title.w, 10}), mouse);
        ASSERT_TRUE(g->social.boardTitleField.focused) << "the board's title entry takes the keys";
        EXPECT_FALSE(g->social.chatInputActive);
        typeLine("cd");
        EXPECT_EQ(g->social.boardTitleField.text, "cd");
        EXPECT_EQ(g->social.chatInput.text, "ab");
        EXPECT_EQ(sentOf(msg::ChatRequest).size(), 1u);
        // The entry took the keys from the chat line whole: Escape releases the entry, not a hidden line,
        // and Backspace then edits nothing of the line.
        press(SDLK_ESCAPE);
        EXPECT_FALSE(g->social.boardTitleField.focused) << "the first Escape releases the title entry";
        press(SDLK_BACKSPACE);
        EXPECT_EQ(g->social.chatInput.text, "ab");
        press(SDLK_ESCAPE);
        EXPECT_TRUE(shown().empty()) << "the next Escape shuts the board";
        EXPECT_EQ(sentOf(msg::ChatRequest).size(), 1u);
    }
}

// Typing, a click or tap on the ground (the character walks), and typing on: no key typed while the row shows is lost,
// and the server gets the line as typed. A mouse player keeps the keys in the row while walking; on a touch screen the
// tap puts the keyboard away and shuts the row keeping its text, and a tap on the chat brings both back.
TEST_F(ChatButtonsWhileTyping, TypingGoesOnAfterAWalkInTheWorld) {
    for (const bool mouse : {true, false}) {
        SCOPED_TRACE(mouse ? "pc strip" : "touch box");
        restart(mouse);
        press(SDLK_RETURN);
        typeLine("abc");
        g->control.mouseInUse = mouse;
        render();
        render();
        link.sent.clear();
        tapAt(windowPixelOfUnits(static_cast<float>(ScreenMetrics::width) * 0.7f,
                                 static_cast<float>(hud::chatInputBand + 52)),
              mouse);
        EXPECT_EQ(g->control.intent.code, IntentWalk) << "the character walks";

        render();
        if (mouse) {
            EXPECT_TRUE(g->social.chatInputActive) << "the row keeps the keys";
            EXPECT_TRUE(g->social.chatInput.focused);
            EXPECT_TRUE(SDL_IsTextInputActive());
            tapAt(windowPixelOfUnits(200, 30), mouse);  // the row's field
        } else {
            EXPECT_FALSE(g->social.chatInputActive) << "the row goes with the keyboard";
            EXPECT_FALSE(SDL_IsTextInputActive());
            EXPECT_EQ(g->social.chatInput.text, "abc");
            EXPECT_EQ(drawnInput(), "") << "no row shows without the keys";
            tapAt(middleOf(unitsRect([] { return hud::chatTextRect(); })), mouse);
        }
        render();
        ASSERT_TRUE(g->social.chatInputActive);
        EXPECT_TRUE(SDL_IsTextInputActive());
        typeLine("def");
        press(SDLK_RETURN);
        const std::vector<Sent> lines = sentOf(msg::ChatRequest);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].payload, chatLinePayload("abcdef"));
    }
}

// The gate stone on a quick slot opens the saved places over a line kept in the row; a click on the name field
// takes the keys whole: one caret, and after Escape the keys edit neither the field nor the hidden line.
TEST_F(ChatButtonsWhileTyping, TheSavedPlacesNameFieldTakesTheKeysWholeFromTheRow) {
    for (const bool mouse : {true, false}) {
        SCOPED_TRACE(mouse ? "pc strip" : "touch box");
        restart(mouse);
        ItemInfo stone;
        stone.sid = 950;
        stone.wear = 105;
        g->data.items[950] = stone;
        g->items.bag[0] = ItemRecord{950, 3};
        g->hud.quickSlotItems[3] = 950;
        press(SDLK_RETURN);
        typeLine("gate");
        g->control.mouseInUse = mouse;
        render();
        render();
        link.sent.clear();
        tapAt(middleOf(unitsRect([] { return hud::quickSlotRect(3); })), mouse);
        render();
        ASSERT_EQ(sentOf(msg::SavedPlaceRequest).size(), 1u) << "the stone asks for the list";
        g->onPacket(textKeysPlaces());
        render();
        ASSERT_EQ(shown(), std::vector<std::string>{"saved places"});
        EXPECT_TRUE(g->social.chatInputActive) << "the list opens under the row";

        const Rect name = savedPlacesLayout(ScreenMetrics::width).nameField;
        tapAt(windowPixelOf(TapBox{name, name, 0, 0, 0}), mouse);
        ASSERT_TRUE(g->travel.placeNameField.focused);
        EXPECT_FALSE(g->social.chatInput.focused) << "one caret";
        EXPECT_FALSE(g->social.chatInputActive) << "the row is gone with its caret";
        typeLine("ab");
        EXPECT_EQ(g->travel.placeNameField.text, "ab");
        press(SDLK_ESCAPE);
        EXPECT_FALSE(g->travel.placeNameField.focused);
        EXPECT_FALSE(SDL_IsTextInputActive());
        typeLine("cd");
        press(SDLK_BACKSPACE);
        EXPECT_EQ(g->social.chatInput.text, "gate");
        EXPECT_EQ(g->travel.placeNameField.text, "ab");
        press(SDLK_RETURN);
        EXPECT_TRUE(sentOf(msg::ChatRequest).empty());
        press(SDLK_ESCAPE);
        ASSERT_TRUE(shown().empty());
        press(SDLK_RETURN);
        press(SDLK_RETURN);
        const std::vector<Sent> lines = sentOf(msg::ChatRequest);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].payload, chatLinePayload("gate"));
    }
}

}  // namespace
}  // namespace kovrane::test
