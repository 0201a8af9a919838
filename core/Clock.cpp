/*
 * Takes each time reading and sleep from an installed driven clock or, without one, from SDL. The
 * atomic pointer is read anew in each call and owns nothing, so a Driven must outlive its use.
 */
#include "core/Clock.h"

#include <SDL.h>

#include <atomic>

namespace kovrane::clock {
namespace {
std::atomic<Driven*> g_driven{nullptr};
}

void drive(Driven* d) { g_driven.store(d); }
Driven* driven() { return g_driven.load(); }

uint32_t ticks() {
    if (Driven* d = g_driven.load()) return static_cast<uint32_t>(d->nanos / 1000000u);
    return SDL_GetTicks();
}

uint64_t counter() {
    if (Driven* d = g_driven.load()) return d->nanos;
    return SDL_GetPerformanceCounter();
}

uint64_t frequency() {
    // Matches counter(), which then counts nanoseconds.
    if (g_driven.load()) return 1000000000ull;
    return SDL_GetPerformanceFrequency();
}

double seconds() { return static_cast<double>(counter()) / static_cast<double>(frequency()); }

void delay(uint32_t ms) {
    if (Driven* d = g_driven.load()) {
        d->advanceMs(ms);
        return;
    }
    SDL_Delay(ms);
}

}  // namespace kovrane::clock
