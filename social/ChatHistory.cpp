#include "assets/Assets.h"
#include "core/Language.h"
#include "assets/Text.h"
#include "core/Game.h"
#include "social/ChatRules.h"

// The chat history: every chat line and client notice, the notice filter, and the rows and colour
// both chat views draw a line with.
namespace kovrane {

namespace {
constexpr size_t chatHistoryCap = 300;
constexpr float noticeRepeatSeconds = 0.5f;
constexpr int32_t chatLogRowHeight = 25;
}  // namespace

void Game::addChatLine(const std::string& sender, const std::string& text, int32_t kind,
                       const std::string& sourceText) {
    ChatLine line;
    line.sender = sender;
    line.text = text;
    line.kind = kind;
    line.time = now;
    line.sourceText = sourceText;
    line.serial = social.nextChatSerial++;
    social.chatLog.push_back(std::move(line));
    while (social.chatLog.size() > chatHistoryCap) social.chatLog.pop_front();
    // A reader of older rows keeps them roughly in place while new lines arrive below.
    if (social.chatLogOpen && social.chatLogScroll > 0) social.chatLogScroll += chatLogRowHeight;
}

void Game::addChatNotice(const std::string& text, int32_t kind) {
    if (text == lastNoticeText && now - lastNoticeTime < noticeRepeatSeconds) return;
    lastNoticeText = text;
    lastNoticeTime = now;
    addChatLine("", (pickLanguage(language, "[알림] ", "[提示] ")) + text, kind, "");
}

const std::vector<std::string>& Game::chatLineRows(const ChatLine& line, int32_t width, int32_t size) {
    const bool traditional = assets.traditionalOn != 0;
    const int32_t widthKey = width * 100 + size;
    const int32_t lookKey = language + (traditional ? 10 : 0) + (line.showSource ? 100 : 0);
    if (line.rowsWidthKey == widthKey && line.rowsLookKey == lookKey) return line.rows;
    std::string scratch;
    std::string whole;
    if (line.sender.empty()) {
        whole = assets.toTraditional(line.text, scratch);
    } else {
        // Tags, names and marks follow the traditional switch; a player's words stay as sent.
        whole = assets.toTraditional(line.sender, scratch) + ": ";
        if (line.sourceText.empty()) {
            whole += line.text;
        } else {
            whole += assets.toTraditional(chatTranslationMark(line.showSource, language), scratch);
            whole += line.showSource ? line.sourceText : line.text;
        }
    }
    {
        RawTextScope raw(assets.traditionalState);
        line.rows = wrapText(assets, whole, width, size);
    }
    if (line.rows.empty()) line.rows.emplace_back();
    line.rowsWidthKey = widthKey;
    line.rowsLookKey = lookKey;
    return line.rows;
}

uint32_t Game::chatLineColor(const ChatLine& line) const { return chatSenderColour(line.sender); }

}  // namespace kovrane
