/*
 * Draws the support chat and turns taps and SDL text events into sends and focus changes. The
 * drawer and the tap handler each build the same layout from the safe area, so what is seen and
 * what is tapped agree without stored rects. Within a frame the messages are wrapped first,
 * because bubble sizes, content height and scroll position all come from their cached rows. The
 * shared state is the chat and its input field under social, which the drawer and both event
 * handlers leave alone while the window is closed.
 */
#include "social/SupportWindow.h"

#include "assets/Assets.h"
#include "assets/Traditional.h"
#include "core/Game.h"
#include "ui/Fill.h"
#include "ui/Kit.h"
#include "ui/Scopes.h"
#include "ui/TextField.h"
#include "ui/WindowManager.h"
#include "ui/TextEntries.h"

#include <SDL.h>

#include <ctime>

// The customer support window: the conversation as bubbles under a status row, the notes about its state,
// the input with its counter, the send button and the toast. A modal window: it takes every tap.
namespace kovrane {

namespace {


// Refreshes the row cache of each message; unchanged ones return early in supportLayOutRows. The
// key is built from the text size, minimum size, scale, language and traditional switch, and it
// serves both as the message's cache key and as the wrap cache's font state.
void layOutSupportRows(Game& g, int32_t wrapWidth) {
    Assets& assets = g.assets;
    const int64_t key = wrapFontState(supportTextSize, assets.minTextSize, assets.textScale, assets.textLanguage,
                                      assets.traditionalOn != 0);
    // A player's words are drawn and measured as written.
    RawTextScope raw(assets.traditionalState);
    // Must measure at the size drawSupportMessage draws with, or rows would overrun their bubbles.
    const TextWidthFn measure = [&assets](const std::string& s) { return assets.measureText(s, supportTextSize); };
    for (SupportMessage& m : g.social.supportChat.messages) supportLayOutRows(m, wrapWidth, key, key, measure);
}

// Needs rows and rowsWidth from layOutSupportRows. y is the top of the header; the bubble hangs
// below it, at the left edge for the agent and flush with the right edge for the player.
void drawSupportMessage(Game& g, const SupportMessage& m, Rect view, int32_t y, int64_t wallNow) {
    const std::string header = supportHeaderText(m, g.language, wallNow);
    g.drawTextFit(header, Rect{view.x + 4, y, view.w - 8, supportHeaderHeight}, 13,
                m.fromAgent ? supportLightBlue : supportGrey, m.fromAgent ? textAlignLeft : textAlignRight, 11);
    // 14 pixels of padding on each side of the widest row, the same 28 that supportWrapWidth takes
    // off.
    const int32_t width = m.rowsWidth + 28;
    const Rect bubble{m.fromAgent ? view.x : view.x + view.w - width, y + supportHeaderHeight, width,
                      supportBubbleHeight(m)};
    const uint32_t tint = m.fromAgent ? packTextColor(170, 215, 255) : packTextColor(255, 220, 160);
    // Without the picture piece, or when drawing it fails, a plain translucent box keeps the text
    // readable.
    if (!(kitHasPiece(g.ui.kit, "hud_more_panel") && g.ui.kit.draw("hud_more_panel", bubble, 255, tint)))
        fillRectBlended(g.renderer, bubble,
                        m.fromAgent ? packTextColor(30, 60, 100, 200) : packTextColor(100, 75, 30, 200));
    // Opened after the header, which is the window's own wording. The rows must be drawn in the
    // mode they were measured in, or rowsWidth would not match.
    RawTextScope raw(g.assets.traditionalState);
    // The 19 of the header plus 10 of top padding. Two rows make a bubble 66 high with rows
    // starting 10 and 34 below its top.
    int32_t rowY = y + 29;
    for (const std::string& row : m.rows) {
        g.assets.drawText(row, bubble.x + 14, rowY, supportWhite, supportTextSize, false, true);
        rowY += supportRowPitch;
    }
}

// The order matters: wrap, add up the height, correct the scroll offset, let the scroll region use
// it, and only then place items.
void drawSupportList(Game& g, const SupportLayout& l) {
    SupportChat& c = g.social.supportChat;
    const Rect view = l.inner;
    layOutSupportRows(g, supportWrapWidth(view.w));
    supportKeepPlace(c, supportContentHeight(c));
    // The limit is the offset that brings the first item to the view's top: content 600 high gives
    // 204, and supportListTop then returns 128.
    g.scrollRegion(l.list, &c.scrollOffset, c.contentHeight - supportViewHeight, -1, 0, false);

    const SupportLowerNote lower = supportLowerNote(c);
    // A loaded chat without an agent or already ended has a lower note, so the invitation to write
    // shows only with an agent online.
    if (c.messages.empty() && !c.olderHidden && lower == SupportLowerNote::none) {
        const std::string empty =
            c.loaded ? g.textByLanguage("궁금한 점이나 불편한 점을 남겨 주세요. 운영자가 확인 후 답해 드려요",
                                      "有任何问题或建议请在这里留言，客服会尽快回复",
                                      "有任何問題或建議請在這裡留言，客服會盡快回覆")
                     : g.textByLanguage("고객센터에 연결하고 있어요…", "正在连接客服…", "正在連接客服…");
        g.drawTextBlock(empty, Rect{view.x + 20, supportViewTop, view.w - 40, supportViewHeight}, 17, supportGrey,
                      textAlignCentre, 3, 13);
        return;
    }

    // Skips a note outside the view but does not move y; the caller does that.
    const auto note = [&](const std::string& text, uint32_t colour, int32_t y) {
        if (supportItemShown(y, supportNoteHeight))
            g.drawTextFit(text, Rect{view.x, y, view.w, supportNoteHeight}, 15, colour, textAlignCentre, 12);
    };
    // Read once, so that all headers of a frame are dated against the same moment.
    const int64_t wallNow = static_cast<int64_t>(std::time(nullptr));
    {
        // Items half inside the view are drawn whole, so the clip has to cut them at its edges.
        ClipScope clip(g.renderer, view);
        int32_t y = supportListTop(c.contentHeight, c.scrollOffset);
        // The items and their heights from here down must match supportContentHeight, or the list
        // would scroll too far or stop short.
        if (c.olderHidden) {
            note(g.textByLanguage("이전 글 일부는 보이지 않아요", "更早的消息未显示", "更早的訊息未顯示"), supportGrey, y);
            y += supportNoteHeight;
        }
        for (const SupportMessage& m : c.messages) {
            const int32_t height = supportMessageHeight(m);
            if (supportItemShown(y, height)) drawSupportMessage(g, m, view, y, wallNow);
            // Advances for hidden messages too, since the ones after them are placed from it.
            y += height;
        }
        switch (lower) {
        case SupportLowerNote::notOpenYet: note(g.supportErrorText(1), supportRed, y); break;
        case SupportLowerNote::cannotConnect: note(g.supportErrorText(2), supportRed, y); break;
        case SupportLowerNote::ended:
            note(g.textByLanguage("상담이 끝났어요 · 새로 쓰면 다시 열려요", "本次对话已结束 · 发送消息可重新开始",
                                "本次對話已結束 · 發送訊息可重新開始"),
                 supportGrey, y);
            break;
        case SupportLowerNote::agentAway:
            note(g.textByLanguage("지금은 상담원이 없어요. 남겨 주시면 확인 후 답해 드려요",
                                "客服暂时离线，请留言，上线后会回复您", "客服暫時離線，請留言，上線後會回覆您"),
                 supportGrey, y);
            break;
        case SupportLowerNote::none: break;
        }
    }
    if (c.contentHeight > supportViewHeight) {
        const SupportScrollBar bar = supportScrollBar(c.contentHeight, c.scrollOffset);
        g.drawScrollBar(l.scrollBar, bar.position, bar.visible);
    }
}

}  // namespace

// The draw is reported even when the window is closed and nothing is painted.
void Game::drawSupportWindow() {
    reportWindowDraw("support");
    SupportChat& c = social.supportChat;
    if (!c.open) return;
    const SupportLayout l = supportLayout(safeLeftEdge(), safeRightEdge());
    drawWindowFrame(l.frame, textByLanguage("토르바넥스·고객센터", "托瓦内斯·联系客服", "托瓦內斯·聯繫客服"));

    // Lamp and status, and the warning beside them.
    const bool online = supportAgentOnline(c);
    if (c.lampPictures) {
        const char* piece = online ? "sv_lamp_green" : "sv_lamp_off";
        ui.kit.draw(piece, ui.kit.fitRect(piece, l.lamp));
    } else if (online) {
        ui.kit.draw("win_radio_on", l.lamp, 255, packTextColor(70, 255, 120));
    } else {
        ui.kit.draw("win_radio_off", l.lamp);
    }
    // A failed connection ends the connecting text as well; supportAgentOnline is then false, so
    // the agent reads as away.
    const std::string status =
        !(c.loaded || c.cannotConnect) ? textByLanguage("연결 중…", "正在连接…", "正在連接…")
        : online                       ? textByLanguage("상담원 접속 중", "客服在线", "客服在線")
                                       : textByLanguage("상담원 자리 비움", "客服离线", "客服離線");
    // Measured at 17, the size it is drawn at, because the warning starts where this width ends.
    const SupportBanner banner = supportBanner(l, assets.measureText(status, 17));
    drawTextFit(status, banner.status, 17, online ? supportGreen : supportGrey, textAlignLeft, 13);
    drawTextFit(textByLanguage("여기에 비밀번호를 보내지 마세요", "请勿在这里发送密码", "請勿在這裡發送密碼"),
                banner.warning, 17, supportRed, textAlignRight, 12);

    drawSectionPanel(l.list, false);
    drawSupportList(*this, l);

    TextField& input = social.supportInput;
    const std::string placeholder = textByLanguage("여기를 눌러 글을 쓰세요", "点击这里输入内容", "點擊這裡輸入內容");
    drawWindowTextField(input, l.input, 18, placeholder.c_str());
    windowButton(l.send, textByLanguage("보내기", "发送", "發送"), true, supportSendEnabled(c, input.text));
    // Counts characters, not bytes: a Hangul syllable is three bytes in UTF-8 but counts once.
    const size_t typed = utf8Count(input.text);
    if (const std::string counter = supportCounterText(typed); !counter.empty())
        drawTextFit(counter, l.counter, 12, supportCounterRed(typed) ? supportRed : supportGrey, textAlignRight, 11);

    // Drawn last because it lies over the lower end of the list, at y 486 to 524.
    if (supportToastShown(c, now)) {
        const Rect toast = supportToastRect(l, assets.measureText(c.statusText, 16));
        if (!ui.kit.draw("win_toast", toast)) fillRectBlended(renderer, toast, packTextColor(0, 0, 0, 200));
        drawTextFit(c.statusText, Rect{toast.x + 16, toast.y, toast.w - 32, toast.h}, 16, supportRed, textAlignCentre,
                    12);
    }
}

// An open window reports every tap as its own, wherever it lands; a closed one reports false and
// changes nothing.
bool Game::onSupportClick(uint64_t packed) {
    SupportChat& c = social.supportChat;
    if (!c.open) return reportWindowClick("support", false);
    c.lastActivity = now;
    const Point p = unpackClick(packed);
    const SupportLayout l = supportLayout(safeLeftEdge(), safeRightEdge());
    if (l.close.contains(p.x, p.y)) {
        closeSupportWindow();
    } else if (l.send.contains(p.x, p.y)) {
        // Whatever the button looks like: a refused send says why in the toast.
        sendSupportMessage();
    } else if (l.input.contains(p.x, p.y)) {
        if (!social.supportInput.focused) focusSupportInput();
    } else {
        // Any other place, the list included, takes the focus from the input.
        dropSupportFocus();
    }
    return reportWindowClick("support", true);
}

void Game::focusSupportInput() { giveKeys(*this, TextEntry::support); }

// Returns true when the event is used up. Unfocused, the window takes only a fresh press of Enter,
// which focuses the input; focused, it takes all text and key events.
bool Game::onSupportTextEvent(const SDL_Event& event) {
    if (!social.supportChat.open) return false;
    TextField& input = social.supportInput;
    const bool enter = event.type == SDL_KEYDOWN &&
                       (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER);
    if (!input.focused) {
        if (enter && event.key.repeat == 0) {
            focusSupportInput();
            return true;
        }
        return false;
    }
    switch (event.type) {
    case SDL_TEXTINPUT: {
        const std::string piece = event.text.text;
        // A line break that arrives as text acts as Enter: the text already in the input is sent
        // and this piece is not added.
        if (piece.find_first_of("\r\n") != std::string::npos) {
            sendSupportMessage();
            return true;
        }
        if (!supportInputTakes(input.text, piece)) {
            // A piece that would pass the limit is refused whole: no character is cut.
            input.composition.clear();
            return true;
        }
        input.onEvent(event);
        return true;
    }
    // Unfinished composition is not held to the limit; the check above applies when it is
    // committed.
    case SDL_TEXTEDITING: input.onEvent(event); return true;
    case SDL_KEYDOWN:
        if (enter) {
            // Escape and Android's Back only leave the input here; the window stays open.
            sendSupportMessage();
        } else if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK) {
            dropSupportFocus();
        } else {
            input.onEvent(event);
        }
        return true;
    case SDL_KEYUP: return true;
    default: return false;
    }
}

}  // namespace kovrane
