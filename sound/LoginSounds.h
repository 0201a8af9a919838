#pragma once
// The sound of a tap on the pre-game screens, chosen by what the tap changed in a short text signature
// of the scene: "screen|character|class|c1,c2,c3,c4,c5,c6,FF--" (F: that login field has the focus).

#include <array>
#include <cstdint>
#include <string>

namespace kovrane {

std::string loginSceneSignatureOf(int32_t screen, int32_t selectedCharacter, int32_t createClass,
                                  const std::array<int32_t, 6>& choices, const std::array<bool, 4>& focused);

// Field n of a signature: the text between the n-th "|" and the next (field 0: before the first).
std::string signatureField(const std::string& signature, int32_t n);

// The sound of a tap that turned the signature `before` into `after` on `screen`, or null for none.
const char* loginTapSound(const std::string& before, const std::string& after, int32_t screen);

}  // namespace kovrane
