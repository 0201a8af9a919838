#include "core/Game.h"

// Least stand-ins of the social services world taps call, until social is built.
namespace kovrane {

void Game::openPlayerMenu(int32_t id) { social.playerMenuTarget = static_cast<uint32_t>(id); }

// Guild labels and marks over characters: none until the guild code of social lands and replaces these.
void Game::appendGuildLabel(int32_t, std::vector<LabelRow>&, uint32_t&) {}
int32_t Game::guildMarkOf(int32_t) { return 0; }
void Game::guildMarkSize(int32_t, int32_t& width, int32_t& height) { width = height = 0; }
void Game::drawGuildMark(int32_t, int32_t, int32_t, int32_t) {}

}  // namespace kovrane
