// Preloaded into the client by bench/hunt_soak.sh: the time from one presented frame to the next,
// kept in a histogram of 0.1 ms steps; once a minute a line "SECONDS FRAMES P50_MS P99_MS MAX_MS"
// goes to the file named by KOVRANE_FRAME_TIMES and the histogram starts again.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

enum { kBins = 20000 };  // 0.1 ms steps up to 2 s; longer gaps land in the last
static unsigned counts[kBins];
static unsigned frames;
static double maxMs, lastPresent, startedAt, lastReport;

static double nowS(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static double quantileMs(double q) {
    unsigned want = (unsigned)(q * frames), seen = 0;
    for (int i = 0; i < kBins; ++i) {
        seen += counts[i];
        if (seen > want) return (i + 1) * 0.1;
    }
    return maxMs;
}

static void report(double now) {
    const char* path = getenv("KOVRANE_FRAME_TIMES");
    FILE* f = path && *path ? fopen(path, "a") : NULL;
    if (f) {
        fprintf(f, "%.0f %u %.1f %.1f %.1f\n", now - startedAt, frames, quantileMs(0.5), quantileMs(0.99), maxMs);
        fclose(f);
    }
    memset(counts, 0, sizeof counts);
    frames = 0;
    maxMs = 0;
    lastReport = now;
}

void SDL_RenderPresent(void* renderer) {
    static void (*real)(void*);
    if (!real) *(void**)&real = dlsym(RTLD_NEXT, "SDL_RenderPresent");
    real(renderer);
    const double now = nowS();
    if (startedAt == 0) startedAt = lastReport = now;
    if (lastPresent > 0) {
        const double ms = (now - lastPresent) * 1000.0;
        int bin = (int)(ms * 10.0);
        counts[bin < kBins ? bin : kBins - 1]++;
        ++frames;
        if (ms > maxMs) maxMs = ms;
    }
    lastPresent = now;
    if (now - lastReport >= 60.0) report(now);
}
