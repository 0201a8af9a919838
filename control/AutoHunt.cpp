/*
 * Switches automatic hunting on and off in step with the server and keeps the record of a run.
 * options.toggles[4] is the switch, while serverState tells what was asked: 1 for an on, 0 for an
 * off not yet confirmed, -1 for nothing pending. Asking for an on starts no run; startAutoHunt is
 * called when event 31 brings value 1. stopAutoHunt ends a run with a reason and a summary, while
 * resetAutoHunt clears the state without sending anything. A manual pause leaves running set and
 * only marks the run record.
 */
#include "control/AutoHuntFiles.h"
#include "core/Language.h"
#include "core/Clock.h"
#include "core/Game.h"
#include "net/Requests.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kovrane {

namespace {

// Stored in stopReason, where startAutoHunt writes 0 for a run that has not stopped, so a new
// reason must not be 0.
enum StopReason : int32_t {
    StopManual = 1, StopDied = 2, StopNoHpPotion = 4, StopSwitchedOff = 7, StopMapChanged = 8, StopByServer = 9,
    StopServerOff = 10, StopConnectionEnded = 11, StopBackground = 12, StopTimeLimit = 13, StopNearPlayer = 14,
};

// The text of a stop reason in the language of the game; reasons without one give "".
std::string stopReasonText(int32_t reason, bool chinese) {
    // StopByServer and StopNearPlayer fall to the default. The first therefore stops without a
    // stop notice; for the second, stopAutoHunt uses the text already in stopText.
    switch (reason) {
    case StopManual: return chinese ? "手动操作，自动打怪已停止" : "직접 조작해서 자동 사냥을 멈췄어요";
    case StopDied: return chinese ? "角色倒下，自动打怪已停止" : "쓰러져서 자동 사냥을 멈췄어요";
    case StopNoHpPotion: return chinese ? "没有HP药水，自动打怪已停止" : "HP 물약이 없어서 자동 사냥을 멈췄어요";
    case StopSwitchedOff:
    case StopServerOff: return chinese ? "自动打怪 关" : "자동 사냥 꺼짐";
    case StopMapChanged: return chinese ? "已移动到其他地区，自动打怪已停止" : "다른 곳으로 옮겨져서 자동 사냥을 멈췄어요";
    case StopConnectionEnded: return chinese ? "连接已结束，自动打怪已停止" : "접속이 끝나서 자동 사냥을 멈췄어요";
    case StopBackground: return chinese ? "应用切到后台，自动打怪已停止" : "앱이 뒤로 가서 자동 사냥을 멈췄어요";
    case StopTimeLimit: return chinese ? "设定时间已到，自动打怪已停止" : "정한 시간이 다 되어 자동 사냥을 멈췄어요";
    default: return "";
    }
}

int32_t nearestCell(float v) { return static_cast<int32_t>(std::lround(v)); }

}  // namespace

void Game::sendAutoHuntRequest(bool on) { send(autoHuntRequest(on)); }

void Game::toggleAutoHunt() {
    if (options.toggles[4]) {
        stopAutoHunt(StopSwitchedOff, true);
        return;
    }
    options.toggles[4] = 1;
    control.autoHunt.serverState = 1;
    sendAutoHuntRequest(true);
}

void Game::reRequestAutoHunt(const std::string&) {
    if (screen != 3 || !linkConnected() || options.toggles[4] || control.autoHunt.running) return;
    options.toggles[4] = 1;
    control.autoHunt.serverState = 1;
    sendAutoHuntRequest(true);
}

void Game::startAutoHunt() {
    AutoHunt& a = control.autoHunt;
    a.running = true;
    a.serverState = -1;
    a.startMapId = static_cast<int32_t>(world.map.mapId);
    a.centreX = nearestCell(control.motion.x);
    a.centreY = nearestCell(control.motion.y);
    a.targetId = 0;
    a.lootId = 0;
    a.lootTries = 0;
    a.lootIssued = false;
    a.thinkTimer = 0;
    a.lastPsionicCast = -100;
    a.lootWaitUntil = 0;
    a.walkBackAfter = 0;
    a.ignoreUntil.clear();
    a.hitByOthers.clear();
    a.attackers.clear();
    a.floorItemsSeen.clear();
    a.killSpots.clear();
    a.kills = a.itemsPicked = a.hpPotionsUsed = a.ppPotionsUsed = a.psionicsCast = a.moveRefusals = 0;
    a.stopReason = 0;
    a.stopText.clear();
    a.startTime = now;

    // The power-saving screen's state lives in the run record too: its idle time starts now, after the
    // reset, or a run started late in the session would put the screen up at once.
    control.autoHuntRun = AutoHuntRun{};
    control.autoHuntRun.saverLastInput = now;

    // Items already lying on the floor are entered with the start time. This has to follow the
    // clear above, which would drop them.
    for (const auto& [id, e] : entities)
        if (e.kind == KindItem) a.floorItemsSeen[id] = now;

    char text[128];
    std::snprintf(text, sizeof text, pickLanguage(language, "자동 사냥 시작 · 범위 %d칸", "开始自动打怪 · 范围 %d格"),
                  options.autoRange);
    notify(text, 2.5f);
    loadAutoHuntSettings();
}

void Game::stopAutoHunt(int32_t reason, bool tell) {
    AutoHunt& a = control.autoHunt;
    // Kept because running is cleared next, and the rest must tell a real run from a switch-off
    // while the on was still waiting. In the second case the current intent and path are left
    // alone.
    const bool wasRunning = a.running;
    a.running = false;
    options.toggles[4] = 0;
    if (wasRunning) {
        resetIntent();
        control.motion.path.clear();
    }
    a.targetId = 0;
    a.lootId = 0;
    // With tell, the off stays pending as serverState 0 and a resend time is set 0.6 seconds
    // ahead. The calls here that pass false answer a stop the server itself reported, so nothing
    // needs sending.
    if (tell) {
        a.serverState = 0;
        a.offResendTime = now + 0.6f;
        sendAutoHuntRequest(false);
    } else {
        a.serverState = -1;
    }

    std::string text = reason == StopNearPlayer ? a.stopText : stopReasonText(reason, language == 1);
    a.stopReason = reason;
    a.stopText = text;
    // Without a run behind it, only a switch-off shows its text; a background stop that cancels a
    // waiting on stays silent.
    if (!text.empty() && (wasRunning || reason == StopSwitchedOff)) notify(text, 3.5f);

    if (wasRunning) {
        AutoHuntRun& run = control.autoHuntRun;
        // Must be set before autoHuntSummary, which reads it because running is already false. A
        // run under 10 seconds gets no chat line.
        run.lastRunSeconds = now - a.startTime;
        run.manualPause = false;
        if (run.lastRunSeconds >= 10) {
            std::string line;
            addChatNotice((pickLanguage(language, "자동 사냥 결과 · ", "自动打怪结果 · ")) + autoHuntSummary(line), 2);
        }
    }
}

// Drops the run on this side only: no request goes out and no notice appears. stopReason and
// stopText change only if a run was active, so an earlier reason survives.
void Game::resetAutoHunt(const std::string&) {
    AutoHunt& a = control.autoHunt;
    if (!a.running && a.serverState == -1 && !options.toggles[4]) return;
    const bool wasRunning = a.running;
    a.running = false;
    a.serverState = -1;
    options.toggles[4] = 0;
    a.targetId = 0;
    a.lootId = 0;
    a.lootIssued = false;
    a.ignoreUntil.clear();
    a.hitByOthers.clear();
    a.attackers.clear();
    a.floorItemsSeen.clear();
    a.killSpots.clear();
    if (wasRunning) {
        resetIntent();
        control.motion.path.clear();
        a.stopReason = StopConnectionEnded;
        a.stopText = stopReasonText(StopConnectionEnded, language == 1);
    }
}

void Game::autoHuntOnEvent(int32_t code, uint32_t value) {
    AutoHunt& a = control.autoHunt;
    autoPsiOnRefusal(code);  // automatic psionics pause on a refusal, with or without a run
    if (code == 31) {
        switch (value) {
        case 1:
            if (a.serverState != 0) {
                options.toggles[4] = 1;
                if (!a.running) startAutoHunt();
                a.serverState = -1;
            } else {
                // An "off" is still unconfirmed: the server hears it again soon instead of a run starting.
                options.toggles[4] = 0;
                // Brings the resend forward, never back: an off sent at 100.0 is due again at
                // 100.6; an on arriving at 100.1 moves that to 100.5, while one at 100.4 changes
                // nothing.
                a.offResendTime = std::min(a.offResendTime, now + 0.4f);
            }
            return;
        case 0:
            if (a.serverState == 0) a.serverState = -1;
            options.toggles[4] = 0;
            if (a.running) stopAutoHunt(StopServerOff, false);
            return;
        case 2:
            // Unlike value 0, this clears a pending request of either kind.
            a.serverState = -1;
            options.toggles[4] = 0;
            if (a.running) stopAutoHunt(StopByServer, false);
            return;
        default:
            return;
        }
    }
    if (!a.running) return;
    // The value is a count the server sends unsigned; one above the signed range counts as nothing.
    const int64_t v = std::max<int64_t>(0, static_cast<int32_t>(value));
    if (code == 3) control.autoHuntRun.expGained += v;
    autoHuntPsionicEvent(code);
    autoHuntDriverEvent(code, static_cast<int32_t>(v));  // counts the money of code 10 with its pick-up
}

void Game::pauseAutoHuntForManual() {
    AutoHunt& a = control.autoHunt;
    if (!a.running) return;
    if (!loadAutoHuntSettings().resumeAfterManual) {
        stopAutoHunt(StopManual, true);
        return;
    }
    AutoHuntRun& run = control.autoHuntRun;
    // Renewed on each call, before the early return, so the busy time counts from the latest
    // manual action, while the path is cleared and the notice shown once per pause.
    run.busySince = now;
    run.counterTargetId = 0;
    if (run.manualPause) return;
    run.manualPause = true;
    a.targetId = 0;
    a.lootId = 0;
    resetIntent();
    control.motion.path.clear();
    notify(pickLanguage(language, "직접 조작 중 · 손을 떼면 3초 뒤 다시 사냥해요", "手动操作中 · 松手3秒后继续打怪"), 3);
}

void Game::stopAutoHuntForBackground() {
    // An on still waiting for its answer counts too, or the run could start after the app has gone
    // to the back.
    if (!control.autoHunt.running && control.autoHunt.serverState != 1) return;
    net.autoHuntResumeMark = {ownName, clock::ticks()};
    stopAutoHunt(StopBackground, true);
}

void Game::resumeAutoHuntAfterLogin() {
    const bool resume = control.resumeAutoHuntAfterEntry;
    control.resumeAutoHuntAfterEntry = false;
    if (control.enteredMark && now - control.enteredAt < 10) {
        control.enteredMark = false;
        resetAutoHunt("login");
    } else {
        control.enteredMark = false;
        // A switch left on with nothing running and nothing asked is stale.
        if (options.toggles[4] && !control.autoHunt.running && control.autoHunt.serverState != 1)
            options.toggles[4] = 0;
    }
    // Comes last because reRequestAutoHunt gives up while the switch is on, and the branches above
    // clear a leftover switch first.
    if (resume) reRequestAutoHunt("back in after the line went");
}

bool Game::showAutoHuntIntroOnce() {
    AutoHuntSettings& s = loadAutoHuntSettings();
    if (options.toggles[4] || s.introSeen) return false;
    s.introSeen = true;
    saveAutoHuntSettings();
    setAutoHuntPanelPage(0);
    control.autoHuntPanelIntro = true;
    control.autoHuntPanelOpen = true;
    return true;
}

// Writes the summary into out and returns that same string, so out must outlive the use of the
// result. During a run the time grows with now; afterwards it stays at lastRunSeconds. 185 seconds
// print as 3:05 and 3725 as 1:02:05.
std::string& Game::autoHuntSummary(std::string& out) {
    const AutoHunt& a = control.autoHunt;
    const AutoHuntRun& run = control.autoHuntRun;
    const float t = a.running ? now - a.startTime : run.lastRunSeconds;
    const int64_t s = std::max<int64_t>(0, static_cast<int64_t>(t));
    char time[32];
    if (s < 3600)
        std::snprintf(time, sizeof time, "%d:%02d", static_cast<int>(s / 60), static_cast<int>(s % 60));
    else
        std::snprintf(time, sizeof time, "%d:%02d:%02d", static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60),
                      static_cast<int>(s % 60));
    const bool chinese = language == 1;
    std::string line = std::string(chinese ? "打怪 " : "사냥 ") + time + (chinese ? " · 击杀 " : " · 처치 ") +
                       std::to_string(a.kills) + (chinese ? " · 经验 +" : " · 경험치 +") +
                       formatGrouped(run.expGained);
    // The first minute shows no hourly figure, which also keeps the division away from zero. 12000
    // experience in 600 seconds gives 72,000 per hour.
    if (t >= 60 && run.expGained > 0) {
        const auto hourly = static_cast<int64_t>(static_cast<double>(run.expGained) * 3600.0 / t);
        line += (chinese ? " (每小时 " : " (시간당 ") + formatGrouped(hourly) + ")";
    }
    line += " · DN +" + formatGrouped(run.moneyGained);
    if (line.size() > 255) line.resize(255);
    out = line;
    return out;
}

// A manual pause keeps running set, so it has to be ruled out separately.
bool Game::autoHuntNeedsClearLine() const { return control.autoHunt.running && !control.autoHuntRun.manualPause; }

void Game::autoHuntCountRefusal() {
    if (control.autoHunt.running) ++control.autoHunt.moveRefusals;
}

}  // namespace kovrane
