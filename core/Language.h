#pragma once
// Texts the program writes itself come in Korean and Chinese: the Chinese one shows when the language is 1.
// Traditional Chinese is the simplified text converted where it is drawn, so it needs no text of its own here;
// only screens drawn before the converter is loaded carry a third text, picked when the language is 2.

#include <cstdint>
#include <cstring>
#include <string>

namespace kovrane {

inline const char* pickLanguage(int32_t language, const char* korean, const char* chinese) {
    return language == 1 ? chinese : korean;
}
template <typename T>
const T& pickLanguage(int32_t language, const T& korean, const T& chinese) {
    return language == 1 ? chinese : korean;
}
// A pair of texts held as members ko and zh.
template <typename Pair>
auto pickLanguage(int32_t language, const Pair& texts) -> decltype(texts.zh) {
    return pickLanguage(language, texts.ko, texts.zh);
}
inline const char* pickLanguage(int32_t language, const char* korean, const char* chinese, const char* traditional) {
    return language == 2 ? traditional : pickLanguage(language, korean, chinese);
}

// The part of a "Korean|Chinese" name for the language, split at the first "|"; a name without "|" whole.
inline std::string namePartFor(const std::string& name, int32_t language) {
    const size_t bar = name.find('|');
    if (bar == std::string::npos) return name;
    return language == 1 ? name.substr(bar + 1) : name.substr(0, bar);
}

// The language of a system locale: "zh" is 2 in Taiwan, Hong Kong and Macau, else 1; anything else (or none) 0.
inline int32_t languageFromLocale(const char* language, const char* country) {
    if (!language || std::strcmp(language, "zh") != 0) return 0;
    const char* c = country ? country : "";
    return (std::strcmp(c, "TW") == 0 || std::strcmp(c, "HK") == 0 || std::strcmp(c, "MO") == 0) ? 2 : 1;
}

}  // namespace kovrane
