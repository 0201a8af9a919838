#pragma once
// The stun impact sound carried in the program: a short mono Ogg Vorbis stream.
#include <cstddef>

namespace kovrane {

extern const unsigned char stunImpactOgg[];
extern const size_t stunImpactOggSize;

}  // namespace kovrane
