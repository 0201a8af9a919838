/*
 * Feeds a Game one world-entry message and compares its fields before and after. Tables of
 * StayValue pair a setter with a check: setAll applies a table and proves that each value took,
 * then firstEntry or mapChange sets the screen and hands the packet to onPacket, and the same
 * checks are read again. No frame runs between the packet and the checks, so the reset has to be
 * finished when onPacket returns. The transformation chip and the typed chat line have tests of
 * their own, which put several fields together.
 */
#include "support/Harness.h"
#include "ui/frame_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

// What a world entry leaves of the stay before it, record by record: a first entry starts every record of the
// character over and keeps what is the player's, the account's or the program's; a map change ends what was aimed
// at in the old map and keeps the stay; a line typed as one character never goes out as another.
namespace kovrane::test {
namespace entry_reset_rules {

// own is both the game's ownId and the id written into the entry packets, so each entry is one of
// the own character. The other two serve as target ids and map keys; rowan never gets an entity
// here, only records that mention the id.
constexpr int32_t own = 1000, slime = 2001, rowan = 1001;

// The order of the members matters: they are built from top to bottom and destroyed in reverse.
// cwd needs work.path, and g comes last, so worldGame() runs with the directory, the clock and the
// link already there, and the game is gone before they are. gtest builds a new fixture for each
// test, so nothing set on g reaches the next one.
struct EntryResetRules : ::testing::Test {
    TempDir work;
    ScopedCwd cwd{work.path};
    DrivenClock clock;
    ScriptedLink link;
    std::unique_ptr<Game> g = worldGame();

    EntryResetRules() {
        link.install(*g);
        g->ownId = own;
        // The character of the stay before. Tests that enter as 바다 change the character; mapChange
        // leaves this name alone.
        g->ownName = "하늘";
    }
    // The payload is the own id, the map and four zero words. Both kinds of entry use this same
    // message, so what tells them apart has to be set on the game before the packet is handed
    // over.
    static std::vector<uint8_t> entry(uint32_t map) {
        return MessageWriter(msg::EnterWorldNotice).u32(own).u32(map).u32(0).u32(0).u32(0).u32(0).bytes;
    }
    // From the character screen into the world as name.
    void firstEntry(const std::string& name) {
        // Screen and name go in before onPacket, because the entry is handled inside that call and
        // would otherwise still see the old values.
        g->screen = 1;
        g->ownName = name;
        g->onPacket(entry(1));
    }
    void mapChange() {
        // Screen 3 instead of 1 is what makes this a map change in these tests; the name stays,
        // and the packet differs only in its map, 2 instead of 1.
        g->screen = 3;
        g->onPacket(entry(2));
    }
};

// One value of the stay: set, then whether the entry left it as set.
struct StayValue {
    const char* what;
    std::function<void(Game&)> set;
    // True means that the value survived. The same check therefore serves both ways: expected
    // false for what must go and true for what must stay.
    std::function<bool(const Game&)> stillSet;
};

// The ASSERT inside leaves only this function, not the test, so callers wrap the call in
// ASSERT_NO_FATAL_FAILURE to stop as well. Each value is checked right after its own setter,
// before the later ones run; a new row must therefore not undo an earlier one.
void setAll(Game& g, const std::vector<StayValue>& values) {
    for (const StayValue& v : values) {
        v.set(g);
        // Guards against an empty pass: if a setter wrote something its check cannot see, the
        // later EXPECT_FALSE would hold even if the entry reset nothing.
        ASSERT_TRUE(v.stillSet(g)) << v.what << ": the case sets nothing the check sees";
    }
}

// Everything here is the last character's: each must be gone when the next character comes in.
const std::vector<StayValue>& characterValues() {
    // Built on the first call and shared by later ones; the lambdas capture nothing and take the
    // game as an argument. Most checks ask whether anything is left rather than for the exact
    // value: a party set to 3 still counts as left with one member. armedPsionic counts as set
    // from 0 up, so only a negative number means none, and a reset to 0 would fail.
    static const std::vector<StayValue> values = {
        {"combat: a known psionic", [](Game& g) { g.combat.psionics = {Psionic{31}}; },
         [](const Game& g) { return !g.combat.psionics.empty(); }},
        {"combat: a buff on the own character", [](Game& g) { g.combat.buffs[own][12] = {0, 60}; },
         [](const Game& g) { return !g.combat.buffs.empty(); }},
        {"combat: the psionics window", [](Game& g) { g.combat.psiWindowOpen = 1; },
         [](const Game& g) { return g.combat.psiWindowOpen != 0; }},
        {"control: PK mode", [](Game& g) { g.control.pkMode = true; }, [](const Game& g) { return g.control.pkMode; }},
        {"control: the target lock switch", [](Game& g) { g.control.targetLocked = true; },
         [](const Game& g) { return g.control.targetLocked; }},
        {"control: a player's PK state", [](Game& g) { g.control.pkStates[rowan].levelDiff = 2; },
         [](const Game& g) { return !g.control.pkStates.empty(); }},
        {"control: an armed psionic", [](Game& g) { g.control.armedPsionic = 31; },
         [](const Game& g) { return g.control.armedPsionic >= 0; }},
        {"control: the auto-hunt panel", [](Game& g) { g.control.autoHuntPanelOpen = true; },
         [](const Game& g) { return g.control.autoHuntPanelOpen; }},
        {"trade: the deal's partner", [](Game& g) { g.trade.deal.partnerName = "Rowan"; },
         [](const Game& g) { return !g.trade.deal.partnerName.empty(); }},
        {"trade: the exchange's listings", [](Game& g) { g.trade.exchange.listingCount = 3; },
         [](const Game& g) { return g.trade.exchange.listingCount != 0; }},
        {"trade: the legion's storage", [](Game& g) { g.trade.legionStorage.legionName = "북풍"; },
         [](const Game& g) { return !g.trade.legionStorage.legionName.empty(); }},
        {"trade: the mailbox", [](Game& g) { g.trade.mail.unread = 2; },
         [](const Game& g) { return g.trade.mail.unread != 0; }},
        {"hud: the nearby players list", [](Game& g) { g.hud.nearbyList.order = {rowan}; },
         [](const Game& g) { return !g.hud.nearbyList.order.empty(); }},
        {"hud: the attack picker", [](Game& g) { g.hud.attackPickerOpen = true; },
         [](const Game& g) { return g.hud.attackPickerOpen; }},
        {"hud: a centre notice", [](Game& g) { g.hud.centreNotices.push_back({"전쟁 지역에 들어왔어요"}); },
         [](const Game& g) { return !g.hud.centreNotices.empty(); }},
        {"items: the bag", [](Game& g) { g.items.bag[0].itemId = 701; },
         [](const Game& g) { return g.items.bag[0].itemId == 701; }},
        {"items: the money", [](Game& g) { g.items.money = 5000; }, [](const Game& g) { return g.items.money != 0; }},
        {"items: the open bag window", [](Game& g) { g.items.inventoryWindow.open = true; },
         [](const Game& g) { return g.items.inventoryWindow.open; }},
        {"improve: the transformation worn", [](Game& g) { g.improve.gacha.currentTransform = 201; },
         [](const Game& g) { return g.improve.gacha.currentTransform != 0; }},
        {"improve: the draw tickets", [](Game& g) { g.improve.gacha.tickets = 30; },
         [](const Game& g) { return g.improve.gacha.tickets != 0; }},
        {"improve: the gacha state known", [](Game& g) { g.improve.gacha.stateKnown = true; },
         [](const Game& g) { return g.improve.gacha.stateKnown; }},
        {"improve: the owned transformations", [](Game& g) { g.improve.gacha.catalogue.resize(12); },
         [](const Game& g) { return !g.improve.gacha.catalogue.empty(); }},
        {"social: the party", [](Game& g) { g.social.party.resize(3); },
         [](const Game& g) { return !g.social.party.empty(); }},
        {"social: the guild", [](Game& g) { g.social.guildId = 7; },
         [](const Game& g) { return g.social.guildId != 0; }},
        {"social: a guild tag", [](Game& g) { g.social.guildTags[rowan].guildName = "북풍"; },
         [](const Game& g) { return !g.social.guildTags.empty(); }},
        {"social: the chat channel", [](Game& g) { g.social.chatChannel = 2; },
         [](const Game& g) { return g.social.chatChannel != 0; }},
        {"social: the open chat log", [](Game& g) { g.social.chatLogOpen = true; },
         [](const Game& g) { return g.social.chatLogOpen; }},
        {"social: the line kept in the chat row", [](Game& g) { g.social.chatInput.text = "secret"; },
         [](const Game& g) { return !g.social.chatInput.text.empty(); }},
        {"travel: the saved places", [](Game& g) { g.travel.savedPlaces.push_back({1, 1, "집"}); },
         [](const Game& g) { return !g.travel.savedPlaces.empty(); }},
        {"travel: the open map window", [](Game& g) { g.travel.mapWindow.open = true; },
         [](const Game& g) { return g.travel.mapWindow.open; }},
        {"travel: the quest guide", [](Game& g) { g.travel.questGuide.step = 4; },
         [](const Game& g) { return g.travel.questGuide.step != 0; }},
        {"ui: the shown money's roll", [](Game& g) { g.ui.moneyRoll.shownInit = true; },
         [](const Game& g) { return g.ui.moneyRoll.shownInit; }},
        {"the own HP predictions", [](Game& g) { g.pendingHp.push_back({}); },
         [](const Game& g) { return !g.pendingHp.empty(); }},
    };
    return values;
}

// The player's, the account's and the program's: each must still be there for the next character.
const std::vector<StayValue>& keptValues() {
    // Several rows share a record with a row of characterValues: inventoryWindow loses open but
    // keeps w at 275, and chatInput loses its text but keeps byteLimit at 240. Replacing such a
    // record with a fresh one fails here unless these fields are carried over. The two owner
    // fields must still read 하늘 after the entry as 바다, so the entry may neither clear nor rename
    // them.
    static const std::vector<StayValue> values = {
        {"the chat history", [](Game& g) { g.addChatNotice("어서 오세요", 1); },
         [](const Game& g) { return !g.social.chatLog.empty(); }},
        {"the chat row's place and byte limit", [](Game& g) { g.social.chatInput.byteLimit = 240; },
         [](const Game& g) { return g.social.chatInput.byteLimit == 240; }},
        {"the bag window's size", [](Game& g) { g.items.inventoryWindow.w = 275; },
         [](const Game& g) { return g.items.inventoryWindow.w == 275; }},
        {"the game menu's size", [](Game& g) { g.travel.menuWindow.h = 432; },
         [](const Game& g) { return g.travel.menuWindow.h == 432; }},
        {"the quick slot lines' owner", [](Game& g) { g.combat.psiPrefsOwner = "하늘"; },
         [](const Game& g) { return g.combat.psiPrefsOwner == "하늘"; }},
        {"the item quick slots' owner", [](Game& g) { g.hud.quickSlotsOwner = "하늘"; },
         [](const Game& g) { return g.hud.quickSlotsOwner == "하늘"; }},
        {"the auto-hunt settings file", [](Game& g) { g.control.autoHuntSettings.highHpPercent = 50; },
         [](const Game& g) { return g.control.autoHuntSettings.highHpPercent == 50; }},
        {"the account's shared storage", [](Game& g) { g.trade.sharedStorage.dn = 900; },
         [](const Game& g) { return g.trade.sharedStorage.dn == 900; }},
        {"the item option table", [](Game& g) { g.items.itemOptions.resize(4); },
         [](const Game& g) { return g.items.itemOptions.size() == 4; }},
        {"the mouse in use", [](Game& g) { g.control.mouseInUse = true; },
         [](const Game& g) { return g.control.mouseInUse; }},
        {"the done quest flags", [](Game& g) { g.travel.doneQuestFlags = {3}; },
         [](const Game& g) { return g.travel.doneQuestFlags.count(3) != 0; }},
    };
    return values;
}

TEST_F(EntryResetRules, AFirstEntryStartsEveryRecordOfTheCharacterOverAndKeepsThePlayersOwn) {
    g->screen = 1;
    ASSERT_NO_FATAL_FAILURE(setAll(*g, characterValues()));
    // Both tables are in place before the one entry, so clearing and keeping are proved on the
    // same game, even where they touch the same record.
    ASSERT_NO_FATAL_FAILURE(setAll(*g, keptValues()));
    firstEntry("바다");
    // EXPECT, not ASSERT, so that one run names every record that is wrong.
    for (const StayValue& v : characterValues()) EXPECT_FALSE(v.stillSet(*g)) << v.what << " stayed for the next one";
    for (const StayValue& v : keptValues()) EXPECT_TRUE(v.stillSet(*g)) << v.what << " was lost";
}

// The next character's gacha is unknown until the server tells it: no transformation chip shows meanwhile.
TEST_F(EntryResetRules, TheNextCharacterShowsNoTransformationOfTheLastOne) {
    GachaState& s = g->improve.gacha;
    s.stateKnown = true;
    s.currentTransform = 201;
    s.catalogue.push_back(TransformKind{});
    // currentTransform refers to a kind by its id, so the catalogue entry needs the same 201 for
    // findTransformKind to find it.
    s.catalogue.back().id = 201;
    ASSERT_NE(g->findTransformKind(201), nullptr);
    bool chip = false;
    for (const BuffChip& c : g->buildBuffChips()) chip = chip || c.timeText.find("변신 중") != std::string::npos;
    // Without this the last loop could pass for the wrong reason: it also holds for an empty chip
    // list or for a chip whose wording has changed.
    ASSERT_TRUE(chip) << "the last character's chip, before the entry";
    firstEntry("바다");
    EXPECT_EQ(g->findTransformKind(201), nullptr);
    for (const BuffChip& c : g->buildBuffChips()) EXPECT_EQ(c.timeText.find("변신 중"), std::string::npos);
}

// What was aimed at in the old map ends at a map change; the stay itself goes on.
TEST_F(EntryResetRules, AMapChangeEndsWhatWasAimedAtInTheOldMapAndKeepsTheStay) {
    // The locked target and the lock switch are separate: lockedId must go from 2001 back to 0,
    // while targetLocked in the next table stays true. For the queued and the pending cast, 0 is a
    // valid value and only a negative one means none. The entities must be completely empty after
    // the packet; even an entry for the own character would fail.
    const std::vector<StayValue> mapValues = {
        {"the locked target", [](Game& g) { g.control.targetLock.lockedId = slime; },
         [](const Game& g) { return g.control.targetLock.lockedId != 0; }},
        {"the step queue", [](Game& g) { g.control.motion.steps = {Cell{5, 5}}; },
         [](const Game& g) { return !g.control.motion.steps.empty(); }},
        {"the path", [](Game& g) { g.control.motion.path = {Cell{6, 6}, Cell{7, 7}}; },
         [](const Game& g) { return !g.control.motion.path.empty(); }},
        {"the automatic psionics' resume target", [](Game& g) { g.control.autoPsi.resumeTarget = slime; },
         [](const Game& g) { return g.control.autoPsi.resumeTarget != 0; }},
        {"the selection", [](Game& g) { g.control.targetId = slime; },
         [](const Game& g) { return g.control.targetId != 0; }},
        {"the talk target", [](Game& g) { g.control.talkTargetId = rowan; },
         [](const Game& g) { return g.control.talkTargetId != 0; }},
        {"the attack intent", [](Game& g) { g.setAttackIntent(slime); },
         [](const Game& g) { return g.control.intent.code != IntentNone; }},
        {"the stick's queued attack", [](Game& g) { g.control.queued.stickAttackTarget = slime; },
         [](const Game& g) { return g.control.queued.stickAttackTarget != 0; }},
        {"the queued cast in flight", [](Game& g) { g.control.queued.queuedCastSent = 3; },
         [](const Game& g) { return g.control.queued.queuedCastSent >= 0; }},
        {"the pending cast", [](Game& g) { g.combat.pendingCast.psionic = 31; },
         [](const Game& g) { return g.combat.pendingCast.psionic >= 0; }},
        {"the boosts", [](Game& g) { g.hud.boosts[1].itemId = 901; },
         [](const Game& g) { return !g.hud.boosts.empty(); }},
        {"the used-up notice's priming", [](Game& g) { g.hud.usedUpPrimed = true; },
         [](const Game& g) { return g.hud.usedUpPrimed; }},
        {"the rune record", [](Game& g) { g.improve.runes.loaded = true; },
         [](const Game& g) { return g.improve.runes.loaded; }},
        {"the entities", [](Game& g) { g.entities[slime].id = slime; },
         [](const Game& g) { return !g.entities.empty(); }},
    };
    // All six fields also stand in characterValues, where a first entry must clear them; here the
    // kind of entry reverses the result. The checks on the party and the chat line are exact, so a
    // party cut from 2 to 1 fails too.
    const std::vector<StayValue> stayValues = {
        {"the target lock switch", [](Game& g) { g.control.targetLocked = true; },
         [](const Game& g) { return g.control.targetLocked; }},
        {"PK mode", [](Game& g) { g.control.pkMode = true; }, [](const Game& g) { return g.control.pkMode; }},
        {"the party", [](Game& g) { g.social.party.resize(2); },
         [](const Game& g) { return g.social.party.size() == 2; }},
        {"the bag", [](Game& g) { g.items.bag[0].itemId = 701; },
         [](const Game& g) { return g.items.bag[0].itemId == 701; }},
        {"the line kept in the chat row", [](Game& g) { g.social.chatInput.text = "secret"; },
         [](const Game& g) { return g.social.chatInput.text == "secret"; }},
        {"the transformation worn", [](Game& g) { g.improve.gacha.currentTransform = 201; },
         [](const Game& g) { return g.improve.gacha.currentTransform == 201; }},
    };
    ASSERT_NO_FATAL_FAILURE(setAll(*g, mapValues));
    ASSERT_NO_FATAL_FAILURE(setAll(*g, stayValues));
    mapChange();
    for (const StayValue& v : mapValues) EXPECT_FALSE(v.stillSet(*g)) << v.what << " outlived the map";
    for (const StayValue& v : stayValues) EXPECT_TRUE(v.stillSet(*g)) << v.what << " was lost on the way";
}

// A line kept in the chat row (Escape) belongs to the character it was typed as: it survives only the automatic
// re-entry of that character after the link was lost.
TEST_F(EntryResetRules, ALineTypedAsOneCharacterGoesOutOnlyAsThatCharacter) {
    // The rows show that neither condition is enough alone. 하늘 entering again without a reconnect
    // loses the line, and so does 바달 entering while a reconnect for 하늘 runs. Only the third row,
    // with the reconnect running and resuming equal to entered, keeps "secret".
    struct Case {
        const char* what;
        bool reconnecting;
        const char* resuming;
        const char* entered;
        const char* left;
    } cases[] = {
        {"another character after the menu's reconnect", false, "", "바다", ""},
        {"the same character chosen again by hand", false, "", "하늘", ""},
        {"the same character brought back by the reconnect", true, "하늘", "하늘", "secret"},
        {"another character chosen while a reconnect ran", true, "하늘", "바다", ""},
    };
    for (const Case& c : cases) {
        // A fresh game and link for each row, so a line kept or cleared in one row cannot decide
        // the next.
        auto game = worldGame();
        ScriptedLink l;
        l.install(*game);
        game->ownName = "하늘";
        game->social.chatInput.text = "secret";
        game->social.chatInput.byteLimit = 240;
        game->net.connectPhase[0] = c.reconnecting;
        game->net.resumeCharacter = c.resuming;
        game->screen = 1;
        // This overwrites the name the line was typed under, so at the entry ownName no longer
        // tells who typed it; the earlier name is left in resumeCharacter, and only in the
        // reconnect rows.
        game->ownName = c.entered;
        game->onPacket(entry(1));
        EXPECT_EQ(game->social.chatInput.text, c.left) << c.what;
        // Holds in the third row too: the text comes back, but the row is not open for typing.
        EXPECT_FALSE(game->social.chatInputActive) << c.what;
        // Clearing the line must not reset the rest of its record, so the limit is 240 in all four
        // rows.
        EXPECT_EQ(game->social.chatInput.byteLimit, 240) << c.what;
    }
}

}  // namespace entry_reset_rules
}  // namespace kovrane::test
