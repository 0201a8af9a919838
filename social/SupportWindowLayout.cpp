/*
 * Holds the support window's arithmetic and rules apart from any drawing: rects, wrapped rows,
 * list heights, scroll position, header times and input limits. Heights are computed from the rows
 * cached in each message, so supportLayOutRows has to run before them. Their sum goes through
 * supportKeepPlace into the chat, and supportListTop turns it and the scroll offset into the first
 * item's y.
 */
#include "social/SupportWindow.h"
#include "core/Language.h"

#include "ui/Scopes.h"
#include "ui/TextField.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <limits>

namespace kovrane {

namespace {

// Refuses a time that time_t cannot hold, as where it is 32 bits wide, instead of letting the cast
// change it.
bool supportLocalTime(int64_t time, std::tm& out) {
    if (time > std::numeric_limits<time_t>::max()) return false;
    const time_t t = static_cast<time_t>(time);
    return localtime_r(&t, &out) != nullptr;
}

}  // namespace

// A safe area from 0 to 1280 gives W 900 and X0 190. The input then spans 218 to 920 and the send
// button 930 to 1062, ending level with the list.
SupportLayout supportLayout(int32_t safeLeft, int32_t safeRight) {
    SupportLayout l;
    l.W = std::min(safeRight - safeLeft - 16, supportWindowMaxWidth);
    l.X0 = (safeLeft + safeRight - l.W) / 2;
    const int32_t x = l.X0, w = l.W;
    l.frame = {x, 20, w, 600};
    l.close = {x + w - 72, 28, 56, 56};
    l.banner = {x + 28, 84, w - 56, 30};
    l.lamp = {x + 30, 88, 22, 22};
    l.list = {x + 28, 120, w - 56, 412};
    l.inner = {x + 40, supportViewTop, w - 96, supportViewHeight};
    l.scrollBar = {x + w - 50, supportViewTop, 12, supportViewHeight};
    l.input = {x + 28, 542, w - 198, 56};
    l.send = {x + w - 160, 542, 132, 56};
    l.counter = {x + 28, 598, w - 206, 20};
    return l;
}

Rect supportInputRect() { return supportLayout(safeLeftEdge(), safeRightEdge()).input; }

SupportBanner supportBanner(const SupportLayout& l, int32_t statusWidth) {
    SupportBanner b;
    // Capped so that a long status leaves room for the warning: at most 382 in a 900 wide window.
    // The warning starts 20 after the status, and its right edge stays put whatever m is.
    b.m = std::min((l.W - 56) / 2 - 40, statusWidth);
    b.status = {l.X0 + 62, 84, b.m, 30};
    b.warning = {l.X0 + 82 + b.m, 84, l.W - 110 - b.m, 30};
    return b;
}

// Keeps a bubble within 72 percent of the view: 804 gives 578, less 28 of padding leaves 550 for
// text.
int32_t supportWrapWidth(int32_t innerWidth) { return innerWidth * 72 / 100 - 28; }

bool supportLayOutRows(SupportMessage& m, int32_t wrapWidth, int64_t fontKey, int64_t wrapState,
                       const TextWidthFn& measure) {
    // The text itself is not compared, so code that changes m.text must also empty m.rows.
    if (!m.rows.empty() && m.wrapWidth == wrapWidth && m.fontKey == fontKey) return false;
    m.rows = wrapText(m.text.empty() ? std::string(" ") : m.text, wrapWidth, supportTextSize, wrapState, measure);
    if (m.rows.size() > supportRowCap) {
        m.rows.resize(supportRowCap);
        m.rows.back() = fitWithEllipsis(m.rows.back() + textEllipsis, wrapWidth, supportTextSize, measure);
    }
    // A text of line feeds alone wraps to nothing: one empty row keeps the bubble drawable.
    if (m.rows.empty()) m.rows.emplace_back();
    m.rowsWidth = 0;
    // Taken after the cap, so dropped rows do not widen the bubble.
    for (const std::string& row : m.rows) m.rowsWidth = std::max(m.rowsWidth, measure(row));
    m.wrapWidth = wrapWidth;
    m.fontKey = fontKey;
    return true;
}

int32_t supportBubbleHeight(const SupportMessage& m) {
    return supportRowPitch * static_cast<int32_t>(m.rows.size()) + 18;
}

// A message of two rows takes 19 + 66 + 10 = 95.
int32_t supportMessageHeight(const SupportMessage& m) { return supportHeaderHeight + supportBubbleHeight(m) + 10; }

SupportLowerNote supportLowerNote(const SupportChat& c) {
    if (c.notOpenYet) return SupportLowerNote::notOpenYet;
    if (c.cannotConnect) return SupportLowerNote::cannotConnect;
    // Until the chat has loaded, nothing is said about its end or the agent; connection faults
    // come first because they can occur before that.
    if (!c.loaded) return SupportLowerNote::none;
    if (c.ended) return SupportLowerNote::ended;
    if (!c.agentOnline) return SupportLowerNote::agentAway;
    return SupportLowerNote::none;
}

int32_t supportContentHeight(const SupportChat& c) {
    int32_t h = 0;
    if (c.olderHidden) h += supportNoteHeight;
    for (const SupportMessage& m : c.messages) h += supportMessageHeight(m);
    if (supportLowerNote(c) != SupportLowerNote::none) h += supportNoteHeight;
    return h;
}

void supportKeepPlace(SupportChat& c, int32_t newHeight) {
    // The offset counts from the newest end, so growth there is added to it. Content going from
    // 600 to 695 at offset 100 gives 195, and the first item stays at y 24. At offset 0 the list
    // keeps following the newest message.
    if (c.contentHeight > 0 && c.contentHeight < newHeight && c.scrollOffset > 0)
        c.scrollOffset += newHeight - c.contentHeight;
    c.contentHeight = newHeight;
}

// Short content starts at the view's top; longer content at offset 0 ends exactly at its bottom,
// 524.
int32_t supportListTop(int32_t contentHeight, int32_t scrollOffset) {
    if (contentHeight <= supportViewHeight) return supportViewTop;
    return supportViewTop + supportViewHeight + scrollOffset - contentHeight;
}

bool supportItemShown(int32_t y, int32_t height) {
    return y < supportViewTop + supportViewHeight && y + height > supportViewTop;
}

// Content 792 high shows half of itself: the position is 0.5 at offset 0 and 0 at offset 396, the
// oldest end.
SupportScrollBar supportScrollBar(int32_t contentHeight, int32_t scrollOffset) {
    SupportScrollBar b;
    if (contentHeight <= 0) return b;
    const auto content = static_cast<float>(contentHeight);
    b.position = static_cast<float>(contentHeight - scrollOffset - supportViewHeight) / content;
    b.visible = static_cast<float>(supportViewHeight) / content;
    return b;
}

std::string supportTimeText(int64_t time, int64_t nowSeconds) {
    std::tm when{}, today{};
    if (time <= 0 || !supportLocalTime(time, when)) return std::string();
    const bool haveToday = supportLocalTime(nowSeconds, today);
    const char* format = "%Y-%m-%d %H:%M";
    // The day of the year is compared only within one year. If the present time cannot be
    // converted, the full date is used.
    if (haveToday && when.tm_year == today.tm_year)
        format = when.tm_yday == today.tm_yday ? "%H:%M" : "%m-%d %H:%M";
    char buffer[48];
    if (std::strftime(buffer, sizeof buffer, format, &when) == 0) return std::string();
    return buffer;
}

std::string supportHeaderText(const SupportMessage& m, int32_t language, int64_t nowSeconds) {
    const std::string time = supportTimeText(m.time, nowSeconds);
    if (!m.fromAgent) return time;
    std::string header = pickLanguage(language, "운영자", "客服");
    if (!time.empty()) header += "  " + time;
    return header;
}

bool supportAgentOnline(const SupportChat& c) { return c.loaded && c.agentOnline && !c.cannotConnect; }

bool supportSendEnabled(const SupportChat& c, const std::string& input) {
    // Text of blanks and line breaks alone does not enable the button.
    return !c.sending && !c.sendQueued && !c.notOpenYet && input.find_first_not_of(" \t\r\n") != std::string::npos;
}

std::string supportCounterText(size_t characters) {
    if (characters < supportCounterFrom) return std::string();
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%zu/%d", characters, static_cast<int>(supportInputChars));
    return buffer;
}

bool supportCounterRed(size_t characters) { return characters >= supportInputChars; }

bool supportInputTakes(const std::string& value, const std::string& piece) {
    // With 498 characters typed, a piece of two fits and a piece of three is refused.
    return utf8Count(value) + utf8Count(piece) <= supportInputChars;
}

Rect supportImeRect(Rect input, float uiScale, int32_t viewOffsetX, int32_t viewOffsetY) {
    // Fractions are cut off; the offsets are already in window pixels and so are not scaled.
    const auto scaled = [uiScale](int32_t v) { return static_cast<int32_t>(static_cast<float>(v) * uiScale); };
    return {scaled(input.x) + viewOffsetX, scaled(input.y) + viewOffsetY, scaled(input.w), scaled(input.h)};
}

Rect supportToastRect(const SupportLayout& l, int32_t textWidth) {
    // Text 200 wide gives a toast of 248, centred in the window; long text stops at W - 80 and the
    // drawer fits it.
    const int32_t t = std::min(l.W - 80, textWidth + 48);
    return {l.X0 + 28 + (l.W - 56 - t) / 2, 486, t, 38};
}

bool supportToastShown(const SupportChat& c, float now) {
    return !c.statusText.empty() && now - c.statusTime < supportToastSeconds;
}

}  // namespace kovrane
