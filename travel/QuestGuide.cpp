#include "travel/QuestGuide.h"
#include "travel/Quests.h"

#include "assets/Assets.h"
#include "assets/Text.h"
#include "assets/TextFit.h"
#include "core/Game.h"
#include "core/Language.h"
#include "ui/Fill.h"
#include "ui/Kit.h"
#include "ui/Metrics.h"
#include "ui/Scopes.h"
#include "ui/Widgets.h"
#include "ui/WindowManager.h"

#include <algorithm>
#include <cstdio>

// The quest guide (the quest chain on top, the quests of the data table in three tabs, the selected entry's
// details and travel buttons) and the help window's hints.
namespace kovrane {

namespace {

constexpr uint32_t guideGold = textGold;
constexpr uint32_t guideLight = textPaleBlue;
constexpr uint32_t guideDim = textGrey;
constexpr uint32_t guideGreen = packTextColor(120, 200, 140);
constexpr uint32_t guideWhite = packTextColor(255, 255, 255);

int32_t guideLeft() { return (ScreenMetrics::width - 1136) / 2; }

const char* const helpKorean =
    "[이동] 왼쪽 아래 조이스틱을 밀거나, 땅을 누르면 그곳으로 걸어가요.\n"
    "[공격] 오른쪽 아래 공격 버튼을 누르면 가까운 몬스터와 싸워요. '목표'로 다음 몬스터를 골라요. 몬스터를 직접 "
    "눌러도 돼요.\n"
    "[기술] 공격 버튼 둘레의 동그란 칸이 직업 기술이에요(어두운 칸은 레벨이 모자라요).\n"
    "[물약] 오른쪽 칸: 빨간 물약(생명), 파란 물약(정신).\n"
    "[대화] NPC 옆에 가면 '대화' 버튼이 나와요. 건물 앞 '출입구'를 누르면 안으로 들어가요.\n"
    "[성장] 레벨이 오르면 능력치 점수 1점을 받아요. '상태'에서 올리세요.\n"
    "[이동 장치] 마을의 '헬슨'에게 말을 걸면 다른 도시로 갈 수 있어요.";

const char* const helpChinese =
    "[移动] 推左下的摇杆，或点击地面走过去。\n"
    "[攻击] 点右下的攻击按钮攻击附近的怪物，“切怪”选下一个怪物，也可以直接点怪物。\n"
    "[技能] 攻击按钮周围的圆格是职业技能（暗的格子等级不够）。\n"
    "[药水] 右边的格子：红药（生命），蓝药（精神）。\n"
    "[对话] 走到NPC旁边会出现“对话”按钮。点击建筑前的“出入口”进入建筑。\n"
    "[成长] 升级获得1个属性点数，在“状态”里分配。\n"
    "[传送] 和城里的“地区指导”对话可以去其他城市。";

}  // namespace

int32_t guideScrollAfterArrow(int32_t scroll, int32_t size, bool up) {
    if (up) return std::max(scroll - guideArrowStep, 0);
    return std::max(std::min(scroll + guideArrowStep, size - guideRows), 0);
}

const std::string& questName(const QuestInfo& quest, int32_t language) { return pickLanguage(language, quest.ko, quest.zh); }

const std::string& questText(const QuestInfo& quest, int32_t language) {
    return pickLanguage(language, quest.koText, quest.zhText);
}

std::string questLevelLine(const QuestInfo& quest, bool done, int32_t language) {
    std::string line;
    if (quest.min >= 1) {
        line = "Lv " + std::to_string(quest.min);
        if (quest.max <= 9999) line += " ~ " + std::to_string(quest.max);
        line += "   ";
    }
    if (done) line += pickLanguage(language, "완료", "已完成");
    return line;
}

std::string questRewardText(const QuestGuideState& q, int32_t language) {
    std::string text = std::to_string(q.expReward) + " EXP";
    if (q.dnReward > 0) text += " · " + std::to_string(q.dnReward) + " DN";
    if (q.weaponReward) text += std::string(" · ") + pickLanguage(language, "무기", "武器");
    return text;
}

const char* helpText(int32_t language) { return pickLanguage(language, helpKorean, helpChinese); }

std::pair<std::string, std::string> splitHelpLine(const std::string& line) {
    const size_t close = line.find(']');
    if (line.empty() || line[0] != '[' || close == std::string::npos) return {std::string(), line};
    return {line.substr(0, close + 1), line.substr(close + 1)};
}

// --- Game members ---

void Game::questGuideList(std::vector<int32_t>& out) const {
    out.clear();
    const int32_t tab = travel.guideTab;
    if (tab != 2 && hasQuest()) out.push_back(-2);
    for (size_t i = 0; i < data.quests.size(); ++i) {
        const QuestInfo& q = data.quests[i];
        if (tab == 1 || (tab == 0 && questAvailable(q)) || (tab == 2 && questDone(q)))
            out.push_back(static_cast<int32_t>(i));
    }
}

void Game::guideInfoRow(int32_t& y, const std::string& label, const std::string& value, uint32_t colour) {
    const int32_t x0 = guideLeft();
    assets.drawText(label, x0 + 584, y, guideDim, 16, false, true);
    drawTextShrunk(value, x0 + 680, y - 1, 272, 17, colour, 13);
    y += 40;
}

namespace {

// A panel of the guide or the help: the kit's section panel, else black at alpha 170.
void guidePanel(Game& g, Rect rect) {
    if (g.hasWinPanel())
        g.drawSectionPanel(rect, false);
    else
        fillRectBlended(g.renderer, rect, packTextColor(0, 0, 0, 170));
}

// While a refusal is fresh it covers both button places.
void refusalStrip(Game& g, int32_t x0) {
    const QuestGuideState& q = g.travel.questGuide;
    if (q.refusalText.empty() || g.now - q.refusalAt >= questRefusalShown) return;
    const Rect strip = guideRefusalStrip(x0);
    fillRectBlended(g.renderer, strip, packTextColor(12, 16, 22, 255));
    const int32_t y = strip.y + (strip.h - g.assets.fontAscent(17)) / 2 - 2;
    g.assets.drawText(q.refusalText, strip.x + strip.w / 2, y, guideGold, 17, true, true);
}

}  // namespace

void Game::drawQuestGuide() {
    reportWindowDraw("quest");
    const int32_t x0 = guideLeft();
    const QuestGuideState& q = travel.questGuide;
    drawModalWindow(guideWindowRect(x0), pickLanguage(language, "퀘스트", "任务"), 80);

    const char* tabs[3][2] = {{"可接任务", "할 수 있는"}, {"全部任务", "전체"}, {"已完成", "완료"}};
    for (int32_t n = 0; n < 3; ++n)
        tabButton(guideTabRect(x0, n), pickLanguage(language, tabs[n][1], tabs[n][0]), travel.guideTab == n);

    guidePanel(*this, guideListPanel(x0));
    std::vector<int32_t> list;
    questGuideList(list);
    const int32_t size = static_cast<int32_t>(list.size());
    travel.guideScroll = std::clamp(travel.guideScroll, 0, std::max(size - guideRows, 0));
    const bool rowPiece = kitHasPiece(ui.kit, "win_panel") && kitHasPiece(ui.kit, "win_row_sel");
    for (int32_t k = 0; k < guideRows && travel.guideScroll + k < size; ++k) {
        const int32_t entry = list[static_cast<size_t>(travel.guideScroll + k)];
        const Rect row = guideRowRect(x0, k);
        Rect tap = guideRowTapRect(x0, k);
        PressScope press(*this, row, 0, tap);
        if (entry == travel.guideSelected) {
            if (rowPiece)
                ui.kit.draw("win_row_sel", row, 255, 0xFFFFFFFFu);
            else
                fillRectBlended(renderer, row, packTextColor(255, 170, 0, 70));
        }
        if (entry == -2) {
            drawTextShrunk(pickLanguage(language, "퀘스트 사슬", "任务链"), row.x + 12, row.y + 2, row.w - 18, 17,
                           guideGold, 13);
            std::string below;
            uint32_t colour = guideLight;
            if (q.state == 3) {
                below = "Lv " + std::to_string(q.level);
                colour = guideGold;
            } else if (questGoalReached()) {
                below = pickLanguage(language, "받기", "领取");
                colour = guideGreen;
            } else {
                below = std::to_string(q.kills) + " / " + std::to_string(q.killsNeeded);
            }
            assets.drawText(below, row.x + 12, row.y + 23, colour, 14, false, true);
            continue;
        }
        const QuestInfo& quest = data.quests[static_cast<size_t>(entry)];
        const bool done = questDone(quest);
        const uint32_t nameColour = done ? guideGreen : questAvailable(quest) ? guideWhite : guideDim;
        drawTextShrunk(questName(quest, language), row.x + 12, row.y + 2, row.w - 18, 17, nameColour, 13);
        if (done)
            assets.drawText(pickLanguage(language, "완료", "已完成"), row.x + 12, row.y + 23, guideGreen, 14, false,
                            true);
        else if (quest.min >= 1)
            assets.drawText("Lv " + std::to_string(quest.min), row.x + 12, row.y + 23, guideGold, 14, false, true);
    }
    if (size == 0) {
        const Rect panel = guideListPanel(x0);
        assets.drawText(pickLanguage(language, "없어요", "没有"), panel.x + 108, 103, guideDim, 18, true, true);
    }
    if (size > guideRows) {
        smallArrowButton(guideArrowUpRect(x0), false);
        smallArrowButton(guideArrowDownRect(x0), true);
        drawScrollBar(guideScrollBarRect(x0), static_cast<float>(travel.guideScroll) / static_cast<float>(size),
                      static_cast<float>(guideRows) / static_cast<float>(size));
    }

    guidePanel(*this, guideDetailPanel(x0));
    const int32_t selected = travel.guideSelected;
    if (selected == -2 && hasQuest()) {
        travel.guideTextRect = Rect{};
        drawTextShrunk(pickLanguage(language, "퀘스트 사슬", "任务链"), x0 + 584, 95, 368, 22, guideGold, 15);
        char steps[160];
        std::snprintf(steps, sizeof steps, pickLanguage(language, "%d / %d 단계", "第 %d / %d 步"), q.step, q.steps);
        assets.drawText(steps, x0 + 584, 129, guideLight, 16, false, true);
        int32_t y = 175;
        const bool reached = questGoalReached();
        guideInfoRow(y, pickLanguage(language, "몬스터", "怪物"), q.monsterName, guideWhite);
        guideInfoRow(y, pickLanguage(language, "처치", "击杀"),
                     std::to_string(q.kills) + " / " + std::to_string(q.killsNeeded),
                     reached ? guideGreen : guideWhite);
        guideInfoRow(y, pickLanguage(language, "레벨", "等级"), "Lv " + std::to_string(q.level),
                     q.state == 3 ? guideGold : guideWhite);
        guideInfoRow(y, pickLanguage(language, "보상", "奖励"), questRewardText(q, language), guideGold);
        if (q.state != 3) {
            windowButton(guideButtonRect(x0, 1),
                         reached ? pickLanguage(language, "받기", "领取") : pickLanguage(language, "사냥터", "猎场"),
                         true, true);
            refusalStrip(*this, x0);
        }
    } else if (selected >= 0 && selected < static_cast<int32_t>(data.quests.size())) {
        const QuestInfo& quest = data.quests[static_cast<size_t>(selected)];
        const bool done = questDone(quest);
        drawTextShrunk(questName(quest, language), x0 + 584, 95, 368, 22, guideGold, 15);
        assets.drawText(questLevelLine(quest, done, language), x0 + 584, 129, done ? guideGreen : guideLight, 16, false,
                        true);
        if (travel.guideTextQuest != selected) {
            travel.guideTextQuest = selected;
            travel.guideTextScroll = 0;
        }
        const int32_t kinds = questTarget(selected);
        travel.guideTextRect = guideTextRectFor(x0, kinds);
        scrollTextList(travel.guideTextRect,
                       wrapText(assets, reflowText(questText(quest, language)), guideTextWrap, guideTextSize),
                       guideTextSize, guideTextLineHeight, &travel.guideTextScroll, guideWhite);
        if (kinds & 1) windowButton(guideButtonRect(x0, 0), pickLanguage(language, "찾아가기", "前往"), false, true);
        if (kinds & 2) windowButton(guideButtonRect(x0, 1), pickLanguage(language, "사냥터", "猎场"), true, true);
        if (kinds != 0) refusalStrip(*this, x0);
    } else {
        travel.guideTextRect = Rect{};
    }
}

bool Game::onQuestGuideClick(uint64_t packed) {
    reportWindowClick("quest", true);
    const Point p = unpackClick(packed);
    const int32_t x0 = guideLeft();
    if (guideCloseRect(x0).contains(p.x, p.y)) {
        travel.questWindow.open = false;
        return true;
    }
    for (int32_t n = 0; n < 3; ++n)
        if (guideTabRect(x0, n).contains(p.x, p.y)) {
            travel.guideTab = n;
            travel.guideScroll = 0;
            travel.guideSelected = -1;
            return true;
        }
    const int32_t selected = travel.guideSelected;
    if (selected == -2 && hasQuest() && travel.questGuide.state != 3 && guideButtonRect(x0, 1).contains(p.x, p.y)) {
        questTravel();
        return true;
    }
    if (selected >= 0) {
        const int32_t kinds = questTarget(selected);
        for (int32_t i = 0; i < 2; ++i)
            if ((kinds & (1 << i)) && guideButtonRect(x0, i).contains(p.x, p.y)) {
                requestQuestTravel(selected, i);
                return true;
            }
        if (clickScrollArrows(p, travel.guideTextRect, &travel.guideTextScroll, guideTextLineHeight)) return true;
    }
    std::vector<int32_t> list;
    questGuideList(list);
    const int32_t size = static_cast<int32_t>(list.size());
    if (size > guideRows) {
        if (guideArrowUpRect(x0).contains(p.x, p.y)) {
            travel.guideScroll = guideScrollAfterArrow(travel.guideScroll, size, true);
            return true;
        }
        if (guideArrowDownRect(x0).contains(p.x, p.y)) {
            travel.guideScroll = guideScrollAfterArrow(travel.guideScroll, size, false);
            return true;
        }
    }
    for (int32_t k = 0; 87 + 50 * k < 537 && travel.guideScroll + k < size; ++k)
        if (guideRowTapRect(x0, k).contains(p.x, p.y)) {
            travel.guideSelected = list[static_cast<size_t>(travel.guideScroll + k)];
            return true;
        }
    return true;
}

void Game::drawHelp() {
    reportWindowDraw("help");
    const int32_t x0 = guideLeft();
    drawModalWindow(helpWindowRect(x0), pickLanguage(language, "도움말", "帮助"), 80);
    guidePanel(*this, helpTextPanel(x0));
    const std::vector<std::string> lines = wrapText(assets, helpText(language), helpWrap, helpTextSize);
    int32_t y = 108;
    for (const std::string& line : lines) {
        if (y > 512) break;
        const auto [head, rest] = splitHelpLine(line);
        int32_t x = x0 + 282;
        if (!head.empty()) x += assets.drawText(head, x, y, guideGold, helpTextSize, false, true);
        assets.drawText(rest, x, y, guideWhite, helpTextSize, false, true);
        y += helpLineHeight;
    }
}

bool Game::onHelpClick(uint64_t packed) {
    reportWindowClick("help", true);
    const Point p = unpackClick(packed);
    const int32_t x0 = guideLeft();
    if (helpCloseRect(x0).contains(p.x, p.y)) travel.helpWindow.open = false;
    return true;
}

}  // namespace kovrane
