// The server's item tables: the item table (80) completes the item definitions; the item option table (81) and the
// bonus option table (88) share one reader.

#include "assets/GameData.h"
#include "core/Game.h"
#include "net/PacketReader.h"

namespace kovrane {

namespace {

// u16 count, then count x (u8 kind, i16 value, u8 level bonus). The table is emptied to count zero entries first,
// so a message cut short leaves zeros, never the old table's entries, behind the last whole entry.
void readOptionTable(PacketReader& r, std::vector<ItemOption>& table) {
    const uint16_t count = r.readU16();
    table.assign(count, ItemOption{});
    for (ItemOption& entry : table) {
        ItemOption read;
        read.kind = r.readU8();
        read.value = r.readI16();
        read.second = r.readU8();
        entry = read;
    }
}

}  // namespace

void Game::onItemTableNotice(PacketReader& r) {
    const uint16_t count = r.readU16();
    for (uint16_t i = 0; i < count; ++i) applyItemTableRow(data.items, readItemTableRow(r));
}

void Game::onItemOptionTableNotice(PacketReader& r) { readOptionTable(r, items.itemOptions); }

void Game::onBonusOptionTableNotice(PacketReader& r) { readOptionTable(r, items.bonusOptions); }

}  // namespace kovrane
