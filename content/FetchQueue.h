#pragma once
// The fetch worker's queue and the single-flight keys, on their own so they can
// be tested (and run under ThreadSanitizer) without a server.

#include "content/LocalCopies.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

namespace kovrane::phone {

// First in, first out, with the set of items queued or being worked on: an item
// is never in the queue twice at once, and may be queued again once it is done.
// One detached thread works the items; it starts with the first item.
class FetchQueue {
public:
    using Work = std::function<void(const std::string& item)>;
    explicit FetchQueue(Work work) : work_(std::move(work)) {}
    FetchQueue(const FetchQueue&) = delete;
    FetchQueue& operator=(const FetchQueue&) = delete;

    // False when the item is queued or under way already (nothing is added).
    bool push(const std::string& item);
    // The worker takes no further item; waits up to `wait` for the one under way.
    // True when the worker is out of the work callback by then.
    bool stop(std::chrono::milliseconds wait);
    // True once nothing is queued or under way (waits up to `wait`).
    bool waitIdle(std::chrono::milliseconds wait);
    // Forgets what is queued (not what is under way).
    void clear();
    size_t size();
    bool busy();  // the worker is inside an item
    bool started();

private:
    void run();
    Work work_;
    std::mutex lock_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::string> items_;
    NameSet queued_;
    bool started_ = false;
    bool stopping_ = false;
    bool busy_ = false;
};

// One fetch per key at a time: the first caller of a key runs it, callers of the
// same key meanwhile wait for it to end and run nothing (they look at the copy again).
class SingleFlight {
public:
    // True when this call ran fetch, false when it waited for another's.
    bool run(const std::string& key, const std::function<void()>& fetch);

private:
    std::mutex lock_;
    std::condition_variable done_;
    NameSet inFlight_;
};

}  // namespace kovrane::phone
