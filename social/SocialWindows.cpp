#include "core/Game.h"
#include "ui/WindowManager.h"

// The social panel's drawer and tap handler.
namespace kovrane {

bool Game::socialPanelOpen() const {
    // The picker only ever stands in for the guild window or the creation dialog.
    return social.guildWindowOpen || social.guildCreateOpen || social.playerMenuTarget != 0 || social.memberMenuIndex >= 0;
}
// Called every frame; it decides itself whether to draw.
void Game::drawGuildWindow() {
    reportWindowDraw("guild");
    // A picker whose host is gone closes.
    const int32_t mode = social.markPickerMode;
    if (mode != 0) {
        if ((mode == 1 && social.guildCreateOpen) ||
            (mode == 2 && social.guildWindowOpen && social.guildId != 0 && social.guildRank == 2))
            drawGuildMarkPicker();
        else
            social.markPickerMode = 0;
    }
    if (social.guildWindowOpen && social.markPickerMode == 0) drawGuildPage();
    if (social.guildCreateOpen && social.markPickerMode == 0) drawGuildCreate();
    // The menus and the invitation show whatever else is open.
    drawPlayerMenu();
    drawMemberMenu();
    drawInvitationDialog();
}

bool Game::onSocialClick(uint64_t packed) {
    if (social.markPickerMode != 0) return reportWindowClick("guild", onMarkPickerClick(packed));
    if (social.guildCreateOpen) return reportWindowClick("guild", onGuildCreateClick(unpackClick(packed)));
    if (social.playerMenuTarget != 0) return reportWindowClick("guild", onPlayerMenuClick(unpackClick(packed)));
    if (social.memberMenuIndex >= 0) return reportWindowClick("guild", onMemberMenuClick(unpackClick(packed)));
    return reportWindowClick("guild", onGuildPageClick(unpackClick(packed)));
}

}  // namespace kovrane
