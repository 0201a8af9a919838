// The posts board, the guild houses, the friend invitation and the customer support of the fake world.
//
// Posts board: "/board" opens the free board as a notice board NPC would, on its first page of five posts (newest
// first); BoardRequest turns pages, shows a post, writes, edits and deletes the own posts (others' are refused with a
// system line) and answers each change with the list; "/board close" closes it from the server's side.
// Guild houses: "/guildhouse" opens the place's five houses; the guild's storage money is the legion storage's (one
// guild storage in this world). GuildHouseRequest rents a free house or extends the own guild's one by seven days,
// the price coming off that money and the countdown moving; the refusals a server makes (no guild, not the leader, a
// fortress holder, a house already, too little money, more than 28 days ahead) come as system lines with the list.
// Friend invitation: FriendInviteRequest 1 answers the own code, three invited friends with their milestones and the
// draw tickets (the gacha's); 2 takes a friend's code with the result codes a server gives (Mira's code is the good
// one). "/friendinvite busy|busy once|silent|closed|open" switches how data requests are answered.
// Support: SupportEntryRequest answers the support page on the content server with the conversation's token ("/support
// web", the default), the in-game chat ("/support chat"), try later or not open; SupportChatRequest fetches and sends,
// and the operator answers a sent message 3 s later. "/support late" holds the next answer back 11 s ("/support
// release" sends it at once), "/support error N" answers the next conversation request with error N. The token never reaches the log.

#include "FakeGame.h"

#include "net/Messages.h"
#include "net/Packet.h"
#include "net/PacketReader.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <random>

namespace fakegame {
namespace {

using kovrane::packetPutString;
using kovrane::packetPutU16;
using kovrane::packetPutU32;
namespace msg = kovrane::msg;

constexpr int ticksPerSecond = 10;

std::string ownName(const FakeWorld& w) { return w.entities.at(ownId).name; }

void putHalves64(std::vector<uint8_t>& p, int64_t v) {
    packetPutU32(p, static_cast<uint32_t>(static_cast<uint64_t>(v)));
    packetPutU32(p, static_cast<uint32_t>(static_cast<uint64_t>(v) >> 32));
}

// A line of the server in the chat, as a real server says a refusal.
void systemLine(Peer& peer, const std::string& text, std::vector<uint8_t>& out) {
    peer.seal(msg::ChatNotice, chatNotice(0, "", text, 0), out);
}

// --- posts board ---

constexpr int postsPerPage = 5;
constexpr size_t titleMost = 60, bodyMost = 1000;
const char* const boardName = "자유 게시판";

void makeCommunity(FakeWorld& w) {
    FakeCommunity& c = w.community;
    if (c.made) return;
    c.made = true;
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    const std::string own = ownName(w);
    struct Seed {
        const char* title;
        const char* author;  // empty: the own character
        const char* body;
    } const seeds[] = {
        {"처음 왔어요, 잘 부탁해요", "Sora", "오늘 시작했어요. 슬라임은 어디서 잡아요?"},
        {"빛의 요새 세금 얘기", "Rowan", "상점 세금 5%면 괜찮은 편이에요."},
        {"같이 사냥하실 분", "", "저녁 8시에 들판에서 만나요."},
        {"톱니 팝니다", "하람", "낡은 톱니 20개 있어요. 귓속말 주세요."},
        {"길드원 모집", "Rowan", "서리 군단에서 길드원 구해요. 레벨 10 이상."},
        {"요새전 후기", "Mira", "달빛이 졌지만 재미있었어요."},
        {"변신 뽑기 꿀팁", "하람", "열 번 뽑기가 이득이에요."},
        {"잃어버린 검 찾아요", "", "대장간 앞에서 떨어뜨렸어요."},
        {"서버 점검 언제예요?", "Sora", "공지 보신 분 알려 주세요."},
        {"E-BODY 강화 질문", "Mira", "룬은 어떤 순서로 끼워요?"},
        {"대장간 수리비", "Rowan", "검 수리에 120 DN 들어요."},
        {"반가워요 여러분", "하람", "오늘도 좋은 하루 보내세요!"},
    };
    // The oldest first into the list's end, so the newest stands first.
    int64_t age = static_cast<int64_t>(std::size(seeds)) * 3600;
    for (const Seed& s : seeds) {
        FakePost p;
        p.id = c.nextPostId++;
        p.title = s.title;
        p.author = *s.author ? s.author : own;
        p.body = s.body;
        p.time = now - age;
        age -= 3600;
        c.posts.insert(c.posts.begin(), p);
    }
    // The guild houses of the place: one rented by 달빛, one by 서리 군단 (2 days 5 hours left), three free.
    c.houses = {
        {1, 1, "은빛 저택", 60000, 302, "달빛", w.tick + 10u * 86400u * ticksPerSecond},
        {2, 2, "서리 별장", 40000, 301, "서리 군단", w.tick + (2u * 86400u + 5u * 3600u) * ticksPerSecond},
        {3, 2, "호숫가 집", 40000, 0, "", 0},
        {4, 3, "작은 오두막", 20000, 0, "", 0},
        {5, 3, "들판의 집", 20000, 0, "", 0},
    };
}

int32_t boardPages(const FakeCommunity& c) {
    return std::max<int32_t>(1, (static_cast<int32_t>(c.posts.size()) + postsPerPage - 1) / postsPerPage);
}

uint8_t postFlags(const FakeWorld& w, const FakePost& p) {
    uint8_t flags = p.author == ownName(w) ? 3 : 0;  // the own posts may be edited and deleted
    if (p.edited) flags |= 4;
    return flags;
}

void putPostHead(std::vector<uint8_t>& p, const FakeWorld& w, const FakePost& post) {
    packetPutU32(p, static_cast<uint32_t>(post.id));
    packetPutString(p, post.title);
    packetPutString(p, post.author);
    putHalves64(p, post.time);
    p.push_back(postFlags(w, post));
}

void sendBoardPage(Peer& peer, FakeWorld& w, std::vector<uint8_t>& out) {
    FakeCommunity& c = w.community;
    c.boardPage = std::clamp(c.boardPage, 1, boardPages(c));
    std::vector<uint8_t> p{1};
    packetPutU16(p, 0);  // kind 0: the players' texts as written
    packetPutString(p, boardName);
    p.push_back(1);  // everybody may write here
    packetPutU32(p, static_cast<uint32_t>(c.boardPage));
    packetPutU32(p, static_cast<uint32_t>(boardPages(c)));
    packetPutU32(p, 0);  // reserved
    const size_t first = static_cast<size_t>(c.boardPage - 1) * postsPerPage;
    const size_t count = std::min<size_t>(postsPerPage, c.posts.size() - std::min(first, c.posts.size()));
    p.push_back(static_cast<uint8_t>(count));
    std::string ids;
    for (size_t i = first; i < first + count; ++i) {
        putPostHead(p, w, c.posts[i]);
        ids += " " + std::to_string(c.posts[i].id);
    }
    peer.seal(msg::BoardReply, p, out);
    logLine("event board page " + std::to_string(c.boardPage) + " of " + std::to_string(boardPages(c)) + " posts" +
            ids);
}

void sendPost(Peer& peer, const FakeWorld& w, const FakePost& post, std::vector<uint8_t>& out) {
    std::vector<uint8_t> p{2};
    putPostHead(p, w, post);
    packetPutString(p, post.body);
    peer.seal(msg::BoardReply, p, out);
    logLine("event board post " + std::to_string(post.id) + " flags " + std::to_string(postFlags(w, post)));
}

FakePost* findPost(FakeCommunity& c, int32_t id) {
    for (FakePost& p : c.posts)
        if (p.id == id) return &p;
    return nullptr;
}

// A title of 1 to 60 bytes and a body of 1 to 1000, as the board takes them.
bool postFits(const std::string& title, const std::string& body) {
    return !title.empty() && title.size() <= titleMost && !body.empty() && body.size() <= bodyMost;
}

void answerBoard(Peer& peer, FakeWorld& w, kovrane::PacketReader& r, std::vector<uint8_t>& out) {
    FakeCommunity& c = w.community;
    const uint8_t sub = r.readU8();
    if (!c.boardOpen) {
        logLine("event board not open " + std::to_string(sub));
        return;
    }
    switch (sub) {
    case 0:
        c.boardOpen = false;
        logLine("event board closed");
        return;
    case 1:
        c.boardPage = static_cast<int32_t>(std::min<uint32_t>(r.readU32(), 1000000));
        sendBoardPage(peer, w, out);
        return;
    case 2: {
        const int32_t id = static_cast<int32_t>(r.readU32());
        if (const FakePost* post = findPost(c, id)) return sendPost(peer, w, *post, out);
        logLine("event board no post " + std::to_string(id));
        systemLine(peer, "지워진 글이에요", out);
        sendBoardPage(peer, w, out);
        return;
    }
    case 3: {
        FakePost post;
        post.title = r.readString();
        post.body = r.readString();
        if (!postFits(post.title, post.body)) {
            logLine("event board write refused " + std::to_string(post.title.size()) + " " +
                    std::to_string(post.body.size()));
            systemLine(peer, "제목과 내용을 써 주세요", out);
            sendBoardPage(peer, w, out);
            return;
        }
        post.id = c.nextPostId++;
        post.author = ownName(w);
        post.time = static_cast<int64_t>(std::time(nullptr));
        c.posts.insert(c.posts.begin(), post);
        c.boardPage = 1;
        logLine("event board written " + std::to_string(post.id) + " posts " + std::to_string(c.posts.size()));
        sendBoardPage(peer, w, out);
        return;
    }
    case 4: {
        const int32_t id = static_cast<int32_t>(r.readU32());
        FakePost* post = findPost(c, id);
        if (!post || post->author != ownName(w)) {
            logLine("event board delete refused " + std::to_string(id));
            systemLine(peer, "내가 쓴 글만 지울 수 있어요", out);
        } else {
            std::erase_if(c.posts, [&](const FakePost& p) { return p.id == id; });
            logLine("event board deleted " + std::to_string(id) + " posts " + std::to_string(c.posts.size()));
        }
        sendBoardPage(peer, w, out);
        return;
    }
    case 5: {
        const int32_t id = static_cast<int32_t>(r.readU32());
        const std::string title = r.readString();
        const std::string body = r.readString();
        FakePost* post = findPost(c, id);
        if (!post) {
            logLine("event board edit refused " + std::to_string(id) + " gone");
            systemLine(peer, "지워진 글이에요", out);
        } else if (post->author != ownName(w) || !postFits(title, body)) {
            logLine("event board edit refused " + std::to_string(id));
            systemLine(peer, post->author != ownName(w) ? "내가 쓴 글만 고칠 수 있어요" : "제목과 내용을 써 주세요", out);
            sendPost(peer, w, *post, out);  // the post as it stands ends the client's editing
        } else {
            post->title = title;
            post->body = body;
            post->edited = true;
            logLine("event board edited " + std::to_string(id));
            sendPost(peer, w, *post, out);
        }
        sendBoardPage(peer, w, out);
        return;
    }
    default: logLine("event board unknown " + std::to_string(sub)); return;
    }
}

// --- guild houses ---

constexpr int16_t rentDays = 7, mostDays = 28;
constexpr uint32_t dayTicks = 86400u * ticksPerSecond;

uint32_t secondsLeft(const FakeWorld& w, const FakeHouse& h) {
    return h.renterId && h.expiresTick > w.tick ? (h.expiresTick - w.tick) / ticksPerSecond : 0;
}

bool holdsFortress(const FakeWorld& w) {
    const uint32_t guild = w.social.guildId;
    return guild && std::any_of(w.trade.fortresses.begin(), w.trade.fortresses.end(),
                                [&](const FakeFortress& f) { return f.ownerId == guild; });
}

// A house whose rent has run out is free again.
void freeExpiredHouses(FakeWorld& w) {
    for (FakeHouse& h : w.community.houses)
        if (h.renterId && h.expiresTick <= w.tick) h.renterId = 0, h.renter.clear(), h.expiresTick = 0;
}

void sendHouses(Peer& peer, FakeWorld& w, std::vector<uint8_t>& out) {
    freeExpiredHouses(w);
    const FakeSocial& s = w.social;
    const uint8_t flags = static_cast<uint8_t>((s.guildId ? 1 : 0) | (s.guildId && ownGuildRank(w) == 2 ? 2 : 0) |
                                               (holdsFortress(w) ? 4 : 0));
    std::vector<uint8_t> p{1, flags};
    packetPutString(p, s.guildName);
    putHalves64(p, s.guildId ? w.trade.legionFunds : 0);
    packetPutU16(p, static_cast<uint16_t>(rentDays));
    packetPutU16(p, static_cast<uint16_t>(mostDays));
    p.push_back(static_cast<uint8_t>(w.community.houses.size()));
    std::string line;
    for (const FakeHouse& h : w.community.houses) {
        p.push_back(h.id);
        p.push_back(h.size);
        packetPutString(p, h.name);
        putHalves64(p, h.price);
        const bool own = h.renterId && h.renterId == s.guildId;
        p.push_back(static_cast<uint8_t>((h.renterId ? 1 : 0) | (own ? 2 : 0)));
        packetPutString(p, h.renter);
        packetPutU32(p, secondsLeft(w, h));
        line += " " + std::to_string(h.id) + (h.renterId ? (own ? "=own" : "=rented") : "=free");
    }
    peer.seal(msg::GuildHouseReply, p, out);
    logLine("event guildhouse list flags " + std::to_string(flags) + " funds " +
            std::to_string(s.guildId ? w.trade.legionFunds : 0) + line);
}

// Why a rent (renew false) or an extension of house h is refused; empty when it may go ahead.
std::string houseRefusal(const FakeWorld& w, const FakeHouse& h, bool renew) {
    const FakeSocial& s = w.social;
    const bool anyOwn = std::any_of(w.community.houses.begin(), w.community.houses.end(),
                                    [&](const FakeHouse& each) { return s.guildId && each.renterId == s.guildId; });
    if (!s.guildId) return "길드에 들어가야 빌릴 수 있어요";
    if (ownGuildRank(w) != 2) return "길드장만 빌리거나 늘릴 수 있어요";
    if (renew) {
        if (h.renterId != s.guildId) return "우리 길드 하우스가 아니에요";
        if (secondsLeft(w, h) + rentDays * 86400u > mostDays * 86400u) return "기간은 28일까지 미리 낼 수 있어요";
    } else {
        if (h.renterId) return "다른 길드가 빌린 하우스예요";
        if (holdsFortress(w)) return "포트리스를 가진 길드는 못 빌려요";
        if (anyOwn) return "우리 길드는 이미 하우스가 있어요";
    }
    if (w.trade.legionFunds < h.price) return "길드 창고 돈이 모자라요";
    return "";
}

void answerGuildHouse(Peer& peer, FakeWorld& w, kovrane::PacketReader& r, std::vector<uint8_t>& out) {
    FakeCommunity& c = w.community;
    const uint8_t sub = r.readU8();
    if (!c.houseOpen) {
        logLine("event guildhouse not open " + std::to_string(sub));
        return;
    }
    if (sub == 0) {
        c.houseOpen = false;
        logLine("event guildhouse closed");
        return;
    }
    if (sub != 2 && sub != 3) {
        logLine("event guildhouse unknown " + std::to_string(sub));
        return;
    }
    const bool renew = sub == 3;
    const uint8_t id = r.readU8();
    freeExpiredHouses(w);
    auto it = std::find_if(c.houses.begin(), c.houses.end(), [&](const FakeHouse& h) { return h.id == id; });
    const std::string what = renew ? "renew " : "rent ";
    const std::string refusal = it == c.houses.end() ? "없는 하우스예요" : houseRefusal(w, *it, renew);
    if (!refusal.empty()) {
        logLine("event guildhouse " + what + std::to_string(id) + " refused " + refusal);
        systemLine(peer, refusal, out);
    } else {
        FakeHouse& h = *it;
        w.trade.legionFunds -= static_cast<uint32_t>(h.price);
        if (renew) {
            h.expiresTick += rentDays * dayTicks;
        } else {
            h.renterId = w.social.guildId;
            h.renter = w.social.guildName;
            h.expiresTick = w.tick + rentDays * dayTicks;
        }
        logLine("event guildhouse " + what + std::to_string(id) + " funds " + std::to_string(w.trade.legionFunds) +
                " left " + std::to_string(secondsLeft(w, h)));
        systemLine(peer, h.name + (renew ? " 기간을 7일 늘렸어요" : "을(를) 7일 빌렸어요"), out);
    }
    sendHouses(peer, w, out);
}

// --- friend invitation ---

struct InviteFriend {
    const char* name;
    const char* code;
    uint8_t reached;  // milestone bits
    int16_t tickets;
};
// The friends the own character invited; Mira is nobody's yet, so her code is the one to enter.
constexpr InviteFriend invitedFriends[] = {{"Rowan", "KV-1001", 0b011, 5}, {"Sora", "KV-1003", 0b001, 2},
                                           {"하람", "KV-1004", 0b111, 10}};
const char* const miraCode = "KV-1002";
struct InviteMilestone {
    int16_t level, inviterTickets, inviteeTickets;
};
constexpr InviteMilestone inviteMilestones[] = {{10, 2, 1}, {20, 3, 2}, {30, 5, 3}};
constexpr int16_t enterTickets = 3, inviteLevelLimit = 30, inviteDayLimit = 7, friendLimit = 20;

std::string ownCode() { return "KV-" + std::to_string(ownId); }

void sendInviteData(Peer& peer, FakeWorld& w, const Options& o, std::vector<uint8_t>& out) {
    FakeCommunity& c = w.community;
    using Mode = FakeCommunity::InviteMode;
    if (c.inviteMode == Mode::silent) {
        logLine("event invite data silent");
        return;
    }
    if (c.inviteMode == Mode::busy || c.inviteMode == Mode::busyOnce || c.inviteMode == Mode::closed) {
        const bool closed = c.inviteMode == Mode::closed;
        peer.seal(msg::FriendInviteReply, {1, static_cast<uint8_t>(closed ? 0 : 2)}, out);
        logLine(std::string("event invite data ") + (closed ? "closed" : "busy"));
        if (c.inviteMode == Mode::busyOnce) c.inviteMode = Mode::open;
        return;
    }
    std::vector<uint8_t> p{1, 1};
    packetPutString(p, ownCode());
    p.push_back(c.enteredCode.empty() && w.level < inviteLevelLimit ? 1 : 0);
    packetPutString(p, c.enteredCode);
    packetPutU16(p, static_cast<uint16_t>(enterTickets));
    packetPutU16(p, static_cast<uint16_t>(inviteLevelLimit));
    packetPutU16(p, static_cast<uint16_t>(inviteDayLimit));
    p.push_back(static_cast<uint8_t>(std::size(inviteMilestones)));
    for (const InviteMilestone& m : inviteMilestones) {
        packetPutU16(p, static_cast<uint16_t>(m.level));
        packetPutU16(p, static_cast<uint16_t>(m.inviterTickets));
        packetPutU16(p, static_cast<uint16_t>(m.inviteeTickets));
    }
    packetPutU16(p, static_cast<uint16_t>(friendLimit));
    packetPutU16(p, static_cast<uint16_t>(std::size(invitedFriends)));
    p.push_back(static_cast<uint8_t>(std::size(invitedFriends)));
    uint32_t earned = 0;
    for (const InviteFriend& f : invitedFriends) {
        packetPutString(p, f.name);
        p.push_back(f.reached);
        packetPutU16(p, static_cast<uint16_t>(f.tickets));
        earned += static_cast<uint32_t>(f.tickets);
    }
    packetPutU32(p, earned);
    putHalves64(p, std::max<int32_t>(0, w.gacha.tickets));  // the draw tickets are the gacha's
    packetPutString(p, "http://" + o.contentServer + "/invite?code=" + ownCode());
    packetPutString(p, "같이 모험해요! 초대 코드 {code}를 넣으면 뽑기권을 받아요 {url}");
    packetPutString(p, "一起来冒险吧！输入邀请码 {code} 就能领取抽取券 {url}");
    peer.seal(msg::FriendInviteReply, p, out);
    logLine("event invite data sent code " + ownCode() + " friends " + std::to_string(std::size(invitedFriends)) +
            " earned " + std::to_string(earned) + " tickets " + std::to_string(w.gacha.tickets));
}

// The result code of an entered code (1 accepted) and its value.
std::pair<uint16_t, uint32_t> enterInviteCode(FakeWorld& w, const std::string& code) {
    FakeCommunity& c = w.community;
    if (!c.enteredCode.empty()) return {6, 0};
    if (w.level >= inviteLevelLimit) return {7, 0};
    if (code == ownCode()) return {3, 0};
    for (const InviteFriend& f : invitedFriends)
        if (code == f.code) return {13, 0};  // invited by the own character: not the other way round too
    if (code != miraCode) return {2, 0};
    c.enteredCode = code;
    w.gacha.tickets += enterTickets;
    return {1, static_cast<uint32_t>(enterTickets)};
}

void answerInvite(Peer& peer, FakeWorld& w, const Options& o, kovrane::PacketReader& r, std::vector<uint8_t>& out) {
    const uint8_t sub = r.readU8();
    if (sub == 1) return sendInviteData(peer, w, o, out);
    if (sub != 2) {
        logLine("event invite unknown " + std::to_string(sub));
        return;
    }
    const std::string code = r.readString();
    const auto [result, value] = enterInviteCode(w, code);
    std::vector<uint8_t> p{2};
    packetPutU16(p, result);
    packetPutU32(p, value);
    peer.seal(msg::FriendInviteReply, p, out);
    logLine("event invite code " + code + " result " + std::to_string(result) + " value " + std::to_string(value) +
            " tickets " + std::to_string(w.gacha.tickets));
}

// --- customer support ---

constexpr uint32_t agentDelayTicks = 3 * ticksPerSecond;
constexpr uint32_t lateTicks = 11 * ticksPerSecond;  // past the 10 s a client still takes an answer in
constexpr size_t supportTextMost = 500;               // characters
const char* const agentAnswers[] = {
    "문의 고마워요. 확인해 볼게요, 잠시만 기다려 주세요.",
    "확인했어요. 다시 접속하면 해결될 거예요.",
    "더 궁금한 점이 있으면 말씀해 주세요.",
};

size_t utf8Characters(const std::string& text) {
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char ch) {
        return (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    }));
}

// The conversation with its token and the operator's greeting, made at the first support request.
void startConversation(FakeCommunity& c) {
    if (!c.supportToken.empty()) return;
    std::random_device random;
    uint8_t bytes[16];
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
    c.supportToken = kovrane::toHex(bytes, sizeof bytes) + "." + kovrane::toHex(bytes, 4);
    c.supportMessages.push_back({c.nextSupportId++, true, static_cast<int64_t>(std::time(nullptr)),
                                 "안녕하세요, 고객센터예요. 무엇을 도와드릴까요?"});
}

// Sealed now, or held back until the late answer's tick.
void answerSupport(Peer& peer, FakeWorld& w, uint8_t opcode, const std::vector<uint8_t>& payload,
                   const std::string& what, std::vector<uint8_t>& out) {
    FakeCommunity& c = w.community;
    if (c.supportLate) {
        c.supportLate = false;
        c.delayed.push_back({w.tick + lateTicks, opcode, payload, what});
        logLine("event support late " + what);
        return;
    }
    peer.seal(opcode, payload, out);
}

void answerSupportEntry(Peer& peer, FakeWorld& w, const Options& o, std::vector<uint8_t>& out) {
    FakeCommunity& c = w.community;
    std::vector<uint8_t> p{c.supportEntry};
    const char* what = c.supportEntry == 1 ? "web" : c.supportEntry == 2 ? "later" : c.supportEntry == 3 ? "chat"
                                                                                                          : "closed";
    if (c.supportEntry == 1) {
        startConversation(c);
        packetPutString(p, "http://" + o.contentServer + "/kf?t=" + c.supportToken);
    }
    logLine(std::string("event support entry ") + what);
    answerSupport(peer, w, msg::SupportEntryReply, p, std::string("entry ") + what, out);
}

void answerSupportChat(Peer& peer, FakeWorld& w, kovrane::PacketReader& r, std::vector<uint8_t>& out) {
    FakeCommunity& c = w.community;
    const uint8_t mode = r.readU8();
    const std::string token = r.readString();
    const int32_t lastId = static_cast<int32_t>(r.readU32());
    const std::string text = mode == 2 ? r.readString() : std::string();
    uint8_t error = c.supportError;
    c.supportError = 0;
    if (!error && mode == 2) {
        if (text.find_first_not_of(" \t\r\n") == std::string::npos) error = 5;
        else if (utf8Characters(text) > supportTextMost) error = 4;
    }
    if (error) {
        logLine("event support error " + std::to_string(mode) + " " + std::to_string(error));
        answerSupport(peer, w, msg::SupportChatReply, {2, mode, error}, "error", out);
        return;
    }
    startConversation(c);
    uint8_t flags = 1;  // the operator is on duty
    if (mode == 2) {
        const int32_t id = c.nextSupportId++;
        c.supportMessages.push_back({id, false, static_cast<int64_t>(std::time(nullptr)), text});
        c.agentDue.push_back(w.tick + agentDelayTicks);
        flags |= 4;
        logLine("event support sent " + std::to_string(id) + " " + std::to_string(text.size()) + " bytes");
    }
    // Another token (none yet, or an old conversation's) gets the whole conversation.
    const int32_t from = token == c.supportToken ? lastId : 0;
    std::vector<uint8_t> p{1, flags};
    packetPutString(p, c.supportToken);
    packetPutU32(p, static_cast<uint32_t>(c.nextSupportId - 1));
    uint16_t count = 0;
    for (const FakeSupportMessage& m : c.supportMessages) count += m.id > from;
    packetPutU16(p, count);
    for (const FakeSupportMessage& m : c.supportMessages) {
        if (m.id <= from) continue;
        packetPutU32(p, static_cast<uint32_t>(m.id));
        p.push_back(m.fromAgent ? 1 : 0);
        putHalves64(p, m.time);
        packetPutString(p, m.text);
    }
    logLine("event support " + std::string(mode == 2 ? "send" : "fetch") + " after " + std::to_string(from) +
            " messages " + std::to_string(count) + " last " + std::to_string(c.nextSupportId - 1) +
            (token == c.supportToken ? "" : " new token"));
    answerSupport(peer, w, msg::SupportChatReply, p, mode == 2 ? "send" : "fetch", out);
}

}  // namespace

bool answerCommunityChat(Peer& peer, Session& s, const std::string& text, std::vector<uint8_t>& out) {
    FakeWorld& w = s.world;
    FakeCommunity& c = w.community;
    makeCommunity(w);
    if (text == "/board") {
        c.boardOpen = true;
        c.boardPage = 1;
        sendBoardPage(peer, w, out);
        return true;
    }
    if (text == "/board close") {
        if (c.boardOpen) peer.seal(msg::BoardReply, {3}, out);
        c.boardOpen = false;
        logLine("event board closed by the server");
        return true;
    }
    if (text == "/guildhouse") {
        c.houseOpen = true;
        sendHouses(peer, w, out);
        return true;
    }
    if (text == "/guildhouse close") {
        if (c.houseOpen) peer.seal(msg::GuildHouseReply, {3}, out);
        c.houseOpen = false;
        logLine("event guildhouse closed by the server");
        return true;
    }
    using Mode = FakeCommunity::InviteMode;
    static const std::pair<const char*, Mode> inviteWords[] = {{"/friendinvite open", Mode::open},
                                                               {"/friendinvite busy", Mode::busy},
                                                               {"/friendinvite busy once", Mode::busyOnce},
                                                               {"/friendinvite silent", Mode::silent},
                                                               {"/friendinvite closed", Mode::closed}};
    for (const auto& [word, mode] : inviteWords)
        if (text == word) {
            c.inviteMode = mode;
            logLine("event invite mode " + text.substr(14));
            return true;
        }
    static const std::pair<const char*, uint8_t> entryWords[] = {
        {"/support web", 1}, {"/support later", 2}, {"/support chat", 3}, {"/support closed", 0}};
    for (const auto& [word, entry] : entryWords)
        if (text == word) {
            c.supportEntry = entry;
            logLine("event support mode " + text.substr(9));
            return true;
        }
    if (text == "/support late") {
        c.supportLate = true;
        logLine("event support mode late");
        return true;
    }
    // A test sends what it held back as soon as the client has stopped waiting, instead of waiting the 11 s.
    if (text == "/support release") {
        for (FakeDelayed& d : c.delayed) d.dueTick = w.tick;
        logLine("event support mode release");
        return true;
    }
    if (text.rfind("/support error ", 0) == 0) {
        const int code = std::atoi(text.c_str() + 15);
        if (code < 1 || code > 255) return false;
        c.supportError = static_cast<uint8_t>(code);
        logLine("event support mode error " + std::to_string(code));
        return true;
    }
    return false;
}

bool answerCommunityRequest(Peer& peer, Session& s, const Options& o, uint8_t opcode,
                            const std::vector<uint8_t>& payload, std::vector<uint8_t>& out) {
    FakeWorld& w = s.world;
    if (!w.entered) return false;
    if (opcode != msg::BoardRequest && opcode != msg::GuildHouseRequest && opcode != msg::FriendInviteRequest &&
        opcode != msg::SupportEntryRequest && opcode != msg::SupportChatRequest)
        return false;
    makeCommunity(w);
    kovrane::PacketReader r(payload.data(), payload.size());
    switch (opcode) {
    case msg::BoardRequest: answerBoard(peer, w, r, out); break;
    case msg::GuildHouseRequest: answerGuildHouse(peer, w, r, out); break;
    case msg::FriendInviteRequest: answerInvite(peer, w, o, r, out); break;
    case msg::SupportEntryRequest: answerSupportEntry(peer, w, o, out); break;
    default: answerSupportChat(peer, w, r, out); break;
    }
    return true;
}

void communityStep(Peer& peer, Session& s, std::vector<uint8_t>& out) {
    FakeWorld& w = s.world;
    FakeCommunity& c = w.community;
    if (!w.entered) return;
    // The operator answers each sent message once its time has come, in the order they came.
    while (!c.agentDue.empty() && c.agentDue.front() <= w.tick) {
        c.agentDue.erase(c.agentDue.begin());
        const int32_t id = c.nextSupportId++;
        const char* text = agentAnswers[std::min<size_t>(static_cast<size_t>(c.agentAnswers++),
                                                         std::size(agentAnswers) - 1)];
        c.supportMessages.push_back({id, true, static_cast<int64_t>(std::time(nullptr)), text});
        logLine("event support answer " + std::to_string(id));
    }
    for (size_t i = 0; i < c.delayed.size();) {
        if (c.delayed[i].dueTick > w.tick) {
            ++i;
            continue;
        }
        peer.seal(c.delayed[i].opcode, c.delayed[i].payload, out);
        logLine("event support late answer sent " + c.delayed[i].what);
        c.delayed.erase(c.delayed.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

std::string requestLogHex(uint8_t opcode, const std::vector<uint8_t>& payload) {
    if (opcode != msg::SupportChatRequest || payload.size() < 3)
        return kovrane::toHex(payload.data(), payload.size());
    std::vector<uint8_t> shown = payload;
    const size_t length = std::min<size_t>(static_cast<size_t>(payload[1] | payload[2] << 8), payload.size() - 3);
    std::fill(shown.begin() + 3, shown.begin() + 3 + static_cast<std::ptrdiff_t>(length), '*');
    return kovrane::toHex(shown.data(), shown.size());
}

}  // namespace fakegame
