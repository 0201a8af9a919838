#include "core/Game.h"
#include "core/Log.h"
#include "net/Messages.h"

// The shapes every item request of the inventory family is written in. Cells and slots go out as u16 in both
// protocol widths; the link narrows them for a server that speaks the narrow form.
namespace kovrane {

namespace {

// A value that does not fit a u16 would wrap into another cell (or into 0xFFFF, the bag-tool form of a sale):
// such a request is not built.
bool fitsU16(int32_t v) { return v >= 0 && v <= 0xFFFF; }

bool putValues(std::vector<uint8_t>& p, std::initializer_list<int32_t> values, uint8_t opcode) {
    for (int32_t v : values) {
        if (!fitsU16(v)) {
            logf("[items] request %u not built: value %d out of range", opcode, v);
            return false;
        }
        putU16(p, static_cast<uint16_t>(v));
    }
    return true;
}

}  // namespace

// Both values are written as given: the callers pass SlotNumbers (slotNumberOfCell for bag cells).
void Game::sendSlotPairRequest(uint8_t opcode, int32_t from, int32_t to) {
    std::vector<uint8_t> p;
    if (putValues(p, {from, to}, opcode)) send(makePacket(opcode, p));
}

void Game::sendSlotCountRequest(uint8_t opcode, int32_t cell, int32_t count) {
    std::vector<uint8_t> p;
    if (putValues(p, {cell, count}, opcode)) send(makePacket(opcode, p));
}

void Game::sendSlotListRequest(uint8_t opcode, const std::vector<int32_t>& cells) {
    if (cells.size() > 0xFFFF) return;
    std::vector<uint8_t> p;
    putU16(p, static_cast<uint16_t>(cells.size()));
    for (int32_t c : cells)
        if (!putValues(p, {c}, opcode)) return;
    send(makePacket(opcode, p));
}

void Game::sendTakeOffRequest(int32_t slot) {
    if (!((slot >= 0 && slot <= 9) || (slot >= 34 && slot <= 38))) return;
    std::vector<uint8_t> p;
    putU16(p, static_cast<uint16_t>(0xFF00 + slot));
    send(makePacket(msg::UseItemRequest, p));
}

void Game::sendUseCellRequest(int32_t cell) {
    if (cell < 0 || cell >= bagCells) return;
    std::vector<uint8_t> p;
    putU16(p, static_cast<uint16_t>(cell));
    send(makePacket(msg::UseItemRequest, p));
}

void Game::sendShopSelectionRequest(uint8_t opcode, const std::vector<int32_t>& keys) { sendSlotListRequest(opcode, keys); }

}  // namespace kovrane
