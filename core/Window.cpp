/*
 * Brings up SDL, the window, the renderer, the assets and the login form, in that order. Each
 * stage uses the one before: the renderer needs the window, and the assets and interface kit are
 * given the renderer. A failure of video, window or renderer is logged and ends init with false.
 * After that the login fields are laid out and the account name is filled in from the last login
 * file.
 */
#include "core/Game.h"

#include "core/Log.h"
#include "core/Prefs.h"
#include "platform/Files.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>

namespace kovrane {

namespace {

// Reads "%d,%d" and nothing else.
bool parseWindowPos(const char* text, int& x, int& y) {
    // getenv gives null for an unset variable, and the window then stays centred.
    if (!text) return false;
    int n = 0;
    return std::sscanf(text, "%d,%d%n", &x, &y, &n) == 2;
}

TextField makeField(int x, int y, int w, int h, bool masked, int limit) {
    TextField f;
    f.x = x, f.y = y, f.w = w, f.h = h;
    f.masked = masked;
    f.byteLimit = limit;
    return f;
}

}  // namespace

bool Game::init(const std::string& contentFolder, const std::vector<std::string>& assetRoots, int width,
                int height) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        logf("SDL could not start its video: %s", SDL_GetError());
        return false;
    }
    IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG);
    TTF_Init();
    windowW = width;
    windowH = height;

    window = SDL_CreateWindow("토르바넥스 TORVANEX", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                              SDL_WINDOW_RESIZABLE);
    if (!window) {
        logf("the window could not be made: %s", SDL_GetError());
        return false;
    }
    int x = 0, y = 0;
    if (parseWindowPos(std::getenv("TORVANEX_TEST_WINPOS"), x, y)) SDL_SetWindowPosition(window, x, y);

    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // Without a graphics device (headless runs) the software renderer draws the same frames.
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        logf("no renderer could be made: %s", SDL_GetError());
        return false;
    }
    // SDL reads this hint when a texture is created, so it is set before the assets start loading.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_RendererInfo info;
    // Asking for vsync does not guarantee it, so the flag is read back from the renderer that was
    // made. If the query fails, vsyncOn keeps its value.
    if (SDL_GetRendererInfo(renderer, &info) == 0) vsyncOn = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;

    assets.start(renderer, contentFolder);
    for (const std::string& root : assetRoots) assets.searchFolders.push_back(root);
    // Megabytes to bytes, with anything below 1 counting as 1024, which gives 1073741824. The
    // value is widened before the shift, as 2048 would already overflow a 32-bit int.
    assets.budgetBytes = static_cast<long long>(textureBudgetMb < 1 ? 1024 : textureBudgetMb) << 20;
    world.looks.loadIndex(assets);
    ui.kit.load(assets, renderer);
    loadWindowAssets();
    loadPublishedHudLayout();
    // This can only switch the saver on; when powerSaver is off the saved choice stands. Likewise
    // a negative viewOption leaves the saved zoom.
    if (powerSaver) options.saver = true;
    if (viewOption >= 0) options.zoom = viewOption;

    net.loginFields[0] = makeField(409, 221, 111, 22, false, 32);
    net.loginFields[1] = makeField(409, 273, 109, 22, true, 32);
    net.loginFields[2] = makeField(20, 570, 240, 22, false, 32);
    net.loginFields[2].text = host;
    net.loginFields[3] = makeField(474, 374, 134, 18, false, 32);

    std::string lastLogin = platform::readWholeFile(prefsPath("last_login.txt"));
    // Only the first line is used; without a line break, find gives npos and the whole text is
    // taken.
    std::string first = lastLogin.substr(0, lastLogin.find('\n'));
    // A file with CRLF line ends leaves a carriage return here, which would become part of the
    // account name.
    if (!first.empty() && first.back() == '\r') first.pop_back();
    if (!first.empty()) net.loginFields[0].text = first;

    social.chatInput = makeField(160, 562, 480, 22, false, 240);
    initServerSelect();
    // The login screen opens with the account field taking what is typed.
    giveKeys(*this, TextEntry::account);
    return true;
}

}  // namespace kovrane
