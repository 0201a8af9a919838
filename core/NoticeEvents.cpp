/*
 * Turns a numbered game event into a notice, chat line or floating text, and applies the state
 * changes that go with it. showEventMessage collects facts, asks describeEventNotice for the text
 * and route, runs the side effects, then shows the result through notify, setNoticeText or
 * addFloatingText. The notice setters share the same four fields, so a new notice replaces the one
 * before. The last steps of showEventMessage read noticeText back and therefore have to follow the
 * routing.
 */
#include "core/Clock.h"
#include "core/Game.h"
#include "core/Notices.h"
#include "ui/ValueWidgets.h"

#include <algorithm>

namespace kovrane {

namespace {

// Windows over which a notice of these codes is shown centred; the first open one wins.
struct WindowRule {
    bool (*open)(const Game&);
    std::initializer_list<uint32_t> codes;
};

// A code may stand in several rows. The inventory row counts only while the bank window is closed,
// so code 6 is not recentred when both are open.
const WindowRule kWindowRules[] = {
    {[](const Game& g) { return g.items.shopWindow.open; }, {7, 5, 42, 46, 91, 54, 99}},
    {[](const Game& g) { return g.items.bankWindow.open; }, {14, 49, 5, 42, 99, 7}},
    {[](const Game& g) { return g.isPsionicWindowOpen(); }, {19}},
    {[](const Game& g) { return g.travel.savedPlacesOpen; }, {123, 124, 127, 128}},
    {[](const Game& g) { return g.travel.npcTalkWindow.open; }, {95, 96, 90, 94, 91, 16, 7, 89}},
    {[](const Game& g) { return g.items.inventoryWindow.open && !g.items.bankWindow.open; },
     {6, 40, 41, 42, 50, 56, 171, 57, 7, 60, 61, 62, 78, 79, 80, 72, 69, 98, 39, 121, 122}},
};

// An open window that does not list the code does not end the search; a later open window can
// still match.
bool recentresOverWindow(const Game& g, uint32_t code) {
    for (const WindowRule& rule : kWindowRules) {
        if (!rule.open(g)) continue;
        if (std::find(rule.codes.begin(), rule.codes.end(), code) != rule.codes.end()) return true;
    }
    return false;
}

}  // namespace

// --- The on-screen notice ---

void Game::notify(const std::string& text, float seconds) {
    noticeText = text;
    noticeSeconds = seconds;
    // Off centre only while bagToolKind is positive and boardKind lies outside 16 to 23: with
    // bagToolKind 1, boardKind 15 gives false and 16 gives true.
    noticeCentred = !(items.bagToolKind > 0 && (improve.boardKind < 16 || improve.boardKind > 23));
    noticeWorldOnly = false;
    if (!text.empty()) addChatNotice(text, 1);
}

// Adds no chat line, so a notice that is already in the chat can be shown again through it.
void Game::setNoticeText(const std::string& text, float seconds) {
    noticeText = text;
    noticeSeconds = seconds;
    noticeCentred = true;
    noticeWorldOnly = false;
}

void Game::setWorldOnlyNotice(const std::string& text, float seconds) {
    // With a window open the current notice stays untouched.
    if (anyWindowOpen()) return;
    noticeText = text;
    noticeSeconds = seconds;
    noticeCentred = true;
    noticeWorldOnly = true;
}

void Game::closeNpcTalk() { travel.npcTalkWindow.open = false; }

// --- Game events ---

void Game::showEventMessage(uint32_t code, int32_t value) {
    if (code == 4 || code == 10) applyPendingFacing();

    NoticeFacts facts;
    facts.language = language;
    // Zero useTicks means no pending item use. Code 6 clears the field further down, so it has to
    // be read here first.
    facts.useRecent = items.useTicks != 0 && clock::ticks() - items.useTicks <= 2999;
    facts.itemName = [this](int32_t id) { return itemName(id); };
    facts.itemKnown = [this](int32_t id) { return data.findItem(id) != nullptr; };
    facts.psionicName = [this](int32_t id) {
        for (const PsiRow& row : data.psiRows)
            if (row.id == id) return psionicName(row);
        return std::string();
    };
    EventNoticeView view = describeEventNotice(code, value, facts);

    // Side effects of the event on the client.
    switch (code) {
        case 6: items.useTicks = 0; break;
        case 7:
        case 171: items.bagExpandGuardTicks = 0; break;
        case 15: closeNpcTalk(); break;
        case 39: items.lastSwapTicks = 0; break;
        case 95:
        case 96: travel.talkCloseAt = -1.0f; break;
        case 150: {
            uint8_t on = value != 0 ? 1 : 0;
            // Saving only on a real change keeps a repeated event from rewriting the options file.
            if (options.toggles[1] != on) {
                options.toggles[1] = on;
                options.save();
            }
            break;
        }
        case 170: {
            int32_t rows = std::clamp(value, 4, 100);
            items.bagRows = rows;
            items.bagExpandGuardTicks = 0;
            // The flash starts at the first cell of the last row, six cells to a row: 5 rows give
            // cell 24.
            items.bagFlash = ItemsState::BagFlash{clock::ticks(), (rows - 1) * 6};
            scrollGridToRow(items.bagScroll, rows);
            break;
        }
        case 175: {
            // The low 24 bits carry the cell count and the top byte the storage kind: 0x0100002A
            // is kind 1 with 42 cells, so the flash starts at cell 36. The unsigned cast keeps the
            // shift from spreading the sign bit.
            int32_t cells = value & 0xFFFFFF;
            const int32_t kind = static_cast<int32_t>(static_cast<uint32_t>(value) >> 24);
            items.expandSentAt = 0;
            items.slotFlash = ItemsState::SlotFlash{kind, cells - 6, clock::ticks()};
            ItemGrid* grid = kind == 1 ? &items.bankGrid : kind == 2 ? &trade.sharedStorage.grid : kind == 3 ? &trade.legionStorage.grid
                                                                                               : nullptr;
            if (grid) {
                // The new row exists before the storage is drawn again.
                grid->rows = std::max(grid->rows, cells / 6 + 1);
                scrollGridToRow(*grid, cells / 6);
            }
            break;
        }
        case 176: items.expandSentAt = 0; break;
        default: break;
    }

    if (!view.chatFirst.empty()) addChatNotice(view.chatFirst, 1);
    switch (view.route) {
        case NoticeRoute::None: break;
        case NoticeRoute::Notice: notify(view.text, view.seconds); break;
        case NoticeRoute::Centred:
        case NoticeRoute::CentredQuiet:
            setNoticeText(view.text, view.seconds);
            if (view.route == NoticeRoute::Centred && !view.text.empty()) addChatNotice(view.text, 1);
            break;
        case NoticeRoute::Float:
            addFloatingText(ownId, view.text, view.colour, 18);
            addChatNotice(view.text, 2);
            break;
    }
    if (code == 1) {
        showLevelUp();
        playLevelUpEffect();
    }

    // notify may have placed the notice off centre; this centres it again without a second chat
    // line. The argument is noticeText itself, which std::string self-assignment leaves intact.
    if (!noticeText.empty() && recentresOverWindow(*this, code)) setNoticeText(noticeText, 2.5f);
    if ((code == 5 || code == 42) && !noticeText.empty()) setLegionStatus(trade.legionStorage, noticeText, now);
}

}  // namespace kovrane
