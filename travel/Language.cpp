#include "core/Game.h"

#include <SDL.h>

#include <cstring>

namespace kovrane {

namespace {
// 0 Korean, 1 Simplified, 2 Traditional: the first preferred locale that names Chinese or Korean.
int languageFromLocales() {
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) return 0;
    int code = 0;
    for (SDL_Locale* l = locales; l->language; ++l) {
        if (std::strcmp(l->language, "ko") == 0) break;
        if (std::strcmp(l->language, "zh") == 0) {
            const char* c = l->country ? l->country : "";
            code = (std::strcmp(c, "TW") == 0 || std::strcmp(c, "HK") == 0 || std::strcmp(c, "MO") == 0) ? 2 : 1;
            break;
        }
    }
    SDL_free(locales);
    return code;
}
}  // namespace

void Game::chooseLanguage() {
    int code = langOption >= 0 ? langOption : (options.lang >= 0 ? options.lang : languageFromLocales());
    if (code < 0) code = 0;
    if (code > 2) code = 2;
    language = code >= 1 ? 1 : 0;
    traditional = code == 2;
}

}  // namespace kovrane
