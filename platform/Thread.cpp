#include "platform/Thread.h"

#include <csignal>
#include <cstdlib>
#include <new>

namespace kovrane::platform {
namespace {

// As big as the main thread's: the handler, the unwinder and the report text run on it.
constexpr size_t signalStackBytes = 64 * 1024;

struct ThreadSignalStack {
    void* memory = nullptr;
    ~ThreadSignalStack() {
        if (!memory) return;
        // Off before the memory goes, so a late signal never lands on freed memory.
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        ::sigaltstack(&off, nullptr);
        std::free(memory);
    }
};

}  // namespace

bool ensureSignalStack() {
    stack_t current{};
    if (::sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)) return true;
    thread_local ThreadSignalStack owned;
    if (owned.memory) return false;  // set once and later turned off by someone else: leave it
    size_t size = signalStackBytes < static_cast<size_t>(SIGSTKSZ) ? static_cast<size_t>(SIGSTKSZ) : signalStackBytes;
    void* memory = std::malloc(size);
    if (!memory) return false;
    stack_t stack{};
    stack.ss_sp = memory;
    stack.ss_size = size;
    if (::sigaltstack(&stack, nullptr) != 0) {
        std::free(memory);
        return false;
    }
    owned.memory = memory;
    return true;
}

}  // namespace kovrane::platform
