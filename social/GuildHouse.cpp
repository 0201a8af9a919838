/*
 * Keeps the guild house rental in social.guildHouse in step with the server and holds its rent
 * rules, countdown and number texts. onGuildHouse reads a message completely into a separate
 * GuildHouseList before applyGuildHouseList moves it into the state, so a read that throws leaves
 * the old list untouched. Remaining times are not counted down in place: houseSecondsLeft works
 * them out from the arrival time stored with the list.
 */
#include "social/GuildHouse.h"
#include "core/Game.h"
#include "net/Messages.h"
#include "net/Packet.h"
#include "net/PacketReader.h"
#include "social/PostsBoard.h"
#include "trade/Mail.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kovrane {

GuildHouseList readGuildHouseList(PacketReader& r) {
    GuildHouseList list;
    // The reads follow the message's field order, so moving one would shift every field after it.
    list.guildFlags = r.readU8();
    list.ownGuild = r.readString();
    list.funds = static_cast<int64_t>(r.readU64());
    list.rentDays = r.readI16();
    list.maxDays = r.readI16();
    const uint8_t count = r.readU8();
    list.houses.reserve(count);
    for (uint8_t i = 0; i < count; ++i) {
        GuildHouseEntry h;
        h.id = r.readU8();
        h.size = r.readU8();
        h.name = r.readString();
        h.price = static_cast<int64_t>(r.readU64());
        h.flags = r.readU8();
        h.rentedBy = r.readString();
        h.secondsLeft = r.readU32();
        list.houses.push_back(std::move(h));
    }
    return list;
}

bool applyGuildHouseList(GuildHouse& house, GuildHouseList list, double now) {
    house.guildFlags = list.guildFlags;
    house.ownGuild = std::move(list.ownGuild);
    house.funds = list.funds;
    house.rentDays = list.rentDays;
    house.maxDays = list.maxDays;
    house.houses = std::move(list.houses);
    // secondsLeft in the new entries counts from this moment, so the two must be replaced
    // together.
    house.receivedAt = now;
    // The question was asked about prices and flags that have just been replaced.
    house.confirming = false;
    // An open window keeps its selection, even of a house no longer listed.
    if (house.open) return false;
    house.open = true;
    house.selectedId = 0;
    // Preselects the guild's own house, the last one if several carry the flag; otherwise the id
    // stays 0.
    for (const GuildHouseEntry& h : house.houses)
        if (h.flags & houseflag::own) house.selectedId = h.id;
    return true;
}

// The pointer goes into house.houses and is dead once another list is applied.
const GuildHouseEntry* selectedHouse(const GuildHouse& house) {
    const GuildHouseEntry* found = nullptr;
    for (const GuildHouseEntry& h : house.houses)
        if (h.id == house.selectedId) found = &h;
    return found;
}

bool guildHouseCanRent(const GuildHouse& house, const GuildHouseEntry& h) {
    const bool anyOwn = std::any_of(house.houses.begin(), house.houses.end(),
                                    [](const GuildHouseEntry& e) { return (e.flags & houseflag::own) != 0; });
    // Guild flags 3 (member and leader) may rent a free house while no listed house is their own;
    // flags 7 add the fortress and may not.
    return (house.guildFlags & houseflag::leader) && !(h.flags & houseflag::rented) && !anyOwn &&
           !(house.guildFlags & houseflag::holdsFortress);
}

bool guildHouseCanRenew(const GuildHouse& house, const GuildHouseEntry& h) {
    // Holding a fortress does not stop a renewal. For a listed house this and guildHouseCanRent
    // are never both true, since an own house rules out renting.
    return (house.guildFlags & houseflag::leader) && (h.flags & houseflag::own);
}

int64_t houseSecondsLeft(const GuildHouseEntry& h, double receivedAt, double now) {
    // Widened to signed first, so that running out gives a negative number instead of wrapping.
    // With 3600 seconds received at 10.0, the time 12.9 gives 3600 - 2 = 3598.
    return static_cast<int64_t>(h.secondsLeft) - static_cast<int64_t>(std::trunc(now - receivedAt));
}

std::string groupDigits64(int64_t amount) {
    if (amount < 0) amount = 0;
    const std::string digits = std::to_string(amount);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes where the digits left are a multiple of three: 1234567 gets one before the
        // 2 (six left) and one before the 5 (three left).
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string formatRemaining(int64_t seconds, bool chinese) {
    if (seconds < 0) seconds = 0;
    const std::string d = std::to_string(seconds / 86400);
    const std::string h = std::to_string(seconds % 86400 / 3600);
    const std::string m = std::to_string(seconds % 3600 / 60);
    // Only the two largest units are shown: 90000 seconds are 1 day and 1 hour, and further
    // minutes are dropped. Less than a minute reads as 0 minutes.
    if (seconds >= 86400) return chinese ? d + "天" + h + "小时" : d + "일 " + h + "시간";
    if (seconds >= 3600) return chinese ? h + "小时" + m + "分钟" : h + "시간 " + m + "분";
    return chinese ? m + "分钟" : m + "분";
}

std::vector<uint8_t> guildHousePayload(uint8_t sub, int32_t id) {
    return {sub, static_cast<uint8_t>(id)};
}

std::vector<uint8_t> guildHouseClosePayload() { return {housesub::close}; }

void Game::onGuildHouse(PacketReader& r) {
    GuildHouse& house = social.guildHouse;
    switch (r.readU8()) {
    case 1: {
        GuildHouseList list = readGuildHouseList(r);
        // Has to come before the list is moved into the state below, which empties these strings.
        assets.protectName(list.ownGuild);
        for (const GuildHouseEntry& h : list.houses) assets.protectName(h.rentedBy);
        if (applyGuildHouseList(house, std::move(list), now)) {
            travel.npcTalkWindow.open = false;
            items.inventoryWindow.open = false;
            social.playerMenuTarget = 0;
            shutMailbox(trade.mail);
            shutBoard(social.board);
        }
        break;
    }
    case 3:
        // The server closed the window, so no close request goes back, unlike in closeGuildHouse.
        house.open = house.confirming = false;
        break;
    default:
        break;
    }
}

void Game::closeGuildHouse() {
    GuildHouse& house = social.guildHouse;
    // Keeps a second call from sending another close request.
    if (!house.open) return;
    house.open = house.confirming = false;
    send(makePacket(msg::GuildHouseRequest, guildHouseClosePayload()));
}

}  // namespace kovrane
