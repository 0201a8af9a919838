// The fake server's clock: the server's local wall time, which starts at --clock or at the machine's local time,
// runs on with the steady clock and is moved on by "/clock N" (seconds) in the chat, so tests need not wait for a day
// or a boss to pass. The days and the boss timers of the world are read from it. It stays within the years 1970 to
// 9999, the ones a day key YYYYMMDD names.

#include "FakeGame.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace fakegame {
namespace {

using Steady = std::chrono::steady_clock;

// Set by startClock before any connection is served.
int64_t g_startMs = 0;  // the server's local time when the clock was started
Steady::time_point g_steadyStart = Steady::now();
std::atomic<int64_t> g_movedMs{0};  // moved on by "/clock"

constexpr int64_t dayMs = 86400 * 1000LL;

constexpr int64_t floorDiv(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
constexpr int64_t daysFromCivil(int64_t y, int m, int d) {
    y -= m <= 2;
    const int64_t era = floorDiv(y, 400);
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(int64_t z, int64_t& y, int& m, int& d) {
    z += 719468;
    const int64_t era = floorDiv(z, 146097);
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = yoe + era * 400 + (m <= 2);
}

// The clock stays within the years a day key YYYYMMDD can name.
constexpr int64_t firstYear = 1970, lastYear = 9999;
constexpr int64_t clockEndMs = daysFromCivil(lastYear + 1, 1, 1) * dayMs;  // the first moment past the last year

int64_t clockAt(int64_t movedMs) {
    return g_startMs + std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now() - g_steadyStart).count() +
           movedMs;
}

int64_t machineLocalMs() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    const int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    return ms + static_cast<int64_t>(local.tm_gmtoff) * 1000;
}

}  // namespace

bool parseClockStart(const std::string& text, int64_t& localMs) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6) return false;
    if (y < firstYear || y > lastYear || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 ||
        mi > 59 || s < 0 || s > 59)
        return false;
    // A day the month does not have (February 31) comes back from the day count as another date.
    const int64_t days = daysFromCivil(y, mo, d);
    int64_t backY = 0;
    int backM = 0, backD = 0;
    civilFromDays(days, backY, backM, backD);
    if (backY != y || backM != mo || backD != d) return false;
    localMs = (days * 86400 + h * 3600 + mi * 60 + s) * 1000LL;
    return true;
}

void startClock(int64_t localMs) {
    g_steadyStart = Steady::now();
    g_startMs = localMs >= 0 ? localMs : machineLocalMs();
}

int64_t serverClockMs() { return clockAt(g_movedMs); }

bool moveClock(int64_t seconds) {
    if (seconds < 0) return false;
    int64_t moved = g_movedMs.load();
    do {
        if (seconds > (clockEndMs - 1 - clockAt(moved)) / 1000) return false;
    } while (!g_movedMs.compare_exchange_weak(moved, moved + seconds * 1000));
    return true;
}

int64_t serverDay(int64_t clockMs) { return floorDiv(clockMs, dayMs); }

uint32_t secondsToNextDay(int64_t clockMs) {
    const int64_t left = (serverDay(clockMs) + 1) * dayMs - clockMs;
    return static_cast<uint32_t>((left + 999) / 1000);
}

uint32_t dayKeyOf(int64_t day) {
    int64_t y = 0;
    int m = 0, d = 0;
    civilFromDays(day, y, m, d);
    return static_cast<uint32_t>(y * 10000 + m * 100 + d);
}

bool answerClockChat(const std::string& text) {
    if (text.rfind("/clock ", 0) != 0) return false;
    char* end = nullptr;
    errno = 0;
    const long long seconds = std::strtoll(text.c_str() + 7, &end, 10);
    // Past the last day the clock can name (or past what a number holds) is refused like a malformed number.
    if (end == text.c_str() + 7 || *end != '\0' || errno == ERANGE || !moveClock(seconds)) {
        logLine("event clock refused");
        return true;
    }
    logLine("event clock moved " + std::to_string(seconds) + " now " + std::to_string(serverClockMs() / 1000));
    return true;
}

}  // namespace fakegame
