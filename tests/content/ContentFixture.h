#pragma once
// What the content tests share: a content tree written on the spot, the local
// content server as a child process, a scripted raw HTTP server, and the
// module set up against a storage folder.

#include "support/Harness.h"

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kovrane::test {

// A content tree: every start folder with a few files, the data files, and a
// start list naming pictures of world/MAP0001.
struct ContentTree {
    TempDir dir;
    std::vector<std::string> names;  // every content name written
    explicit ContentTree(int filesPerFolder = 3, int fileBytes = 3000);
    void add(const std::string& name, const std::string& bytes);
    std::string path(const std::string& name) const { return dir.file(name); }
};

struct ContentServerProcess {
    TempDir logDir;
    std::string logPath;
    ChildProcess process;
    uint16_t port = 0;
    std::string etag;

    ContentServerProcess(const std::string& root, const std::vector<std::string>& args = {});
    ContentServerProcess(const ContentServerProcess&) = delete;
    ContentServerProcess& operator=(const ContentServerProcess&) = delete;

    // Request log lines: "<connection> GET <target> inm=<tag|-> key=<..> -> <status> <bytes> <fault>".
    std::vector<std::string> requests() const;
    // The targets requested, in order.
    std::vector<std::string> targets() const;
    size_t count(const std::string& targetPrefix) const;
};

std::string contentServerProgram();

// A listening socket on 127.0.0.1 at a free port (written to port).
int listenOnLoopback(uint16_t& port, int backlog);

// A raw TCP server that records each request head and answers with scripted bytes.
struct ScriptedServer {
    struct Reply {
        std::string bytes;
        bool closeAfter = false;
        bool noRead = false;  // close at once without reading the request
    };
    uint16_t port = 0;
    std::mutex lock;
    std::vector<Reply> replies;           // answered in order; then the connection is closed
    std::vector<std::string> heads;       // request heads with their final CR LF CR LF
    std::vector<int> connectionOfHead;    // which accepted connection carried each head
    std::atomic<int> accepted{0};

    explicit ScriptedServer(std::vector<Reply> script);
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

private:
    int listener_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    size_t next_ = 0;
    std::vector<std::thread> connections_;
    std::vector<int> openFds_;  // -1 once closed
    void serve(int fd, int id);
};

// The content module set up for a storage folder and a content server on
// 127.0.0.1; forgets everything of earlier cases first. The calling thread is
// not the game loop.
void setUpContent(const std::string& storage, uint16_t port, const std::string& assets = {},
                  const std::string& appKey = {});
// Runs the start-up worker on its own thread to its end; returns the final state.
int runWorker(bool firstAttempt = true);

int64_t mtimeOf(const std::string& path);

// Runs call on a thread of its own and waits at most ms for it. A call still
// running then is ended by unblock (a server that goes away, say) and waited
// for. True when the call ended within ms, so a rule broken into a wait of
// minutes fails its test instead of hanging the run.
bool endsWithin(int ms, const std::function<void()>& call, const std::function<void()>& unblock);

// The grace of every answer's deadline shortened for the scope, so a trickled
// answer ends in about that time; the usual one comes back after.
struct ShortAnswerGrace {
    int64_t old;
    explicit ShortAnswerGrace(int64_t ms);
    ~ShortAnswerGrace();
    ShortAnswerGrace(const ShortAnswerGrace&) = delete;
    ShortAnswerGrace& operator=(const ShortAnswerGrace&) = delete;
};

}  // namespace kovrane::test
