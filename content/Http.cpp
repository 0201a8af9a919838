#include "content/Http.h"

#include "content/Content.h"
#include "content/Module.h"
#include "core/Clock.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <cstring>
#include <mutex>

namespace kovrane::phone {

namespace {

struct KeptConnection {
    platform::Socket socket;
    std::string key;  // "host:port" it was opened for
};
thread_local KeptConnection t_kept;

std::mutex g_addressLock;
std::string g_currentAddress;
std::atomic<uint32_t> g_holdOffUntil{0};

std::mutex g_statsLock;
Stats g_stats;

constexpr size_t pieceSize = 65536;
constexpr int ioSliceMs = 250;

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Private and loopback IPv4 addresses get the short connect time-out.
bool isNearAddress(const std::string& host) {
    in_addr a {};
    if (::inet_pton(AF_INET, host.c_str(), &a) != 1) return false;
    uint32_t ip = ntohl(a.s_addr);
    return (ip >> 24) == 10 || (ip >> 24) == 127 || (ip >> 20) == (172u << 4 | 1) || (ip >> 16) == (192u << 8 | 168);
}

constexpr int64_t longestAnswerMs = 4LL * 3600 * 1000;

// The answer's deadline on the client's clock (see answerLimitMs).
struct Deadline {
    uint32_t start = clock::ticks();
    int64_t limitMs = answerLimitMs(0);
    bool hit = false;
    // The body bytes that have arrived so far.
    void earn(int64_t arrived) { limitMs = answerLimitMs(arrived); }
    bool passed() {
        if (static_cast<int64_t>(static_cast<uint32_t>(clock::ticks() - start)) >= limitMs) hit = true;
        return hit;
    }
};

constexpr int silenceMs = 20000;

// Receives with the 20-second limit in short slices, so that a quit is seen
// within a quarter of a second and the answer's deadline is kept: >0 bytes,
// 0 the peer closed, -1 error or quit, -2 the time ran out (20 s without a
// byte, or the deadline). Bytes already waiting are taken first, so the
// deadline is judged on what has come (a body without a length earns its time
// by its bytes).
long receiveSome(platform::Socket& socket, char* buffer, size_t n, Deadline& deadline) {
    if (cancelRequested()) return -1;
    long r = socket.receiveWaiting(buffer, n);
    if (r != -2) return r;
    if (deadline.passed()) return -2;
    for (int waited = 0; waited < silenceMs; waited += ioSliceMs) {
        if (waited > 0 && deadline.passed()) return -2;
        r = socket.receive(buffer, n, ioSliceMs);
        if (r != -2) return r;
        if (cancelRequested()) return -1;
    }
    return -2;
}

// The status code: three digits after "HTTP/x.y " and no more, else 0. Read as
// a number of any length it could wrap round to a status it is not.
int32_t statusOf(std::string_view head) {
    if (head.size() <= 12) return 0;
    auto digit = [&](size_t i) { return head[i] >= '0' && head[i] <= '9'; };
    if (!digit(9) || !digit(10) || !digit(11) || digit(12)) return 0;
    return (head[9] - '0') * 100 + (head[10] - '0') * 10 + (head[11] - '0');
}

// Room doubles as it fills, but not past the limit (what is needed always fits).
size_t grownSize(size_t now, size_t needed, int64_t limit) {
    size_t grown = std::max(needed, now * 2);
    if (limit >= 0 && static_cast<uint64_t>(limit) < grown) grown = std::max(needed, static_cast<size_t>(limit));
    return grown;
}

void dropConnection() {
    t_kept.socket.close();
    t_kept.key.clear();
}

}  // namespace

int64_t answerLimitMs(int64_t arrivedBytes) {
    int64_t extra = arrivedBytes > 0 ? arrivedBytes / slowestBytesPerSecond * 1000 +
                                           arrivedBytes % slowestBytesPerSecond * 1000 / slowestBytesPerSecond
                                     : 0;
    return std::min(module().answerBaseMs + extra, longestAnswerMs);
}

AnswerHead parseHead(std::string_view head) {
    AnswerHead out;
    std::string low = lower(head);
    out.status = statusOf(head);
    auto valueAt = [&](const char* name) -> std::string_view {
        size_t at = low.find(name);
        if (at == std::string::npos) return {};
        size_t begin = at + std::strlen(name);
        size_t end = head.find("\r\n", begin);
        if (end == std::string_view::npos) end = head.size();
        return head.substr(begin, end - begin);
    };
    if (low.find("\r\ncontent-length:") != std::string::npos) {
        std::string text(valueAt("\r\ncontent-length:"));
        size_t i = text.find_first_not_of(" \t");
        if (i == std::string::npos || text[i] < '0' || text[i] > '9') out.badLength = true;
        else out.length = std::strtoll(text.c_str() + i, nullptr, 10);
    }
    if (low.find("\r\netag:") != std::string::npos) {
        std::string_view v = valueAt("\r\netag:");
        size_t b = 0, e = v.size();
        while (b < e && (v[b] == ' ' || v[b] == '\t')) ++b;
        while (e > b && (v[e - 1] == ' ' || v[e - 1] == '\t' || v[e - 1] == '\r' || v[e - 1] == '\n')) --e;
        out.etag = std::string(v.substr(b, e - b));
        // The tag goes back in a request head later: one with control bytes is no tag.
        for (unsigned char c : out.etag)
            if (c < 0x20 || c >= 0x7f) {
                out.etag.clear();
                break;
            }
    }
    out.closeAfter = low.find("\r\nconnection: close") != std::string::npos || low.rfind("http/1.0", 0) == 0;
    out.fromContentServer = low.find("\r\nserver: content") != std::string::npos;
    std::string_view te = valueAt("\r\ntransfer-encoding:");
    out.chunked = lower(te).find("chunked") != std::string::npos;
    return out;
}

std::string requestText(const std::string& host, uint16_t port, const std::string& path, const std::string& appKey,
                        const std::string& extraHeaders) {
    std::string text = "GET " + path + " HTTP/1.1\r\nHost: " + host + ":" + std::to_string(port) + "\r\n";
    if (!appKey.empty()) text += appKeyHeader + appKey + "\r\n";
    text += extraHeaders;
    text += "\r\n";
    return text;
}

platform::Socket connectTcp(const std::string& host, uint16_t port, int connectTimeoutMs, int ioTimeoutSec) {
    platform::Socket socket;
    if (socket.connect(host, port, connectTimeoutMs, platform::AddressFamily::ipv4) != platform::ConnectResult::ok)
        return platform::Socket();
    // Receives carry their own time-out (see receiveSome); sends get it here.
    if (ioTimeoutSec > 0) socket.setSendTimeout(ioTimeoutSec * 1000);
    socket.setNoDelay(true);
    return socket;
}

void BodyString::begin(int32_t, int64_t length) {
    filled_ = 0;
    out_.clear();
    // The announced length and one piece more: a piece past the end is cut, never grown into.
    if (length >= 0) out_.resize(static_cast<size_t>(length) + pieceSize);
}

char* BodyString::room(size_t n) {
    if (out_.size() < filled_ + n) out_.resize(grownSize(out_.size(), filled_ + n, limit));
    return out_.data() + filled_;
}

void BodyBuffer::begin(int32_t, int64_t length) {
    size_ = 0;
    if (length >= 0) ensure(static_cast<size_t>(length) + pieceSize);
}

char* BodyBuffer::room(size_t n) {
    ensure(size_ + n);
    return data_.get() + size_;
}

void BodyBuffer::ensure(size_t n) {
    if (n <= capacity_) return;
    size_t grown = grownSize(capacity_, n, limit);
    auto fresh = std::make_unique_for_overwrite<char[]>(grown);
    if (size_ > 0) std::memcpy(fresh.get(), data_.get(), size_);
    data_ = std::move(fresh);
    capacity_ = grown;
}

int httpGet(const std::string& host, const std::string& path, ContentAnswer& answer, int64_t maxBytes,
            const std::string& extraHeaders) {
    std::string body;
    BodyString sink(body);
    int r = httpGetTo(host, path, answer, sink, maxBytes, extraHeaders);
    if (r == 1) {
        sink.finish();
        answer.body = std::move(body);
    }
    return r;
}

int httpGetTo(const std::string& host, const std::string& path, ContentAnswer& answer, BodySink& body,
              int64_t maxBytes, const std::string& extraHeaders) {
    const ModuleState& m = module();
    answer.failure = NoAnswer::none;
    std::string key = host + ":" + std::to_string(m.contentPort);
    if (t_kept.socket.isOpen() && t_kept.key != key) dropConnection();
    std::string request = requestText(host, m.contentPort, path, m.appKey, extraHeaders);
    // The head is read into a room of two pieces: a piece may come when the room
    // holds up to one piece less a byte.
    static thread_local std::unique_ptr<char[]> headRoom = std::make_unique_for_overwrite<char[]>(2 * pieceSize);
    char* const buffer = headRoom.get();

    for (int attempt = 0; attempt < 2; ++attempt) {
        bool reused = t_kept.socket.isOpen();
        if (reused) {
            // Bytes waiting on an idle kept connection are no answer of ours (or the
            // server closed it): such a connection is not used again.
            long r = t_kept.socket.receiveWaiting(buffer, pieceSize);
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
            answer.failure = NoAnswer::closedEarly;
            return 0;
        }
        Deadline deadline;
        auto tooSlow = [&] {
            dropConnection();
            answer.failure = NoAnswer::tooSlow;
            if (deadline.hit)
                log("answer too slow (%lld s): %s", static_cast<long long>(deadline.limitMs / 1000), path.c_str());
            else
                log("answer stalled (%d s without a byte): %s", silenceMs / 1000, path.c_str());
            return 0;
        };
        size_t got = 0;
        size_t headEnd = std::string_view::npos;
        while (headEnd == std::string_view::npos) {
            if (got >= pieceSize) {
                dropConnection();
                return 0;
            }
            long r = receiveSome(t_kept.socket, buffer + got, pieceSize, deadline);
            if (r == -2 && got > 0) return tooSlow();
            if (r <= 0) {
                dropConnection();
                if (got > 0) return 0;
                if (r == -2) {
                    // Silence is no closed connection: asking again would only wait as long once more.
                    answer.failure = NoAnswer::silent;
                    log("no answer in %lld s: %s",
                        static_cast<long long>((deadline.hit ? deadline.limitMs : silenceMs) / 1000), path.c_str());
                } else if (!cancelRequested()) {
                    if (reused) break;  // the server closed the kept connection: once more on a new one
                    answer.failure = NoAnswer::closedEarly;
                }
                return m.contentAddresses.size() > 1 ? -1 : 0;
            }
            size_t from = got >= 3 ? got - 3 : 0;
            got += static_cast<size_t>(r);
            if (got >= 4) headEnd = std::string_view(buffer, got).find("\r\n\r\n", from);
        }
        if (headEnd == std::string_view::npos) continue;

        std::string_view received(buffer, got);
        if (received.compare(0, 5, "HTTP/") != 0) {
            dropConnection();
            return 0;
        }
        AnswerHead head = parseHead(received.substr(0, headEnd));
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
        if (lengthRefused(head.status, length, maxBytes)) {
            dropConnection();
            answer.failure = NoAnswer::tooBig;
            log("answer too big (%lld bytes): %s", static_cast<long long>(length), path.c_str());
            return 0;
        }
        // A body of unknown length is read to one byte past the limit and no further.
        body.limit = maxBytes + 1;
        body.begin(head.status, length);
        // Every piece is received straight into the sink's room; bytes past a known
        // length are counted, not kept.
        int64_t arrived = 0;
        auto take = [&](size_t n) {
            int64_t keep = length < 0 ? static_cast<int64_t>(n) : std::min<int64_t>(n, std::max<int64_t>(0, length - arrived));
            arrived += static_cast<int64_t>(n);
            if (keep > 0) body.took(static_cast<size_t>(keep));
        };
        if (size_t early = got - (headEnd + 4); early > 0) {
            size_t into = length < 0 ? static_cast<size_t>(std::min<int64_t>(early, maxBytes + 1)) : early;
            std::memcpy(body.room(into), buffer + headEnd + 4, into);
            take(into);
            arrived += static_cast<int64_t>(early - into);
        }
        while (length < 0 || arrived < length) {
            if (arrived > maxBytes) break;
            deadline.earn(arrived);
            size_t want = length < 0 ? static_cast<size_t>(std::min<int64_t>(pieceSize, maxBytes + 1 - arrived)) : pieceSize;
            long r = receiveSome(t_kept.socket, body.room(want), want, deadline);
            if (r == -2) return tooSlow();
            if (r < 0 || (r == 0 && length >= 0)) {
                // Cut short (or broken off): never a whole answer.
                dropConnection();
                return 0;
            }
            if (r == 0) break;  // no length: the server's close ends the body
            take(static_cast<size_t>(r));
        }
        // Only the answer's own length is its body: bytes after it are not the answer's.
        if (length >= 0 && arrived > length) closeAfter = true;  // what follows the body is no answer of ours
        if (body.size() > maxBytes) {
            dropConnection();
            answer.failure = NoAnswer::tooBig;
            log("answer too big: %s", path.c_str());
            return 0;
        }
        if (closeAfter || length < 0) dropConnection();
        answer.status = head.status;
        answer.etag = std::move(head.etag);
        return 1;
    }
    return 0;
}

std::string serverAddress() {
    std::lock_guard<std::mutex> lock(g_addressLock);
    return g_currentAddress;
}

void setContentServer(const std::vector<std::string>& addresses, uint16_t port, const std::string& appKey) {
    ModuleState& m = module();
    m.contentAddresses = addresses;
    m.contentPort = port;
    m.appKey = appKey;
    std::lock_guard<std::mutex> lock(g_addressLock);
    g_currentAddress = addresses.empty() ? std::string() : addresses.front();
}

bool contentServerAddress(std::string& host, uint16_t& port) {
    if (!remoteContentOn()) return false;
    host = serverAddress();
    port = module().contentPort;
    return !host.empty() && port != 0;
}

void resetHoldOff() { g_holdOffUntil.store(0); }

int contentGet(const std::string& path, ContentAnswer& answer, int64_t maxBytes, const std::string& extraHeaders) {
    std::string body;
    BodyString sink(body);
    int status = contentGetTo(path, answer, sink, maxBytes, extraHeaders);
    if (status >= 0) {
        sink.finish();
        answer.body = std::move(body);
    }
    return status;
}

int contentGetTo(const std::string& path, ContentAnswer& answer, BodySink& body, int64_t maxBytes,
                 const std::string& extraHeaders) {
    answer = ContentAnswer();
    if (clock::ticks() < g_holdOffUntil.load() || cancelRequested()) return -1;
    const ModuleState& m = module();
    bool gameLoop = onGameLoopThread();
    auto started = std::chrono::steady_clock::now();

    std::string first = serverAddress();
    std::vector<std::string> tried;
    std::string address = first;
    int r = httpGetTo(address, path, answer, body, maxBytes, extraHeaders);
    bool gaveUp = false;
    while (r == -1) {
        answer = ContentAnswer();
        tried.push_back(address);
        const auto& list = m.contentAddresses;
        if (std::find(list.begin(), list.end(), address) == list.end()) {
            gaveUp = true;
            break;
        }
        auto next = std::find_if(list.begin(), list.end(), [&](const std::string& a) {
            return std::find(tried.begin(), tried.end(), a) == tried.end();
        });
        if (next == list.end() || next->empty()) {
            gaveUp = true;
            break;
        }
        address = *next;
        r = httpGetTo(address, path, answer, body, maxBytes, extraHeaders);
    }
    int result = -1;
    if (gaveUp) {
        g_holdOffUntil.exchange(clock::ticks() + 10000);
        log("can't reach the content server at %s:%d", first.c_str(), m.contentPort);
    } else {
        if (address != first) {
            std::lock_guard<std::mutex> lock(g_addressLock);
            if (g_currentAddress == first) {
                g_currentAddress = address;
                log("content now from %s (%s:%d not reached)", address.c_str(), first.c_str(), m.contentPort);
            }
        }
        if (r == 1) result = answer.status;
    }
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    {
        std::lock_guard<std::mutex> lock(g_statsLock);
        g_stats.asks += 1;
        g_stats.bytesReceived += r == 1 ? static_cast<long long>(body.size()) : 0;
        if (gameLoop) {
            g_stats.mainThreadAsks += 1;
            g_stats.mainThreadMs += ms;
            g_stats.lastFile = path;
        }
    }
    if (gameLoop && ms >= 30) log("the game loop waited %.0f ms for %s", ms, path.c_str());
    return result;
}

bool contentBody(const std::string& path, std::string& out, int64_t maxBytes) {
    ContentAnswer answer;
    if (contentGet(path, answer, maxBytes) == 200) {
        out = std::move(answer.body);
        return true;
    }
    out.clear();
    return false;
}

Stats takeStats() {
    std::lock_guard<std::mutex> lock(g_statsLock);
    return g_stats;
}

void noteIndexHeld(bool held) {
    std::lock_guard<std::mutex> lock(g_statsLock);
    g_stats.indexHeld = held;
}

// on-demand fetching
void noteLateAsk() {
    std::lock_guard<std::mutex> lock(g_statsLock);
    g_stats.lateAsks += 1;
}

void resetStats() {
    std::lock_guard<std::mutex> lock(g_statsLock);
    g_stats = Stats();
}

}  // namespace kovrane::phone
