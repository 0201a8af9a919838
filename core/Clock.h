#pragma once
#include <atomic>
#include <cstdint>

// Every timer of the client reads time here: SDL ticks, the performance counter
// and sleeps. Tests swap in a driven clock so timers run without waiting.
namespace kovrane::clock {

uint32_t ticks();               // milliseconds, like SDL_GetTicks
uint64_t counter();             // like SDL_GetPerformanceCounter
uint64_t frequency();           // counts per second
void delay(uint32_t ms);        // like SDL_Delay
double seconds();               // counter() / frequency()

// A clock that moves only when told to. delay() advances it instead of sleeping.
// Atomic, so a test's server thread may move it while the code under test reads it.
struct Driven {
    std::atomic<uint64_t> nanos{0};
    void advanceMs(double ms) { nanos.fetch_add(static_cast<uint64_t>(ms * 1e6)); }
};

// Installs a driven clock for the whole process (nullptr restores the real one).
void drive(Driven* driven);
Driven* driven();

}  // namespace kovrane::clock
