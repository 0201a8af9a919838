/*
 * Runs background fetches one at a time: push enters an item in the queue and the name set under
 * one lock, and a single detached worker takes items from the front and calls the work callback
 * with the lock released. A name stays in the set until its callback returns or clear drops it,
 * which is how repeats are refused. SingleFlight shares no state with the queue; it makes callers
 * of a key wait for the one already fetching it.
 */
#include "content/FetchQueue.h"

#include "platform/Thread.h"

#include <system_error>
#include <thread>

namespace kovrane::phone {

bool FetchQueue::push(const std::string& item) {
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (stopping_ || !queued_.insert(item).second) return false;
        items_.push_back(item);
        if (!started_) {
            // The worker runs until the process ends or stop() is called; this object
            // is never destroyed while it may run.
            try {
                platform::startThread(&FetchQueue::run, this).detach();
                started_ = true;
            } catch (const std::system_error&) {
                // No thread now: the items wait, and the next push tries again.
            }
        }
    }
    wake_.notify_one();
    return true;
}

void FetchQueue::run() {
    std::unique_lock<std::mutex> hold(lock_);
    while (true) {
        wake_.wait(hold, [this] { return stopping_ || !items_.empty(); });
        if (stopping_) break;
        std::string item = std::move(items_.front());
        items_.pop_front();
        busy_ = true;
        // The callback runs unlocked so that push, clear and the queries don't block behind a long
        // fetch.
        hold.unlock();
        work_(item);
        hold.lock();
        queued_.erase(item);
        busy_ = false;
        idle_.notify_all();
    }
    started_ = false;
    idle_.notify_all();
}

bool FetchQueue::stop(std::chrono::milliseconds wait) {
    std::unique_lock<std::mutex> hold(lock_);
    stopping_ = true;
    wake_.notify_all();
    // Items still queued don't count here: stop leaves them in the queue and waits for busy_
    // alone.
    return idle_.wait_for(hold, wait, [this] { return !busy_; });
}

bool FetchQueue::waitIdle(std::chrono::milliseconds wait) {
    std::unique_lock<std::mutex> hold(lock_);
    return idle_.wait_for(hold, wait, [this] { return !busy_ && items_.empty(); });
}

void FetchQueue::clear() {
    std::lock_guard<std::mutex> hold(lock_);
    // The names must go too, or push would refuse these items from then on.
    for (const std::string& item : items_) queued_.erase(item);
    items_.clear();
}

size_t FetchQueue::size() {
    std::lock_guard<std::mutex> hold(lock_);
    return items_.size();
}

bool FetchQueue::busy() {
    std::lock_guard<std::mutex> hold(lock_);
    return busy_;
}

bool FetchQueue::started() {
    std::lock_guard<std::mutex> hold(lock_);
    return started_;
}

bool SingleFlight::run(const std::string& key, const std::function<void()>& fetch) {
    {
        std::unique_lock<std::mutex> hold(lock_);
        if (inFlight_.count(key)) {
            done_.wait(hold, [&] { return inFlight_.count(key) == 0; });
            return false;
        }
        inFlight_.insert(key);
    }
    // The destructor frees the key even if fetch throws; otherwise waiters on it would sleep
    // forever.
    struct Release {
        SingleFlight& s;
        const std::string& key;
        ~Release() {
            {
                std::lock_guard<std::mutex> hold(s.lock_);
                s.inFlight_.erase(key);
            }
            s.done_.notify_all();
        }
    } release{*this, key};
    fetch();
    return true;
}

}  // namespace kovrane::phone
