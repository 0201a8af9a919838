#include "net/FakeGameProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace kovrane::test {

FakeGameProcess::FakeGameProcess(const std::vector<std::string>& args) {
    logPath = dir.file("fakegame.log");
    std::vector<std::string> all{KOVRANE_FAKEGAME, "--port", "0", "--log", logPath};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    int out[2];
    if (::pipe(out) != 0) {
        ADD_FAILURE() << "pipe";
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    int rc = posix_spawn(&pid, all[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (rc != 0) {
        ::close(out[0]);
        pid = -1;
        ADD_FAILURE() << "cannot start " << all[0];
        return;
    }
    FILE* f = ::fdopen(out[0], "r");
    char line[256];
    while ((k2.empty()) && std::fgets(line, sizeof line, f)) {
        char key[128];
        unsigned p;
        if (std::sscanf(line, "port %u", &p) == 1) port = static_cast<uint16_t>(p);
        if (std::sscanf(line, "k1 %127s", key) == 1) k1 = key;
        if (std::sscanf(line, "k2 %127s", key) == 1) k2 = key;
    }
    std::fclose(f);
    if (port == 0 || k2.empty()) ADD_FAILURE() << "the fake game server did not start";
}

FakeGameProcess::~FakeGameProcess() {
    if (pid > 0) {
        ::kill(pid, SIGTERM);
        int status;
        ::waitpid(pid, &status, 0);
    }
}

std::vector<std::string> FakeGameProcess::lines() const { return readLines(logPath); }

std::vector<std::string> FakeGameProcess::waitFor(const std::string& prefix, size_t count, int timeoutMs) const {
    std::vector<std::string> found;
    waitUntil(
        [&] {
            found.clear();
            for (const auto& l : lines())
                if (l.rfind(prefix, 0) == 0) found.push_back(l);
            return found.size() >= count;
        },
        timeoutMs);
    return found;
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace kovrane::test
