/*
 * Draws the chat log window from the shared chat history and answers clicks on it. Each draw
 * flattens the lines of the chosen tab into row and link entries, clamps the scroll offset kept in
 * social state, paints the visible part and rebuilds the tap boxes. A click is tested against the
 * window's own controls first and then against those boxes, so it acts on what the last draw laid
 * out. Tapping a translated line flips it between translation and source text, and tapping the
 * link under a shown source sends a report.
 */
#include "social/ChatLogLayout.h"
#include "core/Language.h"

#include "assets/Assets.h"
#include "assets/Text.h"
#include "assets/Traditional.h"
#include "core/Game.h"
#include "net/Messages.h"
#include "net/Packet.h"
#include "ui/Fill.h"
#include "ui/Metrics.h"
#include "ui/WindowManager.h"
#include "ui/Widgets.h"

#include <SDL.h>

#include <cstdio>

// The chat log window: the whole chat history by tab, bottom-anchored, with the translated lines'
// source text and the translation report.
namespace kovrane {
namespace {

constexpr float reportNoticeSeconds = 2.5f;
constexpr uint32_t chatLogGrey = textGrey;
constexpr uint32_t chatLogGold = textGold;

}  // namespace

void Game::drawChatLog() {
    reportWindowDraw("chatLog");
    SocialState& s = social;
    const int32_t w = ScreenMetrics::width;
    const int32_t lang = language;
    drawModalWindow(chatLogWindowRect(w), pickLanguage(lang, "대화 기록", "聊天记录"), 80);
    for (int32_t i = 0; i < chatLogTabCount; ++i) tabButton(chatLogTabRect(w, i), chatLogTabLabel(i, lang), i == s.chatLogTab);
    const Rect panelRect = chatLogPanelRect(w);
    if (hasWinPanel()) drawSectionPanel(panelRect, false);
    else fillRectBlended(renderer, panelRect, packTextColor(0, 0, 0, 160));

    // Both conversions use the same scratch, which works because each result is joined into a
    // string of its own before the next call. The strings are also named locals for a reason: list
    // entries point at them until drawing ends.
    std::string scratch;
    const std::string linkText =
        "    " + assets.toTraditional(pickLanguage(lang, "→ 번역이 이상하면 여기를 눌러 신고", "→ 翻译有误？点此举报"), scratch);
    const std::string reportedText =
        "    " + assets.toTraditional(pickLanguage(lang, "→ 신고했어요. 고마워요", "→ 已举报，谢谢"), scratch);
    const ChatLogList list = chatLogList(
        s.chatLog, s.chatLogTab,
        [this](const ChatLine& l) -> const std::vector<std::string>& {
            return chatLineRows(l, chatLogWrapWidth, chatLogTextSize);
        },
        [this](const ChatLine& l) { return chatLineColor(l); }, linkText, reportedText);

    s.chatLogTaps.clear();
    const int32_t count = static_cast<int32_t>(list.entries.size());
    const ChatLogView v = chatLogView(w, count, list.anyTranslated, s.chatLogScroll);
    s.chatLogScroll = v.scroll;
    scrollRegion(v.area, &s.chatLogScroll, v.maxScroll, -1, 0, false);

    if (renderer) {
        // The rows are confined to the list area and to any clip already in force, which is put
        // back afterwards. If clipping was off, the saved rectangle is no real clip, so null has
        // to be passed to switch clipping off again.
        const bool hadClip = SDL_RenderIsClipEnabled(renderer);
        SDL_Rect previous{};
        SDL_RenderGetClipRect(renderer, &previous);
        SDL_Rect clip{v.area.x, v.area.y, v.area.w, v.area.h};
        if (hadClip) SDL_IntersectRect(&clip, &previous, &clip);
        SDL_RenderSetClipRect(renderer, &clip);
        {
            // Rows and links were converted as they were built; a player's words stay as sent.
            RawTextScope raw(assets.traditionalState);
            for (int32_t i = v.first; i <= v.last; ++i) {
                const ChatLogEntry& e = list.entries[static_cast<size_t>(i)];
                const int32_t y = chatLogEntryY(v, i);
                assets.drawText(*e.text, v.area.x + 12, y, e.colour, chatLogTextSize, false, true);
            }
        }
        if (hadClip) SDL_RenderSetClipRect(renderer, &previous);
        else SDL_RenderSetClipRect(renderer, nullptr);
    }
    // Boxes start 4 above the text and are one row pitch high, so neighbours touch without
    // overlapping. Rows with serial 0 get none, having no source text to show. This loop stays
    // outside the renderer check, so boxes exist even when nothing is painted.
    for (int32_t i = v.first; i <= v.last; ++i) {
        const ChatLogEntry& e = list.entries[static_cast<size_t>(i)];
        if (e.serial == 0) continue;
        s.chatLogTaps.push_back({v.area.x, chatLogEntryY(v, i) - 4, v.area.w, chatLogRowPitch, e.serial,
                                 static_cast<uint8_t>(e.isReportLink)});
    }

    if (count == 0)
        assets.drawText(pickLanguage(lang, "아직 받은 글이 없어요", "还没有消息"), v.area.x + v.area.w / 2,
                        v.area.y + v.area.h / 2 - 10, chatLogGrey, 18, true, true);
    if (list.anyTranslated)
        assets.drawText(pickLanguage(lang, "[번역] 게임 서버 안의 AI가 번역 · 줄을 누르면 원문", "[译]由游戏服务器内的AI翻译 · 点击该行查看原文"),
                        panelRect.x + 12, panelRect.y + panelRect.h - chatLogHintHeight, chatLogGrey, 13, false, true);

    smallArrowButton(chatLogOlderRect(w), false);
    smallArrowButton(chatLogNewerRect(w), true);
    button(chatLogLatestRect(w), pickLanguage(lang, "최신", "最新"), v.hidden > 0);
    // The number counts entries below the view, so a message wrapped to three rows adds three. Its
    // measured width is subtracted to keep the right edge 12 inside the panel.
    if (v.hidden > 0) {
        char counter[64];
        std::snprintf(counter, sizeof counter, pickLanguage(lang, "새 글 %d", "新 %d"), v.hidden);
        const int32_t width = assets.measureText(counter, 14);
        assets.drawText(counter, panelRect.x + panelRect.w - 12 - width, panelRect.y + panelRect.h + 2, chatLogGold,
                        14, false, true);
    }
}

bool Game::onChatLogClick(uint64_t packed) {
    SocialState& s = social;
    const Point p = unpackClick(packed);
    const ChatLogHit hit = chatLogControlAt(ScreenMetrics::width, p);
    switch (hit.control) {
    case ChatLogControl::close: s.chatLogOpen = false; break;
    case ChatLogControl::tab:
        s.chatLogTab = hit.tab;
        // The offset belongs to the old tab's list, so it goes back to 0 and the new tab starts at
        // its newest line.
        s.chatLogScroll = chatLogScrollAfter(hit.control, s.chatLogScroll);
        break;
    case ChatLogControl::older:
    case ChatLogControl::newer:
    case ChatLogControl::latest: s.chatLogScroll = chatLogScrollAfter(hit.control, s.chatLogScroll); break;
    case ChatLogControl::none: {
        const ChatLogTap* tap = chatLogTapAt(s.chatLogTaps, p);
        ChatLine* line = tap ? chatLineBySerial(s.chatLog, tap->serial) : nullptr;
        if (!line) break;  // no box, or its line left the history since the draw
        // The row cache key in ChatHistory.cpp includes showSource, so flipping it is enough to
        // have the next draw wrap the other text.
        if (!tap->isReportLink) line->showSource = line->showSource ? 0 : 1;
        else if (!line->reported) reportTranslation(*line);
        break;
    }
    }
    return reportWindowClick("chatLog", true);
}

// Sends without looking at line.reported, so the caller has to check it to keep a line from being
// reported twice.
void Game::reportTranslation(ChatLine& line) {
    send(makePacket(msg::ChatRequest, translationReportPayload(line.text, line.sourceText)));
    line.reported = 1;  // before the notice: its own chat line may push this one out of the history
    notify(pickLanguage(language, "번역 신고를 보냈어요. 고마워요", "已提交翻译举报，谢谢"), reportNoticeSeconds);
}

}  // namespace kovrane
