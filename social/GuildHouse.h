#pragma once
// Guild house rental: the house list the server sends, the rent rules, the countdown and the requests.

#include <cstdint>
#include <string>
#include <vector>

namespace kovrane {

struct PacketReader;

namespace housesub {
inline constexpr uint8_t close = 0;
inline constexpr uint8_t rent = 2;
inline constexpr uint8_t extend = 3;
}  // namespace housesub

// Bits of the house flags and the guild flags.
namespace houseflag {
inline constexpr uint8_t rented = 1;
inline constexpr uint8_t own = 2;
inline constexpr int32_t inGuild = 1;
inline constexpr int32_t leader = 2;
inline constexpr int32_t holdsFortress = 4;
}  // namespace houseflag

struct GuildHouseEntry {
    int32_t id = 0;
    int32_t size = 0;  // 1 large, 2 medium, 3 small
    std::string name;
    int64_t price = 0;
    uint8_t flags = 0;
    std::string rentedBy;
    uint32_t secondsLeft = 0;  // when the list was sent
};

struct GuildHouse {
    bool open = false;
    int32_t guildFlags = 0;
    std::string ownGuild;
    int64_t funds = 0;
    int32_t rentDays = 7;
    int32_t maxDays = 28;
    std::vector<GuildHouseEntry> houses;  // in the server's order
    int32_t selectedId = 0;
    bool confirming = false;
    double receivedAt = 0;  // Game::now when the list arrived
};

// The list message after its sub-type, read whole.
struct GuildHouseList {
    int32_t guildFlags = 0;
    std::string ownGuild;
    int64_t funds = 0;
    int32_t rentDays = 0;
    int32_t maxDays = 0;
    std::vector<GuildHouseEntry> houses;
};

// Throws PacketError on a short message, so nothing half-read is kept.
GuildHouseList readGuildHouseList(PacketReader& r);
// Stores the list; true when it opened the window (the caller closes what would cover it).
bool applyGuildHouseList(GuildHouse& house, GuildHouseList list, double now);

// The selected house (the last one with that id), or null.
const GuildHouseEntry* selectedHouse(const GuildHouse& house);
bool guildHouseCanRent(const GuildHouse& house, const GuildHouseEntry& h);
bool guildHouseCanRenew(const GuildHouse& house, const GuildHouseEntry& h);
// Seconds of rent left at now, the elapsed time cut toward zero; may be negative once run out.
int64_t houseSecondsLeft(const GuildHouseEntry& h, double receivedAt, double now);

// 1,234,567; a negative amount is written as 0.
std::string groupDigits64(int64_t amount);
// "1天1小时" / "1일 1시간"; negative seconds count as 0.
std::string formatRemaining(int64_t seconds, bool chinese);

std::vector<uint8_t> guildHousePayload(uint8_t sub, int32_t id);  // rent and extend
std::vector<uint8_t> guildHouseClosePayload();

}  // namespace kovrane
