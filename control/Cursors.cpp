#include "control/Cursors.h"

#include "assets/Json.h"
#include "core/Game.h"
#include "core/Log.h"

#include <SDL.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <string>

// The game's animated colour cursors: made once, then chosen each frame by what a click
// under the pointer would do.
namespace kovrane {

CursorRange cursorRangeFor(int32_t kind, bool attackable, int32_t lookId) {
    switch (kind) {
    case -1: return cursorDefault;
    case KindMonster: return attackable ? cursorAttack : cursorTalk;
    case KindItem: return cursorPickUp;
    case KindPlayer: return attackable ? cursorAttack : cursorDefault;
    default: return lookId < 0 ? cursorPointing : cursorTalk;
    }
}

int32_t cursorPicture(CursorRange range, float t) {
    const int64_t step = static_cast<int64_t>(std::floor(static_cast<double>(t) * 10));
    const int64_t count = range.count > 0 ? range.count : 1;
    return range.first + static_cast<int32_t>(((step % count) + count) % count);
}

Point cursorHotSpot(const nlohmann::json& doc, int32_t n) {
    if (!doc.is_object() || !doc.contains("items") || !doc["items"].is_array()) return {};
    const nlohmann::json& items = doc["items"];
    if (n < 0 || static_cast<size_t>(n) >= items.size()) return {};
    const nlohmann::json& row = items[static_cast<size_t>(n)];
    const int32_t hx = jsonInt(row, "hx", 0), hy = jsonInt(row, "hy", 0);
    return {hx < 1 ? 0 : hx, hy < 1 ? 0 : hy};
}

void Game::makeCursors() {
    control.cursorsMade = true;
    const nlohmann::json doc = loadJson("ui/cursor/cursors.json");
    control.cursors.reserve(cursorCount);
    for (int32_t n = 0; n < cursorCount; ++n) {
        const std::string name = "ui/cursor/c" + std::to_string(n) + ".png";
        // The HUD draws some of these pictures too: read through the picture cache, a refused file is named
        // once whichever use reads it first, and its refusal kept in the picture table stops the drawing path
        // from trying the file again.
        const std::string path = assets.resolvePath(name);
        SDL_Surface* surface = nullptr;
        if (!path.empty()) {
            surface = assets.decodeFile(path, name, false);
            if (!surface) assets.put(name, Picture{}, 0);
        }
        SDL_Cursor* cursor = nullptr;
        if (surface) {
            const Point hot = cursorHotSpot(doc, n);
            cursor = SDL_CreateColorCursor(surface, hot.x, hot.y);  // null under drivers without cursors
            SDL_FreeSurface(surface);
        }
        control.cursors.push_back(cursor);
    }
}

void Game::updateCursor() {
    if (!control.cursorsMade) makeCursors();
    int32_t kind = -1, look = 0;
    bool attackable = false;
    if (screen == 3 && control.pointerPos[0] >= 0) {
        const int32_t id = entityAt(Point{control.pointerPos[0], control.pointerPos[1]});
        if (auto it = entities.find(id); id != 0 && it != entities.end()) {
            kind = it->second.kind;
            look = static_cast<int32_t>(it->second.lookId);
            attackable = kind == KindMonster ? monsterAttackable(id) : kind == KindPlayer && canAttackPlayer(id);
        }
    }
    const int32_t index = cursorPicture(cursorRangeFor(kind, attackable, look), now);
    control.cursorShown = index;  // what the pointer asks for, shown or not
    if (index == control.cursorIndex || index < 0 || static_cast<size_t>(index) >= control.cursors.size()) return;
    SDL_Cursor* cursor = control.cursors[static_cast<size_t>(index)];
    if (!cursor) return;  // a missing picture keeps the cursor showing
    SDL_SetCursor(cursor);
    control.cursorIndex = index;
}

}  // namespace kovrane
