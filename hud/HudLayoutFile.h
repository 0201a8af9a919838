#pragma once
// The published HUD layout (hud_layout_default.json): per-profile placements the publisher ships
// with the content or through the update list, read once at window creation into the layout store.

#include <functional>
#include <string>
#include <string_view>

namespace kovrane {

namespace HudLayout {
// Resets every placement to neutral, then reads one layout text (JSON, comments allowed) into
// the store. An empty text is a success. On failure the store stays neutral and error (when
// given) gets a short reason.
bool fromJson(std::string_view text, std::string* error = nullptr);
}  // namespace HudLayout

namespace hud {
// Updated copies larger than this are not used.
inline constexpr long long publishedLayoutMaxBytes = 1048575;

// Fills the layout store from the verified updated copy at updatedPath (empty: none), else from
// the asset copy whose local path resolveAsset returns (empty: none). Logs through SDL_Log.
void loadPublishedLayout(const std::string& updatedPath,
                         const std::function<std::string()>& resolveAsset);
}  // namespace hud

}  // namespace kovrane
