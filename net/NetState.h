#pragma once
// The server link's state: the link and its test hooks, link progress, background and reconnect, the server
// list, login and the character screens.

#include "core/LineLimiter.h"
#include "net/Characters.h"
#include "net/Packet.h"
#include "net/ServerLink.h"
#include "ui/TextField.h"
#include "world/Looks.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kovrane {

struct NetState {
    ServerLink link;
    // The game-server link as the update and the windows use it. Tests install a scripted double through
    // these hooks; an empty hook uses `link`.
    struct LinkHooks {
        std::function<bool(std::vector<uint8_t>&)> poll;
        std::function<void(const Packet&)> send;
        std::function<bool()> isConnected;
        std::function<void()> close;
        std::function<uint32_t()> lastReceiveTicks;
    } linkHooks;
    LineLimiter refusedSends{1, 1000};  // Game::send's lines about refused requests: one a second

    // Link progress
    bool inBackground = false;
    uint32_t replyWaitStart = 0;
    uint32_t loginWaitSince = 0;      // ticks the LoginRequest went out; 0 = no reply awaited
    uint32_t lastPacketTicks = 0;
    uint32_t lastKeepAliveTicks = 0;
    uint8_t quickRelinkAllowed = 0;   // EventNotice 220
    uint32_t lastReentryTicks = 0;    // last automatic re-entry after a reconnect
    struct AutoHuntResumeMark {
        std::string name;
        uint32_t ticks = 0;
    } autoHuntResumeMark;
    bool quitPromptOpen = false;

    // Reconnect and background
    uint32_t backgroundSince = 0;
    int32_t backgroundAllowance = 0;   // EventNotice 213: above 0 the link may stay in the background
    bool backgroundLinkKept = false;
    bool connectPhase[2] = {false, false};  // a reconnect runs; reconnect on the return to the front
    int32_t reconnectAttempts = 0;
    float nextReconnectAt = 0;         // game time
    uint32_t reconnectSince = 0;
    uint32_t reconnectAttemptSince = 0;
    std::string resumeCharacter;
    // The login flow's connect and login request; the reconnect runs it once per attempt.
    std::function<void()> reconnectLogin;

    // Server select, login and characters
    int32_t serverIndex = 0;          // selected list entry
    int32_t connectedServer = -1;     // entry the link stands on
    int32_t lastLoginServer = -1;     // entry named in last_login.txt
    bool serverLoggedIn = false;
    float lastProbeTime = -100;
    int32_t shownServerStatus = 0;
    int32_t serverPage = 0;
    std::map<std::string, bool> kitPieceCache;
    // Login text fields: account, password, server address, new character name
    std::array<TextField, 4> loginFields;
    int32_t deleteArmed = -1;         // character whose delete was pressed once
    std::vector<CharacterEntry> characters;
    int32_t selectedCharacter = 0;
    std::string linkToken;            // made at the first login of the run
    VersionInfo versionInfo;
    int32_t createClass = 0;
    std::array<int32_t, 6> createLooks{};      // gender, face, hair, eyes, nose, mouth
    std::array<int32_t, 5> rolledAbilities{};
    bool abilitiesRolled = false;
    std::map<std::string, HeldFrame> previewHeldFrames;  // the figure drawer's, by appearance "/" key, for the run
};

}  // namespace kovrane
