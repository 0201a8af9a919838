#pragma once
// Layout and the last-login file of the server-select screen, as plain functions.

#include "ui/Rect.h"

#include <cstdint>
#include <string>

namespace kovrane {

// The pre-game screens lay out on a view at least 960 wide.
inline int32_t preGameViewWidth(int32_t logicalW) { return logicalW > 960 ? logicalW : 960; }

// m of the centred layout for a view width (at least 960).
inline int32_t serverLayoutMargin(int32_t viewWidth) { return (viewWidth - 1136) / 2; }
// Row i of a page when the list holds n servers.
Rect serverRowRect(int32_t i, int32_t n, int32_t viewWidth);
inline int32_t serverPageCount(int32_t n) { return (n + 7) / 8; }
Rect serverChipRect(int32_t viewWidth);

// last_login.txt: account, host, server key, each ended by a line break.
std::string lastLoginText(const std::string& account, const std::string& host, const std::string& key);
// The third line, trimmed; empty when the text has fewer than three lines.
std::string lastLoginKey(const std::string& text);

}  // namespace kovrane
