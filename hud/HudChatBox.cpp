#include "assets/Assets.h"
#include "assets/Draw.h"
#include "assets/Picture.h"
#include "core/Game.h"
#include "hud/HudChat.h"
#include "hud/HudChatRects.h"
#include "ui/Kit.h"
#include "ui/Metrics.h"
#include "ui/Present.h"
#include "ui/Scopes.h"
#include "ui/Widgets.h"

#include <SDL.h>

#include <algorithm>

// The HUD chat: the newest chat lines in the strip or the unfolded box, and while the chat is in
// use its panel, fold button, history tab, speak field, channel button and tabs.
namespace kovrane {

namespace {
constexpr int32_t chatBoxTextSize = 13;
constexpr int32_t chatBoxPitch = 17;
constexpr const char* chatSheet = "ui_windows/ChatHistoryN.png";
}  // namespace

void Game::drawChatLineText(const std::string& text, int32_t x, int32_t y, uint32_t colour) {
    if (chatInUse()) {
        assets.drawText(text, x, y, colour, chatBoxTextSize, false, true);
        return;
    }
    // Over the bare world the idle strip's text gets a thin dark outline instead of a panel.
    TextStyle style;
    style.fontKind = 0;
    style.size = chatBoxTextSize;
    style.color = {static_cast<uint8_t>(colour), static_cast<uint8_t>(colour >> 8), static_cast<uint8_t>(colour >> 16),
                   static_cast<uint8_t>(colour >> 24)};
    style.outlineWidth = 1;
    style.outlineColor = {5, 7, 10, 191};
    style.align = textAlignLeft;
    assets.drawStyledText(text, x, y + 1, style);
}

void Game::drawHudChat() {
    const bool folded = hud::chatFolded;  // the pc layout's strip grows taller while unfolded
    const bool boxShown = !pcLayout && !folded;
    const Rect C = hud::currentChatRect();
    const bool inUse = chatInUse();
    const bool zh = language == 1;
    UiFadeScope fade(*this, C);

    if (inUse) {
        drawHudMorePanel(C, 150);
        const Rect F = hud::chatFoldRect();
        {
            PressScope press(*this, F, 0);
            Picture* sheet = assets.texture(chatSheet);
            if (sheet && sheet->texture) {
                const SDL_Rect src = folded ? SDL_Rect{2, 548, 27, 25} : SDL_Rect{1, 577, 27, 25};
                const int32_t g = std::min(F.h - 6, 24), gh = g * 25 / 27;
                const SDL_FRect dst{static_cast<float>(F.x + (F.w - g) / 2), static_cast<float>(F.y + (F.h - gh) / 2),
                                    static_cast<float>(g), static_cast<float>(gh)};
                drawPicture(renderer, sheet->texture, &src, dst, 0);
            } else {
                const char* label = folded ? (zh ? "展开" : "펼치기") : (zh ? "收起" : "접기");
                assets.drawText(label, C.x + C.w - 20, C.y + F.h / 2 - 8, textPaleBlue, 11, true, true);
            }
        }
        const Rect H = hud::chatHistoryRect();
        {
            PressScope press(*this, H, 0);
            const Rect T{H.x + 2, H.y + 3, H.w - 4, H.h - 6};
            if (!drawSkinPiece("hud_chat_tab_off", T)) drawHudMorePanel(T, 150);
            const int32_t s = std::min(T.h / 2, 13);
            assets.drawText(zh ? "记录" : "기록", T.x + T.w / 2, T.y + (T.h - 4 * s / 3) / 2, textPaleBlue, s, true,
                            true);
        }
        if (boxShown) {
            const Rect R = hud::chatTextRect();
            PressScope press(*this, R, 0);
            if (!ui.kit.draw("win_input", R) && !drawSkinPiece("hud_chat_tab_off", R)) drawHudMorePanel(R, 190);
            const int32_t s = std::min(R.h / 2, 13);
            assets.drawText(zh ? "发言" : "말하기", R.x + 10, R.y + (R.h - 4 * s / 3) / 2, textGrey, s, false, true);
        }
        drawChatButton();
        drawChatTabs();
    }

    // A strip narrower than the history tab leaves no room: the rows wrap at one unit at least.
    const int32_t width =
        std::max(1, folded && inUse ? hud::chatHistoryRect().x - C.x - 12 : C.w - 14);
    const int32_t budget = hud::hudChatBudget(folded, C.h, boxShown);
    const std::vector<hud::ChatRow> rows = hud::hudChatRows(
        social.chatLog, hud.chatTab, now, budget, folded,
        [this, width](const ChatLine& l) -> const std::vector<std::string>& {
            return chatLineRows(l, width, chatBoxTextSize);
        },
        [this](const ChatLine& l) { return chatLineColor(l); });
    const int32_t topPad = boxShown ? 33 : 0;
    const int32_t y0 = folded ? C.y + C.h / 2 - 9
                              : C.y + C.h - topPad - 4 - chatBoxPitch * static_cast<int32_t>(rows.size());

    if (rows.empty() && (pcLayout || (!boxShown && inUse)))
        drawChatLineText(zh ? "发言" : "말하기", C.x + 8, folded ? y0 : C.y + 34, textGrey);
    // Chat text is shown as it was sent.
    RawTextScope raw(assets.traditionalState);
    for (size_t i = 0; i < rows.size(); ++i)
        drawChatLineText(rows[i].text, C.x + 7, y0 + chatBoxPitch * static_cast<int32_t>(i), rows[i].colour);
}

}  // namespace kovrane
