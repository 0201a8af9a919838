#pragma once
// The looks registry: the look index, look and player definitions, layer
// tables, action timing and monster walk pace. Each file is read on first use
// (the index at start-up) and kept for the run.

#include <atomic>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kovrane {

struct Assets;
struct DrawItem;
struct Picture;

// The looks never take their HD pictures while this is on ("-nohd").
extern std::atomic<bool> noHdLooks;
// True exactly while the own character's layers are looked up.
extern bool drawingOwnLook;

// Layer frames skipped, held and waiting; the world frame logs and zeroes them.
struct LookFrameStats {
    uint32_t skipped = 0;
    uint32_t held = 0;
    uint32_t waiting = 0;
    std::string lastSkipped;
};
extern LookFrameStats lookFrameStats;

// Frame counts from content are held to this, so a bad file cannot ask for
// millions of pictures (frame files are numbered f000..f999).
inline constexpr int32_t maxLookFrames = 1000;

struct LookAction {
    int32_t frames = 0;  // all eight directions together
    int32_t perDir = 1;  // one direction, at least 1
};

struct LookDef {
    std::string dir;
    float pivotX = 0, pivotY = 0;
    int32_t w = 0, h = 0;
    int32_t top = 90;
    std::map<std::string, LookAction> actions;
};

struct LookLayers {
    bool ok = false;
    std::map<std::string, int32_t> shadow;  // action -> frames of _shadow/<action>/
    std::map<std::string, int32_t> light;   // action -> frames of _light/<action>/
};

struct PlayerAction {
    float pivotX = 0, pivotY = 0;
    int32_t perDir = 0;  // 0: not given (defaultPerDir applies)
};

struct PlayerLookDef {
    float pivotX = 0, pivotY = 0;
    int32_t w = 0, h = 0;
    bool loaded = false;
    std::map<std::string, PlayerAction> actions;
    std::map<std::string, PlayerAction> layerCanvas;  // part + "/" + action
    std::set<std::string> blend;                      // part + "/" + action drawn additively
};

struct ActionTiming {
    float fps = 0;
    std::vector<int32_t> seq;
};

// The suit animation of a suit variant (looks/timing.json, "players" / folder / "suit").
struct SuitTiming {
    float fps = 20;       // at least 1
    int32_t frames = 31;  // per direction
};

// The last picture one drawn layer showed; it stands in while the next frame loads.
struct HeldFrame {
    std::string name;  // empty: the layer never had a picture
    int32_t scale = 1;
    float pivotX = 0, pivotY = 0;
    bool additive = false;
};

// What one layer lookup asks: the kind of layer, the look or player folder, the part and action
// (each up to 7 bytes, packed), the direction, frame, tint and whether x4 pictures are tried.
struct LayerKey {
    uint64_t action = 0, part = 0;
    int32_t id = 0, frame = 0, tint = 0;
    uint8_t kind = 0, direction = 0, tryX4 = 0;
    bool operator==(const LayerKey&) const = default;
};
struct LayerKeyHash {
    size_t operator()(const LayerKey& k) const noexcept;
};
// A name of up to 7 bytes as one number; false when the name is longer.
bool packLayerName(const std::string& name, uint64_t& packed);

// A layer's own picture as a lookup found it: what it wrote into the item and the held record.
// Or that the layer's picture is known to be missing, or not here yet.
struct LayerAnswer {
    bool missing = false;
    // Nothing ready, a picture on its way: the layer holds its last frame. Such an answer stands only
    // in the frame it was found in (the next lookup may take the picture the decoders finished).
    bool pending = false;
    void* texture = nullptr;  // SDL_Texture*
    int32_t src[4] = {0, 0, 0, 0};
    int32_t w = 0, h = 0;
    float pivotX = 0, pivotY = 0;
    uint8_t additive = 0;
    HeldFrame held;
    // The table entries the lookup by name marks used (eviction keeps what is drawn): the picture
    // and, for a recoloured one, its source; drawn says which of them it also marks drawn.
    Picture* uses[2] = {nullptr, nullptr};
    uint8_t usesDrawn[2] = {0, 0};
    uint32_t usedAt = 0;  // the frame they were last marked
};

// Layer answers by key, kept across frames: many characters in the same pose and frame share one
// lookup by name, and a frame with the same poses as the last needs none. An answer stands until an
// entry of its frame name changes in the picture table (made, replaced or removed, any variant of
// it), or every answer goes (the table's change log ran past, the HD switch flipped). The own
// character's layers are never taken from here (its lookups may force a picture in).
struct LayerMemo {
    std::unordered_map<LayerKey, LayerAnswer, LayerKeyHash> answers;
    // The keys kept under each plain frame name.
    std::unordered_map<std::string, std::vector<LayerKey>> byName;
    bool on = true;  // off: every layer is looked up by name (to compare the two)
    uint32_t seenChanges = 0;  // the table change the answers are up to
    bool noHd = false;         // the HD switch the answers were found under
    uint32_t frame = 0;        // of the counts below
    uint32_t found = 0;   // lookups by name that found a picture or its absence, this frame
    uint32_t shared = 0;  // layers answered from here, this frame
    uint32_t foundLast = 0, sharedLast = 0;  // the same of the frame before

    // The answer for the key under the table as it is now, or null; marks its pictures used.
    const LayerAnswer* find(const Assets& assets, const LayerKey& key);
    // Keeps an answer found by name for the plain frame name it looked up.
    void keep(const Assets& assets, const LayerKey& key, const LayerAnswer& answer, const std::string& plainName);
    void clear();

private:
    // Forgets the answers the table's changes since the last call touched.
    void follow(const Assets& assets);
};

// A warm-up or prefetch request names at most this many pictures, whatever the
// definition file lists.
inline constexpr int32_t maxLookRequests = 4096;

struct Looks {
    std::unordered_map<std::string, int32_t> topCache;
    std::unordered_map<std::string, bool> existsCache;
    // While one warm pass runs (Game::warmLooks): whether each folder warmed has an HD twin, asked of the
    // content once per folder in the pass instead of once per character; emptied when the pass ends.
    std::unordered_map<std::string, bool> warmPassHd;
    bool warmPassOn = false;
    std::map<int32_t, std::string> idToDir;
    std::map<std::string, int32_t> dirToId;
    std::map<int32_t, std::pair<LookDef, bool>> lookCache;
    std::map<int32_t, PlayerLookDef> playerCache;
    std::map<int32_t, LookLayers> layerCache;
    std::map<std::string, std::map<std::string, ActionTiming>> timing;
    bool timingLoaded = false;
    std::map<std::string, float> strides;
    float strideMin = 0.6f;
    float strideMax = 2.0f;
    bool strideLoaded = false;
    std::map<int32_t, SuitTiming> suitTimings;  // by suit variant, read once
    LayerMemo layerMemo;

    // The suit animation's timing of a suit variant 0..7 (combat/TransformEffect.cpp).
    SuitTiming suitTiming(Assets& assets, int32_t variant);

    // Reads looks/looks.json; a missing or bad file leaves the registry empty.
    void loadIndex(Assets& assets);
    // The look's definition, or null (not in the index, unusable, not here yet).
    const LookDef* loadLook(Assets& assets, int32_t id);
    // The look's shadow and light tables, or null.
    const LookLayers* loadLayers(Assets& assets, int32_t id);
    // A player folder's definition; an empty one (loaded false) while its file is not here.
    const PlayerLookDef& loadPlayer(Assets& assets, int32_t index);

    // The action a monster, NPC or other look draws for the one asked for.
    std::string resolveAction(Assets& assets, int32_t id, const std::string& wanted);
    // Frame position within one direction at t seconds into the pose.
    int32_t frameIndex(Assets& assets, const std::string& key, const std::string& action, float t, int32_t frames,
                       bool loop);
    // Seconds of one pass of the action.
    float actionSeconds(Assets& assets, const std::string& key, const std::string& action, int32_t frames);
    // Seconds to add to a walking monster's animation clock for this frame's move.
    float mobStride(Assets& assets, int32_t id, float distance, float dt);

    // The timing entry of a look key and action, or null.
    const ActionTiming* timingOf(const std::string& key, const std::string& action) const;

    // Layer items (LayerItems.cpp): true when the item holds a picture (its own or the held one).
    bool frameTexture(Assets& assets, int32_t id, const std::string& action, int32_t direction, int32_t frame,
                      DrawItem& item, HeldFrame* held, int32_t tint);
    bool partFrameTexture(Assets& assets, int32_t index, const std::string& part, const std::string& action,
                          int32_t direction, int32_t frame, DrawItem& item, bool tryX4, HeldFrame* held);
    // Shadow, body and light packed from items[0]; held is three records (shadow, body, light) or null.
    int32_t shadowAndLight(Assets& assets, int32_t id, const std::string& action, int32_t direction, int32_t frame,
                           DrawItem* items, int32_t tint, HeldFrame* held);
    bool shadowLayer(Assets& assets, int32_t id, const std::string& action, int32_t direction, int32_t frame,
                     DrawItem& item, HeldFrame* held);

    // E-BODY (Appearance.cpp): the one-piece look of an appearance code, -1 for none.
    int32_t ebodyLookId(uint32_t code) const;
    // The E-BODY status figure for previews: body and light into items[0..1]; the count filled.
    int32_t ebodyLayers(Assets& assets, uint32_t code, float t, DrawItem* items);

    // Measured top extent (TopExtent.cpp); done is cleared when the answer is provisional. noTop: nothing measured.
    static constexpr int32_t noTop = -100000;
    int32_t visualTop(Assets& assets, const std::string& folder, int32_t frames, int32_t perDir, int32_t direction,
                      float pivotY, int32_t tint, bool dead, bool& done);
    int32_t lookVisualTop(Assets& assets, int32_t id, int32_t direction, bool dead, int32_t tint, bool& done);
    int32_t playerVisualTop(Assets& assets, int32_t index, const std::string& part, int32_t direction, bool dead,
                            bool& done);
    bool existsCached(Assets& assets, const std::string& name);

    // Warm-up and prefetch (Warmup.cpp, FramePictures.cpp): they only queue work for the picture cache.
    // With a budget, each request is counted against it before it is added, and none is added at 0.
    void warmFrames(Assets& assets, const std::string& folder, int32_t frames, int32_t direction,
                    int32_t* budget = nullptr);
    void warmLayerFrames(Assets& assets, const std::string& folder, int32_t frames, int32_t tint, int32_t direction,
                         bool all, int32_t* budget = nullptr);
    void warmLook(Assets& assets, int32_t id, const std::string& action, int32_t direction, bool all, int32_t tint);
    void warmLookLayers(Assets& assets, int32_t id, const std::string& action, int32_t direction, int32_t tint,
                        bool all);
    void warmPlayer(Assets& assets, int32_t index, const std::vector<std::string>& keys, const std::string& action,
                    int32_t direction, bool all);
    void prefetchLook(Assets& assets, int32_t id);
    void prefetchLookLayers(Assets& assets, int32_t id);
    void prefetchPlayerCast(Assets& assets, int32_t index, const std::vector<std::string>& keys, bool combat);
};

// Cast and attack2 frames (all directions) of a player folder, read once by prefetchPlayerCast.
struct PlayerCombatFrames {
    int32_t cast = 0;
    int32_t attack2 = 56;
};
extern std::map<int32_t, PlayerCombatFrames> playerCombatFrames;

// The eight player folders; a negative index gives the first, one above 7 the last.
const std::string& playerLookFolder(int32_t index);
// Frames per direction of a player action when player.json gives none.
int32_t defaultPerDir(const std::string& action);
// Frames per second when the timing table has none for an action.
float defaultActionFps(const std::string& action);
// The action folder a look uses for a name the game asks for.
std::string lookedForAction(const std::string& wanted);
// Advance of a running player's animation clock for a move of x cells.
inline float runAnimStep(float x) { return 0.35f * x; }

}  // namespace kovrane
