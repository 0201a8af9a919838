#pragma once
// The shared look of the upgrade boards: rectangles, text colours and the text of the player's language.

#include "assets/Text.h"
#include "core/Language.h"
#include "ui/Rect.h"
#include "ui/Widgets.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace kovrane {

inline constexpr Rect boardWindowRect{33, 4, 439, 632};
inline constexpr Rect boardPictureRect{57, 88, 391, 300};
inline constexpr Rect boardTargetRect{202, 168, 100, 100};
inline constexpr Rect boardTitleRow{73, 310, 359, 30};
inline constexpr Rect boardMaterialRow{73, 344, 359, 30};
inline constexpr Rect boardInfoRow{57, 404, 391, 30};
inline constexpr Rect boardNoteRow{57, 434, 391, 30};
inline constexpr Rect boardConfirmRect{70, 532, 170, 60};
inline constexpr Rect boardCancelRect{264, 532, 170, 60};
inline constexpr Rect boardSmallSocket(int32_t i) { return Rect{i < 2 ? 85 : 348, 138 + 88 * (i % 2), 72, 72}; }

inline constexpr uint32_t boardLabelColour = textGrey;
inline constexpr uint32_t boardGoldColour = textGold;
inline constexpr uint32_t boardHintColour = textPaleBlue;
inline constexpr uint32_t boardErrorColour = textRed;
inline constexpr uint32_t boardIconNameColour = packTextColor(220, 225, 235);
inline constexpr uint32_t boardPinkColour = packTextColor(255, 140, 220);

// One text row of a board: its text and colour (and the largest size, for the rows that differ).
struct BoardRow {
    std::string text;
    uint32_t colour = boardHintColour;
    int32_t size = 16;
};

// printf into a std::string; the formats are the program's own.
template <typename... Args>
std::string boardFormat(const char* format, Args... args) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

}  // namespace kovrane
