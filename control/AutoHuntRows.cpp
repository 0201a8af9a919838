/*
 * Builds the rows of the current auto-hunt page and maps a click point to one of them. awRows
 * sends pages 0 to 3 to fixedPage and later ones to buffPage; each row carries ready-made text
 * plus a change function that edits the live setting and saves it. Those functions hold references
 * into Game, its options and its settings, so a row must not outlive them, and its text is stale
 * once change has run. autoHuntPanelHit only reports what was hit; the caller runs the change.
 * Page count, row height and hit areas must stay in step with the drawer.
 */
#include "control/AutoHuntPanel.h"
#include "core/Language.h"
#include "combat/OwnBuff.h"

#include "core/Game.h"
#include "core/Options.h"

#include <algorithm>
#include <cstdio>

// The rows of the auto-hunt window. Every change is saved at once: the Options rows to options.txt, the
// others to autohunt2.txt, the buff choices to autohunt_buffs.txt.
namespace kovrane {

namespace {

// The format must hold exactly one %d, with a literal percent sign written as %%. Text beyond 63
// bytes is cut off.
std::string formatted(const char* format, int32_t value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// A value of 30 reads "低于 30%" in Chinese.
std::string belowText(int language, int32_t value) {
    return formatted(pickLanguage(language, "%d%% 아래", "低于 %d%%"), value);
}

const char* offText(int language) { return pickLanguage(language, "끔", "关"); }
const char* noneText(int language) { return pickLanguage(language, "없음", "无"); }

// A row of minus and plus buttons over value, kept within lo..hi.
AwRow stepper(const char* ko, const char* zh, std::string valueText, int32_t& value, int32_t step, int32_t lo,
              int32_t hi, std::function<void()> save) {
    AwRow row;
    row.labelKo = ko;
    row.labelZh = zh;
    row.valueText = std::move(valueText);
    // The function works on the live value, not on the one shown when the row was built. At 90
    // with step 10 and limit 90 a plus stays at 90 but still saves. A stored value outside lo..hi
    // is pulled into range by the first tap.
    row.change = [&value, step, lo, hi, save = std::move(save)](int d) {
        value = std::clamp(value + d * step, lo, hi);
        save();
    };
    return row;
}

AwRow toggle(const char* ko, const char* zh, bool& value, std::function<void()> save) {
    AwRow row;
    row.labelKo = ko;
    row.labelZh = zh;
    row.isSwitch = true;
    // A snapshot for drawing only; the change function flips whatever the value is at the moment
    // of the tap and ignores its argument.
    row.on = value;
    row.change = [&value, save = std::move(save)](int) {
        value = !value;
        save();
    };
    return row;
}

// Marks the target in one set and takes it out of the other, or unmarks it.
AwRow monsterRow(Game& g, const char* ko, const char* zh, const std::string& targetName, int language,
                 std::set<std::string>& mine, std::set<std::string>& other) {
    AwRow row;
    row.labelKo = ko;
    row.labelZh = zh;
    row.isSwitch = true;
    row.valueText = targetName.empty() ? std::string() : namePartFor(targetName, language);
    // The sets are searched by the full targetName, the same key that gets inserted; the shortened
    // display name never serves as a key.
    row.on = !targetName.empty() && mine.count(targetName) != 0;
    row.change = [&g, &mine, &other, targetName](int) {
        if (targetName.empty()) return;  // no monster selected: nothing to mark or save
        // erase returns 0 when the name was not marked, and only then is it added here and removed
        // from the other set. Marking a preferred monster as ignored therefore ends the
        // preference, while unmarking leaves the other set alone.
        if (mine.erase(targetName) == 0) {
            mine.insert(targetName);
            other.erase(targetName);
        }
        g.saveAutoHuntSettings();
    };
    return row;
}

void fixedPage(std::vector<AwRow>& rows, int32_t page, Game& g, Options& o, int language,
               const std::string& targetName, bool teleportKnown, bool finisherKnown) {
    // The settings object lives in Game::control, so the references the rows take to its fields
    // stay valid after this function returns.
    AutoHuntSettings& s = g.loadAutoHuntSettings();
    // Capturing o by reference binds to the Options object itself, not to this parameter, so the
    // function can still be called later from a row.
    auto saveOptions = [&o] { o.save(); };
    auto saveSettings = [&g] { g.saveAutoHuntSettings(); };
    const bool zh = language == 1;
    switch (page) {
    case 0:
        // The lower limit is 10, so the HP and PP potion rows have no off position. The food row
        // below goes down to 0, which is shown as off.
        rows.push_back(stepper("HP 물약 먹기", "HP药水", belowText(language, o.autoHpPercent), o.autoHpPercent, 10, 10,
                               90, saveOptions));
        rows.push_back(stepper("PP 물약 먹기", "PP药水", belowText(language, o.autoPpPercent), o.autoPpPercent, 10, 10,
                               90, saveOptions));
        rows.push_back(stepper("SP 식량 먹기", "体力饼干",
                               s.spFoodPercent == 0 ? offText(language) : belowText(language, s.spFoodPercent),
                               s.spFoodPercent, 10, 0, 90, saveSettings));
        // The range moves in steps of 2 from 4 to 30.
        rows.push_back(stepper("사냥 범위", "打怪范围", formatted(zh ? "%d格" : "%d칸", o.autoRange), o.autoRange, 2, 4,
                               30, saveOptions));
        rows.push_back(toggle("떨어진 내 물건 줍기", "拾取掉落物品", o.autoLoot, saveOptions));
        rows.push_back(toggle("단축칸 공격 사이오닉 쓰기", "使用快捷栏攻击魔法", o.autoPsi, saveOptions));
        break;
    case 1: {
        rows.push_back(stepper("고급 HP 물약 먹기", "高级HP药水",
                               s.highHpPercent == 0 ? offText(language) : belowText(language, s.highHpPercent),
                               s.highHpPercent, 10, 0, 90, saveSettings));
        // The stepper moves the index, not the minutes: index 2 shows 60, and one plus makes it 3,
        // shown as 120. The clamp guards the table lookup against a stored index outside 0..4.
        const int32_t minutes = autoHuntTimeMinutes[std::clamp(s.timeIndex, 0, 4)];
        rows.push_back(stepper("사냥 시간", "打怪时间",
                               minutes == 0 ? noneText(language) : formatted(zh ? "%d分钟" : "%d분", minutes),
                               s.timeIndex, 1, 0, 4, saveSettings));
        rows.push_back(toggle("다른 사람이 오면 멈추기", "有人靠近时停止", s.stopNearPlayers, saveSettings));
        rows.push_back(stepper("사이오닉 PP", "魔法PP",
                               s.psiPpPercent == 0 ? noneText(language)
                                                   : formatted(zh ? "%d%% 以上" : "%d%% 이상", s.psiPpPercent),
                               s.psiPpPercent, 10, 0, 90, saveSettings));
        rows.push_back(stepper("범위 사이오닉 몬스터 수", "范围魔法怪物数",
                               formatted(zh ? "%d只" : "%d마리", s.areaMonsterCount), s.areaMonsterCount, 1, 1, 5,
                               saveSettings));
        // The two optional rows bring this page from five rows to as many as seven, which is the
        // most a page can hold before the list runs into the status lines.
        if (teleportKnown) rows.push_back(toggle("텔레포트로 이동", "传送移动", s.teleport, saveSettings));
        if (finisherKnown) {
            static const char* const ko[5] = {"끔", "켬", "켬 · 10 남김", "켬 · 100 남김", "켬 · 1000 남김"};
            static const char* const cn[5] = {"关", "开", "开 · 留10", "开 · 留100", "开 · 留1000"};
            // The clamped copy only picks the text; the stored mode stays as it is until a button
            // is pressed.
            const int32_t m = std::clamp(s.finisherMode, 0, 4);
            rows.push_back(stepper("필살기 자동 쓰기", "自动必杀", pickLanguage(zh, ko[m], cn[m]), s.finisherMode, 1, 0, 4,
                                   saveSettings));
        }
        break;
    }
    case 2: {
        static const char* const ko[3] = {"전부", "색 있는 것", "금색"};
        static const char* const cn[3] = {"全部", "有颜色", "金色"};
        // The number of texts, this clamp and the stepper's limits belong together; a further
        // grade has to be added to all three.
        const int32_t grade = std::clamp(s.gearGrade, 0, 2);
        rows.push_back(stepper("장비 줍는 등급", "装备拾取等级", pickLanguage(zh, ko[grade], cn[grade]), s.gearGrade, 1, 0, 2,
                               saveSettings));
        rows.push_back(toggle("장비", "装备", s.pickGear, saveSettings));
        rows.push_back(toggle("재료", "材料", s.pickMaterials, saveSettings));
        rows.push_back(toggle("소모품", "消耗品", s.pickConsumables, saveSettings));
        rows.push_back(toggle("DN", "DN", s.pickMoney, saveSettings));
        break;
    }
    default: {
        // These texts must follow saverIdleSeconds entry by entry: index 2 is 180 seconds there
        // and three minutes here.
        static const char* const ko[5] = {"끔", "1분", "3분", "5분", "10분"};
        static const char* const cn[5] = {"关", "1分钟", "3分钟", "5分钟", "10分钟"};
        const int32_t saver = std::clamp(s.saverIndex, 0, 4);
        rows.push_back(toggle("맞으면 반격", "被攻击时反击", s.counterAttack, saveSettings));
        rows.push_back(toggle("남이 먼저 친 몬스터 두기", "不抢他人怪物", s.leaveOthersMonsters, saveSettings));
        rows.push_back(toggle("직접 조작 뒤 다시 사냥", "手动操作后继续打怪", s.resumeAfterManual, saveSettings));
        rows.push_back(stepper("안 만지면 절전 화면", "无操作进入省电画面", pickLanguage(zh, ko[saver], cn[saver]), s.saverIndex,
                               1, 0, 4, saveSettings));
        // The two rows pass the same sets in swapped order, which is what makes the marks exclude
        // each other.
        rows.push_back(monsterRow(g, "먼저 잡기", "优先", targetName, language, s.preferredMonsters,
                                  s.ignoredMonsters));
        rows.push_back(monsterRow(g, "잡지 않기", "不打", targetName, language, s.ignoredMonsters,
                                  s.preferredMonsters));
        break;
    }
    }
}

// Page 4 opens with the re-buff switch and six buffs; every later page lists seven.
void buffPage(std::vector<AwRow>& rows, int32_t page, Game& g, const BuffChoices& choices,
              const std::string& ownName) {
    AutoHuntSettings& s = g.loadAutoHuntSettings();
    const int32_t n = static_cast<int32_t>(choices.size());
    if (page == 4) rows.push_back(toggle("버프 다시 걸기", "自动补BUFF", s.rebuff, [&g] { g.saveAutoHuntSettings(); }));
    // Page 4 takes choices 0 to 5, page 5 takes 6 to 12 and page 6 takes 13 to 19. Both formulas
    // must agree with autoHuntPageCount, or choices would be skipped or a page left empty. The end
    // is also cut to the number of choices.
    const int32_t first = page == 4 ? 0 : 7 * page - 29;
    const int32_t end = page == 4 ? std::min(6, n) : std::min(7 * page - 22, n);
    const std::vector<int32_t>& chosen = g.autoHuntBuffsFor(ownName);
    for (int32_t i = first; i < end; ++i) {
        const int32_t id = choices[static_cast<size_t>(i)].first;
        AwRow row;
        row.isSwitch = true;
        row.label = choices[static_cast<size_t>(i)].second;
        row.psionicId = id;
        row.on = std::find(chosen.begin(), chosen.end(), id) != chosen.end();
        row.change = [&g, &s, id, ownName](int) {
            // Looked up again at the time of the tap, because the cache holds one character only.
            // The lookup also makes this character the cached one, which saveAutoHuntBuffs relies
            // on when it picks the line to write.
            std::vector<int32_t>& list = g.autoHuntBuffsFor(ownName);
            if (auto it = std::find(list.begin(), list.end(), id); it != list.end()) {
                list.erase(it);
            } else {
                // Two buffs of one group are never chosen together.
                if (const int32_t group = buffGroupOf(id); group != 0)
                    std::erase_if(list, [group](int32_t other) { return buffGroupOf(other) == group; });
                list.push_back(id);
                // Choosing a buff also turns re-buffing on; removing one, even the last, leaves
                // the switch as it is.
                if (!s.rebuff) {
                    s.rebuff = true;
                    g.saveAutoHuntSettings();
                }
            }
            g.saveAutoHuntBuffs();
        };
        rows.push_back(std::move(row));
    }
}

}  // namespace

int32_t autoHuntPageCount(size_t buffChoices) {
    // Page 4 shows only six buffs, so the seventh opens page 5: six choices give 5 pages, seven to
    // thirteen give 6, fourteen give 7.
    return 5 + (buffChoices < 7 ? 0 : static_cast<int32_t>(buffChoices / 7));
}

// Heights shrink so that the list ends above the button: five rows at 54 end at y 442, six at 46
// at 456, seven at 40 at 464. The value 40 also selects different row areas in the drawer and the
// hit test.
int32_t autoHuntRowHeightFor(size_t rows) { return rows < 6 ? 54 : rows == 6 ? 46 : 40; }

std::vector<AwRow> awRows(Game& g, Options& options, int language, const std::string& targetName,
                          bool teleportKnown, const BuffChoices& buffChoices, const std::string& ownName,
                          bool finisherKnown) {
    std::vector<AwRow> rows;
    const int32_t page = g.control.autoHuntPanelPage;
    if (page < 4)
        fixedPage(rows, page, g, options, language, targetName, teleportKnown, finisherKnown);
    else
        buffPage(rows, page, g, buffChoices, ownName);
    return rows;
}

AwHit autoHuntPanelHit(Point p, int32_t width, const std::vector<AwRow>& rows, int32_t h) {
    const int32_t c = width / 2, x = p.x, y = p.y;
    auto inX = [x](int32_t a, int32_t b) { return x >= a && x < b; };
    // Ranges leave out their right end in x but include the bottom line in y, so 122 to 169 is the
    // 48 unit height the drawer gives the page arrows.
    if (inX(c + 150, c + 268) && y >= 70 && y <= 119) return {AwHit::close};
    if (inX(c + 112, c + 168) && y >= 122 && y <= 169) return {AwHit::left};
    if (inX(c + 212, c + 268) && y >= 122 && y <= 169) return {AwHit::right};
    for (size_t i = 0; i < rows.size(); ++i) {
        // Minus and plus areas are 48 high, more than a row at height 46 or 40, so neighbours
        // overlap and the upper row wins. At height 40 row 0 reaches to 229 and row 1 starts at
        // 222, so y 225 goes to row 0. Switch areas at these heights meet without overlapping.
        const int32_t top = 182 + static_cast<int32_t>(i) * h, row = static_cast<int32_t>(i);
        if (rows[i].isSwitch) {
            const bool hit = h == 40 ? (y >= top + 2 && y < top + 42) : (y >= top - 2 && y < top + 44);
            if (hit && inX(c - 270, c + 270)) return {AwHit::toggle, row};
        } else if (y >= top && y < top + 48) {
            if (inX(c + 2, c + 58)) return {AwHit::minus, row};
            if (inX(c + 192, c + 248)) return {AwHit::plus, row};
        }
    }
    // The lowest row area ends at 470, so the start button cannot be hidden by a row that was
    // tested earlier.
    if (inX(c - 160, c + 160) && y >= 506 && y <= 561) return {AwHit::startStop};
    return {};
}

}  // namespace kovrane
