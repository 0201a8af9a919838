#include "platform/Process.h"

#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <cstring>
#include <mutex>

extern char** environ;

namespace kovrane::platform {

namespace {

std::mutex g_pathLock;
std::string g_programPath;
bool g_pathRead = false;
std::vector<std::string> g_commandLine;

std::string readOwnPath() {
    std::string buffer(4096, '\0');
    ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    // A cut path would name another file.
    if (n <= 0 || static_cast<size_t>(n) >= buffer.size()) return {};
    buffer.resize(static_cast<size_t>(n));
    // The file was deleted under the running program: no path to replace.
    if (buffer.ends_with(" (deleted)")) return {};
    return buffer;
}

}  // namespace

std::string programPath() {
    std::lock_guard<std::mutex> lock(g_pathLock);
    // Read once: after a replacement moved this file aside, the link names the set-aside file.
    if (!g_pathRead) {
        g_programPath = readOwnPath();
        g_pathRead = true;
    }
    return g_programPath;
}

void keepCommandLine(int argc, char** argv) {
    g_commandLine.clear();
    for (int i = 0; i < argc; ++i) g_commandLine.emplace_back(argv[i] ? argv[i] : "");
}

const std::vector<std::string>& commandLine() { return g_commandLine; }

int startProgram(const std::string& path, const std::vector<std::string>& args, const std::string& folder,
                 const std::vector<std::string>& dropVariables) {
    // The child's environment is a copy: changing this process's own would race its other threads.
    std::vector<char*> envp;
    for (char** e = environ; e && *e; ++e) {
        bool dropped = false;
        for (const std::string& name : dropVariables)
            if (std::strncmp(*e, name.c_str(), name.size()) == 0 && (*e)[name.size()] == '=') dropped = true;
        if (!dropped) envp.push_back(*e);
    }
    envp.push_back(nullptr);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (int e = posix_spawn_file_actions_init(&actions); e != 0) return e;
    int err = posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    if (err == 0) err = posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    // Signals start as in a fresh process: nothing blocked, nothing ignored that this one ignores.
    posix_spawnattr_t attributes;
    if (err == 0) err = posix_spawnattr_init(&attributes);
    if (err != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return err;
    }
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    // glibc reports a failed exec (not found, not a program, no permission) as the result.
    err = posix_spawn(&pid, path.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return err;
}

}  // namespace kovrane::platform
