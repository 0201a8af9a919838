/*
 * Turns a view width, the chat history and a scroll offset into rectangles, display entries and
 * hit results, keeping no window state itself. chatLogList flattens the accepted lines,
 * chatLogView chooses the entries that fit, and the lookups lead from a tapped point back to a
 * control, a box or a line. The offset is in pixels upward from the newest entry, so 0 means the
 * bottom of the list.
 */
#include "social/ChatLogLayout.h"
#include "core/Language.h"

#include "net/Packet.h"

#include <algorithm>

namespace kovrane {

// A view 1280 wide gives 260. One narrower than 760 gives a negative edge, for example -30 at 700,
// and the window then overhangs both sides equally.
int32_t chatLogLeft(int32_t viewWidth) { return (viewWidth - 760) / 2; }

Rect chatLogWindowRect(int32_t w) { return {chatLogLeft(w), 30, 760, 580}; }
Rect chatLogCloseRect(int32_t w) { return {chatLogLeft(w) + 620, 44, 118, 50}; }
// Tabs are 112 wide and 118 apart, leaving gaps of 6 that hit no tab. The last one, tab 5, ends at
// 730 of the window's 760.
Rect chatLogTabRect(int32_t w, int32_t tab) { return {chatLogLeft(w) + 28 + 118 * tab, 106, 112, 46}; }
Rect chatLogPanelRect(int32_t w) { return {chatLogLeft(w) + 24, 162, 656, 424}; }
Rect chatLogOlderRect(int32_t w) { return {chatLogLeft(w) + 688, 162, 48, 48}; }
Rect chatLogNewerRect(int32_t w) { return {chatLogLeft(w) + 688, 482, 48, 48}; }
Rect chatLogLatestRect(int32_t w) { return {chatLogLeft(w) + 688, 536, 48, 48}; }

const char* chatLogTabLabel(int32_t tab, int32_t language) {
    static const char* const korean[chatLogTabCount] = {"전체", "버디", "외침", "길드", "귓속말", "시스템"};
    static const char* const chinese[chatLogTabCount] = {"全体", "队伍", "呐喊", "军团", "密语", "系统"};
    const int32_t t = std::clamp(tab, 0, chatLogTabCount - 1);
    return pickLanguage(language, korean[t], chinese[t]);
}

ChatLogList chatLogList(const std::deque<ChatLine>& log, int32_t tab, const hud::ChatRowsFn& rows,
                        const hud::ChatColourFn& colour, const std::string& linkText,
                        const std::string& reportedText) {
    ChatLogList out;
    for (const ChatLine& line : log) {
        if (!chatTabAccepts(line, tab)) continue;
        const bool translated = !line.sourceText.empty();
        out.anyTranslated = out.anyTranslated || translated;
        const uint64_t serial = translated ? line.serial : 0;
        const uint32_t c = colour(line);
        // Every row of a line carries the same serial, so a tap on any of them finds the line. A
        // translated line of three rows with its source shown yields four entries, the link coming
        // last.
        for (const std::string& row : rows(line)) out.entries.push_back({&row, c, serial, false});
        if (translated && line.showSource)
            out.entries.push_back({line.reported ? &reportedText : &linkText, chatLogLinkColour, serial, true});
    }
    return out;
}

// With 40 entries, no hint and scroll 130, 16 rows fit, 130 / 25 hides 5, and entries 19 to 34 are
// drawn. lastY depends on the rows that fit and not on the entries, so a short list sits at the
// bottom. With no entries last is -1 and first is 0, so loops from first to last do nothing.
ChatLogView chatLogView(int32_t viewWidth, int32_t entries, bool anyTranslated, int32_t scroll) {
    ChatLogView v;
    v.area = chatLogPanelRect(viewWidth);
    if (anyTranslated) v.area.h -= chatLogHintHeight;  // room for the hint line under the rows
    v.visible = (v.area.h - 16) / chatLogRowPitch;
    v.maxScroll = std::max(0, (entries - v.visible) * chatLogRowPitch);
    v.scroll = std::clamp(scroll, 0, v.maxScroll);
    v.hidden = v.scroll / chatLogRowPitch;
    v.last = entries - v.hidden - 1;
    v.first = std::max(0, v.last - v.visible + 1);
    v.lastY = v.area.y - 17 + v.visible * chatLogRowPitch;
    return v;
}

ChatLogHit chatLogControlAt(int32_t w, Point p) {
    if (chatLogCloseRect(w).contains(p.x, p.y)) return {ChatLogControl::close, 0};
    for (int32_t i = 0; i < chatLogTabCount; ++i)
        if (chatLogTabRect(w, i).contains(p.x, p.y)) return {ChatLogControl::tab, i};
    if (chatLogOlderRect(w).contains(p.x, p.y)) return {ChatLogControl::older, 0};
    if (chatLogNewerRect(w).contains(p.x, p.y)) return {ChatLogControl::newer, 0};
    if (chatLogLatestRect(w).contains(p.x, p.y)) return {ChatLogControl::latest, 0};
    return {};
}

int32_t chatLogScrollAfter(ChatLogControl control, int32_t scroll) {
    switch (control) {
    case ChatLogControl::older: return scroll + chatLogPageStep;
    case ChatLogControl::newer: return std::max(0, scroll - chatLogPageStep);
    case ChatLogControl::latest:
    case ChatLogControl::tab: return 0;
    default: return scroll;
    }
}

// The result points into taps and is good only until the next draw clears that vector.
const ChatLogTap* chatLogTapAt(const std::vector<ChatLogTap>& taps, Point p) {
    for (const ChatLogTap& t : taps)
        if (Rect{t.x, t.y, t.width, t.height}.contains(p.x, p.y)) return &t;
    return nullptr;
}

// The binary search needs ascending serials, which holds while lines are added at the back and
// dropped from the front. The equality test catches a dropped line: if the history holds 5 to 8, a
// search for 3 stops at 5 and gives null.
ChatLine* chatLineBySerial(std::deque<ChatLine>& log, uint64_t serial) {
    const auto it = std::lower_bound(log.begin(), log.end(), serial,
                                     [](const ChatLine& l, uint64_t s) { return l.serial < s; });
    return it != log.end() && it->serial == serial ? &*it : nullptr;
}

std::vector<uint8_t> translationReportPayload(const std::string& text, const std::string& sourceText) {
    std::vector<uint8_t> out;
    packetPutString(out, text);
    out.push_back(17);
    packetPutString(out, sourceText);
    return out;
}

}  // namespace kovrane
