/*
 * Holds the switch table and computes where the menu's rows lie, what its sliders and language
 * button produce and how its two setting packets are built. The functions keep no state: the menu
 * passes in view positions and limits and stores the results itself.
 */
#include "travel/GameMenuRules.h"

#include "net/Messages.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kovrane {

const std::array<SettingsRow, 11> settingsRows = {{
    {"화면 흔들림", "屏幕震动", -3, 0},
    {"움직임 줄이기", "减少动效", -4, 0},
    {"절전 모드", "省电模式", -1, 0},
    {"모바일 데이터로 그림 받기", "用流量下载图片", -2, 0},
    {"채팅 자동 번역", "聊天自动翻译", -5, 0},
    {"시스템 알림", "电子公告", 0, 1},
    {"귓속말 받기", "耳语", 1, 1},
    {"몬스터 생명 바", "生命血条", 2, 1},
    {"거래·선물 받기", "允许交易", 3, 1},
    {"자동 사냥", "自动打怪", 4, 1},
    {"내 장비 보이기", "显示我的装备", -6, 1},
}};

int32_t gameMenuLeft(int32_t viewWidth) { return (viewWidth - 1136) / 2; }

Rect gameMenuRect(int32_t viewWidth) { return Rect{gameMenuLeft(viewWidth) + 170, 0, 805, 640}; }

// The place in a column is the number of earlier table rows with the same column, so reordering
// the table moves drawing and clicks together. Row 7 follows rows 5 and 6 on the right: y = 68 +
// 54 * 2 = 176.
Rect settingsRowRect(Rect w, int32_t row) {
    row = std::clamp(row, 0, static_cast<int32_t>(settingsRows.size()) - 1);
    const int32_t column = settingsRows[static_cast<size_t>(row)].column;
    int32_t a = 0;
    for (int32_t i = 0; i < row; ++i)
        if (settingsRows[static_cast<size_t>(i)].column == column) ++a;
    if (column == 1) return Rect{w.x + 418, w.y + 68 + 54 * a, w.w - 438, 54};
    return Rect{w.x + 20, w.y + 338 + 54 * a, 386, 54};
}

float uiBarFraction(float factor) { return (factor - 0.8f) / uiBarSpan; }

int32_t uiBarLimitOffset(float limit) {
    return static_cast<int32_t>(std::lround((limit - 0.8f) * static_cast<float>(uiBarWidth) / uiBarSpan));
}

float uiFactorFromSlider(int32_t x, int32_t x0, float min, float max) {
    const float t = std::clamp(static_cast<float>(x - x0 - 330) / static_cast<float>(uiBarWidth), 0.0f, 1.0f);
    // Rounded to whole percents: x0 + 425 is the middle of the bar and gives 1.05.
    const float v = std::round((0.8f + uiBarSpan * t) * 100.0f) / 100.0f;
    return std::clamp(v, min, max);
}

float uiFactorStep(float factor, float delta, float min, float max) {
    float v = std::clamp(factor, min, max) + delta;
    // Snaps to multiples of 0.05, so 0.93 plus 0.05 becomes 1.0, not 0.98. The limits are applied
    // last and may lie between steps.
    v = std::round(v * 20.0f) / 20.0f;
    return std::clamp(v, min, max);
}

float sliderClickValue(float value, int32_t part, int32_t x, int32_t x0, float low) {
    if (part == 0) return std::max(value - 0.1f, low);
    if (part == 1) return std::min(value + 0.1f, 1.0f);
    return std::clamp(static_cast<float>(x - x0 - 330) / 190.0f, low, 1.0f);
}

// The first value that is not negative wins; a negative one means no choice was made there.
int32_t startLanguage(int32_t langOption, int32_t saved, int32_t fromLocale) {
    if (langOption >= 0) return langOption;
    if (saved >= 0) return saved;
    return fromLocale;
}

int32_t nextLanguage(int32_t code) { return code == 0 ? 1 : code == 1 ? 2 : 0; }

std::string languageButtonLabel(int32_t code) {
    // Written as the language itself reads, whatever is shown now.
    return code == 0 ? "简体中文" : code == 1 ? "繁體中文" : "한국어";
}

int32_t switchLabelSize(const std::function<int32_t(int32_t size)>& widthAt, int32_t space) {
    for (int32_t size = 18; size >= 14; --size)
        if (widthAt(size) <= space) return size;
    // Returned without measuring, so a very long label can still be wider than space.
    return 13;
}

Packet chatSettingRequest(uint8_t code) {
    std::vector<uint8_t> payload;
    packetPutString(payload, "");
    putU8(payload, code);
    return makePacket(msg::ChatRequest, payload);
}

Packet tradeRefusalRequest(bool refuse) {
    return makePacket(msg::TradeRequest, std::vector<uint8_t>{22, static_cast<uint8_t>(refuse ? 1 : 0)});
}

}  // namespace kovrane
