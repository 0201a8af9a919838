#pragma once
// The game menu's layout, its switch table and the arithmetic of its sliders and language choice, as plain
// functions over plain data.

#include "net/Packet.h"
#include "ui/Rect.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace kovrane {

struct SettingsRow {
    const char* ko;
    const char* zh;
    int32_t kind;    // 0..4 Options::toggles entry; below 0 a switch of its own (see the menu's clicks)
    int32_t column;  // 0 left, 1 right
};
extern const std::array<SettingsRow, 11> settingsRows;

// X0: the left edge of the 1136-unit classic window layout in a view of that width.
int32_t gameMenuLeft(int32_t viewWidth);
// The menu's window rect: (X0 + 170, 0, 805, 640).
Rect gameMenuRect(int32_t viewWidth);
// The rect of switch row 0..10 inside the window rect.
Rect settingsRowRect(Rect window, int32_t row);

// The UI size bar spans factors 0.8 .. 0.8 + uiBarSpan.
inline constexpr float uiBarSpan = 0.49999994f;
inline constexpr int32_t uiBarWidth = 190;
// The slider's value for a factor (0 at 0.8, 1 at the bar's right end).
float uiBarFraction(float factor);
// Width in units from the bar's left end to a factor limit: where the darkened part starts or ends.
int32_t uiBarLimitOffset(float limit);
// The factor a press at view x sets; x0 = X0.
float uiFactorFromSlider(int32_t x, int32_t x0, float min, float max);
// The factor one step of the minus or plus button gives.
float uiFactorStep(float factor, float delta, float min, float max);

// A slider row's value after a click: part 0 minus, 1 plus, 2 the bar at view x; low is the lowest value.
float sliderClickValue(float value, int32_t part, int32_t x, int32_t x0, float low);

// Languages as options.txt keeps them: 0 Korean, 1 Simplified Chinese, 2 Traditional Chinese.
int32_t startLanguage(int32_t langOption, int32_t saved, int32_t fromLocale);
int32_t nextLanguage(int32_t code);
std::string languageButtonLabel(int32_t code);  // names the language the button switches to

// The size a switch label is drawn at: 18 down to 14 while it is wider than space, else 13.
int32_t switchLabelSize(const std::function<int32_t(int32_t size)>& widthAt, int32_t space);

// ChatRequest with an empty text and a setting code; TradeRequest 22 with the refusal.
Packet chatSettingRequest(uint8_t code);
Packet tradeRefusalRequest(bool refuse);

}  // namespace kovrane
