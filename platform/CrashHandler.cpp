#include "platform/CrashHandler.h"

#include <atomic>
#include <cerrno>
#include <csetjmp>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <link.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>
#include <unwind.h>

namespace kovrane::platform {
namespace {

constexpr int fatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

struct Module {
    char name[128];
    uintptr_t base;   // load bias: address minus base is the address the linker gave
    uintptr_t start;  // lowest and highest address of its loaded segments
    uintptr_t end;
};

struct ModuleTable {
    Module modules[256];
    int count;
    uintptr_t programBase;
};

// Two tables: a new one is filled while a fault on another thread may still read the old.
ModuleTable g_tables[2];
std::atomic<int> g_currentTable{-1};

std::atomic<FaultHandler> g_handler{nullptr};
std::atomic<int> g_exitCode{1};
std::atomic<pid_t> g_reportingThread{0};

// Big enough for the handler, the unwinder and its frame text; a stack overflow
// leaves no room on the thread's own stack.
alignas(16) char g_altStack[64 * 1024];

void copyName(char (&to)[128], const char* path) {
    const char* slash = std::strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    size_t n = std::strlen(name);
    if (n >= sizeof to) n = sizeof to - 1;
    std::memcpy(to, name, n);
    to[n] = '\0';
}

int addModule(dl_phdr_info* info, size_t, void* data) {
    auto* table = static_cast<ModuleTable*>(data);
    if (table->count >= static_cast<int>(sizeof table->modules / sizeof table->modules[0])) return 1;
    Module& m = table->modules[table->count];
    uintptr_t low = UINTPTR_MAX, high = 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD) continue;
        uintptr_t from = info->dlpi_addr + ph.p_vaddr;
        if (from < low) low = from;
        if (from + ph.p_memsz > high) high = from + ph.p_memsz;
    }
    if (low >= high) return 0;
    m.base = info->dlpi_addr;
    m.start = low;
    m.end = high;
    if (table->count == 0) {
        // The program itself comes first, without a name of its own.
        char exe[1024];
        ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
        exe[n > 0 ? n : 0] = '\0';
        copyName(m.name, n > 0 ? exe : "?");
        table->programBase = m.base;
    } else {
        copyName(m.name, info->dlpi_name && *info->dlpi_name ? info->dlpi_name : "?");
    }
    ++table->count;
    return 0;
}

const Module* findModule(uintptr_t address) {
    int current = g_currentTable.load();
    if (current < 0) return nullptr;
    const ModuleTable& table = g_tables[current];
    for (int i = 0; i < table.count; ++i) {
        const Module& m = table.modules[i];
        if (address >= m.start && address < m.end) return &m;
    }
    return nullptr;
}

struct Walk {
    uintptr_t faultIp;
    bool reached;
    int skipped;
    FaultInfo* fault;
};

// The walk starts inside this handler; frames are kept from the faulting instruction on.
_Unwind_Reason_Code takeFrame(_Unwind_Context* context, void* data) {
    auto* walk = static_cast<Walk*>(data);
    int beforeInstruction = 0;
    auto ip = static_cast<uintptr_t>(_Unwind_GetIPInfo(context, &beforeInstruction));
    if (!walk->reached) {
        if (ip != walk->faultIp || ip == 0) return ++walk->skipped > 64 ? _URC_END_OF_STACK : _URC_NO_REASON;
        walk->reached = true;
    }
    if (ip == 0) return _URC_END_OF_STACK;
    FaultInfo& f = *walk->fault;
    f.frames[f.frameCount++] = ip;
    if (f.frameCount >= maxFaultFrames) return _URC_END_OF_STACK;
    // Outside every module the unwinder would read the code at ip to look for a
    // signal trampoline, and fault again on a wild jump.
    return findModule(ip) ? _URC_NO_REASON : _URC_END_OF_STACK;
}

_Unwind_Reason_Code ignoreFrame(_Unwind_Context*, void*) { return _URC_NO_REASON; }

uintptr_t instructionPointer(void* context) {
    if (!context) return 0;
    auto* uc = static_cast<ucontext_t*>(context);
#if defined(__x86_64__)
    return static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__i386__)
    return static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_EIP]);
#elif defined(__aarch64__)
    return static_cast<uintptr_t>(uc->uc_mcontext.pc);
#else
    (void)uc;
    return 0;
#endif
}

// One report at a time (g_reportingThread), so its state can live here, out of the
// way of the jump back from a fault inside the unwinder.
FaultInfo g_fault;
Walk g_walk;
sigjmp_buf g_walkEscape;
volatile sig_atomic_t g_walking = 0;

void onSignal(int signal, siginfo_t* info, void* context) {
    auto self = static_cast<pid_t>(::syscall(SYS_gettid));
    pid_t expected = 0;
    if (!g_reportingThread.compare_exchange_strong(expected, self)) {
        if (expected == self && g_walking) {
            // A broken stack made the unwinder fault: keep the frames found so far.
            g_walking = 0;
            siglongjmp(g_walkEscape, 1);
        }
        if (expected == self) ::_exit(g_exitCode.load());  // faulted again while reporting
        for (;;) ::pause();                                // the first thread ends the process
    }
    g_fault = FaultInfo{};
    g_fault.signal = signal;
    uintptr_t ip = instructionPointer(context);
    g_fault.address = ip != 0 ? ip : reinterpret_cast<uintptr_t>(info ? info->si_addr : nullptr);
    g_walk = Walk{ip, false, 0, &g_fault};
    // A jump outside every module leaves nothing the unwinder could read.
    if (ip != 0 && findModule(ip) && sigsetjmp(g_walkEscape, 0) == 0) {
        g_walking = 1;
        _Unwind_Backtrace(takeFrame, &g_walk);
    }
    g_walking = 0;
    if (!g_walk.reached && ip != 0) {
        g_fault.frameCount = 0;
        g_fault.frames[g_fault.frameCount++] = ip;
    }
    if (FaultHandler handler = g_handler.load()) handler(g_fault);
    ::_exit(g_exitCode.load());
}

void setActions() {
    struct sigaction action {};
    action.sa_sigaction = onSignal;
    sigemptyset(&action.sa_mask);
    // NODEFER: a fault inside the handler comes back to it and ends the process with the same code.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    for (int signal : fatalSignals) ::sigaction(signal, &action, nullptr);
}

}  // namespace

void captureModules() {
    int next = g_currentTable.load() == 0 ? 1 : 0;
    ModuleTable& table = g_tables[next];
    table.count = 0;
    table.programBase = 0;
    dl_iterate_phdr(addModule, &table);
    g_currentTable.store(next);
}

ModuleSpot moduleAt(uintptr_t address) {
    if (const Module* m = findModule(address)) return {m->name, m->base};
    return {"?", 0};
}

uintptr_t programBase() {
    int current = g_currentTable.load();
    return current >= 0 ? g_tables[current].programBase : 0;
}

bool installCrashHandler(FaultHandler handler, int exitCode) {
    g_exitCode.store(exitCode);
    g_handler.store(handler);
    stack_t stack {};
    stack.ss_sp = g_altStack;
    stack.ss_size = sizeof g_altStack;
    bool ok = ::sigaltstack(&stack, nullptr) == 0;
    captureModules();
    // The unwinder sets itself up on first use; that must not happen inside the handler.
    _Unwind_Backtrace(ignoreFrame, nullptr);
    setActions();
    return ok;
}

void reinstallCrashHandler() {
    if (!g_handler.load()) return;
    captureModules();
    setActions();
}

bool writeFileNow(const char* path, const char* data, size_t n) {
    char tmp[1100];
    size_t len = std::strlen(path);
    if (len + 5 > sizeof tmp) return false;
    std::memcpy(tmp, path, len);
    std::memcpy(tmp + len, ".tmp", 5);
    int fd = ::open(tmp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = true;
    while (n > 0 && ok) {
        ssize_t w = ::write(fd, data, n);
        if (w < 0 && errno == EINTR) continue;
        ok = w > 0;
        if (ok) {
            data += w;
            n -= static_cast<size_t>(w);
        }
    }
    ok = ::close(fd) == 0 && ok;
    if (ok) ok = ::rename(tmp, path) == 0;
    if (!ok) ::unlink(tmp);
    return ok;
}

void exitNow(int code) { ::_exit(code); }

}  // namespace kovrane::platform
