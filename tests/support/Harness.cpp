/*
 * Gives tests surroundings of their own and ways to run other programs. The scoped types change
 * something process-wide or on disk in their constructor and put it back or remove it in their
 * destructor, so nested ones must end in reverse order. runProgram waits for a program to end and
 * returns its whole output, while ChildProcess reads a program's first lines and leaves it running
 * until the object goes. The OpenGL helpers build on runProgram: runInGlChild starts the current
 * test again under a virtual display, and openGlRenderer in that child reports a missing driver
 * back through a marker in the output.
 */
#include "support/Harness.h"

#include "core/Prefs.h"
#include "platform/Files.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// POSIX leaves this declaration to the program. start() passes it on, so a child also gets the
// variables a ScopedEnv has set.
extern char** environ;

namespace kovrane::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kovrane-test-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    // mkdtemp writes the chosen name over the X's, so it needs a writable buffer with a closing
    // zero.
    buf.push_back('\0');
    if (char* made = ::mkdtemp(buf.data())) path = made;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code form does not throw, which a destructor must not do.
    if (!path.empty()) std::filesystem::remove_all(path, ec);
}

void TempDir::write(const std::string& name, const std::string& data) const {
    std::filesystem::path p = file(name);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << data;
}

std::string TempDir::read(const std::string& name) const { return platform::readWholeFile(file(name)); }

// A null value unsets the variable. `had` tells a variable that was unset from one set to empty,
// and the old text is copied because setenv may invalidate what getenv returned.
ScopedEnv::ScopedEnv(const std::string& n, const char* value) : name(n) {
    if (const char* v = std::getenv(n.c_str())) {
        had = true;
        old = v;
    }
    if (value) ::setenv(n.c_str(), value, 1);
    else ::unsetenv(n.c_str());
}

ScopedEnv::~ScopedEnv() {
    if (had) ::setenv(name.c_str(), old.c_str(), 1);
    else ::unsetenv(name.c_str());
}

ScopedCwd::ScopedCwd(const std::string& path) : old(platform::currentDirectory()) { platform::changeDirectory(path); }
ScopedCwd::~ScopedCwd() { platform::changeDirectory(old); }

// The drivers are set without overwriting, so a choice already in the environment stands, such as
// the x11 that runInGlChild passes to its child.
HeadlessSdl::HeadlessSdl(int w, int h) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    window = SDL_CreateWindow("test", 0, 0, w, h, SDL_WINDOW_HIDDEN);
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
}

HeadlessSdl::~HeadlessSdl() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
}

uint32_t HeadlessSdl::pixel(int x, int y) const {
    uint32_t value = 0;
    SDL_Rect r{x, y, 1, 1};
    SDL_RenderReadPixels(renderer, &r, SDL_PIXELFORMAT_ARGB8888, &value, 4);
    return value;
}

// Rows from the top without padding: pixel (x, y) is at y * w + x, as 0xAARRGGBB.
std::vector<uint32_t> HeadlessSdl::readPixels() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4);
    return pixels;
}

bool HeadlessSdl::savePng(const std::string& path) const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return false;
    // The surface's own pitch is used because SDL may pad rows. If reading fails, no file is
    // written.
    bool ok = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0 &&
              IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

void HeadlessSdl::pushEvent(SDL_Event event) const { SDL_PushEvent(&event); }

// Runs args[0], a path that is not searched for in PATH, with stdout and stderr in one pipe. Exit
// code 120 means workDir could not be entered, 127 that the program could not be started. The
// alarm outlives exec, so a program still running at the timeout dies of SIGALRM unless it handles
// it.
ProgramRun runProgram(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
                      const std::string& workDir, int timeoutSeconds) {
    ProgramRun result;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return result;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFds[1], 1);
        ::dup2(pipeFds[1], 2);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        // Comes before execv, so a relative args[0] is looked up from workDir.
        if (!workDir.empty() && ::chdir(workDir.c_str()) != 0) ::_exit(120);
        // A test program started again runs the tests it is asked for, not a shard of them.
        ::unsetenv("GTEST_TOTAL_SHARDS");
        ::unsetenv("GTEST_SHARD_INDEX");
        for (const auto& [k, v] : env) ::setenv(k.c_str(), v.c_str(), 1);
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::alarm(static_cast<unsigned>(timeoutSeconds));
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    // The pipe is read to its end before waitpid: a child with more output than the pipe holds
    // would otherwise block while this process waits for it.
    char buf[4096];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buf, sizeof buf)) > 0) result.output.append(buf, static_cast<size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A signal is reported as shells do: SIGALRM, 14 on Linux, gives 142.
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status)) result.exitCode = 128 + WTERMSIG(status);
    return result;
}

std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> lines;
    std::istringstream in(platform::readWholeFile(path));
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// Returns the lines up to and including the one lastLine accepts, or up to the end of the output.
// Only stdout is read; stderr stays the test's own.
std::vector<std::string> ChildProcess::start(const std::vector<std::string>& args,
                                             const std::function<bool(const std::string&)>& lastLine) {
    std::vector<std::string> all = args;
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (args.empty() || ::pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    int rc = posix_spawn(&pid, all[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (rc != 0) {
        ::close(out[0]);
        // Keeps the destructor from signalling a process that was not started.
        pid = -1;
        return {};
    }
    std::vector<std::string> lines;
    FILE* f = ::fdopen(out[0], "r");
    // A line longer than 511 characters arrives in pieces, and lastLine sees each piece as a line.
    char line[512];
    while (std::fgets(line, sizeof line, f)) {
        std::string l = line;
        while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
        lines.push_back(l);
        if (lastLine(l)) break;
    }
    // Later writes to stdout meet a closed pipe, so lastLine should match the last line the child
    // prints there.
    std::fclose(f);
    return lines;
}

// Blocks until the child has ended, so the child must end on SIGTERM. The test on pid matters:
// kill with -1 would signal every process this user may signal.
ChildProcess::~ChildProcess() {
    if (pid > 0) {
        ::kill(pid, SIGTERM);
        int status;
        ::waitpid(pid, &status, 0);
    }
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        // One more look after the deadline, in case the condition came true while this thread was
        // held up.
        if (std::chrono::steady_clock::now() > until) return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// env is built from dir.path, so dir must be declared before it.
PrefsFolder::PrefsFolder() : env{"KOVRANE_PREFS", (dir.path + "/").c_str()} { resetPrefsFolderForTest(); }

// A test may have taken away write permission; without it the TempDir member, destroyed after this
// body, could not delete the files.
PrefsFolder::~PrefsFolder() {
    ::chmod(dir.path.c_str(), 0755);
    resetPrefsFolderForTest();
}

bool PrefsFolder::put(const char* name, const std::string& text) const {
    return platform::writeFileAtomic(path(name), text);
}

std::string PrefsFolder::read(const char* name) const { return platform::readWholeFile(path(name)); }

std::vector<std::string> PrefsFolder::names() const {
    std::vector<std::string> out;
    if (DIR* d = opendir(dir.path.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') out.push_back(e->d_name);
        closedir(d);
    }
    // readdir gives no fixed order.
    std::sort(out.begin(), out.end());
    return out;
}

bool inGlChild() { return std::getenv("KOVRANE_GL_CHILD") != nullptr; }

// False means the caller should skip, with the reason set. True means the child ran, and its
// failures are already recorded here by the EXPECTs. Must be called inside a running test, whose
// name makes the filter.
bool runInGlChild(std::string& skipReason) {
    if (::access("/usr/bin/xvfb-run", X_OK) != 0) {
        skipReason = "no xvfb-run";
        return false;
    }
    // Zeroed and read one byte short, because readlink adds no closing zero.
    char self[4096] = {};
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    EXPECT_GT(n, 0);
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
    ProgramRun run = runProgram({"/usr/bin/xvfb-run", "-a", self, filter},
                                {{"KOVRANE_GL_CHILD", "1"}, {"SDL_VIDEODRIVER", "x11"}, {"SDL_RENDER_DRIVER", "opengl"}},
                                "", 120);
    if (run.output.find("GL_SKIP") != std::string::npos) {
        skipReason = "no OpenGL renderer under Xvfb: " + run.output;
        return false;
    }
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // A filter that matches no test can also exit with 0, so the one passed test is checked too.
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
    return true;
}

// On failure the result is null but window may be set, and it is still the caller's to destroy.
SDL_Renderer* openGlRenderer(SDL_Window*& window) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    window = nullptr;
    SDL_Renderer* renderer = nullptr;
    if (SDL_Init(SDL_INIT_VIDEO) == 0)
        window = SDL_CreateWindow("gl", 0, 0, 320, 240, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    if (window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    SDL_RendererInfo info{};
    // The hint is a wish: SDL may fall back to another accelerated driver, so the name is checked.
    if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 || std::string(info.name) != "opengl") {
        std::printf("GL_SKIP %s\n", SDL_GetError());
        return nullptr;
    }
    return renderer;
}

}  // namespace kovrane::test
