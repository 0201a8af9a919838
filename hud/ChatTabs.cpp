#include "assets/Assets.h"
#include "core/Language.h"
#include "assets/Text.h"
#include "core/Game.h"
#include "hud/HudChat.h"
#include "hud/HudChatRects.h"
#include "ui/Fill.h"
#include "ui/Kit.h"
#include "ui/Metrics.h"
#include "ui/Scopes.h"
#include "ui/TextEntries.h"
#include "ui/Widgets.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>

// The chat tabs over the HUD chat and the chat input overlay at the top of the screen.
namespace kovrane {

void Game::openChatInput() {
    giveKeys(*this, TextEntry::chat);
    if (!pcLayout) hud::chatFolded = false;
}

// Sends what was typed (nothing for an empty field), then empties and closes the input.
void Game::closeChatInput() {
    TextField& field = social.chatInput;
    if (!field.text.empty()) sendChatLine(field.text);
    field.text.clear();
    field.composition.clear();
    endEntry(*this, TextEntry::chat);
}

bool Game::chatInUse() const {
    return social.chatInputActive || now - hud.lastChatTabTap < hud::chatTabGraceSeconds || hud::chatUnfolded();
}

void Game::drawChatTabs() {
    const Rect R = hud::currentChatRect();
    const int32_t tw = R.w / hud::chatTabCount;
    for (int32_t i = 0; i < hud::chatTabCount; ++i) {
        const Rect tab{R.x + i * tw, R.y - 28, tw - 2, 26};
        const bool selected = hud::chatTabFilter(i) == hud.chatTab;
        PressScope press(*this, tab, 0);
        if (!drawSkinPiece(selected ? "hud_chat_tab_on" : "hud_chat_tab_off", tab))
            drawHudMorePanel(tab, selected ? 210 : 150);
        assets.drawText(hud::chatTabLabel(i, language), R.x + i * tw + (tw - 2) / 2, R.y - 24,
                        selected ? textGold : textPaleBlue, 13, true, true);
    }
}

bool Game::tapChatTabs(Point p) {
    if (!chatInUse()) return false;
    const Rect R = hud::currentChatRect();
    const int32_t tw = R.w / hud::chatTabCount;
    if (p.y < R.y - 36 || p.y >= R.y) return false;
    for (int32_t i = 0; i < hud::chatTabCount; ++i) {
        const int32_t left = R.x + i * tw - 1;
        if (p.x < left || p.x >= left + tw) continue;
        hud.lastChatTabTap = now;
        hud.chatTab = hud::chatTabFilter(i);
        social.chatChannel = hud::chatTabChannel(i, !social.party.empty(), social.guildId != 0);
        return true;
    }
    return false;
}

// Drawn after the windows, so a window that opens while the player types lies under the line being typed.
// Over a window the band shrinks to the field row, leaving the window's own entries to be clicked.
void Game::drawChatInput() {
    if (!social.chatInputActive) return;
    const int32_t W = ScreenMetrics::width;
    const bool overWindow = anyWindowOpen();
    const Rect band{0, 0, W, overWindow ? hud::chatInputStrip : hud::chatInputBand};
    fillRectBlended(renderer, band, packTextColor(0, 0, 0, 150));
    blockTaps(band);

    const Rect field{16, 8, W - 32, 54};
    if (!ui.kit.draw("win_input_focus", field) && !ui.kit.draw("hud_chat_bar", field)) {
        if (Picture* pic = mobileImage("field"); pic && pic->texture)
            drawNineSlice(pic, field, pic->height / 3);
        else
            fillRectBlended(renderer, field, packTextColor(0, 0, 0, 220));
    }

    const TextField& input = social.chatInput;
    int32_t c = 0;
    const std::string prefix = hud::chatChannelPrefix(social.chatChannel, language);
    if (!prefix.empty()) {
        assets.drawText(prefix, 32, 23, textGold, 18, false, true);
        c = assets.measureText(prefix, 18) + 8;
    }
    {
        // Typed text and chat lines are shown as written, never converted.
        RawTextScope raw(assets.traditionalState);
        std::string text = input.displayText();
        const int32_t room = W - 150 - c - 46;
        if (assets.measureText(text, 20) > room) text = fitChatLine(assets, text, room, 20);
        const bool caretOnly = text.empty();
        if (static_cast<int64_t>(std::floor(now * 2)) % 2 != 0) text += "|";
        if (!text.empty())
            assets.drawText(text, c + 32, 22, caretOnly ? textPlaceholder : textWhite, 20, false, true);

        char counter[48];
        std::snprintf(counter, sizeof counter, "%zu/%zu", input.text.size(), static_cast<size_t>(input.byteLimit));
        assets.drawText(counter, W - assets.measureText(counter, 13) - 162, 44, textPlaceholder, 13, false, true);

        // Over a window the preview would hide the window's content.
        if (!overWindow) {
            const std::vector<hud::ChatRow> rows = hud::chatPreviewRows(
                social.chatLog, hud.chatTab, 6,
                [this, W](const ChatLine& l) -> const std::vector<std::string>& { return chatLineRows(l, W - 56, 16); },
                [this](const ChatLine& l) { return chatLineColor(l); });
            for (size_t i = 0; i < rows.size(); ++i)
                assets.drawText(rows[i].text, 28, 72 + 22 * static_cast<int32_t>(i), rows[i].colour, 16, false, true);
        }
    }
    button({W - 150, 14, 126, 42}, pickLanguage(language, "보내기", "发送"), true);
}

bool Game::tapChatInput(Point p) {
    if (!social.chatInputActive) return false;
    const int32_t W = ScreenMetrics::width;
    if (p.x >= W - 150 && p.x < W - 24 && p.y >= 14 && p.y <= 55) {
        closeChatInput();
        return true;
    }
    // Over a window the rest goes to the window: the HUD's chat lies under it.
    if (anyWindowOpen()) return p.y < hud::chatInputStrip;
    if (p.y < hud::chatInputBand) return true;
    if (tapChatTabs(p) || cycleChatChannel(p)) return true;
    // The chat's fold and history buttons stay the HUD's while the input is open.
    if (hud::chatFoldRect().contains(p.x, p.y) || hud::chatHistoryRect().contains(p.x, p.y)) return false;
    return hud::currentChatRect().contains(p.x, p.y);
}

}  // namespace kovrane
