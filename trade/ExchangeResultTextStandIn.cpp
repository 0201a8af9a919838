#include "core/Game.h"

#include <string>

// Temporary: the result texts come with the exchange texts; until then a code's number stands for
// its text so that results still reach the chat and the notices.
namespace kovrane {

std::string Game::exchangeResultText(uint16_t code, uint32_t, uint32_t, uint32_t, const std::string&) {
    return "#" + std::to_string(code);
}

}  // namespace kovrane
