#include "travel/NpcTalk.h"

#include "assets/Assets.h"
#include "assets/GameData.h"
#include "assets/Text.h"
#include "core/Game.h"
#include "net/Messages.h"
#include "core/Language.h"
#include "ui/Fill.h"
#include "ui/WindowManager.h"

#include <algorithm>
#include <cstdio>

// The NPC conversation: message 60, the menu, the window at the left of the view, its clicks and the close
// that follows a link request unless the server shows a new dialogue first.
namespace kovrane {

namespace {

const char* buttonLabel(int32_t kind, int32_t language) {
    switch (kind) {
        case 10:
            return pickLanguage(language, "사기", "买");
        case 11:
            return pickLanguage(language, "팔기", "卖");
        case 6:
            return pickLanguage(language, "사이오닉 배우기", "学习魔法");
        case 14:
            return pickLanguage(language, "퀘스트", "任务");
        default:
            return pickLanguage(language, "수리", "修理");
    }
}

bool hasArg(const std::vector<NpcMenuItem>& items, int32_t arg) {
    return std::any_of(items.begin(), items.end(), [arg](const NpcMenuItem& e) { return e.arg == arg; });
}

}  // namespace

NpcTalkContent readNpcTalk(PacketReader& r) {
    NpcTalkContent c;
    c.npcId = r.readI32();
    c.dialogueId = r.readI16();
    const uint8_t grounds = r.readU8();
    c.grounds.reserve(std::min<size_t>(grounds, r.remaining() / 9));
    for (uint8_t i = 0; i < grounds; ++i) {
        NpcGround g;
        g.id = r.readU8();
        g.minLevel = r.readI16();
        g.maxLevel = r.readI16();
        g.price = r.readI32();
        c.grounds.push_back(g);
    }
    if (r.remaining() >= 1) {
        const uint8_t services = r.readU8();
        for (uint8_t i = 0; i < services && r.remaining() >= 5; ++i) {
            NpcService s;
            s.kind = r.readU8();
            s.arg = r.readI32();
            c.services.push_back(s);
        }
    }
    if (r.remaining() >= 1) {
        const uint8_t names = r.readU8();
        // A name whose bytes run past the end is the end of the optional tail, not a broken message.
        try {
            for (uint8_t i = 0; i < names && r.remaining() >= 2; ++i) c.names.push_back(r.readString());
        } catch (const PacketError&) {
        }
    }
    return c;
}

std::string npcWindowTitle(const std::string& title, int32_t language) {
    return title.empty() ? pickLanguage(language, "대화", "对话") : title;
}

std::string npcLinkLabel(const std::string& text) {
    std::string label = reflowText(text);
    std::replace(label.begin(), label.end(), '\n', ' ');
    std::replace(label.begin(), label.end(), '\r', ' ');
    for (size_t at = label.find("  "); at != std::string::npos; at = label.find("  ")) label.erase(at, 1);
    return label;
}

std::string npcGroundLabel(const NpcGround& ground, int32_t language) {
    const std::string price =
        ground.price <= 0 ? pickLanguage(language, "무료", "免费") : std::to_string(ground.price) + " DN";
    char label[96];
    std::snprintf(label, sizeof label, pickLanguage(language, "사냥터 Lv%d~%d  %s", "练级地 Lv%d~%d  %s"),
                  ground.minLevel, ground.maxLevel, price.c_str());
    return label;
}

std::vector<NpcMenuItem> npcMenuEntries(const Dialogue* dialogue, const std::vector<NpcGround>& grounds,
                                        const std::vector<NpcService>& services, int32_t language) {
    std::vector<NpcMenuItem> items;
    if (dialogue) {
        for (const DialogueButton& b : dialogue->buttons) items.push_back({buttonLabel(b.p, language), 255, b.e});
        for (size_t i = 0; i < dialogue->links.size(); ++i) {
            const DialogueLink& link = dialogue->links[i];
            const bool korean = language != 1 && i < dialogue->linksKo.size() && !dialogue->linksKo[i].t.empty();
            items.push_back({npcLinkLabel(korean ? dialogue->linksKo[i].t : link.t), 255, link.e});
        }
    }
    for (const NpcService& s : services) {
        if ((s.kind != 6 && s.kind != 14) || hasArg(items, s.arg)) continue;
        items.insert(items.begin(), NpcMenuItem{buttonLabel(s.kind, language), 255, s.arg});
    }
    for (const NpcGround& g : grounds) items.push_back({npcGroundLabel(g, language), g.id, 0});
    items.push_back({pickLanguage(language, "돌아가기", "后退"), 0, 0});
    return items;
}

std::string npcDialogueText(const Dialogue* dialogue, int32_t language) {
    if (!dialogue) return "…";
    if (language != 1 && !dialogue->text.empty()) return dialogue->text;
    return dialogue->textZh;
}

int32_t npcButtonHeight(size_t entries) {
    const int32_t n = static_cast<int32_t>(std::max<size_t>(std::min<size_t>(entries, 1000), 1));
    return std::clamp(296 / n - 6, 40, 56);
}

Rect npcTextPanelRect(size_t entries) {
    const int32_t n = static_cast<int32_t>(std::max<size_t>(std::min<size_t>(entries, 1000), 1));
    return Rect{83, 87, 387, std::max(510 - n * (npcButtonHeight(entries) + 6), 60)};
}

Rect npcButtonRect(size_t entries, size_t index) {
    const int32_t h = npcButtonHeight(entries);
    const int32_t below = static_cast<int32_t>(std::min<size_t>(entries - index, 1000));
    return Rect{83, 607 - below * (h + 6), 387, h};
}

int32_t npcMenuHit(size_t entries, Point p) {
    for (size_t i = 0; i < entries; ++i) {
        const Rect r = npcButtonRect(entries, i);
        if (p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h) return static_cast<int32_t>(i);
    }
    return -1;
}

std::string fitNpcButtonLabel(const std::string& label, const TextWidthFn& measure) {
    std::string fitted = label;
    while (!fitted.empty() && measure(fitted) >= npcLabelWidthLimit) fitted.erase(prevCharStart(fitted, fitted.size()));
    return fitted;
}

int32_t npcTextKey(int32_t npcId, int32_t dialogueId) {
    return static_cast<int32_t>(static_cast<int64_t>(npcId) * 100000 + dialogueId);
}

bool npcCloseDue(float markedAt, float now) { return markedAt >= 0 && now - markedAt >= npcCloseDelay; }

Packet npcMenuPacket(int32_t npcId, int32_t action) {
    std::vector<uint8_t> payload;
    putU32(payload, static_cast<uint32_t>(npcId));
    putU8(payload, static_cast<uint8_t>(action & 0xFF));
    return makePacket(msg::NpcMenuRequest, payload);
}

Packet npcLinkPacket(int32_t npcId, int32_t linkId) {
    std::vector<uint8_t> payload;
    putU32(payload, static_cast<uint32_t>(npcId));
    putU32(payload, static_cast<uint32_t>(linkId));
    return makePacket(msg::NpcLinkRequest, payload);
}

// --- Game members ---

// Read whole before anything changes: a message cut inside its hunting grounds leaves the conversation shown.
void Game::onNpcTalkNotice(PacketReader& r) {
    NpcTalkContent c = readNpcTalk(r);
    travel.talkNpcId = c.npcId;
    travel.talkDialogueId = c.dialogueId;
    travel.talkGrounds = std::move(c.grounds);
    travel.talkServices = std::move(c.services);
    trade.fortress.dialogueNames = std::move(c.names);
    travel.talkTitle.clear();
    if (auto it = entities.find(travel.talkNpcId); it != entities.end())
        travel.talkTitle = namePartFor(it->second.name, language);
    items.shopWindow.open = false;
    items.classicStatusWindow.open = false;
    travel.npcTalkWindow.open = true;
    travel.talkCloseAt = -1;
}

std::vector<NpcMenuItem> Game::npcMenuItems() const {
    return npcMenuEntries(data.dialogue(travel.talkDialogueId), travel.talkGrounds, travel.talkServices, language);
}

void Game::drawNpcTalk() {
    reportWindowDraw("npcTalk");
    drawModalWindow(npcTalkWindowRect, npcWindowTitle(travel.talkTitle, language), npcTalkTitleMargin);
    const std::vector<NpcMenuItem> entries = npcMenuItems();
    const size_t n = entries.size();
    const Rect panelRect = npcTextPanelRect(n);
    if (hasWinPanel())
        drawSectionPanel(panelRect, false);
    else
        fillRectBlended(renderer, panelRect, packTextColor(0, 0, 0, 170));

    const Dialogue* dialogue = data.dialogue(travel.talkDialogueId);
    const std::string text = fillFortressNames(npcDialogueText(dialogue, language));
    const int32_t key = npcTextKey(travel.talkNpcId, travel.talkDialogueId);
    if (key != travel.talkTextKey) {
        travel.talkTextKey = key;
        travel.talkTextScroll = 0;
    }
    travel.talkTextRect = panelRect;
    scrollTextList(panelRect, wrapText(assets, text, npcTalkWrapWidth, npcTalkTextSize), npcTalkTextSize,
                   npcTalkLineHeight, &travel.talkTextScroll, packTextColor(255, 255, 255));

    const bool fitLabels = !hasWinPanel();
    const TextWidthFn measure = [this](const std::string& s) { return assets.measureText(s, npcTalkTextSize); };
    for (size_t i = 0; i < n; ++i) {
        const std::string& label = entries[i].label;
        button(npcButtonRect(n, i), fitLabels ? fitNpcButtonLabel(label, measure) : label, i + 1 < n);
    }
}

bool Game::onNpcTalkClick(uint64_t packed) {
    const Point p = unpackClick(packed);
    const Rect c = npcTalkCloseRect;
    if (p.x >= c.x && p.x < c.x + c.w && p.y >= c.y && p.y < c.y + c.h) {
        closeNpcTalk();
        return true;
    }
    if (clickScrollArrows(p, travel.talkTextRect, &travel.talkTextScroll, npcTalkLineHeight)) return true;
    const std::vector<NpcMenuItem> entries = npcMenuItems();
    const int32_t hit = npcMenuHit(entries.size(), p);
    if (hit < 0) return true;
    const NpcMenuItem& e = entries[static_cast<size_t>(hit)];
    if (e.action == 0) {
        closeNpcTalk();
    } else if (e.arg > 0) {
        send(npcLinkPacket(travel.talkNpcId, e.arg));
        travel.talkCloseAt = now;
        travel.talkCloseNpc = travel.talkNpcId;
        travel.talkCloseDialogue = travel.talkDialogueId;
    } else {
        send(npcMenuPacket(travel.talkNpcId, e.action));
    }
    return true;
}

void Game::tickNpcTalkClose() {
    if (!npcCloseDue(travel.talkCloseAt, now)) return;
    travel.talkCloseAt = -1;
    if (travel.npcTalkWindow.open && travel.talkNpcId == travel.talkCloseNpc &&
        travel.talkDialogueId == travel.talkCloseDialogue)
        closeNpcTalk();
}

}  // namespace kovrane
