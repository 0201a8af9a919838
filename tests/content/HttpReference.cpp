#include "content/HttpReference.h"

#include "content/Module.h"
#include "core/Clock.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace kovrane::phone::reference {

namespace {

struct KeptConnection {
    platform::Socket socket;
    std::string key;  // "host:port" it was opened for
};
thread_local KeptConnection t_kept;

constexpr size_t pieceSize = 65536;
constexpr int ioSliceMs = 250;

// Private and loopback IPv4 addresses get the short connect time-out.
bool isNearAddress(const std::string& host) {
    in_addr a {};
    if (::inet_pton(AF_INET, host.c_str(), &a) != 1) return false;
    uint32_t ip = ntohl(a.s_addr);
    return (ip >> 24) == 10 || (ip >> 24) == 127 || (ip >> 20) == (172u << 4 | 1) || (ip >> 16) == (192u << 8 | 168);
}

// The whole answer, head and body, has a deadline on the client's clock: the head
// within 20 s of the request, the body within that plus its length at the slowest
// line a player may have, so a server that trickles bytes cannot hold a request
// (and the loading screen) for hours.
constexpr int64_t answerBaseMs = 20000;
constexpr int64_t slowestBytesPerSecond = 32768;
constexpr int64_t longestAnswerMs = 4LL * 3600 * 1000;

struct Deadline {
    uint32_t start = clock::ticks();
    int64_t limitMs = answerBaseMs;
    bool hit = false;
    // The body's expected length (unknown: the most the caller takes) extends the limit.
    void expect(int64_t bytes) {
        int64_t extra = bytes > 0 ? bytes / slowestBytesPerSecond * 1000 + bytes % slowestBytesPerSecond * 1000 /
                                                                               slowestBytesPerSecond
                                  : 0;
        limitMs = std::min(answerBaseMs + extra, longestAnswerMs);
    }
    bool passed() {
        if (static_cast<int64_t>(static_cast<uint32_t>(clock::ticks() - start)) >= limitMs) hit = true;
        return hit;
    }
};

// Receives with the 20-second limit in short slices, so that a quit is seen
// within a quarter of a second and the answer's deadline is kept: >0 bytes,
// 0 the peer closed, -1 error, time-out, deadline or quit.
long receiveSome(platform::Socket& socket, char* buffer, size_t n, Deadline& deadline) {
    if (cancelRequested()) return -1;
    for (int waited = 0; waited < 20000; waited += ioSliceMs) {
        if (deadline.passed()) return -1;
        long r = socket.receive(buffer, n, ioSliceMs);
        if (r != -2) return r;
        if (cancelRequested()) return -1;
    }
    return -1;
}

void dropConnection() {
    t_kept.socket.close();
    t_kept.key.clear();
}

}  // namespace

void dropKept() { dropConnection(); }

int httpGet(const std::string& host, const std::string& path, ContentAnswer& answer, int64_t maxBytes,
            const std::string& extraHeaders) {
    const ModuleState& m = module();
    std::string key = host + ":" + std::to_string(m.contentPort);
    if (t_kept.socket.isOpen() && t_kept.key != key) dropConnection();
    std::string request = requestText(host, m.contentPort, path, m.appKey, extraHeaders);
    static thread_local std::unique_ptr<char[]> piece(new char[pieceSize]);

    for (int attempt = 0; attempt < 2; ++attempt) {
        bool reused = t_kept.socket.isOpen();
        if (reused) {
            // Bytes waiting on an idle kept connection are no answer of ours (or the
            // server closed it): such a connection is not used again.
            long r = t_kept.socket.receive(piece.get(), pieceSize, 0);
            if (r != -2) {
                dropConnection();
                reused = false;
            }
        }
        if (!reused) {
            platform::Socket fresh = connectTcp(host, m.contentPort, isNearAddress(host) ? 1200 : 5000, 20);
            if (!fresh.isOpen()) return -1;
            t_kept.socket = std::move(fresh);
            t_kept.key = key;
        }
        if (!t_kept.socket.sendAll(request.data(), request.size())) {
            dropConnection();
            if (reused) continue;
            return 0;
        }
        Deadline deadline;
        auto tooSlow = [&] {
            dropConnection();
            log("answer too slow (%lld s): %s", static_cast<long long>(deadline.limitMs / 1000), path.c_str());
            return 0;
        };
        std::string buffer;
        size_t headEnd = std::string::npos;
        while (headEnd == std::string::npos) {
            if (buffer.size() >= pieceSize) {
                dropConnection();
                return 0;
            }
            long r = receiveSome(t_kept.socket, piece.get(), pieceSize, deadline);
            // Nothing at all within the time is handled as the silence it is, below.
            if (deadline.hit && !buffer.empty()) return tooSlow();
            if (r <= 0) {
                dropConnection();
                if (!buffer.empty()) return 0;
                if (reused && !cancelRequested()) break;  // the server closed the kept connection: once more
                return m.contentAddresses.size() > 1 ? -1 : 0;
            }
            size_t from = buffer.size() >= 3 ? buffer.size() - 3 : 0;
            buffer.append(piece.get(), static_cast<size_t>(r));
            if (buffer.size() >= 4) headEnd = buffer.find("\r\n\r\n", from);
        }
        if (headEnd == std::string::npos) continue;

        if (buffer.compare(0, 5, "HTTP/") != 0) {
            dropConnection();
            return 0;
        }
        AnswerHead head = parseHead(std::string_view(buffer).substr(0, headEnd));
        if (m.contentAddresses.size() > 1 && !head.fromContentServer) {
            dropConnection();
            return -1;
        }
        if (head.chunked || head.badLength || head.length < -1) {
            // A body we cannot delimit is never taken for a whole one.
            dropConnection();
            log("answer not readable (%s): %s", head.chunked ? "chunked" : "bad length", path.c_str());
            return 0;
        }
        int64_t length = head.length;
        bool closeAfter = head.closeAfter;
        if (bodilessStatus(head.status)) {
            length = 0;
            if (head.status < 200) closeAfter = true;  // an interim answer we did not ask for
        }
        if (length > maxBytes) {
            dropConnection();
            log("answer too big (%lld bytes): %s", static_cast<long long>(length), path.c_str());
            return 0;
        }
        deadline.expect(length >= 0 ? length : maxBytes);
        std::string body = buffer.substr(headEnd + 4);
        buffer.clear();
        while (length < 0 || static_cast<int64_t>(body.size()) < length) {
            if (static_cast<int64_t>(body.size()) > maxBytes) break;
            long r = receiveSome(t_kept.socket, piece.get(), pieceSize, deadline);
            if (deadline.hit) return tooSlow();
            if (r < 0 || (r == 0 && length >= 0)) {
                // Cut short (or broken off): never a whole answer.
                dropConnection();
                return 0;
            }
            if (r == 0) break;  // no length: the server's close ends the body
            body.append(piece.get(), static_cast<size_t>(r));
        }
        // Cut to the answer's own length first: bytes after it are not the answer's.
        if (length >= 0 && static_cast<int64_t>(body.size()) > length) {
            body.resize(static_cast<size_t>(length));
            closeAfter = true;  // what follows the body is no answer of ours
        }
        if (static_cast<int64_t>(body.size()) > maxBytes) {
            dropConnection();
            log("answer too big: %s", path.c_str());
            return 0;
        }
        if (closeAfter || length < 0) dropConnection();
        answer.status = head.status;
        answer.body = std::move(body);
        answer.etag = std::move(head.etag);
        return 1;
    }
    return 0;
}

}  // namespace kovrane::phone::reference
