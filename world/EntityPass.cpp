// The entity pass of the world frame: every entity's pose and picture layers
// into the draw list, with ground shadows, guardians and floor items. A
// character appears whole: when a layer of it never had a picture yet,
// everything it pushed in this frame is taken back.

#include "combat/HitFeel.h"
#include "core/Game.h"
#include "world/Appearance.h"
#include "world/FramePictures.h"
#include "world/Poses.h"
#include "ui/Metrics.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace kovrane {

namespace {

const EntityGear& optionsOf(const Game& g, uint32_t id) {
    // Static, so the returned reference stays valid for entities without an entry.
    static const EntityGear clear;
    auto it = g.improve.gearMap.find(static_cast<int32_t>(id));
    return it == g.improve.gearMap.end() ? clear : it->second;
}

// Selects the layers that serve as the source of auras and outlines; the 7 and A keys and the 100
// and 101 bodies are left out.
bool isBodyKey(const std::string& key) { return key.size() == 3 && std::strchr("024589", key[0]) != nullptr; }

// The pose of one entity for this frame.
struct Pose {
    std::string action;
    bool loop = true;
    float t = 0;
    int32_t direction = 0;
    int32_t frame = 0;
    // When set, the figure is drawn with this pose's frame, and the timed or suit poses are not
    // asked.
    bool frozen = false;
    // A look to show instead of the entity's own while frozen; negative keeps the own look.
    int32_t frozenLook = -1;
};

const char* actionName(const Entity& e) {
    switch (e.drawnAction) {
    case ActWalk: return "walk";
    // Only players have a run action here; other kinds show their walk while running.
    case ActRun: return e.kind == KindPlayer ? "run" : "walk";
    case ActAttack: return "attack";
    case ActDead: return "dead";
    default: return "idle";
    }
}

// An NPC turned towards the player on a talk faces the player while it stands as it stood; once the server
// moves or turns it, the turn is over and the NPC shows its own direction again.
int32_t shownNpcDirection(std::map<int32_t, NpcTurn>& turns, const Entity& e) {
    auto it = turns.find(static_cast<int32_t>(e.id));
    if (it == turns.end()) return e.drawnDirection;
    if (e.drawnAction == ActStand && e.drawnDirection == it->second.formerDirection) return it->second.facing;
    turns.erase(it);
    return e.drawnDirection;
}

// Picks the action in steps: first the one the movement state gives, then at most one timed pose
// in the order cast, another player's attack, hit, pickup. The frame is computed only after the
// action is settled, and freezing comes last because it works on the finished pose. The entity is
// not const: marks for running poses are updated on the way.
Pose poseOf(Game& g, Entity& e, bool own) {
    Pose p;
    p.action = actionName(e);
    p.loop = e.drawnAction != ActDead;
    p.t = e.animClock;
    p.direction = e.kind == KindNpc ? shownNpcDirection(g.control.npcTurns, e) : e.drawnDirection;
    const PoseSubject who = poseSubjectOf(e, e.drawnAction);
    const int32_t id = static_cast<int32_t>(e.id);
    if (own && e.drawnAction == ActAttack) p.action = attackPoseName(who);

    float t = 0;
    int32_t d = p.direction;
    if (e.kind == KindPlayer && g.castPoseTime(id, e, t, d)) {
        // During a cast the hit pose is still asked for, but its time is thrown away and the cast
        // stays visible.
        float ignored = 0;
        hitPoseTime(g.world.looks, g.assets, g.now, who, e.reactionDue, ignored);
        p.action = "cast", p.t = t, p.direction = d, p.loop = false;
    } else if (e.kind == KindPlayer && g.otherAttackPoseTime(e, t, d)) {
        p.action = attackPoseName(who), p.t = t, p.direction = d, p.loop = false;
        if (e.attackMarkTime >= 0 && e.attackMarkTime <= g.now) e.attackMarkTime = -1;
    } else if (hitPoseTime(g.world.looks, g.assets, g.now, who, e.reactionDue, t)) {
        p.action = "hit", p.t = t, p.loop = false;
    } else if (e.kind == KindPlayer && pickupPoseTime(g.world.looks, g.assets, g.now, who, e.pickupStart,
                                                      e.pickupDirection, t, d)) {
        p.action = "pickup", p.t = t, p.direction = d, p.loop = false;
    }
    // The test on p.action keeps a hit pose chosen above from being overwritten by the second
    // attack.
    if (e.kind != KindPlayer && e.secondAttackAvailable && e.drawnAction == ActAttack && p.action == "attack")
        p.action = "attack2";

    Looks& looks = g.world.looks;
    if (e.kind == KindPlayer) {
        p.frame = looks.frameIndex(g.assets, playerLookFolder(e.partsFolder), p.action, p.t, defaultPerDir(p.action),
                                   p.loop);
    } else if (const LookDef* def = looks.loadLook(g.assets, static_cast<int32_t>(e.lookId))) {
        auto a = def->actions.find(p.action);
        // An action the look does not list counts as 4 frames per direction. If the look itself
        // cannot be loaded, the frame stays 0.
        const int32_t perDir = a != def->actions.end() ? a->second.perDir : 4;
        p.frame = looks.frameIndex(g.assets, def->dir, p.action, p.t, perDir, p.loop);
    }
    if ((e.kind == KindPlayer || e.kind == KindMonster) && e.drawnAction != ActDead)
        p.frozen = g.freezeStunnedPose(id, p.action, p.frame, p.direction, &p.frozenLook);
    return p;
}

// Returns the item moved to the entity's position. Inside a layer larger keys are drawn first, so
// a key of drawnY lets figures further down the screen cover those behind them.
DrawItem at(DrawItem item, const Entity& e, float key) {
    item.x = e.drawnX;
    item.y = e.drawnY;
    item.key = key;
    return item;
}

void pushFloorItem(Game& g, const Entity& e, std::vector<DrawItem>& items) {
    const int32_t look = static_cast<int32_t>(e.lookId);
    const bool money = look == -2;
    Picture* p = g.itemPicture(money ? moneyPicture(e.name) : itemPictureName(look));
    if (!p || !p->texture || p->width <= 0 || p->height <= 0) return;
    // Item pictures are scaled so that their longer side is 30 pixels: 60 by 40 becomes 30 by 20
    // with pivot 15, 14. Money keeps its size.
    const float s = money ? 1.0f : 30.0f / static_cast<float>(std::max(p->width, p->height));
    DrawItem d;
    d.texture = p->texture;
    d.src[2] = p->width;
    d.src[3] = p->height;
    d.w = static_cast<int32_t>(static_cast<float>(p->width) * s);
    d.h = static_cast<int32_t>(static_cast<float>(p->height) * s);
    d.pivotX = static_cast<float>(d.w / 2);
    // The extra 4 lifts the picture by 4 pixels over its position.
    d.pivotY = static_cast<float>(d.h / 2 + 4);
    // Floor items share the layer of the ground shadows, but their key 0 is far below the shadows'
    // 1e9, so they lie on top of them.
    d.layer = -1;
    items.push_back(at(d, e, 0));
}

void pushLookFigure(Game& g, Entity& e, const Pose& pose, EntityLookState& st, std::vector<DrawItem>& items) {
    int32_t look = static_cast<int32_t>(e.lookId);
    std::string action = pose.action;
    int32_t frame = pose.frame, d = pose.direction;
    if (pose.frozen) {
        if (pose.frozenLook >= 0) look = pose.frozenLook;
    } else if (e.kind == KindMonster) {
        g.timedPose(static_cast<int32_t>(e.id), e, look, action, frame, d);
    }
    Looks& looks = g.world.looks;
    DrawItem body;
    // Without a body picture the function ends before the shadow, so no shadow appears alone.
    if (!looks.frameTexture(g.assets, look, action, d, frame, body, &st.held[""], e.variant)) return;
    g.pushGroundShadow(e, [&](DrawItem& it) {
        return looks.shadowLayer(g.assets, look, action, d, frame, it, &st.held["_shadow"]);
    }, items);
    body.layer = 0;
    items.push_back(at(body, e, e.drawnY));
}

// Draws a player as one whole look instead of parts. The frame is computed anew from pose.t,
// because pose.frame was counted with the parts folder's timing; only a frozen pose keeps its own
// frame. The entity's scale is applied here, and auraSource is refilled with the plain,
// non-additive layers.
void pushOneLookPlayer(Game& g, Entity& e, const Pose& pose, EntityLookState& st, std::vector<DrawItem>& items,
                       std::vector<DrawItem>& auraSource) {
    Looks& looks = g.world.looks;
    const int32_t look = e.transformLook;
    const std::string action = looks.resolveAction(g.assets, look, pose.action);
    int32_t frame = 0;
    if (const LookDef* def = looks.loadLook(g.assets, look)) {
        auto a = def->actions.find(action);
        const int32_t perDir = a != def->actions.end() ? a->second.perDir : 7;
        frame = looks.frameIndex(g.assets, def->dir, action, pose.t, perDir, pose.loop);
    }
    if (pose.frozen) frame = pose.frame;
    DrawItem three[3];
    // The call takes an array, so the three records are copied out of the map and must be written
    // back after it, or the held frames would be lost.
    HeldFrame held[3] = {st.held["m0"], st.held["m1"], st.held["m2"]};
    const int32_t n =
        looks.shadowAndLight(g.assets, look, action, pose.direction, frame, three, appearanceTint(e.lookId), held);
    st.held["m0"] = held[0];
    st.held["m1"] = held[1];
    st.held["m2"] = held[2];
    auraSource.clear();
    for (int32_t i = 0; i < n; ++i) {
        DrawItem& it = three[i];
        // Size and pivot grow together so that the pivot stays on the position: at scale 1.5 a 64
        // pixel width becomes 96 and a pivot of 32 becomes 48.
        if (e.scale != 1.0f) {
            it.w = static_cast<int32_t>(std::lround(static_cast<float>(it.w) * e.scale));
            it.h = static_cast<int32_t>(std::lround(static_cast<float>(it.h) * e.scale));
            it.pivotX *= e.scale;
            it.pivotY *= e.scale;
        }
        // The 0.001 makes a player's key slightly smaller than that of a monster or NPC on the
        // same height, so the player is drawn over it.
        items.push_back(at(it, e, it.layer == -1 ? 1e9f : e.drawnY - 0.001f));
        if (it.layer == 0 && !it.additive) auraSource.push_back(items.back());
    }
}

// Draws a player from its ordered part keys. All parts get the same sort key, so only the stable
// sort and the push order keep them correctly stacked. A part without a picture is skipped here;
// whether the whole character is taken back is decided by pushEntityItems from the waiting
// counter.
void pushPartsPlayer(Game& g, Entity& e, const Pose& pose, EntityLookState& st, std::vector<DrawItem>& items,
                     std::vector<DrawItem>& auraSource) {
    Looks& looks = g.world.looks;
    std::vector<std::string> keys = g.playerLayers(e, pose.direction);
    int32_t folder = e.partsFolder, frame = pose.frame, d = pose.direction;
    std::string action = pose.action;
    if (!pose.frozen) {
        uint32_t appearance = e.lookId;
        if (g.suitPose(static_cast<int32_t>(e.id), e, appearance, keys, frame, d)) {
            // Called for the folder index only; the returned keys are dropped because the suit
            // pose was already given the key list.
            playerPartKeys(appearance, folder);
            action = "suit";
        }
    }
    auraSource.clear();
    // A figure whose only key is 001 uses shadow 601 instead of 600; both share the held slot 600.
    const bool bare = keys.size() == 1 && keys[0] == "001";
    g.pushGroundShadow(e, [&](DrawItem& it) {
        return looks.partFrameTexture(g.assets, folder, bare ? "601" : "600", action, d, frame, it, false,
                                      &st.held["600"]);
    }, items);
    for (const std::string& key : keys) {
        HeldFrame& held = st.held[key];
        DrawItem it;
        if (!looks.partFrameTexture(g.assets, folder, key, action, d, frame, it, false, &held)) continue;
        items.push_back(at(it, e, e.drawnY - 0.001f));
        if (!it.additive && isBodyKey(key)) auraSource.push_back(items.back());
    }
}

}  // namespace

// Visits each entity once: pose, figure, guardian, aura, outline, then the shove of a recent hit.
// Everything an entity pushes lies from start to the end of the list, which is what makes taking
// it back a simple resize. For that to hold, nothing called here may insert before start or sort
// the list.
void Game::pushEntityItems() {
    WorldFrameState& f = world.frame;
    std::vector<DrawItem>& items = world.drawItems;
    f.aurasDrawn = 0;
    int32_t otherAuras = 0;  // the own character's aura leaves the others their twelve
    // Half the view in world units of 64 pixels, plus slack: a 960 wide view gives 7.5 + 1.5 = 9.
    // This test feeds the counters only; entities outside are still pushed and are culled when
    // drawn.
    const float halfW = static_cast<float>(ScreenMetrics::width) / 128 + 1.5f;
    const float halfH = static_cast<float>(ScreenMetrics::height) / 128 + 2.5f;
    for (auto& [id, e] : entities) {
        const size_t start = items.size();
        // The counter runs through the whole frame, so a wait is recognised by comparing with its
        // value before this entity.
        const uint32_t waitingBefore = lookFrameStats.waiting;
        const bool own = id == ownId;
        const bool savedOwn = drawingOwnLook;
        // Restored at the end of the loop body; the catch below lets a std::exception reach that
        // line too.
        drawingOwnLook = own;
        const bool inView = std::fabs(e.drawnX - cameraX) < halfW && std::fabs(e.drawnY - cameraY) < halfH;
        if (inView) ++f.entitiesInView;
        EntityLookState& st = f.entityLooks[e.id];
        bool failed = false;
        try {
            const Pose pose = poseOf(*this, e, own);
            if (e.kind == KindItem) {
                pushFloorItem(*this, e, items);
            } else if (e.kind != KindPlayer) {
                // A negative lookId has no figure, so nothing is pushed for it.
                if (static_cast<int32_t>(e.lookId) >= 0) pushLookFigure(*this, e, pose, st, items);
            } else {
                if (e.transformLook >= 0 && !e.transformed)
                    pushOneLookPlayer(*this, e, pose, st, items, f.auraSource);
                else
                    pushPartsPlayer(*this, e, pose, st, items, f.auraSource);
                const EntityGear& look = optionsOf(*this, e.id);
                if (gearGuardianShown(look)) pushGuardianItems(e, look, items);
                // Aura and outline are built from auraSource, which is incomplete while a layer is
                // waiting.
                const bool settled = lookFrameStats.waiting == waitingBefore;
                // The own aura ignores both the saver option and the limit, and does not count
                // against it.
                const bool auraAllowed = own || (!options.saver && otherAuras < maxOtherAuras);
                if ((look.flags & 0x18) && auraAllowed && settled) {
                    ++f.aurasDrawn;
                    if (!own) ++otherAuras;
                    // The third argument is true when only bit 0x10 is set; bit 0x08 wins if both
                    // are.
                    drawAura(id, e, (look.flags & 0x08) == 0, f.auraSource.data(),
                             static_cast<int32_t>(f.auraSource.size()), pose.direction, auraAlpha(id), items);
                }
                if (id == control.targetId && canAttackPlayer(id) && settled)
                    setupPkOutline(e, f.auraSource.data(), static_cast<int32_t>(f.auraSource.size()), items);
            }
            // Runs after all pushes because it covers the items from start onwards, aura and
            // guardian included.
            if (now - combat.hitFeelActiveAt < 3 && e.kind != KindItem) HitFeel::applyShove(*this, id, items, start);
        } catch (const std::exception&) {
            failed = true;
        }
        if (failed || lookFrameStats.waiting != waitingBefore) {
            // An exception removes this entity's items alone and the loop goes on; only a waiting
            // picture counts as held back.
            items.resize(start);
            if (lookFrameStats.waiting != waitingBefore) {
                if (inView) ++f.entitiesHeldBack;
                if (own) f.ownHeldBack = true;
            }
        }
        drawingOwnLook = savedOwn;
    }
    // Records of entities that went are dropped once they outnumber the living.
    if (f.entityLooks.size() > 2 * entities.size() + 64)
        std::erase_if(f.entityLooks, [this](const auto& kv) { return !entities.count(static_cast<int32_t>(kv.first)); });
}

// Builds the final key order for one direction: the entity's own keys, the defaults its options
// ask for, then a body key. It works on a copy, so e.partKeys stays as it was.
std::vector<std::string> Game::playerLayers(const Entity& e, int32_t direction) {
    std::vector<std::string> keys = e.partKeys;
    const EntityGear& options = optionsOf(*this, e.id);
    auto own = improve.gearMap.find(ownId);
    addDefaultParts(keys, options, own == improve.gearMap.end() ? nullptr : own->second.parts, false);
    // Counted in the entity's own keys, not in the list with defaults. These are the four keys
    // that make addDefaultParts leave out its 903, 205, 405 and 50F.
    int32_t present = 0;
    for (const char* k : {"904", "206", "406", "503"})
        if (std::find(e.partKeys.begin(), e.partKeys.end(), k) != e.partKeys.end()) ++present;
    if ((present == 4 || (options.flags & 0x20)) && !keys.empty()) {
        // All four keys give 101 even if flag 0x20 is set too; the flag alone gives 100.
        const std::string body = present == 4 ? "101" : "100";
        // Directions 3 to 5 put the body just before the last key, so it covers the parts before
        // it: 000, 400, 710 becomes 000, 400, 101, 710. In other directions it goes first and lies
        // under everything. A single key gets the body after it.
        const int32_t d = direction & 7;
        if (d >= 3 && d <= 5)
            keys.insert(keys.size() == 1 ? keys.end() : keys.end() - 1, body);
        else
            keys.insert(keys.begin(), body);
    }
    return keys;
}

// The callback fills the item; position, layer and alpha are set here. The statistics are saved
// around the call because pushEntityItems would read a higher waiting count as a missing layer of
// the character.
void Game::pushGroundShadow(const Entity& e, const std::function<bool(DrawItem&)>& shadow,
                            std::vector<DrawItem>& items) {
    if (noShadow) return;
    DrawItem it;
    const uint32_t held = lookFrameStats.held, skipped = lookFrameStats.skipped, waiting = lookFrameStats.waiting;
    const bool ok = shadow(it);
    // A shadow never holds its character back.
    lookFrameStats.held = held;
    lookFrameStats.skipped = skipped;
    lookFrameStats.waiting = waiting;
    if (!ok || !it.texture) return;
    it.layer = -1;
    it.alpha = 128;
    // The huge key draws shadows before everything else in their layer, so they never darken floor
    // items.
    items.push_back(at(it, e, 1e9f));
}

void Game::pushGuardianItems(const Entity& e, const EntityGear& options, std::vector<DrawItem>& items) {
    const std::string folder = guardianFolder(options);
    const GuardianLook* rec = guardianLook(folder);
    if (!rec) return;
    EntityLookState& st = world.frame.entityLooks[e.id];
    const std::string action = e.drawnAction == ActAttack ? "attack" : "idle";
    // At least 1, since the frame is taken modulo this value.
    const int32_t perDir = std::max(rec->perDir, 1);
    // Frames are stored direction after direction: with 8 fps, 4 frames each, now = 1.3 and
    // direction 3 this is 10 % 4 + 3 * 4 = 14.
    const int32_t frame =
        static_cast<int32_t>(now * rec->fps) % perDir + (e.drawnDirection & 7) * perDir;
    const size_t start = items.size();
    const uint32_t waitingBefore = lookFrameStats.waiting;
    // Layer 0 is the plain picture, layer 1 the additive one on top; each has its own held slot,
    // g0 and g1.
    for (int32_t layer = 0; layer < 2; ++layer) {
        const std::string path = guardianFramePath(folder, layer == 1, action, frame);
        if (path.empty()) continue;
        Picture* p = heldTexture(assets, path, st.held[layer == 0 ? "g0" : "g1"].name);
        if (!p || !p->texture) continue;
        DrawItem d;
        d.texture = p->texture;
        d.src[2] = p->width;
        d.src[3] = p->height;
        d.w = p->width;
        d.h = p->height;
        d.pivotX = rec->pivotX;
        d.pivotY = rec->pivotY;
        d.additive = layer == 1 ? 1 : 0;
        // A key 0.002 below drawnY sorts after the owner's 0.001, so the guardian is drawn over
        // its owner.
        items.push_back(at(d, e, e.drawnY - 0.002f));
    }
    // A guardian still loading never holds its owner back: its items go, its wait is counted apart.
    if (lookFrameStats.waiting != waitingBefore) {
        items.resize(start);
        world.worldStats.layersWaiting += lookFrameStats.waiting - waitingBefore;
        // With the old value back, the caller still sees the owner as settled and may draw its
        // aura.
        lookFrameStats.waiting = waitingBefore;
    }
}

namespace {

// Mixes the words one by one, so their order matters. Passing an earlier result as h continues
// that hash with more words.
uint64_t hashWords(std::initializer_list<int32_t> words, uint64_t h = 0xcbf29ce484222325ull) {
    for (int32_t w : words) {
        h ^= static_cast<uint32_t>(w);
        h *= 0x100000001b3ull;
    }
    return h;
}

}  // namespace

// Gives the height of the entity's visible top, measured from its pictures and cached in its look
// record. The hash covers the inputs that change the figure, so a new look, direction, death or
// gear leads to a new measurement without anyone having to clear the cache.
int32_t Game::entityVisualSize(const Entity& e) {
    EntityLookState& st = world.frame.entityLooks[e.id];
    const bool dead = e.drawnAction == ActDead;
    const int32_t direction = e.drawnDirection & 7;
    const bool player = e.kind == KindPlayer;
    // The scale enters in hundredths, so 1.25 and 1.254 both count as 125 and share one cached
    // size.
    uint64_t h = hashWords({e.kind, static_cast<int32_t>(e.lookId), e.transformLook + 1,
                            static_cast<int32_t>(std::lround(e.scale * 100)), e.partsFolder, direction, dead});
    const EntityGear* options = nullptr;
    if (player) {
        auto it = improve.gearMap.find(static_cast<int32_t>(e.id));
        if (it != improve.gearMap.end()) {
            options = &it->second;
            const int32_t* p = options->parts;
            h = hashWords({options->flags, options->value + 1, options->guardianLevel, options->guardianForm,
                           p[0] + 1, p[1] + 1, p[2] + 1, p[3] + 1}, h);
        }
    }
    // A final size is kept until the hash changes. An unfinished one is used for a quarter of a
    // second and then measured again, which limits the work while pictures are still loading.
    if (st.sizeKnown && st.sizeHash == h && (st.sizeFinal || now - st.sizeTime < 0.25f)) return st.size;

    Looks& looks = world.looks;
    bool done = true;
    int32_t size = Looks::noTop;
    if (!player && static_cast<int32_t>(e.lookId) >= 0) {
        size = looks.lookVisualTop(assets, static_cast<int32_t>(e.lookId), direction, dead, e.variant, done);
    } else if (player && e.transformLook < 0) {
        for (const std::string& key : playerLayers(e, direction)) {
            // Keys starting with 6 are ground shadows and do not add to the height.
            if (key.empty() || key[0] == '6') continue;
            size = std::max(size, looks.playerVisualTop(assets, e.partsFolder, key, direction, dead, done));
        }
    } else if (player) {
        size = looks.lookVisualTop(assets, e.transformLook, direction, dead, appearanceTint(e.lookId), done);
        // noTop marks "nothing measured" and must not be scaled, or the fallback test below would
        // miss it.
        if (size != Looks::noTop && e.scale != 1.0f) size = static_cast<int32_t>(std::lround(size * e.scale));
    }
    // A guardian can only raise the size, and a dead owner is measured without it.
    if (options && gearGuardianShown(*options) && !dead) {
        const std::string folder = guardianFolder(*options);
        if (const GuardianLook* rec = guardianLook(folder)) {
            const std::string at = folder.rfind("effects/", 0) == 0 ? folder : folder + "/idle";
            size = std::max(size, looks.visualTop(assets, at, rec->frames, rec->perDir, direction, rec->pivotY, 0,
                                                  false, done));
        }
    }
    // Nothing could be measured: the look's declared top stands in, scaled for players (80 at
    // scale 1.5 gives 120), or 100 without a look. Clearing done makes this a provisional size
    // that is tried again.
    if (size == Looks::noTop) {
        const int32_t look = player ? e.transformLook : static_cast<int32_t>(e.lookId);
        const LookDef* def = look >= 0 ? looks.loadLook(assets, look) : nullptr;
        size = def ? static_cast<int32_t>(std::lround(def->top * (player ? e.scale : 1.0f))) : 100;
        done = false;
    }
    // The minimum applies after the fallback as well, so a transformed player is never lower than
    // 92.
    if (player && e.transformed) size = std::max(size, 92);
    st.size = size;
    st.sizeFinal = done;
    st.sizeTime = now;
    st.sizeHash = h;
    st.sizeKnown = true;
    return size;
}

bool Game::otherAttackPoseTime(Entity& e, float& t, int32_t& direction) {
    // A start below -1 means no attack; ending one early sets it to -10. The own character is
    // handled in poseOf.
    if (static_cast<int32_t>(e.id) == ownId || e.kind != KindPlayer || e.attackStart < -1) return false;
    const float dt = now - e.attackStart;
    if (dt < 0) return false;
    const PoseSubject who = poseSubjectOf(e, e.drawnAction);
    const float length = attackPoseLength(world.looks, assets, who, attackPoseName(who));
    bool moving = false;
    if (e.drawnAction == ActWalk || e.drawnAction == ActRun) {
        moving = e.moving;
        // Even when e.moving is off, a path whose last point is not yet reached, by more than
        // 0.001 cell on either axis, counts as moving.
        if (!moving && !e.path.empty()) {
            const PathPoint& last = e.path.back();
            moving = std::fabs(worldToCellU(last.x, last.y) - worldToCellU(e.drawnX, e.drawnY)) > 0.001f ||
                     std::fabs(worldToCellV(last.x, last.y) - worldToCellV(e.drawnX, e.drawnY)) > 0.001f;
        }
    }
    // With attackKeep set, movement in the first 0.4 seconds only hides the pose: attackStart
    // stays, so the pose can still appear if the player stops in time. After that, or once the
    // flag is cleared below, movement ends the attack for good.
    if (e.attackKeep && moving && dt < 0.4f) return false;
    e.attackKeep = false;
    if (dt >= length) return false;
    if (moving || e.drawnAction == ActDead) {
        e.attackStart = -10;
        return false;
    }
    t = dt;
    // A negative attackDirection leaves the direction the entity already had.
    if (e.attackDirection >= 0) direction = e.attackDirection;
    return true;
}

}  // namespace kovrane
