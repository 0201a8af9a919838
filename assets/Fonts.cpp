// The font side of Assets: the two kinds of file lists and the cache of
// opened fonts. A list that came out empty is made again on its next use, so
// fonts that arrive later through the content module are picked up.

#include "assets/Fonts.h"

#include "assets/Assets.h"

#include <SDL_ttf.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace kovrane {

const std::array<FontKindFiles, 6> fontKindFiles{{
    {"Pretendard-Regular.otf", "NotoSansSC-Regular.ttf", "Pretendard-Regular.otf"},
    {"Pretendard-SemiBold.otf", "NotoSansSC-Medium.ttf", "Pretendard-SemiBold.otf"},
    {"Pretendard-Bold.otf", "NotoSansSC-Bold.ttf", "Pretendard-Bold.otf"},
    {"Pretendard-Black.otf", "NotoSansSC-Black.ttf", "Pretendard-Black.otf"},
    {"BlackHanSans-Regular.ttf", "NotoSansSC-Black.ttf", "Pretendard-Black.otf"},
    {"Oxanium-Bold.ttf", "Oxanium-Bold.ttf", "Pretendard-Black.otf"},
}};

std::vector<std::string>& systemFontFiles() {
    static std::vector<std::string> files{
        "/usr/share/fonts/truetype/nanum/NanumGothic.ttf",
        "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    };
    return files;
}

bool systemFontExists(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return S_ISREG(st.st_mode);
    // Every error is a missing file: the safe reading of the ones not listed as well.
    return false;
}

int32_t textPixelSize(float scale, int32_t minSize, int32_t size) {
    return static_cast<int32_t>(std::lround(scale * static_cast<float>(std::max(size, minSize))));
}

int32_t textLogicalLength(float scale, int32_t pixels) {
    return static_cast<int32_t>(std::lround(static_cast<float>(pixels) / scale));
}

std::string openFontKey(const std::string& path, int32_t size, int32_t outline) {
    return path + "|" + std::to_string(size) + "|" + std::to_string(outline);
}

std::string fontHandleKey(const std::string& path, int32_t outline) {
    return path + (outline > 0 ? "|outlined" : "|plain");
}

int32_t Assets::pixelSize(int32_t size) const { return textPixelSize(textScale, minTextSize, size); }

int32_t Assets::logicalLength(int32_t pixels) const { return textLogicalLength(textScale, pixels); }

// A file has one plain and one outlined handle, set to the asked size and outline on each
// request: a handle opened per size would hold a descriptor for every size a window drag
// passes through. A failure is remembered per size and outline, as none.
TTF_Font* Assets::openFont(const std::string& path, int32_t size, int32_t outline) {
    std::string failKey = openFontKey(path, size, outline);
    if (openFonts.count(failKey)) return nullptr;
    const int32_t width = outline > 0 ? outline : 0;
    std::string key = fontHandleKey(path, outline);
    if (auto it = openFonts.find(key); it != openFonts.end() && size > 0) {
        TTF_Font* f = it->second;
        FontSetting& now = fontSettings[f];
        if (now.size != size) {
            if (TTF_SetFontSize(f, size) != 0) {
                TTF_SetFontSize(f, now.size);
                openFonts.emplace(std::move(failKey), nullptr);
                return nullptr;
            }
            now.size = size;
        }
        if (now.outline != width) {
            TTF_SetFontOutline(f, width);
            now.outline = width;
        }
        return f;
    }
    TTF_Font* f = size > 0 ? TTF_OpenFont(path.c_str(), size) : nullptr;
    if (!f) {
        openFonts.emplace(std::move(failKey), nullptr);
        return nullptr;
    }
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    if (width > 0) TTF_SetFontOutline(f, width);
    fontSettings[f] = FontSetting{size, width};
    openFonts.emplace(std::move(key), f);
    return f;
}

TTF_Font* Assets::font(int32_t size) {
    if (fontFiles.empty()) {
        const char* first = textLanguage == 1 ? plainFontChinese : plainFontKorean;
        const char* second = textLanguage == 1 ? plainFontKorean : plainFontChinese;
        for (const char* name : {first, second}) {
            std::string path = resolvePath(name);
            if (!path.empty()) fontFiles.push_back(std::move(path));
        }
        for (const std::string& path : systemFontFiles())
            if (systemFontExists(path)) fontFiles.push_back(path);
    }
    for (const std::string& path : fontFiles)
        if (TTF_Font* f = openFont(path, size, 0)) return f;
    return nullptr;
}

const std::vector<std::string>& Assets::fontsForKind(int32_t kind) {
    static const std::vector<std::string> none;
    if (kind < 0 || kind >= static_cast<int32_t>(kindFontFiles.size())) return none;
    std::vector<std::string>& list = kindFontFiles[static_cast<size_t>(kind)];
    if (!list.empty()) return list;
    const FontKindFiles& files = fontKindFiles[static_cast<size_t>(kind)];
    std::vector<std::string> candidates{
        std::string("fonts/") + (textLanguage == 1 ? files.firstChinese : files.firstKorean),
        std::string("fonts/") + files.second,
    };
    if (textLanguage == 1 && kind == 5) candidates.emplace_back("fonts/NotoSansSC-Black.ttf");
    candidates.emplace_back(plainFontKorean);
    candidates.emplace_back(plainFontChinese);
    for (const std::string& name : candidates) {
        std::string path = resolvePath(name);
        if (!path.empty() && std::find(list.begin(), list.end(), path) == list.end()) list.push_back(std::move(path));
    }
    for (const std::string& path : systemFontFiles())
        if (systemFontExists(path)) list.push_back(path);
    return list;
}

void Assets::setTextLanguage(int32_t language) {
    if (language == textLanguage) return;
    textLanguage = language;
    fontFiles.clear();
    for (auto& list : kindFontFiles) list.clear();
}

void Assets::closeFonts() {
    for (auto& [key, f] : openFonts) {
        if (!f) continue;
        fontSettings.erase(f);
        if (TTF_WasInit()) TTF_CloseFont(f);
    }
    openFonts.clear();
}

}  // namespace kovrane
