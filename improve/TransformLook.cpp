/*
 * Works out which transformation look applies to an entity and how large it is drawn.
 * transformLookSpecOf derives the look of a given TransformKind from the player's own entity,
 * while transformLookOf chooses between the entity's appearance code and its gear record.
 * refreshTransformLook feeds the gear record into that choice and stores the result on the entity.
 */
#include "improve/TransformLook.h"

#include "core/Entity.h"
#include "core/Game.h"
#include "world/Looks.h"

namespace kovrane {

// Falls back to kind.look without an overlay when there is no body row, no own entity of kind 0,
// or no look for the combined code.
TransformLookSpec transformLookSpecOf(const TransformKind& kind, const Looks& looks, const Entity* own) {
    TransformLookSpec spec;
    spec.look = kind.look;
    if (kind.bodyRow == 0 || !own || own->kind != 0) return spec;
    // The top four bits hold the row and are replaced; the lower 28 keep the entity's own
    // appearance. Row 4 becomes 5 when bit 27 is set, and row 3 with variant 2 becomes row 7.
    const uint32_t code = own->lookId & 0x0FFFFFFFu;
    uint32_t row = static_cast<uint32_t>(kind.bodyRow);
    if (row == 4 && (code & (1u << 27))) row = 5;
    else if (row == 3 && kind.bodyVariant >= 1 && kind.bodyVariant <= 6) row = static_cast<uint32_t>(kind.bodyVariant) + 5;
    const int32_t look = looks.ebodyLookId(row << 28 | code);
    if (look >= 0) {
        spec.look = look;
        spec.overlay = true;
        spec.variant = kind.bodyVariant;
    }
    return spec;
}

TransformLookChoice transformLookOf(const Entity& e, const Looks& looks, int32_t gearLook, int32_t gearScalePercent) {
    TransformLookChoice choice;
    if (e.kind != 0) return choice;
    // An E-BODY worn in the appearance code wins over the gear record.
    const int32_t ebody = looks.ebodyLookId(e.lookId);
    if (ebody >= 0) {
        choice.look = ebody;
        return choice;
    }
    if (gearLook >= 0) {
        choice.look = gearLook;
        choice.scale = static_cast<float>(gearScalePercent) / 100.0f;
        choice.fromGear = true;
    }
    return choice;
}

TransformLookSpec Game::transformLookSpec(const TransformKind& kind) const {
    auto own = entities.find(ownId);
    return transformLookSpecOf(kind, world.looks, own == entities.end() ? nullptr : &own->second);
}

// On false both outputs are left untouched.
bool Game::gearTransformLook(uint32_t entityId, int32_t& look, int32_t& scalePercent) const {
    auto it = improve.gearMap.find(static_cast<int32_t>(entityId));
    if (it == improve.gearMap.end() || it->second.transformLook < 0) return false;
    look = it->second.transformLook;
    scalePercent = it->second.transformScale;
    return true;
}

void Game::refreshTransformLook(Entity& e) {
    int32_t gearLook = -1, gearScale = 100;
    if (!gearTransformLook(e.id, gearLook, gearScale)) gearLook = -1;
    const TransformLookChoice choice = transformLookOf(e, world.looks, gearLook, gearScale);
    // An unchanged choice stops here, so the looks are preloaded only after a real change.
    if (choice == TransformLookChoice{e.transformLook, e.transformScale, e.transformFromGear}) return;
    e.transformLook = choice.look;
    e.transformScale = choice.scale;
    e.transformFromGear = choice.fromGear;
    // The world's look caches are keyed by the transformation look, so they follow it.
    preloadEntityLooks(e);
}

}  // namespace kovrane
