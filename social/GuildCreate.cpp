/*
 * Turns taps on the guild creation dialog and on the mark picker into changes of the shared social
 * state and requests to the server. Both depend on the mark table: while guildMarkIds gives null,
 * the dialog has no mark cell to tap and an open picker closes itself. The picker keeps its own
 * markPickerChoice, which reaches guildCreateMark or the server only through the choose button.
 * Mode 0 means closed, mode 1 picks for a guild being created, and any other mode works on the
 * existing guild's mark.
 */
#include "social/GuildCreate.h"

#include "core/Game.h"
#include "net/Messages.h"
#include "social/GuildRules.h"
#include "social/MarkPicker.h"
#include "ui/Metrics.h"
#include "ui/WindowManager.h"

#include <algorithm>

// The guild creation dialog's taps and the mark picker's state and taps.
namespace kovrane {

const std::vector<int32_t>* guildMarkIds(Game& g) {
    // The result points into social.guildMarks, so fetch it again for each use instead of keeping
    // it.
    return g.loadGuildMarks() ? &g.social.guildMarks.ids : nullptr;
}

Rect guildCreateRect(int32_t w) { return {guildLeft(w) + 358, 112, 420, 416}; }
Rect guildCreateNameRect(int32_t w) { return {guildLeft(w) + 388, 220, 360, 54}; }
Rect guildCreateMarkRect(int32_t w) { return {guildLeft(w) + 652, 288, 96, 88}; }
Rect guildCreateOkRect(int32_t w) { return {guildLeft(w) + 388, 448, 170, 56}; }
Rect guildCreateCancelRect(int32_t w) { return {guildLeft(w) + 578, 448, 170, 56}; }


MarkPickerStart markPickerStart(const std::vector<int32_t>& ids, int32_t current) {
    const auto it = std::find(ids.begin(), ids.end(), current);
    if (it == ids.end()) return {};
    // Places count from 1 for the first id, so pages break one id earlier than the list index
    // suggests: with P places a page, index P - 1 has place P and is already on page 1.
    const int32_t place = 1 + static_cast<int32_t>(it - ids.begin());
    return {current, place / markPickerPerPage};
}

MarkPickerTap markPickerTap(int32_t w, Point p, int32_t page, const std::vector<int32_t>& ids) {
    using T = MarkPickerTap;
    const MarkPickerLayout l = markPickerLayout(w, ids, page);
    if (l.close.contains(p.x, p.y) || l.cancel.contains(p.x, p.y)) return {T::close};
    // Steps start from the layout's page and stop at the ends: on page 9 of 10 the right arrow
    // gives min(10, 9) = 9 again.
    if (l.leftTap.contains(p.x, p.y)) return {T::page, std::max(l.page - 1, 0)};
    if (l.rightTap.contains(p.x, p.y)) return {T::page, std::min(l.page + 1, l.pages - 1)};
    for (const MarkPickerCell& cell : l.cells)
        if (cell.tap.contains(p.x, p.y)) return {T::pick, cell.mark};
    if (l.choose.contains(p.x, p.y)) return {T::choose};
    return {};
}

void Game::openMarkPicker(int32_t mode) {
    const std::vector<int32_t>* ids = guildMarkIds(*this);
    if (!ids) return;
    const MarkPickerStart start = markPickerStart(*ids, mode == 1 ? social.guildCreateMark : social.guildMark);
    social.markPickerMode = mode;
    social.markPickerChoice = start.choice;
    social.markPickerPage = start.page;
}

bool Game::onMarkPickerClick(uint64_t packed) {
    SocialState& s = social;
    const std::vector<int32_t>* ids = guildMarkIds(*this);
    if (!ids) {
        s.markPickerMode = 0;  // the table went away under it
        return true;
    }
    const MarkPickerTap tap = markPickerTap(ScreenMetrics::width, unpackClick(packed), s.markPickerPage, *ids);
    switch (tap.kind) {
    case MarkPickerTap::nothing: break;
    case MarkPickerTap::close: s.markPickerMode = 0; break;
    case MarkPickerTap::page: s.markPickerPage = tap.value; break;
    case MarkPickerTap::pick: s.markPickerChoice = tap.value; break;
    case MarkPickerTap::choose:
        if (s.markPickerMode == 1) {
            // A guild being created has no mark on the server yet, so the choice is only stored
            // here.
            s.guildCreateMark = s.markPickerChoice;
            s.markPickerMode = 0;
        } else if (s.markPickerChoice != s.guildMark) {
            // Stays open until the server reports the mark changed.
            sendGuildRequest(guildMarkPayload(static_cast<uint16_t>(s.markPickerChoice)));
        } else {
            // An unchanged mark sends no request, so no answer would come to close the picker.
            s.markPickerMode = 0;
        }
        break;
    }
    return true;
}

bool Game::onGuildCreateClick(Point p) {
    SocialState& s = social;
    const int32_t w = ScreenMetrics::width;
    if (guildCreateNameRect(w).contains(p.x, p.y)) {
        // guildNameField also serves as the notice editor, in mode 2; mode 1 marks it as the name
        // entry.
        s.guildEntryMode = 1;
        startGuildEntry();
    } else if (guildMarkIds(*this) && guildCreateMarkRect(w).contains(p.x, p.y)) {
        stopGuildEntry();
        openMarkPicker(1);
    } else if (guildCreateOkRect(w).contains(p.x, p.y) && !s.guildNameField.text.empty()) {
        // The dialog stays until the server answers.
        sendTextRequest(msg::GuildRequest, 1, s.guildNameField.text);
        endEntry(*this, TextEntry::guildName);
    } else if (guildCreateCancelRect(w).contains(p.x, p.y)) {
        s.guildCreateOpen = 0;
        s.guildEntryMode = 0;
        // Dropped with the dialog, so the mark does not carry over to the next one.
        s.guildCreateMark = 0;
        stopGuildEntry();
    } else {
        // The OK button also ends up here while the name is empty: the typing ends and nothing is
        // sent.
        endEntry(*this, TextEntry::guildName);
    }
    return true;
}

}  // namespace kovrane
