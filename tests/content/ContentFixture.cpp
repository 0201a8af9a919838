/*
 * Gives the content tests their files, servers and client runs. ContentTree writes a small tree
 * with predictable bytes and times, which ContentServerProcess can serve from a child process,
 * while ScriptedServer answers from a fixed list of replies on its own threads. setUpContent
 * points the client at a port before runWorker carries out one start-up. The servers take a free
 * port from the system and publish it in port.
 */
#include "content/ContentFixture.h"

#include "content/Content.h"
#include "content/Module.h"
#include "content/Progress.h"
#include "content/Startup.h"
#include "content/StartupWork.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>


namespace kovrane::test {

namespace {
// Shared by all trees and raised by one second per file, so a file written again gets a newer time
// however fast the test runs.
int64_t g_nextTime = 1600000000;
}

ContentTree::ContentTree(int filesPerFolder, int fileBytes) {
    for (const char* folder : phone::startFolders)
        for (int i = 0; i < filesPerFolder; ++i) {
            // Each file is 7 bytes longer than the one before: with fileBytes 100, the file with i
            // = 2 has 114.
            std::string bytes(static_cast<size_t>(fileBytes + i * 7), '\0');
            // The pattern depends on the file number and the folder's first letter, so
            // neighbouring files differ in content as well as in length.
            for (size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<char>((k * 31 + i + folder[0]) & 0xff);
            add(std::string(folder) + "/f" + std::to_string(i) + ".png", bytes);
        }
    for (const char* name : phone::startDataFiles) add(name, std::string("{\"name\": \"") + name + "\"}\n");
    add("Data/psi.json", "[]\n");
    for (int i = 0; i < 3; ++i) add("world/MAP0001/tile_" + std::to_string(i) + ".png", std::string(500 + i, 'w'));
    add("world/MAP0001/other.png", std::string(5000, 'o'));
    // Written directly rather than through add, so the list is not among names. It holds a
    // comment, a name with blanks around it and a path leading out of the tree.
    dir.write("_server/startlist",
              "# first pictures\nworld/MAP0001/tile_0.png\n  world/MAP0001/tile_1.png \nworld/MAP0001/tile_2.png\n"
              "fonts/NotoSansKR-Medium.ttf\n../escape.png\n");
}

void ContentTree::add(const std::string& name, const std::string& bytes) {
    dir.write(name, bytes);
    names.push_back(name);
    struct timespec t[2] {};
    // Access and modification time get the same whole second.
    t[0].tv_sec = t[1].tv_sec = static_cast<time_t>(g_nextTime++);
    ::utimensat(AT_FDCWD, dir.file(name).c_str(), t, 0);
}

std::string contentServerProgram() {
    std::string gen = KOVRANE_CONTENTGEN;
    return gen.substr(0, gen.rfind('/') + 1) + "kovrane_contentserver";
}

ContentServerProcess::ContentServerProcess(const std::string& root, const std::vector<std::string>& args) {
    logPath = logDir.file("requests.log");
    std::vector<std::string> all{contentServerProgram(), "--root", root, "--port", "0", "--log", logPath};
    all.insert(all.end(), args.begin(), args.end());
    // It prints "port N", then "index ETAG, ...".
    for (const std::string& line : process.start(all, [](const std::string& l) { return l.rfind("index ", 0) == 0; })) {
        unsigned p = 0;
        char tag[64];
        if (std::sscanf(line.c_str(), "port %u", &p) == 1) port = static_cast<uint16_t>(p);
        // Takes what stands before the comma, at most 63 characters so that the closing null fits:
        // "index abc, 5" gives "abc".
        if (std::sscanf(line.c_str(), "index %63[^,]", tag) == 1) etag = tag;
    }
    if (port == 0) ADD_FAILURE() << "the content server did not start";
}

std::vector<std::string> ContentServerProcess::requests() const { return readLines(logPath); }

std::vector<std::string> ContentServerProcess::targets() const {
    std::vector<std::string> out;
    for (const std::string& line : requests()) {
        std::istringstream in(line);
        std::string id, method, target;
        in >> id >> method >> target;
        // Requests of every method are kept here, not only GET.
        out.push_back(target);
    }
    return out;
}

size_t ContentServerProcess::count(const std::string& prefix) const {
    size_t n = 0;
    for (const std::string& t : targets()) n += t.rfind(prefix, 0) == 0;
    return n;
}

// The port in the address stays 0, so the system picks a free one, which can be asked for only
// after the bind. The caller owns the returned socket.
int listenOnLoopback(uint16_t& port, int backlog) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd, backlog);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

ScriptedServer::ScriptedServer(std::vector<Reply> script) : replies(std::move(script)) {
    // The socket listens before the thread starts, so a client may connect as soon as the
    // constructor returns.
    listener_ = listenOnLoopback(port, 16);
    thread_ = std::thread([this] {
        while (!stop_) {
            int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) return;
            int id = accepted++;
            std::lock_guard<std::mutex> l(lock);
            openFds_.push_back(fd);
            connections_.emplace_back([this, fd, id] { serve(fd, id); });
        }
    });
}

ScriptedServer::~ScriptedServer() {
    // The order matters: the accept thread is ended first, so that no connection can be added, and
    // then the open ones are woken and joined. The joins are outside the lock because serve takes
    // it to close its socket, and holding it here would deadlock.
    stop_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    ::close(listener_);
    thread_.join();
    std::vector<std::thread> all;
    {
        std::lock_guard<std::mutex> l(lock);
        for (int fd : openFds_)
            if (fd >= 0) ::shutdown(fd, SHUT_RDWR);  // wakes connections a client keeps open
        all.swap(connections_);
    }
    for (auto& t : all) t.join();
}

void ScriptedServer::serve(int fd, int id) {
    auto closeIt = [&] {
        std::lock_guard<std::mutex> l(lock);
        // Marked and closed under one lock, so the destructor cannot shut down a number that the
        // system has since given to another socket.
        std::replace(openFds_.begin(), openFds_.end(), fd, -1);
        ::close(fd);
    };
    std::string buffer;
    // A client silent for 5 s makes recv fail, which ends the connection.
    timeval tv{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    while (!stop_) {
        Reply reply;
        {
            std::lock_guard<std::mutex> l(lock);
            // A noRead entry is used up by closing the connection before its next request is read.
            // next_ is shared, so the script runs in order across all connections, not once for
            // each.
            if (next_ < replies.size() && replies[next_].noRead) {
                ++next_;
                break;
            }
        }
        size_t end;
        while ((end = buffer.find("\r\n\r\n")) == std::string::npos) {
            char piece[4096];
            ssize_t n = ::recv(fd, piece, sizeof piece, 0);
            if (n <= 0) {
                closeIt();
                return;
            }
            buffer.append(piece, static_cast<size_t>(n));
        }
        {
            std::lock_guard<std::mutex> l(lock);
            heads.push_back(buffer.substr(0, end + 4));
            connectionOfHead.push_back(id);
            // Bytes after the blank line stay in the buffer as the start of the next request.
            buffer.erase(0, end + 4);
            // With the script used up, the request is still recorded but the connection closes
            // without an answer.
            if (next_ >= replies.size()) break;
            reply = replies[next_++];
        }
        ::send(fd, reply.bytes.data(), reply.bytes.size(), MSG_NOSIGNAL);
        // Otherwise the connection stays open for another request.
        if (reply.closeAfter) break;
    }
    closeIt();
}

void setUpContent(const std::string& storage, uint16_t port, const std::string& assets, const std::string& appKey) {
    phone::resetRun();
    phone::StartSettings s;
    s.host = "127.0.0.1";
    s.contentPort = port;
    s.appKey = appKey;
    s.storageFolder = storage;
    s.assetsFolder = assets.empty() ? storage + "/no-assets" : assets;
    phone::setUp(s);
    // A default id equals that of no running thread, so neither the test nor the worker passes for
    // the game loop.
    phone::module().gameLoopThread = std::thread::id();
}

ShortAnswerGrace::ShortAnswerGrace(int64_t ms) : old(phone::module().answerBaseMs) { phone::module().answerBaseMs = ms; }
ShortAnswerGrace::~ShortAnswerGrace() { phone::module().answerBaseMs = old; }

// The join has no time limit, so unblock must make call return. The result is settled before that,
// so a call that needed unblocking counts as late.
bool endsWithin(int ms, const std::function<void()>& call, const std::function<void()>& unblock) {
    std::atomic<bool> done{false};
    std::thread t([&] {
        call();
        done = true;
    });
    const bool inTime = waitUntil([&] { return done.load(); }, ms);
    if (!inTime) unblock();
    t.join();
    return inTime;
}

int runWorker(bool firstAttempt) {
    phone::Progress progress;
    progress.firstAttempt = firstAttempt;
    // The work gets a thread of its own, joined before the state is read and before progress goes
    // out of scope.
    std::thread worker([&] { phone::startupWork(progress); });
    worker.join();
    return progress.state.load();
}

int64_t mtimeOf(const std::string& path) {
    struct stat st {};
    // A file that cannot be examined gives -1.
    if (::stat(path.c_str(), &st) != 0) return -1;
    return static_cast<int64_t>(st.st_mtim.tv_sec);
}

}  // namespace kovrane::test
