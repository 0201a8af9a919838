#pragma once
// The travel windows' texts come in Korean and Chinese; the Chinese one shows when the language is 1.

#include <cstdint>

namespace kovrane {

inline const char* pickLanguage(int32_t language, const char* korean, const char* chinese) {
    return language == 1 ? chinese : korean;
}

}  // namespace kovrane
