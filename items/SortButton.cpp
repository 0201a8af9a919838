#include "core/Clock.h"
#include "core/Language.h"
#include "core/Game.h"
#include "items/BagTools.h"
#include "net/Messages.h"
#include "net/Packet.h"

#include <algorithm>

// The sort button and request of the storage windows: 1 the bank, 2 the shared storage, 3 the legion storage.
// Window 0 never sends. A sort is pending 3 s per window, or until the server says it finished (event 219).
namespace kovrane {

namespace {
bool sortWindowIsStorage(int32_t window) { return window >= 0 && window <= 3; }
}  // namespace

bool Game::sortEnabled() const { return (items.bagTools.features >> 11) & 1; }

bool Game::sortPending(int32_t window) const {
    if (!sortWindowIsStorage(window) || items.sortSentAt[window] == 0) return false;
    return clock::ticks() - items.sortSentAt[window] < bagtool::sortWindowMs;
}

bool Game::sortAllowed(int32_t window) const {
    if (!sortEnabled() || sortPending(window)) return false;
    return items.lastSortAnyTicks == 0 || clock::ticks() - items.lastSortAnyTicks >= bagtool::sortWindowMs;
}

void Game::drawSortButton(int32_t window, Rect rect) {
    if (!sortEnabled()) return;
    windowButton(rect, pickLanguage(language, "정리", "整理"), false, sortAllowed(window));
}

void Game::sendSortRequest(int32_t window) {
    if (!sortWindowIsStorage(window) || !sortAllowed(window)) return;
    const uint32_t now = std::max(clock::ticks(), 1u);  // 0 means never
    items.sortSentAt[window] = now;
    items.lastSortAnyTicks = now;
    switch (window) {
        case 1: {
            std::vector<uint8_t> p{5};
            packetPutU32(p, 0);
            send(makePacket(msg::BankRequest, p));
            items.bankSelection = -1;
            break;
        }
        case 2:
            send(makePacket(msg::SharedStorageRequest, std::vector<uint8_t>{4}));
            trade.sharedStorage.selected = -1;
            break;
        case 3:
            send(makePacket(msg::LegionStorageRequest, std::vector<uint8_t>{5}));
            trade.legionStorage.selection = -1;
            break;
        default:
            items.sortSentAt[0] = 0;
            return;
    }
    items.quantity = 1;
}

}  // namespace kovrane
