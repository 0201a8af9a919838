#include "social/GuildCreate.h"

#include "core/Game.h"
#include "net/Messages.h"
#include "social/GuildRules.h"
#include "ui/Metrics.h"
#include "ui/WindowManager.h"

#include <algorithm>

// The guild creation dialog's taps and the mark picker's state and taps.
namespace kovrane {

// The mark table is loaded by the guild marks code; without it there is nothing to pick.
const std::vector<int32_t>* guildMarkIds(Game&) { return nullptr; }

Rect guildCreateRect(int32_t w) { return {guildLeft(w) + 358, 112, 420, 416}; }
Rect guildCreateNameRect(int32_t w) { return {guildLeft(w) + 388, 220, 360, 54}; }
Rect guildCreateMarkRect(int32_t w) { return {guildLeft(w) + 652, 288, 96, 88}; }
Rect guildCreateOkRect(int32_t w) { return {guildLeft(w) + 388, 448, 170, 56}; }
Rect guildCreateCancelRect(int32_t w) { return {guildLeft(w) + 578, 448, 170, 56}; }

int32_t markPickerPages(size_t ids) { return static_cast<int32_t>((ids + markPickerCells) / markPickerCells); }
Rect markPickerCellRect(int32_t w, int32_t c) { return {guildLeft(w) + 200 + 92 * (c % 8), 119 + 92 * (c / 8), 92, 92}; }
Rect markPickerCloseRect(int32_t w) { return {guildLeft(w) + 828, 57, 118, 50}; }
Rect markPickerCancelRect(int32_t w) { return {guildLeft(w) + 764, 523, 170, 54}; }
Rect markPickerPrevRect(int32_t w) { return {guildLeft(w) + 202, 523, 50, 54}; }
Rect markPickerNextRect(int32_t w) { return {guildLeft(w) + 316, 523, 50, 54}; }
Rect markPickerChooseRect(int32_t w) { return {guildLeft(w) + 582, 523, 170, 54}; }

MarkPickerStart markPickerStart(const std::vector<int32_t>& ids, int32_t current) {
    const auto it = std::find(ids.begin(), ids.end(), current);
    if (it == ids.end()) return {};
    const int32_t place = 1 + static_cast<int32_t>(it - ids.begin());
    return {current, place / markPickerCells};
}

MarkPickerTap markPickerTap(int32_t w, Point p, int32_t page, const std::vector<int32_t>& ids) {
    using T = MarkPickerTap;
    if (markPickerCloseRect(w).contains(p.x, p.y) || markPickerCancelRect(w).contains(p.x, p.y)) return {T::close};
    if (markPickerPrevRect(w).contains(p.x, p.y)) return {T::page, std::max(page - 1, 0)};
    if (markPickerNextRect(w).contains(p.x, p.y))
        return {T::page, std::min(page + 1, std::max(markPickerPages(ids.size()) - 1, 0))};
    for (int32_t c = 0; c < markPickerCells; ++c) {
        if (!markPickerCellRect(w, c).contains(p.x, p.y)) continue;
        const int64_t place = static_cast<int64_t>(page) * markPickerCells + c;
        if (place < 0 || place > static_cast<int64_t>(ids.size())) return {};
        return {T::pick, place == 0 ? 0 : ids[static_cast<size_t>(place - 1)]};
    }
    if (markPickerChooseRect(w).contains(p.x, p.y)) return {T::choose};
    return {};
}

void Game::openMarkPicker(int32_t mode) {
    const std::vector<int32_t>* ids = guildMarkIds(*this);
    if (!ids) return;
    const MarkPickerStart start = markPickerStart(*ids, mode == 1 ? social.guildCreateMark : social.guildMark);
    social.guildMarkPicker = mode;
    social.markPickerChoice = start.choice;
    social.markPickerPage = start.page;
}

bool Game::onMarkPickerClick(uint64_t packed) {
    SocialState& s = social;
    const std::vector<int32_t>* ids = guildMarkIds(*this);
    if (!ids) {
        s.guildMarkPicker = 0;  // the table went away under it
        return true;
    }
    const MarkPickerTap tap = markPickerTap(ScreenMetrics::width, unpackClick(packed), s.markPickerPage, *ids);
    switch (tap.kind) {
    case MarkPickerTap::nothing: break;
    case MarkPickerTap::close: s.guildMarkPicker = 0; break;
    case MarkPickerTap::page: s.markPickerPage = tap.value; break;
    case MarkPickerTap::pick: s.markPickerChoice = tap.value; break;
    case MarkPickerTap::choose:
        if (s.guildMarkPicker == 1) {
            s.guildCreateMark = s.markPickerChoice;
            s.guildMarkPicker = 0;
        } else if (s.markPickerChoice != s.guildMark) {
            // Stays open until the server reports the mark changed.
            sendGuildRequest(guildMarkPayload(static_cast<uint16_t>(s.markPickerChoice)));
        } else {
            s.guildMarkPicker = 0;
        }
        break;
    }
    return true;
}

bool Game::onGuildCreateClick(Point p) {
    SocialState& s = social;
    const int32_t w = ScreenMetrics::width;
    if (guildCreateNameRect(w).contains(p.x, p.y)) {
        s.guildEntryMode = 1;
        startGuildEntry();
    } else if (guildMarkIds(*this) && guildCreateMarkRect(w).contains(p.x, p.y)) {
        stopGuildEntry();
        openMarkPicker(1);
    } else if (guildCreateOkRect(w).contains(p.x, p.y) && !s.guildNameField.text.empty()) {
        // The dialog stays until the server answers.
        sendTextRequest(msg::GuildRequest, 1, s.guildNameField.text);
        s.guildNameField.focused = false;
    } else if (guildCreateCancelRect(w).contains(p.x, p.y)) {
        s.guildFormOpen = false;
        s.guildEntryMode = 0;
        s.guildCreateMark = 0;
        stopGuildEntry();
    } else {
        s.guildNameField.focused = false;
    }
    return true;
}

}  // namespace kovrane
