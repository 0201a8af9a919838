#pragma once
// The support window's plain parts: its rects for a safe area, the row cache of a message, the list's
// heights and scroll anchoring, the notes, the header times, the send button's state, the counter and
// the toast. No window needed; the drawer and the tap and text handlers are Game members
// (social/SupportWindow.cpp).

#include "assets/Text.h"
#include "assets/TextFit.h"
#include "social/SupportChat.h"
#include "ui/Rect.h"
#include "ui/Widgets.h"

#include <cstdint>
#include <string>

namespace kovrane {

inline constexpr int32_t supportWindowMaxWidth = 900;
inline constexpr int32_t supportViewTop = 128;      // the inner area, the list's view
inline constexpr int32_t supportViewHeight = 396;
inline constexpr int32_t supportRowPitch = 24;
inline constexpr int32_t supportTextSize = 17;
inline constexpr int32_t supportNoteHeight = 28;
inline constexpr int32_t supportHeaderHeight = 19;
inline constexpr size_t supportRowCap = 60;         // rows kept of one message
inline constexpr size_t supportInputChars = 500;    // characters the input takes
inline constexpr size_t supportCounterFrom = 400;   // the counter shows from this many characters
inline constexpr float supportToastSeconds = 4;

// Colours, red lowest.
inline constexpr uint32_t supportGrey = textGrey;
inline constexpr uint32_t supportRed = packTextColor(255, 110, 100);
inline constexpr uint32_t supportGreen = textGreen;
inline constexpr uint32_t supportLightBlue = textPaleBlue;
inline constexpr uint32_t supportWhite = packTextColor(255, 255, 255);

// Every rect of the window for the safe area's left and right edges (logical view).
struct SupportLayout {
    int32_t W = 0;   // the window's width
    int32_t X0 = 0;  // its left edge
    Rect frame, close, banner, lamp, list, inner, scrollBar, input, send, counter;
};
SupportLayout supportLayout(int32_t safeLeft, int32_t safeRight);
// The input rect from the current safe area.
Rect supportInputRect();

// The status text's width m and the rects of the status text and the password warning, for the status
// text's width at size 17.
struct SupportBanner {
    int32_t m = 0;
    Rect status, warning;
};
SupportBanner supportBanner(const SupportLayout& l, int32_t statusWidth);

// The width a message's rows wrap to, for the inner area's width.
int32_t supportWrapWidth(int32_t innerWidth);
// Wraps the message at size 17 unless its rows are already for this width and font key; at most 60 rows
// are kept, the 60th then ending with an ellipsis. measure gives widths at size 17 and wrapState is the
// wrap cache's font state. True when it wrapped.
bool supportLayOutRows(SupportMessage& m, int32_t wrapWidth, int64_t fontKey, int64_t wrapState,
                       const TextWidthFn& measure);

// A message's height in the list: header, bubble and gap.
int32_t supportMessageHeight(const SupportMessage& m);
int32_t supportBubbleHeight(const SupportMessage& m);

// The note under the messages: the first that applies.
enum class SupportLowerNote { none, notOpenYet, cannotConnect, ended, agentAway };
SupportLowerNote supportLowerNote(const SupportChat& c);

// The list's content height: the notes and the messages (rows laid out).
int32_t supportContentHeight(const SupportChat& c);
// Stores the new content height; a reader scrolled up keeps seeing the same messages when it grows.
void supportKeepPlace(SupportChat& c, int32_t newHeight);
// The first item's y for a content height and a scroll offset counted up from the newest end.
int32_t supportListTop(int32_t contentHeight, int32_t scrollOffset);
// Whether an item at y of that height shows in the view.
bool supportItemShown(int32_t y, int32_t height);
// The scroll bar's position and visible fractions.
struct SupportScrollBar {
    float position = 0;
    float visible = 1;
};
SupportScrollBar supportScrollBar(int32_t contentHeight, int32_t scrollOffset);

// A message's time in local time: "%H:%M" on the same day as now, "%m-%d %H:%M" in the same year,
// else "%Y-%m-%d %H:%M"; empty when the time is 0 or less or cannot be converted.
std::string supportTimeText(int64_t time, int64_t nowSeconds);
// The header of a message: the agent's name (then two spaces and the time) or the player's time alone.
std::string supportHeaderText(const SupportMessage& m, int32_t language, int64_t nowSeconds);

// The agent counts as online.
bool supportAgentOnline(const SupportChat& c);
// The send button is drawn enabled.
bool supportSendEnabled(const SupportChat& c, const std::string& input);
// The counter's text ("%zu/%d"), empty under 400 characters; red from 500.
std::string supportCounterText(size_t characters);
bool supportCounterRed(size_t characters);
// Whether a typed or pasted text may join the input: the whole piece or nothing.
bool supportInputTakes(const std::string& value, const std::string& piece);

// The input rect in window pixels for SDL's text input rect: each coordinate times the UI scale, the view's
// offset added to x and y.
Rect supportImeRect(Rect input, float uiScale, int32_t viewOffsetX, int32_t viewOffsetY);

// The toast's rect for its text's width at size 16.
Rect supportToastRect(const SupportLayout& l, int32_t textWidth);
bool supportToastShown(const SupportChat& c, float now);

}  // namespace kovrane
