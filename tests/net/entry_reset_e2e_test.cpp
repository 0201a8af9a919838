#include "LocalWorldFixture.h"

#include "hud/HudCluster.h"
#include "hud/HudPieceRects.h"
#include "improve/GachaReply.h"
#include "net/Messages.h"
#include "ui/Scopes.h"
#include "travel/GameMenuRules.h"
#include "travel/MapTravelWindow.h"
#include "ui/Metrics.h"

#include <cmath>
#include <optional>

// What a world entry leaves of the stay before it, played over the real link against the fake game server: a second
// character entered after the game menu's reconnect starts without the first one's party, guild and selection, and a
// paid trip to another ground ends the selection and the attack the player had set before it.
namespace kovrane {
namespace {

using test::FakeGameProcess;

constexpr int32_t slimeId = 2001, rowanId = 1001;

struct EntryReset : test::LocalWorldFixture {
    std::optional<FakeGameProcess> fake;

    bool settle(const std::function<bool()>& done, int timeoutMs = 15000) { return worldFramesUntil(done, timeoutMs); }
    void press(SDL_Keycode k, uint16_t mod = 0) {
        SDL_Event e = test::keyDown(k);
        e.key.keysym.mod = mod;
        g.handleEvent(e);
        worldFrame();
    }
    // A click on a monster's body, through the program's event handler: true once it is the selected target.
    bool clickMonster(int32_t id) {
        for (float dy : {-20.0f, -10.0f, -30.0f, -5.0f}) {
            auto it = g.entities.find(id);
            if (it == g.entities.end()) return false;
            const ScreenPoint s = g.worldToScreen(it->second.drawnX, it->second.drawnY);
            clickAt(static_cast<int32_t>(std::lround(s.x)), static_cast<int32_t>(std::lround(s.y + dy)));
            if (g.control.targetId == id) return true;
        }
        return false;
    }
    // Until the server has logged every request sent so far (it reads the link in order).
    void requestsTaken() {
        const std::string keepAlive = "request " + std::to_string(msg::KeepAliveRequest) + " ";
        const size_t before = fake->waitFor(keepAlive, 0, 0).size();
        g.send(makeEmptyPacket(msg::KeepAliveRequest));
        ASSERT_EQ(fake->waitFor(keepAlive, before + 1).size(), before + 1);
    }
    size_t stepReports() const {
        size_t n = 0;
        for (const std::string& l : fake->lines())
            n += l.rfind("request " + std::to_string(msg::WalkStepReport) + " ", 0) == 0 ||
                 l.rfind("request " + std::to_string(msg::RunStepReport) + " ", 0) == 0;
        return n;
    }
    // A click on a HUD button given in UI units, quarters across from its left edge (2: the middle).
    void clickHud(Rect units, int32_t quarters = 2) {
        Rect r;
        {
            UiScaleScope scope;
            r = unitsToPixels(units);
        }
        clickAt(r.x + r.w * quarters / 4, r.y + r.h / 2);
    }
    size_t chatLinesSent() const { return fake->waitFor("event chat ", 0, 0).size(); }
    // The fake server with two characters; the first, 하늘, in the world with Rowan and a slime in view.
    void enterAsTheFirst() {
        fake.emplace(std::vector<std::string>{"--characters", "하늘:0:12,바다:1:8"});
        ASSERT_NO_FATAL_FAILURE(enterWorld(*fake));
        ASSERT_EQ(g.ownName, "하늘");
        ASSERT_TRUE(settle([&] { return g.entities.count(rowanId) && g.entities.count(slimeId); }));
    }
    // The game menu's reconnect, the login again and the second character of the list.
    void reconnectAsTheOther() {
        press(SDLK_o, KMOD_LCTRL);
        ASSERT_TRUE(g.travel.menuWindow.open);
        clickAt(gameMenuLeft(ScreenMetrics::width) + 700, 480);
        ASSERT_EQ(g.screen, 0) << "back at the login";
        ASSERT_EQ(g.net.loginFields[0].text, "tester");
        tap(m() + 560, 460);
        ASSERT_TRUE(framesUntil([&] { return g.screen == 4 && g.net.serverLoggedIn; })) << g.statusText;
        ASSERT_NO_FATAL_FAILURE(startOnServer());
        ASSERT_EQ(g.net.characters.size(), 2u);
        for (int i = 0; i < 5 && g.net.selectedCharacter != 1; ++i) tap((width() - 137) / 2 + 120, 500);
        ASSERT_EQ(g.net.selectedCharacter, 1);
        tap(100, 150);
        ASSERT_TRUE(framesUntil([&] { return g.screen == 3; }, 10000)) << g.statusText;
    }
    bool transformChipShown() {
        for (const BuffChip& c : g.buildBuffChips())
            if (c.timeText.find("변신 중") != std::string::npos) return true;
        return false;
    }
    bool ownAt(int32_t x, int32_t y) const {
        auto it = g.entities.find(g.ownId);
        return it != g.entities.end() && it->second.cellX == x && it->second.cellY == y;
    }
};

TEST_F(EntryReset, TheNextCharacterEntersWithoutTheLastOnesPartyGuildAndSelection) {
    ASSERT_NO_FATAL_FAILURE(enterAsTheFirst());

    // The first character: a party of three, the guild with its tags, a slime selected by a click.
    g.sendChatLine("/party");
    g.sendChatLine("/guild");
    ASSERT_TRUE(settle([&] {
        return g.social.party.size() == 3 && g.social.guildId != 0 && g.social.guildTags.count(g.ownId) &&
               g.social.guildTags.count(rowanId);
    }));
    ASSERT_TRUE(clickMonster(slimeId));
    ASSERT_EQ(g.control.intent.code, IntentAttack);

    // The game menu's reconnect, the login again and the second character, in neither party nor guild.
    ASSERT_NO_FATAL_FAILURE(reconnectAsTheOther());
    ASSERT_EQ(g.ownName, "바다");
    EXPECT_EQ(g.control.targetId, 0) << "nothing selected at the first frame";
    ASSERT_TRUE(settle([&] { return g.entities.count(rowanId) && g.entities.count(slimeId) && g.items.money > 0; }));
    ASSERT_EQ(fake->waitFor("event enter known", 2).size(), 2u);

    EXPECT_TRUE(g.social.party.empty()) << "no party plate";
    EXPECT_EQ(g.social.guildId, 0u);
    EXPECT_TRUE(g.social.guildName.empty());
    EXPECT_TRUE(g.social.guildMembers.empty());
    EXPECT_EQ(g.social.guildTags.count(g.ownId), 0u) << "no guild name over the new character";
    EXPECT_EQ(g.social.guildTags.count(rowanId), 0u) << "nor over Rowan, until the server tells it again";
    EXPECT_EQ(g.control.targetId, 0);
    EXPECT_EQ(g.control.hitTarget, 0);
    EXPECT_EQ(g.control.intent.code, IntentNone);
}

// A long stay as the first character: party, guild and tags, a transformation worn, PK mode and the target lock on,
// a buff, a slime selected and a line kept in the chat row. After the game menu's reconnect the
// second character shows none of it, and the kept line never goes out as it.
TEST_F(EntryReset, ALongStayLeavesNothingOfItselfOnTheNextCharacter) {
    ASSERT_NO_FATAL_FAILURE(enterAsTheFirst());

    g.sendChatLine("/party");
    g.sendChatLine("/guild");
    ASSERT_TRUE(g.send(makePacket(msg::GachaRequest, gachaStatePayload())));
    ASSERT_TRUE(g.send(makePacket(msg::GachaRequest, gachaWearPayload(201))));
    ASSERT_TRUE(g.send(makePacket(msg::SlotActionRequest, std::vector<uint8_t>{1, 12})));  // a buff renewed
    ASSERT_TRUE(settle([&] {
        return g.social.party.size() == 3 && g.social.guildId != 0 && g.social.guildTags.count(rowanId) &&
               g.improve.gacha.currentTransform == 201 && !g.combat.buffs[g.ownId].empty();
    }));
    ASSERT_TRUE(transformChipShown());
    clickHud(hud::pkRect());
    ASSERT_TRUE(settle([&] { return g.control.pkMode; })) << "the PK button";
    ASSERT_TRUE(clickMonster(slimeId));
    clickHud(hud::lockRect(), 3);  // its right part: the talk button lies over its left
    ASSERT_TRUE(g.control.targetLocked) << "the lock button";
    // "secret" typed into the chat row and kept there by Escape.
    press(SDLK_RETURN);
    ASSERT_TRUE(g.social.chatInputActive);
    g.handleEvent(test::textInput("secret"));
    press(SDLK_ESCAPE);
    ASSERT_FALSE(g.social.chatInputActive);
    ASSERT_EQ(g.social.chatInput.text, "secret");
    const size_t linesBefore = chatLinesSent();

    ASSERT_NO_FATAL_FAILURE(reconnectAsTheOther());
    ASSERT_EQ(g.ownName, "바다");
    ASSERT_TRUE(settle([&] { return g.entities.count(rowanId) && g.entities.count(slimeId) && g.items.money > 0; }));

    EXPECT_TRUE(g.social.party.empty());
    EXPECT_EQ(g.social.guildId, 0u);
    EXPECT_TRUE(g.social.guildTags.empty());
    EXPECT_EQ(g.improve.gacha.currentTransform, 0);
    EXPECT_EQ(g.improve.gacha.tickets, 0);
    EXPECT_FALSE(g.improve.gacha.stateKnown) << "the next character's state is asked for again";
    EXPECT_FALSE(transformChipShown()) << "no 변신 중 chip";
    EXPECT_FALSE(g.control.pkMode);
    EXPECT_FALSE(g.control.targetLocked);
    EXPECT_EQ(g.control.targetLock.lockedId, 0);
    EXPECT_EQ(g.control.targetId, 0);
    EXPECT_EQ(g.combat.buffs.count(g.ownId), 0u) << "no buff of the last one";
    EXPECT_TRUE(g.social.chatInput.text.empty());

    // Return opens an empty row, the second Return closes it: nothing goes out.
    ASSERT_TRUE(settle([&] { return g.world.worldGate.alpha == 0; })) << "the world shows";
    press(SDLK_RETURN);
    ASSERT_TRUE(g.social.chatInputActive);
    EXPECT_TRUE(g.social.chatInput.text.empty());
    press(SDLK_RETURN);
    ASSERT_NO_FATAL_FAILURE(requestsTaken());
    EXPECT_EQ(chatLinesSent(), linesBefore) << "the last character's line went out as the next";
}

TEST_F(EntryReset, AMapTravelEndsTheSelectionAndTheAttackSetBeforeIt) {
    fake.emplace();
    ASSERT_NO_FATAL_FAILURE(enterWorld(*fake));
    const MapTravelState& m = g.travel.mapTravel;
    ASSERT_TRUE(settle([&] { return g.entities.count(slimeId) && m.listKnown && g.items.money == 5000; }));

    // A slime clicked in town: selected, with the attack set.
    ASSERT_TRUE(clickMonster(slimeId));
    ASSERT_EQ(g.control.intent.code, IntentAttack);
    ASSERT_EQ(g.control.intent.targetId, slimeId);

    // Ctrl+M, the big wolf den in the list, then the go button.
    press(SDLK_m, KMOD_LCTRL);
    ASSERT_TRUE(g.travel.mapWindow.open);
    for (int i = 0; i < 60; ++i) worldFrame();  // the opening presentation
    const MapTravelLayout l = mapTravelLayout(ScreenMetrics::width);
    const std::vector<MapTravelRow> rows = g.mapTravelRows(regionListWidth);
    const MapTravelRow* den = nullptr;
    for (const MapTravelRow& r : rows)
        if (r.kind == 2 && r.value >= 0 && r.value < static_cast<int32_t>(m.grounds.size()) &&
            m.grounds[static_cast<size_t>(r.value)].id == 3)
            den = &r;
    ASSERT_NE(den, nullptr) << "the den's row in the open list";
    clickAt(l.list.x + 40, l.list.y + den->y - m.regionScroll + den->height / 2);
    worldFrame();
    ASSERT_EQ(m.selectedGround, 3);
    clickAt(l.goButton.x + l.goButton.w / 2, l.goButton.y + l.goButton.h / 2);
    EXPECT_EQ(fake->waitFor("event maptravel go ", 1), std::vector<std::string>{"event maptravel go 3 0 2500"});
    ASSERT_TRUE(settle([&] { return ownAt(12, 18) && g.items.money == 2500; }));

    // Arrived: nothing selected, no attack, and no step goes out towards the slime left in town.
    EXPECT_EQ(g.control.targetId, 0);
    EXPECT_EQ(g.control.intent.code, IntentNone);
    ASSERT_NO_FATAL_FAILURE(requestsTaken());
    const size_t before = stepReports();
    for (int i = 0; i < 120; ++i) worldFrame();
    ASSERT_NO_FATAL_FAILURE(requestsTaken());
    EXPECT_EQ(stepReports(), before) << "the character stays where the trip put it";
    EXPECT_TRUE(ownAt(12, 18));
    EXPECT_EQ(g.control.targetId, 0);
    EXPECT_EQ(g.control.intent.code, IntentNone);

    // The player acts again on the new ground as ever: a click on the den's boss selects it.
    ASSERT_TRUE(settle([&] { return g.entities.count(2903) != 0; }));
    EXPECT_TRUE(clickMonster(2903));
}

}  // namespace
}  // namespace kovrane
