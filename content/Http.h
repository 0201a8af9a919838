#pragma once
// The content server's HTTP/1.1 client: one GET at a time per thread over the
// thread's kept connection, a byte limit per answer, fall-back between the
// server's addresses and a 10 s hold-off when none answers.

#include "platform/Socket.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kovrane::phone {

// Why a request brought no usable answer: callers ask again only after a
// connection that closed before any byte of the answer, never after one that
// used up its deadline.
enum class NoAnswer : uint8_t {
    none,         // an answer came, or the failure is none of these
    closedEarly,  // the connection closed (or broke) before any byte of the answer
    silent,       // not a byte of the answer within the time
    tooSlow,      // bytes came, but not at the pace the deadline asks
    tooBig,       // a length above the caller's limit was announced or sent
};

struct ContentAnswer {
    int32_t status = 0;
    std::string body;
    std::string etag;
    NoAnswer failure = NoAnswer::none;
};
// A failure that used up its deadline (or would again): not asked for twice.
inline bool worthAskingAgain(NoAnswer failure) { return failure == NoAnswer::closedEarly; }
// After a conditional request (status -1: no answer at all), whether the plain request is worth making: after any
// answer, or after a connection that closed before any byte; a silent or trickling server would cost its deadline
// twice.
inline bool worthAskingPlainly(int32_t status, NoAnswer failure) { return status != -1 || worthAskingAgain(failure); }

// What the client reads from an answer's head.
struct AnswerHead {
    int32_t status = 0;
    int64_t length = -1;      // -1: no Content-Length
    std::string etag;
    bool closeAfter = false;  // "connection: close" or HTTP/1.0
    bool fromContentServer = false;  // "server: content"
    bool chunked = false;     // "transfer-encoding: chunked"
    bool badLength = false;   // a Content-Length that is not a number
};
AnswerHead parseHead(std::string_view head);
// 1xx, 204 and 304 answers never carry a body.
inline bool bodilessStatus(int32_t status) { return (status >= 100 && status < 200) || status == 204 || status == 304; }

// The longest a whole answer may take from its request, one rule for the
// content server and the CDN: the grace (answerGraceMs) plus the body bytes
// that have arrived so far at the slowest line a player may have, at most 4 h.
// The length a server announces earns no time: one that claims 64 MiB and
// trickles a byte at a time gives up as soon as one that claimed nothing.
int64_t answerLimitMs(int64_t arrivedBytes);
// An announced length the caller would not take, refused before any of the
// body is read (-1: none announced; bodiless statuses carry none).
inline bool lengthRefused(int32_t status, int64_t length, int64_t maxBytes) {
    return !bodilessStatus(status) && length > maxBytes;
}

// The request text: request line, Host with the port, the app-key line when a
// key is set, the caller's lines, the empty line.
std::string requestText(const std::string& host, uint16_t port, const std::string& path, const std::string& appKey,
                        const std::string& extraHeaders);

// Where an answer's body goes while it comes: the reader receives each piece
// straight into the sink's room and hands over the bytes that are the body's.
class BodySink {
public:
    virtual ~BodySink() = default;
    // A head was read; the body of this status and length (-1: unknown) follows.
    virtual void begin(int32_t status, int64_t length) = 0;
    // Room for n bytes after the body so far (valid until the next call).
    virtual char* room(size_t n) = 0;
    // The first n bytes of the room are the body's.
    virtual void took(size_t n) = 0;
    virtual int64_t size() const = 0;
    // The most bytes the reader will put in (set before begin): room for more is
    // never made, so an answer over its limit takes no more memory than the limit.
    int64_t limit = INT64_MAX;
};

// The body in a string: room for the announced length at once, no piece copied twice.
class BodyString final : public BodySink {
public:
    explicit BodyString(std::string& out) : out_(out) {}
    void begin(int32_t status, int64_t length) override;
    char* room(size_t n) override;
    void took(size_t n) override { filled_ += n; }
    int64_t size() const override { return static_cast<int64_t>(filled_); }
    // Cuts the string to the body.
    void finish() { out_.resize(filled_); }

private:
    std::string& out_;
    size_t filled_ = 0;
};

// The body in memory that is kept from one answer to the next, so a thread that
// brings many answers grows it a few times at most.
class BodyBuffer final : public BodySink {
public:
    void begin(int32_t status, int64_t length) override;
    char* room(size_t n) override;
    void took(size_t n) override { size_ += n; }
    int64_t size() const override { return static_cast<int64_t>(size_); }
    std::string_view view() const { return {data_.get(), size_}; }
    void clear() { size_ = 0; }

private:
    void ensure(size_t n);
    std::unique_ptr<char[]> data_;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

// 1 answer read whole, 0 failed, -1 no connection (or not the content server).
int httpGet(const std::string& host, const std::string& path, ContentAnswer& answer, int64_t maxBytes,
            const std::string& extraHeaders);
// httpGet with the body given to a sink; answer.body is left as it is.
int httpGetTo(const std::string& host, const std::string& path, ContentAnswer& answer, BodySink& body,
              int64_t maxBytes, const std::string& extraHeaders);
// The status of a whole answer, else -1.
int contentGet(const std::string& path, ContentAnswer& answer, int64_t maxBytes,
               const std::string& extraHeaders = {});
// contentGet with the body given to a sink (whole when a status is returned);
// answer.body is left empty.
int contentGetTo(const std::string& path, ContentAnswer& answer, BodySink& body, int64_t maxBytes,
                 const std::string& extraHeaders = {});
// 200: true with the body in out; otherwise out is emptied.
bool contentBody(const std::string& path, std::string& out, int64_t maxBytes);

std::string serverAddress();
bool contentServerAddress(std::string& host, uint16_t& port);
platform::Socket connectTcp(const std::string& host, uint16_t port, int connectTimeoutMs, int ioTimeoutSec);

// The first screen's retry asks at once again.
void resetHoldOff();
// Start-up: the one address list, port and key (before any request).
void setContentServer(const std::vector<std::string>& addresses, uint16_t port, const std::string& appKey);

// The header that carries the app key (name and separator, 11 characters).
inline constexpr const char* appKeyHeader = "X-App-Key: ";

// Statistics of the content requests.
void noteIndexHeld(bool held);
// on-demand fetching
void noteLateAsk();
void resetStats();

}  // namespace kovrane::phone
