/*
 * Runs the screen where the player picks a game server, from reading last_login.txt to handing
 * over to the login or the character list. initServerSelect has to come first, since it builds the
 * list and sets the selection; openServerSelect then notes which server the live link belongs to
 * and resets the screen's state. While screen is 4, tickServerSelect keeps that link alive and
 * starts probe rounds, and their results reach the rows through effectiveServerStatus.
 * net.serverIndex is the selection, net.connectedServer the linked server or -1. Drawing and
 * tapping share serverRowRect, but the button and arrow rectangles are written out in both and
 * must change together.
 */
#include "assets/Draw.h"
#include "core/Language.h"
#include "core/Clock.h"
#include "core/Game.h"
#include "core/Log.h"
#include "core/Prefs.h"
#include "net/Messages.h"
#include "net/ServerList.h"
#include "net/ServerListScreen.h"
#include "platform/Files.h"
#include "assets/Text.h"
#include "ui/Fill.h"
#include "ui/Kit.h"
#include "ui/Scopes.h"
#include "ui/Widgets.h"

#include <SDL.h>

#include <algorithm>

namespace kovrane {

// n is the length of the whole list, not of the page, so the layout stays the same on a short last
// page. The margin may be negative: a 960 view gives m = -88, and a single-column row then starts
// at x = 238.
Rect serverRowRect(int32_t i, int32_t n, int32_t viewWidth) {
    const int32_t m = serverLayoutMargin(viewWidth);
    // Each width and left offset pair centres the block on m + 566. Past 8 servers the rows narrow
    // to span m + 266 to m + 866, which leaves room for the page arrows ending at m + 258 and
    // starting at m + 875.
    const int32_t w = n <= 4 ? 480 : n <= 8 ? 318 : 290;
    const int32_t left = n <= 4 ? 326 : n <= 8 ? 238 : 266;
    const int32_t columns = n <= 4 ? 1 : 2;
    const int32_t c = i % columns, line = i / columns;
    // Lines the block is centred by. Three servers give 3, so the rows start at y = 34 + 166 =
    // 200, then 268 and 336; five servers in two columns also make 3 lines, and from 7 on it is 4
    // with the top at 166.
    const int32_t shown = n <= 4 ? n : (std::min(n, 8) + 1) / 2;
    return Rect{m + left + (w + 20) * c, 68 * line + 34 * (4 - shown) + 166, w, 56};
}

Rect serverChipRect(int32_t viewWidth) { return Rect{(viewWidth - 137) / 2 - 160, 32, 320, 48}; }

std::string lastLoginText(const std::string& account, const std::string& host, const std::string& key) {
    return account + "\n" + host + "\n" + key + "\n";
}

std::string lastLoginKey(const std::string& text) {
    size_t start = 0;
    // Skips two line breaks, so "a\nh\nz1\n" leaves start at 4, on the key.
    for (int line = 0; line < 2; ++line) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) return {};
        start = end + 1;
    }
    if (start >= text.size()) return {};
    // When the third line has no line break, find returns npos and the length is still huge, which
    // substr cuts to the end of the text.
    std::string third = text.substr(start, text.find('\n', start) - start);
    // The carriage return is in the set so that a file with Windows line ends still yields a key
    // that matches the list.
    const char* space = " \t\r\n\f\v";
    size_t a = third.find_first_not_of(space);
    if (a == std::string::npos) return {};
    return third.substr(a, third.find_last_not_of(space) - a + 1);
}

namespace {


// The page is clamped on its own, not derived from the selection, because the arrows may show a
// page without the selected row. The inner max keeps the upper bound at 0 for an empty list, as
// std::clamp needs a range that is not reversed.
void clampServerPage(Game& g) {
    const int32_t n = serverCount();
    g.net.serverIndex = std::clamp(g.net.serverIndex, 0, std::max(0, n - 1));
    g.net.serverPage = std::clamp(g.net.serverPage, 0, std::max(0, serverPageCount(n) - 1));
}

void goToCharacterList(Game& g) {
    g.screen = 1;
    g.statusText.clear();
    // The list may now be shorter than the old choice; an empty list also ends at 0.
    if (g.net.selectedCharacter >= static_cast<int32_t>(g.net.characters.size())) g.net.selectedCharacter = 0;
}

// The link is asked too, because connectedServer keeps its value after a drop until the next
// tickServerSelect.
bool onConnectedServer(Game& g) { return g.net.serverIndex == g.net.connectedServer && g.linkConnected(); }

// RGBA packed red-lowest, as the fill wants it.

}  // namespace

// A server we hold a link to counts as Smooth whatever its slot says, as tickServerSelect leaves
// it out of the probes. The test for index >= 0 stops -1 from matching a connectedServer of -1.
int32_t Game::effectiveServerStatus(int32_t index) {
    if (index == net.connectedServer && index >= 0 && linkConnected()) return serverSmooth;
    return serverStatus(index);
}

void Game::initServerSelect() {
    // Must precede serverIndexOf, which looks the saved key up in this list.
    buildServerList(host, port, {});
    std::string text = platform::readWholeFile(prefsPath("last_login.txt"));
    std::string key = lastLoginKey(text);
    // Stays -1 for an unknown key, so no row gets the recent mark, while the selection below falls
    // back to entry 0.
    net.lastLoginServer = serverIndexOf(key);
    net.serverIndex = std::max(net.lastLoginServer, 0);
    net.serverPage = net.serverIndex / 8;
}

// The entry's key goes on the third line, where initServerSelect finds it at the next start.
void Game::saveLastLogin() {
    const ServerEntry& entry = serverAt(net.serverIndex);
    const std::string& savedHost = entry.savedHost.empty() ? host : entry.savedHost;
    // Written whole under a temporary name and moved over the old file; the password never goes here.
    if (!platform::writeFileAtomic(prefsPath("last_login.txt"), lastLoginText(net.loginFields[0].text, savedHost, entry.key)))
        logLine("[net] last_login.txt could not be written");
}

// Expects net.connectedServer to be up to date, because the status read below depends on it.
void Game::resetServerSelect() {
    screen = 4;
    // Far enough in the past that the first tick starts a probe round instead of waiting 5
    // seconds.
    net.lastProbeTime = -100;
    const int32_t n = serverCount();
    net.serverPage = std::clamp(net.serverIndex, 0, std::max(0, n - 1)) / 8;
    net.kitPieceCache.clear();
    // Taken as the starting point, so that tickServerSelect reacts only to later changes.
    net.shownServerStatus = effectiveServerStatus(net.serverIndex);
    giveKeys(*this, TextEntry::none);
    net.lastKeepAliveTicks = clock::ticks();
}

void Game::openServerSelect() {
    net.deleteArmed = -1;
    statusText.clear();
    // While a reconnect is under way the link is dropped and the player goes to screen 0 instead
    // of the list.
    if (net.connectPhase[0]) {
        closeLink();
        screen = 0;
        return;
    }
    // Assumes the selection still names the server the link was made to, so this has to run before
    // a tap can change serverIndex.
    net.connectedServer = linkConnected() ? net.serverIndex : -1;
    resetServerSelect();
}

// Reuses a live link to the selected server and skips the login; in other cases, a Busy or Down
// server included, it tries to connect.
void Game::enterSelectedServer() {
    if (onConnectedServer(*this))
        goToCharacterList(*this);
    else
        connectAndLogin();
}

// Hit areas are tested in order: rows, page arrows, start, back. The first that matches ends the
// call.
void Game::onServerSelectTap(int32_t x, int32_t y) {
    clampServerPage(*this);
    const int32_t n = serverCount();
    const int32_t W = preGameViewWidth(logicalW);
    const int32_t m = serverLayoutMargin(W);
    for (int32_t i = 0; i < 8; ++i) {
        const int32_t index = net.serverPage * 8 + i;
        if (index >= n) break;
        // The selected row is passed over, so tapping it again keeps the current statusText.
        if (index == net.serverIndex) continue;
        if (serverRowRect(i, n, W).contains(x, y)) {
            net.serverIndex = index;
            statusText.clear();
            net.shownServerStatus = effectiveServerStatus(index);
            return;
        }
    }
    // Matches the arrows drawn at y 270 with height 52, whose last pixel line is 321. Turning the
    // page leaves the selection where it was.
    if (serverPageCount(n) > 1 && y >= 270 && y <= 321) {
        if (x >= m + 222 && x < m + 258) {
            net.serverPage = std::max(0, net.serverPage - 1);
            return;
        }
        if (x >= m + 875 && x < m + 911) {
            net.serverPage = std::min(serverPageCount(n) - 1, net.serverPage + 1);
            return;
        }
    }
    // The start button's rectangle as drawn: 538 + 260 = 798 and 440 + 60 = 500.
    if (x >= m + 538 && x < m + 798 && y >= 440 && y < 500) {
        enterSelectedServer();
        return;
    }
    if (x >= m + 334 && x < m + 514 && y >= 446 && y <= 493) returnToLogin();
}

void Game::tickServerSelect(float) {
    if (screen != 4) return;
    if (net.connectedServer >= 0) {
        // The link dropped while the list was open. The server goes back to Checking and loses its
        // exemption from probing, and the reset time makes the round below run in this same tick.
        if (!linkConnected()) {
            setServerStatus(net.connectedServer, serverChecking);
            net.connectedServer = -1;
            net.lastProbeTime = -100;
        } else if (clock::ticks() - net.lastKeepAliveTicks > 20000) {
            send(makeEmptyPacket(msg::KeepAliveRequest));
            // The 20 seconds count from the last request or from the opening of the screen,
            // whichever is later.
            net.lastKeepAliveTicks = clock::ticks();
        }
    }
    if (now - net.lastProbeTime > 5) {
        net.lastProbeTime = now;
        // The linked server is left out, since its status comes from the link. A probe still
        // running from an earlier round is not doubled.
        for (int32_t i = 0; i < serverCount(); ++i)
            if (i != net.connectedServer) startServerProbes(i);
    }
    const int32_t s = effectiveServerStatus(net.serverIndex);
    if (s != net.shownServerStatus) {
        // A message about a failed try is out of date once the selected server goes from Busy or
        // Down to Smooth. A change from Checking to Smooth leaves the text alone.
        if (s == serverSmooth && (net.shownServerStatus == serverBusy || net.shownServerStatus == serverDown))
            statusText.clear();
        net.shownServerStatus = s;
    }
}

namespace {

// Whether every piece exists with its picture; each answer is kept until the screen opens again.
bool kitPiecesPresent(Game& g, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        auto it = g.net.kitPieceCache.find(name);
        if (it == g.net.kitPieceCache.end()) {
            const KitPiece* piece = g.ui.kit.find(name);
            // A piece listed in the kit does not count until its picture file exists too; callers
            // then fall back to other drawing.
            bool present = piece && g.assets.exists(piece->file);
            it = g.net.kitPieceCache.emplace(name, present).first;
        }
        if (!it->second) return false;
    }
    return true;
}

std::string tr3(const Game& g, const char* ko, const char* zh, const char* zhTw) { return g.textByLanguage(ko, zh, zhTw); }

void kitButton(Game& g, Rect rect, const std::string& piece, const std::string& label, bool primary) {
    // Both states are required up front, so a button cannot lose its picture at the moment it is
    // pressed.
    if (!kitPiecesPresent(g, {piece.c_str(), (piece + "_pressed").c_str()})) {
        g.button(rect, label, primary);
        return;
    }
    PressScope feedback(g, rect);
    // The press is matched by exact rectangle, so the same rect must be passed every frame for the
    // pressed picture to show.
    const bool held = g.ui.press.captured && g.ui.press.box.rect == rect;
    g.ui.kit.draw(held ? piece + "_pressed" : piece, rect);
    Rect face = g.ui.kit.anchorRect(piece, "face", rect);
    if (face.w <= 0 || face.h <= 0) face = rect;
    const Rect text{face.x + 12, face.y + 2, face.w - 24, face.h - 4};
    // Half the face height, capped: a 60 high primary face gives min(30, 24) = 24, a 48 high plain
    // one min(24, 21) = 21.
    const int32_t size = std::min(face.h / 2, primary ? 24 : 21);
    g.drawTextBlock(label, text, size, primary ? packTextColor(46, 30, 8) : textPaleBlue, 1, 1, 12);
}

void drawServerLamp(Game& g, Rect lamp, int32_t status) {
    if (kitPiecesPresent(g, {"sv_lamp_green", "sv_lamp_yellow", "sv_lamp_red"})) {
        const char* name = status == serverSmooth ? "sv_lamp_green" : status == serverBusy ? "sv_lamp_yellow" : "sv_lamp_off";
        g.ui.kit.draw(name, lamp);
        return;
    }
    // Without the lamp pieces, Smooth and Busy share the lit radio and differ by tint. Checking
    // and Down look alike here, so the status text has to tell them apart.
    const char* name = status == serverSmooth || status == serverBusy ? "win_radio_on" : "win_radio_off";
    uint32_t tint = status == serverSmooth ? packTextColor(70, 255, 120) : 0xFFFFFFFFu;
    if (g.ui.kit.draw(name, lamp, 255, tint)) return;
    fillRectBlended(g.renderer, lamp, status == serverSmooth ? packTextColor(70, 255, 120) : status == serverBusy ? packTextColor(255, 177, 59) : packTextColor(90, 96, 104));
}

// The tag chip beside a name, centred on the row's middle line; returns its width.
void drawServerTag(Game& g, const std::string& tag, int32_t x, int32_t middle) {
    const bool kitTag = kitPiecesPresent(g, {"sv_tag"});
    const int32_t h = kitTag ? 24 : 26;
    // The 24 is 12 of padding on each side; nameRoom counts on it, so change both together.
    const Rect chip{x, middle - h / 2, g.assets.measureText(tag, 15) + 24, h};
    if (kitTag) g.ui.kit.draw("sv_tag", chip);
    else if (!g.ui.kit.draw("win_page_pill", chip)) g.drawSectionPanel(chip, false);
    g.drawTextFit(tag, chip, 15, kitTag ? packTextColor(244, 247, 250) : packTextColor(143, 203, 255), 1, 15);
}

}  // namespace

// The server list: the skin's pieces where the kit has them, the kit's own widgets otherwise.
void Game::drawServerSelect() {
    clampServerPage(*this);
    const int32_t n = serverCount();
    const int32_t W = preGameViewWidth(logicalW);
    const int32_t m = serverLayoutMargin(W);
    // Index into an entry's names and tags: 0 Korean, 1 Simplified, 2 Traditional. The traditional
    // flag matters only when language is 1.
    const int32_t lang = language != 1 ? 0 : traditional ? 2 : 1;
    const Rect panelRect{m + 188, 90, 760, 460};
    Rect titleRect{m + 338, 108, 457, 30};
    const std::string title = tr3(*this, "서버 선택", "选择区服", "選擇區服");
    if (kitPiecesPresent(*this, {"sv_panel"})) {
        ui.kit.draw("sv_panel", panelRect);
        blockTaps(panelRect);
        Rect anchor = ui.kit.anchorRect("sv_panel", "title", panelRect);
        if (anchor.w > 0 && anchor.h > 0) titleRect = anchor;
        // Shrinks until the title leaves 16 free in its rect, and stops at 16 even if it is still
        // too wide.
        int32_t size = 24;
        while (size >= 17 && assets.measureText(title, size) > titleRect.w - 16) --size;
        // Korean text is drawn a fifth of its size lower, 4 pixels at size 24.
        const int32_t lower = lang == 0 ? size / 5 : 0;
        assets.drawText(title, titleRect.x + titleRect.w / 2, titleRect.y + (titleRect.h - size) / 2 + lower,
                        textGold, size, true, true);
    } else {
        panel(panelRect);
        if (hasWinPanel()) drawGlassTitle(titleRect, title, 80, textGold);
        else titleBar(titleRect, title);
    }

    // One missing piece switches all rows to the plain widgets, so a page does not mix two styles.
    const bool kitRows = kitPiecesPresent(*this, {"sv_row_normal", "sv_row_selected", "sv_row_down"});
    // The two-column rows used past 4 servers are narrower and get the shorter wording.
    const std::string recent = n <= 4 ? tr3(*this, "최근 접속", "上次登录", "上次登錄") : tr3(*this, "최근", "上次", "上次");
    // Room for a row's name: the name rect less the status text, the recent mark and the tag.
    auto nameRoom = [&](int32_t index, const Rect& name) {
        const ServerEntry& entry = serverList()[index];
        // The 22 covers the status text's inset of 6 at the right edge and a gap of 16 before it.
        int32_t room = name.w - assets.measureText(serverStatusText(effectiveServerStatus(index), language, traditional), 18) - 22;
        if (index == net.lastLoginServer) room -= assets.measureText(recent, 14) + 14;
        const std::string& tag = entry.tags[lang];
        // 34 is the chip's padding of 24 plus the gap of 10 between name and chip.
        return room - (tag.empty() ? 0 : assets.measureText(tag, 15) + 34);
    };
    auto nameRect = [&](const Rect& row) {
        // Anchors come from the normal piece for selected and down rows too, so lamp and name do
        // not shift when a row changes state.
        Rect lamp = kitRows ? ui.kit.anchorRect("sv_row_normal", "lamp", row) : Rect{};
        if (lamp.w <= 0) lamp = Rect{row.x + 16, row.y + (row.h - 26) / 2, 26, 26};
        Rect name = kitRows ? ui.kit.anchorRect("sv_row_normal", "name", row) : Rect{};
        // Without an anchor the name starts 56 into the row and stops 16 short of its end: 408
        // wide in a 480 row, 218 in a 290 one.
        if (name.w <= 0) name = Rect{lamp.x + lamp.w + 14, row.y, row.x + row.w - 16 - (lamp.x + lamp.w + 14), row.h};
        return std::pair{lamp, name};
    };
    // One name size for the page: the smallest row's, each row raised to 18 at the least.
    int32_t pageSize = 22;
    for (int32_t i = 0; i < 8 && net.serverPage * 8 + i < n; ++i) {
        const int32_t index = net.serverPage * 8 + i;
        const Rect name = nameRect(serverRowRect(i, n, W)).second;
        const int32_t size = std::max(15, fitText(serverList()[index].names[lang], 22, nameRoom(index, name)));
        // Keeps pageSize within 18 to 22. A name that would need 16 counts as 18, so it no longer
        // fits and is cut with an ellipsis when drawn.
        pageSize = std::min(pageSize, std::max(18, size));
    }
    for (int32_t i = 0; i < 8; ++i) {
        const int32_t index = net.serverPage * 8 + i;
        if (index >= n) break;
        const ServerEntry& entry = serverList()[index];
        const Rect row = serverRowRect(i, n, W);
        const int32_t s = effectiveServerStatus(index);
        const bool selected = index == net.serverIndex, down = s == serverDown;
        PressScope feedback(*this, row);
        if (kitRows) {
            // Selection wins over Down in the choice of picture; the lamp and the status text
            // still show that the server is down.
            ui.kit.draw(selected ? "sv_row_selected" : down ? "sv_row_down" : "sv_row_normal", row);
        } else {
            const char* piece = selected ? "win_input_focus" : "win_input";
            if (!ui.kit.draw(piece, row, 255, down ? packTextColor(150, 150, 150) : 0xFFFFFFFFu)) drawSectionPanel(row, selected);
        }
        const auto [lamp, name] = nameRect(row);
        drawServerLamp(*this, lamp, s);
        const int32_t middle = name.y + name.h / 2;
        const std::string statusName = serverStatusText(s, language, traditional);
        const uint32_t statusColour = s == serverSmooth ? packTextColor(124, 242, 154) : s == serverBusy ? packTextColor(255, 177, 59) : packTextColor(138, 148, 163);
        const int32_t statusW = assets.measureText(statusName, 18);
        // The status is set from the right edge and the recent mark to its left, while name and
        // tag run from the left. nameRoom subtracts the same widths, which keeps the two sides
        // from meeting.
        const int32_t statusX = name.x + name.w - 6 - statusW;
        assets.drawText(statusName, statusX, middle - 12, statusColour, 18, false, true);
        if (index == net.lastLoginServer) {
            const int32_t recentW = assets.measureText(recent, 14);
            assets.drawText(recent, statusX - 14 - recentW, middle - 9, textGrey, 14, false, true);
        }
        const std::string& tag = entry.tags[lang];
        const int32_t size = pageSize;
        const std::string shown = fitWithEllipsis(assets, entry.names[lang], nameRoom(index, name), size);
        const uint32_t nameColour =
            selected ? textGold : down ? packTextColor(138, 148, 163) : packTextColor(244, 247, 250);
        // Text tops sit two thirds of the size above the middle line, like the 12 for size 18 and
        // the 9 for size 14 above. The returned width places the tag right after the name as
        // drawn, even when it was shortened.
        const int32_t drawnW = assets.drawText(shown, name.x, middle - size * 2 / 3, nameColour, size, false, true);
        if (!tag.empty()) drawServerTag(*this, tag, name.x + drawnW + 10, middle);
    }
    if (serverPageCount(n) > 1) {
        const int32_t pages = serverPageCount(n);
        // The first and last page pass 2 instead of 0 for the arrow that leads nowhere; a tap
        // there is held by the page limits in onServerSelectTap.
        arrowButton(Rect{m + 222, 270, 36, 52}, false, {}, net.serverPage == 0 ? 2 : 0);
        arrowButton(Rect{m + 875, 270, 36, 52}, true, {}, net.serverPage == pages - 1 ? 2 : 0);
        assets.drawText(std::to_string(net.serverPage + 1) + "/" + std::to_string(pages), m + 893, 326,
                        textGrey, 14, true, false);
    }
    kitButton(*this, Rect{m + 334, 446, 180, 48}, "sv_btn_back", pickLanguage(language, "뒤로", "返回"), false);
    const int32_t s = effectiveServerStatus(net.serverIndex);
    // Only the wording depends on the status; a tap runs enterSelectedServer either way.
    const std::string start = s == serverChecking || s == serverSmooth ? tr3(*this, "게임 시작", "进入游戏", "進入遊戲")
                                                                        : tr3(*this, "다시 연결", "重新连接", "重新連接");
    kitButton(*this, Rect{m + 538, 440, 260, 60}, "sv_btn_start", start, true);
    // A stored statusText goes before the default wording. The default is not saved, so it
    // disappears by itself once the status changes.
    std::string message = statusText;
    if (message.empty() && s == serverDown)
        message = tr3(*this, "서버에 연결되지 않아요. 점검 중일 수 있어요 - 잠시 뒤에 다시 해 주세요",
                      "连接不上服务器，可能正在维护，请稍后再试", "連接不上服務器，可能正在維護，請稍後再試");
    else if (message.empty() && s == serverBusy)
        message = tr3(*this, "서버가 붐벼요. 잠시 뒤에 다시 해 주세요", "服务器繁忙，请稍后再试", "服務器繁忙，請稍後再試");
    if (!message.empty())
        drawTextFit(message, Rect{ScreenMetrics::safeLeft, 556, W - ScreenMetrics::safeLeft - ScreenMetrics::safeRight, 34},
                    22, textRed, 1, 14);
}

void Game::drawServerChip() {
    const int32_t W = preGameViewWidth(logicalW);
    const Rect chip = serverChipRect(W);
    const int32_t lang = language != 1 ? 0 : traditional ? 2 : 1;
    const std::string label = tr3(*this, "서버 변경", "换区", "換區");
    const std::string& name = serverAt(net.serverIndex).names[lang];
    // Tries the screen's own chip, then a general piece; with neither, name and label share one
    // plain button.
    const char* piece = kitPiecesPresent(*this, {"sv_chip"}) ? "sv_chip" : kitPiecesPresent(*this, {"hud_more_item"}) ? "hud_more_item" : nullptr;
    if (!piece) {
        button(chip, name + " · " + label, false);
        return;
    }
    PressScope feedback(*this, chip);
    ui.kit.draw(piece, chip);
    Rect face = ui.kit.anchorRect(piece, "face", chip);
    if (face.w <= 0 || face.h <= 0) face = chip;
    const int32_t labelW = assets.measureText(label, 17);
    // The 54 is the inset of 20 at both ends plus a gap of 14. With a face 320 wide and a label of
    // 60, the name may run from 20 to 226 and the label starts at 240.
    drawTextFit(name, Rect{face.x + 20, face.y, face.w - labelW - 54, face.h}, 20, textGold, 0, 13);
    drawTextFit(label, Rect{face.x, face.y, face.w - 20, face.h}, 17, textPaleBlue, 2, 13);
}

}  // namespace kovrane
