#pragma once
#include <cstddef>
#include <cstdint>

// Fatal signals of the program (bad memory access, bad instruction, arithmetic
// fault, abort) reported from inside the signal handler, without the heap.
namespace kovrane::platform {

inline constexpr int maxFaultFrames = 32;

struct FaultInfo {
    int signal = 0;
    uintptr_t address = 0;  // the faulting instruction (the fault's data address when unknown)
    uintptr_t frames[maxFaultFrames] = {};  // the faulting instruction first, then return addresses
    int frameCount = 0;
};

// Runs on the faulting thread inside the signal handler: only the stack and
// async-signal-safe calls. A plain pointer because nothing may be built or copied there.
using FaultHandler = void (*)(const FaultInfo& fault);

// Alternate signal stack for the calling thread, module table, unwinder set-up,
// then the handler for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT.
// The process ends with exitCode after the handler (also when the handler itself faults).
bool installCrashHandler(FaultHandler handler, int exitCode);
// Sets the signal actions again (a library may have replaced them) and takes the
// module table anew; does nothing before installCrashHandler.
void reinstallCrashHandler();

// The loaded modules as they stand now, for moduleAt.
void captureModules();
struct ModuleSpot {
    const char* name;  // file name without its folder; "?" outside every module
    uintptr_t base;    // load address; 0 outside every module
};
// Async-signal-safe lookup in the table of captureModules.
ModuleSpot moduleAt(uintptr_t address);
// The program's own load address (0 before captureModules).
uintptr_t programBase();

// Writes a whole file with open, write, close and rename onto path; no heap.
bool writeFileNow(const char* path, const char* data, size_t n);
[[noreturn]] void exitNow(int code);

}  // namespace kovrane::platform
