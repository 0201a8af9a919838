/*
 * Holds the list of selectable servers with a status slot per index, and finds each status by
 * probing from background threads. buildServerList fills the list and resets the statuses;
 * startServerProbes then hands a job to a detached thread, which tries the hosts in order and
 * writes the outcome to the slot. The list has no lock here, while a slot's probing flag allows
 * one probe at a time.
 */
#include "net/ServerList.h"

#include "core/Log.h"
#include "net/Messages.h"
#include "platform/Socket.h"
#include "platform/Thread.h"

#include <algorithm>
#include <system_error>
#include <thread>

namespace kovrane {

std::atomic<int> probeConnectMs{2500};
std::atomic<int> probeListenMs{300};

std::vector<ServerEntry>& serverList() {
    // Never destroyed: nothing at exit can race with a late reader.
    static auto* list = new std::vector<ServerEntry>();
    return *list;
}

std::array<ServerStatusSlot, serverSlotCount>& serverStatusSlots() {
    // Never destroyed: detached probe threads may still write a slot while the process ends.
    static auto* slots = new std::array<ServerStatusSlot, serverSlotCount>();
    return *slots;
}

void buildServerList(const std::string& host, uint16_t basePort, const std::vector<std::string>& extraHosts) {
    // The main host stays first, and empty or repeated names are dropped: host a with extras b,
    // "", a, b gives a, b.
    std::vector<std::string> hosts{host};
    for (const std::string& h : extraHosts)
        if (!h.empty() && std::find(hosts.begin(), hosts.end(), h) == hosts.end()) hosts.push_back(h);

    std::vector<ServerEntry>& list = serverList();
    list.clear();
    ServerEntry z1;
    z1.key = "z1";
    z1.names = {"공개 테스트 서버", "开放测试服", "開放測試服"};
    z1.tags = {"초기화 예정", "删档", "刪檔"};
    z1.hosts = hosts;
    z1.port = static_cast<uint16_t>(basePort + 10);
    list.push_back(z1);
    ServerEntry test;
    test.key = "test";
    test.names = {"배율 초기화 서버", "倍率删档服", "倍率刪檔服"};
    test.hosts = hosts;
    test.port = basePort;
    list.push_back(test);

    // Only the status is reset; the probing flag still belongs to any thread that is running.
    for (ServerStatusSlot& slot : serverStatusSlots()) slot.status = serverChecking;
}

int32_t serverCount() { return static_cast<int32_t>(serverList().size()); }

const ServerEntry& serverAt(int32_t index) {
    static const ServerEntry none;
    const std::vector<ServerEntry>& list = serverList();
    if (list.empty()) return none;
    // With two entries, -1 gives the first and 5 the last. The reference points into the list, so
    // it must not be kept across buildServerList.
    return list[std::clamp<int32_t>(index, 0, static_cast<int32_t>(list.size()) - 1)];
}

int32_t serverIndexOf(const std::string& key) {
    if (key.empty()) return -1;
    const std::vector<ServerEntry>& list = serverList();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].key == key) return static_cast<int32_t>(i);
    return -1;
}

void preferServerHost(int32_t index, const std::string& host) {
    if (index < 0 || index >= serverCount()) return;
    std::vector<std::string>& hosts = serverList()[index].hosts;
    auto it = std::find(hosts.begin(), hosts.end(), host);
    if (it == hosts.end() || it == hosts.begin()) return;
    // Moves the one host to the front and keeps the order of the others: preferring c in a, b, c
    // gives c, a, b.
    std::rotate(hosts.begin(), it, it + 1);
}

void setServerStatus(int32_t index, int32_t status) {
    if (index < 0 || index >= serverSlotCount) return;
    serverStatusSlots()[index].status = status;
}

int32_t serverStatus(int32_t index) {
    if (index < 0 || index >= serverSlotCount) return serverChecking;
    return serverStatusSlots()[index].status;
}

std::string serverStatusText(int32_t status, int32_t language, bool traditional) {
    // The traditional flag counts only when language is 1; other values use the first column.
    int which = language != 1 ? 0 : traditional ? 2 : 1;
    static const char* const texts[4][3] = {
        {"확인 중…", "检测中…", "檢測中…"},
        {"원활", "流畅", "流暢"},
        {"혼잡", "繁忙", "繁忙"},
        {"점검 중", "维护中", "維護中"},
    };
    // The status doubles as the row number, so the constants and the table rows must keep the same
    // order. An unknown status shows as checking.
    int row = status >= serverSmooth && status <= serverDown ? status : serverChecking;
    return texts[row][which];
}

int32_t probeHost(const std::string& host, uint16_t port, int timeLimitMs) {
    platform::Socket socket;
    if (socket.connect(host, port, timeLimitMs, platform::AddressFamily::ipv4) != platform::ConnectResult::ok)
        return serverDown;
    // Nothing is sent: a healthy server waits for the client's hello, a full one says busy at once.
    uint8_t bytes[3];
    long n = socket.receive(bytes, sizeof bytes, probeListenMs.load());
    int32_t result = serverDown;
    // -2 stands for silence through the listening time, which counts as healthy. Outcomes other
    // than this and the exact busy frame leave the server down.
    if (n == -2)
        result = serverSmooth;
    else if (n == 3 && bytes[0] == 1 && bytes[1] == 0 && bytes[2] == msg::ServerBusyNotice)
        result = serverBusy;
    socket.close();
    return result;
}

void probeServer(ProbeJob* job) {
    int32_t result = serverDown;
    for (const std::string& host : job->hosts) {
        result = probeHost(host, job->port, probeConnectMs.load());
        // A busy host ends the search too; later hosts are tried only while the result is down.
        if (result != serverDown) break;
    }
    // The status is written before the flag is cleared, so a following probe cannot have its
    // result overwritten by this one.
    job->slot->status = result;
    job->slot->probing = false;
    delete job;
}

void startServerProbes(int32_t index) {
    if (index < 0 || index >= serverCount() || index >= serverSlotCount) return;
    const ServerEntry& entry = serverList()[index];
    if (entry.hosts.empty() || entry.port == 0) return;
    ServerStatusSlot& slot = serverStatusSlots()[index];
    // The exchange tests and sets in one step, so of two simultaneous callers only one starts a
    // thread. The checks above come first because they return without having to clear the flag.
    if (slot.probing.exchange(true)) return;
    auto* job = new ProbeJob{&slot, entry.hosts, entry.port};
    try {
        // Once started, the thread owns the job and deletes it; only a failed start leaves that to
        // this function.
        platform::startThread(probeServer, job).detach();
    } catch (const std::system_error& e) {
        // Left set, the flag would keep this server from ever being probed again.
        delete job;
        slot.probing = false;
        logf("[net] no probe thread: %s", e.what());
    }
}

}  // namespace kovrane
