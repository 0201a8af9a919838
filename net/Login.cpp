/*
 * Takes the player from the typed account to a sent LoginRequest and watches for the answer.
 * connectAndLogin calls connectToServer, which tries the hosts of the chosen server in turn; on
 * failure showConnectFailure marks the server and picks the screen, on success the request goes
 * out. net.loginWaitSince holds the start of the wait, with 0 for no wait. tickLoginWait reads it
 * and ends a lost or unanswered login through returnToLogin, after which it sets its own text.
 */
#include "net/Login.h"

#include "core/Clock.h"
#include "core/DeviceId.h"
#include "core/Game.h"
#include "core/Log.h"
#include "net/Messages.h"
#include "net/Packet.h"
#include "net/ServerList.h"
#include "platform/Random.h"

#include <algorithm>

namespace kovrane {

// The order of the calls is the wire format; the server reads the fields by position.
std::vector<uint8_t> loginRequestPayload(const LoginRequestFields& f) {
    std::vector<uint8_t> p;
    packetPutString(p, f.account);
    packetPutString(p, f.password);
    putU8(p, f.language);
    packetPutString(p, f.deviceId);
    putU8(p, f.platform);
    putU32(p, f.build);
    packetPutString(p, f.linkToken);
    putU8(p, f.reconnect ? 1 : 0);
    return p;
}

// Refused account or password input leads to the login screen, while refused character names leave
// the screen alone. Result 1 has no case and would get the text about the name's form, so a caller
// must handle it first. The texts are literals, so the pointers stay valid.
LoginResultRule loginResultRule(int32_t result) {
    switch (result) {
    case 0: return {0, "비밀번호가 맞지 않아요", "密码错误"};
    case 2: return {-1, "이미 있는 이름이에요", "名字已被使用"};
    case 3: return {-1, "캐릭터는 3개까지예요", "最多3个角色"};
    case 5: return {0, "잘못된 시도가 많아 잠시 막혔어요. 조금 뒤에 다시 해 주세요", "尝试次数过多，请稍后再试"};
    case 6: return {0, "지금은 이 곳에서 새 계정을 더 만들 수 없어요", "暂时无法在此创建更多新账号"};
    case 7: return {0, "아이디 2~16자, 비밀번호 4~32자로 넣어 주세요", "账号2~16个字，密码4~32个字"};
    case 8: return {-1, "너무 빨라요. 잠시 뒤에 다시 해 주세요", "太快了，请稍后再试"};
    case 9: return {0, "앱을 새 버전으로 업데이트해 주세요", "请更新到最新版本"};
    case 10:
        return {-1, "GM·운영자·서버·점검 같은 말은 캐릭터 이름에 못 써요 (Sigma처럼 gm이 든 이름도)",
                "角色名字里不能有GM、管理、服务器、维护等用语（含gm的名字如Sigma也不行）"};
    case 11: return {2, "캐릭터 자료를 점검 중이에요. 운영자에게 알려 주세요", "角色资料检查中，请联系管理员"};
    default:  // 4, 12 and above: the name's form
        return {-1, "이름은 한글·한자·영문·숫자 2~12글자예요 (띄어쓰기·기호는 안 돼요)",
                "名字需要2~12个中文、韩文、字母或数字（不能有空格或符号）"};
    }
}

void Game::connectAndLogin() {
    const bool zh = language == 1;
    const std::string& account = net.loginFields[0].text;
    const std::string& password = net.loginFields[1].text;
    // Returns before loginWaitSince is touched, so a wait already running goes on.
    if (account.size() < 2 || password.empty()) {
        statusText = zh ? "请输入账号和密码" : "아이디와 비밀번호를 넣어 주세요";
        return;
    }
    net.loginWaitSince = 0;  // the link an earlier request waits on is replaced now
    statusText = zh ? "连接中…" : "접속 중…";
    render();  // the connect holds this frame; show the text first

    if (!connectToServer()) {
        switch (net.link.status) {
        case ServerLink::statusNoEncryptedLink:
            statusText = zh ? "无法与服务器建立安全连接（密码没有发送）" : "서버와 안전하게 연결할 수 없어요 (비밀번호는 보내지 않았어요)";
            break;
        case ServerLink::statusKeyChanged:
            statusText = zh ? "服务器的安全密钥不同，请更新到最新版本" : "서버의 보안 열쇠가 달라요. 앱을 새 버전으로 업데이트해 주세요";
            break;
        case ServerLink::statusBusy:
            statusText = zh ? "服务器繁忙，请稍后再试" : "서버가 붐벼요. 잠시 뒤에 다시 해 주세요";
            break;
        default:
            statusText = zh ? "无法连接服务器" : "서버에 접속할 수 없어요";
            break;
        }
        // Must come after the switch: it may replace the text just set when there is no connection
        // or the server is busy, and leaves the key and encryption texts in place.
        showConnectFailure();
        return;
    }

    // Only now, with the server's key trusted, does the password leave the client.
    if (net.linkToken.empty()) {
        // Drawn once and then reused by later logins. If no random bytes are given, the token
        // stays empty and the next login tries again.
        uint8_t bytes[16];
        if (randomBytes(bytes, sizeof bytes)) net.linkToken = toHex(bytes, sizeof bytes);
    }
    LoginRequestFields f;
    f.account = account;
    f.password = password;
    f.language = static_cast<uint8_t>(language & 0xFF);
    f.deviceId = loadDeviceId();
    f.platform = platformCode();
    f.linkToken = net.linkToken;
    f.reconnect = net.connectPhase[0];
    net.quickRelinkAllowed = 0;
    net.versionInfo = VersionInfo{};
    // Another account or character may see other grounds: the list is asked for again after entry.
    travel.mapTravel.listKnown = false;
    travel.mapTravel.grounds.clear();
    send(makePacket(msg::LoginRequest, loginRequestPayload(f)));
    // 0 means no wait, so a request sent at tick 0 is stored as 1.
    net.loginWaitSince = std::max<uint32_t>(clock::ticks(), 1);
}

bool Game::connectToServer() {
    // The inner max keeps the upper bound at 0 for an empty list; std::clamp needs an upper bound
    // that is not below the lower one.
    net.serverIndex = std::clamp(net.serverIndex, 0, std::max(0, serverCount() - 1));
    const ServerEntry entry = serverAt(net.serverIndex);
    if (screen != 4) net.serverLoggedIn = false;
    net.connectedServer = -1;
    // Set once before the loop, so the same two keys apply to every host of the entry.
    net.link.expectedKey = entry.expectedKey;
    net.link.spareKey = entry.spareKey;
    for (size_t i = 0; i < entry.hosts.size(); ++i) {
        const std::string& h = entry.hosts[i];
        if (i > 0)
            logf("[net] %s:%u not reached: trying %s", cleanForLog(entry.hosts[i - 1]).c_str(), entry.port,
                 cleanForLog(h).c_str());
        if (net.link.connect(h, entry.port)) {
            host = h;
            preferServerHost(net.serverIndex, h);
            return true;
        }
        // A busy server is busy on every host.
        if (net.link.status == ServerLink::statusBusy) break;
    }
    // When no host answered, host goes back to the first of the list instead of keeping an older
    // value.
    if (!entry.hosts.empty()) host = entry.hosts.front();
    return false;
}

void Game::showConnectFailure() {
    const int32_t s = net.link.status;
    if (s == ServerLink::statusNoConnection) setServerStatus(net.serverIndex, serverDown);
    if (s == ServerLink::statusBusy) setServerStatus(net.serverIndex, serverBusy);
    if (screen != 4) {
        bool serverSide = s == ServerLink::statusNoConnection || s == ServerLink::statusBusy;
        // Away from screen 4, a key or encryption failure, or any failure during a reconnect,
        // keeps the current screen and the text the caller set.
        if (!serverSide || net.connectPhase[0]) return;
        resetServerSelect();
    }
    if (s == ServerLink::statusNoConnection)
        statusText = textByLanguage("서버에 연결되지 않아요. 점검 중일 수 있어요 - 잠시 뒤에 다시 해 주세요",
                                    "连接不上服务器，可能正在维护，请稍后再试", "連接不上服務器，可能正在維護，請稍後再試");
    else if (s == ServerLink::statusBusy)
        statusText = textByLanguage("서버가 붐벼요. 잠시 뒤에 다시 해 주세요", "服务器繁忙，请稍后再试",
                                    "服務器繁忙，請稍後再試");
    net.shownServerStatus = effectiveServerStatus(net.serverIndex);
}

void Game::returnToLogin() {
    net.loginWaitSince = 0;
    closeLink();
    net.connectedServer = -1;
    screen = 0;
    net.serverLoggedIn = false;
    // Clears the text as well, so a caller that wants to show a reason must set it after this
    // call.
    statusText.clear();
}

void tickLoginWait(Game& g) {
    if (g.net.loginWaitSince == 0) return;
    // Once another screen shows or a reconnect runs, the wait is dropped without closing the link.
    if (g.net.connectPhase[0] || (g.screen != 0 && g.screen != 4)) {
        g.net.loginWaitSince = 0;
        return;
    }
    const bool lost = !g.linkConnected();
    // Signed: a clock still below the start (a wait begun at tick 0 is stored as 1) has not waited yet.
    const int32_t waited = static_cast<int32_t>(clock::ticks() - g.net.loginWaitSince);
    // A lost link ends the wait at once; only a live one gets the full 15 seconds. The unsigned
    // difference survives a clock wrap: from 0xFFFFFF00 to 0x100 is 512 ms.
    if (!lost && waited < static_cast<int32_t>(loginReplyWaitMs)) return;
    const std::string where = cleanForLog(g.host) + ":" + std::to_string(serverAt(g.net.serverIndex).port);
    if (lost)
        logf("[net] %s: the link was lost before the login reply: back to the login screen", where.c_str());
    else
        logf("[net] %s: no login reply in %u s: link closed, back to the login screen", where.c_str(),
             loginReplyWaitMs / 1000);
    // Also sets loginWaitSince to 0, so the next tick does not report the same login twice.
    g.returnToLogin();
    const bool zh = g.language == 1;
    if (lost)
        g.statusText = zh ? "与服务器断开连接" : "서버와 연결이 끊겼어요";
    else
        g.statusText = zh ? "服务器没有响应，请稍后再试" : "서버가 답하지 않아요. 잠시 뒤에 다시 해 주세요";
}

}  // namespace kovrane
