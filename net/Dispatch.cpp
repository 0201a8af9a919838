/*
 * Takes each server message to the Game handler for its first byte, the opcode. onPacket looks the
 * opcode up with messageRoute, wraps the message in a PacketReader and calls the route it found.
 * The routes sit in a table that makeTable fills once and that is only read afterwards. Handlers
 * give up on a short or bad message by throwing, and onPacket catches that, so one failed message
 * does not stop the next. A new message needs a set call, and wider range constants if its opcode
 * lies outside them.
 */
#include "core/Game.h"
#include "core/Log.h"
#include "net/Messages.h"
#include "net/PacketReader.h"

#include <algorithm>
#include <array>
#include <exception>

namespace kovrane {

namespace {

constexpr int firstRouted = 50;
// The two bounds size the table, 237 - 50 + 1 = 188 entries, and messageRoute tests against them,
// so a route for a higher opcode needs this one raised first.
constexpr int lastRouted = 237;
using Route = Game::MessageRoute;
using Table = std::array<Route, lastRouted - firstRouted + 1>;

// Gives the login flow the shape of a route. The result of routeLoginMessage is dropped, so an
// opcode its switch does not know passes without a trace.
void login(Game& g, uint8_t op, PacketReader& r) { g.routeLoginMessage(op, r); }

// One entry per opcode 50..237; an empty entry is ignored.
Table makeTable() {
    Table t{};
    // Opcode 50 lands at index 0 and 237 at 187. The index is not checked here, so op must lie in
    // that range; setting an opcode twice keeps the later route.
    auto set = [&t](int op, Route route) { t[static_cast<size_t>(op - firstRouted)] = route; };
    // World entry, entities and combat (net/WorldMessages.cpp)
    set(msg::EnterWorldNotice, [](Game& g, uint8_t, PacketReader& r) { g.onEnterWorld(r); });
    set(msg::EntitySnapshotNotice, [](Game& g, uint8_t, PacketReader& r) { g.onEntitySnapshotNotice(r); });
    set(msg::EntityGoneNotice, [](Game& g, uint8_t, PacketReader& r) { g.onEntityGoneNotice(r); });
    set(msg::AttackNotice, [](Game& g, uint8_t, PacketReader& r) { g.onAttackNotice(r); });
    set(71, [](Game& g, uint8_t, PacketReader& r) { g.onMoveRefused(r); });
    set(97, [](Game& g, uint8_t, PacketReader& r) { g.onTalkableMonsters(r); });
    set(106, [](Game& g, uint8_t, PacketReader& r) { g.onBlockedCells(r); });
    set(183, [](Game& g, uint8_t, PacketReader& r) { g.onMoveAnswer(r); });
    set(184, [](Game& g, uint8_t, PacketReader& r) { g.onPositionNotice(r); });
    // Character, events and tables
    set(msg::CharacterStatusNotice, [](Game& g, uint8_t, PacketReader& r) { g.onCharacterStatusNotice(r); });
    set(msg::EventNotice, [](Game& g, uint8_t, PacketReader& r) { g.onEventNotice(r); });
    set(61, [](Game& g, uint8_t, PacketReader& r) { g.onStatsNotice(r); });
    set(63, [](Game& g, uint8_t, PacketReader& r) { g.onQuestFlagsNotice(r); });
    set(80, [](Game& g, uint8_t, PacketReader& r) { g.onItemTableNotice(r); });
    set(81, [](Game& g, uint8_t, PacketReader& r) { g.onItemOptionTableNotice(r); });
    // Item texts: the bonus option table
    set(msg::BonusOptionTableNotice, [](Game& g, uint8_t, PacketReader& r) { g.onBonusOptionTableNotice(r); });
    set(84, [](Game& g, uint8_t, PacketReader& r) { g.onCombatValuesNotice(r); });
    set(98, [](Game& g, uint8_t, PacketReader& r) { g.onSavedPlacesNotice(r); });
    set(107, [](Game& g, uint8_t, PacketReader& r) { g.onBuffListNotice(r); });
    // Items, bank, shop, NPC talk and boards
    set(msg::InventoryNotice, [](Game& g, uint8_t, PacketReader& r) { g.onInventoryNotice(r); });
    set(msg::ShopListNotice, [](Game& g, uint8_t, PacketReader& r) { g.onShopListNotice(r); });
    set(60, [](Game& g, uint8_t, PacketReader& r) { g.onNpcTalkNotice(r); });
    set(62, [](Game& g, uint8_t, PacketReader& r) { g.onBankContentsNotice(r); });
    set(82, [](Game& g, uint8_t op, PacketReader& r) { g.onPriceListNotice(op, r); });
    set(83, [](Game& g, uint8_t op, PacketReader& r) { g.onPriceListNotice(op, r); });
    set(85, [](Game& g, uint8_t, PacketReader& r) { g.onUpgradeWindowNotice(r); });
    set(123, [](Game& g, uint8_t, PacketReader& r) { g.onBagSizeNotice(r); });
    // Login, version and character screens: routed to the login flow
    // (net/DispatchLogin.cpp holds that flow's own routing).
    for (int op : {64, 65, 108, 122}) set(op, login);
    // Feature handlers of the other subsystems
    for (int op : {58, 66, 67, 68, 114})
        set(op, [](Game& g, uint8_t o, PacketReader& r) { g.onPsionicMessage(o, r); });
    set(59, [](Game& g, uint8_t, PacketReader& r) { g.onChat(r); });
    set(69, [](Game& g, uint8_t, PacketReader& r) { g.onCharacterStatus(r); });
    // Both opcodes share one handler, so the route hands the opcode on for it to tell them apart.
    // Routes whose handler serves a single opcode leave that parameter unnamed.
    for (int op : {74, 75}) set(op, [](Game& g, uint8_t o, PacketReader& r) { g.onPkMessage(o, r); });
    set(76, [](Game& g, uint8_t, PacketReader& r) { g.onEffectMessage(r); });
    for (int op : {86, 87, 113})
        set(op, [](Game& g, uint8_t o, PacketReader& r) { g.onItemStateMessage(o, r); });
    set(89, [](Game& g, uint8_t, PacketReader& r) { g.onItemVisuals(r); });
    // The loop walks the listed values, not a range: 91 is left out and does not reach this
    // handler.
    for (int op : {90, 92, 93, 94, 95, 96})
        set(op, [](Game& g, uint8_t o, PacketReader& r) { g.onPartyGuildEvent(o, r); });
    set(99, [](Game& g, uint8_t, PacketReader& r) { g.onFortressMessage(r); });
    set(100, [](Game& g, uint8_t, PacketReader& r) { g.onHuntCheck(r); });
    for (int op : {102, 103}) set(op, [](Game& g, uint8_t o, PacketReader& r) { g.onTradeMessage(o, r); });
    set(104, [](Game& g, uint8_t, PacketReader& r) { g.onMailList(r); });
    set(109, [](Game& g, uint8_t, PacketReader& r) { g.onExchangeMessage(r); });
    set(110, [](Game& g, uint8_t, PacketReader& r) { g.onLegionStorage(r); });
    set(115, [](Game& g, uint8_t, PacketReader& r) { g.onGachaReply(r); });
    set(206, [](Game& g, uint8_t, PacketReader& r) { g.onInvite(r); });
    set(208, [](Game& g, uint8_t, PacketReader& r) { g.onSupportEntry(r); });
    set(210, [](Game& g, uint8_t, PacketReader& r) { g.onSupportMessages(r); });
    set(212, [](Game& g, uint8_t, PacketReader& r) { g.onQuestReply(r); });
    set(214, [](Game& g, uint8_t, PacketReader& r) { g.onMapTravel(r); });
    set(226, [](Game& g, uint8_t, PacketReader& r) { g.onBoardList(r); });
    set(228, [](Game& g, uint8_t, PacketReader& r) { g.onGuildHouse(r); });
    set(230, [](Game& g, uint8_t, PacketReader& r) { g.onDailyReply(r); });
    set(232, [](Game& g, uint8_t, PacketReader& r) { g.onRuneReply(r); });
    set(234, [](Game& g, uint8_t, PacketReader& r) { g.onEquipView(r); });
    set(237, [](Game& g, uint8_t, PacketReader& r) { g.onRankingsReply(r); });
    return t;
}

// Built at the first lookup. A function-local static is initialised once even if several threads
// arrive together, and later calls get the same table.
const Table& table() {
    static const Table t = makeTable();
    return t;
}

}  // namespace

// Null stands for both an opcode outside the range and an entry left empty, so callers need one
// test.
Game::MessageRoute Game::messageRoute(uint8_t opcode) {
    // Must come before the subtraction: opcode 49 would give -1, which turns into a huge size_t
    // index.
    if (opcode < firstRouted || opcode > lastRouted) return nullptr;
    return table()[static_cast<size_t>(opcode - firstRouted)];
}

// The one entry of every server message. A message cut short is dropped where the
// read failed; what its handler applied before stays, and the next message runs.
void Game::onPacket(const std::vector<uint8_t>& message) {
    // An empty message has no opcode byte, so message[0] may be read only after this test.
    if (message.empty()) return;
    Route route = messageRoute(message[0]);
    if (!route) return;
    PacketReader r = PacketReader::ofMessage(message);
    try {
        route(*this, message[0], r);
    } catch (const PacketError&) {
        logf("[net] message %d dropped: packet too short", message[0]);
    } catch (const std::exception& e) {
        logf("[net] message %d dropped: %s", message[0], cleanForLog(e.what()).c_str());
    }
    // Runs after a dropped message too, since both catches fall through to here and the handler
    // may have shut a window before it threw. Empty and unrouted messages return earlier and skip
    // it.
    settleKeys(*this);  // a window the message shut takes its entry's keys with it
}

}  // namespace kovrane
