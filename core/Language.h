#pragma once
// Texts the program writes itself come in Korean and Chinese: the Chinese one shows when the language is 1.
// Traditional Chinese is the simplified text converted where it is drawn, so it needs no text of its own here.

#include <cstdint>

namespace kovrane {

inline const char* pickLanguage(int32_t language, const char* korean, const char* chinese) {
    return language == 1 ? chinese : korean;
}

}  // namespace kovrane
