#include "core/Game.h"
#include "net/Messages.h"
#include "net/PacketReader.h"

// Least stand-ins for the handlers and services of other subsystems that the
// message routes call. Each subsystem replaces its lines here with its own
// definitions; until then their messages are taken and left unread.
namespace kovrane {

// Items and improvement
void Game::onEquipView(PacketReader&) {}
void Game::onItemStateMessage(uint8_t, PacketReader&) {}
void Game::onRuneReply(PacketReader&) {}
// The gear record (world.appearanceOptions, to become gearMap) carries no
// transformation look yet: its owner answers this once the record holds it.
bool Game::gearTransformLook(uint32_t, int32_t&, int32_t&) const { return false; }

// Trade and economy
void Game::onFortressMessage(PacketReader&) {}
void Game::onMailList(PacketReader&) {}
void Game::onExchangeMessage(PacketReader&) {}
void Game::onLegionStorage(PacketReader&) {}
void Game::onTradeMessage(uint8_t, PacketReader&) {}

// Social
void Game::onInvite(PacketReader&) {}
void Game::onSupportEntry(PacketReader&) {}
void Game::onSupportMessages(PacketReader&) {}
void Game::onBoardList(PacketReader&) {}
void Game::onGuildHouse(PacketReader&) {}
void Game::onPartyGuildEvent(uint8_t, PacketReader&) {}

// Travel, quests and other windows
void Game::onQuestReply(PacketReader&) {}
void Game::onMapTravel(PacketReader&) {}
void Game::onDailyReply(PacketReader&) {}
void Game::onRankingsReply(PacketReader&) {}
void Game::refreshRankings() {}
void Game::fixSavedPlacePage() {}

}  // namespace kovrane
