#include "LocalWorldFixture.h"

#include "Marks.h"
#include "hud/HudChatRects.h"
#include "social/ChatLogTap.h"
#include "social/GuildCreate.h"
#include "social/GuildRules.h"
#include "social/MarkPicker.h"
#include "ui/Metrics.h"
#include "ui/Scopes.h"
#include "ui/WindowManager.h"
#include "net/Packet.h"

#include <filesystem>
#include <optional>

// Chat, party and guild end to end against the fake game server's social scenario: the chat words bring lines on
// every channel, a party, an invitation, a creation offer, the guild data and the tags of the players in view; the
// client's requests are compared byte for byte in the server's log, and the server's answers must reach the
// client's state and the guild window's drawing.
namespace kovrane {
namespace {

using test::FakeGameProcess;

struct SocialPlay : test::LocalWorldFixture {
    std::optional<FakeGameProcess> fake;

    bool settle(const std::function<bool()>& done) { return worldFramesUntil(done, 15000); }
    void enter() {
        fake.emplace();
        ASSERT_NO_FATAL_FAILURE(enterWorld(*fake));
        ASSERT_TRUE(settle([&] { return g.entities.count(1001) && g.items.money == 5000; }));
    }
    // The client's requests of one opcode, in the server's log order.
    std::vector<std::string> requests(const std::string& opcodeAndStart, size_t count) const {
        return fake->waitFor("request " + opcodeAndStart, count, 10000);
    }
    // The view width in UI units, as the social windows lay themselves out.
    static int32_t unitsWidth() {
        UiScaleScope units;
        return ScreenMetrics::width;
    }
    // The n-th (from 0) request whose log line starts so; empty when it never came.
    std::string nthRequest(const std::string& opcodeAndStart, size_t n) const {
        const std::vector<std::string> lines = requests(opcodeAndStart, n + 1);
        return lines.size() > n ? lines[n] : std::string();
    }
    void clearEntry() {
        for (int i = 0; i < 200 && !g.social.guildNameField.text.empty(); ++i) key(SDLK_BACKSPACE);
    }
    // A tap on the centre of a rect in UI units, after a frame that drew what it taps.
    void tapUnits(Rect r) {
        worldFrame();
        const Rect px = unitsToPixels(r);
        g.onWorldTap({px.x + px.w / 2, px.y + px.h / 2});
    }
    // A tap on the centre of a rect in view coordinates (the windows' own), after a frame that drew it.
    void tapView(Rect r) {
        worldFrame();
        g.onWorldTap({r.x + r.w / 2, r.y + r.h / 2});
    }
    // Frames until a window's opening presentation has surely ended (0.016 s of game time each).
    void presentationFrames() {
        for (int i = 0; i < 90; ++i) worldFrame();
    }
    void key(SDL_Keycode k) { g.handleEvent(test::keyDown(k)); }
    void typeText(const char* text) { g.handleEvent(test::textInput(text)); }
    const ChatLine* lineWithText(const std::string& text) const {
        for (const ChatLine& l : g.social.chatLog)
            if (l.text == text) return &l;
        return nullptr;
    }
    bool chatHolds(const std::string& text) const {
        for (const ChatLine& l : g.social.chatLog)
            if (l.text.find(text) != std::string::npos) return true;
        return false;
    }
    // Window pixels of one colour in the guild window's header, left of its mark button (the window covers the
    // world there, so a mark over a character cannot count).
    int headerPixels(uint32_t colour) const {
        int n = 0;
        for (int y = 50; y < 200; ++y)
            for (int x = 130; x < 330; ++x) n += sdl.pixel(x, y) == colour;
        return n;
    }
    void saveShot(const char* name) const {
        const std::filesystem::path folder = std::filesystem::path(KOVRANE_PROGRAM).parent_path() / "artefacts";
        std::filesystem::create_directories(folder);
        sdl.savePng((folder / name).string());
    }
    // Picks a mark in the open picker and chooses it.
    void chooseMark(int32_t mark) {
        const MarkPickerLayout l = markPickerLayout(ScreenMetrics::width, g.social.guildMarks.ids, g.social.markPickerPage);
        const MarkPickerCell* cell = nullptr;
        for (const MarkPickerCell& c : l.cells)
            if (c.mark == mark) cell = &c;
        ASSERT_NE(cell, nullptr) << "mark " << mark << " on the picker's first page";
        tapView(cell->cell);
        ASSERT_EQ(g.social.markPickerChoice, mark);
        tapView(l.choose);
    }
};

// "/chatall": a line on every channel as the client shows it, the translated one with its source; the typed
// whisper, party line and shout go out in their forms and come back as the server says them.
TEST_F(SocialPlay, ChatOnEveryChannelAndTypedLines) {
    ASSERT_NO_FATAL_FAILURE(enter());
    g.sendChatLine("/chatall");
    EXPECT_EQ(requests("11 08002f", 1), std::vector<std::string>{"request 11 08002f63686174616c6c"});
    ASSERT_TRUE(settle([&] { return lineWithText("요새 전쟁 신청이 시작됐어요") != nullptr; }));
    struct Expected {
        const char* sender;
        const char* text;
        int32_t channel, kind;
        const char* source;
    } const lines[] = {
        {"Rowan", "안녕하세요! 오늘 같이 사냥해요", 0, 0, "Hello! Let's hunt together today"},
        {"[버디] 소라", "2번 지도에서 기다릴게요", 1, 0, ""},
        {"[길드] Rowan", "길드 공지 확인해 주세요", 2, 0, ""},
        {"[외침] 하람", "레벨 40 전사, 버디 구해요!", 3, 0, ""},
        {"[귓속말] Rowan", "잠깐 얘기할 수 있어요?", 4, 0, ""},
        {"[귓속말→Rowan]", "네, 말씀하세요", 5, 0, ""},
        {"", "30분 뒤에 서버 점검이 있어요", 6, 1, ""},
        {"", "요새 전쟁 신청이 시작됐어요", 0, 1, ""},  // the ticker's line keeps channel 0
    };
    for (const Expected& e : lines) {
        const ChatLine* l = lineWithText(e.text);
        ASSERT_NE(l, nullptr) << e.text;
        EXPECT_EQ(l->sender, e.sender) << e.text;
        EXPECT_EQ(l->channel, e.channel) << e.text;
        EXPECT_EQ(l->kind, e.kind) << e.text;
        EXPECT_EQ(l->sourceText, e.source) << e.text;
    }
    EXPECT_TRUE(g.social.chatBubbles.count("소라")) << "a party line's bubble goes under the Korean name";

    // While the chat is in use (a tab tapped a moment ago) the HUD chat's history button opens the log on the
    // box's tab, and its rows name the lines that came.
    g.hud.lastChatTabTap = g.now;
    Rect history;
    {
        UiScaleScope units;
        history = hud::chatHistoryRect();
    }
    tapUnits(history);
    ASSERT_TRUE(g.social.chatLogOpen);
    EXPECT_EQ(g.social.chatLogTab, g.hud.chatTab);
    presentationFrames();
    // Only a translated line has a row to tap: Rowan's greeting, which then shows its source.
    ASSERT_EQ(g.social.chatLogTaps.size(), 1u);
    ChatLine* greeting = nullptr;
    for (ChatLine& l : g.social.chatLog)
        if (l.text == "안녕하세요! 오늘 같이 사냥해요") greeting = &l;
    ASSERT_NE(greeting, nullptr);
    const ChatLogTap row = g.social.chatLogTaps[0];
    EXPECT_EQ(row.serial, greeting->serial);
    tapView({row.x, row.y, row.width, row.height});
    EXPECT_EQ(greeting->showSource, 1) << "a tap on the translated row shows its source";
    g.handleEvent(test::keyDown(SDLK_ESCAPE));
    EXPECT_FALSE(g.social.chatLogOpen) << "the back key closes the log";

    // A whisper goes out as [text, 4, receiver] and comes back on channel 5.
    g.sendChatLine("@Rowan 안녕 반가워");
    EXPECT_EQ(requests("11 1000", 1),
              std::vector<std::string>{"request 11 1000ec9588eb859520ebb098eab080ec9b8c040500526f77616e"});
    ASSERT_TRUE(settle([&] { return lineWithText("안녕 반가워") != nullptr; }));
    EXPECT_EQ(lineWithText("안녕 반가워")->sender, "[귓속말→Rowan]");
    EXPECT_EQ(lineWithText("안녕 반가워")->channel, 5);
    // Nobody of that name: the server says so.
    g.sendChatLine("@Nobody 안녕");
    EXPECT_EQ(requests("11 0600", 1), std::vector<std::string>{"request 11 0600ec9588eb85950406004e6f626f6479"});
    ASSERT_TRUE(settle([&] { return chatHolds("Nobody님이 게임에 없어요"); }));

    // Party chat without a party: PartyRequest 7, refused with event 16.
    g.sendChatLine("/party 모두 모여요");
    EXPECT_EQ(requests("40 ", 1), std::vector<std::string>{"request 40 071000ebaaa8eb919020ebaaa8ec97acec9a94"});
    ASSERT_TRUE(settle([&] { return chatHolds("버디에 들어 있지 않아요"); }));
    EXPECT_EQ(lineWithText("모두 모여요"), nullptr);

    // A shout on channel 3 carries the channel byte and comes back tagged.
    g.social.chatChannel = 3;
    g.sendChatLine("외쳐요");
    EXPECT_EQ(requests("11 0900", 1), std::vector<std::string>{"request 11 0900ec99b8ecb390ec9a9403"});
    ASSERT_TRUE(settle([&] { return lineWithText("외쳐요") != nullptr; }));
    EXPECT_EQ(lineWithText("외쳐요")->sender, "[외침] 하늘");
    EXPECT_EQ(lineWithText("외쳐요")->channel, 3);
}

// While the chat is in use (a tab tapped a moment ago), a mouse click on the chat box's history button, press and
// release as the window gives them, opens the log.
TEST_F(SocialPlay, TheChatLogOpensByMouse) {
    ASSERT_NO_FATAL_FAILURE(enter());
    g.sendChatLine("/chatall");
    ASSERT_TRUE(settle([&] { return lineWithText("요새 전쟁 신청이 시작됐어요") != nullptr; }));
    g.hud.lastChatTabTap = g.now;
    Rect view;
    {
        UiScaleScope units;
        view = unitsToPixels(hud::chatHistoryRect());
    }
    const int x = g.viewOffsetX + static_cast<int>(static_cast<float>(view.x + view.w / 2) * g.uiScale);
    const int y = g.viewOffsetY + static_cast<int>(static_cast<float>(view.y + view.h / 2) * g.uiScale);
    worldFrame();
    g.handleEvent(test::mouseButton(true, x, y));
    worldFrame();
    g.handleEvent(test::mouseButton(false, x, y));
    worldFrame();
    EXPECT_TRUE(g.social.chatLogOpen);
}

// "/party": three members, one on another map; party chat then reaches the party channel. "/invite": Rowan's
// invitation, accepted by a tap on the dialog's accept button: the answer byte for byte, and Rowan's party.
TEST_F(SocialPlay, PartyListAndAnInvitationAccepted) {
    ASSERT_NO_FATAL_FAILURE(enter());
    g.sendChatLine("/party");
    ASSERT_TRUE(settle([&] { return g.social.party.size() == 3; }));
    const std::vector<PartyMember> p = g.social.party;
    EXPECT_EQ(p[0].id, 1000u);
    EXPECT_TRUE(p[0].leader);
    EXPECT_EQ(p[0].name, "하늘");
    EXPECT_EQ(p[0].level, 12);
    EXPECT_EQ(p[0].maxHp, 120u);
    EXPECT_EQ(p[1].id, 1001u);
    EXPECT_EQ(p[1].name, "Rowan");
    EXPECT_EQ(p[1].level, 30);
    EXPECT_EQ(p[1].maxHp, 90u) << "the same HP the world's snapshots give Rowan";
    EXPECT_FALSE(p[1].leader);
    EXPECT_EQ(p[2].id, 1003u);
    EXPECT_EQ(p[2].name, "Sora");
    EXPECT_EQ(p[2].mapId, 2u);
    EXPECT_EQ(p[2].hp, 140u);
    EXPECT_EQ(p[2].maxHp, 160u);
    EXPECT_FALSE(fake->waitFor("event party list 하늘* Rowan Sora", 1).empty());

    g.sendChatLine("/party 모두 모여요");
    EXPECT_EQ(requests("40 ", 1), std::vector<std::string>{"request 40 071000ebaaa8eb919020ebaaa8ec97acec9a94"});
    ASSERT_TRUE(settle([&] { return lineWithText("모두 모여요") != nullptr; }));
    EXPECT_EQ(lineWithText("모두 모여요")->sender, "[버디] 하늘");
    EXPECT_EQ(lineWithText("모두 모여요")->channel, 1);

    g.sendChatLine("/invite");
    ASSERT_TRUE(settle([&] { return g.social.invitationKind == 1; }));
    EXPECT_EQ(g.social.inviterId, 1001u);
    EXPECT_EQ(g.social.inviterName, "Rowan");
    EXPECT_EQ(g.social.invitationGuild, "");
    const int32_t L = (unitsWidth() - 1136) / 2;
    tapUnits({L + 388, 332, 170, 54});  // accept
    EXPECT_EQ(g.social.invitationKind, 0);
    EXPECT_EQ(requests("40 02", 1), std::vector<std::string>{"request 40 02e9030000"});
    ASSERT_TRUE(settle([&] { return g.social.party.size() == 2; }));
    EXPECT_EQ(g.social.party[0].id, 1001u);
    EXPECT_TRUE(g.social.party[0].leader);
    EXPECT_EQ(g.social.party[1].id, 1000u);
    EXPECT_FALSE(g.social.party[1].leader);
    ASSERT_TRUE(settle([&] { return chatHolds("하늘님이 버디에 들어왔어요"); }));
}

// "/noguild" offers the creation dialog. A name with a forbidden word is refused (event 41); a good name with a
// mark chosen founds the guild: its cost comes off the money as the server takes it, event 20 sends the mark
// once, and event 42 with fresh data and tags brings it back. "/noguild strict" asks a higher citizen grade
// (event 32) and nothing is taken.
TEST_F(SocialPlay, FoundingAGuildWithAMark) {
    ASSERT_NO_FATAL_FAILURE(enter());
    g.sendChatLine("/noguild");
    ASSERT_TRUE(settle([&] { return g.social.guildCreateOpen != 0; }));
    EXPECT_EQ(g.social.guildCreateCost, 3000u);
    EXPECT_EQ(g.social.guildCreateLevel, 10);
    EXPECT_EQ(g.social.guildCreateGrade, 0);
    EXPECT_EQ(g.social.guildId, 0u);
    const int32_t w = ScreenMetrics::width;  // the guild windows lie in view coordinates
    ASSERT_GT(ScreenMetrics::uiScale, 1.01f) << "a UI size apart from the view tells the two apart";

    tapView(guildCreateNameRect(w));
    ASSERT_EQ(g.social.guildEntryMode, 1);
    typeText("GM길드");
    key(SDLK_RETURN);
    EXPECT_EQ(requests("41 01", 1), std::vector<std::string>{"request 41 010800474deab8b8eb939c"});
    ASSERT_TRUE(settle([&] { return chatHolds("길드 이름에 쓸 수 없는 말이 들어 있어요: \"GM\""); }));
    EXPECT_NE(g.social.guildCreateOpen, 0u) << "a refusal leaves the dialog open";

    tapView(guildCreateNameRect(w));
    clearEntry();
    typeText("새벽");
    tapView(guildCreateMarkRect(w));
    ASSERT_EQ(g.social.markPickerMode, 1);
    ASSERT_NO_FATAL_FAILURE(chooseMark(7));
    EXPECT_EQ(g.social.guildCreateMark, 7);
    EXPECT_EQ(g.social.markPickerMode, 0);
    tapView(guildCreateOkRect(w));
    EXPECT_EQ(nthRequest("41 01", 1), "request 41 010600ec8388ebb2bd");
    ASSERT_TRUE(settle([&] { return g.social.guildId != 0 && g.social.guildMark == 7; }));
    EXPECT_FALSE(fake->waitFor("event guild created 새벽 money 2000", 1).empty());
    EXPECT_EQ(g.items.money, 2000) << "the client's DN is the server's after the 3,000 DN cost";
    EXPECT_EQ(g.social.guildCreateOpen, 0u);
    EXPECT_EQ(g.social.guildName, "새벽");
    EXPECT_EQ(g.social.guildRank, 2);
    EXPECT_EQ(g.social.guildLeader, "하늘");
    ASSERT_EQ(g.social.guildMembers.size(), 1u);
    ASSERT_TRUE(g.social.guildTags.count(1000));
    EXPECT_EQ(g.social.guildTags.at(1000).mark, 7);
    EXPECT_TRUE(chatHolds("길드 [새벽]를 만들었어요!"));
    EXPECT_EQ(requests("41 0c", 1), std::vector<std::string>{"request 41 0c0700"});
    EXPECT_EQ(fake->waitFor("request 41 0c", 2, 500).size(), 1u) << "the chosen mark is sent once";

    g.sendChatLine("/noguild strict");
    ASSERT_TRUE(settle([&] { return g.social.guildCreateOpen != 0 && g.social.guildCreateGrade == 3; }));
    EXPECT_EQ(g.social.guildId, 0u);
    tapView(guildCreateNameRect(w));
    typeText("하늘빛");
    key(SDLK_RETURN);
    EXPECT_EQ(nthRequest("41 01", 2), "request 41 010900ed9598eb8a98ebb99b");
    ASSERT_TRUE(settle([&] { return chatHolds("길드를 만들려면 시민등급이 워리어 이상이어야 해요"); }));
    EXPECT_EQ(g.items.money, 2000);
    EXPECT_EQ(g.social.guildId, 0u);
}

// "/guild" and "/tags": the guild with its members (four of six online), the tags of the players in view (Mira's
// without a mark), the guild window asking for fresh data and drawing the mark; the notice saved (event 36) and
// the mark changed (event 42) as the leader does it, each answered with fresh data.
TEST_F(SocialPlay, GuildWindowTagsNoticeAndMark) {
    ASSERT_NO_FATAL_FAILURE(enter());
    g.sendChatLine("/guild");
    ASSERT_TRUE(settle([&] { return g.social.guildId == 301 && g.social.guildMembers.size() == 6; }));
    EXPECT_EQ(g.social.guildName, "서리 군단");
    EXPECT_EQ(g.social.guildRank, 2);
    EXPECT_EQ(g.social.guildLeader, "하늘");
    EXPECT_EQ(g.social.guildViceLeader, "Rowan");
    EXPECT_EQ(g.social.guildCapacity, 50);
    EXPECT_EQ(g.social.guildMark, 5);
    EXPECT_EQ(std::count_if(g.social.guildMembers.begin(), g.social.guildMembers.end(),
                            [](const GuildMember& m) { return m.online; }),
              4);

    g.sendChatLine("/tags");
    ASSERT_TRUE(settle([&] { return g.social.guildTags.count(1002) && g.entities.count(1002); }));
    ASSERT_TRUE(g.social.guildTags.count(1001));
    const GuildTag& rowan = g.social.guildTags.at(1001);
    EXPECT_EQ(rowan.guildId, 301u);
    EXPECT_EQ(rowan.guildName, "서리 군단");
    EXPECT_EQ(rowan.rank, 1);
    EXPECT_TRUE(rowan.highlight);
    EXPECT_EQ(rowan.mark, 5);
    const GuildTag& mira = g.social.guildTags.at(1002);
    EXPECT_EQ(mira.guildId, 302u);
    EXPECT_EQ(mira.guildName, "달빛");
    EXPECT_EQ(mira.mark, 0) << "the tag came without its mark";
    EXPECT_FALSE(fake->waitFor("event guild tag 1002 302 mark none", 1).empty());
    ASSERT_TRUE(settle([&] { return g.guildMarkOf(1001) == 5; })) << "Rowan's mark is drawable over him";
    presentationFrames();
    saveShot("social_tags_world.png");

    g.openGuildWindow();
    EXPECT_EQ(requests("41 0b", 1), std::vector<std::string>{"request 41 0b"});
    const int32_t w = ScreenMetrics::width;  // the guild windows lie in view coordinates
    ASSERT_TRUE(settle([&] { return g.guildMarkReady(5); }));
    presentationFrames();
    saveShot("social_guild_window.png");
    // Mark 5 is the sheet's fifth cell (column 4, row 0), drawn zoomed before the name: a block of its colour.
    EXPECT_GT(headerPixels(contentgen::guildMarkCellColour(4, 0)), 300);
    EXPECT_EQ(headerPixels(contentgen::guildMarkCellColour(0, 1)), 0);

    // The notice: the button starts the entry with the old text, Enter saves it, event 36 ends the entry.
    tapView(guildBottomButtonRect(w, 0));
    ASSERT_EQ(g.social.guildEntryMode, 2);
    EXPECT_EQ(g.social.guildNameField.text, g.social.guildNotice);
    clearEntry();
    typeText("토요일 8시 요새전");
    key(SDLK_RETURN);
    EXPECT_EQ(requests("41 0a", 1),
              std::vector<std::string>{"request 41 0a1800ed86a0ec9a94ec9dbc2038ec8b9c20ec9a94ec8388eca084"});
    ASSERT_TRUE(settle([&] { return g.social.guildNotice == "토요일 8시 요새전"; }));
    ASSERT_TRUE(settle([&] { return g.social.guildEntryMode == 0; }));
    EXPECT_TRUE(chatHolds("길드 공지를 바꿨어요"));

    // The mark: the picker in mode 2 stays open until event 42, which also brings the new tags.
    tapView(guildMarkButtonRect(w));
    ASSERT_EQ(g.social.markPickerMode, 2);
    ASSERT_NO_FATAL_FAILURE(chooseMark(9));
    EXPECT_EQ(requests("41 0c", 1), std::vector<std::string>{"request 41 0c0900"});
    ASSERT_TRUE(settle([&] { return g.social.markPickerMode == 0; }));
    ASSERT_TRUE(settle([&] { return g.social.guildMark == 9 && g.social.guildTags.at(1001).mark == 9; }));
    EXPECT_EQ(g.social.guildTags.at(1000).mark, 9);
    ASSERT_TRUE(settle([&] { return g.guildMarkReady(9); }));
    presentationFrames();
    saveShot("social_guild_window_mark9.png");
    EXPECT_GT(headerPixels(contentgen::guildMarkCellColour(0, 1)), 300) << "mark 9: column 0, row 1";
    EXPECT_EQ(headerPixels(contentgen::guildMarkCellColour(4, 0)), 0);
}

// Requests the client on this branch does not send yet (the player menu's invitations, leaving, the member
// actions) are framed here as the Parts give them; the server's answers are what the client shows: the party list
// with the invitee or without the player, and the event texts of its refusals.
TEST_F(SocialPlay, ServerAnswersPartyAndGuildRequests) {
    ASSERT_NO_FATAL_FAILURE(enter());
    const auto sendRaw = [&](uint8_t opcode, std::vector<uint8_t> payload) {
        ASSERT_TRUE(g.send(makePacket(opcode, payload)));
    };
    const auto told = [&](const std::string& text) { return settle([&] { return chatHolds(text); }); };

    ASSERT_NO_FATAL_FAILURE(sendRaw(40, {1, 0xd1, 0x07, 0, 0}));  // invite the slime 2001: not a player
    EXPECT_TRUE(told("가까이 있는 사람만 초대할 수 있어요"));
    EXPECT_TRUE(g.social.party.empty());
    ASSERT_NO_FATAL_FAILURE(sendRaw(40, {1, 0xe9, 0x03, 0, 0}));  // invite Rowan, who stands near
    ASSERT_TRUE(settle([&] { return g.social.party.size() == 2; }));
    EXPECT_EQ(g.social.party[0].id, 1000u);
    EXPECT_TRUE(g.social.party[0].leader);
    EXPECT_EQ(g.social.party[1].id, 1001u);
    EXPECT_TRUE(told("Rowan님에게 초대를 보냈어요"));
    EXPECT_TRUE(told("Rowan님이 버디에 들어왔어요"));
    ASSERT_NO_FATAL_FAILURE(sendRaw(40, {1, 0xe9, 0x03, 0, 0}));
    EXPECT_TRUE(told("Rowan님은 이미 버디에 있어요"));
    g.social.chatChannel = 1;
    ASSERT_NO_FATAL_FAILURE(sendRaw(40, {4}));  // leave: the own party is none
    ASSERT_TRUE(settle([&] { return g.social.party.empty(); }));
    EXPECT_EQ(g.social.chatChannel, 0) << "the party channel goes with the party";
    EXPECT_TRUE(told("하늘님이 버디를 나갔어요"));

    g.sendChatLine("/guild");
    ASSERT_TRUE(settle([&] { return g.social.guildId == 301; }));
    ASSERT_NO_FATAL_FAILURE(sendRaw(41, {7, 4, 0, 'S', 'o', 'r', 'a'}));  // appoint while Rowan is vice leader
    EXPECT_TRUE(told("부길드장은 한 명뿐이에요 (지금: Rowan)"));
    ASSERT_NO_FATAL_FAILURE(sendRaw(41, {6, 4, 0, 'S', 'o', 'r', 'a'}));  // remove Sora
    ASSERT_TRUE(settle([&] { return g.social.guildMembers.size() == 5; }));
    EXPECT_TRUE(told("Sora님이 길드에서 추방됐어요"));
    ASSERT_NO_FATAL_FAILURE(sendRaw(41, {5}));  // the leader cannot leave
    EXPECT_TRUE(told("길드장은 탈퇴할 수 없어요 (해산은 할 수 있어요)"));
    ASSERT_NO_FATAL_FAILURE(sendRaw(41, {12, 29, 0}));  // a mark the table does not offer
    EXPECT_TRUE(told("쓸 수 없는 마크"));
    g.social.chatChannel = 2;
    ASSERT_NO_FATAL_FAILURE(sendRaw(41, {9}));  // dissolve
    ASSERT_TRUE(settle([&] { return g.social.guildId == 0; }));
    EXPECT_EQ(g.social.chatChannel, 0) << "the guild channel goes with the guild";
    EXPECT_TRUE(told("길드 [서리 군단]가 해산됐어요"));
    ASSERT_TRUE(settle([&] { return g.social.guildTags.count(1001) && g.social.guildTags.at(1001).guildId == 0; }));

    // A translation report is kept by the server, not said back as a line.
    ASSERT_NO_FATAL_FAILURE(sendRaw(11, {2, 0, 'h', 'i', 17, 2, 0, 'y', 'o'}));
    EXPECT_FALSE(fake->waitFor("event chat report 2", 1).empty());
    EXPECT_TRUE(fake->waitFor("event chat 17", 1, 300).empty());
}

}  // namespace
}  // namespace kovrane
