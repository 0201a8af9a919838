// Name labels, HP bars and chat bubbles over the world, after the sorted draw
// list: labels in priority order pushed clear of each other (crowded monster and
// item labels dropped, the own never), then the bubbles of the speakers.

#include "assets/Draw.h"
#include "assets/Text.h"
#include "assets/Traditional.h"
#include "core/Game.h"
#include "core/Language.h"
#include "ui/Fill.h"
#include "ui/Metrics.h"
#include "ui/Widgets.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace kovrane {

namespace {

// The label pass works in two steps: every entity that carries a label first becomes a NameLabel
// record, then the sorted records are measured, placed and drawn, because a box placed earlier
// decides where later ones may go. Accepted boxes are kept in world.frame, as rectangles and as a
// cell index over them, both emptied at the start of each call. Bubbles are gathered while labels
// are placed and drawn last, so they lie over the names. layoutChatBubble must run before
// drawChatBubble, since it fills the wrapped lines the latter draws.
constexpr uint32_t monsterColour = packTextColor(214, 232, 120);
constexpr uint32_t npcColour = textPaleBlue;
constexpr uint32_t moneyColour = packTextColor(255, 210, 60);
constexpr uint32_t white = packTextColor(255, 255, 255);

// The pointer leads into social.chatBubbles and is held only within one drawNameLabels call. The
// top is that of the label box after placement, so a bubble follows a label that was pushed away.
struct PlacedBubble {
    ChatBubble* bubble;
    int32_t x, top;
};

}  // namespace

// An item id that the item table does not know counts as wear 0.
uint32_t Game::floorItemNameColour(int32_t id, const std::string& text) {
    return floorItemColour(text, id == control.targetId, [this](int32_t item) {
        const ItemInfo* info = data.findItem(item);
        return info ? info->wear : 0;
    });
}

void Game::drawNameLabels() {
    WorldFrameState& f = world.frame;
    f.labelRects.clear();
    // The cell index stores positions in labelRects, so the two must be emptied together.
    f.labelCells.reset(ScreenMetrics::width, ScreenMetrics::height);
    // Turns lengths in the figure's own pixels into screen lengths: at a view scale of 2, the 12
    // pixels below an item become 6. Text sizes and bar sizes are not scaled by it.
    const float r = 1.0f / viewScale();
    const auto own = entities.find(ownId);
    std::vector<NameLabel> labels;
    labels.reserve(entities.size());
    for (auto& [id, e] : entities) {
        const ScreenPoint sp = worldToScreen(e.drawnX, e.drawnY);
        const int32_t sx = static_cast<int32_t>(sp.x), sy = static_cast<int32_t>(sp.y);
        NameLabel L;
        L.entityId = id;
        if (own != entities.end()) L.distance = std::hypot(e.drawnX - own->second.drawnX, e.drawnY - own->second.drawnY);
        if (e.kind == KindItem) {
            // The id is read as signed: the bit pattern 0xFFFFFFFE equals -2 and marks money,
            // whose name holds the amount rather than an item number.
            const bool money = static_cast<int32_t>(e.lookId) == -2;
            L.text = money ? moneyAmountText(e.name) + " DN" : itemName(leadingNumber(e.name));
            L.x = sx;
            L.y = sy + static_cast<int32_t>(std::lround(12 * r));
            L.size = 13;
            L.colour = money ? moneyColour : floorItemNameColour(id, e.name);
            L.below = true;
            L.priority = 5;
            labels.push_back(std::move(L));
            continue;
        }
        // An NPC with a negative look gets no label; it only shows an icon while it is the talk
        // target.
        if (e.kind == KindNpc && static_cast<int32_t>(e.lookId) < 0) {
            if (id == control.talkTargetId) {
                // Runs through the pictures c91 to c97, ten steps per unit of time: now = 1.25
                // gives 12, 12 % 7 = 5, so c96.
                const int32_t n = 91 + static_cast<int32_t>(10 * now) % 7;
                drawIcon("ui/cursor/c" + std::to_string(n) + ".png", sx - 26,
                         sy - static_cast<int32_t>(std::lround(12 * r)) - 52, 52, 52);
            }
            continue;
        }
        const int32_t visual = entityVisualSize(e);
        if (isStunned(id) && static_cast<int32_t>(e.hp) >= 1)
            drawStunStars(sp.x, sp.y - r * static_cast<float>(visual + (e.kind == KindPlayer ? 28 : 6)), r);
        const int32_t head = static_cast<int32_t>(std::lround(r * static_cast<float>(visual)));
        L.text = namePartFor(e.name, language);
        const bool target = id == control.targetId;
        // The unsigned values are capped before the cast, so a huge one stays positive instead of
        // turning negative.
        const int32_t hpNow = static_cast<int32_t>(std::min<uint32_t>(e.hp, INT32_MAX));
        const int32_t hpMax = static_cast<int32_t>(std::min<uint32_t>(e.maxHp, INT32_MAX));
        if (e.kind == KindMonster) {
            // Pending entries that have not run out and whose tag is below monsterHpTag are added
            // back, so the bar shows the HP before those hits: 60 HP with a pending 25 shows 85.
            // The sum is 64 bits wide so that adding entries to a large HP cannot overflow.
            int64_t shown = hpNow;
            if (auto p = pendingMonsterHp.find(id); p != pendingMonsterHp.end())
                for (const PendingHpEntry& h : p->second)
                    if (h.until > now && h.tag < monsterHpTag) shown += h.amount;
            // The upper bound is the larger of both values, so HP above the stated maximum is not
            // cut down.
            shown = std::clamp<int64_t>(shown, 0, std::max(hpNow, hpMax));
            // Keeps the bar of a target just killed while pending amounts still hold the shown HP
            // away from the real one.
            const bool justKilled = killedTargetId == id && killedTargetUntil > now && shown != hpNow;
            L.hp = static_cast<int32_t>(shown);
            L.maxHp = hpMax;
            // An unhurt monster shows a bar only when it is the target or was just killed; with no
            // known maximum there is none.
            L.showBar = options.toggles[2] && hpMax >= 1 && shown >= 1 && (target || shown < hpMax || justKilled);
        }
        L.colour = e.kind == KindMonster ? monsterColour : e.kind == KindNpc ? npcColour : white;
        if (e.kind == KindPlayer) {
            // The guild rows are built before pkNameColour picks the final colour of the name.
            appendGuildLabel(id, L.rows, L.colour);
            L.colour = pkNameColour(id, L.colour);
        }
        L.size = id == ownId ? 16 : e.kind == KindMonster ? 13 : 15;
        L.x = sx;
        // The top of the name text, so size and showBar must be settled first. With sy 300, head
        // 80 and ascent 12 it is 204 without a bar and 193 with one, the 11 pixels making room
        // below the name.
        L.y = sy - (L.showBar ? 15 : 4) - head - assets.fontAscent(L.size);
        // Own label 0, target 1, other players and NPCs 2, monsters with a bar 3, monsters without
        // 4; floor items were given 5 above.
        L.priority = id == ownId ? 0 : target ? 1 : e.kind == KindMonster ? (L.showBar ? 3 : 4) : 2;
        L.lock = target && targetAttackable();
        if (e.kind == KindPlayer) {
            L.mark = guildMarkOf(id);
            if (target && hpMax >= 1 && canAttackPlayer(id))
                L.pkBar = std::clamp(static_cast<float>(hpNow) / static_cast<float>(hpMax), 0.0f, 1.0f);
        }
        // Bubbles are keyed by the displayed name part, not by entity id, so L.text must be final
        // here.
        if (e.kind != KindMonster)
            if (auto b = social.chatBubbles.find(L.text); b != social.chatBubbles.end() && now - b->second.saidAt < bubbleLife)
                L.bubble = &b->second;
        labels.push_back(std::move(L));
    }
    sortLabels(labels);

    std::vector<PlacedBubble> bubbles;
    for (const NameLabel& L : labels) {
        // Guild rows and the PK bar stack above the name. A pkBar of 0 or more means there is one,
        // so a target at zero HP still gets an empty bar.
        const int32_t rowsHeight = 17 * static_cast<int32_t>(L.rows.size()) + (L.pkBar >= 0 ? 10 : 0);
        const int32_t asc = assets.fontAscent(L.size);
        const int32_t width = cachedTextWidth(L.text, L.size);
        int32_t markW = 0;
        float markH = 0;
        if (L.mark != 0) {
            float w = 0;
            guildMarkSize(1, w, markH);
            markW = static_cast<int32_t>(std::ceil(w)) + 3;
        }
        int32_t boxW = width + markW;
        for (const LabelRow& row : L.rows) boxW = std::max(boxW, cachedTextWidth(row.text, 13));
        if (L.pkBar >= 0) boxW = std::max(boxW, 40);
        // L.y is the name's top, so the box starts rowsHeight higher. Two rows, no bars and ascent
        // 12 give 34 + 12 + 4 = 50 pixels of height.
        Rect box{L.x - boxW / 2, L.y - rowsHeight, boxW, rowsHeight + asc + 10 - (L.showBar ? 0 : 6)};
        // A label that finds no place is skipped whole, its bubble included. The box may have been
        // moved, which is why top is read from it only afterwards.
        if (!placeLabelBox(box, L.priority, L.below, f.labelRects, &f.labelCells)) continue;
        // Must come before push_back: the current size is the position this box is about to take.
        f.labelCells.add(box, static_cast<int32_t>(f.labelRects.size()));
        f.labelRects.push_back(box);
        const int32_t top = box.y;
        if (L.bubble) bubbles.push_back({L.bubble, L.x, top});

        if (L.pkBar >= 0) {
            const int32_t w = width + markW < 41 ? 40 : width + markW;
            const Rect bar{L.x - w / 2, top + rowsHeight - 10, w, 7};
            fillRectBlended(renderer, bar, packTextColor(6, 4, 8, 220));
            drawPkHpBar(L.entityId, L.pkBar, Rect{bar.x + 1, bar.y + 1, bar.w - 2, bar.h - 2}, false);
        }
        for (size_t i = 0; i < L.rows.size(); ++i)
            assets.drawText(L.rows[i].text, L.x, top + 17 * static_cast<int32_t>(i), L.rows[i].colour, 13, true, true);
        // Shifts the name right by half the mark, so mark and name are centred together: x 200,
        // mark 20 and text 60 put the name at 210 and the pair at 160 to 240.
        const int32_t nameX = L.x + markW / 2;
        assets.drawText(L.text, nameX, top + rowsHeight, L.colour, L.size, true, true);
        if (L.mark != 0)
            drawGuildMark(L.mark, static_cast<float>(nameX - markW - width / 2),
                          2 + (static_cast<float>(asc) - markH) / 2 + static_cast<float>(top + rowsHeight), 1);
        if (L.lock)
            if (Picture* lock = assets.textureNotUrgent("ui_new/mobile/lock_closed.png"); lock && lock->texture) {
                // Keeps the picture's 100:128 proportion, since size * 100 + 600 is 100 times the
                // height: size 15 gives 16 by 21.
                const int32_t w = (L.size * 100 + 600) / 128, h = L.size + 6;
                const SDL_Rect dst{nameX - markW - width / 2 - w - 3, top + rowsHeight + (asc - L.size - 6) / 2 + 1, w, h};
                renderCopy(renderer, lock->texture, nullptr, &dst);
            }
        if (L.showBar) {
            const int32_t y = top + rowsHeight + asc + 5;
            fillRectBlended(renderer, {L.x - 19, y, 38, 5}, packTextColor(10, 10, 10, 230));
            fillRectBlended(renderer, {L.x - 18, y + 1, L.hp * 36 / std::max(L.maxHp, 1), 3}, packTextColor(70, 220, 60));
        }
    }

    // Later speech is drawn over earlier speech; bubbles of the same moment keep the label order.
    std::stable_sort(bubbles.begin(), bubbles.end(),
                     [](const PlacedBubble& a, const PlacedBubble& b) { return a.bubble->saidAt < b.bubble->saidAt; });
    for (const PlacedBubble& b : bubbles) {
        Rect rect = layoutChatBubble(*b.bubble, b.x);
        rect.y = b.top - rect.h;
        drawChatBubble(*b.bubble, rect);
    }
}

// Wraps the text once and keeps the lines in the bubble, so a changed text needs laidOut cleared.
// It opens the same text scope as drawChatBubble, so lines are measured in the state they are
// drawn in.
Rect Game::layoutChatBubble(ChatBubble& bubble, int32_t anchorX) {
    RawTextScope raw(assets.traditionalState);
    if (!bubble.laidOut) {
        bubble.lines = wrapText(assets, bubble.text, 180, 14);
        // Three or more lines become two, and the second is fitted again because the added dots
        // may push it past 180 pixels.
        if (bubble.lines.size() >= 3) {
            bubble.lines.resize(2);
            bubble.lines[1] = fitChatLine(assets, bubble.lines[1] + "...", 180, 14);
        }
        bubble.laidOut = true;
    }
    int32_t widest = 0;
    for (const std::string& line : bubble.lines) widest = std::max(widest, assets.measureText(line, 14));
    return chatBubbleRect(widest, static_cast<int32_t>(bubble.lines.size()), anchorX);
}

void Game::drawChatBubble(ChatBubble& bubble, Rect rect) {
    RawTextScope raw(assets.traditionalState);
    const float s = static_cast<float>(rect.h) / bubbleDesignH;
    // The width beyond the design's proportions; it goes to the middle of the bubble, not to its
    // ends.
    const float extra = static_cast<float>(rect.w) - bubbleDesignW * s;
    const float x = static_cast<float>(rect.x), y = static_cast<float>(rect.y), h = static_cast<float>(rect.h);
    Picture* p = assets.textureNotUrgent("ui_new/chat/say_bubble.png");
    const bool picture = p && p->texture && p->width > 0;
    if (picture) {
        const int32_t W = p->width;
        // Cuts the picture into three columns, at 323 and 570 for a width of 1000. The outer two
        // keep their proportions and only the middle one stretches with the text.
        const int32_t a = static_cast<int32_t>(0.3231939f * static_cast<float>(W));
        const int32_t b = static_cast<int32_t>(0.5703422f * static_cast<float>(W));
        const float left = 170 * s, right = 226 * s;
        const SDL_Rect srcL{0, 0, a, p->height}, srcM{a, 0, b - a, p->height}, srcR{b, 0, W - b, p->height};
        drawPicture(renderer, p->texture, &srcL, SDL_FRect{x, y, left, h}, 0);
        drawPicture(renderer, p->texture, &srcM, SDL_FRect{x + left, y, static_cast<float>(rect.w) - left - right, h}, 0);
        drawPicture(renderer, p->texture, &srcR, SDL_FRect{x + static_cast<float>(rect.w) - right, y, right, h}, 0);
    }
    // The centre of the text area, not of the whole picture: x 100, s 0.5 and extra 21 give 100 +
    // (37.5 + 227.5 + 21) / 2 = 243.
    const int32_t cx = static_cast<int32_t>(std::lround(x + (75 * s + 455 * s + extra) / 2));
    int32_t ly = rect.y + static_cast<int32_t>(std::lround(60 * s)) + 4;
    const uint32_t colour = packTextColor(36, 38, 46);
    for (const std::string& line : bubble.lines) {
        if (picture) {
            assets.drawText(line, cx, ly, colour, 14, true, true);
        } else {
            TextStyle style;
            style.size = 14;
            style.color = {36, 38, 46, 255};
            style.align = textAlignCentre;
            assets.drawStyledText(line, cx, ly, style);
        }
        ly += 18;
    }
}

}  // namespace kovrane
