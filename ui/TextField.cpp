/*
 * Applies SDL's text events to a field and builds the string to draw from it. Input is appended in
 * whole events and removed from the last character's start, so characters stay unbroken.
 */
#include "ui/TextField.h"

#include "assets/TextFit.h"

#include <SDL.h>

namespace kovrane {

size_t utf8Count(const std::string& text) {
    size_t n = 0;
    for (unsigned char c : text) n += isContinuation(c) ? 0 : 1;
    return n;
}

void TextField::edit(const SDL_Event& event) {
    switch (event.type) {
    case SDL_TEXTEDITING:
        composition = event.edit.text;
        break;
    case SDL_TEXTINPUT: {
        // Committed text replaces the composition; left in place, it would be drawn a second time
        // after the text.
        composition.clear();
        std::string typed;
        for (const char* p = event.text.text; *p; ++p)
            if (static_cast<unsigned char>(*p) >= 0x20) typed += *p;
        // Whole or nothing: a cut could split a character.
        if (byteLimit >= 0 && text.size() + typed.size() <= static_cast<size_t>(byteLimit)) text += typed;
        break;
    }
    case SDL_KEYDOWN:
        // Stepping back one byte instead would leave half of a two-byte letter behind.
        if (event.key.keysym.sym == SDLK_BACKSPACE && !text.empty()) text.resize(prevCharStart(text, text.size()));
        break;
    default:
        break;
    }
}

std::string TextField::displayText() const {
    if (!masked) return text + composition;
    // Counts characters, not bytes: "é" takes two bytes but shows one star.
    return std::string(utf8Count(text) + utf8Count(composition), '*');
}

bool copyToClipboard(const std::string& text) {
    if (text.empty()) return false;
    return SDL_SetClipboardText(text.c_str()) == 0;
}

void copyToClipboardQuiet(const std::string& text) {
    if (!text.empty()) SDL_SetClipboardText(text.c_str());
}

}  // namespace kovrane
