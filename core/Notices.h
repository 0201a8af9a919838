#pragma once
// Game events turned into what the player sees: the texts of every event code in
// Korean and Chinese, the way each is shown, and the chat lines notices leave.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace kovrane {

// One line of the chat history. The HUD's chat box and the chat log read it.
struct ChatLine {
    std::string sender;
    std::string text;
    int32_t kind = 0;  // 0 player, 1 system, 2 brief (kept out of the HUD chat after 5 s)
    float time = 0;    // Game::now when added
    int32_t channel = 0;
    std::string sourceText;  // the author's words of a translated line, else empty
    uint8_t showSource = 0;  // the chat log shows the source text instead of the translation
    uint8_t reported = 0;    // the translation has been reported
    // Names the line across frames: an address in the history can be freed and reused by the cap.
    uint64_t serial = 0;
    // Display rows of the last Game::chatLineRows request and its keys (a cache of the drawers).
    mutable std::vector<std::string> rows;
    mutable int32_t rowsWidthKey = 0;
    mutable int32_t rowsLookKey = -1;
};

enum class NoticeRoute : uint8_t {
    None,          // the event shows nothing
    Notice,        // Game::notify: the notice and a chat line
    Centred,       // the notice set directly, centred, with a chat line
    CentredQuiet,  // the same without a chat line
    Float,         // a floating text over the own character and a brief chat line
};

// What one event shows, before the window rules and the side effects on the client.
struct EventNoticeView {
    NoticeRoute route = NoticeRoute::None;
    std::string text;
    float seconds = 2.5f;
    uint32_t colour = 0;    // Float: packed red-lowest
    std::string chatFirst;  // a chat line added before the notice
};

// What the texts depend on besides the code and the value.
struct NoticeFacts {
    int32_t language = 0;    // 1 Chinese, else Korean
    bool useRecent = false;  // an item use was tried within the last 3 s (code 6)
    std::function<std::string(int32_t)> itemName;     // fallback name for unknown ids
    std::function<bool(int32_t)> itemKnown;           // the id is in the data tables
    std::function<std::string(int32_t)> psionicName;  // by psionic id, empty when none
};

// The row of the event table for code and value; codes not in the table give route None.
EventNoticeView describeEventNotice(uint32_t code, int32_t value, const NoticeFacts& facts);

// Fills each %d or %s of format with the next argument (%% is a percent sign; a
// placeholder without an argument stays empty), then cuts the result to fit a
// buffer of bufferSize bytes with its terminator. Data never acts as a format.
std::string formatNotice(const char* format, std::initializer_list<std::string> args, size_t bufferSize = 160);

// text cut to at most maxBytes, never inside a UTF-8 character.
std::string cutUtf8(std::string text, size_t maxBytes);

}  // namespace kovrane
