/*
 * Fills buffers from an installed source or else getrandom; the lock covers just the copying and
 * swapping of that source.
 */
#include "platform/Random.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <sys/random.h>

namespace kovrane {
namespace {
std::mutex g_sourceLock;
RandomSource g_source;

bool systemRandom(void* buffer, size_t n) {
    auto* p = static_cast<unsigned char*>(buffer);
    size_t done = 0;
    while (done < n) {
        ssize_t got = ::getrandom(p + done, n - done, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // getrandom may return fewer bytes than asked, so the loop asks for the rest.
        done += static_cast<size_t>(got);
    }
    return true;
}
}  // namespace

void setRandomSource(RandomSource source) {
    std::lock_guard<std::mutex> lock(g_sourceLock);
    g_source = std::move(source);
}

bool randomBytes(void* buffer, size_t n) {
    if (n == 0) return true;
    RandomSource source;
    {
        std::lock_guard<std::mutex> lock(g_sourceLock);
        // Calling a copy outside the lock lets the source itself call setRandomSource without
        // deadlock.
        source = g_source;
    }
    bool ok = source ? source(buffer, n) : systemRandom(buffer, n);
    if (!ok) std::memset(buffer, 0, n);
    return ok;
}

}  // namespace kovrane
