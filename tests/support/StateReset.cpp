// The tests run in shards, many to a process and in any order, while the client keeps much of its
// state for the whole run: caches, switches, the content module, the HUD's layout. Before each test
// this puts all of that back as a fresh process has it, so no test sees what an earlier one left.

#include "assets/Draw.h"
#include "assets/GameData.h"
#include "assets/Picture.h"
#include "combat/HitFeel.h"
#include "content/Http.h"
#include "content/Module.h"
#include "content/OnDemand.h"
#include "content/UpdateList.h"
#include "core/Clock.h"
#include "core/CrashReport.h"
#include "core/DeviceId.h"
#include "core/Entry.h"
#include "core/Prefs.h"
#include "hud/HudLayout.h"
#include "hud/HudSolverMath.h"
#include "hud/ItemTiles.h"
#include "improve/RingGlow.h"
#include "sound/Audio.h"
#include "sound/Music.h"
#include "sound/WorldSounds.h"
#include "travel/Revive.h"
#include "ui/Kit.h"
#include "ui/Metrics.h"
#include "world/Looks.h"
#include "world/World.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

extern char** environ;

namespace kovrane::test {
namespace {

std::map<std::string, std::string> environment() {
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        const size_t eq = entry.find('=');
        if (eq != std::string::npos) vars[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    return vars;
}

std::string workingFolder() {
    char buffer[4096];
    return ::getcwd(buffer, sizeof buffer) ? buffer : "";
}

// What the process had before its first test; plain variables start from these again.
struct Start {
    std::map<std::string, std::string> env = environment();
    std::string cwd = workingFolder();
    std::string kit = kitName;
    int32_t width = ScreenMetrics::width, height = ScreenMetrics::height;
    int32_t safeLeft = ScreenMetrics::safeLeft, safeRight = ScreenMetrics::safeRight;
    float uiScale = ScreenMetrics::uiScale;
    uint8_t pc = pcLayout;
    bool trim = trimPictures.load(), fit = fitVariantsOn.load(), noHd = noHdLooks.load();
    bool ground = hdGround.load(), half = worldHdHalf.load();
};

void restoreEnvironment(const std::map<std::string, std::string>& start) {
    // Only what differs is touched: other threads may be reading the environment.
    for (const auto& [name, value] : environment())
        if (!start.count(name)) ::unsetenv(name.c_str());
    const auto now = environment();
    for (const auto& [name, value] : start) {
        auto it = now.find(name);
        if (it == now.end() || it->second != value) ::setenv(name.c_str(), value.c_str(), 1);
    }
}

void resetContentModule() {
    // An on-demand fetch still running from the test before would write into this test's folders.
    if (phone::fetchWorkerBusy()) {
        phone::requestCancel();
        phone::resetOnDemand();
        phone::waitFetchIdle(std::chrono::seconds(30));
    }
    phone::resetRun();
    phone::setRemoteContent(false);
    phone::setContentServer({}, 0, {});
    phone::module() = phone::ModuleState{};
    phone::resetUpdater();
}

class StateReset : public ::testing::EmptyTestEventListener {
    std::unique_ptr<Start> start_;

    void OnTestProgramStart(const ::testing::UnitTest&) override { start_ = std::make_unique<Start>(); }

    void OnTestStart(const ::testing::TestInfo&) override {
        const Start& s = *start_;
        restoreEnvironment(s.env);
        if (workingFolder() != s.cwd && ::chdir(s.cwd.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << s.cwd;
        clock::drive(nullptr);
        // The first heartbeat of a run reinstalls the crash handler; the paths come with install.
        CrashReport::lastBeat = 0;
        CrashReport::inBackground = 0;
        CrashReport::logTail.clear();
        CrashReport::crashPath[0] = '\0';
        CrashReport::hangPath[0] = '\0';

        resetContentModule();
        Audio::reset();
        // A test's frames leave the mixer shut (no device, no "[sound]" line in its log); the sound
        // tests open it themselves.
        Audio::openTried = true;
        localDateSource = systemLocalDate;
        soundRandom = std::rand;
        resetPrefsFolderForTest();
        resetDeviceIdForTest();

        ScreenMetrics::width = s.width;
        ScreenMetrics::height = s.height;
        ScreenMetrics::safeLeft = s.safeLeft;
        ScreenMetrics::safeRight = s.safeRight;
        ScreenMetrics::uiScale = s.uiScale;
        ScreenMetrics::unitsActive = 0;
        ScreenMetrics::scopeHead = nullptr;
        pcLayout = s.pc;
        pressNesting = 0;
        forgetRuneTextures();  // the ring's textures belonged to an earlier test's renderer
        ringGlowTargetOff = false;
        hud::resetLayoutState();
        hud::resetSolvers();
        hud::resetTileClasses();

        kitName = s.kit;
        trimPictures = s.trim;
        fitVariantsOn = s.fit;
        noHdLooks = s.noHd;
        hdGround = s.ground;
        worldHdHalf = s.half;
        drawDim = 1.0f;
        drawFade = 1.0f;
        geometryWatch = nullptr;
        geometryWatchContext = nullptr;
        drawingOwnLook = false;
        lookFrameStats = LookFrameStats{};
        HitFeel::resetUnit();
        resetIconLog();
        reviveAnchorY = -1;
        reviveAnchorTop = -1;

        // The window start-up and the screenshot fixtures set the scale quality; textures made later
        // would take it.
        SDL_ResetHints();
        // SDL's video start turns text input on; a closed chat or login field turns it off, and with it
        // the text events a later test would push.
        if (SDL_WasInit(SDL_INIT_VIDEO) && !SDL_IsTextInputActive()) SDL_StartTextInput();
        // Events pushed and not taken would reach the next test's handlers.
        if (SDL_WasInit(SDL_INIT_EVENTS)) SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
};

[[maybe_unused]] const bool installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new StateReset);
    return true;
}();

}  // namespace
}  // namespace kovrane::test
