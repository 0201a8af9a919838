#pragma once

namespace kovrane {

// Frees the rune ring textures (render target reset).
void destroyRuneTextures();

}  // namespace kovrane
