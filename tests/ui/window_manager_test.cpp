/*
 * Checks the game's window handling from four sides: what a back press closes and sends, what a
 * map entry closes, the order in which windows are drawn, and how inventory and status move into
 * side panels. Tests set state fields on a Game directly, make a call such as onBackKey,
 * closeAllWindows or drawWindows, then compare the fields, the packets kept by the scripted link,
 * or the names reported by the drawing hooks. The helpers openThings and openEverything belong
 * together: one opens the windows, the other names what is still open, so a difference between two
 * snapshots shows what a press closed.
 */
#include "tests/support/Harness.h"
#include "tests/ui/window_support.h"
#include "net/Messages.h"

#include <algorithm>
#include <set>
#include <stdexcept>

namespace kovrane::test {
namespace {

// Every thing the back step can close, by name, while it is open or active.
std::set<std::string> openThings(const Game& g) {
    // A std::set keeps the names sorted, which std::set_difference needs when two snapshots are
    // compared. The names must match the closes strings of the back step list exactly.
    std::set<std::string> s;
    auto add = [&](bool on, const char* name) {
        if (on) s.insert(name);
    };
    add(g.net.quitPromptOpen, "quit prompt");
    add(g.social.chatInputActive, "chat input");
    add(g.trade.mail.recipientField.focused, "mail field");
    add(g.social.guildNameField.focused, "guild name field");
    add(g.trade.deal.requesterId != 0, "trade request");
    add(g.social.invitationKind != 0, "invitation");
    add(g.hud.moreMenuOpen, "more menu");
    add(g.hud.buffOverflowOpen, "used-up list");
    add(g.items.bagToolSelecting, "bag tool selecting");
    add(g.travel.rankingsOpen, "rankings");
    add(g.travel.daily.open, "daily");
    add(g.social.supportChat.open, "support");
    add(g.social.invite.open, "invite");
    add(g.social.chatLogOpen, "chat log");
    add(g.control.autoHuntPanelOpen, "auto-hunt");
    add(g.travel.savedPlacesOpen, "saved places");
    // The results have no open flag of their own: they count as showing for as long as there are
    // cards to reveal.
    add(!g.improve.gacha.revealCards.empty(), "gacha results");
    add(g.improve.gacha.probabilityOpen, "gacha page");
    add(g.improve.gacha.open, "gacha");
    add(g.trade.fortress.page != 0, "fortress");
    add(g.trade.exchange.open, "exchange");
    add(g.social.guildHouse.open, "guild house");
    add(g.social.board.open, "board");
    add(g.trade.mail.open, "mail");
    add(g.trade.sharedStorage.open, "shared storage");
    // Selections and indexes count from 0, so "none" is negative here and -1 for memberMenuIndex
    // below. Ids, modes and pages use 0 for "none" instead. Testing an index against 0 would miss
    // the first entry.
    add(g.items.equipView.selected >= 0, "equip view pick");
    add(g.items.equipView.open, "equip view");
    add(g.social.markPickerMode != 0, "mark picker");
    add(g.social.guildCreateOpen != 0, "guild form");
    add(g.social.playerMenuTarget != 0, "player menu");
    add(g.social.memberMenuIndex != -1, "party menu");
    add(g.social.guildWindowOpen, "guild window");
    add(g.combat.learnListShown, "learn list");
    add(g.combat.psiWindowOpen, "own psionics");
    add(g.items.classicStatusWindow.open, "status");
    add(g.travel.questWindow.open, "quest");
    add(g.travel.helpWindow.open, "help");
    add(g.travel.menuWindow.open, "menu");
    add(g.travel.mapWindow.open, "map");
    add(g.travel.npcTalkWindow.open, "npc talk");
    add(g.items.shopWindow.open, "shop");
    add(g.items.bankMode != 0, "bank entry");
    add(g.items.bankWindow.open, "bank");
    add(g.items.dropArmed, "drop armed");
    add(g.items.inventoryWindow.open, "inventory");
    return s;
}

// Opens everything openThings knows except the quit prompt, the chat input and the mail field, so
// the back step list has 42 entries for 45 names. The trade window also stays shut: with it up, a
// back press only sends a cancel request and closes nothing, and the step list could not move on.
void openEverything(Game& g) {
    // One entry has the keys at a time: the guild notice's, so that leaving it ends its mode.
    g.social.guildEntryMode = 2;
    giveKeys(g, TextEntry::guildName);
    g.trade.deal.requesterId = 77;
    g.social.invitationKind = 1;
    g.social.inviterId = 0x01020304;
    g.hud.moreMenuOpen = g.hud.buffOverflowOpen = g.items.bagToolSelecting = true;
    g.travel.rankingsOpen = 1;
    g.travel.daily.open = true;
    g.social.supportChat.open = 1;
    g.social.invite.open = 1;
    g.social.chatLogOpen = g.control.autoHuntPanelOpen = g.travel.savedPlacesOpen = true;
    // openThings does not report this flag, nor the storage pick, the shop goods and the selected
    // bag cell set below. They get non-default values so that a test can see whether closing the
    // owning window resets them.
    g.travel.placeDeleteArmed = true;
    g.improve.gacha.open = 1;
    g.improve.gacha.revealCards = {RevealCard{5}};
    g.improve.gacha.probabilityOpen = true;
    g.trade.fortress.page = 2;
    g.trade.exchange.open = 1;
    g.social.guildHouse.open = g.social.board.open = g.trade.mail.open = g.trade.sharedStorage.open = true;
    g.trade.sharedStorage.selected = 3;
    g.items.equipView.open = true;
    g.items.equipView.selected = 2;
    g.social.markPickerMode = 1;
    g.social.guildCreateOpen = 1;
    g.social.playerMenuTarget = 9;
    g.social.memberMenuIndex = 2;
    g.social.guildWindowOpen = true;
    g.combat.learnListShown = g.combat.psiWindowOpen = true;
    g.items.classicStatusWindow.open = true;
    g.travel.questWindow.open = g.travel.helpWindow.open = g.travel.menuWindow.open = g.travel.mapWindow.open = true;
    g.travel.npcTalkWindow.open = g.items.shopWindow.open = g.items.bankWindow.open = g.items.inventoryWindow.open = true;
    g.items.shopGoods = {1, 2};
    g.items.bankMode = 3;
    g.items.dropArmed = true;
    g.items.selectedBagCell = 4;
}

// One expected press: the single name that must vanish from openThings, and the packets the press
// must send. An empty list means that nothing may be sent.
struct BackStep {
    const char* closes;
    std::vector<Packet> sent;
};

using WindowManagerTest = WindowFixture;

// One back step closes exactly one thing, in the fixed priority order, and sends the
// close requests of windows with server-side state byte for byte.
TEST_F(WindowManagerTest, BackStepsCloseOneThingAtATimeInPriorityOrder) {
    openEverything(*g);
    // The order of the rows is the priority order, since each press acts on the state the previous
    // one left. Ids travel low byte first after a leading code: requester 77 becomes 77, 0, 0, 0
    // and inviter 0x01020304 becomes 4, 3, 2, 1. Parts of a window come before the window itself,
    // as with gacha results, gacha page and gacha, or bank entry and bank.
    const std::vector<BackStep> steps = {
        {"guild name field", {}},
        {"trade request", {frameOf(42, {3, 77, 0, 0, 0})}},
        {"invitation", {frameOf(40, {3, 4, 3, 2, 1})}},
        {"more menu", {}},
        {"used-up list", {}},
        {"bag tool selecting", {}},
        {"rankings", {}},
        {"daily", {}},
        {"support", {}},
        {"invite", {}},
        {"chat log", {}},
        {"auto-hunt", {}},
        {"saved places", {}},
        {"gacha results", {}},
        {"gacha page", {}},
        {"gacha", {}},
        {"fortress", {frameOf(46, {0})}},
        {"exchange", {frameOf(49, {0})}},
        {"guild house", {frameOf(227, {0})}},
        {"board", {frameOf(225, {0})}},
        {"mail", {}},
        {"shared storage", {frameOf(43, {0})}},
        {"equip view pick", {}},
        {"equip view", {}},
        {"mark picker", {}},
        {"guild form", {}},
        {"player menu", {}},
        {"party menu", {}},
        {"guild window", {}},
        {"learn list", {}},
        {"own psionics", {}},
        {"status", {}},
        {"quest", {}},
        {"help", {}},
        {"menu", {}},
        {"map", {}},
        {"npc talk", {}},
        {"shop", {}},
        {"bank entry", {}},
        {"bank", {frameOf(14, {0, 0, 0, 0, 0})}},
        {"drop armed", {}},
        {"inventory", {}},
    };
    // All rows run on the same game without a reset, so one wrong step also makes the later ones
    // fail; the first failure reported is the one to look at.
    for (const BackStep& step : steps) {
        std::set<std::string> before = openThings(*g);
        // The link's record keeps growing, so its length before the press marks where this step's
        // own packets begin.
        size_t sent = link.sent.size();
        EXPECT_TRUE(g->onBackKey());
        std::set<std::string> after = openThings(*g);
        std::vector<std::string> closed;
        std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(closed));
        // Comparing with a one-element list fails both when the press closes nothing and when it
        // closes two things at once.
        EXPECT_EQ(closed, std::vector<std::string>{step.closes}) << "step closing " << step.closes;
        EXPECT_EQ(sentSince(sent), step.sent) << "step closing " << step.closes;
        // The difference above shows only what vanished. A press that closed its window and also
        // raised the quit prompt would get past it, hence this separate check.
        EXPECT_FALSE(after.count("quit prompt")) << "step closing " << step.closes;
    }
    EXPECT_EQ(g->social.guildEntryMode, 0) << "leaving the guild name field in mode 2 returns to mode 0";
    // From here on the checks cover state that openThings does not report and that closing the
    // owning window has to reset: 3 and 4 go back to -1, and the goods list is emptied.
    EXPECT_FALSE(g->travel.placeDeleteArmed);
    EXPECT_EQ(g->trade.sharedStorage.selected, -1);
    EXPECT_TRUE(g->items.shopGoods.empty());
    EXPECT_FALSE(g->items.bankWindow.open);
    EXPECT_EQ(g->items.selectedBagCell, -1);
    // Nothing is left: the quit prompt comes up.
    EXPECT_EQ(openThings(*g), (std::set<std::string>{}));
    // With nothing else open the same key works as a toggle on the quit prompt: this press raises
    // it and the next one takes it down.
    g->onBackKey();
    EXPECT_TRUE(g->net.quitPromptOpen);
    g->onBackKey();
    EXPECT_FALSE(g->net.quitPromptOpen);
}

TEST_F(WindowManagerTest, BackStepCasesByStateBefore) {
    // One back press from a prepared state. setUp changes a new game, after must hold once the
    // press is done, and sent is the full list of packets expected, so an unexpected extra packet
    // fails the case too.
    struct Case {
        const char* name;
        std::function<void(Game&)> setUp;
        std::function<bool(const Game&)> after;
        std::vector<Packet> sent;
    };
    const std::vector<Case> cases = {
        {"guild invitation refused",
         [](Game& g) {
             // Kind 2 is refused with 41 and a leading 4, where kind 1 in the step list uses 40
             // and a leading 3. The inventory is opened as well to show that the press stops at
             // the invitation.
             g.social.invitationKind = 2;
             g.social.inviterId = 0x0A0B0C0D;
             g.items.inventoryWindow.open = true;
         },
         [](const Game& g) { return g.social.invitationKind == 0 && g.items.inventoryWindow.open; },
         {frameOf(41, {4, 0x0D, 0x0C, 0x0B, 0x0A})}},
        {"trade window is only asked to cancel",
         [](Game& g) {
             // The press must leave both flags as they are and send only the cancel request.
             // Shared storage is open to show that the trade window is dealt with first and keeps
             // the press from reaching it.
             g.trade.deal.windowOpen = true;
             g.trade.sharedStorage.open = true;
         },
         [](const Game& g) { return g.trade.deal.windowOpen && g.trade.sharedStorage.open; },
         {frameOf(42, {10})}},
        {"shared storage closes first while the trade window itself is shut",
         [](Game& g) {
             // The counterpart of the case above: with deal.windowOpen left unset, the press does
             // reach shared storage, closes it with its request, and leaves the inventory for a
             // later press.
             g.trade.sharedStorage.open = true;
             g.items.inventoryWindow.open = true;
         },
         [](const Game& g) { return !g.trade.sharedStorage.open && g.items.inventoryWindow.open; },
         {frameOf(43, {0})}},
        {"bank without money entry closes with its request",
         [](Game& g) {
             // bankMode is not set here, so there is no money entry to leave first, and the first
             // press closes the bank itself. The selection must fall back to -1 along with it.
             g.items.bankWindow.open = true;
             g.items.bankSelection = 100003;
         },
         [](const Game& g) { return !g.items.bankWindow.open && g.items.bankSelection == -1; },
         {frameOf(14, {0, 0, 0, 0, 0})}},
        {"inventory with an armed upgrade only disarms",
         [](Game& g) {
             // An armed target use takes the press for itself, so closing the inventory from this
             // state needs a second one.
             g.items.inventoryWindow.open = true;
             g.improve.targetUseArmed = true;
         },
         [](const Game& g) { return g.items.inventoryWindow.open && !g.improve.targetUseArmed; },
         {}},
        {"inventory closes its modes and bars",
         [](Game& g) {
             // The reset values differ by field: bagToolKind goes from -1 to 0, its "none", while
             // targetUseCell goes from 7 to -1, because 0 would be a cell index.
             g.items.inventoryWindow.open = true;
             g.items.bagToolKind = -1;
             g.items.identifyBar = g.items.stoneBar = true;
             g.improve.targetUseCell = 7;
         },
         [](const Game& g) {
             return !g.items.inventoryWindow.open && g.items.bagToolKind == 0 && !g.items.identifyBar && !g.items.stoneBar && g.improve.targetUseCell == -1;
         },
         {}},
        {"own psionics closes when no learn list shows",
         [](Game& g) {
             // Closing the list must also drop the picked row, from 4 to -1, so that no old
             // selection is left when it is opened again.
             g.combat.psiWindowOpen = true;
             g.combat.selectedPsiRow = 4;
         },
         [](const Game& g) { return !g.combat.psiWindowOpen && g.combat.selectedPsiRow == -1; },
         {}},
        {"nothing open raises the quit prompt", [](Game&) {}, [](const Game& g) { return g.net.quitPromptOpen; }, {}},
        {"new character screen goes back to character select",
         [](Game& g) {
             // Leaving screen 2 for screen 1 also has to clear the status text, or the message
             // about the name would still be there on the other screen.
             g.screen = 2;
             g.statusText = "name taken";
         },
         [](const Game& g) { return g.screen == 1 && g.statusText.empty(); },
         {}},
        {"a focused login field loses its focus first",
         [](Game& g) {
             // The password entry is loginFields[1]. It is given an unfinished input-method
             // composition, which must be dropped together with the focus. The quit prompt may
             // come only on a press made with no field focused, as the next case shows.
             g.screen = 0;
             giveKeys(g, TextEntry::password);
             g.net.loginFields[1].composition = "ㅎ";
         },
         [](const Game& g) {
             return !g.net.loginFields[1].focused && g.net.loginFields[1].composition.empty() && !g.net.quitPromptOpen;
         },
         {}},
        {"login screen raises the quit prompt", [](Game& g) { g.screen = 0; },
         [](const Game& g) { return g.net.quitPromptOpen && g.screen == 0; }, {}},
    };
    // Each case gets its own game and link, so nothing carries over between cases, and the
    // fixture's g and link play no part here.
    for (const Case& c : cases) {
        auto game = worldGame();
        ScriptedLink caseLink;
        // Installed before setUp and the press, so that caseLink.sent holds all that the case
        // sends.
        caseLink.install(*game);
        c.setUp(*game);
        EXPECT_TRUE(game->onBackKey()) << c.name;
        EXPECT_TRUE(c.after(*game)) << c.name;
        EXPECT_EQ(caseLink.sent, c.sent) << c.name;
    }
}

TEST_F(WindowManagerTest, RequestsOnClosingGoOutAndWindowsCloseWhenTheLinkIsDown) {
    // A down link must not hold up the close: the request is still handed to the link, which
    // records it, and the page goes to 0 without waiting for an answer.
    link.connected = false;
    g->trade.fortress.page = 1;
    g->onBackKey();
    EXPECT_FALSE(g->fortressWindowOpen()) << "the window closes locally all the same";
    EXPECT_EQ(link.sent, (std::vector<Packet>{frameOf(46, {0})}));
}

// Escape through the event router: with the chat input active over open windows the press only deactivates it
// (no window closes, no quit prompt comes); then each press closes the topmost window.
TEST_F(WindowManagerTest, EscapeKeysThroughTheEventRouter) {
    HeadlessSdl sdl;
    g->openChatInput();
    g->travel.questWindow.open = g->travel.mapWindow.open = true;
    // Sends one Escape through the SDL queue and feeds it to handleEvent, the way a real key press
    // arrives, instead of calling onBackKey directly.
    auto pressEscape = [&] {
        sdl.pushEvent(keyDown(SDLK_ESCAPE));
        SDL_Event e;
        int handled = 0;
        // Drains the whole queue, so events left by one press cannot leak into the next. SDL may
        // queue events of its own, which are skipped.
        while (SDL_PollEvent(&e)) {
            if (e.type != SDL_KEYDOWN) continue;
            g->handleEvent(e);
            ++handled;
        }
        // Guards against a press that never came through: the checks that nothing closed would
        // otherwise pass without testing anything.
        EXPECT_EQ(handled, 1);
    };
    pressEscape();
    EXPECT_FALSE(g->social.chatInputActive);
    EXPECT_FALSE(g->net.quitPromptOpen);
    EXPECT_TRUE(g->travel.questWindow.open && g->travel.mapWindow.open);
    // The chat input is now inactive, so this press reaches the windows. Quest goes before map, as
    // in the back step list.
    pressEscape();
    EXPECT_FALSE(g->travel.questWindow.open);
    EXPECT_TRUE(g->travel.mapWindow.open);
    EXPECT_FALSE(g->onEscape(SDLK_a)) << "other keys are not the back key";
    g->openChatInput();
    EXPECT_FALSE(g->onEscape(SDLK_ESCAPE)) << "with the chat input active the router handles Escape itself";
}

TEST_F(WindowManagerTest, AnyWindowOpenSeesEachWindowAlone) {
    // Each entry opens one window by the least state that should count. The guild entry uses
    // memberMenuIndex 0 on purpose, since 0 is a valid index and only -1 means none; the trade
    // family is represented by the mail window. Legion storage is listed here although openThings
    // does not report it.
    const std::vector<std::pair<const char*, std::function<void(Game&)>>> openers = {
        {"chat log", [](Game& g) { g.social.chatLogOpen = true; }},
        {"auto-hunt", [](Game& g) { g.control.autoHuntPanelOpen = true; }},
        {"quest", [](Game& g) { g.travel.questWindow.open = true; }},
        {"help", [](Game& g) { g.travel.helpWindow.open = true; }},
        {"npc", [](Game& g) { g.travel.npcTalkWindow.open = true; }},
        {"shop", [](Game& g) { g.items.shopWindow.open = true; }},
        {"inventory", [](Game& g) { g.items.inventoryWindow.open = true; }},
        {"bank", [](Game& g) { g.items.bankWindow.open = true; }},
        {"map", [](Game& g) { g.travel.mapWindow.open = true; }},
        {"menu", [](Game& g) { g.travel.menuWindow.open = true; }},
        {"psionics", [](Game& g) { g.combat.learnListShown = true; }},
        {"status", [](Game& g) { g.items.classicStatusWindow.open = true; }},
        {"guild", [](Game& g) { g.social.memberMenuIndex = 0; }},
        {"fortress", [](Game& g) { g.trade.fortress.page = 1; }},
        {"saved places", [](Game& g) { g.travel.savedPlacesOpen = true; }},
        {"trade family", [](Game& g) { g.trade.mail.open = true; }},
        {"exchange", [](Game& g) { g.trade.exchange.open = 1; }},
        {"legion storage", [](Game& g) { g.trade.legionStorage.open = 1; }},
        {"gacha", [](Game& g) { g.improve.gacha.open = 1; }},
        {"invite", [](Game& g) { g.social.invite.open = 1; }},
        {"support", [](Game& g) { g.social.supportChat.open = 1; }},
        {"daily", [](Game& g) { g.travel.daily.open = true; }},
        {"rankings", [](Game& g) { g.travel.rankingsOpen = 1; }},
        {"equip view", [](Game& g) { g.items.equipView.open = true; }},
    };
    // The baseline: without it, a function that always returned true would pass the whole loop.
    EXPECT_FALSE(g->anyWindowOpen());
    for (const auto& [name, open] : openers) {
        // A new game for each entry, so the window just opened is the only one that can make the
        // two queries true.
        auto game = worldGame();
        open(*game);
        EXPECT_TRUE(game->anyWindowOpen()) << name;
        EXPECT_TRUE(game->windowOpen()) << name;
    }
}

TEST_F(WindowManagerTest, EnteringAMapClosesTheMapBoundWindowsOnly) {
    openEverything(*g);
    // A pending close time for the talk window. It must go back to -1, or the old time would
    // outlive the talk it was set for.
    g->travel.talkCloseAt = 4.0f;
    g->items.bankWindow.open = true;
    g->items.bagToolKind = -1;
    g->items.identifyBar = g->items.stoneBar = true;
    // Despite its name this closes only part of the windows, as the two groups of checks below
    // spell out. A new window has to be placed in one group or the other.
    g->closeAllWindows();
    EXPECT_FALSE(g->travel.npcTalkWindow.open);
    EXPECT_FLOAT_EQ(g->travel.talkCloseAt, -1.0f);
    EXPECT_FALSE(g->items.shopWindow.open);
    EXPECT_TRUE(g->items.shopGoods.empty());
    EXPECT_FALSE(g->items.bankWindow.open);
    EXPECT_EQ(g->items.bankMode, 0);
    EXPECT_FALSE(g->combat.learnListShown);
    // The two psionics flags part ways here: the learn list is closed with the map, while the
    // player's own list stays up. On back presses they are separate steps too.
    EXPECT_TRUE(g->combat.psiWindowOpen);
    EXPECT_FALSE(g->trade.sharedStorage.open);
    EXPECT_FALSE(g->trade.exchange.open);
    EXPECT_EQ(g->items.bagToolKind, 0);
    EXPECT_FALSE(g->items.identifyBar || g->items.stoneBar);
    EXPECT_EQ(g->trade.fortress.page, 0);
    EXPECT_EQ(g->social.guildCreateOpen, 0u);
    // Not touched: the inventory, status, map, menu, guide, help, trade, mail and gacha.
    EXPECT_TRUE(g->items.inventoryWindow.open && g->items.classicStatusWindow.open && g->travel.mapWindow.open && g->travel.menuWindow.open);
    EXPECT_TRUE(g->travel.questWindow.open && g->travel.helpWindow.open && g->trade.mail.open && g->improve.gacha.open);
    // The fortress, exchange, bank and shared storage send a request when the back key closes
    // them. Here the same windows are closed locally only, so a change that reuses their back key
    // path would fail this check.
    EXPECT_TRUE(link.sent.empty()) << "no request is sent on a map entry";
}

TEST_F(WindowManagerTest, TheEnterWorldMessageClosesTheMapBoundWindows) {
    g->items.shopWindow.open = g->travel.npcTalkWindow.open = g->items.inventoryWindow.open = true;
    g->trade.sharedStorage.open = true;
    // One byte for the message id followed by 24 bytes, all left at zero, because the test looks
    // only at which windows close and not at what the fields carry.
    std::vector<uint8_t> entry(1 + 6 * 4, 0);
    entry[0] = msg::EnterWorldNotice;
    g->onPacket(entry);
    EXPECT_FALSE(g->items.shopWindow.open || g->travel.npcTalkWindow.open || g->trade.sharedStorage.open);
    EXPECT_TRUE(g->items.inventoryWindow.open);
}

// --- Draw order ---

struct DrawRecorder {
    // One flat list in call order: "passN" for a pass phase, "+id" and "-id" for the begin and end
    // of a scope, and a bare name for a drawer. Nesting can therefore be read from the order
    // alone.
    std::vector<std::string> calls;
    // The hooks capture this, so the recorder must stay alive and in place for as long as the game
    // draws.
    void install(Game& g) {
        g.ui.presentPassHook = [this](int32_t phase) { calls.push_back("pass" + std::to_string(phase)); };
        g.ui.presentScopeHook = [this](int32_t id, bool begin) {
            calls.push_back((begin ? "+" : "-") + std::to_string(id));
        };
        g.ui.windowDrawHook = [this](const char* name) { calls.push_back(name); };
    }
};

TEST_F(WindowManagerTest, DrawOrderWithEveryWindowOpen) {
    DrawRecorder rec;
    rec.install(*g);
    openEverything(*g);
    // An open bank hides the inventory and the bag expansion dialog, so it has to be shut for
    // those two to appear in the list.
    g->items.bankWindow.open = false;
    g->items.bagExpansionOpen = true;
    g->items.selectedBagCell = -1;  // a selected bag cell would note the tip's anchor while drawing
    g->trade.sharedStorage.selected = -1;  // so would a picked storage cell
    g->trade.deal.windowOpen = true;
    // Both flags are raised beforehand so that the checks at the end can tell "cleared by the
    // window pass" from "never set".
    g->ui.itemTip.shown = g->ui.itemTip.anchorShown = true;
    g->drawWindows();
    // Later entries are painted over earlier ones. Scope 11 is empty because nothing drawn inside
    // it reports a name, and bagExpansion, rankings and itemDetail run outside any scope. Other
    // windows are open too, so inventory and status are drawn in their usual scopes 1 and 2 and
    // not as side panels.
    const std::vector<std::string> expected = {
        "pass0", "+10", "npcTalk", "-10", "+11", "-11", "+1", "inventory", "-1", "bagExpansion",
        "+13", "map", "-13", "+14", "menu", "-14", "+15", "quest", "-15", "+16", "help", "-16",
        "+17", "psionics", "-17", "+2", "status", "-2", "+18", "guild", "-18", "+29", "equipView", "-29",
        "+19", "trade", "-19", "+20", "exchange", "-20", "+21", "gacha", "-21", "+22", "fortress", "-22",
        "+23", "savedPlaces", "-23", "+24", "autoHunt", "-24", "+25", "chatLog", "-25", "+26", "invite", "-26",
        "+27", "support", "-27", "+28", "daily", "-28", "rankings", "itemDetail", "pass1"};
    EXPECT_EQ(rec.calls, expected);
    EXPECT_FALSE(g->ui.itemTip.shown) << "the windows set the tip again while drawing";
    EXPECT_FALSE(g->ui.itemTip.anchorShown);
}

// In the world every rendered frame runs the window pass once, after the world.
TEST_F(WindowManagerTest, AWorldFrameDrawsTheOpenWindowsOnce) {
    HeadlessSdl sdl(960, 640);
    ScopedJitter jitter(noJitterBytes());
    DrawRecorder rec;
    rec.install(*g);
    g->renderer = sdl.renderer;
    g->windowW = 960;
    g->windowH = 640;
    g->items.inventoryWindow.open = true;
    g->render();
    g->screen = 0;  // the login screen has no window pass
    g->render();
    // The renderer comes from the local sdl object, which goes away before the fixture's game
    // does. The frame target is released while its renderer still exists, and then the pointer is
    // cleared so that the game does not keep a dangling one.
    g->destroyFrameTarget();
    g->renderer = nullptr;
    // render ran twice, so a count of 1 shows both that the world frame runs the pass once and
    // that the login screen does not run it at all.
    EXPECT_EQ(std::count(rec.calls.begin(), rec.calls.end(), "pass0"), 1);
    EXPECT_EQ(std::count(rec.calls.begin(), rec.calls.end(), "inventory"), 1);
    // Must stop the test here: calling back() on an empty vector is undefined.
    ASSERT_FALSE(rec.calls.empty());
    EXPECT_EQ(rec.calls.back(), "pass1");
}

TEST_F(WindowManagerTest, DrawOrderWithNothingOpenCallsTheSelfDecidingDrawersWithoutScopes) {
    DrawRecorder rec;
    rec.install(*g);
    g->drawWindows();
    // These drawers are called even when their windows are shut and decide for themselves whether
    // to draw. Their scopes are tied to the window being open, so no "+" or "-" entry may appear.
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"pass0", "psionics", "guild", "trade", "exchange", "gacha",
                                                   "fortress", "itemDetail", "pass1"}));
}

TEST_F(WindowManagerTest, TheBankHidesTheInventoryAndItsExpansionDialog) {
    DrawRecorder rec;
    rec.install(*g);
    g->items.bankWindow.open = g->items.inventoryWindow.open = g->items.bagExpansionOpen = true;
    g->drawWindows();
    EXPECT_EQ(std::count(rec.calls.begin(), rec.calls.end(), "bank"), 1);
    EXPECT_EQ(std::count(rec.calls.begin(), rec.calls.end(), "inventory"), 0);
    EXPECT_EQ(std::count(rec.calls.begin(), rec.calls.end(), "bagExpansion"), 0);
    // Scope 12 is the bank's own. The count of 1 shows that it is drawn as a scoped window in
    // place of the inventory.
    EXPECT_EQ(std::count(rec.calls.begin(), rec.calls.end(), "+12"), 1);
}

TEST_F(WindowManagerTest, AFailingDrawerStillEndsItsScopeAndThePass) {
    DrawRecorder rec;
    rec.install(*g);
    // Replaces only the name hook; the pass and scope hooks from install stay, so the clean-up
    // after the throw is still recorded.
    g->ui.windowDrawHook = [&](const char* name) {
        rec.calls.push_back(name);
        if (std::string(name) == "equipView") throw std::runtime_error("draw failed");
    };
    g->items.equipView.open = true;
    EXPECT_THROW(g->drawWindows(), std::runtime_error);
    // Psionics and guild come before the equip view and run even when shut. After the throw no
    // further drawer runs, yet "-29" and "pass1" still follow, so the scope and the pass must be
    // ended on the exception path as well.
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"pass0", "psionics", "guild", "+29", "equipView", "-29", "pass1"}));
}

// --- Side panels ---

struct PanelDraw {
    std::string name;
    // Holds statusAsSidePanel as it was at the moment of the draw call.
    bool inPanel;
    int32_t minText;
    float textScale;
    Rect viewport;
};

// Sets up the state in which side panels are used: the mouse in use and a text scale of 1. Tests
// that need the scopes read them from here, where only scope begins are kept, as plain ids.
struct SidePanelTest : WindowFixture {
    std::vector<PanelDraw> draws;
    std::vector<std::string> scopes;
    void SetUp() override {
        WindowFixture::SetUp();
        g->control.mouseInUse = true;
        g->assets.textScaleBase = g->assets.textScale = 1.0f;
        // Takes a copy of the drawing state inside the call. drawWindows puts the flag, the text
        // settings and the viewport back before it returns, so reading them afterwards would show
        // nothing of the panel.
        g->ui.windowDrawHook = [this](const char* name) {
            draws.push_back({name, g->items.statusAsSidePanel, g->assets.minTextSize, g->assets.textScale, g->worldViewport});
        };
        g->ui.presentScopeHook = [this](int32_t id, bool begin) {
            if (begin) scopes.push_back(std::to_string(id));
        };
    }
    // Gives the first draw of that name, or null if there was none. The pointer leads into draws,
    // so it is no longer valid once draws is cleared or grows; look it up again after another
    // drawWindows.
    const PanelDraw* find(const std::string& name) const {
        for (const PanelDraw& d : draws)
            if (d.name == name) return &d;
        return nullptr;
    }
};

TEST_F(SidePanelTest, InventoryAndStatusTogetherGoToPanelsOneAndTwo) {
    g->items.inventoryWindow.open = g->items.classicStatusWindow.open = true;
    // A known viewport, so that the check at the end can tell that it was put back after the
    // panels moved it.
    g->worldViewport = Rect{0, 0, 1136, 640};
    g->drawWindows();
    EXPECT_EQ(std::count(scopes.begin(), scopes.end(), "1"), 0) << "neither is drawn in the centre";
    EXPECT_EQ(std::count(scopes.begin(), scopes.end(), "2"), 0);
    const PanelDraw* status = find("status");
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->inPanel);
    int inventories = 0;
    for (const PanelDraw& d : draws) inventories += d.name == "inventory";
    EXPECT_EQ(inventories, 1) << "only page 1 of the inventory";
    EXPECT_FALSE(g->items.statusAsSidePanel);
    EXPECT_EQ(g->worldViewport, (Rect{0, 0, 1136, 640})) << "the viewport record is restored";
    EXPECT_EQ(g->assets.minTextSize, 0);
    EXPECT_FLOAT_EQ(g->assets.textScale, 1.0f);
}

TEST_F(SidePanelTest, InventoryAloneShowsBothPagesUnlessOnItsBagOnlyView) {
    g->items.inventoryWindow.open = true;
    g->drawWindows();
    // Alone, the inventory takes both panels, one page in each, so its drawer runs twice.
    EXPECT_EQ(std::count_if(draws.begin(), draws.end(), [](const PanelDraw& d) { return d.name == "inventory"; }), 2);
    draws.clear();
    // On this view one panel is enough, and the count falls to 1.
    g->items.inventorySecondPage = true;
    g->drawWindows();
    EXPECT_EQ(std::count_if(draws.begin(), draws.end(), [](const PanelDraw& d) { return d.name == "inventory"; }), 1);
}

TEST_F(SidePanelTest, NoPanelsWhileAnotherWindowIsOpen) {
    g->items.inventoryWindow.open = g->travel.mapWindow.open = true;
    g->drawWindows();
    // With the map open as well, the inventory goes back to its usual place in scope 1.
    EXPECT_EQ(std::count(scopes.begin(), scopes.end(), "1"), 1);
}

// At scale 0.8 texts are raised to 13 (ceiling of 12.499) so that they show at 10 points or more;
// the viewport moves the window's own rect onto the panel.
TEST_F(SidePanelTest, ScaledDrawingSetsTextFloorAndViewport) {
    Rect viewport{0, 0, 1136, 640};
    PanelDraw seen{};
    // Replaces the fixture's hook because the scaled drawers are handed this local viewport and
    // not g->worldViewport; the hook has to read the one they change.
    g->ui.windowDrawHook = [&](const char* name) {
        seen = {name, false, g->assets.minTextSize, g->assets.textScale, viewport};
    };
    // The panel rect is the window's own rect at 0.8, rounded up: 439 * 0.8 = 351.2 gives 352 and
    // 632 * 0.8 = 505.6 gives 506.
    Game::drawInventoryScaled(nullptr, viewport, g->assets, 1.0f, 0, 0, 0, Rect{8, 8, 352, 506},
                              Rect{33, 4, 439, 632}, 0.8f, *g);
    EXPECT_EQ(seen.name, "inventory");
    EXPECT_EQ(seen.minText, 13);
    EXPECT_FLOAT_EQ(seen.textScale, 0.8f);
    // x = round((8 - 0.8 * 33) / 0.8) = -23, y = round((8 - 0.8 * 4) / 0.8) = 6; twice the screen.
    EXPECT_EQ(seen.viewport, (Rect{-23, 6, 2 * 1136, 2 * 640}));
    // Also needed by the second call below, which has to start from the same unshifted viewport.
    EXPECT_EQ(viewport, (Rect{0, 0, 1136, 640}));

    // With UI scale 2, a view offset of 10 and the jitter margin of 24 the origin divides by S = 1.6.
    Game::drawStatusScaled(nullptr, viewport, g->assets, 2.0f, 10, 0, 24, Rect{8, 8, 352, 506},
                           Rect{33, 4, 439, 632}, 0.8f, *g);
    EXPECT_EQ(seen.viewport.x, -2);  // (10 + 24 + 2 * (8 - 26.4)) / 1.6 = -1.75, to the nearest
    EXPECT_EQ(seen.viewport.y, 21);  // (24 + 2 * (8 - 3.2)) / 1.6 = 21
}

TEST_F(SidePanelTest, StatusPanelScalesATallWindowToTheScreenButNeverAboveEightTenths) {
    g->items.classicStatusWindow.open = true;
    // The side-panel form of an empty sheet: four skill rows' room, no points, 926 high.
    ASSERT_EQ(g->statusWindowRect(), (Rect{0, 0, 520, 926}));
    ScreenMetrics::height = 500;  // (500 - 16) / 926 = 0.523
    g->drawWindows();
    const PanelDraw* status = find("status");
    ASSERT_NE(status, nullptr);
    EXPECT_NEAR(status->textScale, 484.0f / 926.0f, 1e-5);
    EXPECT_EQ(status->minText, 20);  // ceiling of 10 / 0.523 = 19.13
    // find returns the first match, so without this the checks below would read the draw made at
    // height 500 again.
    draws.clear();
    // (1200 - 16) / 926 = 1.28 would enlarge the window, so the upper limit of 0.8 applies.
    ScreenMetrics::height = 1200;
    g->drawWindows();
    status = find("status");
    ASSERT_NE(status, nullptr);
    EXPECT_FLOAT_EQ(status->textScale, 0.8f);
}

}  // namespace
}  // namespace kovrane::test
