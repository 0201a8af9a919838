#include "LocalWorldFixture.h"

#include "net/Messages.h"
#include "net/Packet.h"
#include "platform/Socket.h"
#include "platform/UrlOpener.h"
#include "social/GuildHouse.h"
#include "social/GuildRules.h"
#include "social/PostsBoard.h"
#include "social/SupportChat.h"
#include "ui/WindowManager.h"

#include <SDL.h>

#include <optional>

// The posts board, the guild houses, the friend invitation and the customer support end to end against the fake game
// server: its words open the board and the houses, the game menu's buttons ask for the invitation data and for
// support, and the requests go out as the client builds them; the server's log shows each request byte for byte and
// what it did with it, and its answers must reach the client's state and chat. The support token must stay out of
// both logs.
namespace kovrane {
namespace {

using test::FakeGameProcess;

struct CommunityWorld : test::LocalWorldFixture {
    std::optional<FakeGameProcess> fake;

    // A bound only: several waits run game seconds at 16 ms a frame, which a loaded sanitised build draws slowly.
    bool settle(const std::function<bool()>& done) { return worldFramesUntil(done, 60000); }
    // The content server first, so the fake game server knows the address the support page lives at.
    void enter() {
        ASSERT_NO_FATAL_FAILURE(bringInGeneratedContent());
        fake.emplace(std::vector<std::string>{"--content-server", contentAddress()});
        ASSERT_NO_FATAL_FAILURE(enterWorld(*fake));
        ASSERT_TRUE(settle([&] { return g.entities.count(1001) && g.items.money == 5000; }));
    }
    std::string contentAddress() const { return "127.0.0.1:" + std::to_string(content->port); }
    std::vector<std::string> requests(const std::string& opcodeAndStart, size_t count) const {
        return fake->waitFor("request " + opcodeAndStart, count, 10000);
    }
    // The n-th (from 0) log line starting so; empty when it never came.
    std::string nthLine(const std::string& prefix, size_t n) const {
        const std::vector<std::string> lines = fake->waitFor(prefix, n + 1, 10000);
        return lines.size() > n ? lines[n] : std::string();
    }
    size_t logCount(const std::string& prefix) const {
        size_t n = 0;
        for (const std::string& l : fake->lines()) n += l.rfind(prefix, 0) == 0;
        return n;
    }
    size_t chatCount(const std::string& text) const {
        size_t n = 0;
        for (const ChatLine& l : g.social.chatLog) n += l.text.find(text) != std::string::npos;
        return n;
    }
    // A word said in the chat, and the frames until the server has taken it.
    void say(const std::string& word) {
        const size_t before = logCount("request 11 ");
        g.sendChatLine(word);
        ASSERT_EQ(fake->waitFor("request 11 ", before + 1, 10000).size(), before + 1) << word;
    }
    // A tap on the centre of a rect in view coordinates, after a frame that drew it.
    void tapView(Rect r) {
        worldFrame();
        g.onWorldTap({r.x + r.w / 2, r.y + r.h / 2});
    }
    // The game menu's invite-friends (or customer-service) button.
    void tapMenuButton(bool support) {
        g.travel.menuWindow.open = true;
        const int32_t left = windowFrameLeft();
        tapView(support ? Rect{left + 775, 568, 179, 53} : Rect{left + 588, 568, 179, 53});
    }
    // Frames of `step` game seconds each (a tenth unless asked), so the client's timers pass at least as fast as the
    // wall clock's while a test waits for them or for the server's answer: how many frames it draws is not the point.
    void gameFrames(const std::function<bool()>& done, int timeoutMs, float step = 0.1f) {
        test::waitUntil(
            [&] {
                g.update(step);
                g.assets.pump(3.0);
                g.render();
                return done();
            },
            timeoutMs);
    }
    void waitGameSeconds(float seconds) {
        const float until = g.now + seconds;
        gameFrames([&] { return g.now >= until; }, 60000);
        ASSERT_GE(g.now, until);
    }
    void typeCode(const char* text) {
        giveKeys(g, TextEntry::inviteCode);
        g.handleEvent(test::textInput(text));
        g.handleEvent(test::keyDown(SDLK_RETURN));
    }
    // The content server's whole answer (head and body) to a plain GET of target, as a browser asks for it.
    std::string browse(const std::string& target) const {
        platform::Socket socket;
        if (socket.connect("127.0.0.1", content->port, 3000) != platform::ConnectResult::ok) return {};
        const std::string request = "GET " + target + " HTTP/1.1\r\nHost: " + contentAddress() +
                                    "\r\nConnection: close\r\n\r\n";
        if (!socket.sendAll(request.data(), request.size())) return {};
        std::string answer;
        char piece[4096];
        for (long n; (n = socket.receive(piece, sizeof piece, 3000)) > 0;) answer.append(piece, static_cast<size_t>(n));
        return answer;
    }
    static std::string hexOf(const std::vector<uint8_t>& bytes) { return toHex(bytes.data(), bytes.size()); }
};

// "/board" opens the free board on its first page; pages, a post, writing, editing and deleting go out in the
// board's requests and the server keeps the numbers: 12 posts in 3 pages, the own posts the only ones that may be
// changed, each change answered with the list.
TEST_F(CommunityWorld, TheBoardOpensByTheWordAndTakesTheOwnPosts) {
    ASSERT_NO_FATAL_FAILURE(enter());
    PostsBoard& board = g.social.board;
    g.items.inventoryWindow.open = true;
    ASSERT_NO_FATAL_FAILURE(say("/board"));
    ASSERT_TRUE(settle([&] { return board.open; }));
    EXPECT_FALSE(g.items.inventoryWindow.open) << "the board's opening closes the inventory";
    EXPECT_EQ(board.name, "자유 게시판");
    EXPECT_TRUE(board.canWrite);
    EXPECT_EQ(board.page, 1);
    EXPECT_EQ(board.pages, 3);
    ASSERT_EQ(board.posts.size(), 5u);
    std::vector<int32_t> ids;
    for (const BoardPost& p : board.posts) ids.push_back(p.id);
    EXPECT_EQ(ids, (std::vector<int32_t>{12, 11, 10, 9, 8})) << "newest first";
    EXPECT_EQ(board.posts[4].author, "하늘");
    EXPECT_EQ(board.posts[4].flags, boardflag::editable | boardflag::deletable) << "the own post";
    EXPECT_EQ(board.posts[0].flags, 0) << "another player's post";

    // The last page holds the two oldest posts; a page past the end is answered with the last one.
    g.send(makePacket(msg::BoardRequest, boardNumberPayload(boardsub::page, 3)));
    EXPECT_EQ(nthLine("request 225 ", 0), "request 225 0103000000");
    ASSERT_TRUE(settle([&] { return board.page == 3; }));
    ASSERT_EQ(board.posts.size(), 2u);
    EXPECT_EQ(board.posts[1].id, 1);
    g.send(makePacket(msg::BoardRequest, boardNumberPayload(boardsub::page, 9)));
    EXPECT_EQ(nthLine("event board page ", 2), "event board page 3 of 3 posts 2 1");

    // A tap on the own post on page 1 shows it with its body.
    g.send(makePacket(msg::BoardRequest, boardNumberPayload(boardsub::show, 8)));
    ASSERT_TRUE(settle([&] { return board.selectedId == 8; }));
    EXPECT_EQ(board.title, "잃어버린 검 찾아요");
    EXPECT_EQ(board.body, "대장간 앞에서 떨어뜨렸어요.");
    EXPECT_EQ(board.flags, 3);

    // A new post: the list comes back on page 1 with it first, and the compose panel closes and empties.
    board.writing = true;
    board.editingId = 0;
    g.social.boardTitleField.text = "새 글";
    g.social.boardBodyField.text = "안녕하세요";
    g.social.boardAwaitingList = true;
    g.sendNewPost("새 글", "안녕하세요");
    EXPECT_EQ(nthLine("request 225 03", 0), "request 225 030700ec838820eab8800f00ec9588eb8595ed9598ec84b8ec9a94");
    EXPECT_EQ(nthLine("event board written ", 0), "event board written 13 posts 13");
    ASSERT_TRUE(settle([&] { return !board.writing; }));
    EXPECT_EQ(board.page, 1);
    EXPECT_EQ(board.posts[0].id, 13);
    EXPECT_EQ(board.posts[0].author, "하늘");
    EXPECT_TRUE(g.social.boardTitleField.text.empty());
    EXPECT_TRUE(g.social.boardBodyField.text.empty());

    // Editing the own post: the post comes back marked edited, and its row takes the new title.
    board.writing = true;
    board.editingId = 13;
    g.sendBoardEdit(13, "고친 글", "고쳤어요");
    EXPECT_EQ(nthLine("event board edited ", 0), "event board edited 13");
    ASSERT_TRUE(settle([&] { return !board.writing && board.selectedId == 13; }));
    EXPECT_EQ(board.flags, boardflag::editable | boardflag::deletable | boardflag::edited);
    EXPECT_EQ(board.body, "고쳤어요");
    ASSERT_TRUE(settle([&] { return board.posts[0].title == "고친 글"; }));

    // Another player's post is neither edited nor deleted: the server says so and the post stays as it was.
    board.writing = true;
    board.editingId = 12;
    g.sendBoardEdit(12, "남의 글", "바꿔요");
    EXPECT_EQ(nthLine("event board edit refused ", 0), "event board edit refused 12");
    ASSERT_TRUE(settle([&] { return chatCount("내가 쓴 글만 고칠 수 있어요") == 1 && !board.writing; }));
    EXPECT_EQ(board.selectedId, 12);
    EXPECT_EQ(board.title, "반가워요 여러분");
    g.social.boardAwaitingList = true;
    g.send(makePacket(msg::BoardRequest, boardNumberPayload(boardsub::remove, 12)));
    EXPECT_EQ(nthLine("event board delete refused ", 0), "event board delete refused 12");
    ASSERT_TRUE(settle([&] { return chatCount("내가 쓴 글만 지울 수 있어요") == 1 && !g.social.boardAwaitingList; }));
    EXPECT_EQ(board.selectedId, 12) << "a list that still holds the post keeps it shown";

    // Deleting the own post: the list without it closes the detail panel.
    g.send(makePacket(msg::BoardRequest, boardNumberPayload(boardsub::show, 13)));
    ASSERT_TRUE(settle([&] { return board.selectedId == 13; }));
    g.social.boardAwaitingList = true;
    g.send(makePacket(msg::BoardRequest, boardNumberPayload(boardsub::remove, 13)));
    EXPECT_EQ(nthLine("event board deleted ", 0), "event board deleted 13 posts 12");
    ASSERT_TRUE(settle([&] { return board.selectedId == 0 && board.posts[0].id == 12; }));

    // The player closes it (the server hears of it); the server may close it too.
    g.closeBoard();
    EXPECT_EQ(nthLine("request 225 00", 0), "request 225 00");
    EXPECT_EQ(nthLine("event board closed", 0), "event board closed");
    ASSERT_NO_FATAL_FAILURE(say("/board"));
    ASSERT_TRUE(settle([&] { return board.open; }));
    ASSERT_NO_FATAL_FAILURE(say("/board close"));
    ASSERT_TRUE(settle([&] { return !board.open; }));
    EXPECT_EQ(logCount("request 225 00"), 1u) << "a close by the server is not answered";
}

// "/guildhouse" opens the place's houses for the own guild. 서리 군단 holds a fortress and rents 서리 별장: it may
// extend it (the price leaves the guild storage's money and the countdown moves on by seven days) but rent no other.
// A guild of the player's own founding, without a fortress, rents a free house from the same money.
TEST_F(CommunityWorld, TheGuildHouseIsExtendedAndRentedFromTheGuildMoney) {
    ASSERT_NO_FATAL_FAILURE(enter());
    GuildHouse& house = g.social.guildHouse;
    ASSERT_NO_FATAL_FAILURE(say("/guild"));
    ASSERT_NO_FATAL_FAILURE(say("/guildhouse"));
    ASSERT_TRUE(settle([&] { return house.open; }));
    EXPECT_EQ(house.guildFlags, houseflag::inGuild | houseflag::leader | houseflag::holdsFortress);
    EXPECT_EQ(house.ownGuild, "서리 군단");
    EXPECT_EQ(house.funds, 150000);
    EXPECT_EQ(house.rentDays, 7);
    EXPECT_EQ(house.maxDays, 28);
    ASSERT_EQ(house.houses.size(), 5u);
    EXPECT_EQ(house.selectedId, 2) << "the own guild's house is selected";
    const GuildHouseEntry& own = house.houses[1];
    EXPECT_EQ(own.flags, houseflag::rented | houseflag::own);
    EXPECT_EQ(own.price, 40000);
    const uint32_t twoDaysFiveHours = 2 * 86400 + 5 * 3600;
    EXPECT_LE(own.secondsLeft, twoDaysFiveHours);
    EXPECT_GT(own.secondsLeft, twoDaysFiveHours - 60);
    EXPECT_EQ(house.houses[0].rentedBy, "달빛");
    EXPECT_TRUE(guildHouseCanRenew(house, own));
    EXPECT_FALSE(guildHouseCanRent(house, house.houses[2])) << "a fortress holder rents nothing";

    // The extension: 40,000 DN off the guild storage, seven days more.
    const uint32_t before = own.secondsLeft;
    g.send(makePacket(msg::GuildHouseRequest, guildHousePayload(housesub::extend, 2)));
    EXPECT_EQ(nthLine("request 227 ", 0), "request 227 0302");
    ASSERT_TRUE(settle([&] { return house.funds == 110000; }));
    EXPECT_GE(house.houses[1].secondsLeft, before + 7 * 86400 - 60);
    EXPECT_LE(house.houses[1].secondsLeft, before + 7 * 86400);
    EXPECT_EQ(nthLine("event guildhouse renew 2 funds ", 0).rfind("event guildhouse renew 2 funds 110000 left ", 0), 0u);

    // A rent asked for anyway is refused with the fortress reason and costs nothing.
    g.send(makePacket(msg::GuildHouseRequest, guildHousePayload(housesub::rent, 3)));
    ASSERT_TRUE(settle([&] { return chatCount("포트리스를 가진 길드는 못 빌려요") == 1; }));
    EXPECT_EQ(nthLine("event guildhouse rent 3 refused", 0), "event guildhouse rent 3 refused 포트리스를 가진 길드는 못 빌려요");
    EXPECT_EQ(house.funds, 110000);

    // The legion storage shows the same money.
    ASSERT_NO_FATAL_FAILURE(say("/legion"));
    ASSERT_TRUE(settle([&] { return g.trade.legionStorage.open; }));
    EXPECT_EQ(g.trade.legionStorage.funds, 110000);
    g.trade.legionStorage.open = false;

    // A guild of the player's own: no fortress, no house; it rents 호숫가 집 for seven days.
    ASSERT_NO_FATAL_FAILURE(say("/noguild"));
    ASSERT_TRUE(settle([&] { return g.social.guildId == 0; }));
    g.send(makePacket(msg::GuildRequest, textRequestPayload(1, "별빛단")));
    ASSERT_TRUE(settle([&] { return g.social.guildId == 310 && g.items.money == 2000; }));
    ASSERT_NO_FATAL_FAILURE(say("/guildhouse"));
    ASSERT_TRUE(settle([&] { return house.ownGuild == "별빛단"; }));
    EXPECT_EQ(house.guildFlags, houseflag::inGuild | houseflag::leader);
    EXPECT_TRUE(guildHouseCanRent(house, house.houses[2]));
    g.send(makePacket(msg::GuildHouseRequest, guildHousePayload(housesub::rent, 3)));
    EXPECT_EQ(nthLine("request 227 02", 0), "request 227 0203");
    ASSERT_TRUE(settle([&] { return house.funds == 70000; }));
    const GuildHouseEntry& rented = house.houses[2];
    EXPECT_EQ(rented.flags, houseflag::rented | houseflag::own);
    EXPECT_EQ(rented.rentedBy, "별빛단");
    EXPECT_GT(rented.secondsLeft, 7u * 86400 - 60);
    EXPECT_LE(rented.secondsLeft, 7u * 86400);
    // One house a guild: a second is refused.
    g.send(makePacket(msg::GuildHouseRequest, guildHousePayload(housesub::rent, 4)));
    ASSERT_TRUE(settle([&] { return chatCount("우리 길드는 이미 하우스가 있어요") == 1; }));
    EXPECT_EQ(house.funds, 70000);

    g.closeGuildHouse();
    EXPECT_EQ(nthLine("request 227 00", 0), "request 227 00");
    EXPECT_EQ(nthLine("event guildhouse closed", 0), "event guildhouse closed");
}

// The game menu's invite-friends button asks for the invitation data; entered codes get the server's result codes
// (a friend the player invited cannot invite back, an unknown code, Mira's code with its three tickets, a second
// code); a busy server is asked again a second later, a silent one given up after 3 s.
TEST_F(CommunityWorld, TheInvitationComesFromTheGameMenuAndTakesACode) {
    ASSERT_NO_FATAL_FAILURE(enter());
    FriendInvite& invite = g.social.invite;
    ASSERT_NO_FATAL_FAILURE(tapMenuButton(false));
    EXPECT_EQ(nthLine("request 205 ", 0), "request 205 01");
    ASSERT_TRUE(settle([&] { return invite.open; }));
    EXPECT_FALSE(g.travel.menuWindow.open) << "the data closes the game menu";
    EXPECT_EQ(invite.myCode, "KV-1000");
    EXPECT_TRUE(invite.canEnter);
    EXPECT_EQ(invite.enterTickets, 3);
    EXPECT_EQ(invite.levelLimit, 30);
    EXPECT_EQ(invite.dayLimit, 7);
    ASSERT_EQ(invite.milestones.size(), 3u);
    EXPECT_EQ(invite.milestones[2].level, 30);
    EXPECT_EQ(invite.friendCount, 3);
    ASSERT_EQ(invite.friends.size(), 3u);
    EXPECT_EQ(invite.friends[2].name, "하람");
    EXPECT_EQ(invite.friends[2].reachedBits, 7);
    EXPECT_EQ(invite.ticketsEarned, 17) << "the friends' tickets added up";
    EXPECT_EQ(invite.ticketsOwned, 30) << "the gacha's draw tickets";
    EXPECT_EQ(invite.shareUrl, "http://" + contentAddress() + "/invite?code=KV-1000");
    EXPECT_EQ(g.inviteShareText(false),
              "같이 모험해요! 초대 코드 KV-1000를 넣으면 뽑기권을 받아요 http://" + contentAddress() +
                  "/invite?code=KV-1000");

    // Rowan was invited by the player: his code cannot invite back.
    typeCode("kv-1001");
    EXPECT_EQ(nthLine("request 205 02", 0), "request 205 0207004b562d31303031") << "typed upper-cased";
    ASSERT_TRUE(settle([&] { return !invite.submitting && !invite.resultText.empty(); }));
    EXPECT_EQ(invite.resultText, "서로 초대 불가");
    EXPECT_EQ(chatCount("친구 초대: 서로 초대 불가"), 1u);
    g.social.inviteCodeField.text.clear();
    typeCode("zz-9");
    ASSERT_TRUE(settle([&] { return invite.resultText == "없는 코드"; }));
    // Mira's code: three tickets, the field emptied, the tickets in the gacha; the open window shows the server's
    // new count at once (not at its next refresh, 50 s on), with the code entered.
    g.social.inviteCodeField.text.clear();
    typeCode("kv-1002");
    ASSERT_TRUE(settle([&] { return invite.resultOk; }));
    EXPECT_EQ(invite.resultText, "뽑기권 +3");
    EXPECT_TRUE(g.social.inviteCodeField.text.empty());
    EXPECT_EQ(nthLine("event invite code KV-1002", 0), "event invite code KV-1002 result 1 value 3 tickets 33");
    const float accepted = g.now;
    ASSERT_TRUE(settle([&] { return invite.ticketsOwned == 33 || g.now - accepted > 5; }));
    EXPECT_EQ(invite.ticketsOwned, 33);
    EXPECT_FALSE(invite.canEnter);
    EXPECT_EQ(invite.enteredCode, "KV-1002");
    EXPECT_EQ(invite.resultText, "뽑기권 +3") << "the result line stays over the refresh";
    // No second code goes out once one was entered.
    const size_t codes = logCount("request 205 02");
    typeCode("kv-1002");
    EXPECT_FALSE(invite.submitting);
    for (int i = 0; i < 10; ++i) worldFrame();
    EXPECT_EQ(logCount("request 205 02"), codes);

    // Busy once: asked again a second later, then the data opens the window.
    g.openInvite();
    ASSERT_FALSE(invite.open);
    ASSERT_NO_FATAL_FAILURE(say("/friendinvite busy once"));
    const size_t asked = logCount("request 205 01");
    g.openInvite();
    ASSERT_TRUE(settle([&] { return invite.open; }));
    EXPECT_EQ(logCount("request 205 01"), asked + 2) << "one resend after the busy answer";
    EXPECT_EQ(logCount("event invite data busy"), 1u);

    // Busy for good: the resend is busy too, and the player is told to try later.
    g.openInvite();
    ASSERT_NO_FATAL_FAILURE(say("/friendinvite busy"));
    g.openInvite();
    ASSERT_TRUE(settle([&] { return logCount("event invite data busy") == 3 && !invite.requested; }));
    EXPECT_FALSE(invite.open);
    ASSERT_TRUE(settle([&] { return chatCount("잠시 뒤 다시") == 1; }));

    // Silent: no answer, given up after 3 s with the same text.
    ASSERT_NO_FATAL_FAILURE(say("/friendinvite silent"));
    g.openInvite();
    EXPECT_EQ(nthLine("event invite data silent", 0), "event invite data silent");
    const float asking = g.now;
    ASSERT_TRUE(settle([&] { return !invite.requested; }));
    EXPECT_GT(g.now - asking, 3.0f);
    EXPECT_FALSE(invite.open);
    EXPECT_EQ(chatCount("잠시 뒤 다시"), 2u);

    // Closed: status 0 says the invitation is not open.
    ASSERT_NO_FATAL_FAILURE(say("/friendinvite closed"));
    g.openInvite();
    ASSERT_TRUE(settle([&] { return chatCount("친구 초대 닫힘") == 1; }));
    EXPECT_FALSE(invite.open);
}

// With no browser to hand the page to, the customer-service button pressed in the game menu copies the page's
// address without its token and says so: it never claims to have opened anything.
TEST_F(CommunityWorld, WithoutABrowserTheSupportAddressIsCopiedNotOpened) {
    ASSERT_NO_FATAL_FAILURE(enter());
    platform::setUrlOpenerCheck([] { return false; });
    struct Restore {
        ~Restore() { platform::setUrlOpenerCheck({}); }
    } restore;
    SDL_SetClipboardText("before");
    g.handleEvent(test::keyDown(SDLK_ESCAPE));
    worldFrame();
    ASSERT_TRUE(g.travel.menuWindow.open);
    clickAt(windowFrameLeft() + 775 + 89, 568 + 26);
    EXPECT_EQ(nthLine("request 207", 0), "request 207 ");
    ASSERT_TRUE(settle([&] { return chatCount("고객센터 주소를 복사했어요") == 1; }));
    EXPECT_EQ(chatCount("인터넷 창으로 열었어요"), 0u);
    char* clip = SDL_GetClipboardText();
    EXPECT_EQ(std::string(clip ? clip : ""), "http://" + contentAddress() + "/kf");
    SDL_free(clip);
}

// The customer-service button: the support page on the local content server with the conversation's token (never in
// a log, and not in the clipboard), then the in-game chat of the same conversation, where a sent message is taken and
// the operator answers a few seconds later; an error answers a send; an answer held back 11 s is ignored.
TEST_F(CommunityWorld, SupportOpensThePageAndTheOperatorAnswers) {
    ASSERT_NO_FATAL_FAILURE(enter());
    SupportEntry& entry = g.social.supportEntry;
    SupportChat& chat = g.social.supportChat;
    std::vector<std::string> opened;
    bool browserWorks = true;
    entry.openUrl = [&](const std::string& address) {
        opened.push_back(address);
        return browserWorks;
    };
    ASSERT_NO_FATAL_FAILURE(tapMenuButton(true));
    EXPECT_EQ(nthLine("request 207", 0), "request 207 ");
    ASSERT_TRUE(settle([&] { return opened.size() == 1; }));
    const std::string prefix = "http://" + contentAddress() + "/kf?t=";
    ASSERT_EQ(opened[0].rfind(prefix, 0), 0u) << opened[0];
    const std::string token = opened[0].substr(prefix.size());
    EXPECT_GE(token.size(), 20u);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef."), std::string::npos);
    EXPECT_EQ(chatCount("고객센터를 인터넷 창으로 열었어요"), 1u);
    // The page is there for the browser, and the content server keeps the token out of its log too.
    const std::string page = browse(opened[0].substr(("http://" + contentAddress()).size()));
    EXPECT_EQ(page.rfind("HTTP/1.1 200 ", 0), 0u) << page;
    EXPECT_NE(page.find("Content-Type: text/html; charset=utf-8\r\n"), std::string::npos);
    EXPECT_NE(page.find("<h1>고객센터</h1>"), std::string::npos);
    const std::vector<std::string> served = test::readLines(content->logPath);
    ASSERT_FALSE(served.empty());
    EXPECT_NE(served.back().find(" GET /kf?t=(hidden) "), std::string::npos) << served.back();

    // Without a browser only the address before the token reaches the clipboard.
    browserWorks = false;
    ASSERT_NO_FATAL_FAILURE(waitGameSeconds(3.1f));
    g.requestSupport();
    ASSERT_TRUE(settle([&] { return opened.size() == 2; }));
    char* clip = SDL_GetClipboardText();
    EXPECT_EQ(std::string(clip ? clip : ""), "http://" + contentAddress() + "/kf");
    SDL_free(clip);

    // The in-game chat: the same conversation, the operator's greeting first.
    ASSERT_NO_FATAL_FAILURE(say("/support chat"));
    ASSERT_NO_FATAL_FAILURE(waitGameSeconds(3.1f));
    g.requestSupport();
    ASSERT_TRUE(settle([&] { return chat.open && chat.loaded; }));
    EXPECT_EQ(nthLine("request 209 ", 0), "request 209 01000000000000") << "no token before the first reply";
    EXPECT_EQ(chat.token, token);
    ASSERT_EQ(chat.messages.size(), 1u);
    EXPECT_TRUE(chat.messages[0].fromAgent);
    EXPECT_TRUE(chat.agentOnline);

    // A message: taken (the input empties), and the operator's answer arrives with a later fetch.
    const std::string question = "아이템이 안 들어왔어요";
    g.social.supportInput.text = question;
    g.sendSupportMessage();
    ASSERT_TRUE(settle([&] { return !chat.sending && g.social.supportInput.text.empty(); }));
    std::vector<uint8_t> sent{2};
    packetPutString(sent, std::string(token.size(), '*'));
    packetPutU32(sent, 1);
    packetPutString(sent, question);
    EXPECT_EQ(nthLine("request 209 02", 0), "request 209 " + hexOf(sent)) << "the token masked in the log";
    ASSERT_EQ(chat.messages.size(), 2u);
    EXPECT_EQ(chat.messages[1].text, question);
    EXPECT_FALSE(chat.messages[1].fromAgent);
    // The operator answers 3 s later by the server's clock, seen at a fetch 4 game seconds after the last.
    gameFrames([&] { return chat.messages.size() == 3; }, 60000);
    ASSERT_EQ(chat.messages.size(), 3u);
    EXPECT_TRUE(chat.messages[2].fromAgent);
    EXPECT_EQ(chat.messages[2].text, "문의 고마워요. 확인해 볼게요, 잠시만 기다려 주세요.");
    EXPECT_EQ(nthLine("event support answer ", 0), "event support answer 3");

    // An error on a send: its text as the window's toast, the text kept for another try.
    ASSERT_NO_FATAL_FAILURE(say("/support error 6"));
    g.social.supportInput.text = "다시 보내요";
    g.sendSupportMessage();
    ASSERT_TRUE(settle([&] { return !chat.sending; }));
    EXPECT_EQ(chat.statusText, "고객센터가 붐벼요. 잠시 후 다시 해 주세요");
    EXPECT_EQ(g.social.supportInput.text, "다시 보내요");
    EXPECT_EQ(nthLine("event support error ", 0), "event support error 2 6");

    // Sent again, and the window closed before the operator answers: the slow polling of a closed window brings the
    // answer as the reply notice.
    g.sendSupportMessage();
    ASSERT_TRUE(settle([&] { return !chat.sending && g.social.supportInput.text.empty(); }));
    g.closeSupportWindow();
    gameFrames([&] { return chat.unread; }, 60000, 0.5f);  // 120 frames to the closed window's fetch a minute on
    ASSERT_TRUE(chat.unread);
    ASSERT_FALSE(chat.messages.empty());
    EXPECT_EQ(chat.messages.back().id, 5);
    EXPECT_TRUE(chat.messages.back().fromAgent);
    EXPECT_EQ(chatCount("고객센터에서 답장이 왔어요"), 1u);

    // A page answer held back comes after the client stopped waiting: nothing opens.
    ASSERT_NO_FATAL_FAILURE(say("/support web"));
    ASSERT_NO_FATAL_FAILURE(waitGameSeconds(3.1f));
    const float asked = g.now;
    g.sendChatLine("/support late");
    g.requestSupport();
    EXPECT_EQ(nthLine("event support late entry web", 0), "event support late entry web");
    // Past the client's 10 s at once (no drawing), however slow the frames; only then does the server let the answer go.
    for (int i = 0; i < 21; ++i) g.update(0.5f);
    ASSERT_NO_FATAL_FAILURE(say("/support release"));
    gameFrames([&] { return logCount("event support late answer sent entry web") == 1; }, 60000);
    ASSERT_EQ(logCount("event support late answer sent entry web"), 1u);
    gameFrames([] { return false; }, 500);
    EXPECT_GT(g.now - asked, 10.0f);
    EXPECT_EQ(opened.size(), 2u) << "a late answer is ignored";
    EXPECT_TRUE(entry.awaiting);

    // The token is in no log, neither as text nor as the hex of a request.
    const std::string tokenHex = toHex(token.data(), token.size());
    for (const std::string& l : fake->lines()) {
        EXPECT_EQ(l.find(token), std::string::npos) << l;
        EXPECT_EQ(l.find(tokenHex), std::string::npos) << l;
    }
    for (const std::string& l : test::readLines(store.file("client.log")))
        EXPECT_EQ(l.find(token), std::string::npos) << l;
    for (const std::string& l : test::readLines(content->logPath)) EXPECT_EQ(l.find(token), std::string::npos) << l;
}

}  // namespace
}  // namespace kovrane
