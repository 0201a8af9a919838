// The item state messages: the identify and refine panels' openers, the gear records of characters and the
// refining result.

#include "core/Game.h"
#include "improve/EntityGear.h"
#include "net/PacketReader.h"

#include <algorithm>

namespace kovrane {

// The order of the reads is the message layout, so it must not change. The id comes back through
// entityId, for the caller to use as its map key.
EntityGear readEntityGear(PacketReader& r, int32_t& entityId) {
    EntityGear gear;
    const auto id = static_cast<int32_t>(r.readU32());
    gear.flags = r.readU8();
    gear.value = r.readI16();
    gear.guardianLevel = r.readU8();
    gear.guardianForm = r.readU8();
    for (int32_t& part : gear.parts) part = r.readI16();
    // One or two stray bytes are not a look.
    if (r.remaining() >= 3) {
        // The look takes two bytes and the scale one, hence the test for three; a shorter tail
        // leaves both at their defaults. The scale is held to 30..100, so 10 becomes 30 and 250
        // becomes 100.
        gear.transformLook = r.readI16();
        gear.transformScale = std::clamp<int32_t>(r.readU8(), 30, 100);
    }
    entityId = id;
    return gear;
}

namespace {

// The bag becomes one panel: shop and upgrade boards close, the selection clears.
void openBagPanel(Game& g) {
    // Neither identifyBar nor stoneBar is touched here, so each handler that opens a panel clears
    // the other's bar itself.
    g.closeNpcTalk();
    g.items.shopWindow.open = false;
    g.items.inventoryWindow.open = true;
    g.items.bagToolKind = 0;
    g.items.selectedBagCell = -1;
}

// Mode 0 hides the bar but still stores cost and experience, and leaves the bag as it is.
void onIdentifyWindowNotice(Game& g, PacketReader& r) {
    const uint32_t mode = r.readU32();
    g.items.identifyBar = mode != 0;
    g.items.identifyCost = r.readU32();
    g.items.identifyExp = static_cast<int32_t>(r.readU32());
    if (mode != 0) {
        openBagPanel(g);
        g.items.stoneBar = false;
    }
}

void onEntityGearNotice(Game& g, PacketReader& r) {
    int32_t id = 0;
    const EntityGear gear = readEntityGear(r, id);
    // Stored even when no entity has this id yet; a later notice for the same id replaces the
    // record.
    g.improve.gearMap[id] = gear;
    const auto e = g.entities.find(id);
    if (e != g.entities.end()) {
        g.refreshTransformLook(e->second);
        g.preloadEntityLooks(e->second);
    }
    if (g.improve.gearMap.size() <= gearMapLimit) return;
    for (auto it = g.improve.gearMap.begin(); it != g.improve.gearMap.end();) {
        // Kept are the own record, the one just received and those of present entities, so the map
        // can stay above the limit when many are around.
        const bool keep = it->first == g.ownId || it->first == id || g.entities.count(it->first) != 0;
        // erase hands back the next element, since the erased iterator can no longer be advanced.
        it = keep ? std::next(it) : g.improve.gearMap.erase(it);
    }
}

// Sub 1 switches the stone bar, sub 2 reports gained items, and other values do nothing.
void onRefineResultNotice(Game& g, PacketReader& r) {
    const uint8_t sub = r.readU8();
    if (sub == 1) {
        const uint32_t mode = r.readU32();
        g.items.stoneBar = mode != 0;
        if (mode == 0) return;
        openBagPanel(g);
        g.items.identifyBar = false;
        g.items.stoneCount = 10;
    } else if (sub == 2) {
        const uint8_t show = r.readU8();
        const uint8_t n = r.readU8();
        std::vector<RefinedAmount> entries;
        // n is one byte, so at most 255 entries are read and the counter stops at 255 without
        // wrapping.
        for (uint8_t i = 0; i < n; ++i) {
            RefinedAmount e;
            e.itemId = r.readU32();
            e.amount = r.readI16();
            entries.push_back(e);
        }
        // Tested only after the entries are read, so a hidden or empty result ends here without a
        // text.
        if (show == 0 || entries.empty()) return;
        const std::string text =
            refineResultText(g.language, entries, [&g](uint32_t item) { return g.itemName(static_cast<int32_t>(item)); });
        g.notify(text, 2.5f);
        g.addChatNotice(text, 1);
    }
}

}  // namespace

void Game::onItemStateMessage(uint8_t opcode, PacketReader& r) {
    switch (opcode) {
        case 'V': onIdentifyWindowNotice(*this, r); break;
        case 'W': onEntityGearNotice(*this, r); break;
        case 'X': onBonusOptionTableNotice(r); break;
        case 'q': onRefineResultNotice(*this, r); break;
        default: break;
    }
}

// The inventory window warns while the own record is missing or lacks the energy bit.
bool Game::ownGuardianEnergy() const {
    // Uses find because the method is const and operator[] would insert; a missing record counts
    // as no energy.
    const auto own = improve.gearMap.find(ownId);
    return own != improve.gearMap.end() && (own->second.flags & gearGuardianEnergy) != 0;
}

}  // namespace kovrane
