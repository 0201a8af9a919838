// Texts fitted into boxes for the kit and the widgets: window titles, outlined
// labels, texts shrunk step by step and then cut with an ellipsis, and text
// blocks wrapped over several lines.

#include "assets/Assets.h"
#include "assets/TextFit.h"
#include "core/Game.h"
#include "ui/TextField.h"
#include "ui/Widgets.h"

#include <algorithm>

namespace kovrane {

Rect windowTitleRect(Rect rect, int32_t margin) {
    // The width is capped at 440. When the margins would leave under 120, they are replaced by 24
    // a side: a window 400 wide with margin 150 gets 352 instead of 100.
    int32_t width = std::min(rect.w - 2 * margin, 440);
    if (width < 120) width = std::min(rect.w - 48, 440);
    return Rect{rect.x + (rect.w - width) / 2, rect.y + 10, width, rect.h < 150 ? 38 : 46};
}

TextStyle windowTitleStyle(int32_t size, uint32_t colour) {
    TextStyle style;
    style.fontKind = 4;
    // Only a starting size; drawGlassTitle lowers it on its own copy until the text fits.
    style.size = size;
    style.color = unpackTextColor(colour);
    style.outlineWidth = 2;
    style.outlineColor = TextColor{5, 7, 10, 255};
    style.align = textAlignCentre;
    style.gradientBottom = TextRgb{255, 255, 255};
    return style;
}

// Not fitWithEllipsis: nothing (not "…" alone) when no character fits, and spaces before the cut stay.
std::string fitStyledWithEllipsis(Assets& assets, const std::string& text, int32_t maxWidth, const TextStyle& style) {
    if (assets.measureStyledText(text, style) <= maxWidth) return text;
    // Reached only when the text is too wide at its final size, so a title that shrinking made fit
    // is not noted.
    fitProbeNoteOverflow(text, maxWidth, style.size);
    std::string cut = text;
    while (!cut.empty()) {
        // Cuts back to the start of the last character, so a multi-byte character is not split.
        cut.resize(prevCharStart(cut, cut.size()));
        std::string candidate = cut + textEllipsis;
        if (assets.measureStyledText(candidate, style) <= maxWidth) return candidate;
    }
    return {};
}

void Game::drawGlassTitle(Rect rect, const std::string& text, int32_t margin, uint32_t colour) {
    Rect title = windowTitleRect(rect, margin);
    ui.kit.draw("win_title", title);
    TextStyle style = windowTitleStyle(rect.h < 150 ? 21 : 24, colour);
    // Keeps the title's height plus 8 pixels free of text: a 440x46 title leaves 386. The size
    // drops to 15 at the lowest before anything is cut.
    int32_t room = title.w - title.h - 8;
    while (style.size > 15 && assets.measureStyledText(text, style) > room) --style.size;
    std::string shown = fitStyledWithEllipsis(assets, text, room, style);
    // Centres a line taken as 4/3 of the size: size 24 gives 32, so in a title 46 high it starts 7
    // down. The glass look puts it 7 lower still.
    int32_t y = title.y + (title.h - (4 * style.size) / 3) / 2 + (kitHasPiece(ui.kit, "win_panel_glass") ? 7 : 0);
    assets.drawStyledText(shown, title.x + title.w / 2, y, style);
}

// x is the middle of the text, not its left edge. Nothing is measured or cut here, so the caller
// must leave enough room.
void Game::drawOutlinedText(const std::string& text, int32_t x, int32_t y, uint32_t colour, int32_t size) {
    if (text.empty()) return;
    TextStyle style;
    style.fontKind = 2;
    style.size = size;
    style.color = unpackTextColor(colour);
    style.outlineWidth = 2;
    style.outlineColor = TextColor{5, 7, 10, 191};
    style.align = textAlignCentre;
    style.gradientBottom = TextRgb{255, 255, 255};
    assets.drawStyledText(text, x, y, style);
}

void Game::drawTextFit(const std::string& text, Rect rect, int32_t size, uint32_t colour, int32_t align,
                       int32_t minSize) {
    if (text.empty()) return;
    // A minSize at or above size turns shrinking off; text that is too wide is then cut at once.
    if (minSize < size)
        while (size > minSize && assets.measureText(text, size) > rect.w) --size;
    std::string shown = text;
    if (assets.measureText(shown, size) > rect.w) shown = fitWithEllipsis(assets, shown, rect.w, size);
    // For centred text x becomes the middle, because drawText is told to centre. Right alignment
    // measures the text after any cut, so the ellipsis ends at the edge.
    int32_t x = rect.x;
    if (align == textAlignCentre)
        x += rect.w / 2;
    else if (align == textAlignRight)
        x += rect.w - assets.measureText(shown, size);
    int32_t y = rect.y + (rect.h - (4 * size) / 3) / 2;
    assets.drawText(shown, x, y, colour, size, align == textAlignCentre, true);
}

int32_t Game::drawTextShrunk(const std::string& text, int32_t x, int32_t y, int32_t maxWidth, int32_t size,
                             uint32_t colour, int32_t minSize) {
    int32_t used = size;
    while (used > minSize && assets.measureText(text, used) > maxWidth) --used;
    std::string shown = text;
    if (assets.measureText(shown, used) > maxWidth) shown = fitWithEllipsis(assets, shown, maxWidth, used);
    // Smaller text is moved down by two thirds of the size it lost, which keeps it close to the
    // line of full-size text beside it: going from 24 to 18 moves it by 4.
    return assets.drawText(shown, x, y + ((size - used) * 2) / 3, colour, used, false, true);
}

void Game::drawTextBlock(const std::string& text, Rect rect, int32_t size, uint32_t colour, int32_t align,
                         int32_t maxLines, int32_t minSize) {
    if (text.empty()) return;
    // Texts of more than six characters may lose only 3 sizes on one line before wrapping is
    // tried; shorter ones may go down to minSize. With size 20 and minSize 12 the limits are 17
    // and 12.
    int32_t limit = utf8Count(text) > 6 && minSize < size - 3 ? size - 3 : minSize;
    int32_t f = size;
    while (f > limit && assets.measureText(text, f) > rect.w) --f;
    if (assets.measureText(text, f) <= rect.w || maxLines <= 1) {
        // drawTextFit starts from the size found here and may still shrink to minSize and cut,
        // which matters when only one line is allowed.
        drawTextFit(text, rect, f, colour, align, minSize);
        return;
    }
    // Several lines at the full size first, smaller until they fit; never below 1.
    int32_t a = size;
    std::vector<std::string> lines;
    int32_t lineHeight = 0;
    for (;;) {
        lines = wrapText(assets, text, rect.w, a);
        lineHeight = (4 * a) / 3 + 1;
        int64_t total = static_cast<int64_t>(lineHeight) * static_cast<int64_t>(lines.size());
        // Stops when both the line count and the total height fit, or at the smallest size.
        // Wrapping is repeated at each size because the breaks move.
        if ((lines.size() <= static_cast<size_t>(maxLines) && total <= rect.h) || a <= std::max(minSize, 1)) break;
        --a;
    }
    if (lines.size() > static_cast<size_t>(maxLines)) {
        std::string joined;
        // The last allowed line takes all the remaining text and is then cut with an ellipsis: of
        // five lines with maxLines 3, the third to fifth are joined. maxLines is at least 2 here,
        // since smaller values returned earlier.
        for (size_t i = static_cast<size_t>(maxLines) - 1; i < lines.size(); ++i) joined += lines[i];
        lines.resize(static_cast<size_t>(maxLines));
        lines.back() = fitWithEllipsis(assets, joined, rect.w, a);
    }
    // Centres the block as a whole. If it is still too tall at the smallest size, it runs over the
    // rect at top and bottom alike.
    int32_t y = rect.y + (rect.h - lineHeight * static_cast<int32_t>(lines.size())) / 2;
    for (const std::string& line : lines) {
        int32_t x = rect.x;
        if (align == textAlignCentre)
            x += rect.w / 2;
        else if (align == textAlignRight)
            x += rect.w - assets.measureText(line, a);
        assets.drawText(line, x, y, colour, a, align == textAlignCentre, true);
        y += lineHeight;
    }
}

}  // namespace kovrane
