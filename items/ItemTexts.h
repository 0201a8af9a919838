#pragma once
// The coloured text lines of an item (its tip and its detail popup) and the pieces they are made of. The line
// builders that read the option tables or the player are Game members (core/Game.h); these are the plain ones.

#include "ui/Widgets.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kovrane {

// One output line; the colour is packed red-lowest (r, g, b, a).
struct TipLine {
    std::string text;
    uint32_t colour = 0xFFFFFFFFu;
};
using TipLines = std::vector<TipLine>;

namespace tipcolour {
inline constexpr uint32_t white = textWhite, lightBlue = textPaleBlue, grey = textGrey,
                          red = textRed, gold = textGold, green = packTextColor(120, 230, 150),
                          yellow = packTextColor(255, 255, 0);
// The popup's own.
inline constexpr uint32_t deepRed = packTextColor(255, 100, 100), cyan = packTextColor(0, 255, 246),
                          magenta = packTextColor(255, 90, 255), paleYellow = packTextColor(255, 255, 180),
                          lightGreen = packTextColor(171, 255, 110), dimGrey = packTextColor(155, 155, 155);
}  // namespace tipcolour

// The texts are formatted into fixed buffers: 160 bytes, 96 for one option or increaser.
inline constexpr size_t tipTextBuffer = 160;
inline constexpr size_t shortTextBuffer = 96;

// text cut so that it fits a buffer of that many bytes with its terminator, never inside a UTF-8 character.
std::string cutToBuffer(std::string text, size_t buffer);
// printf-style formatting, cut as cutToBuffer does.
std::string formatCut(size_t buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));

// A bonus value raised by an enhancement level: ten per cent a level, rounded half up; kinds 1, 2 and 13 stay.
int32_t enhancedValue(int32_t kind, int32_t base, int32_t level);
// The shown attack-speed steps of an option value: value / 150, but 1 below 2.
int32_t speedSteps(int32_t value);

// Guardian attribute 1..42 and increaser 3..72 texts; empty outside; dimmed tells the grey ones.
std::string guardianAttributeText(int32_t id, int32_t language, bool& dimmed);
std::string increaserText(int32_t id, int32_t language, bool& dimmed);

// The fixed Chinese tables, by id (empty for 0 and ids past the table).
std::string chineseOptionText(int32_t id);          // 1..197
std::string chineseEBodyBonusText(int32_t id);      // 1..59
std::string chineseIncreaserText(int32_t id);       // 1..72
std::string chineseGuardianAttributeText(int32_t id);  // 1..42
std::string chineseGuardianStatText(int32_t id);    // 1..18

// Option and bonus option texts by kind and value; empty for kinds without a text.
std::string optionKindText(int32_t kind, int32_t value, int32_t language);
std::string bonusKindText(int32_t kind, int32_t value, int32_t language);

// Class names joined as the tip (8, 4, 2, 1 with "·") and the popup (1, 2, 4, 8 with a blank) show them.
std::string tipClassText(int32_t cls, int32_t language);
std::string detailClassText(int32_t cls, int32_t language);

// The trailing blanks of a table text removed.
std::string trimRight(std::string text);

}  // namespace kovrane
