/*
 * Takes the server's three answers around login: the login result with the character list, the
 * version notice, and the busy notice. onLoginReply reads the list into net, picks the screen and
 * text, then passes the screen and reconnect flag it found on arrival to onWrongServerPassword,
 * which settles the server and link state. A version notice only changes the text shown if it
 * arrives before the login reply, which reads the stored net.versionInfo.
 */
#include "core/Game.h"
#include "core/Language.h"
#include "core/Log.h"
#include "net/Login.h"
#include "net/PacketReader.h"
#include "net/ServerList.h"

#include <algorithm>

namespace kovrane {

void Game::onLoginReply(PacketReader& r) {
    net.loginWaitSince = 0;
    // Both values are overwritten below, but the last call needs to know where the login started.
    const int32_t screenOnArrival = screen;
    const bool reconnectOnArrival = net.connectPhase[0];
    const bool zh = language == 1;
    // Every reply replaces the list; a cut inside the names keeps what was read and stops here.
    // An armed delete named a place in the old list: it goes with it.
    net.deleteArmed = -1;
    int32_t result = -1;
    try {
        result = readLoginReply(r, net.characters);
    } catch (const PacketError&) {
        for (const CharacterEntry& c : net.characters) assets.protectName(c.name);
        throw;
    }
    // Names are drawn as the server wrote them, never converted to Traditional script.
    for (const CharacterEntry& c : net.characters) assets.protectName(c.name);

    if (result != 1 && net.connectPhase[0]) net.connectPhase[0] = false;
    if (result == 1) {
        // Tested before screen becomes 1: a reply that arrives on another screen, as in a
        // reconnect, leaves the saved login alone.
        if (screen == 0 || screen == 4) saveLastLogin();
        screen = 1;
        statusText.clear();
        const int32_t n = static_cast<int32_t>(net.characters.size());
        // The new list may be shorter: index 3 with two characters falls back to 0. An empty list
        // also gives 0, so later code still checks against n.
        if (net.selectedCharacter >= n || net.selectedCharacter < 0) net.selectedCharacter = 0;
        if (net.connectPhase[0]) {
            for (int32_t i = 0; i < n; ++i)
                if (net.characters[i].name == net.resumeCharacter) net.selectedCharacter = i;
            // The reconnect looks for its character by name, since the position may have changed.
            // If the name is gone, the reconnect ends and the player chooses.
            if (net.selectedCharacter < n && net.characters[net.selectedCharacter].name == net.resumeCharacter) {
                sendEnterGame();
            } else {
                net.connectPhase[0] = false;
                statusText = zh ? "请选择角色" : "캐릭터를 골라 주세요";
            }
        }
        if (net.versionInfo.state == 2 && !net.versionInfo.message.empty()) statusText = net.versionInfo.message;
    } else {
        LoginResultRule rule = loginResultRule(result);
        if (rule.screen == 0) screen = 0;
        if (rule.screen == 2 && screen == 0) screen = 1;
        if (result == 9 && net.versionInfo.state == 1 && !net.versionInfo.message.empty())
            statusText = net.versionInfo.message;
        else
            statusText = pickLanguage(zh, rule.korean, rule.chinese);
    }
    onWrongServerPassword(result, screenOnArrival, reconnectOnArrival);
}

void Game::onWrongServerPassword(int32_t result, int32_t screenOnArrival, bool reconnectOnArrival) {
    if (screenOnArrival != 0 && screenOnArrival != 4) return;
    if (result == 1) {
        net.connectedServer = net.serverIndex;
        net.serverLoggedIn = true;
        setServerStatus(net.serverIndex, serverSmooth);
        // The live flag may have been cleared just above, when the resumed character was missing;
        // the saved one still marks that login as a reconnect.
        if (screenOnArrival == 0 && !reconnectOnArrival && !net.connectPhase[0]) resetServerSelect();
        return;
    }
    // A refused login started on the server list drops the link; one from the login screen keeps it.
    if (screenOnArrival == 4 && (result == 0 || (result >= 5 && result <= 9))) {
        // With an earlier login standing, results 0 and 6 return to the server list and
        // serverLoggedIn stays true. Other results that led to screen 0 clear it. The link closes
        // either way.
        if (screen == 0 && net.serverLoggedIn && (result == 0 || result == 6)) {
            screen = 4;
            if (result == 0)
                statusText = textByLanguage("이 서버에서는 비밀번호가 맞지 않아요 (계정은 서버마다 따로예요)",
                                            "这个区服的密码不对（每个区服的账号是分开的）",
                                            "這個區服的密碼不對（每個區服的賬號是分開的）");
        }
        if (screen == 0) net.serverLoggedIn = false;
        closeLink();
    }
}

void Game::onVersionNotice(PacketReader& r) {
    // Filled as a local first, so a read that throws leaves the stored notice whole.
    VersionInfo v;
    v.state = r.readU8();
    v.lowestBuild = r.readU32();
    v.newestBuild = r.readU32();
    v.message = r.readString();
    v.storeNote = r.readString();
    net.versionInfo = v;
    const bool hasNote = !v.storeNote.empty();
    logf("[version] the server: %s (this app %d, refused under %u, newest %u)%s%s",
         v.state == 1 ? "update needed" : "a newer app exists", static_cast<int>(clientBuild), v.lowestBuild,
         v.newestBuild, hasNote ? " store: " : "", hasNote ? cleanForLog(v.storeNote).c_str() : "");
}

void Game::onServerBusy() {
    net.loginWaitSince = 0;
    setServerStatus(net.serverIndex, serverBusy);
    if (screen != 4) {
        const bool wasLogin = screen == 0;
        screen = 0;
        if (wasLogin && !net.connectPhase[0]) resetServerSelect();
    }
    statusText = pickLanguage(language, "서버가 붐벼요. 잠시 뒤에 다시 해 주세요", "服务器繁忙，请稍后再试");
}

}  // namespace kovrane
