#pragma once
// The HUD chat's rules as plain functions over plain data: the tab filter and the channel a tab
// chooses, the input's IME rectangle, and the rows the chat box and the input's preview take
// from the chat history.

#include "core/Notices.h"
#include "ui/Rect.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace kovrane {

// The line filter of the chat tabs (also the chat log window's): 0 every line, 5 system lines only,
// 1..4 player lines of the party, shout, guild and whisper channels.
bool chatTabAccepts(const ChatLine& line, int32_t filter);

namespace hud {

inline constexpr int32_t chatTabCount = 5;
inline constexpr float chatTabGraceSeconds = 4.0f;  // the tabs stay in use after a tab tap
inline constexpr float briefLineSeconds = 5.0f;     // a kind-2 line leaves the HUD chat after this
inline constexpr int32_t chatInputBand = 218;       // the input overlay's band height, UI units
inline constexpr int32_t chatInputStrip = 70;       // its band over a window: the field row alone

int32_t chatTabFilter(int32_t tab);  // tab 0..4 -> filter 0, 1, 2, 3, 5
// The input channel a tap on tab chooses: party and guild only when the character has them.
int32_t chatTabChannel(int32_t tab, bool inParty, bool inGuild);
const char* chatTabLabel(int32_t tab, int32_t language);
// The input's prefix for the typed line's channel; empty for the normal channel.
const char* chatChannelPrefix(int32_t channel, int32_t language);
// The typed field in window pixels for the input method's candidate window: k the UI scale,
// unitsWidth the screen width in UI units, windowScale and (ox, oy) the view's scale and offset.
Rect chatImeRect(float k, int32_t unitsWidth, float windowScale, int32_t ox, int32_t oy);

// One display row of a chat line with the line's colour.
struct ChatRow {
    std::string text;
    uint32_t colour = 0;
};
using ChatRowsFn = std::function<const std::vector<std::string>&(const ChatLine&)>;
using ChatColourFn = std::function<uint32_t(const ChatLine&)>;

// How many rows the HUD chat shows: one in the strip, else what the box height holds.
int32_t hudChatBudget(bool folded, int32_t chatHeight, bool boxShown);
// The HUD chat's rows, oldest first: the newest lines the tab accepts (kind-2 lines only for 5 s,
// except on the system tab); the strip takes the newest line's first row only, the box the
// newest rows up to the budget.
std::vector<ChatRow> hudChatRows(const std::deque<ChatLine>& log, int32_t filter, float now, int32_t budget,
                                 bool folded, const ChatRowsFn& rows, const ChatColourFn& colour);
// The input overlay's preview: the newest maxRows rows of the lines the tab accepts, oldest first.
std::vector<ChatRow> chatPreviewRows(const std::deque<ChatLine>& log, int32_t filter, int32_t maxRows,
                                     const ChatRowsFn& rows, const ChatColourFn& colour);

}  // namespace hud
}  // namespace kovrane
