/*
 * Decides which chat lines a tab shows, which channel it types into, and which display rows fit.
 * The functions keep no state: the log, the time, and the wrapping and colouring callbacks come
 * from the caller. Both row builders walk the log from its newest end, stop when the budget is
 * full, and reverse the result for drawing from the top down.
 */
#include "hud/HudChat.h"
#include "core/Language.h"

#include <algorithm>
#include <cmath>

namespace kovrane {

// Filter and channel numbers cross over: filter 2 takes channel 3 and filter 3 takes channel 2. An
// unknown filter accepts nothing.
bool chatTabAccepts(const ChatLine& line, int32_t filter) {
    switch (filter) {
    case 0: return true;
    case 5: return line.kind != 0;
    case 1: return line.kind == 0 && line.channel == 1;
    case 2: return line.kind == 0 && line.channel == 3;
    case 3: return line.kind == 0 && line.channel == 2;
    case 4: return line.kind == 0 && (line.channel == 4 || line.channel == 5);
    default: return false;
    }
}

namespace hud {

// The last tab skips to filter 5, as filter 4 has no tab; other values are clamped, so -1 gives 0
// and 7 gives 3.
int32_t chatTabFilter(int32_t tab) { return tab == 4 ? 5 : std::clamp(tab, 0, 3); }

int32_t chatTabChannel(int32_t tab, bool inParty, bool inGuild) {
    switch (tab) {
    case 1: return inParty ? 1 : 0;
    case 2: return 3;
    case 3: return inGuild ? 2 : 0;
    default: return 0;
    }
}

const char* chatTabLabel(int32_t tab, int32_t language) {
    static const char* const korean[chatTabCount] = {"전체", "버디", "외침", "길드", "시스템"};
    static const char* const chinese[chatTabCount] = {"全体", "队伍", "呐喊", "军团", "系统"};
    const int32_t t = std::clamp(tab, 0, chatTabCount - 1);
    return pickLanguage(language, korean[t], chinese[t]);
}

const char* chatChannelPrefix(int32_t channel, int32_t language) {
    const bool zh = language == 1;
    switch (channel) {
    case 1: return zh ? "[队伍]" : "[버디]";
    case 2: return zh ? "[军团]" : "[길드]";
    case 3: return zh ? "[呐喊]" : "[외침]";
    default: return "";
    }
}

Rect chatImeRect(float k, int32_t unitsWidth, float windowScale, int32_t ox, int32_t oy) {
    // Floor and ceil widen the field outward to whole pixels before the window scale applies. With
    // k 1.5, 800 units, scale 0.5 and offset (10, 20), the result is {22, 26, 576, 40}.
    const float x0 = std::floor(16 * k), y0 = std::floor(8 * k);
    const float x1 = std::ceil(static_cast<float>(unitsWidth - 16) * k), y1 = std::ceil(62 * k);
    return {static_cast<int32_t>(x0 * windowScale) + ox, static_cast<int32_t>(y0 * windowScale) + oy,
            static_cast<int32_t>((x1 - x0) * windowScale), static_cast<int32_t>((y1 - y0) * windowScale)};
}

int32_t hudChatBudget(bool folded, int32_t chatHeight, bool boxShown) {
    if (folded) return 1;
    const int32_t topPad = boxShown ? 33 : 0;
    // A 169-unit box holds (169 - 33 - 34) / 17 = 6 rows and a 101-unit one holds 2.
    return std::max(1, (chatHeight - topPad - 34) / 17);
}

std::vector<ChatRow> hudChatRows(const std::deque<ChatLine>& log, int32_t filter, float now, int32_t budget,
                                 bool folded, const ChatRowsFn& rows, const ChatColourFn& colour) {
    std::vector<ChatRow> newestFirst;
    for (auto it = log.rbegin(); it != log.rend() && static_cast<int32_t>(newestFirst.size()) < budget; ++it) {
        const ChatLine& line = *it;
        if (!chatTabAccepts(line, filter)) continue;
        if (line.kind == 2 && now - line.time > briefLineSeconds && filter != 5) continue;
        const std::vector<std::string>& r = rows(line);
        if (folded) {
            if (!r.empty()) newestFirst.push_back({r.front(), colour(line)});
            // Stops at the newest accepted line even if it has no rows, so the strip can come back
            // empty.
            break;
        }
        const uint32_t c = colour(line);
        // Rows go in last first, so a line that does not fit loses its opening rows, not its end.
        for (auto row = r.rbegin(); row != r.rend() && static_cast<int32_t>(newestFirst.size()) < budget; ++row)
            newestFirst.push_back({*row, c});
    }
    return {newestFirst.rbegin(), newestFirst.rend()};
}

std::vector<ChatRow> chatPreviewRows(const std::deque<ChatLine>& log, int32_t filter, int32_t maxRows,
                                     const ChatRowsFn& rows, const ChatColourFn& colour) {
    std::vector<ChatRow> newestFirst;
    for (auto it = log.rbegin(); it != log.rend() && static_cast<int32_t>(newestFirst.size()) < maxRows; ++it) {
        // Brief kind-2 lines do not expire here, unlike in hudChatRows.
        if (!chatTabAccepts(*it, filter)) continue;
        const std::vector<std::string>& r = rows(*it);
        const uint32_t c = colour(*it);
        for (auto row = r.rbegin(); row != r.rend() && static_cast<int32_t>(newestFirst.size()) < maxRows; ++row)
            newestFirst.push_back({*row, c});
    }
    return {newestFirst.rbegin(), newestFirst.rend()};
}

}  // namespace hud
}  // namespace kovrane
