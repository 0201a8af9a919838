/*
 * Runs the fake game server as a child process, learns its ports and keys from the first lines it
 * prints, and then follows it through its log file, which the waiting calls read again and again.
 */
#include "net/FakeGameProcess.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace kovrane::test {

FakeGameProcess::FakeGameProcess(const std::vector<std::string>& args) {
    logPath = dir.file("fakegame.log");
    std::vector<std::string> all{KOVRANE_FAKEGAME, "--port", "0", "--log", logPath};
    all.insert(all.end(), args.begin(), args.end());
    // It prints "port N", an "also N" line for each other port, then "k1 HEX" and "k2 HEX".
    for (const std::string& line : process.start(all, [](const std::string& l) { return l.rfind("k2 ", 0) == 0; })) {
        // 127 characters and the closing zero fill the buffer exactly; change both together.
        char key[128];
        unsigned p;
        if (std::sscanf(line.c_str(), "port %u", &p) == 1) port = static_cast<uint16_t>(p);
        if (std::sscanf(line.c_str(), "also %u", &p) == 1) alsoPorts.push_back(static_cast<uint16_t>(p));
        if (std::sscanf(line.c_str(), "k1 %127s", key) == 1) k1 = key;
        if (std::sscanf(line.c_str(), "k2 %127s", key) == 1) k2 = key;
    }
    // k2 is the last line awaited, so an empty one means the start was cut short.
    if (port == 0 || k2.empty()) ADD_FAILURE() << "the fake game server did not start";
}

std::vector<std::string> FakeGameProcess::lines() const { return readLines(logPath); }

std::vector<std::string> FakeGameProcess::waitFor(const std::string& prefix, size_t count, int timeoutMs) const {
    std::vector<std::string> found;
    waitUntil(
        [&] {
            // Each try reads the whole log again, so earlier matches must go or they would count
            // twice.
            found.clear();
            for (const auto& l : lines())
                if (l.rfind(prefix, 0) == 0) found.push_back(l);
            return found.size() >= count;
        },
        timeoutMs);
    // After a timeout this holds fewer than count lines, so callers must check the size.
    return found;
}

}  // namespace kovrane::test
