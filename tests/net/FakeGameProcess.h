#pragma once
// The fake game server (tools/fakegame) as a child process for link tests.

#include "support/Harness.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kovrane::test {

struct FakeGameProcess {
    TempDir dir;
    std::string logPath;
    ChildProcess process;
    uint16_t port = 0;
    std::vector<uint16_t> alsoPorts;  // the other ports of the client's server list it answers on
    std::string k1, k2;  // the public keys it answers with, in hex

    // Starts kovrane_fakegame with the given switches on a free port.
    explicit FakeGameProcess(const std::vector<std::string>& args = {});
    FakeGameProcess(const FakeGameProcess&) = delete;
    FakeGameProcess& operator=(const FakeGameProcess&) = delete;

    // Its log so far.
    std::vector<std::string> lines() const;
    // The log lines starting with prefix, once there are at least count of them
    // (or whatever there is after timeoutMs).
    std::vector<std::string> waitFor(const std::string& prefix, size_t count, int timeoutMs = 5000) const;
};

}  // namespace kovrane::test
