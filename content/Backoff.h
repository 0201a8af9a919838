#pragma once
// Asking again for a download that failed. Each failure in a row doubles the wait before the next ask, from
// the look-again's 5 s up to 5 minutes, less up to a quarter drawn at random so that clients failed by one
// server do not come back together. A listing that names another copy than the one that failed asks at once;
// a success ends the run. The failure is named once per run.

#include "content/LocalCopies.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace kovrane::phone {

inline constexpr uint32_t firstRetryMs = 5000;
inline constexpr uint32_t retryCapMs = 300000;

// The wait after the failures-th failure in a row (1 and up); draw, in [0, 1), takes off up to a quarter.
uint32_t askAgainDelayMs(uint32_t failures, double draw);

// A run of failures of one download: for which copy (the listing's size and time), how many, when the
// last one was and how long to wait after it.
struct FailRun {
    ListingEntry copy;
    uint32_t failures = 0;
    uint32_t lastMs = 0;
    uint32_t waitMs = 0;
};
// Whether an ask for `copy` at `now` may go out: another copy than the failed one, or the wait is over.
bool askDue(const FailRun& run, const ListingEntry& copy, uint32_t now);
// The run after a failure for `copy` at `now`; a failure for another copy begins a new run.
FailRun afterFailure(const FailRun& run, const ListingEntry& copy, uint32_t now, double draw);

// The keys of the downloads under one run each: a single file, a folder's pack.
std::string fileKey(const std::string& name);
std::string packKey(const std::string& folder);
// A folder's pack as one copy: another listing of the folder is another pack.
struct Listing;
ListingEntry packCopy(const Listing& listing);

// The failure runs of this run's downloads, by key; any thread. The clock is clock::ticks.
class FailedAsks {
public:
    bool due(const std::string& key, const ListingEntry& copy);
    // Notes a failure; true when it begins a run (it is to be named).
    bool failed(const std::string& key, const ListingEntry& copy);
    void succeeded(const std::string& key);
    void clear();
    // Tests: where the draws come from (nullptr: the process's random source).
    void setDraw(std::function<double()> draw);

private:
    std::mutex lock_;
    NameMap<FailRun> runs_;
    std::function<double()> draw_;
};
FailedAsks& failedAsks();

}  // namespace kovrane::phone
