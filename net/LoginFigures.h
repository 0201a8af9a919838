#pragma once
// Plain rules of the pre-game pictures.

#include <array>
#include <cstdint>
#include <string>

namespace kovrane {

// The five face pictures of gender, face, hair, eyes, nose, mouth, in drawing order.
std::array<int32_t, 5> faceNumbers(const std::array<int32_t, 6>& looks);
std::string facePicture(int32_t number);
// The appearance code the new-character figure is drawn with.
uint32_t newCharacterAppearance(int32_t cls, int32_t gender, int32_t hairChoice);

}  // namespace kovrane
