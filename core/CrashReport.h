#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The client's own failure reports: crash.txt from the crash handler, hang.txt
// from the watchdog, both sent to the game server at the next start.
namespace kovrane::CrashReport {

// Report paths, crash handler, event watch and hang watchdog.
void install();
// Once per frame from the frame loop.
void heartbeat();
// Builds the previous run's report and, when there is one, sends it on a thread of its own.
void send(const std::string& host, uint16_t port, const std::vector<std::string>& extraHosts);
// At the end of main: waits briefly for an upload still running.
void finish();

}  // namespace kovrane::CrashReport
