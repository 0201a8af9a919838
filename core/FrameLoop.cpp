/*
 * Runs the frame loop until quitRequested: each pass handles events, updates by a smoothed step,
 * pumps the assets, renders if something changed, and then measures itself. The pace comes from a
 * present that waits for the display, from a deadline kept before the render, or from a sleep
 * after it. Waits and screenshot time are taken out of a pass's duration, so the stall and fps
 * lines report work only. Events handled during the sleep after a render are charged to the next
 * pass.
 */
#include "content/Content.h"
#include "control/PathStats.h"
#include "core/Clock.h"
#include "core/CrashReport.h"
#include "core/FrameClock.h"
#include "core/Game.h"
#include "core/Log.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace kovrane {

namespace {
// The counters are unsigned, so to must not lie before from: the difference would wrap to a huge
// value.
double msBetween(uint64_t from, uint64_t to, double freq) { return static_cast<double>(to - from) * 1000.0 / freq; }

// Events after which the window may no longer show the last present (shown again, exposed, resized,
// the device's textures lost): the next frame is drawn whatever it records.
bool windowMayHaveLost(const SDL_Event& event) {
    return event.type == SDL_WINDOWEVENT || event.type == SDL_RENDER_TARGETS_RESET ||
           event.type == SDL_RENDER_DEVICE_RESET;
}

// The poll in run and the wait in waitUntil both take their events through here, so a lost window
// picture is noticed whichever of them got the event.
void takeEvent(Game& g, const SDL_Event& event) {
    if (windowMayHaveLost(event)) g.shownFrame.valid = false;
    g.handleEvent(event);
}

// SDL waits for events in one call of the window system's own on real displays; the dummy and
// offscreen drivers have none, and SDL_WaitEventTimeout wakes every millisecond to poll them.
bool eventsWakeTheWait() {
    // The driver name is null while SDL video is not initialised; the wait then uses the plain
    // delay.
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
}

// Sleeps until the counter reaches deadline. With takeEvents (only between a frame's render and the
// next frame's update) events that come meanwhile are handled as they come, as the next frame's poll
// would have handled them; returns the ms spent on them.
double waitUntil(Game& g, uint64_t deadline, bool takeEvents) {
    const double freq = static_cast<double>(clock::frequency());
    double handledMs = 0;
    // The counter is read again after every wake, so an event that ends a wait early only leads to
    // a shorter second wait. A quit request does not cut the wait short.
    for (uint64_t now = clock::counter(); now < deadline; now = clock::counter()) {
        if (clock::Driven* driven = clock::driven()) {
            driven->nanos.fetch_add(deadline - now);  // a driven clock counts nanoseconds
            continue;
        }
        // Rounded up and at least 1: a rest of 0.2 ms cut down to 0 would make this loop spin. The
        // wake may therefore come up to about a millisecond late.
        const auto ms = static_cast<uint32_t>(std::max(1.0, std::ceil(msBetween(now, deadline, freq))));
        if (!takeEvents || !eventsWakeTheWait()) {
            clock::delay(ms);
            continue;
        }
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, static_cast<int>(ms))) {
            const uint64_t h0 = clock::counter();
            // The first event is already off the queue; the poll then drains the others, so one
            // wake handles them together.
            takeEvent(g, event);
            while (SDL_PollEvent(&event)) takeEvent(g, event);
            handledMs += msBetween(h0, clock::counter(), freq);
        }
    }
    return handledMs;
}
}  // namespace

void Game::run() {
    const double freq = static_cast<double>(clock::frequency());
    uint64_t previousStart = clock::counter();
    StepClock stepClock;
    VsyncCheck vsyncCheck;
    uint64_t lastPresent = 0;
    bool presentedLast = false;  // the last frame presented, and no sleep of the loop's own came after
    double handledMs = 0;  // events handled while waiting count with the next frame's events
    int frame = 0;
    int refreshRate = 0;
    // The phone counters are read as running totals: each pass subtracts the reading taken at the
    // end of the pass before.
    phone::Stats baseline = phone::takeStats();
    uint64_t busyStart = clock::counter();

    while (!quitRequested) {
        CrashReport::heartbeat();

        uint64_t t0 = clock::counter();
        SDL_Event event;
        while (SDL_PollEvent(&event)) takeEvent(*this, event);
        uint64_t t1 = clock::counter();
        // Events handled while the last frame slept belong to this frame's work.
        const double carriedMs = handledMs;
        // carriedMs is kept apart because handledMs is cleared here and filled again by this
        // pass's own sleep, while the sum for busy at the end still needs the old value.
        double eventsMs = msBetween(t0, t1, freq) + carriedMs;
        handledMs = 0;

        // Measured from the end of one poll to the end of the next, so u spans a whole pass with
        // its sleeps.
        float u = static_cast<float>(static_cast<double>(t1 - previousStart) / freq);
        previousStart = t1;
        // Read on the first frame and every 120 frames after, since the window can move to another
        // display. 0 means the rate is unknown: it does not count as above 60 here, and the sleep
        // after the render then assumes 60.
        if (frame % 120 == 0) {
            SDL_DisplayMode mode;
            int index = window ? SDL_GetWindowDisplayIndex(window) : -1;
            refreshRate = (index >= 0 && SDL_GetWindowDisplayMode(window, &mode) == 0) ? mode.refresh_rate : 0;
        }
        ++frame;
        float step = stepClock.advance(u);

        frameProfile.mark = clock::counter();
        uint64_t u0 = frameProfile.mark;
        update(step);
        double updateMs = msBetween(u0, clock::counter(), freq);
        frameProfile.lap(0);

        uint64_t p0 = clock::counter();
        assets.pump(3.0);
        double pumpMs = msBetween(p0, clock::counter(), freq);
        frameProfile.lap(1);

        double waitMs = 0;
        bool saver = options.saver || saverDue();
        // Displays faster than 60 Hz, the saver and presents that do not wait for the display are
        // paced here, 60 or 30 frames a second.
        const bool paced = vsyncOn && (refreshRate > 60 || saver || !vsyncCheck.blocks);
        if (paced) {
            double period = saver ? 1.0 / 30.0 : 1.0 / 60.0;
            uint64_t w0 = clock::counter();
            double nowS = clock::seconds();
            // Starts the deadlines afresh when pacing has just begun or the loop is more than one
            // period late. At 60 frames a second, 10 ms late keeps the old rhythm and shortens the
            // next wait; 20 ms late starts from now, so missed frames are not made up in a burst.
            if (frameDeadline <= 0 || nowS - frameDeadline > period) frameDeadline = nowS;
            // Events are left in the queue here: the update has already run, and handling them now
            // would change the state between it and the render.
            waitUntil(*this, static_cast<uint64_t>(std::ceil(frameDeadline * freq)), false);
            frameDeadline += period;
            waitMs += msBetween(w0, clock::counter(), freq);
        } else {
            // Makes the next paced frame start from its own time instead of an old deadline.
            frameDeadline = 0;
        }

        frameProfile.mark = clock::counter();
        uint64_t r0 = frameProfile.mark;
        const bool presented = renderIfChanged();
        uint64_t r1 = clock::counter();
        float renderMs = static_cast<float>(msBetween(r0, r1, freq));
        // A gap counts only between two presents in a row without pacing. A sleep of the loop's
        // own would lengthen it and hide that presents return at once.
        if (presented && vsyncOn && !paced) {
            if (presentedLast) vsyncCheck.notePresentGap(msBetween(lastPresent, r1, freq));
            lastPresent = r1;
        }
        presentedLast = presented && vsyncOn && !paced;

        if (fpsLog) {
            fpsStats.renderSumMs += renderMs;
            fpsStats.renderMaxMs = std::max(fpsStats.renderMaxMs, renderMs);
            ++fpsStats.frames;
            // A line comes after 120 frames, or sooner when their renders add up to more than 2000
            // ms. It has to be logged before the sums are cleared; runMaxMs and stallCount are
            // kept for the whole run.
            if (fpsStats.renderSumMs > 2000.0f || fpsStats.frames >= 120) {
                logFpsLine();
                fpsStats = {};
                combat.auraStats = {};
                loopMaxMs = 0;
                std::fill(std::begin(frameProfile.ms), std::end(frameProfile.ms), 0.0);
            }
        }

        if (!vsyncOn || (!presented && !paced)) {
            // Without vsync, or with no present that waited for the display: sleep out the frame,
            // with vsync one refresh from the frame's start.
            uint64_t s0 = clock::counter(), until = s0;
            // Counted from t1, so the work already done shortens the sleep: at 60 Hz a pass that
            // took 6 ms sleeps about 10.7 ms, and one that took 20 ms does not sleep.
            if (vsyncOn)
                until = t1 + static_cast<uint64_t>(freq / (refreshRate > 0 ? refreshRate : 60));
            else if (int sleepMs = noVsyncSleepMs(renderMs, options.saver); sleepMs > 0)
                until = s0 + static_cast<uint64_t>(sleepMs * freq / 1000.0);
            if (until > s0) {
                handledMs += waitUntil(*this, until, true);
                waitMs += msBetween(s0, clock::counter(), freq);
            }
            presentedLast = false;
        }

        uint64_t end = clock::counter();
        // waitMs holds the whole sleep, including events handled in it, and those come back
        // through carriedMs one pass later. A 10 ms sleep with 3 ms of events takes 10 ms off this
        // pass and adds 3 ms to the next.
        double busy = msBetween(busyStart, end, freq) - waitMs - shotMs + carriedMs;
        shotMs = 0;
        busyStart = end;
        loopMaxMs = std::max(loopMaxMs, busy);
        runMaxMs = std::max(runMaxMs, busy);

        phone::Stats stats = phone::takeStats();
        if (busy >= stallMs) {
            ++stallCount;
            // The order has to match the words in logStallLine. The last file is passed on only if
            // the main thread asked for something in this pass; otherwise it would name an older
            // request.
            double phases[4] = {eventsMs, updateMs, pumpMs, static_cast<double>(renderMs)};
            logStallLine(busy, phases, stats.mainThreadAsks - baseline.mainThreadAsks,
                         stats.mainThreadMs - baseline.mainThreadMs,
                         stats.mainThreadAsks != baseline.mainThreadAsks ? stats.lastFile : std::string());
        }
        baseline = stats;
        // Cleared at the end of each pass, so a stall line shows the way-finding of its own pass.
        pathStats::frameMs = 0;
        pathStats::frameNodes = 0;
    }
    std::fflush(stdout);
}

void Game::logFpsLine() {
    // At least 1, as the averages divide by it. The entries of p are the lap numbers of
    // frameProfile, 0 for the update and 1 for the pump, so a new lap in between shifts the words
    // of the format.
    int n = std::max(1, fpsStats.frames);
    const double* p = frameProfile.ms;
    phone::Stats stats = phone::takeStats();
    logfCut(1000,
            "[fps] frame avg %.2f ms, max %.2f ms, vsync %d, %dx%d | per frame ms: update %.2f pump %.2f ground %.2f "
            "chars %.2f draw %.2f names %.2f fx %.2f hud %.2f present %.2f | %d textures %lld MB, %zu entities, %d "
            "items | layers held %lld skipped %lld in %d frames, waiting %lld | fit %d made, %lld KB, %.0f ms | aura "
            "%.3f ms (max %.2f), %.1f drawn, %.2f built | loop max %.0f ms (run %.0f, %d stalls), net %.1f MB %d "
            "asks, main thread %d asks %.0f ms",
            fpsStats.renderSumMs / n, fpsStats.renderMaxMs, vsyncOn ? 1 : 0, windowW, windowH, p[0] / n, p[1] / n,
            p[2] / n, p[3] / n, p[4] / n, p[5] / n, p[6] / n, p[7] / n, p[8] / n, assets.textureCount(),
            assets.bytesInUse >> 20, entities.size(), world.worldStats.drawItems, world.worldStats.layersHeld,
            world.worldStats.layersSkipped, world.worldStats.skipFrames, world.worldStats.layersWaiting, assets.fitMade,
            assets.fitBytes() / 1024, assets.fitMicros / 1000.0, combat.auraStats.sumMs / n, combat.auraStats.maxMs,
            static_cast<double>(combat.auraStats.drawn) / n, static_cast<double>(combat.auraStats.built) / n, loopMaxMs, runMaxMs,
            stallCount, static_cast<double>(stats.bytesReceived) / (1 << 20), stats.asks, stats.mainThreadAsks,
            stats.mainThreadMs);
}

void Game::logStallLine(double busyMs, const double phaseMs[4], int mainAsks, double mainMs,
                        const std::string& lastFile) {
    // A temporary string from cleanForLog lives until the end of this whole call, so its c_str()
    // holds while the line is formatted.
    logfCut(600,
            "[stall] %.1fs: the loop took %.0f ms (events %.0f, update %.0f, pump %.0f, render %.0f; way-finding %.0f "
            "ms, %d nodes) | the main thread's network: %d asks, %.0f ms%s%s | screen %d, map %d, %d textures %lld MB",
            clock::ticks() / 1000.0, busyMs, phaseMs[0], phaseMs[1], phaseMs[2], phaseMs[3], pathStats::frameMs,
            pathStats::frameNodes, mainAsks, mainMs, lastFile.empty() ? "" : ", the last ",
            lastFile.empty() ? "" : cleanForLog(lastFile).c_str(), screen, world.map.mapId, assets.textureCount(),
            assets.bytesInUse >> 20);
}

// SDL_RenderReadPixels reads the current render target, so this belongs after the drawing and
// before the present. The text file is written even when the picture fails.
void Game::saveScreenshot() {
    ScopeTimer timer(&shotMs);
    if (SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, windowW, windowH, 32, SDL_PIXELFORMAT_ARGB8888)) {
        if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels, surface->pitch) == 0)
            IMG_SavePNG(surface, shotPath.c_str());
        SDL_FreeSurface(surface);
    } else {
        logf("the screenshot could not be taken: %s", SDL_GetError());
    }
    if (FILE* f = std::fopen((shotPath + ".txt").c_str(), "w")) {
        std::fprintf(f, "map %d animT %.2f animFrame %d animCells %d drawn %d noTex %d\n", world.map.mapId,
                     static_cast<double>(worldAnimTime), world.worldStats.animFrame, world.worldStats.animCells,
                     world.worldStats.drawnCells, world.worldStats.noTexCells);
        std::fprintf(f,
                     "layersHeld %lld layersSkipped %lld skipFrames %d layersWaiting %lld time %.1f textures %d "
                     "texMB %lld\n",
                     world.worldStats.layersHeld, world.worldStats.layersSkipped, world.worldStats.skipFrames, world.worldStats.layersWaiting,
                     static_cast<double>(now), assets.textureCount(), assets.bytesInUse >> 20);
        std::fclose(f);
    }
}

}  // namespace kovrane
