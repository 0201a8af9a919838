// libFuzzer target: the content server's answers. Byte 0 bit 0 picks the road:
//   0  the rest is an answer head for parseHead alone;
//   1  the rest is the whole answer, sent by a server on 127.0.0.1 that then closes
//      its side, and read by the real httpGet (head, Content-Length framing, the
//      body up to the close); bit 7 lowers the byte limit to 64.
// A whole answer must be exactly what the head frames; an answer that can be
// framed must be read whole.

#include "content/Http.h"
#include "content/Module.h"
#include "fuzz/FuzzSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

using namespace kovrane;

namespace {

int g_listener = -1;
std::mutex g_lock;
std::string g_answer;  // what the server sends on the next connection

// One connection at a time: read the request head, send the answer, close our side,
// then wait for the client to let go (or a second) before the descriptor closes.
void serve() {
    for (;;) {
        int fd = ::accept(g_listener, nullptr, nullptr);
        if (fd < 0) continue;
        timeval limit{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            ssize_t r = ::recv(fd, buffer, sizeof buffer, 0);
            if (r <= 0) break;
            request.append(buffer, static_cast<size_t>(r));
        }
        std::string answer;
        {
            std::lock_guard<std::mutex> hold(g_lock);
            answer = g_answer;
        }
        size_t at = 0;
        while (at < answer.size()) {
            ssize_t w = ::send(fd, answer.data() + at, answer.size() - at, MSG_NOSIGNAL);
            if (w <= 0) break;
            at += static_cast<size_t>(w);
        }
        ::shutdown(fd, SHUT_WR);
        while (::recv(fd, buffer, sizeof buffer, 0) > 0) {
        }
        ::close(fd);
    }
}

void checkHead(std::string_view text) {
    phone::AnswerHead h = phone::parseHead(text);
    if (h.badLength) FUZZ_CHECK(h.length == -1);
    for (unsigned char c : h.etag) FUZZ_CHECK(c >= 0x20 && c < 0x7f);
    if (!h.etag.empty()) {
        FUZZ_CHECK(h.etag.front() != ' ' && h.etag.front() != '\t');
        FUZZ_CHECK(h.etag.back() != ' ' && h.etag.back() != '\t');
    }
}

// What httpGet must make of an answer that is followed by the server's close.
void checkAnswer(std::string_view input, int64_t maxBytes) {
    {
        std::lock_guard<std::mutex> hold(g_lock);
        g_answer.assign(input);
    }
    phone::ContentAnswer answer;
    answer.body = "untouched";
    const int r = phone::httpGet("127.0.0.1", "/fuzz", answer, maxBytes, {});
    FUZZ_CHECK(r == 0 || r == 1);  // one address: never "try the next one"

    const size_t headEnd = input.find("\r\n\r\n");
    bool readable = headEnd != std::string_view::npos && input.substr(0, 5) == "HTTP/";
    phone::AnswerHead h;
    std::string_view body;
    if (readable) {
        h = phone::parseHead(input.substr(0, headEnd));
        readable = !h.chunked && !h.badLength && h.length >= -1;
        body = input.substr(headEnd + 4);
    }
    if (readable) {
        int64_t length = phone::bodilessStatus(h.status) ? 0 : h.length;
        if (length >= 0) {
            readable = length <= maxBytes && static_cast<int64_t>(body.size()) >= length;
            body = body.substr(0, static_cast<size_t>(std::max<int64_t>(0, std::min<int64_t>(length, body.size()))));
        } else {
            readable = static_cast<int64_t>(body.size()) <= maxBytes;
        }
    }
    FUZZ_CHECK(r == (readable ? 1 : 0));
    if (r == 1) {
        FUZZ_CHECK(answer.status == h.status);
        FUZZ_CHECK(answer.body == body);
        FUZZ_CHECK(answer.etag == h.etag);
    } else {
        FUZZ_CHECK(answer.body == "untouched");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUpStorage("http-fuzz");
    g_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int on = 1;
    ::setsockopt(g_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (::bind(g_listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(g_listener, 8) != 0 ||
        ::getsockname(g_listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        std::perror("http_fuzz: listen");
        std::abort();
    }
    phone::setContentServer({"127.0.0.1"}, ntohs(addr.sin_port), {});
    std::thread(serve).detach();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    fuzz::countInput();
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    if ((data[0] & 1) == 0)
        checkHead(rest);
    else
        checkAnswer(rest, (data[0] & 0x80) ? 64 : 1048576);
    return 0;
}

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }
