#pragma once
// What the tests share: temporary folders, a headless SDL window and renderer,
// pixel read-back, the driven clock and running the real program.

#include "core/Clock.h"

#include <SDL.h>

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace kovrane::test {

// A fresh folder under the system's temporary folder, removed at the end.
struct TempDir {
    std::string path;
    TempDir();
    ~TempDir();
    std::string file(const std::string& name) const { return path + "/" + name; }
    void write(const std::string& name, const std::string& data) const;
    std::string read(const std::string& name) const;
};

// Sets an environment variable for the scope and restores the old value.
struct ScopedEnv {
    std::string name;
    bool had = false;
    std::string old;
    ScopedEnv(const std::string& n, const char* value);  // nullptr unsets
    ~ScopedEnv();
};

// A preferences folder of the test's own (KOVRANE_PREFS for the scope), made writable again and
// forgotten by the program at the end.
struct PrefsFolder {
    TempDir dir;
    ScopedEnv env;
    PrefsFolder();
    ~PrefsFolder();
    std::string path(const char* name) const { return dir.path + "/" + name; }
    bool put(const char* name, const std::string& text) const;  // the whole file
    std::string read(const char* name) const;
    std::vector<std::string> names() const;  // its files, sorted
};

// Changes the working folder for the scope.
struct ScopedCwd {
    std::string old;
    explicit ScopedCwd(const std::string& path);
    ~ScopedCwd();
};

// The driven clock for the scope: every timer of the client reads it.
struct DrivenClock {
    clock::Driven driven;
    DrivenClock() { clock::drive(&driven); }
    ~DrivenClock() { clock::drive(nullptr); }
    void advanceMs(double ms) { driven.advanceMs(ms); }
    uint32_t ticks() const { return clock::ticks(); }
};

// A hidden window with the software renderer under the dummy video driver.
struct HeadlessSdl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    HeadlessSdl(int w = 960, int h = 640);
    ~HeadlessSdl();
    // ARGB8888 pixel of the render target.
    uint32_t pixel(int x, int y) const;
    std::vector<uint32_t> readPixels() const;
    bool savePng(const std::string& path) const;
    void pushEvent(SDL_Event event) const;
};

// Runs the real program with arguments and environment; returns its exit code.
struct ProgramRun {
    int exitCode = -1;
    std::string output;  // standard output and error
};
ProgramRun runProgram(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
                      const std::string& workDir, int timeoutSeconds = 60);

// OpenGL tests run themselves again under xvfb-run with the OpenGL renderer. In the first run (no
// KOVRANE_GL_CHILD), runInGlChild runs the current test so and checks it passed; it returns false with
// the reason when there is no xvfb-run or no OpenGL under it, for the caller to skip.
bool inGlChild();
bool runInGlChild(std::string& skipReason);
// In the child: a hidden OpenGL window and renderer with render targets; null (and "GL_SKIP" printed for
// the parent) when there is none.
SDL_Renderer* openGlRenderer(SDL_Window*& window);

// A test server program run as a child process: its standard output is read
// line by line until `lastLine` accepts a line (or the output ends); SIGTERM
// and a wait on destruction.
struct ChildProcess {
    pid_t pid = -1;
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    // The output lines read; empty (and pid -1) when the program cannot start.
    std::vector<std::string> start(const std::vector<std::string>& argv,
                                   const std::function<bool(const std::string&)>& lastLine);
};

// Polls done() every few ms until it holds or timeoutMs passed; returns done().
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 5000);

// Lines of a client.log.
std::vector<std::string> readLines(const std::string& path);

}  // namespace kovrane::test
