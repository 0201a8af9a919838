/*
 * Crashes child processes on purpose and checks the report each leaves behind. runCrashing forks,
 * installs the reporting in the child and runs a faulting body there; the parent then collects the
 * exit status and the text of crash.txt, which parse turns into header values and frames. A
 * reported crash ends the child with code 3, so a plain death by signal means that the handler did
 * not run. The last test formats a made-up fault in the test process itself, without crashing.
 */
#include "core/CrashReport.h"
#include "platform/CrashHandler.h"
#include "platform/Files.h"
#include "platform/Thread.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace kovrane {
namespace {

// Stays 0; being volatile, it keeps the compiler from working out the results of the recursions
// below.
volatile int g_stop = 0;
volatile uintptr_t g_unmapped = 64;  // an unmapped page, not null; read at run time so the compiler cannot see it

// The addition after the call keeps it from being a tail call, so each level leaves a return
// address on the stack for the unwinder to find.
__attribute__((noinline)) int recurseThenFault(int depth) {
    if (depth == 0) {
        *reinterpret_cast<volatile int*>(g_unmapped) = 1;
        return 0;
    }
    return recurseThenFault(depth - 1) + g_stop;
}

// Each level takes at least 512 bytes and reads its pad after the inner call, so the frames cannot
// be folded into a loop. With g_stop at 0 it ends only when the stack is used up.
__attribute__((noinline)) int overflowStack(int depth) {
    volatile char pad[512];
    pad[depth % 512] = static_cast<char>(depth);
    if (g_stop) return pad[0];
    return overflowStack(depth + 1) + pad[(depth + 1) % 512];
}

#if defined(__x86_64__)
// Faults with the stack pointer on a block whose "return address" is 0x10: the unwinder
// itself faults when it tries to read the code there.
extern "C" void brokenStackFault(uintptr_t* stack);
// The first argument arrives in rdi and becomes the stack pointer. The unwind data describes a
// function just entered, with its return address at the top of the stack, so the unwinder takes
// that slot as the caller.
asm(R"(
    .text
    .globl brokenStackFault
    .type brokenStackFault, @function
brokenStackFault:
    .cfi_startproc
    mov %rdi, %rsp
    movl $1, 0x40
    .cfi_endproc
    .size brokenStackFault, .-brokenStackFault
)");
#endif

// The defaults stand when fork or waitpid fails; exited is then false and the tests stop at their
// first assertion.
struct ChildResult {
    bool exited = false;
    int code = -1;
    int signal = 0;
    std::string crashTxt;
    bool tmpLeft = false;
};

// Installs the real reporting in a child process and runs body there.
ChildResult runCrashing(const std::function<void()>& body) {
    // Made before the fork and so known to both processes. The child leaves through _exit, which
    // runs no destructors, so the folder is still there for the parent to read.
    test::TempDir dir;
    ChildResult r;
    pid_t child = ::fork();
    if (child == 0) {
        // Codes 90 (no change of folder) and 91 (the body returned without crashing) differ from
        // the 3 of a reported crash.
        if (!platform::changeDirectory(dir.path)) ::_exit(90);
        CrashReport::install();
        body();
        ::_exit(91);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return r;
    r.exited = WIFEXITED(status);
    // The exit code is defined only for a normal exit and the signal only for a death by signal.
    r.code = r.exited ? WEXITSTATUS(status) : -1;
    r.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    r.crashTxt = dir.read("crash.txt");
    r.tmpLeft = platform::fileExists(dir.file("crash.txt.tmp"));
    return r;
}

struct CrashFile {
    std::vector<std::string> head;  // the five header lines
    struct Frame {
        uint64_t address;
        std::string module;
        uint64_t offset;
    };
    std::vector<Frame> frames;
    uint64_t address = 0, exeOffset = 0;
    bool wellFormed = false;
};

// "0x" and lower-case hexadecimal digits without leading zeros; false otherwise.
bool readHex(const std::string& s, uint64_t& value) {
    // At most 16 digits follow the prefix, so the value fits 64 bits without overflow. A lone
    // "0x0" passes, while "0x01" is refused for its leading zero.
    if (s.size() < 3 || s.size() > 18 || s.compare(0, 2, "0x") != 0) return false;
    if (s.size() > 3 && s[2] == '0') return false;
    value = 0;
    for (size_t i = 2; i < s.size(); ++i) {
        char c = s[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
        value = value * 16 + static_cast<uint64_t>(c <= '9' ? c - '0' : c - 'a' + 10);
    }
    return true;
}

// Each early return leaves wellFormed false, so callers check that before using the rest. A text
// that does not end in a line break counts as cut off.
CrashFile parse(const std::string& text) {
    CrashFile f;
    if (text.empty() || text.back() != '\n') return f;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (f.head.size() < 5) {
            f.head.push_back(line);
            if (f.head.size() == 3) {
                // "address=0x... exe+0x..."
                size_t blank = line.find(' ');
                // In "address=0x40 exe+0x10" the blank is at 12, so the address is the 4
                // characters from 8 and the offset starts at 17.
                if (line.compare(0, 8, "address=") != 0 || blank == std::string::npos ||
                    line.compare(blank, 5, " exe+") != 0 || !readHex(line.substr(8, blank - 8), f.address) ||
                    !readHex(line.substr(blank + 5), f.exeOffset))
                    return f;
            }
            continue;
        }
        // "  0x... module+0x..."
        CrashFile::Frame frame;
        // The last plus sign is taken because a module name may hold some itself, as libstdc++
        // does. The search for the blank starts after the two spaces of indentation.
        size_t blank = line.find(' ', 2), plus = line.rfind('+');
        if (line.compare(0, 2, "  ") != 0 || blank == std::string::npos || plus == std::string::npos ||
            plus <= blank + 1 || !readHex(line.substr(2, blank - 2), frame.address) ||
            !readHex(line.substr(plus + 1), frame.offset))
            return f;
        frame.module = line.substr(blank + 1, plus - blank - 1);
        // Modules are named by bare file name, without a folder.
        if (frame.module.find_first_of(" /") != std::string::npos) return f;
        f.frames.push_back(frame);
    }
    // The size is tested first, so a short header is never indexed. The exception line and the
    // number of frames are left to the tests.
    f.wellFormed = f.head.size() == 5 && f.head[0] == "kind=crash" && f.head[3] == "build=46" &&
                   f.head[4] == "frames:";
    return f;
}

std::string programName() {
    std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    return exe.substr(exe.rfind('/') + 1);
}

TEST(CrashHandler, DeepRecursionRecordsThirtyTwoFrames) {
    // 200 levels are far more than the 32 frames a report holds.
    ChildResult r = runCrashing([] { recurseThenFault(200); });
    ASSERT_TRUE(r.exited) << "signal " << r.signal;
    EXPECT_EQ(r.code, 3);
    EXPECT_FALSE(r.tmpLeft);
    CrashFile f = parse(r.crashTxt);
    ASSERT_TRUE(f.wellFormed) << r.crashTxt;
    EXPECT_EQ(f.head[1], "exception=0xb");  // SIGSEGV
    ASSERT_EQ(f.frames.size(), 32u) << r.crashTxt;
    // The first frame is the faulting instruction, in the program itself.
    EXPECT_EQ(f.frames[0].address, f.address);
    EXPECT_EQ(f.frames[0].module, programName());
    EXPECT_EQ(f.frames[0].offset, f.exeOffset);
    // The rest are the recursion's return address, the same each time.
    std::map<uint64_t, int> seen;
    // Starts at 1 because frame 0 is the faulting instruction, not a return address. Of the 31
    // others, up to six may differ.
    for (size_t i = 1; i < f.frames.size(); ++i) ++seen[f.frames[i].address];
    int most = 0;
    for (auto& [address, n] : seen) most = std::max(most, n);
    EXPECT_GE(most, 25) << r.crashTxt;
    for (const auto& frame : f.frames) {
        EXPECT_EQ(frame.module, programName());
        EXPECT_EQ(frame.address - frame.offset, f.address - f.exeOffset);  // one load address
    }
}

TEST(CrashHandler, AbortIsReportedWithTheLibraryItCameFrom) {
    ChildResult r = runCrashing([] { std::abort(); });
    ASSERT_TRUE(r.exited) << "signal " << r.signal;
    EXPECT_EQ(r.code, 3);
    CrashFile f = parse(r.crashTxt);
    ASSERT_TRUE(f.wellFormed) << r.crashTxt;
    EXPECT_EQ(f.head[1], "exception=0x6");
    ASSERT_FALSE(f.frames.empty());
    // abort raises its signal inside the C library, so the top frame is there; the loop below
    // checks that the unwinding got through to the program.
    EXPECT_EQ(f.frames[0].module, "libc.so.6") << r.crashTxt;
    bool reachedProgram = false;
    for (const auto& frame : f.frames) reachedProgram = reachedProgram || frame.module == programName();
    EXPECT_TRUE(reachedProgram) << r.crashTxt;
}

// A stack overflow is reported from the spare stack, on the main thread and on a worker thread: the
// client's threads start through one helper that gives each a signal stack of its own.
TEST(CrashHandler, StackOverflowIsReportedFromTheSpareStack) {
    const std::pair<const char*, void (*)()> cases[] = {
        {"main thread", [] { overflowStack(0); }},
        {"worker thread",
         [] {
             // The fault on this thread ends the whole child process, so the join does not return.
             std::thread worker = platform::startThread([](int from) { overflowStack(from); }, 0);
             worker.join();
         }},
    };
    for (const auto& [where, job] : cases) {
        SCOPED_TRACE(where);
        ChildResult r = runCrashing(job);
        ASSERT_TRUE(r.exited) << "signal " << r.signal;
        EXPECT_EQ(r.code, 3);
        CrashFile f = parse(r.crashTxt);
        ASSERT_TRUE(f.wellFormed) << r.crashTxt;
        EXPECT_EQ(f.head[1], "exception=0xb");
        EXPECT_EQ(f.frames.size(), 32u);
    }
}

TEST(CrashHandler, AJumpOutsideEveryModule) {
    // The processor faults on fetching the instruction, so the fault address is the jump's target.
    // No module holds it, so the module is "?" and the offset is the address itself.
    ChildResult r = runCrashing([] {
        auto nowhere = reinterpret_cast<void (*)()>(uintptr_t{0x10});
        nowhere();
    });
    ASSERT_TRUE(r.exited) << "signal " << r.signal;
    EXPECT_EQ(r.code, 3);
    CrashFile f = parse(r.crashTxt);
    ASSERT_TRUE(f.wellFormed) << r.crashTxt;
    EXPECT_EQ(f.address, 0x10u);
    ASSERT_FALSE(f.frames.empty());
    EXPECT_EQ(f.frames[0].module, "?");
    EXPECT_EQ(f.frames[0].offset, 0x10u);
}

#if defined(__x86_64__)
TEST(CrashHandler, ABrokenStackKeepsTheFramesFoundBeforeIt) {
    ChildResult r = runCrashing([] {
        // The stack pointer is set to the middle, with 0x10 on both sides, so whichever slot is
        // read leads to no code.
        static uintptr_t fakeStack[64];
        for (uintptr_t& slot : fakeStack) slot = 0x10;
        brokenStackFault(fakeStack + 32);
    });
    ASSERT_TRUE(r.exited) << "signal " << r.signal;
    EXPECT_EQ(r.code, 3);
    CrashFile f = parse(r.crashTxt);
    ASSERT_TRUE(f.wellFormed) << r.crashTxt;
    ASSERT_GE(f.frames.size(), 1u);
    // The faulting instruction has to be there; the bogus 0x10 may follow it as a second frame.
    EXPECT_LE(f.frames.size(), 2u);
    EXPECT_EQ(f.frames[0].address, f.address);
    EXPECT_EQ(f.frames[0].module, programName());
}
#endif

// Another library replacing the handler after install: the first heartbeat puts it back.
TEST(CrashHandler, TheFirstHeartbeatInstallsAgain) {
    // The control case: without a heartbeat the default action kills the child and no report is
    // written.
    ChildResult without = runCrashing([] {
        std::signal(SIGSEGV, SIG_DFL);
        recurseThenFault(1);
    });
    EXPECT_EQ(without.signal, SIGSEGV);
    EXPECT_EQ(without.crashTxt, "");

    ChildResult with = runCrashing([] {
        std::signal(SIGSEGV, SIG_DFL);
        CrashReport::heartbeat();
        recurseThenFault(1);
    });
    ASSERT_TRUE(with.exited) << "signal " << with.signal;
    EXPECT_EQ(with.code, 3);
    EXPECT_TRUE(parse(with.crashTxt).wellFormed) << with.crashTxt;
}

TEST(CrashHandler, UnwritableFolderStillEndsWithCodeThree) {
    ChildResult r = runCrashing([] {
        // Changes the path in the child's copy of the memory only; the parent and later tests keep
        // theirs.
        std::snprintf(CrashReport::crashPath, sizeof CrashReport::crashPath, "/nonexistent-folder/crash.txt");
        recurseThenFault(1);
    });
    ASSERT_TRUE(r.exited) << "signal " << r.signal;
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(r.crashTxt, "");
}

TEST(CrashText, FrameLinesNameTheModule) {
    // The list of modules has to be taken before formatting, which names the frames from it.
    platform::captureModules();
    platform::FaultInfo fault;
    fault.signal = SIGFPE;
    auto inProgram = reinterpret_cast<uintptr_t>(&recurseThenFault);
    fault.address = inProgram;
    fault.frames[0] = inProgram;
    // An address in no module, expected as "?" with the whole address as offset.
    fault.frames[1] = 0x20;
    fault.frameCount = 2;
    CrashReport::FixedText text;
    CrashReport::formatCrash(text, fault);

    char expected[512];
    uintptr_t offset = inProgram - platform::programBase();
    std::snprintf(expected, sizeof expected,
                  "kind=crash\nexception=0x8\naddress=0x%lx exe+0x%lx\nbuild=46\nframes:\n  0x%lx %s+0x%lx\n"
                  "  0x20 ?+0x20\n",
                  static_cast<unsigned long>(inProgram), static_cast<unsigned long>(offset),
                  static_cast<unsigned long>(inProgram), programName().c_str(), static_cast<unsigned long>(offset));
    EXPECT_STREQ(text.text, expected);
}

}  // namespace
}  // namespace kovrane
