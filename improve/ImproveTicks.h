#pragma once

namespace kovrane {

// Frees the resonance ring's glow circle and glow target (render targets or the device were reset); the next
// ring draw makes them again (improve/RingGlow.cpp).
void destroyRuneTextures();

}  // namespace kovrane
