// The fake game server of the test world.
//
//   kovrane_fakegame [--port N] [--server-list 0|1] [--log FILE] [--key main|spare|changed|low-order]
//                    [--greet N] [--fault busy|busy-at-once|silent|close|bad-tag|bad-length|flood|split|big|hangup|
//                             garbage]
//                    [--login RESULT|none] [--characters LIST] [--version STATE] [--create-result N]
//                    [--busy-after-login 1] [--world 0|1] [--refusal run|refused|position] [--refuse-every N]
//                    [--auto-hunt consent|refuse|silent] [--hunt 0|1] [--hunt-check SECONDS]
//                    [--endless-supplies 1] [--inventory off|narrow|wide] [--vitals-every SECONDS]
//                    [--bag-tools off|direct|accepted] [--content-server HOST:PORT] [--clock YYYY-MM-DDTHH:MM:SS]
//
// Listens on 127.0.0.1 (port 0 picks a free one), prints "port N" and the public
// keys it answers with, then serves every connection on a thread of its own. It also
// answers on every other port of the client's built-in server list for base port N,
// so every server the client lists answers (--server-list 0: port N only), and prints
// one "also N" line for each. Every request it opens is logged as "request OPCODE
// HEX-PAYLOAD" (the support conversation's token masked as '*' bytes); what happens to a connection is logged as
// "event ...".
//
// Login scenario: by default LoginRequest is answered with a LoginReply of result 1 for
// the test world's account ("tester", password "test1234") and 0 (wrong password) for any
// other, and the account starts with two sample characters. --login RESULT answers every
// account with that result instead, --login none answers no request at all. The characters
// are given with --characters "name[:class[:level]][!],..." ("!" = under inspection). A
// VersionNotice of the given state goes before the reply when --version is set.
// RollAbilitiesRequest gets an AbilityRollReply of 10 + class, 11, 12, 13, 14;
// CreateCharacterRequest and DeleteCharacterRequest change the list and get a LoginReply
// (creation: 4 for a name outside the name rule, 2 for a name in use, 3 for a fourth character,
// else 1, or --create-result);
// EnterGameRequest gets an EnterWorldNotice (own id 1000, map 1).
//
// World scenario (--world 0 turns it off, leaving the entry alone): the entry is
// followed by TalkableMonstersNotice, BlockedCellsNotice, a PkStateNotice and a
// CentreTextNotice, then an EntitySnapshotNotice every 100 ms with a server tick: the
// own character (1000), another player pacing, monsters wandering near home (one of
// them talkable), an NPC, a floor item and money. Every WalkStepReport and
// RunStepReport gets a StepReply for its last cell (a report whose first cell is more than two
// cells from the server's own cell, one sent before a trip was heard of, gets a MoveRefusedNotice
// on the server's cell); with --refuse-every N every Nth
// report gets the --refusal instead: "run" a StepReply with the run flag and answered
// x -1, "refused" a MoveRefusedNotice, "position" a PositionNotice, both back on the
// cell before. AttackRequest on a monster takes 20 HP with an AttackNotice (the monster
// strikes back); at 0 HP it lies dead for 1 s, then EntityGoneNotice, and it comes back
// 5 s later. PickUpRequest removes a floor item with EntityGoneNotice; PkModeRequest
// answers with the own PkStateNotice and a CentreTextNotice. World events are logged as
// "event world", "event step X Y", "event refused X Y", "event placed X Y", "event run
// cut X Y", "event kill ID", "event gone ID", "event pickup ID", "event pk on|off".
// AutoHuntRequest in the world: with --auto-hunt consent (the default) "on" is answered
// with EventNotice 31 of kind 1, "refuse" answers it with kind 2, "silent" answers nothing;
// "off" is confirmed with kind 0 unless silent. Logged as "event autohunt on|off
// consented|refused|confirmed|unanswered".
//
// Hunting scenario (--hunt 1, with the world): six more monsters round the own character;
// a kill (by a blow or a psionic) also sends EventNotice 3 (experience) with the raised
// CharacterStatusNotice ("event level N" when a level fills) and drops an item and money beside
// the body ("event drop ITEM MONEY"); a pick-up puts the item into the bag (onto a stack of its
// kind) with EventNotice 4 and the inventory, or the money into the purse with EventNotice 10 (the
// amount) and the status; with the bag full it answers EventNotice 5 and the item stays ("event
// pickup refused ID").
//
// Supplies: the entry also brings an ItemTableNotice with small and big HP potions (901,
// 902), a PP potion (903), SP food (904) and a sword (905), an InventoryNotice with them in
// bag cells 0..3 and the sword worn, and a CharacterStatusNotice. A monster's strike back
// that hits takes 3 HP and a cast its PP; every 3 s HP and PP come back by 2, and stamina falls
// by 3 after steps and comes back by 5 at rest; each change goes out in the status.
// UseItemRequest on a supply's cell (in the inventory scenario too) restores its values and
// answers with the bag and the status ("event use CELL ID"; "event use refused CELL" for a cell
// without one, "event use refused CELL dead" while the character is dead); --endless-supplies 1 leaves the bag as it was, for long runs. --hunt-check S sends a HuntCheckNotice naming a
// live monster S seconds (in tenths) after the entry ("event hunt check ID"); an AttackRequest on it ends
// the check with a HuntCheckNotice of target 0 ("event hunt check passed").
// Every 10 s in the world (--vitals-every S; 0: only then) and at every AutoHuntRequest the own values
// and the bag are logged: "event vitals hp H/MAX pp P/MAX sp S/MAX bag ID:COUNT ...".
//
// The server's clock (Clock.cpp): the local time given with --clock, else the machine's, running on; "/clock N" in
// the chat moves it on N seconds ("event clock moved N now SECONDS"). The daily check-in's day is the clock's day:
// its data counts the seconds to the clock's midnight, where a new day starts ("event daily new day KEY"). The
// bosses of the boss grounds stand on their den cells, sent only to a character near them; a killed boss stands
// again 5 (큰 늑대) or 10 (얼음 거인, fallen at the entry) minutes of the clock after its death, and the ground list
// tells the seconds left ("event boss down GROUND back in SECONDS", "event boss up GROUND").
//
// Weight: every InventoryNotice (and the entry's CombatValuesNotice) carries the weight of the bag and the worn
// items, each item weighing what the weight byte of its item table row says, against a limit of 400.
//
// Boosts: the entry and every map change bring a BuffListNotice (double EXP and better drops, running; their
// time runs on across map changes); SlotActionRequest
// renews the boost it names, or answers a psionic buff with a BuffNotice of 30 s ("event slot action C I").
// A charm (item 702) is worn with 3 uses and loses one every 20 s; the inventory without it is the charm used
// up ("event charm used up").
//
// Inventory (--inventory off|narrow|wide): the entry also brings leather armour (910, wear 3, bag cell 5) and seven
// stones (911, cell 6), a BagSizeNotice of 4 rows with one more on offer for 1000 DN and an InventoryNotice in that
// width (wide: EventNotice 177 first). UseItemRequest wears the armour into slot 1, takes a worn item off into the
// first free cell or drinks a supply; a wear or take-off also sends the status and the status sheet with the new
// defence (10, 15 with the armour); MoveItemRequest moves between bag cells or swaps worn slots; DropItemRequest
// takes the count off a cell; each answers with the InventoryNotice ("event wear|takeoff|use|move|drop ...", or
// "... refused ..."). BagExpandRequest opens a row: EventNotice 170 and the BagSizeNotice ("event expand ROWS").
//
// Bag tools (--bag-tools off|direct|accepted): see BagTools.cpp. The entry offers the tools and puts junk to sell into
// the bag; a sale is answered with the sold pieces and the DN (direct) or accepted with EventNotice 206 and ended
// by the client's sub-command 5 (accepted); a sort is left unanswered.
//
// Transformation gacha (Gacha.cpp): GachaRequest is answered with a six-grade state of twelve transformations and 30
// tickets, scripted draws (the first ten bring the legend 501 and the myth 601), syntheses of four (grade 1 always,
// the others in turn), wearing and keeping the own look (with the own EntityGearNotice) and refusals; "/tickets [N]"
// and "/gacha open|closed|three|six|sim" in the chat (three: the three-grade form of the state; sim: a simulation
// summary). Logged as "event gacha state|draw|synthesis|wear|keep look|refused ...".
//
// Runes (Runes.cpp): "/runes" puts the rune materials into the bag and sends the rune data; RuneRequest puts runes
// in, takes them out, identifies, synthesises, opens a slot, decomposes, exchanges and opens boxes, each cost taken
// from the money, every bag rune checked by its fingerprint. Logged as "event rune WHAT money M bag B ring R" or
// "event rune SUB refused CODE VALUE".
//
// Another player's equipment (EquipView.cpp): the entry tells the visibility switch; EquipmentViewRequest views
// Rowan (1001) or is refused (Mira 1002, who hides it, after "/gear"; anything else out of sight; within 1 s too
// soon), and the switch is answered with its new state. "/gear" sends EntityGearNotice for the players in view
// (Rowan with a transformation look), "/identify" IdentifyWindowNotice, "/refine" and "/refine result"
// RefineResultNotice. Logged as "event equipview ...", "event gear ID look L scale S", "event identify|refine ...".
//
// Chat, party and guild (Social.cpp): typed lines come back on their channel (a whisper on channel 5 with the
// receiver's name); "/chatall" sends a line on every channel, "/party" a party of three, "/invite [guild]" Rowan's
// invitation, "/guild" the own guild 서리 군단, "/noguild [strict|off]" the creation offer, "/tags" the tags of the
// players in view. PartyRequest and GuildRequest are answered with the lists, data, tags and event codes a real
// server sends; founding a guild takes its cost from the money. Logged as "event party list ...", "event guild
// data|tag|created|offer ...", "event invitation ...", "event social event CODE ...".
//
// Exchange, legion storage, trade notices and fortresses (Trade.cpp): the fortress list at the entry;
// ExchangeRequest answered with the state, own listings and settlement box (1), market pages of 52 generated
// listings (2), listing, withdrawing, buying and collecting with the DN and items moved; "/notown", "/sold" and
// "/expired" change the place and the own listings, "/nopages" leaves list requests unanswered. "/legion
// [leader|member]" opens the legion storage and LegionStorageRequest moves items and DN (refusals as TradeNotice
// codes 70, 71, 73, 26); "/traderq [withdraw]" is Rowan's trade request, and an accepted one is played to its end
// with Rowan's offer, the own puts, DN and confirmation and the items and DN changing hands; "/fortress [tax|date]"
// opens a window page, FortressRequest applies and sets rates and dates with announcements, "/war [end]" starts and
// ends 빛의 요새's war. Logged as "event exchange|legion|trade|fortress ...".
//
// Mail and shared storage (Mail.cpp): a mailbox of seven mails (counts at the entry); MailRequest lists, opens,
// takes, returns, deletes, discards and sends with the items and DN moved (refusals as TradeNotice codes 37, 39, 43,
// 13). "/shared" opens the shared storage; SharedStorageRequest puts, takes for its fee, deposits and sorts, and
// BagExpandRequest 2 buys six cells with the wide protocol. Logged as "event mail|shared ...".
//
// Posts board, guild houses, friend invitation and support (Community.cpp): "/board" opens the free board (pages of
// five; writing, editing and deleting the own posts), "/guildhouse" the place's guild houses (renting and extending
// with the guild storage's money); FriendInviteRequest answers the invitation data and entered codes ("/friendinvite
// busy|busy once|silent|closed|open" switch its data answers); SupportEntryRequest answers the support page on the
// content server of --content-server (127.0.0.1:8780 by default) with the conversation's token, or with "/support
// chat|later|closed" the in-game chat, try later or not open; SupportChatRequest fetches and sends, the operator
// answering 3 s later; "/support late" holds the next answer back 11 s ("/support release" sends it at
// once), "/support error N" answers the next conversation request with error N. Logged as "event board|guildhouse|invite|support ...".
//
// The game menu's switches (GameOptions.cpp): ChatRequest with an empty text and code 11/12 (whispers allowed or
// refused), 13/14 (chat language), 15/16 (translation) and TradeRequest 22 (trade requests refused or not) are kept
// for the connection and logged as "event option CODE" and "event option trade refuse N". "/whisperme" is Rowan's
// whisper, held back while whispers are refused; "/traderq" brings no request while trade requests are refused.
// Logged as "event whisper [refused] Rowan", "event trade request refused Rowan".
//
// Faults: busy-at-once writes the busy frame as soon as a connection is accepted,
// before any hello, as a full server answers the status probe; busy answers the hello with the busy notice and keeps the connection
// open; silent never answers; close closes after the hello; bad-tag sends a good
// message, one with a flipped tag bit and another good one; bad-length sends a
// frame length of 0; flood sends 7000 messages; split writes the reply and the
// messages behind it in small pieces; big sends one frame of the largest length;
// hangup closes the connection right after the reply and its messages; garbage sends
// a frame of random bytes (a length that fits, then bytes no key sealed).

#include "FakeGame.h"

#include "net/Crypto.h"
#include "net/Messages.h"
#include "net/Packet.h"
#include "net/ServerList.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace fakegame {
namespace {

std::mutex g_logLock;
FILE* g_log = stdout;
Options g_options;

// Writes in pieces of growing size with pauses, so the client sees many segments.
bool writeSplit(kovrane::platform::Socket& s, const std::vector<uint8_t>& bytes) {
    size_t at = 0, piece = 1;
    while (at < bytes.size()) {
        size_t n = std::min(piece, bytes.size() - at);
        if (!s.sendAll(bytes.data() + at, n)) return false;
        at += n;
        piece = piece * 2 + 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

void waitForClose(Peer& peer) {
    uint8_t b[256];
    while (peer.socket.receive(b, sizeof b) > 0) {
    }
}

void serve(int fd) {
    Peer peer;
    peer.socket = kovrane::platform::Socket::adopt(fd);
    peer.socket.setNoDelay(true);
    const Options& o = g_options;
    if (o.fault == Fault::busyAtOnce) {
        const uint8_t busy[3] = {1, 0, kovrane::msg::ServerBusyNotice};
        peer.socket.sendAll(busy, sizeof busy);
        logLine("event busy at once");
    }
    uint8_t clientKey[32];
    if (!peer.readHello(clientKey)) {
        logLine("event bad hello");
        return;
    }
    logLine("event hello " + kovrane::toHex(clientKey, 32));
    if (o.fault == Fault::busyAtOnce) {
        waitForClose(peer);
        return;
    }
    switch (o.fault) {
        case Fault::busy: {
            const uint8_t busy[3] = {1, 0, kovrane::msg::ServerBusyNotice};
            peer.socket.sendAll(busy, sizeof busy);
            logLine("event busy");
            waitForClose(peer);
            return;
        }
        case Fault::silent:
            logLine("event silent");
            waitForClose(peer);
            return;
        case Fault::close:
            logLine("event close");
            return;
        default:
            break;
    }

    std::vector<uint8_t> out = peer.acceptHello(clientKey, firstKey(), secondKey(o.key));
    for (int i = 0; i < o.greet; ++i) peer.seal(kovrane::msg::EventNotice, eventNotice(1000 + i, i), out);
    switch (o.fault) {
        case Fault::badTag: {
            peer.seal(kovrane::msg::EventNotice, eventNotice(1, 1), out);
            size_t at = out.size();
            peer.seal(kovrane::msg::EventNotice, eventNotice(2, 2), out);
            out[at + 5] ^= 0x01;  // a ciphertext bit of the second message
            // The third takes the second's number: a client that skipped the bad frame would open it.
            peer.sendCounter--;
            peer.seal(kovrane::msg::EventNotice, eventNotice(3, 3), out);
            break;
        }
        case Fault::badLength:
            peer.seal(kovrane::msg::EventNotice, eventNotice(1, 1), out);
            out.insert(out.end(), {0, 0});
            break;
        case Fault::garbage: {
            const size_t length = 200;
            out.push_back(static_cast<uint8_t>(length));
            out.push_back(static_cast<uint8_t>(length >> 8));
            uint32_t state = 0x9E3779B9u;
            for (size_t i = 0; i < length; ++i) {
                state = state * 1664525u + 1013904223u;
                out.push_back(static_cast<uint8_t>(state >> 24));
            }
            break;
        }
        case Fault::flood:
            for (int i = 0; i < 7000; ++i) peer.seal(kovrane::msg::EventNotice, eventNotice(2000, i), out);
            break;
        case Fault::big: {
            std::vector<uint8_t> payload(65535 - 16 - 1);
            for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(i * 7);
            peer.seal(kovrane::msg::EventNotice, payload, out);
            peer.seal(kovrane::msg::EventNotice, eventNotice(4, 4), out);
            break;
        }
        default:
            break;
    }
    if (o.fault == Fault::hangup) {
        peer.socket.sendAll(out.data(), out.size());
        logLine("event hangup");
        return;
    }
    bool sent = o.fault == Fault::split ? writeSplit(peer.socket, out) : peer.socket.sendAll(out.data(), out.size());
    logLine(sent ? "event handshake" : "event write failed");

    uint8_t opcode;
    std::vector<uint8_t> payload;
    Session session;
    session.characters = o.characters;
    // After the world entry a snapshot goes out every 100 ms; requests and snapshots
    // take turns on the sending side.
    std::atomic<bool> stop{false};
    std::thread ticker([&] {
        while (!stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            std::lock_guard<std::mutex> hold(session.lock);
            std::vector<uint8_t> step;
            worldStep(peer, session, step);
            suppliesStep(peer, session, o, step);
            characterStep(peer, session, step);
            boostsStep(peer, session, step);
            vitalsStep(session, o);
            communityStep(peer, session, step);
            dailyStep(peer, session, step);
            if (!step.empty() && !peer.socket.sendAll(step.data(), step.size())) return;
        }
    });
    auto finish = [&](const char* line) {
        stop = true;
        ticker.join();
        logLine(line);
    };
    for (;;) {
        int r = peer.readRequest(opcode, payload);
        if (r == 0) return finish("event closed");
        if (r < 0) return finish("event bad frame");
        logLine("request " + std::to_string(opcode) + " " + requestLogHex(opcode, payload));
        std::lock_guard<std::mutex> hold(session.lock);
        std::vector<uint8_t> answer;
        answerRequest(peer, session, o, opcode, payload, answer);
        if (!answer.empty() && !peer.socket.sendAll(answer.data(), answer.size())) {
            stop = true;
            ticker.join();
            logLine("event write failed");
            return;
        }
    }
}

bool parseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (i + 1 >= argc) return false;
        std::string v = argv[++i];
        if (a == "--port") {
            o.port = static_cast<uint16_t>(std::atoi(v.c_str()));
        } else if (a == "--server-list") {
            o.serverList = v == "1";
        } else if (a == "--log") {
            o.logPath = v;
        } else if (a == "--content-server") {
            o.contentServer = v;
        } else if (a == "--clock") {
            if (!parseClockStart(v, o.clockStartMs)) return false;
        } else if (a == "--login") {
            o.loginResult = v == "none" ? loginNone : std::atoi(v.c_str());
        } else if (a == "--characters") {
            o.characters = parseCharacters(v);
            o.charactersGiven = true;
        } else if (a == "--version") {
            o.versionState = std::atoi(v.c_str());
        } else if (a == "--create-result") {
            o.createResult = std::atoi(v.c_str());
        } else if (a == "--busy-after-login") {
            o.busyAfterLogin = v == "1";
        } else if (a == "--world") {
            o.world = v == "1";
        } else if (a == "--hunt") {
            o.hunting = v == "1";
        } else if (a == "--endless-supplies") {
            o.endlessSupplies = v == "1";
        } else if (a == "--inventory") {  // inventory scenario
            if (v == "off") o.inventory = 0;  // "off" undoes a wrapper script's own switch
            else if (v == "narrow") o.inventory = 1;
            else if (v == "wide") o.inventory = 2;
            else return false;
        } else if (a == "--bag-tools") {  // bag tools
            if (v == "off") o.bagTools = 0;
            else if (v == "direct") o.bagTools = 1;
            else if (v == "accepted") o.bagTools = 2;
            else return false;
        } else if (a == "--vitals-every") {
            o.vitalsEvery = std::atof(v.c_str());
        } else if (a == "--hunt-check") {
            o.huntCheckAfter = std::atof(v.c_str());
        } else if (a == "--refuse-every") {
            o.refuseEvery = std::atoi(v.c_str());
        } else if (a == "--refusal") {
            if (v == "run") o.refusal = Refusal::run;
            else if (v == "refused") o.refusal = Refusal::refused;
            else if (v == "position") o.refusal = Refusal::position;
            else return false;
        } else if (a == "--auto-hunt") {
            if (v == "consent") o.autoHunt = AutoHuntAnswer::consent;
            else if (v == "refuse") o.autoHunt = AutoHuntAnswer::refuse;
            else if (v == "silent") o.autoHunt = AutoHuntAnswer::silent;
            else return false;
        } else if (a == "--greet") {
            o.greet = std::atoi(v.c_str());
        } else if (a == "--key") {
            if (v == "main") o.key = KeyChoice::main;
            else if (v == "spare") o.key = KeyChoice::spare;
            else if (v == "changed") o.key = KeyChoice::changed;
            else if (v == "low-order") o.key = KeyChoice::lowOrder;
            else return false;
        } else if (a == "--spots") {
            o.spots = v == "1";
        } else if (a == "--fault") {
            static const std::pair<const char*, Fault> names[] = {
                {"busy", Fault::busy},         {"busy-at-once", Fault::busyAtOnce},
                {"silent", Fault::silent},     {"close", Fault::close},
                {"bad-tag", Fault::badTag},    {"bad-length", Fault::badLength},
                {"flood", Fault::flood},       {"split", Fault::split},   {"big", Fault::big},
                {"hangup", Fault::hangup},     {"garbage", Fault::garbage}};
            bool found = false;
            for (const auto& [name, fault] : names)
                if (v == name) o.fault = fault, found = true;
            if (!found) return false;
        } else {
            return false;
        }
    }
    if (!o.charactersGiven && o.loginResult == loginByAccount) o.characters = parseCharacters(sampleCharacters);
    return true;
}

// A listening socket on 127.0.0.1 and the port it got; -1 when the port is taken.
int listenOn(uint16_t port, uint16_t& got) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    // A named port may still have connections of an earlier server waiting out their close. A free
    // one goes without: bound with the option, another server naming it could bind it too before
    // this one listens, and the second listen fails.
    int on = 1;
    if (port != 0) ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        return -1;
    }
    got = ntohs(addr.sin_port);
    return fd;
}

// The other ports of the client's server list for this base port.
std::vector<uint16_t> otherListPorts(uint16_t base) {
    kovrane::buildServerList("127.0.0.1", base, {});
    std::vector<uint16_t> ports;
    for (const kovrane::ServerEntry& e : kovrane::serverList())
        if (e.port != 0 && e.port != base && std::find(ports.begin(), ports.end(), e.port) == ports.end())
            ports.push_back(e.port);
    return ports;
}

// Listens on the base port and, when asked, the list's other ports; a free base port
// (port 0) is chosen so that all of them are free.
bool listenAll(const Options& o, std::vector<int>& listeners, uint16_t& base) {
    for (int attempt = 0; attempt < 50; ++attempt) {
        listeners.clear();
        int fd = listenOn(o.port, base);
        if (fd < 0 && o.port != 0) return false;
        if (fd < 0) continue;
        listeners.push_back(fd);
        if (!o.serverList) return true;
        bool all = true;
        for (uint16_t p : otherListPorts(base)) {
            uint16_t got = 0;
            int other = p > base ? listenOn(p, got) : -1;  // a port past 65535 wrapped
            if (other < 0) {
                all = false;
                break;
            }
            listeners.push_back(other);
        }
        if (all) return true;
        for (int l : listeners) ::close(l);
        if (o.port != 0) return false;
    }
    return false;
}

void acceptLoop(int listener) {
    for (;;) {
        int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        std::thread(serve, fd).detach();
    }
}

}  // namespace

void putF32(std::vector<uint8_t>& out, float f) { kovrane::packetPutU32(out, std::bit_cast<uint32_t>(f)); }

std::vector<uint8_t> eventNotice(uint16_t code, uint32_t value) {
    std::vector<uint8_t> p;
    kovrane::packetPutU16(p, code);
    kovrane::packetPutU32(p, value);
    return p;
}

void logLine(const std::string& line) {
    std::lock_guard<std::mutex> hold(g_logLock);
    std::fprintf(g_log, "%s\n", line.c_str());
    std::fflush(g_log);
}

}  // namespace fakegame

int main(int argc, char** argv) {
    using namespace fakegame;
    if (!parseArgs(argc, argv, g_options)) {
        std::fprintf(stderr, "usage: kovrane_fakegame [--port N] [--log FILE] [--key main|spare|changed|low-order] "
                             "[--greet N] [--fault busy|busy-at-once|silent|close|bad-tag|bad-length|flood|split|big|"
                             "hangup|garbage] [--login RESULT|none] [--characters LIST] [--version STATE] [--create-result N] "
                             "[--busy-after-login 1] [--server-list 0|1] [--world 0|1] "
                             "[--refusal run|refused|position] [--refuse-every N] "
                             "[--auto-hunt consent|refuse|silent] [--hunt 0|1] [--hunt-check SECONDS] [--endless-supplies 1] "
                             "[--inventory off|narrow|wide] [--vitals-every SECONDS] [--content-server HOST:PORT] [--spots 1] "
                             "[--clock YYYY-MM-DDTHH:MM:SS]\n");
        return 2;
    }
    if (g_options.spots) {
        // One line a cell: "spot MAP X Y WHAT" where the own character is put, "stands MAP X Y WHAT" where another
        // stands, then "blocked MAP X Y" for the cells the entry closes.
        for (const FakeSpot& spot : placementSpots())
            std::printf("%s %d %d %d %s\n", spot.own ? "spot" : "stands", spot.map, spot.x, spot.y, spot.what.c_str());
        for (const auto& [x, y] : blockedCells()) std::printf("blocked 1 %d %d\n", x, y);
        return 0;
    }
    if (!kovrane::crypto::init()) return 1;
    startClock(g_options.clockStartMs);
    if (!g_options.logPath.empty()) {
        g_log = std::fopen(g_options.logPath.c_str(), "a");
        if (!g_log) {
            std::perror(g_options.logPath.c_str());
            return 1;
        }
    }
    std::vector<int> listeners;
    uint16_t base = 0;
    if (!listenAll(g_options, listeners, base)) {
        std::perror("listen");
        return 1;
    }
    KeyPair k1 = firstKey(), k2 = secondKey(g_options.key);
    std::printf("port %u\n", base);
    for (size_t i = 1; i < listeners.size(); ++i) {
        uint16_t p = 0;
        sockaddr_in addr{};
        socklen_t len = sizeof addr;
        if (::getsockname(listeners[i], reinterpret_cast<sockaddr*>(&addr), &len) == 0) p = ntohs(addr.sin_port);
        std::printf("also %u\n", p);
    }
    std::printf("k1 %s\nk2 %s\n", kovrane::toHex(k1.publicKey, 32).c_str(), kovrane::toHex(k2.publicKey, 32).c_str());
    std::fflush(stdout);
    for (size_t i = 1; i < listeners.size(); ++i) std::thread(acceptLoop, listeners[i]).detach();
    acceptLoop(listeners[0]);
}
