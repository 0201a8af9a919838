#pragma once
// Threads of the client. Each gets a signal stack of its own, so that a stack
// overflow on it still reaches the crash handler instead of killing the process
// without a report.

#include <functional>
#include <thread>
#include <type_traits>
#include <utility>

namespace kovrane::platform {

// Gives the calling thread an alternate signal stack, kept until the thread ends;
// a thread that already has one keeps it. False when none could be set.
bool ensureSignalStack();

// std::thread with the same arguments; the body first sets up its signal stack.
template <class F, class... Args>
std::thread startThread(F&& f, Args&&... args) {
    return std::thread(
        [](std::decay_t<F> body, std::decay_t<Args>... values) {
            ensureSignalStack();
            std::invoke(std::move(body), std::move(values)...);
        },
        std::forward<F>(f), std::forward<Args>(args)...);
}

}  // namespace kovrane::platform
