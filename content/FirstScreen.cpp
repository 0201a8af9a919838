// The first screen's loop on the main thread. The start-up worker runs on its
// own thread; the two share only the Progress record.
#include "content/FirstScreen.h"

#include "content/Http.h"
#include "content/LocalCopies.h"
#include "content/Module.h"
#include "content/Progress.h"
#include "content/Startup.h"
#include "content/Update.h"
#include "core/Clock.h"
#include "platform/Thread.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

namespace kovrane::phone {

namespace {

bool g_replacementStarted = false;  // survives retries

// The main thread's side of the screen. The worker holds a reference into *progress, so the thread
// must be joined before that record is replaced or destroyed.
struct ScreenRun {
    std::unique_ptr<Progress> progress;
    std::thread worker;
    FirstScreenView view;
    bool playerQuit = false;
    int lastState = -1, lastQuestion = -1;

    void startWorker() { worker = platform::startThread(startupWork, std::ref(*progress)); }

    // Index 0 is the first button and 1 the second. An open question takes precedence over the
    // failed state, and its answer overwrites the question number in the same field.
    void answer(int index) {
        int q = view.question;
        if (q != 0) {
            progress->question = index == 0 ? answerGoOn : answerNotNow;
            log("first screen: %s %s", q == questionStorage ? "storage" : "update", index == 0 ? "go on" : "not now");
            return;
        }
        if (view.state != stateFailed) return;
        if (index == 0) {
            // The old worker may still be on its way out and using the old record, so it has to
            // end before the record is replaced.
            if (worker.joinable()) worker.join();
            resetHoldOff();
            auto fresh = std::make_unique<Progress>();
            fresh->firstAttempt = false;
            // A fresh record starts its counters anew; the freed megabytes are carried over so
            // that the note about them still shows after a retry.
            fresh->trimmedMb = progress->trimmedMb.load();
            progress = std::move(fresh);
            startWorker();
            log("first screen: again");
        } else {
            playerQuit = true;
            // With pictures from an earlier run the game can start without the download, so only
            // the screen ends. Without them the whole program quits.
            if (!view.picturesFromBefore) setQuitFlag();
            log("first screen: %s", view.picturesFromBefore ? "start with what is here" : "quit");
        }
    }

    // Called once per pass and does nothing outside stateInstalling or once installAnswer is set.
    // The first pass starts the replacement, later passes poll it; installAnswer becomes 1 for a
    // failure and 2 when the install has started.
    void installStep() {
        Progress& p = *progress;
        if (p.state != stateInstalling || p.installAnswer != 0) return;
        int code = 0;
        if (!g_replacementStarted) {
            // A zero result means the replacement got under way. Polling then begins on the next
            // pass.
            if (!replaceProgram(p.appFile, p.appSha256, p.appSize)) {
                g_replacementStarted = true;
            } else {
                // 102 stands unless installState reports a failure with a code of its own. The
                // code is stored before installAnswer, so that it is in place when the answer
                // appears.
                p.failCode = 102;
                if (installState(code) == installFailed && code != 0) p.failCode = code;
                p.installAnswer = 1;
            }
            return;
        }
        int state = installState(code);
        if (state == installFailed) {
            // Cleared so that a later try calls replaceProgram again instead of polling the failed
            // one.
            g_replacementStarted = false;
            p.failCode = code;
            p.installAnswer = 1;
        } else if (state == installStarted) {
            p.installAnswer = 2;
        }
    }

    void handle(const SDL_Event& e, int w, int h) {
        switch (e.type) {
        case SDL_MOUSEBUTTONDOWN: view.pressed = buttonAt(w, h, view, e.button.x, e.button.y); break;
        case SDL_MOUSEMOTION:
            // Sliding off the button drops the press for good: moving back doesn't restore it,
            // since only a new button-down sets it.
            if (view.pressed >= 0 && buttonAt(w, h, view, e.motion.x, e.motion.y) != view.pressed) view.pressed = -1;
            break;
        case SDL_MOUSEBUTTONUP: {
            int pressed = view.pressed;
            view.pressed = -1;
            // A click counts only when it is released on the button it began on.
            if (pressed >= 0 && buttonAt(w, h, view, e.button.x, e.button.y) == pressed) answer(pressed);
            break;
        }
        case SDL_KEYDOWN:
            // Escape and the Back key act as the second button, and are ignored while no question
            // or failure is showing.
            if ((e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) &&
                (view.question != 0 || view.state == stateFailed))
                answer(1);
            break;
        case SDL_QUIT:
            setQuitFlag();
            playerQuit = true;
            // Downloads in flight stop at their next check instead of holding the window.
            requestCancel();
            break;
        default: break;
        }
    }
};

}  // namespace

std::string stopNotice(const Progress& progress) {
    if (progress.state.load() != stateStopped || !progress.quit.load()) return {};
    // strnlen keeps the read inside the array even when the text fills it without a terminator.
    return std::string(progress.stopText, strnlen(progress.stopText, sizeof progress.stopText));
}

void firstScreen(int width, int height) {
    SDL_Window* window = SDL_CreateWindow("TORVANEX", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
    SDL_Renderer* renderer = nullptr;
    bool vsync = false;
    if (window) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        // Without a graphics device (headless runs) the software renderer draws the same screen.
        if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        SDL_RendererInfo info;
        // The flags of the renderer actually created decide, as the software fallback is made
        // without asking for vsync; the loop's pacing depends on this.
        if (renderer && SDL_GetRendererInfo(renderer, &info) == 0) vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    }
    TTF_Init();
    int w = width, h = height;
    // The output size can differ from the window size asked for; layout and hit tests both use w
    // and h.
    if (renderer) SDL_GetRendererOutputSize(renderer, &w, &h);

    ScreenRun run;
    run.view.language = readLanguageOption();
    koreanFontFile() = assetsFolder() + "/fonts/NotoSansKR-Medium.ttf";
    chineseFontFile() = assetsFolder() + "/fonts/NotoSansSC-Medium.ttf";
    const std::string& fontFile = run.view.language == 0 ? koreanFontFile() : chineseFontFile();
    // Sizes follow the output height with a floor for small windows: at 640 high they are 26, 20
    // and 71.
    TTF_Font* medium = TTF_OpenFont(fontFile.c_str(), std::max(14, h / 24));
    TTF_Font* small = TTF_OpenFont(fontFile.c_str(), std::max(12, h / 32));
    TTF_Font* large = TTF_OpenFont(fontFile.c_str(), std::max(24, h / 9));
    storeMobileDataAnswer(readMobileDataOption());
    FileInfo info;
    run.view.picturesFromBefore = fileInfo(contentPath("items.json"), info) && fileInfo(contentPath("Data/psi.json"), info);
    log("first screen: language %d, %s (mobile data answer %d), pictures from before: %s", run.view.language,
        "not metered", mobileDataAnswer(), run.view.picturesFromBefore ? "yes" : "no");

    run.progress = std::make_unique<Progress>();
    uint32_t t0 = clock::ticks();
    run.startWorker();
    uint32_t t1 = clock::ticks();

    while (true) {
        Progress& p = *run.progress;
        int state = p.state.load();
        int question = p.question.load();
        // Anything outside 1 to 6 is shown as no question, so the view has no buttons for it.
        if (question < 1 || question > 6) question = 0;
        // A press begun on the old dialog must not count as a click on a new button in the same
        // place.
        if (state != run.lastState || question != run.lastQuestion) run.view.pressed = -1;
        run.lastState = state;
        run.lastQuestion = question;
        run.view.state = state;
        run.view.question = question;
        // The text is a plain character buffer shared with the worker, so it is copied only when
        // the state or question loaded above calls for it, not on every pass.
        if (question >= 3 || state == stateInstalling) {
            run.view.text.assign(p.text, strnlen(p.text, sizeof p.text));
            run.view.failCode = p.failCode.load();
        }
        run.installStep();
        run.view.bytesDone = p.bytesDone.load();
        run.view.bytesTotal = p.bytesTotal.load();
        run.view.freeMb = p.freeMb.load();
        run.view.trimmedMb = p.trimmedMb.load();

        SDL_Event e;
        while (SDL_PollEvent(&e)) run.handle(e, w, h);

        Progress& now = *run.progress;  // a retry may have replaced it
        int current = now.state.load();
        // When there was something to download, the finished bar stays until more than 600 ms
        // after the worker's start: done at 250 ms, it still shows for about 350 ms. With nothing
        // to download the screen ends at once.
        if (current == stateDone && (clock::ticks() - t1 > 600 || now.bytesTotal.load() == 0)) break;
        if (current == stateStopped) {
            if (!run.view.picturesFromBefore || now.quit.load()) setQuitFlag();
            // Without a word the window would just vanish (no console on a player's machine).
            if (std::string notice = stopNotice(now); !notice.empty()) {
                std::fprintf(stderr, "%s\n", notice.c_str());
                SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Torvanex", notice.c_str(), window);
            }
            break;
        }
        if (run.playerQuit) break;

        if (renderer) {
            SDL_GetRendererOutputSize(renderer, &w, &h);
            paintLoadingScreen(renderer, w, h, run.view, large, medium, small);
            SDL_RenderPresent(renderer);
        }
        // Without vsync nothing else slows the loop; 16 ms holds it to about 60 passes a second.
        if (!renderer || !vsync) clock::delay(16);
    }

    // The loop no longer takes input, so an open question is declined here; a worker waiting for
    // the answer would otherwise hold up the join.
    if (run.playerQuit && run.progress->question.load() != 0) run.progress->question = answerNotNow;
    // The worker uses the record that run owns, and destroying a std::thread that is still
    // joinable ends the process.
    if (run.worker.joinable()) run.worker.join();
    log("loading screen: %.1f s, %lld of %lld bytes", (clock::ticks() - t0) / 1000.0,
        static_cast<long long>(run.progress->bytesDone.load()), static_cast<long long>(run.progress->bytesTotal.load()));
    if (large) TTF_CloseFont(large);
    if (medium) TTF_CloseFont(medium);
    if (small) TTF_CloseFont(small);
    if (renderer) SDL_DestroyRenderer(renderer);
    setLoadingBackground("");
    if (window) SDL_DestroyWindow(window);
}

}  // namespace kovrane::phone
