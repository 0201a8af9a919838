#include "core/Game.h"
#include "core/Language.h"
#include "travel/GameMenuRules.h"

#include <SDL.h>

#include <algorithm>

namespace kovrane {

namespace {
// The language of the system's first preferred locale; 0 when there is none.
int32_t languageFromSystem() {
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) return 0;
    const int32_t code = languageFromLocale(locales[0].language, locales[0].country);
    SDL_free(locales);
    return code;
}
}  // namespace

void Game::chooseLanguage() {
    const int32_t code = startLanguage(langOption, options.lang, -1);
    setLanguage(code >= 0 ? code : languageFromSystem(), false);
}

void Game::setLanguage(int32_t code, bool apply) {
    code = std::clamp(code, 0, 2);
    language = code >= 1 ? 1 : 0;
    traditional = code == 2;
    // The font order follows the language; the text caches are keyed by it, so texts are laid out anew.
    assets.setTextLanguage(language);
    assets.traditionalOn = traditional && language == 1;
    if (!apply) return;
    options.lang = code;
    options.save();
    if (screen == 3 && linkConnected()) send(chatSettingRequest(language == 1 ? 14 : 13));
}

}  // namespace kovrane
