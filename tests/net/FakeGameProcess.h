#pragma once
// The fake game server (tools/fakegame) as a child process for link tests.

#include "support/Harness.h"

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kovrane::test {

struct FakeGameProcess {
    TempDir dir;
    std::string logPath;
    pid_t pid = -1;
    uint16_t port = 0;
    std::string k1, k2;  // the public keys it answers with, in hex

    // Starts kovrane_fakegame with the given switches on a free port.
    explicit FakeGameProcess(const std::vector<std::string>& args = {});
    ~FakeGameProcess();
    FakeGameProcess(const FakeGameProcess&) = delete;
    FakeGameProcess& operator=(const FakeGameProcess&) = delete;

    // Its log so far.
    std::vector<std::string> lines() const;
    // The log lines starting with prefix, once there are at least count of them
    // (or whatever there is after timeoutMs).
    std::vector<std::string> waitFor(const std::string& prefix, size_t count, int timeoutMs = 5000) const;
};

// Waits until done() or timeoutMs passed; returns done().
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 5000);

}  // namespace kovrane::test
