/*
 * Spaces out repeated asks for downloads that failed. A caller asks FailedAsks::due before a
 * download and reports the outcome to failed or succeeded. Each key holds one FailRun, which
 * afterFailure lengthens and askDue compares with the clock, while succeeded drops it. The run
 * belongs to one copy, so a changed size or time in the listing lifts the wait at once. One mutex
 * guards both the runs and the source of draws.
 */
#include "content/Backoff.h"

#include "content/Listing.h"
#include "core/Clock.h"

#include <algorithm>
#include <random>

namespace kovrane::phone {

uint32_t askAgainDelayMs(uint32_t failures, double draw) {
    // The shift stops at 16 because shifting by the type's width or more is undefined, and a long
    // run would get there. The first failure gives 5000 ms and the sixth 160000; the seventh would
    // give 320000 and is held to 300000. A draw of 0.5 then takes an eighth off, leaving 262500.
    const uint32_t doublings = std::min<uint32_t>(failures > 0 ? failures - 1 : 0, 16);
    const uint64_t full = std::min<uint64_t>(uint64_t{firstRetryMs} << doublings, retryCapMs);
    const double cut = std::clamp(draw, 0.0, 1.0) * 0.25;
    return static_cast<uint32_t>(static_cast<double>(full) * (1.0 - cut));
}

bool askDue(const FailRun& run, const ListingEntry& copy, uint32_t now) {
    if (run.failures == 0 || run.copy.size != copy.size || run.copy.time != copy.time) return true;
    return now - run.lastMs >= run.waitMs;  // unsigned: right across the ticks' wrap
}

FailRun afterFailure(const FailRun& run, const ListingEntry& copy, uint32_t now, double draw) {
    FailRun next;
    next.copy = copy;
    // A default FailRun has no failures, so its empty copy never counts as the same one.
    const bool same = run.failures > 0 && run.copy.size == copy.size && run.copy.time == copy.time;
    next.failures = same ? run.failures + 1 : 1;
    next.lastMs = now;
    next.waitMs = askAgainDelayMs(next.failures, draw);
    return next;
}

std::string fileKey(const std::string& name) { return "f:" + name; }
std::string packKey(const std::string& folder) { return "p:" + folder; }

// The result only serves to be compared: the size field holds the listing's total and the time
// field a mix of its files, not a real time. For files of time 10, size 3 and then time 20, size
// 5, the mix is 73, then 73 * 31 + 145 = 2408. The sum is unsigned, so wrapping is well defined.
ListingEntry packCopy(const Listing& listing) {
    uint64_t mix = 0;
    for (const auto& [file, entry] : listing.files)
        mix = mix * 31 + static_cast<uint64_t>(entry.time) * 7 + static_cast<uint64_t>(entry.size);
    return ListingEntry{listing.total, static_cast<int64_t>(mix)};
}

bool FailedAsks::due(const std::string& key, const ListingEntry& copy) {
    std::lock_guard<std::mutex> hold(lock_);
    auto it = runs_.find(key);
    return it == runs_.end() || askDue(it->second, copy, clock::ticks());
}

bool FailedAsks::failed(const std::string& key, const ListingEntry& copy) {
    std::lock_guard<std::mutex> hold(lock_);
    double draw = 0;
    if (draw_) {
        // Called with the lock held, so a draw function must not call back into this object: the
        // mutex is not recursive.
        draw = draw_();
    } else {
        static std::mt19937 random{std::random_device{}()};
        draw = std::uniform_real_distribution<double>(0.0, 1.0)(random);
    }
    // An unknown key gets an empty run here, which afterFailure turns into a first failure, so the
    // caller is told to name it.
    FailRun& run = runs_[key];
    run = afterFailure(run, copy, clock::ticks(), draw);
    return run.failures == 1;
}

void FailedAsks::succeeded(const std::string& key) {
    std::lock_guard<std::mutex> hold(lock_);
    runs_.erase(key);
}

void FailedAsks::clear() {
    std::lock_guard<std::mutex> hold(lock_);
    runs_.clear();
}

void FailedAsks::setDraw(std::function<double()> draw) {
    std::lock_guard<std::mutex> hold(lock_);
    draw_ = std::move(draw);
}

FailedAsks& failedAsks() {
    static auto* asks = new FailedAsks;  // never destroyed: worker threads may use it at exit
    return *asks;
}

}  // namespace kovrane::phone
