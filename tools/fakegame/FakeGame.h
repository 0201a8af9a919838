#pragma once
// The fake game server of the test world: its own server side of the link
// handshake and sealed frames (only the primitives are shared with the client),
// a request log, and fault switches.

#include "platform/Socket.h"

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace kovrane {
struct PacketReader;
}

namespace fakegame {

// The own character's id in every world entry.
inline constexpr uint32_t ownId = 1000;
// The own character's weight limit, the same in every message that carries it.
inline constexpr uint32_t weightLimit = 400;
// An IEEE single, as its bits little-endian (the client only reads them).
void putF32(std::vector<uint8_t>& out, float f);
// An EventNotice body: the event's code and its value.
std::vector<uint8_t> eventNotice(uint16_t code, uint32_t value);

// The test world's server keys. These secrets are test material of this fake
// server only; the client is built with the matching public keys as settings.
struct KeyPair {
    uint8_t secret[32];
    uint8_t publicKey[32];
};
enum class KeyChoice { main, spare, changed, lowOrder };
KeyPair firstKey();                 // K1
KeyPair secondKey(KeyChoice which); // K2; lowOrder gives an all-zero point with no secret

// How the world scenario answers AutoHuntRequest: "on" with consent (EventNotice 31, 1) or a refusal (31, 2),
// or not at all. A switch-off is confirmed (31, 0) unless silent.
enum class AutoHuntAnswer { consent, refuse, silent };

// What the world scenario answers to every Nth step report instead of a plain StepReply.
enum class Refusal { none, run, refused, position };

enum class Fault { none, busy, busyAtOnce, silent, close, badTag, badLength, flood, split, big, hangup, garbage };

// One character of the scripted account.
struct FakeCharacter {
    std::string name;
    uint8_t cls = 0;
    int16_t level = 1;
    uint32_t appearance = 0;
    uint8_t looks[6] = {};
    bool underInspection = false;
};

// The account of the local test world, named in the README.
inline constexpr const char* testAccount = "tester";
inline constexpr const char* testPassword = "test1234";
// The characters the test world's account starts with.
inline constexpr const char* sampleCharacters = "하늘:0:12,Rowan:2:30";

inline constexpr int loginByAccount = -2;
inline constexpr int loginNone = -1;

struct Options {
    uint16_t port = 0;
    bool serverList = true;  // also answer on every other port of the client's built-in server list
    std::string logPath;  // empty: standard output
    Fault fault = Fault::none;
    KeyChoice key = KeyChoice::main;
    int greet = 0;        // sealed EventNotice messages sent right behind the reply
    // The login scenario: the result LoginRequest gets (loginByAccount: 1 for the test
    // world's account and password, else 0; loginNone: no answer at all), the account's
    // characters, a VersionNotice sent before the reply (state -1: none), the result a
    // creation gets (-1: the usual checks).
    int loginResult = loginByAccount;
    std::vector<FakeCharacter> characters;
    bool charactersGiven = false;  // --characters was given: no sample characters
    int versionState = -1;
    int createResult = -1;
    bool busyAfterLogin = false;  // a sealed ServerBusyNotice instead of the reply
    // The world scenario: snapshots every 100 ms after the entry (0: the entry only).
    bool world = true;
    Refusal refusal = Refusal::none;
    int refuseEvery = 0;  // every Nth step report gets the refusal (0: none)
    AutoHuntAnswer autoHunt = AutoHuntAnswer::consent;
    bool hunting = false;  // the hunting scenario: more monsters, drops and loot events
    double huntCheckAfter = 0;  // seconds after the entry until the server asks for a hunt check (0: never)
    bool endlessSupplies = false;  // a drunk potion or eaten food stays in the bag (long runs)
    // Inventory scenario
    int inventory = 0;  // 0 off, 1 narrow, 2 wide (announced with EventNotice 177)
    int bagTools = 0;  // bag tools: 0 off, 1 a sale answered directly, 2 a sale accepted (206) and ended by the client
    double vitalsEvery = 10;  // seconds between "event vitals" lines in the world (0: only at auto-hunt switches)
    bool spots = false;  // --spots 1: print every cell the world puts a character on (placementSpots) and stop
    // The content server the support page and the invitation's share address point at (host:port).
    std::string contentServer = "127.0.0.1:8780";
    int64_t clockStartMs = -1;  // --clock: the server's local time at the start (-1: the machine's)
};



// One line of the log, whole and flushed.
void logLine(const std::string& line);

// The server's clock (Clock.cpp): its local wall time in ms since 1970-01-01 00:00, started once before any
// connection (-1: the machine's local time) and moved on by "/clock SECONDS" in the chat (false for other lines).
// "YYYY-MM-DDTHH:MM:SS" for --clock (a real date of the years 1970 to 9999); moveClock refuses a move past the end
// of 9999. The day number of a time, its key YYYYMMDD and the seconds to the next day.
bool parseClockStart(const std::string& text, int64_t& localMs);
void startClock(int64_t localMs);
int64_t serverClockMs();
bool moveClock(int64_t seconds);
bool answerClockChat(const std::string& text);
int64_t serverDay(int64_t clockMs);
uint32_t dayKeyOf(int64_t day);
uint32_t secondsToNextDay(int64_t clockMs);

// The server side of one link.
struct Peer {
    kovrane::platform::Socket socket;
    uint8_t receiveKey[32] = {};  // client to server
    uint8_t sendKey[32] = {};     // server to client
    uint64_t receiveCounter = 0;
    uint64_t sendCounter = 0;

    // Reads exactly n bytes; false on close, error or time-out.
    bool readExact(uint8_t* out, size_t n, int timeoutMs = -1);
    // Reads and checks the 36-byte hello; the client's public key into clientKey.
    bool readHello(uint8_t clientKey[32]);
    // The 68-byte reply for K1 and K2, and the keys of both directions.
    std::vector<uint8_t> acceptHello(const uint8_t clientKey[32], const KeyPair& k1, const KeyPair& k2);
    // Appends one sealed frame of opcode + payload to out.
    void seal(uint8_t opcode, const std::vector<uint8_t>& payload, std::vector<uint8_t>& out);
    // Reads and opens one sealed frame: 1 ok, 0 closed, -1 bad frame.
    int readRequest(uint8_t& opcode, std::vector<uint8_t>& payload);
};

// One entity of the world scenario.
struct FakeEntity {
    uint32_t id = 0;
    uint8_t kind = 0;  // 0 player, 1 monster, 2 NPC, 3 floor item
    int32_t look = 0;
    int x = 0, y = 0;
    int homeX = 0, homeY = 0;
    uint8_t direction = 0;
    uint8_t action = 0;  // 1 walk, 3 dead
    int32_t hp = 0, maxHp = 0;
    std::string name;
    int deadTicks = 0;   // snapshots since it died
};

// status window: the own character's stats, skills and super-abilities (Status.cpp)
struct FakeSuper {
    int32_t kind = 0, level = 0, value = 0, nextValue = 0;
};
struct FakeStatus {
    bool ready = false;
    std::vector<int32_t> stats;
    int32_t abilityPoints = 0;
    std::vector<std::pair<int32_t, int32_t>> skills;  // id, level
    int32_t skillPoints = 0;
    bool level100Open = false;
    std::vector<FakeSuper> supers;
    int32_t superPoints = 0;
};

// The transformation gacha (Gacha.cpp): the catalogue's owned counts, the tickets, the worn transformation and
// the scripted rolls.
struct FakeGacha {
    bool closed = false;  // "/gacha closed": every request is refused with code 1
    int32_t tickets = 30;
    int32_t current = 0;  // worn transformation id; 0 the own look
    bool keepLook = false;
    bool threeGrades = false;  // "/gacha three": the state in the three-grade form
    std::map<int32_t, int32_t> owned;  // transformation id -> copies
    size_t drawAt = 0;                 // next roll of the draw script
    int synthTries = 0;                // synthesis rolls that were not sure: even ones succeed
};

// Runes (Runes.cpp): the ring's six slots and the rune bag; the materials are items of the bag.
struct FakeRune {
    uint8_t kind = 0, grade = 1, level = 0, bound = 0;
    int16_t mainValue = 0;
    std::vector<std::pair<uint8_t, int16_t>> subs;
};
struct FakeRuneSlot {
    uint8_t type = 0, levelNeeded = 0, state = 2;
    uint32_t openPrice = 0;
    bool hasRune = false;
    FakeRune rune;
};
struct FakeRunes {
    bool ready = false;  // made at the first rune request or "/runes"
    std::vector<FakeRuneSlot> slots;
    std::vector<FakeRune> bag;
    int capacity = 60;
    std::array<int, 5> pity{};
    int synthTries = 0;
    uint32_t essence = 40;
};

// Party and guild (Social.cpp): the own party, the own guild, the pending invitation and the creation offer.
struct FakePartyMember {
    uint32_t id = 0;
    std::string name;
    int16_t level = 0;
    uint32_t hp = 0, maxHp = 0, mapId = 1;
    bool leader = false;
};
struct FakeGuildMember {
    std::string name;
    uint8_t rank = 0;  // 0 member, 1 vice leader, 2 leader
    int16_t level = 0;
    bool online = false;
};
struct FakeSocial {
    std::vector<FakePartyMember> party;  // empty: no party
    uint32_t guildId = 0;                // 0: no guild
    std::string guildName, notice;
    std::vector<FakeGuildMember> guildMembers;
    uint16_t mark = 0;
    bool frostDissolved = false;  // Rowan's guild was dissolved by the own character
    uint32_t nextGuildId = 310;
    uint8_t invitationKind = 0;  // pending invitation to the own character: 0 none, 1 party, 2 guild
    uint32_t inviterId = 0;
    bool createOffered = false;
    int8_t createGrade = 0;  // citizen grade a new guild needs
    bool markChanged = false;
    uint32_t markChangedTick = 0;
};

// The exchange, the legion storage, trade notices and the fortresses (Trade.cpp).
struct FakeListing {
    int64_t id = 0;
    std::string seller;  // the own character's name for its own listings
    int32_t itemId = 0, count = 0;
    uint32_t price = 0;        // the whole listing's price, DN
    int32_t secondsLeft = 0;   // when it was listed
    uint32_t listedTick = 0;
    uint8_t taxRate = 0;
    int16_t fortressId = 0;
    bool own = false;
};
struct FakeSettlement {
    int64_t id = 0;
    uint8_t kind = 0;  // 1 sold, 2 expired, 3 withdrawn
    uint32_t amount = 0, price = 0, tax = 0;
    std::string buyer;
    int64_t time = 0;  // seconds since 1970
    int32_t itemId = -1, count = 0;  // -1: no item waits
};
struct FakeFortress {
    int16_t id = 0;
    std::string name, nameZh;
    uint32_t ownerId = 0;
    std::string owner;
    bool warActive = false;
    uint32_t warStartTick = 0;
    uint8_t warMonth = 0, warDay = 0, warHour = 21;
    std::vector<std::string> attackers;
    uint32_t gateHp = 0, gateHpMax = 0;
    int16_t taxPermille = 10, exchangeRate = 5, shopRate = 5;
    int64_t pendingTax = 0;  // tax collected since the last payout to the owner's legion storage
};
struct FakeTrade {
    bool exchangeOpen = false;
    bool inTown = true;  // "/notown" flips it
    bool pagesSilent = false;  // "/nopages" flips it: list requests go unanswered
    std::vector<FakeListing> market;  // everybody's listings, the own ones included
    int64_t nextListingId = 0;
    std::vector<FakeSettlement> settlement;
    int64_t nextSettlementId = 0;
    uint32_t dailyLeft = 0;
    bool legionOpen = false;
    uint8_t legionRank = 2;
    uint32_t legionFunds = 0;
    std::map<int, std::pair<int32_t, int32_t>> legionCells;
    int legionOpenCells = 48;
    int64_t legionExpandPrice = 0;
    std::vector<FakeFortress> fortresses;
    uint32_t tradeRequester = 0;  // the player whose trade request waits; 0 none
    // The open person-to-person trade with Rowan: the own offers (bag cell, item id, count) and his, each side's DN
    // and confirmation. The bag and the purse change only when both have confirmed.
    struct DealOffer {
        int cell = 0;
        int32_t id = 0, count = 0;
    };
    bool dealOpen = false;
    std::vector<DealOffer> dealMine;
    std::vector<std::pair<int32_t, int32_t>> dealTheirs;  // item id, count
    uint32_t dealMyDn = 0, dealTheirDn = 0;
    bool dealMyConfirmed = false, dealTheirConfirmed = false;
};

// Mail and the shared storage (Mail.cpp).
struct FakeMail {
    uint32_t id = 0;
    std::string sender, body;
    int64_t time = 0;  // seconds since 1970
    bool read = false;
    int32_t itemId = -1, count = 0;  // the attached item; -1 none
    uint32_t dn = 0;                 // the attached DN
    bool taken = false;
    uint8_t actions = 1;  // 1 take, 2 return, 4 came back, 8 discard only
    bool attached() const { return itemId >= 0 || dn > 0; }
};
struct FakePostOffice {
    std::vector<FakeMail> box;  // the own mailbox, newest first
    uint32_t nextId = 0;
    uint32_t pageStart = 0;  // the page the client last asked for
    bool sharedOpen = false;
    uint32_t sharedDn = 0, sharedFee = 0;
    std::map<int, std::pair<int32_t, int32_t>> sharedCells;
    int sharedOpenCells = 0;
    int64_t sharedExpandPrice = 0;
};

// The posts board, the guild houses, the friend invitation and the customer support (Community.cpp).
struct FakePost {
    int32_t id = 0;
    std::string title, author, body;
    int64_t time = 0;  // seconds since 1970
    bool edited = false;
};
struct FakeHouse {
    uint8_t id = 0, size = 0;  // size 1 large, 2 medium, 3 small
    std::string name;
    int64_t price = 0;          // DN a rent period
    uint32_t renterId = 0;      // the renting guild; 0 free
    std::string renter;
    uint32_t expiresTick = 0;   // world tick the rent runs out
};
struct FakeSupportMessage {
    int32_t id = 0;
    bool fromAgent = false;
    int64_t time = 0;
    std::string text;
};
struct FakeDelayed {  // an answer held back until a world tick
    uint32_t dueTick = 0;
    uint8_t opcode = 0;
    std::vector<uint8_t> payload;
    std::string what;
};
struct FakeCommunity {
    bool made = false;
    // posts board
    bool boardOpen = false;
    int32_t boardPage = 1;
    std::vector<FakePost> posts;  // newest first
    int32_t nextPostId = 1;
    // guild houses
    bool houseOpen = false;
    std::vector<FakeHouse> houses;
    // friend invitation: how data requests are answered, and the code entered
    enum class InviteMode { open, busyOnce, busy, silent, closed } inviteMode = InviteMode::open;
    std::string enteredCode;
    // customer support: the entry's answer (1 web page, 2 later, 3 in-game chat, 0 not open), the conversation,
    // the operator's answers to come, a late answer and an error for the next request
    uint8_t supportEntry = 1;
    std::string supportToken;
    std::vector<FakeSupportMessage> supportMessages;
    int32_t nextSupportId = 1;
    std::vector<uint32_t> agentDue;  // ticks at which the operator answers
    int agentAnswers = 0;
    bool supportLate = false;
    uint8_t supportError = 0;
    std::vector<FakeDelayed> delayed;
};

// Map travel, NPC talk and death (Travel.cpp): the list switched off ("/maptravel off") or free ("/maptravel vip"),
// and the fallen bosses: ground id -> the server clock's ms when its boss stands again.
struct FakeTravel {
    bool listOff = false;
    bool vip = false;
    std::map<uint16_t, int64_t> bossBackAt;
};

// The quest chain (Quests.cpp): the step of the chain the character is on, its kills and the done quests' flags.
struct FakeQuests {
    size_t step = 0;  // index into the chain; the chain's length once all is done
    int32_t kills = 0;
    std::vector<int32_t> doneFlags{100};  // the first quest was done before the entry
    bool listSent = false;                // the target table went out after the first current-quest request
};
// Saved places and rankings (Places.cpp): the player's own saved places (slots 1..60) with the cell each was
// saved at, and whether the server offers rankings ("/rankings off").
struct FakePlace {
    uint8_t slot = 0;
    int16_t map = 1;
    int x = 0, y = 0;
    std::string name;
};
struct FakePlaces {
    std::vector<FakePlace> own;
    bool rankingsOff = false;
};
inline constexpr int32_t gateStoneId = 950;  // items.json "wear" 105
inline constexpr int gateStoneCell = 23, gateStonesAtEntry = 3;  // the last cell of the four rows
// The daily check-in and tasks (Daily.cpp): the calendar's round, today's stamp, the tasks and the points boxes.
struct FakeDailyReward {
    uint8_t kind = 0;  // 1 an item, 2 draw tickets, 3 DN
    int16_t id = 0;
    uint32_t amount = 0;
};
struct FakeDailyTask {
    uint8_t kind = 0;  // 0 no go button, 1 boss grounds, 2 quest travel
    std::string text;
    int progress = 0, goal = 1;
    uint8_t points = 0;
};
struct FakeDailyBox {
    uint8_t threshold = 0;
    uint8_t state = 0;  // 0 locked, 1 ready, 2 opened
    std::vector<FakeDailyReward> rewards;
};
struct FakeDaily {
    bool made = false;  // at the first daily request or "/daily next"
    int64_t day = 0;    // the server clock's day the data is for
    uint32_t dayKey = 0;
    int stampsTaken = 0, round = 1;
    bool stampReady = false;
    bool announce = false;  // the next data reply announces the new stamp
    bool autoOpen = false;  // the client is asked to open the window by itself ("/daily next" turns it on)
    std::vector<FakeDailyTask> tasks;
    std::vector<FakeDailyBox> boxes;
};

// The world of one connection after its entry: the own character, wandering
// monsters, an NPC, floor items and another player.
// The switches the game menu tells the server (GameOptions.cpp); a new connection starts with all allowed.
struct FakeSettings {
    bool whispersRefused = false;
    bool tradeRefused = false;
    bool translateOff = false;
    int chatLanguage = -1;  // 0 Korean, 1 Chinese; -1 never told
};

struct FakeWorld {
    bool entered = false;
    uint32_t tick = 0;
    int reports = 0;
    std::map<uint32_t, FakeEntity> entities;
    std::map<uint32_t, int> respawnIn;  // dead monsters: snapshots until they come back
    std::map<uint32_t, FakeEntity> dead;
    uint32_t drops = 0;  // kills that dropped loot
    uint32_t ownHits = 0;  // the own character's weapon hits: every 4th is critical, every 6th special and stuns
    // The own character's supplies and the hunt check (Supplies.cpp)
    std::map<int, std::pair<int32_t, int32_t>> bag;  // cell -> item id, count
    int32_t pp = 0, maxPp = 0, stamina = 0, maxStamina = 0;
    // The own character's other numbers (Character.cpp)
    int32_t level = 12;
    uint32_t exp = 3400, expNext = 9000;
    uint32_t money = 5000;
    uint32_t lastStepTick = 0;  // tick of the last step report: stamina falls while the character walks
    uint32_t huntCheckTarget = 0;  // the monster of the open hunt check; 0 none
    bool huntCheckSent = false;
    // The account boosts and the worn charm (Boosts.cpp)
    std::map<uint8_t, uint32_t> boostStart;  // boost kind -> tick it was last started
    int32_t charmUses = 0;                   // the worn charm (item 702); 0: not worn
    std::vector<uint8_t> learned;  // psionics learnt from the teacher (Psionics.cpp)
    // Inventory scenario (Inventory.cpp): the worn items by slot, the bag's rows and the width of its messages
    std::map<int, std::pair<int32_t, int32_t>> worn;
    int bagRows = 4, bagRowLimit = 4;
    bool wideItems = false;
    bool inventoryScenario = false;  // the bag goes out in the scenario's form
    std::map<int, uint8_t> bagLevels;  // upgrade scenario (Upgrade.cpp): bag cell -> enhancement level
    FakeStatus status;  // status window: the sheet (Status.cpp)
    // The bank (Bank.cpp): its cells, its DN and whether a visit is open
    std::map<int, std::pair<int32_t, int32_t>> bank{{0, {903, 25}}, {1, {911, 40}}, {7, {905, 1}}};
    uint32_t bankMoney = 25000;
    bool bankOpen = false;
    bool shopOpen = false, shopSwordRepaired = false;  // the shop (Shop.cpp)
    std::array<uint32_t, 25> protectedCells{};  // bag tools (BagTools.cpp): the protect words
    FakeGacha gacha;  // the transformation gacha (Gacha.cpp)
    FakeRunes runes;  // runes (Runes.cpp)
    // Another player's equipment (EquipView.cpp): the own switch, the last view request's tick, and whether the
    // player who hides the equipment stands in view ("/gear").
    bool equipVisible = true;
    uint32_t lastViewTick = 0;
    bool hiddenPlayerShown = false;
    bool eBodyShown = false;  // "/runes": the inventory also carries the E-BODY parts, so the rune page opens
    FakeSocial social;        // party and guild (Social.cpp)
    FakeTrade trade;          // exchange, legion storage, trade notices, fortresses (Trade.cpp)
    FakeCommunity community;  // posts board, guild houses, friend invitation, support (Community.cpp)
    FakePostOffice post;      // mail and the shared storage (Mail.cpp)
    FakeTravel travel;        // map travel, NPC talk, death (Travel.cpp)
    FakeSettings settings;    // the game menu's switches (GameOptions.cpp)
    FakeQuests quests;        // the quest chain (Quests.cpp)
    FakePlaces places;        // saved places and rankings (Places.cpp)
    FakeDaily daily;          // daily check-in and tasks (Daily.cpp)
};

// The player's own character is dead: a server answers most requests with a refusal then.
inline bool ownDead(const FakeWorld& w) { return w.entities.at(ownId).hp <= 0; }

// The login and character requests of one connection, answered in sealed frames
// appended to out. The account's characters live as long as the connection.
struct Session {
    std::vector<FakeCharacter> characters;
    uint8_t rolledClass = 0;
    FakeWorld world;
    std::mutex lock;  // the world and the sending side of the peer: requests and the snapshot ticker
};

// Saved places and rankings (Places.cpp): gate stones into the bag and rankings offered at the entry;
// SavedPlaceRequest and RankingRequest answered (false for other opcodes); "/rankings on|off" (false for other lines).
void enterPlaces(Peer& peer, Session& session, std::vector<uint8_t>& out);
bool answerPlacesRequest(Peer& peer, Session& session, uint8_t opcode, const std::vector<uint8_t>& payload,
                         std::vector<uint8_t>& out);
bool answerPlacesChat(Peer& peer, Session& session, const std::string& text, std::vector<uint8_t>& out);

void answerRequest(Peer& peer, Session& session, const Options& options, uint8_t opcode,
                   const std::vector<uint8_t>& payload, std::vector<uint8_t>& out);
// The world scenario: the entry's messages, the answers to world requests (false when
// the opcode is none of its own) and one 100 ms step with its snapshot.
// The own character takes the entered name ("나" when there is none).
void enterWorld(Peer& peer, Session& session, const Options& options, const std::string& name,
                std::vector<uint8_t>& out);
bool answerWorldRequest(Peer& peer, Session& session, const Options& options, uint8_t opcode,
                        const std::vector<uint8_t>& payload, std::vector<uint8_t>& out);
void worldStep(Peer& peer, Session& session, std::vector<uint8_t>& out);
// AutoHuntRequest after the entry, answered by Options::autoHunt; false for any other opcode.
bool answerAutoHuntRequest(Peer& peer, Session& session, const Options& options, uint8_t opcode,
                           const std::vector<uint8_t>& payload, std::vector<uint8_t>& out);
// The hunting scenario: its monsters at the entry, the experience event and the drops of a kill, and the
// event of a pick-up.
void addHuntingMonsters(FakeWorld& world);
void dropLoot(Peer& peer, FakeWorld& world, const FakeEntity& monster, std::vector<uint8_t>& out);
// A floor item about to be picked up: money always fits; an item fits onto a cell of its own kind or a free one.
bool bagHasRoomFor(const FakeWorld& world, const FakeEntity& item);
// The picked-up item into the bag (the bag sent) or the money into the purse (the status sent), with its event.
void pickUp(Peer& peer, FakeWorld& world, const FakeEntity& item, std::vector<uint8_t>& out);
// The own character moved onto a cell of a map, as a server's travel does: it enters the map again, and the client
// hears its new position, the boosts and the inventory.
void placeOwnOn(Peer& peer, FakeWorld& world, int32_t map, int x, int y, std::vector<uint8_t>& out);
// A cell of a map the fake world puts a character on (what: which list it comes from and its name).
struct FakeSpot {
    std::string what;
    int32_t map = 0;
    int x = 0, y = 0;
    bool own = true;  // the own character is put there; else another character stands there
};
// Every cell the world can put a character on, from the lists it answers with: the entry, the other characters of
// the entry and the hunt, map-travel grounds (the NPC's among them), built-in saved places and quest travel. The
// saved places of the player are the character's own cells and a revive keeps the character where it fell.
std::vector<FakeSpot> placementSpots();
std::vector<FakeSpot> travelSpots();
std::vector<FakeSpot> savedPlaceSpots();
std::vector<FakeSpot> questSpots();
// The cells the entry's BlockedCellsNotice closes, on map 1.
const std::vector<std::pair<int, int>>& blockedCells();
// A monster's death by any blow: it lies dead, and in the hunting scenario gives experience and drops loot.
void killMonster(Peer& peer, FakeWorld& world, const Options& options, FakeEntity& monster, std::vector<uint8_t>& out);
// The own character (Character.cpp): level, experience, HP, PP, stamina, money and defence in one
// CharacterStatusNotice; experience (EventNotice 3) with its level-ups and money (EventNotice 10), each followed by
// the status; HP and PP coming back slowly, stamina falling while the character walks and coming back while it
// rests, every 3 s.
void sendOwnStatus(Peer& peer, const FakeWorld& world, std::vector<uint8_t>& out);
void gainExperience(Peer& peer, FakeWorld& world, uint32_t amount, std::vector<uint8_t>& out);
void gainMoney(Peer& peer, FakeWorld& world, uint32_t amount, std::vector<uint8_t>& out);
int32_t ownDefence(const FakeWorld& world);
void characterStep(Peer& peer, Session& session, std::vector<uint8_t>& out);
// Supplies: the potion table, the bag with potions and SP food and the own values at the entry;
// UseItemRequest drinks or eats (false for other opcodes, and an attack on the hunt check's
// monster also ends the check); the hunt check's time; the own character hurt by a monster.
void enterSupplies(Peer& peer, Session& session, std::vector<uint8_t>& out);
// Drinks or eats the supply in a bag cell: its values raised and one used up (none with --endless-supplies);
// false when the cell holds no supply. The caller sends the bag and the status.
bool useSupply(FakeWorld& world, const Options& options, int cell);
bool answerSupplyRequest(Peer& peer, Session& session, const Options& options, uint8_t opcode,
                         const std::vector<uint8_t>& payload, std::vector<uint8_t>& out);
void suppliesStep(Peer& peer, Session& session, const Options& options, std::vector<uint8_t>& out);
void hurtOwn(Peer& peer, Session& session, int32_t amount, std::vector<uint8_t>& out);
// Psionics: the known list at the entry; CastRequest answered with the cast notice, the buff or hit, the
// new cooldowns and the status with the PP spent, and TalkRequest on the blacksmith with its teacher's list (false for other opcodes).
void enterPsionics(Peer& peer, Session& session, std::vector<uint8_t>& out);
bool answerPsionicRequest(Peer& peer, Session& session, const Options& options, uint8_t opcode,
                          const std::vector<uint8_t>& payload, std::vector<uint8_t>& out);
// Chat: a player's line, a system line and an announcement at the entry; ChatRequest said back by the
// own character on its channel (false for other opcodes).
void enterChat(Peer& peer, Session& session, std::vector<uint8_t>& out);
// The upgrade scenario: "/upgrade" in the chat puts a sword and enhancement stones in the bag and opens the
// enhancement board; UpgradeRequest operation 2 raises the sword's level for a stone and the board's cost.
bool answerUpgradeChat(Peer& peer, Session& session, const std::string& text, std::vector<uint8_t>& out);
bool answerUpgradeRequest(Peer& peer, Session& session, uint8_t opcode, const std::vector<uint8_t>& payload,
                          std::vector<uint8_t>& out);
bool answerChatRequest(Peer& peer, Session& session, uint8_t opcode, const std::vector<uint8_t>& payload,
                       std::vector<uint8_t>& out);
// Boosts: BuffListNotice at the entry (started there) and after every map change (sendBoostList, running on);
// SlotActionRequest renews a boost or a psionic buff (false for other opcodes); the worn charm loses a use every
// 20 s until it is gone. sendInventory sends the bag and the worn items.
void enterBoosts(Peer& peer, Session& session, std::vector<uint8_t>& out);
void sendBoostList(Peer& peer, const FakeWorld& world, std::vector<uint8_t>& out);
bool answerBoostRequest(Peer& peer, Session& session, uint8_t opcode, const std::vector<uint8_t>& payload,
                        std::vector<uint8_t>& out);
void boostsStep(Peer& peer, Session& session, std::vector<uint8_t>& out);
void sendInventory(Peer& peer, const FakeWorld& world, std::vector<uint8_t>& out);
// What the own character carries (Weight.cpp): the weight of one piece of an item, as the item table rows say it; the
// worn items as the inventory messages list them; the carried weight of the bag and the worn items.
struct FakeWornItem {
    uint8_t slot = 0;
    int32_t id = 0, count = 0;
    uint16_t durability = 100;
};
uint8_t itemWeight(int32_t id);
// The maximum durability of an item table row: only what is worn (wear 1..8) wears out; potions, food and stones
// have none, like the goods a shop sells by the stack, so no durability bar covers their counts.
int16_t itemMaxDurability(uint8_t wear);
std::vector<FakeWornItem> wornItems(const FakeWorld& world);
uint32_t carriedWeight(const FakeWorld& world);
// The inventory scenario's InventoryNotice, in its width.
void sendScenarioInventory(Peer& peer, const FakeWorld& world, std::vector<uint8_t>& out);
// The defence of the items worn in the inventory scenario (0 without it).
int32_t wornDefence(const FakeWorld& world);
// Inventory scenario: its items, bag size and first InventoryNotice at the entry; UseItemRequest, MoveItemRequest,
// DropItemRequest and BagExpandRequest answered (false for other opcodes, or with the scenario off).
void enterInventory(Peer& peer, Session& session, const Options& options, std::vector<uint8_t>& out);
bool answerInventoryRequest(Peer& peer, Session& session, const Options& options, uint8_t opcode,
                            const std::vector<uint8_t>& payload, std::vector<uint8_t>& out);
// status window: StatsNotice, CombatValuesNotice and StatusSheetNotice at the entry; RaiseStatRequest,
// RaiseSkillRequest and ChooseSkillRequest answered with the changed values (false for other opcodes).
void enterStatus(Peer& peer, Session& session, std::vector<uint8_t>& out);
// The status sheet as it stands (its defence the own character's).
void sendStatusSheet(Peer& peer, FakeWorld& world, std::vector<uint8_t>& out);
bool answerStatusRequest(Peer& peer, Session& session, uint8_t opcode, const std::vector<uint8_t>& payload,
                         std::vector<uint8_t>& out);
// The own HP, PP, stamina and the bag's items by id, as one "event vitals ..." line: logged every
// Options::vitalsEvery seconds of the world's ticks and at every auto-hunt switch.
std::string vitalsLine(const FakeWorld& world);
void logVitals(const FakeWorld& world);
void vitalsStep(const Session& session, const Options& options);
// The bank: "/bank" in the chat opens a visit; BankRequest moves items and DN (false for other opcodes).
bool openBankFromChat(Peer& peer, Session& session, std::vector<uint8_t>& out);
bool answerBankRequest(Peer& peer, Session& session, uint8_t opcode, const std::vector<uint8_t>& payload,
                       std::vector<uint8_t>& out);
// The shop: the chat lines "/shop", "/shop sell" and "/shop repair" open it (false for any other line);
// BuyItemRequest, the shop's SellItemRequest and RepairRequest answered once it was opened (false otherwise).
bool answerShopWord(Peer& peer, Session& session, const std::string& text, std::vector<uint8_t>& out);
bool answerShopRequest(Peer& peer, Session& session, uint8_t opcode, const std::vector<uint8_t>& payload,
                       std::vector<uint8_t>& out);
// The E-BODY tail of InventoryNotice once "/runes" was said: a head part and a guardian, with its days.
void putEBodyTail(std::vector<uint8_t>& p, const FakeWorld& world);
// The first empty usable bag cell (-1: the bag is full).
int freeCell(const FakeWorld& w);
// Bag tools (--bag-tools): the tools offered and junk for the sale at the entry; the bag-tool form of
// SellItemRequest answered (false for other requests, or with the scenario off).
void enterBagTools(Peer& peer, Session& session, const Options& options, std::vector<uint8_t>& out);
bool answerBagToolRequest(Peer& peer, Session& session, const Options& options, uint8_t opcode,
                          const std::vector<uint8_t>& payload, std::vector<uint8_t>& out);
// The transformation gacha: GachaRequest 152 answered with GachaReply 115 (false for other opcodes); "/tickets N"
// and "/gacha open|closed" in the chat (false for other lines).
bool answerGachaRequest(Peer& peer, Session& session, uint8_t opcode, const std::vector<uint8_t>& payload,
                        std::vector<uint8_t>& out);
bool answerGachaChat(Peer& peer, Session& session, const std::string& text, std::vector<uint8_t>& out);
// The look index the worn transformation gives the own character (-1: none or the own look kept).
int32_t ownTransformLook(const FakeWorld& world);
// Runes: RuneRequest 231 answered with RuneReply 232 (false for other opcodes); "/runes" puts the rune materials
// into the bag and sends the rune data (false for other lines).
bool answerRuneRequest(Peer& peer, Session& session, uint8_t opcode, const std::vector<uint8_t>& payload,
                       std::vector<uint8_t>& out);
bool answerRuneChat(Peer& peer, Session& session, const std::string& text, std::vector<uint8_t>& out);
// Another player's equipment: the visibility state at the entry; EquipmentViewRequest 233 answered with
// EquipmentViewReply 234 (false for other opcodes); "/gear" brings the gear notices of the players in view, a player
// who hides the equipment included; "/identify", "/refine" and "/refine result" the identify and refine openers.
void enterEquipView(Peer& peer, Session& session, std::vector<uint8_t>& out);
bool answerEquipViewRequest(Peer& peer, Session& session, uint8_t opcode, const std::vector<uint8_t>& payload,
                            std::vector<uint8_t>& out);
bool answerGearChat(Peer& peer, Session& session, const std::string& text, std::vector<uint8_t>& out);
// EntityGearNotice 87: a character's gear record; look -1 leaves the transformation pair off the message.
void sendEntityGear(Peer& peer, uint32_t id, uint8_t flags, int32_t look, uint8_t scale, std::vector<uint8_t>& out);
// The player of the world scenario whose equipment can be viewed, and the one who hides it.
inline constexpr uint32_t viewedPlayerId = 1001, hiddenPlayerId = 1002;
// Mira, the player who hides her equipment, comes into view (once).
void showHiddenPlayer(FakeWorld& world);
// ChatNotice 59: a line on a channel; a source text makes it a translated line (form 1).
std::vector<uint8_t> chatNotice(uint32_t sender, const std::string& name, const std::string& text, uint8_t channel,
                                const std::string& source = "");
// Party and guild (Social.cpp): the chat words "/party", "/invite [guild]", "/guild", "/noguild [strict|off]",
// "/chatall", "/tags", and the server's own answers to lines on the party or guild channel without one and to
// whispers (receiver: the whisper's); false for a line said back as it is. PartyRequest and GuildRequest answered
// (false for other opcodes).
bool answerSocialChat(Peer& peer, Session& session, const std::string& text, uint8_t channel,
                      const std::string& receiver, std::vector<uint8_t>& out);
bool answerSocialRequest(Peer& peer, Session& session, uint8_t opcode, const std::vector<uint8_t>& payload,
                         std::vector<uint8_t>& out);
// The own character's rank in its guild: 2 leader, 1 vice leader, 0 member or no guild.
uint8_t ownGuildRank(const FakeWorld& w);
// Bag cells the own character has open, and the cell of `cells` that takes an item (one holding the same id, else
// the first free one below `open`; -1 when there is none).
int bagCellsOpen(const FakeWorld& w);
int landingCell(const std::map<int, std::pair<int32_t, int32_t>>& cells, int32_t id, int open);
// The shop's tax at the start map: the shop rate of the fortress that holds it and the legion that holds that; a
// purchase's tax is kept for the fortress until the war's end pays it into the legion storage.
struct ShopTax {
    uint32_t percent = 5;
    int16_t fortressId = 0;
    std::string legion;
};
ShopTax shopTax(const FakeWorld& w);
void collectShopTax(FakeWorld& w, uint64_t tax);
// The exchange, the legion storage, trade notices and the fortresses (Trade.cpp): the market and the fortress list
// at the entry; the words "/notown", "/nopages", "/sold", "/expired", "/legion [leader|member]", "/traderq [withdraw]",
// "/fortress [tax|date]" and "/war [end]" (false for other lines); ExchangeRequest, LegionStorageRequest,
// TradeRequest, FortressRequest and the legion storage's BagExpandRequest answered (false for other opcodes). Mail
// and the shared storage come in through these three (Mail.cpp).
void enterTrade(Peer& peer, Session& session, std::vector<uint8_t>& out);
bool answerTradeChat(Peer& peer, Session& session, const std::string& text, std::vector<uint8_t>& out);
// The game menu's settings (GameOptions.cpp): ChatRequest with an empty text and a code 11..16, TradeRequest 22,
// logged as "event option ..."; and the chat words they change: "/whisperme" (Rowan whispers the player) and
// "/traderq" while trade requests are refused. False for anything else.
bool answerOptionRequest(Peer& peer, Session& session, uint8_t opcode, const std::vector<uint8_t>& payload,
                         std::vector<uint8_t>& out);
bool answerTradeRequest(Peer& peer, Session& session, uint8_t opcode, const std::vector<uint8_t>& payload,
                        std::vector<uint8_t>& out);
// The posts board, the guild houses, the friend invitation and the customer support (Community.cpp): the words
// "/board [close]", "/guildhouse [close]", "/friendinvite open|busy|busy once|silent|closed" and
// "/support web|chat|later|closed|late|error N" (false for other lines); BoardRequest, GuildHouseRequest,
// FriendInviteRequest, SupportEntryRequest and SupportChatRequest answered (false for other opcodes); the
// operator's answers and the late replies as the world's ticks pass.
bool answerCommunityChat(Peer& peer, Session& session, const std::string& text, std::vector<uint8_t>& out);
bool answerCommunityRequest(Peer& peer, Session& session, const Options& options, uint8_t opcode,
                            const std::vector<uint8_t>& payload, std::vector<uint8_t>& out);
void communityStep(Peer& peer, Session& session, std::vector<uint8_t>& out);
// A request's payload as the log shows it, in hex: the support token is masked with '*' bytes.
std::string requestLogHex(uint8_t opcode, const std::vector<uint8_t>& payload);

// A TradeNotice result (Trade.cpp): sub-type 3 ends a trade (or, code 15, withdraws a request); sub-type 4 carries a
// value. Logged as "event trade result CODE [NAME] VALUE".
void sendTradeResult(Peer& peer, uint8_t subType, uint16_t code, const std::string& name, uint32_t value,
                     std::vector<uint8_t>& out);
// Items bound to their owner (the rune items): they are not listed, traded, mailed or shared.
bool boundItem(int32_t id);
// The 17-byte item of the trade-family messages, and a cell number or count in the link's width.
void tradePutItem(std::vector<uint8_t>& p, int32_t id, int32_t count);
void tradePutIdx(std::vector<uint8_t>& p, bool wide, int v);
// A cell number or count of a request: the link sends it in one byte until the wide protocol is announced.
int tradeReadIdx(kovrane::PacketReader& r, bool wide);
// Mail and the shared storage (Mail.cpp): the mailbox and the storage at the entry (the mailbox's counts sent);
// "/shared" opens the shared storage (false for other lines); MailRequest, SharedStorageRequest and the shared
// storage's BagExpandRequest answered (false for other opcodes).
void enterMail(Peer& peer, Session& session, std::vector<uint8_t>& out);
bool answerMailChat(Peer& peer, Session& session, const std::string& text, std::vector<uint8_t>& out);
bool answerMailRequest(Peer& peer, Session& session, uint8_t opcode, const std::vector<uint8_t>& payload,
                       std::vector<uint8_t>& out);
// Map travel, NPC talk, death and revive (Travel.cpp): MapTravelRequest 213 (list, go, drops), NpcMenuRequest 12,
// NpcLinkRequest 15 and ReviveRequest 24 answered (false for other opcodes); "/die" and "/maptravel on|off|vip|paid"
// in the chat (false for other lines). talkToNpc sends the blacksmith's conversation for a TalkRequest on him
// (nothing for other NPCs); the teacher's list follows it from Psionics.cpp.
bool answerTravelRequest(Peer& peer, Session& session, uint8_t opcode, const std::vector<uint8_t>& payload,
                         std::vector<uint8_t>& out);
bool answerTravelChat(Peer& peer, Session& session, const std::string& text, std::vector<uint8_t>& out);
void talkToNpc(Peer& peer, Session& session, uint8_t opcode, const std::vector<uint8_t>& payload,
               std::vector<uint8_t>& out);
// The bosses of the boss grounds (Travel.cpp): at the entry the ones standing are put on their den cells and the
// fallen ones' timers run; a boss is in view of the own character only near its den (every other entity always);
// a killed boss's timer starts from its death, and bossesStep puts it back on its den when the timer has run out.
void enterBosses(FakeWorld& world);
bool isBoss(uint32_t id);
bool inViewOfOwn(const FakeWorld& world, const FakeEntity& e);
void bossKilled(FakeWorld& world, const FakeEntity& boss);
void bossesStep(FakeWorld& world);
// PsionicTeacherNotice: what the blacksmith teaches (Psionics.cpp).
void sendTeacherList(Peer& peer, std::vector<uint8_t>& out);
// The blacksmith's entity id.
inline constexpr uint32_t blacksmithId = 3001;
// The quest chain (Quests.cpp): the done flags (QuestFlagsNotice 63) at the entry; QuestRequest 211 answered with
// QuestReply 212 (false for other opcodes): the current quest, the target table, travel (the character moved onto
// the quest's place or hunting ground) and the claim of a reached goal; questKill counts a kill of the current
// quest's monster and completes a quest that waits for a level once it is reached.
void enterQuests(Peer& peer, Session& session, std::vector<uint8_t>& out);
bool answerQuestRequest(Peer& peer, Session& session, uint8_t opcode, const std::vector<uint8_t>& payload,
                        std::vector<uint8_t>& out);
void questKill(Peer& peer, FakeWorld& world, const FakeEntity& monster, std::vector<uint8_t>& out);
// The daily check-in and tasks (Daily.cpp): DailyCheckInRequest 229 answered (false for other opcodes); a kill moves
// the hunting task; "/daily next" moves the clock on to the next day (false for other lines); dailyStep starts a new
// day once the clock has passed midnight.
bool answerDailyRequest(Peer& peer, Session& session, uint8_t opcode, const std::vector<uint8_t>& payload,
                        std::vector<uint8_t>& out);
void dailyKill(Peer& peer, FakeWorld& world, std::vector<uint8_t>& out);
// The day's task of this kind (1 a boss-ground visit, 2 a quest done) is done; the day goes out when the client
// has it already.
void dailyTaskDone(Peer& peer, FakeWorld& world, uint8_t kind, std::vector<uint8_t>& out);
bool answerDailyChat(Peer& peer, Session& session, const std::string& text, std::vector<uint8_t>& out);
void dailyStep(Peer& peer, Session& session, std::vector<uint8_t>& out);
// "name[:class[:level]][!]" items separated by commas; "!" marks a character under inspection.
std::vector<FakeCharacter> parseCharacters(const std::string& text);

}  // namespace fakegame
