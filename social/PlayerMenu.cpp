#include "social/PlayerMenu.h"

#include "core/Game.h"
#include "ui/Metrics.h"
#include "ui/Widgets.h"

namespace kovrane {

std::vector<PlayerMenuEntry> playerMenuEntries(const Game& g) {
    std::vector<PlayerMenuEntry> out;
    if (g.equipViewAllowed()) out.push_back({PlayerMenuAction::viewEquipment, g.language == 1 ? "查看装备" : "장비 보기"});
    return out;
}

Rect playerMenuRect(int32_t viewWidth, size_t entries) {
    return Rect{(viewWidth - 240) / 2, 200, 240, 56 + 60 * static_cast<int32_t>(entries)};
}

Rect playerMenuEntryRect(int32_t viewWidth, size_t entry) {
    const Rect menu = playerMenuRect(viewWidth, entry + 1);
    return Rect{menu.x + 20, menu.y + 48 + 60 * static_cast<int32_t>(entry), 200, 52};
}

void Game::drawPlayerMenu() {
    const int32_t target = static_cast<int32_t>(social.playerMenuTarget);
    if (target == 0) return;
    const std::vector<PlayerMenuEntry> entries = playerMenuEntries(*this);
    const Rect top = playerMenuRect(ScreenMetrics::width, entries.size());
    panel(top);
    if (const auto e = entities.find(target); e != entities.end())
        drawTextFit(e->second.name, Rect{top.x + 16, top.y + 12, top.w - 32, 26}, 18, textWhite, textAlignCentre, 12);
    for (size_t i = 0; i < entries.size(); ++i) {
        button(playerMenuEntryRect(ScreenMetrics::width, i), entries[i].text, true);
    }
}

bool Game::onPlayerMenuClick(Point p) {
    const int32_t target = static_cast<int32_t>(social.playerMenuTarget);
    if (target == 0) return false;
    const std::vector<PlayerMenuEntry> entries = playerMenuEntries(*this);
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!playerMenuEntryRect(ScreenMetrics::width, i).contains(p.x, p.y)) continue;
        social.playerMenuTarget = 0;
        if (entries[i].action == PlayerMenuAction::viewEquipment) requestEquipView(target);
        return true;
    }
    if (playerMenuRect(ScreenMetrics::width, entries.size()).contains(p.x, p.y)) return true;
    // A tap beside the menu closes it and goes on to what lies under it.
    social.playerMenuTarget = 0;
    return false;
}

}  // namespace kovrane
