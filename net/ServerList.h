#pragma once
// The built-in list of game servers and their status probes: short-lived
// detached threads that each write only their own server's atomic slot.

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace kovrane {

struct ServerEntry {
    std::string key;                  // "z1", "test"; the third line of last_login.txt
    std::array<std::string, 3> names; // Korean, Simplified, Traditional
    std::array<std::string, 3> tags;  // the chip beside the name; empty = none
    std::vector<std::string> hosts;   // tried in this order by probes and the login
    uint16_t port = 0;                // 0 = never probed
    std::string expectedKey;          // 64 hex of the server key; empty = the link's built-in one
    std::string spareKey;
    std::string savedHost;            // written to last_login.txt instead of the host that answered
};

// ServerStatus values.
inline constexpr int32_t serverChecking = 0;
inline constexpr int32_t serverSmooth = 1;
inline constexpr int32_t serverBusy = 2;
inline constexpr int32_t serverDown = 3;

inline constexpr int32_t serverSlotCount = 16;

struct ServerStatusSlot {
    std::atomic<int32_t> status{serverChecking};
    std::atomic<bool> probing{false};
};

// What one probe thread owns; the thread frees it.
struct ProbeJob {
    ServerStatusSlot* slot = nullptr;
    std::vector<std::string> hosts;
    uint16_t port = 0;
};

// Empties the list and fills it with the built-in entries; every slot back to Checking.
void buildServerList(const std::string& host, uint16_t basePort, const std::vector<std::string>& extraHosts);
// The list is used on the main thread only.
std::vector<ServerEntry>& serverList();
int32_t serverCount();
// The entry at the index clamped into the list (an empty entry when the list is empty).
const ServerEntry& serverAt(int32_t index);
// -1 for an empty key or one not in the list.
int32_t serverIndexOf(const std::string& key);
// Moves the host to the front of the entry's host list when it stands further back.
void preferServerHost(int32_t index, const std::string& host);

// Starts one probe of the server unless one still runs.
void startServerProbes(int32_t index);
void probeServer(ProbeJob* job);
// 1 Smooth (silent for 300 ms), 2 Busy (exactly the busy frame), 3 Down.
int32_t probeHost(const std::string& host, uint16_t port, int timeLimitMs);

void setServerStatus(int32_t index, int32_t status);
int32_t serverStatus(int32_t index);
std::array<ServerStatusSlot, serverSlotCount>& serverStatusSlots();
// The status name: Korean unless language is 1 (then Traditional or Simplified).
std::string serverStatusText(int32_t status, int32_t language, bool traditional);

// How long a probe waits for the connection and then listens, in ms (tests shorten them).
extern std::atomic<int> probeConnectMs;
extern std::atomic<int> probeListenMs;

}  // namespace kovrane
