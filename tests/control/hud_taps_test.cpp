/*
 * Checks what the HUD does with a finger: skill, attack and system buttons, the chat strip and
 * box, the more menu, the stick and the flash of a button that is not ready. Tests either send
 * finger events through handleEvent, where a press the HUD does not consume reaches the world, or
 * call tapHud directly and read whether it consumed the point. A press on a skill button is
 * settled at its release, by distance and time. The chat's fold state and the layout are globals,
 * so they are set before a button's place is asked for.
 */
#include "core/Prefs.h"
#include "hud/HudChat.h"
#include "hud/HudChatRects.h"
#include "hud/HudLayout.h"
#include "hud/HudRects.h"
#include "net/Requests.h"
#include "tests/control/control_world.h"
#include "tests/control/known_psionic.h"
#include "tests/support/Harness.h"

#include <cmath>
#include <optional>

// The HUD's buttons and the stick, reached by injected fingers through the event route.
namespace kovrane {
// Declared here by hand so the tests can call them directly; the parameters have to match the
// definitions, or the tests do not link.
bool isSwipeDown(Point press, Point release, float seconds);
void stickDirection(Rect stick, Point p, float& x, float& y, float& length);
}  // namespace kovrane

namespace kovrane::test {
namespace {

Point centre(Rect r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

TEST(SwipeDown, NeedsThirtyUnitsMostlyDownWithinSixTenths) {
    // The rule has three parts: at least 30 units down, at most 0.6 s, and more down than
    // sideways. (135, 130) fails the last with 35 across and 30 down, while 29 across still
    // passes.
    struct Case {
        Point release;
        float seconds;
        bool swipe;
    } cases[] = {
        {{100, 140}, 0.5f, true},  {{100, 129}, 0.5f, false}, {{100, 130}, 0.6f, true},
        {{100, 140}, 0.7f, false}, {{135, 130}, 0.3f, false}, {{129, 130}, 0.3f, true},
        {{100, 60}, 0.3f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isSwipeDown({100, 100}, c.release, c.seconds), c.swipe) << c.release.x << "," << c.release.y;
}

TEST(StickDirection, IsCutToTheRadiusAndScaledByIt) {
    const Rect stick{0, 0, 170, 170};  // radius 52
    float x = 0, y = 0, length = 0;
    // 104 is twice the radius of 52 and is cut to 1. The second point, 26 units away, gives half,
    // negative because y grows downwards and the point lies above the middle.
    stickDirection(stick, {85 + 104, 85}, x, y, length);
    EXPECT_FLOAT_EQ(x, 1);
    EXPECT_FLOAT_EQ(y, 0);
    EXPECT_FLOAT_EQ(std::hypot(x, y), 1) << "twice the radius away is length exactly 1";
    stickDirection(stick, {85, 85 - 26}, x, y, length);
    EXPECT_FLOAT_EQ(y, -0.5f);
    EXPECT_FLOAT_EQ(length, 0.5f);
}

struct HudTaps : ControlWorld {
    DrivenClock clock;
    // The auto-hunt switch reads and writes its settings file: each test has a folder of its own.
    TempDir prefs;
    // Reads the folder's path, so it has to stay declared after the folder: members are built in
    // that order.
    ScopedEnv prefsEnv{"KOVRANE_PREFS", (prefs.path + "/").c_str()};
    // Runs once folder and variable are in place; the destructor's body likewise runs before
    // either is torn down, so both resets fall inside the variable's life.
    HudTaps() { resetPrefsFolderForTest(); }
    ~HudTaps() override { resetPrefsFolderForTest(); }
    void SetUp() override {
        ControlWorld::SetUp();
        clock.advanceMs(100000);
        // Window and view have the same size at scale 1, so a finger's share of the window times
        // 960 or 640 is the view point again.
        g->windowW = 960;
        g->windowH = 640;
        ScreenMetrics::uiScale = 1;
        ScreenMetrics::safeLeft = ScreenMetrics::safeRight = 48;
        // A global that some tests here set to 1, so each test has to put it back to the touch
        // layout.
        pcLayout = 0;
    }
    // SDL gives touch positions as a share of the window from 0 to 1: the point (480, 320) is sent
    // as (0.5, 0.5). Press and release have to carry the same id to count as one finger.
    void fingerAt(uint32_t type, Point p, int64_t id = 1) {
        g->handleEvent(finger(type, id, static_cast<float>(p.x) / 960.0f, static_cast<float>(p.y) / 640.0f));
    }
    // No time passes between press and release and the finger does not move, so a tap is never
    // taken for a swipe.
    void tap(Point p) {
        fingerAt(SDL_FINGERDOWN, p);
        fingerAt(SDL_FINGERUP, p);
    }
    void know(int32_t id, int32_t targetType, int32_t kind) { knowPsionic(*g, id, targetType, kind, 4); }
};

TEST_F(HudTaps, TheAttackButtonTakesTapsFourteenUnitsBeyondItsCircle) {
    const Rect a = hud::attackRect();
    const Point c = centre(a);
    const int32_t radius = std::max(a.w, a.h) / 2;
    struct Case {
        // Units past the circle along the x axis. The margin of 14 lies between the two outer
        // cases: 10 is taken, 20 is not.
        int32_t beyond;
        bool attacks;
    } cases[] = {{-10, true}, {10, true}, {20, false}};
    for (const Case& k : cases) {
        // Both fields are cleared, since the case that must not attack would otherwise see the
        // values of the one before.
        g->control.attackHeld = 0;
        g->control.skillPress = -1;
        const Point p{c.x + radius + k.beyond, c.y};
        EXPECT_EQ(g->tapHud(p), k.attacks) << k.beyond;
        EXPECT_EQ(g->control.attackHeld, k.attacks ? 1 : 0) << k.beyond;
        // 5 is the attack button in skillPress, -1 no button.
        EXPECT_EQ(g->control.skillPress, k.attacks ? 5 : -1) << k.beyond;
    }
}

TEST_F(HudTaps, WhileDeadEveryTapIsConsumedAndOnlyTheChatReacts) {
    g->hp = 0;
    hud::chatFolded = false;  // the unfolded chat box: the chat is in use
    ASSERT_TRUE(g->isDead());
    ASSERT_TRUE(g->chatInUse());
    // Consumed without effect: true keeps the tap from the world, and attackHeld at 0 shows that
    // the button did not take it.
    EXPECT_TRUE(g->tapHud(centre(hud::attackRect())));
    EXPECT_EQ(g->control.attackHeld, 0) << "the attack button does not react";
    EXPECT_TRUE(g->tapHud(centre(hud::sysButtonRect(1))));
    EXPECT_FALSE(g->travel.menuWindow.open) << "nor the system buttons";
    EXPECT_TRUE(g->tapHud({5, 5})) << "a tap on nothing is consumed too";
    EXPECT_TRUE(g->tapHud(centre(hud::chatTextRect())));
    EXPECT_TRUE(g->social.chatInputActive) << "the chat's text line opens the input";
}

TEST_F(HudTaps, TheFoldButtonOnTheChatAndTheSideButtonBesideItFoldAndUnfoldIt) {
    hud::chatFolded = false;  // the touch layout's box: in use
    ASSERT_TRUE(g->chatInUse());
    // In the touch layout folding also ends the chat's recent use. The strip's own fold button
    // then does not react until a tab tap is noted, which is why the time is set by hand below.
    EXPECT_TRUE(g->tapHud(centre(hud::chatFoldRect())));
    EXPECT_TRUE(hud::chatFolded);
    EXPECT_FALSE(g->chatInUse()) << "the folded strip is done with at once";

    g->hud.lastChatTabTap = g->now;  // a tab tapped: the strip shows its fold button for a while
    EXPECT_TRUE(g->tapHud(centre(hud::chatFoldRect())));
    EXPECT_FALSE(hud::chatFolded);

    // The side button beside the strip, with the chat input open: folded away, nothing sent, the text kept.
    g->openChatInput();
    g->social.chatInput.text = "half a line";
    const Rect side = hud::chatSideRect();
    ASSERT_GT(side.w, 0);
    const size_t sentBefore = link.sent.size();
    // Sent as finger events with the input open: the half-written text must be neither sent nor
    // lost on the way through the event route.
    tap(centre(side));
    EXPECT_TRUE(hud::chatFolded);
    EXPECT_FALSE(g->social.chatInputActive);
    EXPECT_EQ(g->social.chatInput.text, "half a line");
    EXPECT_EQ(link.sent.size(), sentBefore);
    // Negative means no recent use, as after the fold button.
    EXPECT_LT(g->hud.lastChatTabTap, 0.0f);
    tap(centre(hud::chatSideRect()));
    EXPECT_FALSE(hud::chatFolded) << "and unfolded again";

    // The pc layout's strip: its controls stay a while after the fold button.
    pcLayout = 1;
    hud::chatFolded = true;
    // One second ago still counts as recent use. The pc layout's fold button renews this time,
    // where the touch layout's resets it.
    g->hud.lastChatTabTap = g->now - 1;
    ASSERT_TRUE(g->chatInUse());
    EXPECT_TRUE(g->tapHud(centre(hud::chatFoldRect())));
    EXPECT_FALSE(hud::chatFolded);
    EXPECT_EQ(g->hud.lastChatTabTap, g->now);
}

TEST_F(HudTaps, TheChatHistoryTabOpensTheChatLog) {
    hud::chatFolded = false;
    ASSERT_TRUE(g->chatInUse());
    g->hud.chatTab = 5;
    // Starting values unlike the expected ones, so that the tab and the scroll are seen to be
    // overwritten.
    g->social.chatLogTab = 2;
    g->social.chatLogScroll = 300;
    EXPECT_TRUE(g->tapHud(centre(hud::chatHistoryRect())));
    EXPECT_TRUE(g->social.chatLogOpen);
    EXPECT_EQ(g->social.chatLogTab, 5) << "on the HUD chat's tab";
    EXPECT_EQ(g->social.chatLogScroll, 0);
    EXPECT_EQ(g->hud.lastChatTabTap, g->now);
}

// Where a chat tap lands: beside every control inside the chat's area, on the first chat tab, on the fold
// button, the history button or the text line, or far from the chat.
enum class ChatSpot { Bare, Tab, Fold, History, Text, Away };
// What the tap leaves in the chat's recent-use time.
enum class ChatUse { Kept, Now, Reset };

// The chat's area as shown: the strip in the pc layout or when folded, else the box.
Rect chatTapArea() { return pcLayout || hud::chatFolded ? hud::chatStripRect() : hud::chatBoxRect(); }

// Reads the layout as it stands, so pcLayout, the fold state and the chat's placement have to be
// set before the call. Bare ground is searched on a 2-unit grid, and nothing is returned when the
// controls leave none.
std::optional<Point> chatTapSpot(ChatSpot spot) {
    const Rect area = chatTapArea();
    switch (spot) {
    case ChatSpot::Bare:
        for (int32_t y = area.y; y < area.y + area.h; y += 2)
            for (int32_t x = area.x; x < area.x + area.w; x += 2)
                if (!hud::chatFoldRect().contains(x, y) && !hud::chatHistoryRect().contains(x, y) &&
                    !hud::chatTextRect().contains(x, y))
                    return Point{x, y};
        return std::nullopt;
    // The tabs sit above the area: 14 units up, and half a tab's width in from the left.
    case ChatSpot::Tab: return Point{area.x + area.w / hud::chatTabCount / 2, area.y - 14};
    case ChatSpot::Fold: {
        // Its lower left corner: the pc layout's first skill button reaches over the rest of it.
        const Rect f = hud::chatFoldRect();
        return Point{f.x + 2, f.y + f.h - 3};
    }
    case ChatSpot::History: return centre(hud::chatHistoryRect());
    case ChatSpot::Text: return centre(hud::chatTextRect());
    case ChatSpot::Away: return Point{ScreenMetrics::width / 2, 120};
    }
    return std::nullopt;
}

// A folded strip 30 units high (the touch strip; the pc strip at a 640-unit view) is filled edge to edge by its
// text line, history and fold buttons: a layout that draws the chat half as large again (its bottom right
// corner kept) leaves room beside them.
void growChatStripHalfAgain() {
    const int32_t piece = HudLayout::pieceIndex("chatlog");
    const Rect def = hud::chatLogRect();
    HudPlacement& place = HudLayout::placement(HudLayout::profile(), piece);
    place.moved = true;
    place.ax = 2;
    place.ay = 2;
    place.s = 1.5f;
    // Anchor 2 is the right or bottom edge. The offset is the default corner measured from that
    // anchor, so the factor 1.5 grows the chat up and to the left.
    place.x = static_cast<float>(def.x) - HudLayout::anchorX(2, def.w);
    place.y = static_cast<float>(def.y) - HudLayout::anchorY(2, def.h);
}

TEST_F(HudTaps, ChatTapsFollowTheChatsAreaItsUseAndItsControls) {
    struct Case {
        // pc and folded pick the area, inUse the state before the tap. In the touch layout the
        // unfolded box is in use whatever the time says.
        bool pc, folded, inUse;
        ChatSpot spot;
        bool dead;
        // False hands the tap on to the world, even where it renews the chat's use, as on the bare
        // ground of the touch layout's folded strip.
        bool consumed;
        // Kept is the time set before the tap, Now the game's time, Reset -100. With the game at
        // 100, a strip in use starts at 99.
        ChatUse use;
        // A tap on the text line of the touch strip in use unfolds it and opens the input; the pc
        // strip opens the input and stays folded.
        bool foldedAfter, logOpen, inputOpen;
    } cases[] = {
        // Touch, folded strip in use (a tab tapped a second ago).
        {false, true, true, ChatSpot::Bare, false, false, ChatUse::Now, true, false, false},
        {false, true, true, ChatSpot::Tab, false, true, ChatUse::Now, true, false, false},
        {false, true, true, ChatSpot::Fold, false, true, ChatUse::Reset, false, false, false},
        {false, true, true, ChatSpot::History, false, true, ChatUse::Now, true, true, false},
        {false, true, true, ChatSpot::Text, false, true, ChatUse::Now, false, false, true},
        {false, true, true, ChatSpot::Away, false, false, ChatUse::Kept, true, false, false},
        // Touch, folded strip not in use: nothing of the chat reacts.
        {false, true, false, ChatSpot::Bare, false, false, ChatUse::Kept, true, false, false},
        {false, true, false, ChatSpot::Tab, false, false, ChatUse::Kept, true, false, false},
        {false, true, false, ChatSpot::Fold, false, false, ChatUse::Kept, true, false, false},
        {false, true, false, ChatSpot::Text, false, false, ChatUse::Kept, true, false, false},
        // Touch, the unfolded box (in use by being unfolded).
        {false, false, true, ChatSpot::Bare, false, true, ChatUse::Now, false, false, false},
        {false, false, true, ChatSpot::Tab, false, true, ChatUse::Now, false, false, false},
        {false, false, true, ChatSpot::Fold, false, true, ChatUse::Reset, true, false, false},
        {false, false, true, ChatSpot::History, false, true, ChatUse::Now, false, true, false},
        {false, false, true, ChatSpot::Text, false, true, ChatUse::Now, false, false, true},
        {false, false, true, ChatSpot::Away, false, false, ChatUse::Kept, false, false, false},
        // The pc layout's strip in use, folded and unfolded.
        {true, true, true, ChatSpot::Bare, false, true, ChatUse::Now, true, false, false},
        {true, true, true, ChatSpot::Tab, false, true, ChatUse::Now, true, false, false},
        {true, true, true, ChatSpot::Fold, false, true, ChatUse::Now, false, false, false},
        {true, true, true, ChatSpot::History, false, true, ChatUse::Now, true, true, false},
        {true, true, true, ChatSpot::Text, false, true, ChatUse::Now, true, false, true},
        {true, true, true, ChatSpot::Away, false, false, ChatUse::Kept, true, false, false},
        {true, false, true, ChatSpot::Bare, false, true, ChatUse::Now, false, false, false},
        {true, false, true, ChatSpot::Fold, false, true, ChatUse::Now, true, false, false},
        // The pc layout's strip not in use: a tap on it only renews the use; the tabs are not there.
        {true, true, false, ChatSpot::Bare, false, true, ChatUse::Now, true, false, false},
        {true, true, false, ChatSpot::Fold, false, true, ChatUse::Now, true, false, false},
        {true, true, false, ChatSpot::Text, false, true, ChatUse::Now, true, false, false},
        {true, true, false, ChatSpot::Tab, false, false, ChatUse::Kept, true, false, false},
        {true, false, false, ChatSpot::History, false, true, ChatUse::Now, false, false, false},
        // Dead: every tap is consumed, and the chat's area still reacts as above.
        {false, true, true, ChatSpot::Bare, true, true, ChatUse::Now, true, false, false},
        {false, true, true, ChatSpot::Tab, true, true, ChatUse::Now, true, false, false},
        {false, false, true, ChatSpot::Text, true, true, ChatUse::Now, false, false, true},
        {true, true, false, ChatSpot::Bare, true, true, ChatUse::Now, true, false, false},
        {true, true, true, ChatSpot::Away, true, true, ChatUse::Kept, true, false, false},
    };
    const char* spotNames[] = {"bare", "tab", "fold", "history", "text", "away"};
    for (const Case& c : cases) {
        pcLayout = c.pc ? 1 : 0;
        // Puts the default layout back, so no placement of the case before carries over.
        HudLayout::reset();
        hud::chatFolded = c.folded;
        growChatStripHalfAgain();
        g->social.chatLogOpen = false;
        // An input left open by a case on the text line would make the cases after it fail.
        if (g->social.chatInputActive) g->closeChatInput();
        g->hp = c.dead ? 0 : 100;
        // In use through a tab tapped a second ago; the touch layout's unfolded box is in use by itself.
        const float before = c.inUse && (c.pc || c.folded) ? g->now - 1 : -100;
        g->hud.lastChatTabTap = before;
        const std::string what = std::string(c.pc ? "pc" : "touch") + (c.folded ? " folded" : " unfolded") +
                                 (c.inUse ? " in use" : " idle") + (c.dead ? " dead " : " ") + spotNames[static_cast<int>(c.spot)];
        // The starting state is proved first; otherwise a wrong setup would look like a wrong
        // reaction to the tap.
        ASSERT_EQ(g->chatInUse(), c.inUse) << what;
        const std::optional<Point> p = chatTapSpot(c.spot);
        ASSERT_TRUE(p) << what;
        // tapHud is called without a finger event, so the press point is filled in by hand.
        g->control.pressPoint[0] = p->x;
        g->control.pressPoint[1] = p->y;

        EXPECT_EQ(g->tapHud(*p), c.consumed) << what;
        // The tap stores these values as they are, so they are compared exactly, without a
        // tolerance.
        const float expectedUse = c.use == ChatUse::Now ? g->now : c.use == ChatUse::Reset ? -100 : before;
        EXPECT_EQ(g->hud.lastChatTabTap, expectedUse) << what;
        EXPECT_EQ(hud::chatFolded, c.foldedAfter) << what;
        EXPECT_EQ(g->social.chatLogOpen, c.logOpen) << what;
        EXPECT_EQ(g->social.chatInputActive, c.inputOpen) << what;
    }
}

TEST_F(HudTaps, AFingerBesideTheFoldedStripsControlsWalksTheCharacterAndTheBoxsDoesNot) {
    growChatStripHalfAgain();
    g->hud.lastChatTabTap = g->now - 1;  // a tab tapped a second ago: the strip is in use
    const std::optional<Point> strip = chatTapSpot(ChatSpot::Bare);
    ASSERT_TRUE(strip);
    // Goes through the event route, where a tap that the HUD leaves alone becomes a walk.
    tap(*strip);
    EXPECT_EQ(g->control.intent.code, IntentWalk) << "the folded strip lets the tap through to the world";
    EXPECT_EQ(g->hud.lastChatTabTap, g->now) << "and keeps the chat in use";

    g->control.intent = {};
    hud::chatFolded = false;
    // Asked again, because the area is now the box and no longer the strip.
    const std::optional<Point> box = chatTapSpot(ChatSpot::Bare);
    ASSERT_TRUE(box);
    tap(*box);
    EXPECT_EQ(g->control.intent.code, IntentNone) << "the unfolded box keeps its taps";
}

TEST_F(HudTaps, SkillButtonSwipedDownTogglesAutomaticUseAndALateReleaseCasts) {
    know(9, 1, 0);  // a buff
    g->combat.psiSlots[1] = 9;
    const Point c = centre(hud::skillButtonRect(1));
    // The press only notes button 1 in skillPress; whether it toggles or casts is settled at the
    // release.
    fingerAt(SDL_FINGERDOWN, c);
    EXPECT_EQ(g->control.skillPress, 1);
    // 0.5 s and 40 units down satisfy the swipe's limits of 0.6 s and 30 units. The 0.7 s further
    // down do not, so the same movement casts there.
    g->now += 0.5f;
    fingerAt(SDL_FINGERUP, {c.x, c.y + 40});
    EXPECT_EQ(g->combat.psiAuto[1], 1) << "a swipe toggles";
    EXPECT_EQ(g->control.intent.code, IntentNone) << "and does not cast";
    EXPECT_EQ(g->control.skillPress, -1);

    fingerAt(SDL_FINGERDOWN, c);
    g->now += 0.7f;
    fingerAt(SDL_FINGERUP, {c.x, c.y + 40});
    EXPECT_EQ(g->combat.psiAuto[1], 1) << "too slow for a swipe";
    ASSERT_EQ(link.sent.size(), 1u) << "a buff on oneself goes out at once";
    // The buff on oneself is sent with target 0, and without an intent in between.
    EXPECT_EQ(link.sent[0], castRequest(9, 0));
}

TEST_F(HudTaps, SwipeTogglesOnlyBuffsAndAttackPsionics) {
    struct Case {
        int32_t targetType, kind;
        bool toggles;
    } cases[] = {{1, 0, true}, {3, 0, true}, {5, 16, true}, {3, 20, false}, {3, 7, false}, {4, 0, false}, {2, 3, false}};
    const Point c = centre(hud::skillButtonRect(0));
    for (const Case& k : cases) {
        // Each case reuses id 12, so the entry of the case before has to go first.
        g->combat.psionics.clear();
        know(12, k.targetType, k.kind);
        g->combat.psiSlots[0] = 12;
        g->combat.psiAuto[0] = 0;
        ASSERT_TRUE(g->tapHud(c));
        // 35 units down in 0.1 s is a swipe in each case, so only the target type and the kind
        // decide whether psiAuto changes.
        g->now += 0.1f;
        g->releaseSkillButton({c.x, c.y + 35});
        EXPECT_EQ(g->combat.psiAuto[0], k.toggles ? 1 : 0) << k.targetType << "/" << k.kind;
    }
}

TEST_F(HudTaps, SpareWeaponButtonOnlyWithASpareWeaponAndOncePerSecond) {
    const Point p = centre(hud::spareRect());
    g->items.worn[4] = ItemRecord{100, 1};
    // With worn[5] empty the tap may still be consumed by something else; what counts is that no
    // swap goes out.
    EXPECT_FALSE(g->tapHud(p) && !sentWith(msg::SwapWeaponRequest).empty()) << "no spare weapon: no button";
    EXPECT_TRUE(sentWith(msg::SwapWeaponRequest).empty());
    g->items.worn[5] = ItemRecord{101, 1};
    EXPECT_TRUE(g->tapHud(p));
    // The game's time stands still between the two taps, so the second falls inside the one-second
    // pause: it is consumed but sends nothing.
    EXPECT_TRUE(g->tapHud(p));
    EXPECT_EQ(sentWith(msg::SwapWeaponRequest).size(), 1u) << "the second within a second is dropped";
}

TEST_F(HudTaps, TheSystemButtonsToggleTheMenuAutoHuntAndCycleTargets) {
    EXPECT_TRUE(g->tapHud(centre(hud::sysButtonRect(1))));
    EXPECT_TRUE(g->travel.menuWindow.open);
    EXPECT_TRUE(g->tapHud(centre(hud::sysButtonRect(1))));
    EXPECT_FALSE(g->travel.menuWindow.open);
    // The first tap only opens the introduction and must leave the switch alone, so its state is
    // taken now and compared after both taps.
    const uint8_t before = g->options.toggles[4];
    EXPECT_TRUE(g->tapHud(centre(hud::sysButtonRect(2))));
    EXPECT_TRUE(g->control.autoHuntPanelOpen) << "the first use shows the introduction";
    EXPECT_EQ(g->options.toggles[4], before);
    EXPECT_TRUE(g->tapHud(centre(hud::sysButtonRect(2))));
    EXPECT_NE(g->options.toggles[4], before) << "the auto-hunt switch";
}

TEST_F(HudTaps, TheMoreButtonOpensTheMoreMenuAndTheNextTapClosesItActingOnAQuickMenuButton) {
    const Point more = centre(hud::menuButtonRect(6));
    // A tap is a press and a release: the release of the opening tap must not count as the next
    // tap, which closes the menu.
    tap(more);
    EXPECT_TRUE(g->hud.moreMenuOpen) << "the tap that opens the menu leaves it open";
    tap(more);
    EXPECT_FALSE(g->hud.moreMenuOpen) << "a second tap on the button closes it";
    tap(more);
    ASSERT_TRUE(g->hud.moreMenuOpen);
    tap(centre(hud::quickMenuButtonRect(0)));
    EXPECT_FALSE(g->hud.moreMenuOpen);
    EXPECT_TRUE(g->travel.mapWindow.open) << "the map button of the menu";
    // The tap that closes the menu is used up there and does not walk the character.
    EXPECT_EQ(g->control.intent.code, IntentNone);
}

TEST_F(HudTaps, TheMoreMenusExchangeEntryAsksForTheExchangeState) {
    ASSERT_EQ(g->screen, 3);
    tap(centre(hud::menuButtonRect(6)));
    ASSERT_TRUE(g->hud.moreMenuOpen);
    // Only what the entry itself sends is compared below, as a whole packet with one payload byte
    // of 1.
    link.sent.clear();
    tap(centre(hud::quickMenuButtonRect(1)));
    EXPECT_EQ(sentWith(msg::ExchangeRequest), std::vector<Packet>{makePacket(msg::ExchangeRequest, std::vector<uint8_t>{1})});
    EXPECT_FALSE(g->trade.exchange.open) << "the window opens when the state arrives";
}

TEST_F(HudTaps, StickStartsWithinOnePointFourRadii) {
    const Rect stick = hud::stickRect();
    const Point c = centre(stick);
    // Half the rect's width, not the radius that scales the direction: for a 170-unit rect that is
    // 85 against 52. The start limit would then be 1.4 * 85 = 119 units, so 110 holds the stick
    // and 127 does not.
    const int32_t r = stick.w / 2;
    fingerAt(SDL_FINGERDOWN, {c.x + r * 13 / 10, c.y});
    EXPECT_TRUE(g->control.stickHeld) << "1.3 radii";
    EXPECT_GT(g->control.stickX, 0.99f);
    fingerAt(SDL_FINGERUP, {c.x + r * 13 / 10, c.y});
    EXPECT_FALSE(g->control.stickHeld);

    fingerAt(SDL_FINGERDOWN, {c.x + r * 15 / 10, c.y});
    EXPECT_FALSE(g->control.stickHeld) << "1.5 radii is a world tap";
    EXPECT_EQ(g->control.intent.code, IntentWalk);
}

TEST_F(HudTaps, HeldStickWalksEveryFifthOfASecond) {
    const Rect stick = hud::stickRect();
    const Point c = centre(stick);
    fingerAt(SDL_FINGERDOWN, {c.x + stick.w * 13 / 20, c.y});  // right, beyond the radius: full length
    ASSERT_TRUE(g->control.stickHeld);
    // The first tick after the press walks at once. Later ones wait until 0.2 s have added up,
    // here 0.15 + 0.06 = 0.21.
    g->tickStickWalk(0.01f);
    ASSERT_EQ(g->control.intent.code, IntentWalk);
    const Cell first = g->control.intent.cell;
    // Cleared so that a new walk can be told from the old one.
    g->control.intent = Intent{};
    g->tickStickWalk(0.15f);
    EXPECT_EQ(g->control.intent.code, IntentNone) << "not yet 0.2 s";
    g->tickStickWalk(0.06f);
    EXPECT_EQ(g->control.intent.code, IntentWalk);
    // Only the stick's tick runs here and the character has not moved, so the same cell comes out
    // again.
    EXPECT_EQ(g->control.intent.cell, first);
    // Screen right is x up and y down in cells, so x - y is positive for a walk to the right.
    EXPECT_GT(first.x - first.y, 0) << "to the right on screen";
    fingerAt(SDL_FINGERUP, {c.x + stick.w * 13 / 20, c.y});
    g->tickStickWalk(0.5f);
    EXPECT_EQ(g->control.stickX, 0);
}

TEST_F(HudTaps, TheFrameUpdateWalksTheHeldStickOnTheMapEveryFifthOfASecond) {
    // The own character stands on a server cell in the middle of the map, so the control step runs.
    Entity& self = put(own, KindPlayer, cellToWorldX(32, 32), cellToWorldY(32, 32));
    // Server cell, drawn place and the single standing path point all agree on (32, 32), which
    // leaves room to walk in each direction.
    self.cellX = self.cellY = 32;
    self.path = {PathPoint{0, self.drawnX, self.drawnY, 0, ActStand}};
    const Rect stick = hud::stickRect();
    const Point c = centre(stick);
    fingerAt(SDL_FINGERDOWN, {c.x + stick.w * 13 / 20, c.y});
    ASSERT_TRUE(g->stickWalking()) << "a walk grid is loaded";
    g->update(0.05f);
    ASSERT_EQ(g->control.intent.code, IntentWalk) << "the stick's walk";
    EXPECT_GT(g->control.intent.cell.x - g->control.intent.cell.y, 0) << "to the right on screen";
    // The walk is gone after this update, so one seen later is new. Since the first walk 0.05 +
    // 0.1 = 0.15 s is too early, and 0.06 more makes 0.21.
    g->update(0.05f);
    EXPECT_EQ(g->control.intent.code, IntentNone) << "the control step drops it; not yet 0.2 s";
    g->update(0.1f);
    EXPECT_EQ(g->control.intent.code, IntentNone);
    g->update(0.06f);
    EXPECT_EQ(g->control.intent.code, IntentWalk) << "0.21 s after the last";
}

TEST_F(HudTaps, ANotReadyButtonFlashes) {
    knowPsionic(*g, 9, 1, 0, 4, 30);  // a buff costing 30 PP
    struct Case {
        const char* what;
        int32_t slotPsionic, attackPsionic, pp;
        bool attackButton;
        // An empty rect means that no flash is expected.
        Rect flashed;
    } cases[] = {
        {"an empty slot", -1, -1, 100, false, hud::skillButtonRect(3)},
        {"PP short", 9, -1, 20, false, hud::skillButtonRect(3)},
        {"ready", 9, -1, 100, false, Rect{}},
        {"the attack button's psionic short of PP", -1, 9, 20, true, hud::attackRect()},
        {"the attack button's psionic ready", -1, 9, 100, true, Rect{}},
    };
    for (const Case& k : cases) {
        // Back to no flash, so a ready button leaves the empty rect and the -100 in place. 20 PP
        // are short of the 30 the buff costs, 100 are enough.
        g->control.notReadyRect = Rect{};
        g->control.notReadyTime = -100;
        g->combat.psiSlots[3] = k.slotPsionic;
        g->combat.attackPsionicId = k.attackPsionic;
        g->items.pp = k.pp;
        // Moves time on, so a flash of this case carries a time of its own.
        g->now += 5;
        const Point p = centre(k.attackButton ? hud::attackRect() : hud::skillButtonRect(3));
        tap(p);
        EXPECT_EQ(g->control.notReadyRect, k.flashed) << k.what;
        EXPECT_FLOAT_EQ(g->control.notReadyTime, k.flashed.w > 0 ? g->now : -100) << k.what;
    }
}

TEST_F(HudTaps, TheFlashShowsOnTheButtonAndFadesWithinHalfASecond) {
    HeadlessSdl sdl(960, 640);
    g->renderer = sdl.renderer;
    const Rect r = hud::skillButtonRect(2);
    const Point c = centre(r);
    // Red has to exceed green by more than 40; the grey background of 30, 30, 30 has no difference
    // and does not pass.
    const auto reddish = [&](Point p) {
        const uint32_t v = sdl.pixel(p.x, p.y);
        return (v >> 16 & 0xFF) > (v >> 8 & 0xFF) + 40;
    };
    const auto draw = [&] {
        // Each drawing starts from grey again, or the red of the one before would stay in the
        // picture.
        SDL_SetRenderDrawColor(sdl.renderer, 30, 30, 30, 255);
        SDL_RenderClear(sdl.renderer);
        g->drawNotReadyFlash();
    };
    g->flashNotReady(r);
    draw();
    EXPECT_TRUE(reddish(c)) << "over the button";
    EXPECT_TRUE(reddish({r.x + r.w - 3, c.y}));
    // The rect's corner lies outside the circle that fits into it, so a square flash would fail
    // here.
    EXPECT_FALSE(reddish({r.x + 2, r.y + 2})) << "round, as the button";
    EXPECT_FALSE(reddish({r.x + r.w + 4, c.y})) << "not beyond it";
    g->now += 0.2f;
    draw();
    EXPECT_TRUE(reddish(c)) << "still fading";
    // 0.2 + 0.3 = 0.5 s, the end of the fade.
    g->now += 0.3f;
    draw();
    EXPECT_FALSE(reddish(c)) << "gone after half a second";
    // The game outlives the local SDL object, so it must not keep the renderer that belongs to it.
    g->renderer = nullptr;
}

}  // namespace
}  // namespace kovrane::test
