#include "core/Game.h"
#include "net/Messages.h"
#include "net/PacketReader.h"

// Least stand-ins for the handlers and services of other subsystems that the
// message routes call. Each subsystem replaces its lines here with its own
// definitions; until then their messages are taken and left unread.
namespace kovrane {

// Travel, quests and other windows
void Game::onQuestReply(PacketReader&) {}
void Game::onRankingsReply(PacketReader&) {}
void Game::refreshRankings() {}
void Game::fixSavedPlacePage() {}

}  // namespace kovrane
