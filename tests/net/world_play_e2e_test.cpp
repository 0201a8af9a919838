#include "LocalWorldFixture.h"
#include "assets/Bands.h"
#include "control/MotionRules.h"
#include "control/PathFinder.h"
#include "core/Entity.h"
#include "net/Messages.h"
#include "tools/fakegame/ItemTables.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <optional>
#include <thread>

// The world played end to end: after the entry gate opens, mouse clicks handed to the program's own
// event handler walk the character over the generated map and fight a monster of the fake game
// server to its death, with the real update, upload pump and render frames in between.
namespace kovrane {
namespace {

using test::FakeGameProcess;

struct WorldPlay : test::LocalWorldFixture {
    std::optional<FakeGameProcess> fake;
    explicit WorldPlay(int width = 960, int height = 640) : LocalWorldFixture(width, height) {}

    // The window pixel under a world position, from the client's own world-to-screen helper.
    SDL_Point windowPixelOf(float x, float y, float dy = 0) const {
        const ScreenPoint s = g.worldToScreen(x, y);
        return {g.viewOffsetX + static_cast<int>(std::lround(s.x * g.uiScale)),
                g.viewOffsetY + static_cast<int>(std::lround((s.y + dy) * g.uiScale))};
    }
    // A left click, pressed and released a frame apart, through the handler the program's loop calls.
    void click(SDL_Point at) {
        g.handleEvent(test::mouseButton(true, at.x, at.y));
        worldFrame();
        g.handleEvent(test::mouseButton(false, at.x, at.y));
    }
    // Frames until done(). The character walks by the frames' 16 ms steps, and pictures go up by each
    // frame's share of the upload budget, so on a busy machine, where frames come slowly, the limit
    // counts the frames too: it ends once limitMs of steps and of real time passed.
    bool playUntil(const std::function<bool()>& done, int limitMs) {
        const auto wallEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        for (int frames = 1;; ++frames) {
            worldFrame();
            if (done()) return true;
            if (frames * 16 >= limitMs && std::chrono::steady_clock::now() >= wallEnd) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    Cell ownCell() const {
        const Entity& e = g.entities.at(g.ownId);
        return {static_cast<int32_t>(std::lround(worldToCellU(e.drawnX, e.drawnY))),
                static_cast<int32_t>(std::lround(worldToCellV(e.drawnX, e.drawnY)))};
    }
    size_t fakeLinesWith(const std::string& prefix) const {
        size_t n = 0;
        for (const std::string& l : fake->lines()) n += l.rfind(prefix, 0) == 0;
        return n;
    }
    std::string stepPrefix() const { return "request " + std::to_string(msg::WalkStepReport) + " "; }
    std::string runPrefix() const { return "request " + std::to_string(msg::RunStepReport) + " "; }
    std::string attackPrefix() const { return "request " + std::to_string(msg::AttackRequest) + " "; }

    void enterWorld() {
        fake.emplace();
        ASSERT_NO_FATAL_FAILURE(LocalWorldFixture::enterWorld(*fake));
    }
};

TEST_F(WorldPlay, ClicksWalkTheCharacterAndFightAMonsterToItsEnd) {
    ASSERT_NO_FATAL_FAILURE(enterWorld());

    // 1. The ground a few cells away: a walkable cell that no character covers on the screen.
    const Cell start = ownCell();
    std::optional<Cell> goal;
    SDL_Point at{};
    for (int32_t d = 3; d <= 5 && !goal; ++d) {
        for (Cell c : {Cell{start.x + d, start.y}, Cell{start.x, start.y + d}, Cell{start.x - d, start.y},
                       Cell{start.x, start.y - d}, Cell{start.x + d, start.y + d}}) {
            at = windowPixelOf(cellToWorldX(static_cast<float>(c.x), static_cast<float>(c.y)),
                               cellToWorldY(static_cast<float>(c.x), static_cast<float>(c.y)));
            const Point p = g.toViewPoint(at.x, at.y);
            if (g.world.map.walk.isWalkable(c.x, c.y) && g.entityAt(p) == 0 && !g.ownCharacterHit(p) &&
                g.cellAtScreen(p) == c) {
                goal = c;
                break;
            }
        }
    }
    ASSERT_TRUE(goal.has_value()) << "no free ground near " << start.x << "," << start.y;
    const size_t stepsBefore = fakeLinesWith(stepPrefix()) + fakeLinesWith(runPrefix());
    click(at);
    bool moved = false;
    ASSERT_TRUE(playUntil(
        [&] {
            moved = moved || !(ownCell() == start);
            return ownCell() == *goal;
        },
        10000))
        << "at " << ownCell().x << "," << ownCell().y << " for " << goal->x << "," << goal->y;
    EXPECT_TRUE(moved);
    EXPECT_GT(fakeLinesWith(stepPrefix()) + fakeLinesWith(runPrefix()), stepsBefore);
    EXPECT_FALSE(fake->waitFor("event step ", 1).empty()) << "the server took the steps";

    // 2. A monster the client attacks (not the talking one), clicked on its body.
    // The nearest one whose body a click can reach: another may stand under a HUD button.
    std::vector<std::pair<float, int32_t>> candidates;
    const Entity& own = g.entities.at(g.ownId);
    for (const auto& [id, e] : g.entities) {
        if (e.kind != KindMonster || e.hp == 0 || g.control.talkableMonsters.count(id)) continue;
        candidates.emplace_back(std::hypot(e.drawnX - own.drawnX, e.drawnY - own.drawnY), id);
    }
    ASSERT_FALSE(candidates.empty());
    std::sort(candidates.begin(), candidates.end());
    int32_t target = 0;
    for (const auto& [distance, id] : candidates) {
        for (float dy : {-10.0f, -20.0f, -5.0f, -30.0f, 0.0f}) {
            const Entity& m = g.entities.at(id);
            at = windowPixelOf(m.drawnX, m.drawnY, dy);
            if (g.entityAt(g.toViewPoint(at.x, at.y)) == id) {
                target = id;
                break;
            }
        }
        if (target != 0) break;
    }
    ASSERT_NE(target, 0) << "no monster is under any point above its feet";
    const std::string kill = "event kill " + std::to_string(target);
    click(at);
    // Each attack at the tick the client sent it (it keeps the last one for its cadence); when the
    // server took them is no measure, as a busy machine delays the frames that would see them.
    std::vector<uint32_t> attacksSent;
    size_t attacksTaken = 0;
    ASSERT_TRUE(playUntil(
        [&] {
            const uint32_t last = g.control.lastAttackTicks;
            if (last != 0 && (attacksSent.empty() || attacksSent.back() != last)) attacksSent.push_back(last);
            attacksTaken = fakeLinesWith(attackPrefix());
            return fakeLinesWith(kill) == 1;
        },
        15000))
        << attacksSent.size() << " attacks on " << target;
    ASSERT_GE(attacksTaken, 3u) << "50 HP at 20 a hit";
    EXPECT_LE(attacksTaken, attacksSent.size()) << "no request went out past the cadence's record";
    for (size_t i = 1; i < attacksSent.size(); ++i)
        EXPECT_GE(attacksSent[i] - attacksSent[i - 1], attackCadenceMs(0)) << "attack " << i;

    // The server lets the body lie a second, then sends it away: gone from the client's entities.
    ASSERT_EQ(fake->waitFor("event gone " + std::to_string(target), 1, 5000).size(), 1u);
    EXPECT_TRUE(worldFramesUntil([&] { return g.entities.count(target) == 0; }, 3000)) << target;

    // 3. One entry, one gate line.
    EXPECT_EQ(logLines("[gate] ").size(), 1u);
}

// The floor item beside the entry comes with its item id as its look, and the world draws it with the picture of that
// id: the item's own picture (the generator's body colour of item 1), the one its bag cell shows.
TEST_F(WorldPlay, TheFloorItemBesideTheEntryLiesInItsOwnPicture) {
    constexpr uint32_t floorItem = 4001, shardBody = 0xFF70D0F0u;
    ASSERT_NO_FATAL_FAILURE(enterWorld());
    ASSERT_TRUE(playUntil([&] { return g.entities.count(floorItem) != 0; }, 5000));
    EXPECT_EQ(g.entities.at(floorItem).lookId, static_cast<uint32_t>(fakegame::kEntryFloorItem));
    // Nothing else on the screen has that colour; the picture is drawn 30 units wide.
    const auto bodyPixels = [&] {
        int n = 0;
        for (uint32_t v : sdl.readPixels()) n += v == shardBody;
        return n;
    };
    EXPECT_TRUE(playUntil([&] { return bodyPixels() > 300; }, 5000)) << bodyPixels();
}

// A window the view is drawn at more than the map's own size in, so the HD ground is not halved.
struct HdWorldPlay : WorldPlay {
    HdWorldPlay() : WorldPlay(1200, 700) {
        g.windowW = 1200;
        g.windowH = 700;
    }
};

// The map's HD ground chunks are 2048 x 2048, 16 MiB decoded: on the software renderer each goes up as
// four bands of 512 rows, and the ground shows in every band's rows.
TEST_F(HdWorldPlay, TheHdGroundGoesUpInBandsAndShowsInEveryBand) {
    ASSERT_NO_FATAL_FAILURE(enterWorld());
    const std::string prefix = "world_hd/MAP0001/ground_";
    ASSERT_TRUE(playUntil([&] { return !logLines("[tex] " + prefix).empty(); }, 15000));
    for (const std::string& line : logLines("[tex] " + prefix))
        EXPECT_NE(line.find(": 2048x2048 in 4 bands"), std::string::npos) << line;
    // A grid of world points round the character, those on the screen and on the map, with their chunk.
    const Entity& own = g.entities.at(g.ownId);
    const World& map = g.world.map;
    auto forEachPoint = [&](const std::function<void(float y, SDL_Point at, int c, int r)>& visit) {
        for (float dx = -8; dx <= 8; dx += 0.5f)
            for (float dy = -5; dy <= 5; dy += 0.5f) {
                const float x = own.drawnX + dx, y = own.drawnY + dy;
                const SDL_Point at = windowPixelOf(x, y);
                const int c = static_cast<int>(std::floor((x - map.originX) / map.chunkUnits));
                const int r = static_cast<int>(std::floor((map.originY - y) / map.chunkUnits));
                if (at.x < 0 || at.y < 0 || at.x >= g.windowW || at.y >= g.windowH) continue;
                if (c >= 0 && r >= 0 && c < map.cols && r < map.rows) visit(y, at, c, r);
            }
    };
    // Every chunk on the screen made, then the ground under the points counted by the band their rows lie in.
    ASSERT_TRUE(playUntil(
        [&] {
            bool made = true;
            forEachPoint([&](float, SDL_Point, int c, int r) {
                const Picture* p = g.assets.peekTexture(prefix + std::to_string(c) + "_" + std::to_string(r) + ".jpg");
                made = made && p && p->bands && p->bands->textures.size() == 4;
            });
            return made;
        },
        15000));
    worldFrame();
    int seen[4] = {}, ground[4] = {};
    forEachPoint([&](float y, SDL_Point at, int, int r) {
        const float rowInChunk = (map.originY - y) / map.chunkUnits - static_cast<float>(r);
        const int band = std::clamp(static_cast<int>(rowInChunk * 4), 0, 3);
        const uint32_t px = sdl.pixel(at.x, at.y);
        const int red = (px >> 16) & 0xFF, green = (px >> 8) & 0xFF, blue = px & 0xFF;
        ++seen[band];
        ground[band] += green > red + 20 && green > blue + 20;
    });
    // The view is 10 world units high and a band 4: two to three bands of a chunk show, the lower ones included.
    int bandsSeen = 0;
    for (int band = 0; band < 4; ++band) {
        SCOPED_TRACE(band);
        if (seen[band] < 10) continue;
        ++bandsSeen;
        EXPECT_GE(ground[band] * 2, seen[band]);  // the HUD, characters and objects cover the rest
    }
    EXPECT_GE(bandsSeen, 2);
    EXPECT_GE(seen[2] + seen[3], 10);
}

}  // namespace
}  // namespace kovrane
