#include "combat/HitFeel.h"
#include "core/Language.h"
#include "content/Content.h"
#include "core/Clock.h"
#include "core/Game.h"
#include "core/Log.h"
#include "net/Login.h"
#include "net/Messages.h"
#include "sound/Audio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kovrane {

bool Game::pollMessage(std::vector<uint8_t>& message) {
    return net.linkHooks.poll ? net.linkHooks.poll(message) : net.link.poll(message);
}
bool Game::send(const Packet& packet) {
    if (net.linkHooks.send) {
        net.linkHooks.send(packet);
        return true;
    }
    const bool wasUp = net.link.isConnected();
    if (net.link.send(packet)) return true;
    int32_t quiet = 0;
    if (!net.refusedSends.allow(clock::ticks(), quiet)) return false;
    const char* why = !wasUp                    ? "no link"
                      : !net.link.isConnected() ? "the write failed, link closed"
                      : net.link.itemOpLock     ? "held during an item operation"
                                                : "no narrow form for this server";
    logf("[net] request %u not sent: %s (%d more not sent since the last line)",
         packet.size() >= 3 ? packet[2] : 0u, why, quiet);
    return false;
}
bool Game::linkConnected() { return net.linkHooks.isConnected ? net.linkHooks.isConnected() : net.link.isConnected(); }
void Game::closeLink() {
    if (net.linkHooks.close)
        net.linkHooks.close();
    else
        net.link.close();
}
uint32_t Game::linkLastReceiveTicks() {
    return net.linkHooks.lastReceiveTicks ? net.linkHooks.lastReceiveTicks() : net.link.lastReceiveTicks.load();
}

namespace {
// The world has gone quiet or the reply wait ran out: close, so the next step sees the loss.
void closeQuietLink(Game& g) {
    std::fflush(stdout);
    g.closeLink();
}
}  // namespace

// The simulation half of a frame: messages first, then the link checks, the
// entities, the player's own steps and the feature ticks, in this order.
void Game::update(float dt) {
    now += dt;
    settleKeys(*this);  // what the last frame's ticks shut lets go of the keys
    if (net.inBackground) return;  // messages wait in the link's queue until the return

    static thread_local std::vector<uint8_t> message;
    while (pollMessage(message)) {
        net.lastPacketTicks = clock::ticks();
        onPacket(message);
    }

    expireItemOperation();
    tickEquipView();
    tickRunePage();
    tickDeath();

    if (net.replyWaitStart != 0) {
        if (screen != 3 || !linkConnected()) {
            net.replyWaitStart = 0;
        } else if (static_cast<int32_t>(linkLastReceiveTicks() - net.replyWaitStart) >= 0) {
            net.replyWaitStart = 0;
        } else if (clock::ticks() - net.replyWaitStart > 5000) {
            net.replyWaitStart = 0;
            closeQuietLink(*this);
        }
    }

    if (screen == 3 && linkConnected() && net.lastPacketTicks != 0 && clock::ticks() - net.lastPacketTicks > 12000)
        closeQuietLink(*this);

    if (screen == 3 && !linkConnected()) {
        if (control.autoHunt.running || control.autoHunt.serverState == 1) net.autoHuntResumeMark = {ownName, clock::ticks()};
        bool zh = language == 1;
        if (!onLinkLost(zh ? "与服务器断开连接，正在重新进入…" : "서버와 연결이 끊겼어요. 다시 들어가는 중…", true)) {
            screen = 0;
            bool tooSoon = !net.quickRelinkAllowed && net.lastReentryTicks != 0 && clock::ticks() - net.lastReentryTicks < 60000;
            if (tooSoon)
                statusText = zh ? "可能在其他设备登录，或连接不稳定，请重新登录"
                                : "다른 곳에서 접속했거나 연결이 자꾸 끊겨요. 다시 로그인해 주세요";
            else
                statusText = zh ? "与服务器断开连接" : "서버와 연결이 끊겼어요";
        }
    }
    tickLoginWait(*this);
    tickReconnect();

    if (warmListDue > 0 && (now > warmListDue || screen != 3)) {
        phone::warmListSave();
        warmListDue = 0;
    }

    if (screen == 1 || screen == 2) {
        if (!linkConnected()) {
            screen = 0;
            statusText = pickLanguage(language, "서버와 연결이 끊겼어요. 다시 로그인해 주세요", "与服务器断开连接，请重新登录");
        } else if (clock::ticks() - net.lastKeepAliveTicks > 20000) {
            send(makeEmptyPacket(msg::KeepAliveRequest));
            net.lastKeepAliveTicks = clock::ticks();
        }
    }

    if (screen != 3) resetAutoHunt("out of the world");

    if (screen == 3) {
        uint32_t t = clock::ticks();
        if (t - net.lastKeepAliveTicks > 5000) {
            send(makeEmptyPacket(msg::KeepAliveRequest));
            net.lastKeepAliveTicks = t;
        }

        // Playback runs 150 ms behind the stream at 0.8..1.2 times real speed, jumping when far off.
        float target = streamClockMs - 150;
        float d = target - playbackClockMs;
        if (std::fabs(d) > 600)
            playbackClockMs = target;
        else
            playbackClockMs += dt * 1000 * (1 + std::clamp(d / 1000, -0.2f, 0.2f));

        for (auto& [id, e] : entities) {
            if (id == ownId && control.motion.initialised) continue;  // the control step moves it
            advanceEntity(e, dt);
        }

        // The marks of a first entry are read once, before auto-hunt's first tick in the world.
        if (control.entryResumeDue) {
            control.entryResumeDue = false;
            resumeAutoHuntAfterLogin();
        }
        tickAutoHunt(dt);
        tickAutoPsionics();
        tickNpcTalkClose();
        // Control: the lock, the own step, held pointer and stick, then the talk target.
        tickTargetLock();
        updateControl(dt);
        tickHeldPointer(dt);
        tickStickWalk(dt);
        HitFeel::update(*this, dt);

        worldAnimTime += dt;
        if (auto own = entities.find(ownId); own != entities.end()) {
            ownX = own->second.drawnX;
            ownY = own->second.drawnY;
        }
        findTalkTarget();
        warmLooks();
    }
    updateCursor();  // outside the world too: the plain pointer runs there

    if (noticeSeconds > 0) {
        noticeSeconds -= dt;
        if (noticeSeconds <= 0) noticeText.clear();
    }
    if (noticeWorldOnly && !noticeText.empty() && anyWindowOpen()) {
        noticeText.clear();
        noticeSeconds = 0;
        noticeWorldOnly = false;
    }

    if (travel.optionsPending && screen == 3 && ownId != 0) {
        travel.optionsPending = false;
        if (!options.toggles[1]) sendOptionFlag(1);
        if (!options.toggles[3]) sendOptionFlag(3);
        if (!options.translate) sendTranslateOption();
    }
    // A true answer would let downloads held back for mobile data go on; no network counts as metered, so
    // nothing is ever held back and the answer has nothing to resume.
    phone::checkNetwork();

    for (FloatingText& ft : combat.floatingTexts) ft.age += dt;
    HitFeel::slideStacked(*this, dt);
    updateCombat(dt);
    // Files found missing may have come to the content server since: look for them again now and then.
    if (phone::remoteContentOn()) {
        missingRetryIn -= dt;
        if (missingRetryIn <= 0) {
            assets.forgetMissing();
            Audio::retryMissing();
            missingRetryIn = kMissingRetrySeconds;
        }
    }
    updateAudio(dt);
    std::erase_if(combat.floatingTexts, [](const FloatingText& ft) { return ft.age >= ft.life; });

    tickServerSelect(dt);
    tickTradeRequest(dt);
    tickSocial(dt);
    tickFortress(dt);
    refreshExchange();
    tickInvite();
    tickSupport();
    tickQuest();
    tickDaily();

    if (!shotPath.empty() && now > shotAt) {
        render();
        saveScreenshot();
        quitRequested = true;
    }
}

}  // namespace kovrane
