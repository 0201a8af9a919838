// temporary until the guild labels and marks of the social subsystem land
#include "core/Game.h"

namespace kovrane {

void Game::appendGuildLabel(int32_t, std::vector<LabelRow>&, uint32_t&) {}
int32_t Game::guildMarkOf(int32_t) { return 0; }
void Game::guildMarkSize(int32_t, int32_t& width, int32_t& height) { width = height = 0; }
void Game::drawGuildMark(int32_t, int32_t, int32_t, int32_t) {}

}  // namespace kovrane
