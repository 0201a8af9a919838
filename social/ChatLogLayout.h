#pragma once
// The chat log window's plain parts: its rects for a view width, the tab labels, the entries one
// frame lists, the scroll arithmetic, what a tap on its buttons means, the line a tap box names
// and the translation report's payload. No window needed.

#include "assets/Text.h"
#include "core/Notices.h"
#include "hud/HudChat.h"
#include "social/ChatLogTap.h"
#include "ui/Rect.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace kovrane {

inline constexpr int32_t chatLogTabCount = 6;
inline constexpr int32_t chatLogRowPitch = 25;
inline constexpr int32_t chatLogWrapWidth = 632;  // the rows panel's width less its margins
inline constexpr int32_t chatLogTextSize = 17;
inline constexpr int32_t chatLogPageStep = 375;  // the older and newer buttons move 15 rows
inline constexpr int32_t chatLogHintHeight = 22;
inline constexpr uint32_t chatLogLinkColour = packTextColor(255, 200, 90);

// Left edge of the 760-wide window centred in a view of that width.
int32_t chatLogLeft(int32_t viewWidth);
Rect chatLogWindowRect(int32_t viewWidth);
Rect chatLogCloseRect(int32_t viewWidth);
Rect chatLogTabRect(int32_t viewWidth, int32_t tab);
Rect chatLogPanelRect(int32_t viewWidth);
Rect chatLogOlderRect(int32_t viewWidth);
Rect chatLogNewerRect(int32_t viewWidth);
Rect chatLogLatestRect(int32_t viewWidth);

// The label of tab 0..5 (all, party, shout, guild, whisper, system); the tab clamped.
const char* chatLogTabLabel(int32_t tab, int32_t language);

// One entry of a frame's list: a display row of a line, or the report link under a shown source.
// The text points into the line's rows cache or at the link text given, as long as neither changes.
struct ChatLogEntry {
    const std::string* text = nullptr;
    uint32_t colour = 0;
    uint64_t serial = 0;  // the translated line the entry belongs to; 0 for an untranslated line's rows
    bool isReportLink = false;
};
struct ChatLogList {
    std::vector<ChatLogEntry> entries;  // oldest first
    bool anyTranslated = false;         // a listed line is translated: the hint line shows
};
// The entries of the lines tab lists, oldest first; linkText and reportedText are the report
// link's two forms as drawn. rows must return the line's own cached rows.
ChatLogList chatLogList(const std::deque<ChatLine>& log, int32_t tab, const hud::ChatRowsFn& rows,
                        const hud::ChatColourFn& colour, const std::string& linkText,
                        const std::string& reportedText);

// Where a frame's entries go: the rows area, how many fit, the offset clamped, the entries drawn.
struct ChatLogView {
    Rect area;
    int32_t visible = 0;
    int32_t maxScroll = 0;
    int32_t scroll = 0;   // the offset clamped into 0..maxScroll
    int32_t hidden = 0;   // entries below the view
    int32_t first = 0;    // first entry drawn
    int32_t last = -1;    // last entry drawn; below first when nothing is
    int32_t lastY = 0;    // y of the last entry drawn
};
ChatLogView chatLogView(int32_t viewWidth, int32_t entries, bool anyTranslated, int32_t scroll);
inline int32_t chatLogEntryY(const ChatLogView& v, int32_t entry) {
    return v.lastY - (v.last - entry) * chatLogRowPitch;
}

// The window's own controls under a point, in the handler's order.
enum class ChatLogControl { none, close, tab, older, newer, latest };
struct ChatLogHit {
    ChatLogControl control = ChatLogControl::none;
    int32_t tab = 0;
};
ChatLogHit chatLogControlAt(int32_t viewWidth, Point p);
// The offset after older, newer or latest; older may pass the maximum until the next draw clamps it.
int32_t chatLogScrollAfter(ChatLogControl control, int32_t scroll);

// The first box holding the point, or none.
const ChatLogTap* chatLogTapAt(const std::vector<ChatLogTap>& taps, Point p);
// The line of that serial still in the history (serials rise from oldest to newest), or none.
ChatLine* chatLineBySerial(std::deque<ChatLine>& log, uint64_t serial);

// ChatRequest's translation report: [str translation, u8 17, str source text].
std::vector<uint8_t> translationReportPayload(const std::string& text, const std::string& sourceText);

}  // namespace kovrane
