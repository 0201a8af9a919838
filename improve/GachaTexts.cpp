/*
 * Supplies the words, colours and number formats that the gacha views share. Names and colours are
 * keyed by effective grade, so a catalogue's own grade goes through effectiveTransformGrade first.
 * Stat and refusal texts come from small Korean and Chinese tables, with a fallback for an
 * unlisted type or code.
 */
#include "improve/GachaTexts.h"
#include "core/Language.h"

#include "assets/Text.h"
#include "core/Notices.h"

#include <algorithm>
#include <cstdio>

namespace kovrane {

int32_t effectiveTransformGrade(int32_t grade, int32_t gradeCount) {
    // Grades outside 1..3 are absorbed here too: 0 gives 1 and 5 gives 6.
    if (gradeCount == 3) return grade <= 1 ? 1 : grade == 2 ? 4 : 6;
    return std::clamp(grade, 1, 6);
}

uint32_t transformGradeColour(int32_t effectiveGrade) {
    static constexpr uint32_t colours[7] = {
        packTextColor(235, 235, 235), packTextColor(235, 235, 235), packTextColor(110, 225, 120),
        packTextColor(110, 170, 255), packTextColor(255, 96, 84),   packTextColor(200, 120, 255),
        packTextColor(255, 196, 70)};
    return colours[std::clamp(effectiveGrade, 0, 6)];
}

std::string gradeName(int32_t grade, bool chinese) {
    static const char* const ko[] = {"일반", "고급", "희귀", "영웅", "전설", "신화"};
    static const char* const zh[] = {"普通", "高级", "稀有", "英雄", "传说", "神话"};
    // Grades count from 1 and the tables from 0, so grade 4 reads index 3, "영웅".
    const int32_t i = std::clamp(grade, 1, 6) - 1;
    return pickLanguage(chinese, ko[i], zh[i]);
}

std::string statName(int32_t type, bool chinese) {
    struct Row {
        int32_t type;
        const char* ko;
        const char* zh;
    };
    static constexpr Row rows[] = {
        {1, "힘", "力量"},          {2, "건강", "体质"},       {3, "민첩", "敏捷"},
        {4, "의지", "意志"},        {5, "지혜", "智慧"},       {22, "공격", "攻击"},
        {25, "모든 기술", "所有技能"}, {28, "명중", "命中"},     {29, "회피", "回避"},
        {31, "방어", "防御"},       {33, "HP", "HP"},          {34, "PP", "PP"},
        {35, "SP", "SP"},           {36, "사이오닉 저항", "魔抗"}, {37, "사이오닉 공격", "魔攻"},
        {102, "공격 속도", "攻击速度"}, {103, "사이오닉 속도", "施法速度"},
        {104, "받는 데미지 감소", "伤害减免"}, {105, "추가 피해", "追加伤害"}};
    for (const Row& r : rows)
        if (r.type == type) return pickLanguage(chinese, r.ko, r.zh);
    // An unlisted type still shows its value, as "?+5" in statLines.
    return "?";
}

std::string statLines(const std::vector<StatBonus>& stats, bool chinese, const std::string& separator) {
    std::string text;
    for (const StatBonus& s : stats) {
        if (!text.empty()) text += separator;
        text += statName(s.type, chinese) + "+" + std::to_string(s.value);
        // Types 102 to 105 are rates: {102, 5} reads "공격 속도+5%", while {1, 5} reads "힘+5".
        if (s.type >= 102 && s.type <= 105) text += "%";
    }
    return text;
}

std::string formatRatePercent(int64_t partsPerMillion) {
    char buf[48];
    // A percent is 10000 parts per million, so four decimals show every step: 125000 is first
    // "12.5000", then loses its zeros.
    std::snprintf(buf, sizeof buf, "%.4f", static_cast<double>(partsPerMillion) / 10000.0);
    std::string text = buf;
    // Zeros are cut only behind a decimal point; without that check a bare "100" would shrink to
    // "1".
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0') text.pop_back();
        if (!text.empty() && text.back() == '.') text.pop_back();
    }
    return text;
}

std::string gachaRefusalText(int32_t code, uint32_t value, bool chinese) {
    struct Row {
        int32_t code;
        const char* ko;
        const char* zh;
    };
    static constexpr Row rows[] = {
        {1, "변신 뽑기 닫힘", "变身抽取未开放"}, {2, "뽑기권 부족 (%d)", "抽取券不足 (%d)"},
        {4, "합성: 같은 등급 %d개", "合成: 同等级 %d个"}, {5, "이 등급은 합성 불가", "该等级无法合成"},
        {6, "가진 변신 아님", "未拥有该变身"},   {7, "전투 중 %d초", "战斗中 %d秒"},
        {8, "잠시 후 다시", "请稍候"},          {10, "죽은 상태", "死亡状态"}};
    // Stays in use for a code missing from the table, such as 3 or 9.
    const char* format = chinese ? "暂时无法使用" : "지금은 안 됨";
    for (const Row& r : rows)
        if (r.code == code) format = pickLanguage(chinese, r.ko, r.zh);
    // %d of a u32 prints the signed value, as the server's number reads.
    const std::string number = std::to_string(static_cast<int32_t>(value));
    return formatNotice(format, {number}, 96);
}

// Number 7 with values 1 and 2 gives "sim 7: 1 2"; without values it is "sim 7:".
std::string gachaSimulationText(uint32_t number, const std::vector<uint32_t>& values) {
    std::string text = "sim " + std::to_string(number) + ":";
    for (uint32_t v : values) text += " " + std::to_string(v);
    return text;
}

}  // namespace kovrane
